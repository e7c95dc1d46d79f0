/*
 * Finds the file behind a resource name in stages. The name and its subfolder are first reduced to
 * a list of plain components without touching the disk, so a bad name is refused early. Each
 * component is then matched against the real directory entries, and the path is built from the
 * spelling found there. FindResourceFile does this for the game folder and then for the package,
 * whose location GetRuntimePackagePath works out whenever the game folder has no match. The rest
 * are small wrappers over paths, settings and the file system.
 */
#include "game/ResourceLookup.h"

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "platform/FileLookup.h"
#include "platform/Compatibility.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"

namespace veldra {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsSection = "Lanthor";
constexpr const char* kPackageKey = "RuntimePackagePath";

// Splits `path` at '\' and '/' and applies "." and ".." to `parts`; false when
// ".." would climb above where `parts` started.
bool appendComponents(std::vector<std::string>& parts, std::string_view path) {
  size_t start = 0;
  // The bound is inclusive, so an empty path takes one pass and adds nothing. For "a\b" the parts
  // start at 0 and 2; then start becomes 4, past the size of 3, and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return true;
}

// The components below the game folder or package that `name` in `subfolder`
// means, or nullopt when the name cannot name a file there.
std::optional<std::vector<std::string>> relativeComponents(const std::string& name, const std::string& subfolder) {
  std::optional<std::string> decoded = platform::GameTextToUtf8(name);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  const std::string& text = *decoded;
  bool absolute = text.empty() || text[0] == '\\' || text[0] == '/' || (text.size() >= 2 && text[1] == ':');
  if (absolute) return std::nullopt;
  std::vector<std::string> parts;
  // Both calls share one list, so ".." in the name may leave the subfolder but not the base:
  // "..\Music\a" in "Picture" becomes Music, a, while "..\..\a" fails.
  if (!appendComponents(parts, subfolder) || !appendComponents(parts, text) || parts.empty()) return std::nullopt;
  if (text.back() == '\\' || text.back() == '/') return std::nullopt;  // names a folder
  return parts;
}

// The existing folder `base` + `parts`, matched without regard to letter case.
std::optional<std::string> resolveFolder(std::string folder, std::span<const std::string> parts) {
  for (const std::string& part : parts) {
    std::string found = platform::FindEntryNoCase(folder, part, platform::TEntryKind::Folder);
    if (found.empty()) return std::nullopt;
    folder += found + "/";
  }
  return folder;
}

// `parts` must not be empty, since its size less one is the number of folders to walk;
// relativeComponents refuses an empty list.
std::optional<std::string> findIn(const std::string& base, const std::vector<std::string>& parts,
                                  TExtensionList extensions) {
  if (base.empty()) return std::nullopt;  // never the current directory
  auto folder = resolveFolder(base, std::span(parts).first(parts.size() - 1));
  if (!folder) return std::nullopt;
  for (const char* extension : extensions) {
    std::string found = platform::FindEntryNoCase(*folder, parts.back() + "." + extension, platform::TEntryKind::File);
    if (!found.empty()) return *folder + found;
  }
  return std::nullopt;
}

}  // namespace

namespace {

std::optional<std::string> findInGameThenPackage(const std::vector<std::string>& parts, TExtensionList extensions) {
  if (auto path = findIn(Startup().GameDir, parts, extensions)) return path;
  std::string package = GetRuntimePackagePath();
  if (package.empty()) return std::nullopt;  // never relative to the current directory
  return findIn(package, parts, extensions);
}

}  // namespace

TResourceFile FindResourceFile(const std::string& name, const std::string& subfolder, TExtensionList extensions,
                               int lastIndex) {
  TResourceFile result{std::string(), name};
  if (name.empty()) return result;
  // The lists are told apart by address, not content, so only the header's own two arrays get the
  // fallback below.
  const bool sound = extensions.data() == MusicExtensions || extensions.data() == SoundExtensions;
  // With three extensions, a lastIndex of 0 keeps only the first, while 2 or more keeps the whole
  // list.
  if (lastIndex >= 0 && static_cast<size_t>(lastIndex) + 1 < extensions.size())
    extensions = extensions.first(static_cast<size_t>(lastIndex) + 1);
  auto parts = relativeComponents(name, subfolder);
  if (!parts) return result;
  auto path = findInGameThenPackage(*parts, extensions);
  // Only where the kit finds nothing, so that whatever it plays stays the same.
  if (!path && sound && platform::ExtensionsOn()) path = findInGameThenPackage(*parts, OggExtensions);
  if (path) result.Path = *path;
  return result;
}

std::string GetRuntimePackagePath() {
  std::string path;
  if (const char* env = std::getenv("VELDRA_RTP"); env && *env) {
    path = env;
  } else {
    path = Os().Settings->ReadString(kSettingsSection, kPackageKey, "");
    if (path.empty()) {
      std::string rtp = platform::FindEntryNoCase(GetExeDir(), "RTP", platform::TEntryKind::Folder);
      if (!rtp.empty()) {
        path = GetExeDir() + rtp;
        Os().Settings->WriteString(kSettingsSection, kPackageKey, path);
      }
    }
  }
  // Must come before AddBackslash, which would turn an empty path into "/", the root.
  if (path.empty()) return path;
  if (path[0] != '/') path = GetExeDir() + path;
  return AddBackslash(path);
}

void SetRuntimePackagePath(const std::string& path) { Os().Settings->WriteString(kSettingsSection, kPackageKey, path); }

std::string GetExeDir() { return Startup().ExeDir; }

std::string AddBackslash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string GetTempDir() { return platform::TempFolder(); }

std::string GetPersonalFolder() { return platform::DocumentsFolder(); }

bool IsRiffFile(const std::string& path) {
  try {
    std::vector<uint8_t> head = platform::ReadFileHead(path, 4);
    // A file shorter than four bytes gives a shorter head; the size test keeps memcmp from reading
    // past it.
    return head.size() == 4 && std::memcmp(head.data(), "RIFF", 4) == 0;
  } catch (const EFileOpenError&) {
    return false;
  }
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  // The walk up must run before create_directories, while missing levels can still be told from
  // existing ones. With only /x present, /x/a/b reports /x/a and then /x.
  fs::path folder = fs::path(path).lexically_normal();
  // Every level created changes its parent's listing.
  for (fs::path level = folder; !level.empty() && !fs::exists(level, ec); level = level.parent_path()) {
    platform::FolderChanged(level.parent_path().string());
    // A root is its own parent, so without this the walk would not end.
    if (level == level.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  // create_directories returns false for a folder that was already there, so the disk is asked
  // instead.
  return DirectoryExists(folder.string());
}

}  // namespace veldra
