// The commands of veldra-tool. Each command lives in its own file
// (FooCommand.cpp defining RunFooCommand, declared below) and has one line in
// the table of Commands.cpp.
#pragma once

#include <exception>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

namespace veldra::tool {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the work itself failed (the text says why)
inline constexpr int kExitUsage = 2;   // the command line is wrong

struct TCommand {
  const char* Name;
  const char* Synopsis;  // arguments, after the name
  const char* Summary;   // one line for the list of commands
  // Arguments after the command name; output on `out`, usage errors on `err`.
  int (*Run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

std::span<const TCommand> Commands();
// The command of that name; it must exist.
const TCommand& CommandNamed(const std::string& name);

// The whole program: argv without the program name.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Prints "veldra-tool: <message>" and the command's synopsis; returns kExitUsage.
int UsageError(const TCommand& command, const std::string& message, std::ostream& err);

// The line that tells why `file` could not be read: its name and the error,
// and for a damaged file where reading stopped.
std::string FileErrorLine(const std::string& file, const std::exception& error);

// The commands themselves.
int RunImageCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunDumpCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunPackCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCheckCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace veldra::tool
