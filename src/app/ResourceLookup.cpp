/*
 * Finds the file on disk that a resource name from the game means. A name is decoded to UTF-8,
 * split into components together with its subfolder, and matched component by component without
 * regard to ASCII case, first under the game folder and then under the runtime package. Matching
 * uses folder listings that are read once and then kept, so after files are added or removed,
 * ResourceFolderChanged() or ForgetFolderListings() must be called before a lookup can see the
 * change. The rest is path, folder and encoding helpers around that search.
 */
#include "app/ResourceLookup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "app/GameGlobals.h"
#include "platform/Compatibility.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"

namespace veldra {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSettingsSection = "Lanthor";
constexpr const char* kPackageKey = "RuntimePackagePath";

std::string gEncoding = platform::kDefaultGameEncoding;

std::string foldAscii(std::string_view s) {
  std::string folded(s);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');  // UTF-8 multi-byte units are all >= 0x80
  return folded;
}

// One folder's entries, by exact name and by ASCII-folded name.
struct Listing {
  struct Entry {
    std::string Name;
    bool IsFolder = false;
  };
  std::unordered_map<std::string, Entry> Exact;
  std::unordered_map<std::string, Entry> Folded;  // of names differing only in case, the smallest

  // An exact match wins over a folded one. With Title.png and title.png in a folder, title.png
  // finds itself and TITLE.png finds Title.png, the smaller name because 'T' sorts before 't'.
  const Entry* find(const std::string& name) const {
    if (auto it = Exact.find(name); it != Exact.end()) return &it->second;
    if (auto it = Folded.find(foldAscii(name)); it != Folded.end()) return &it->second;
    return nullptr;
  }
};

// Gives different spellings of one folder the same key: a/b and a/./b/ both become a/b/.
// Forgetting a folder relies on this to hit the entry that get() made.
std::string folderKey(const std::string& folder) {
  std::string key = fs::path(folder).lexically_normal().string();
  if (key.empty() || key.back() != '/') key += '/';
  return key;
}

class ListingCache {
 public:
  std::shared_ptr<const Listing> get(const std::string& folder) {
    std::string key = folderKey(folder);
    std::lock_guard lock(mutex_);
    auto& slot = listings_[key];
    // Read under the lock, so two threads asking for one folder read it once. The caller's shared
    // pointer keeps the listing alive if the folder is forgotten meanwhile.
    if (!slot) slot = read(key);
    return slot;
  }
  void forget(const std::string& folder) {
    std::lock_guard lock(mutex_);
    listings_.erase(folderKey(folder));
  }
  void forgetAll() {
    std::lock_guard lock(mutex_);
    listings_.clear();
  }

 private:
  static std::shared_ptr<const Listing> read(const std::string& folder) {
    auto listing = std::make_shared<Listing>();
    std::error_code ec;
    // A folder that cannot be opened gives an empty listing, which is cached like any other; it
    // stays empty until forgotten, even if the folder is created later.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      bool isFolder = it->is_directory(typeError);
      if (!isFolder && !it->is_regular_file(typeError)) continue;
      Listing::Entry entry{it->path().filename().string(), isFolder};
      std::string folded = foldAscii(entry.Name);
      auto found = listing->Folded.find(folded);
      // Keeping the smallest name makes the result independent of the order in which the disk
      // returns entries. The copy has to be made before entry is moved from below.
      if (found == listing->Folded.end() || entry.Name < found->second.Name) listing->Folded[folded] = entry;
      listing->Exact.emplace(entry.Name, std::move(entry));
    }
    return listing;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const Listing>> listings_;
};

ListingCache& cache() {
  static ListingCache instance;
  return instance;
}

// Splits `path` at '\' and '/' and applies "." and ".." to `parts`; false when
// ".." would climb above where `parts` started.
bool appendComponents(std::vector<std::string>& parts, std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      // A ".." may drop components that were there on entry: with Picture in parts, ..\Music\x
      // gives Music and x, while ..\..\x fails.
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
  std::optional<std::string> decoded = platform::DecodeToUtf8(name, gEncoding);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  const std::string& text = *decoded;
  bool absolute = text.empty() || text[0] == '\\' || text[0] == '/' || (text.size() >= 2 && text[1] == ':');
  if (absolute) return std::nullopt;
  std::vector<std::string> parts;
  if (!appendComponents(parts, subfolder) || !appendComponents(parts, text) || parts.empty()) return std::nullopt;
  if (text.back() == '\\' || text.back() == '/') return std::nullopt;  // names a folder
  return parts;
}

// The existing folder `base` + `parts`, matched without regard to letter case.
std::optional<std::string> resolveFolder(std::string folder, std::span<const std::string> parts) {
  for (const std::string& part : parts) {
    auto listing = cache().get(folder);
    const Listing::Entry* entry = listing->find(part);
    if (!entry || !entry->IsFolder) return std::nullopt;
    folder += entry->Name + "/";
  }
  return folder;
}

std::optional<std::string> findIn(const std::string& base, const std::vector<std::string>& parts,
                                  TExtensionList extensions) {
  if (base.empty()) return std::nullopt;  // never the current directory
  // The list is never empty here, as relativeComponents() refuses that; its last component is the
  // file name without extension and the rest are folders.
  auto folder = resolveFolder(base, std::span(parts).first(parts.size() - 1));
  if (!folder) return std::nullopt;
  auto listing = cache().get(*folder);
  for (const char* extension : extensions) {
    const Listing::Entry* entry = listing->find(parts.back() + "." + extension);
    if (entry && !entry->IsFolder) return *folder + entry->Name;
  }
  return std::nullopt;
}

}  // namespace

