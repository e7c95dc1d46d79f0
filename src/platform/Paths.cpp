#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace veldra::platform {

namespace {

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? withSlash(home) : std::string("/tmp/");
}

// A value that is not an absolute path is ignored. XDG_CONFIG_HOME=/cfg gives "/cfg/veldra/";
// unset, with HOME=/home/u, it gives "/home/u/.config/veldra/".
std::string xdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  std::string base = value && *value == '/' ? withSlash(value) : homeFolder() + fallbackUnderHome;
  return base + "veldra/";
}

}  // namespace

std::string ExecutablePath() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An unreadable link gives an empty path, which ExecutableFolder turns into "/".
  return ec ? std::string() : path.string();
}

std::string ExecutableFolder() {
  return withSlash(std::filesystem::path(ExecutablePath()).parent_path().string());
}

std::string DocumentsFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share/"); }

std::string ConfigFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config/"); }

std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return withSlash(tmp && *tmp ? tmp : "/tmp");
}

bool IsFolderWritable(const std::string& folder) {
  // A folder whose write permissions are all cleared is read-only even for
  // the superuser, whom access() lets write anywhere: a game installed that
  // way keeps its folder as it is.
  struct stat info {};
  return ::access(folder.c_str(), W_OK) == 0 && ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 0222) != 0;
}

}  // namespace veldra::platform
