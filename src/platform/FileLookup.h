// Finding files on disk as the kit's games name them: without regard to ASCII
// letter case (games were made where names are case-blind and are copied in
// any case), with each folder listed once and kept until the program writes
// into it. Every reader of game files, saves and sounds included, finds its
// files here and reads them with ReadFileBytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veldra::platform {

enum class TEntryKind { File, Folder };

// The name of the entry `name` of kind `kind` in `folder` as the disk spells
// it: the exact name when it exists, else the one that differs only in ASCII
// letter case (of several, the smallest); empty when there is none.
std::string FindEntryNoCase(const std::string& folder, const std::string& name, TEntryKind kind);
// `folder` + the file's name as the disk spells it; empty when absent.
std::string FindFileNoCase(const std::string& folder, const std::string& name);

// Call after writing into `folder`, so that the next lookup there sees the change.
void FolderChanged(const std::string& folder);
// Drops every kept listing.
void ForgetFolderListings();

// The whole file; EFileOpenError naming it when it cannot be opened or read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The first `count` bytes of the file, fewer when it is shorter; EFileOpenError
// as above.
std::vector<uint8_t> ReadFileHead(const std::string& path, size_t count);
// The whole file when it is a regular file of at most `maxBytes`; otherwise
// (missing, a folder, a pipe or device, too big) EFileOpenError naming it.
// Never waits on a pipe and never reads more than `maxBytes` + 1 bytes.
std::vector<uint8_t> ReadRegularFile(const std::string& path, size_t maxBytes);
// Replaces the file by `bytes` so that a crash or a full disk leaves either
// the old file or the new one whole: written beside it as `path` + ".new",
// flushed to the disk, renamed over it, and the folder flushed after. On
// failure the temporary file is removed, the old file is untouched and
// EFileOpenError names `path`.
void ReplaceFileDurably(const std::string& path, const std::vector<uint8_t>& bytes);
// Removes the temporary file that a replacement of `path` cut short (by a
// crash or a kill) left beside it; true when there was one. A folder of that
// name is left alone.
bool RemoveReplacementLeftover(const std::string& path);

// For tests of what a crash or a failing disk leaves: a fault that every
// following ReplaceFileDurably meets at one point, until it is cleared.
struct TReplaceFault {
  enum TPoint {
    Create,  // the temporary file is about to be created
    Write,   // `AfterBytes` of it are written (all of them when it is shorter)
    Rename,  // it is written and flushed, the rename comes next
    Renamed, // the new file is in place, the folder is flushed next (a kill only)
  };
  TPoint Point = Write;
  size_t AfterBytes = 0;
  // True: the process is killed there (SIGKILL), as by a crash or a power cut.
  // False: the system call there fails, as on a read-only folder (Create), a
  // full disk (Write) or a disk that went away (Rename).
  bool Kill = false;
};
void SetReplaceFault(std::optional<TReplaceFault> fault);

}  // namespace veldra::platform
