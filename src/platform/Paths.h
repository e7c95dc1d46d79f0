// Folders of the running system. Every folder is returned with a trailing '/'.
#pragma once

#include <string>

namespace veldra::platform {

// Folder of the running executable.
std::string ExecutableFolder();
// Full path of the running executable.
std::string ExecutablePath();
// Where user documents go: $XDG_DATA_HOME/veldra/ (default ~/.local/share/veldra/).
std::string DocumentsFolder();
// Where settings go: $XDG_CONFIG_HOME/veldra/ (default ~/.config/veldra/).
std::string ConfigFolder();
// The temporary folder ($TMPDIR, else /tmp/).
std::string TempFolder();
// True when the program may create files in `folder` and the folder is not
// marked read-only (no write permission for anyone).
bool IsFolderWritable(const std::string& folder);

}  // namespace veldra::platform
