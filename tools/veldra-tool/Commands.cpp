/*
 * Routes a command line to one of the tool's commands and gives them a common form for errors. One
 * static table feeds the dispatch, the help list and the usage messages, so they cannot disagree
 * on a command's name or arguments. RunTool matches the first argument against the table, passes
 * the rest on and returns the command's exit status unchanged. The commands in turn look up their
 * own entry with CommandNamed and hand it to UsageError.
 */
#include <ostream>

#include "base/Errors.h"
#include "veldra-tool/Command.h"

namespace veldra::tool {

namespace {

// The order here is the order of the help list. Names must differ, since both lookups stop at the
// first match.
const TCommand kCommands[] = {
    {"image", "FILE [--png OUT.png]",
     "load a picture as a game sheet; print WIDTH HEIGHT 8 SHA256(indices) SHA256(palette)", RunImageCommand},
    {"dump", "FILE [--ids] [--encoding NAME]", "print a database, map tree, map unit or save as JSON", RunDumpCommand},
    {"pack", "FILE.json OUT", "write a database, map tree, map unit or save back from its JSON", RunPackCommand},
    {"check", "GAME_FOLDER", "load the database, the map tree, every map and every save; report the files that fail",
     RunCheckCommand},
    {"midi", "FILE OUT.wav [SECONDS]",
     "render a MIDI file through the sequencer and synthesizer, looping, into a WAV file", RunMidiCommand},
    {"map", "GAME_FOLDER MAP_ID OUT.png [--frame N] [--seed N]", "draw a whole map with its events as a PNG", RunMapCommand},
};

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool COMMAND [ARGS...]\n\ncommands:\n";
  for (const TCommand& c : kCommands) out << "  " << c.Name << ' ' << c.Synopsis << "\n      " << c.Summary << '\n';
  out << "\n'veldra-tool COMMAND --help' tells more about a command.\n";
}

}  // namespace

std::span<const TCommand> Commands() { return kCommands; }

// The reference points into the static table, so it stays valid for the whole run.
const TCommand& CommandNamed(const std::string& name) {
  for (const TCommand& c : kCommands)
    if (name == c.Name) return c;
  VELDRA_ASSERT(false);
}

int UsageError(const TCommand& command, const std::string& message, std::ostream& err) {
  err << "veldra-tool: " << message << "\nusage: veldra-tool " << command.Name << ' ' << command.Synopsis << '\n';
  return kExitUsage;
}

std::string FileErrorLine(const std::string& file, const std::exception& error) {
  // Read errors carry a place in the file; other exceptions have only their message. The work is
  // done on a copy because the error is const, and a file name already in it is kept in preference
  // to the caller's.
  if (const auto* read = dynamic_cast<const EStreamReadError*>(&error)) {
    EStreamReadError placed = *read;
    if (placed.File.empty()) placed.File = file;
    return placed.Place() + " (" + error.what() + ")";
  }
  return file + ": " + error.what();
}

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // A bare call is a usage error, so the help goes to err with status 2; help that was asked for
  // goes to out with status 0.
  if (args.empty()) {
    printHelp(err);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    printHelp(out);
    return kExitOk;
  }
  for (const TCommand& c : kCommands)
    if (args[0] == c.Name) return c.Run(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
  err << "veldra-tool: unknown command \"" << args[0] << "\" (try veldra-tool --help)\n";
  return kExitUsage;
}

}  // namespace veldra::tool
