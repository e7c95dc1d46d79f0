// Runs the built veldra-tool as a user would.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace veldra::test {

// Status stays -1 when the tool could not be started or did not exit by itself, for example after
// a signal.
struct ToolResult {
  int Status = -1;
  std::string Output;  // stdout (stderr too when asked)
};

// The shell splits args, so a path with spaces needs its own quotes.
inline ToolResult RunTool(const std::string& args, bool withStderr = false) {
  std::string command = VELDRA_BUILD_DIR "/tools/veldra-tool " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  ToolResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.Output.append(buffer, n);
  // The pipe is read to its end first; a tool blocked on a full pipe would never exit.
  int raw = pclose(p);
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteText(const std::string& path, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the tool can read the whole file
  // at once.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace veldra::test
