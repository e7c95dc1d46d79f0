#include "platform/FileLookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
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
    // A folder opens, but fails on the first read. Read in large steps: byte
    // by byte, a database of some megabytes took milliseconds. The first step
    // takes a regular file whole (and one byte more, to meet its end): each
    // step copied and faulted in all the bytes before it again.
    constexpr size_t kStep = 1 << 20;
    std::error_code ec;
    const uintmax_t size = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    size_t step = !ec && size > 0 ? static_cast<size_t>(size) + 1 : kStep;
    std::vector<uint8_t> bytes;
    for (;; step = kStep) {
      const size_t had = bytes.size();
      bytes.resize(had + step);
      in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(step));
      bytes.resize(had + static_cast<size_t>(in.gcount()));
      if (in.bad()) throw EFileOpenError(path);
      if (!in) return bytes;
    }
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

namespace {

// Closes the descriptor when the scope ends.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : fd_(fd) {}
  ~TFileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reports an error (a delayed write failed).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<uint8_t> ReadRegularFile(const std::string& path, size_t maxBytes) {
  // Opened without waiting, so that a pipe named like the file cannot hang the reader.
  TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw EFileOpenError(path);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<uint64_t>(info.st_size) > maxBytes)
    throw EFileOpenError(path);
  std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size) + 1);
  size_t filled = 0;
  // One byte more than the size: a file that grew since is refused rather than cut.
  while (filled < bytes.size()) {
    const ssize_t n = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EFileOpenError(path);
    if (n == 0) break;
    filled += static_cast<size_t>(n);
  }
  if (filled > maxBytes) throw EFileOpenError(path);
  bytes.resize(filled);
  return bytes;
}

namespace {

std::optional<TReplaceFault> gReplaceFault;

// True when the fault set for the test is at `point`; a kill ends the process here.
bool faultAt(TReplaceFault::TPoint point) {
  if (!gReplaceFault || gReplaceFault->Point != point) return false;
  if (gReplaceFault->Kill) ::kill(::getpid(), SIGKILL);
  return true;
}

std::string replacementName(const std::string& path) { return path + ".new"; }

}  // namespace

void SetReplaceFault(std::optional<TReplaceFault> fault) { gReplaceFault = fault; }

void ReplaceFileDurably(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = replacementName(path);
  auto fail = [&]() {
    ::unlink(temporary.c_str());
    throw EFileOpenError(path);
  };
  {
    if (faultAt(TReplaceFault::Create)) throw EFileOpenError(path);
    TFileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    // Nothing was created when the open failed; a folder of that name is not ours to remove.
    if (file.get() < 0) throw EFileOpenError(path);
    size_t first = bytes.size();
    if (gReplaceFault && gReplaceFault->Point == TReplaceFault::Write)
      first = std::min(first, gReplaceFault->AfterBytes);
    if (!writeAll(file.get(), bytes.data(), first)) fail();
    if (faultAt(TReplaceFault::Write)) fail();
    if (!writeAll(file.get(), bytes.data() + first, bytes.size() - first) || ::fsync(file.get()) != 0 ||
        !file.close())
      fail();
  }
  if (faultAt(TReplaceFault::Rename) || ::rename(temporary.c_str(), path.c_str()) != 0) fail();
  faultAt(TReplaceFault::Renamed);  // the file is whole: nothing here can fail it
  // The rename is on the disk only once the folder is.
  const std::string folder = fs::path(path).parent_path().string();
  TFileDescriptor directory(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

bool RemoveReplacementLeftover(const std::string& path) {
  const std::string temporary = replacementName(path);
  struct stat info {};
  if (::lstat(temporary.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  return ::unlink(temporary.c_str()) == 0;
}

}  // namespace veldra::platform
