#include "platform/FileLookup.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "base/Errors.h"

namespace veldra::platform {

namespace fs = std::filesystem;

namespace {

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

  const Entry* find(const std::string& name) const {
    if (auto it = Exact.find(name); it != Exact.end()) return &it->second;
    if (auto it = Folded.find(foldAscii(name)); it != Folded.end()) return &it->second;
    return nullptr;
  }
};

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
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code typeError;
      bool isFolder = it->is_directory(typeError);
      if (!isFolder && !it->is_regular_file(typeError)) continue;
      Listing::Entry entry{it->path().filename().string(), isFolder};
      std::string folded = foldAscii(entry.Name);
      auto found = listing->Folded.find(folded);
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

}  // namespace

std::string FindEntryNoCase(const std::string& folder, const std::string& name, TEntryKind kind) {
  if (folder.empty()) return {};  // never the current directory
  auto listing = cache().get(folder);
  const Listing::Entry* entry = listing->find(name);
  if (!entry || entry->IsFolder != (kind == TEntryKind::Folder)) return {};
  return entry->Name;
}

std::string FindFileNoCase(const std::string& folder, const std::string& name) {
  std::string found = FindEntryNoCase(folder, name, TEntryKind::File);
  if (found.empty()) return found;
  return (folder.back() == '/' ? folder : folder + "/") + found;
}

void FolderChanged(const std::string& folder) { cache().forget(folder); }

void ForgetFolderListings() { cache().forgetAll(); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileOpenError(path);
  try {
    // A folder opens, but fails on the first read.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw EFileOpenError(path);
    return bytes;
  } catch (const std::ios_base::failure&) {
    throw EFileOpenError(path);
  }
}

std::vector<uint8_t> ReadFileHead(const std::string& path, size_t count) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EFileOpenError(path);
  std::vector<uint8_t> bytes(count);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  if (in.bad()) throw EFileOpenError(path);
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

}  // namespace veldra::platform