namespace {

std::optional<std::string> findInGameThenPackage(const std::vector<std::string>& parts, TExtensionList extensions) {
  // The whole extension list is tried in the game folder first, so the game's file with the last
  // extension beats the package's with the first.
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
  // Compares addresses, not contents: a copy of either list would not count as sound.
  const bool sound = extensions.data() == MusicExtensions || extensions.data() == SoundExtensions;
  // The index names the last extension to try: of three, 1 keeps two, while 2 or a negative value
  // keeps all.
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

// Takes the environment variable, then the stored setting, then an RTP folder beside the program,
// which it stores so that later calls find it as the setting. Relative paths count from the
// program's folder. The result is empty or ends in '/', which resolveFolder() needs to append
// names.
std::string GetRuntimePackagePath() {
  std::string path;
  if (const char* env = std::getenv("VELDRA_RTP"); env && *env) {
    path = env;
  } else {
    path = Os().Settings->ReadString(kSettingsSection, kPackageKey, "");
    if (path.empty()) {
      const Listing::Entry* rtp = nullptr;
      auto listing = cache().get(GetExeDir());
      if ((rtp = listing->find("RTP")) && rtp->IsFolder) {
        path = GetExeDir() + rtp->Name;
        Os().Settings->WriteString(kSettingsSection, kPackageKey, path);
      }
    }
  }
  if (path.empty()) return path;
  if (path[0] != '/') path = GetExeDir() + path;
  return AddBackslash(path);
}

void SetRuntimePackagePath(const std::string& path) { Os().Settings->WriteString(kSettingsSection, kPackageKey, path); }

std::string GetExeDir() { return Startup().ExeDir; }

// Adds '/' despite the name, and turns an empty path into "/", which is why
// GetRuntimePackagePath() returns an empty path before calling it.
std::string AddBackslash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string GetTempDir() { return platform::TempFolder(); }

std::string GetPersonalFolder() { return platform::DocumentsFolder(); }

bool IsRiffFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char magic[4];
  return in.read(magic, 4) && std::string_view(magic, 4) == "RIFF";
}

bool DirectoryExists(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::path folder = fs::path(path).lexically_normal();
  // Every level created changes its parent's listing.
  for (fs::path level = folder; !level.empty() && !fs::exists(level, ec); level = level.parent_path()) {
    ResourceFolderChanged(level.parent_path().string());
    // The root is its own parent, so the climb has to stop there.
    if (level == level.parent_path()) break;
  }
  fs::create_directories(folder, ec);
  return DirectoryExists(folder.string());
}

void ResourceFolderChanged(const std::string& folder) { cache().forget(folder); }

void ForgetFolderListings() { cache().forgetAll(); }

// An unknown name leaves the encoding as it was. Listings hold names as the disk has them, so they
// stay valid across a change.
bool SetGameEncoding(const std::string& name) {
  if (!platform::IsKnownEncoding(name)) return false;
  gEncoding = name;
  return true;
}

const std::string& GameEncoding() { return gEncoding; }

std::optional<std::string> GameTextToUtf8(std::string_view text) { return platform::DecodeToUtf8(text, gEncoding); }

}  // namespace veldra
