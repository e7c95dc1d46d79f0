// Turning the bare resource names of game data into files: first the game
// folder's subfolder, then the same subfolder of the runtime package; within
// each, the extensions of the kind in order. Also the small path helpers the
// game uses.
//
// Names are byte strings in the game's code page. They are decoded to UTF-8,
// a backslash separates folders, and each component matches the disk without
// regard to ASCII letter case (platform/FileLookup.h). Names that do not
// decode, are absolute, or whose ".." would leave the game folder or the
// package, are not found.
#pragma once

#include <span>
#include <string>

namespace veldra {

using TExtensionList = std::span<const char* const>;

inline constexpr const char* PictureExtensions[] = {"bmp", "png", "xyz"};
inline constexpr const char* MusicExtensions[] = {"mid", "wav", "mp3"};
inline constexpr const char* SoundExtensions[] = {"wav"};
inline constexpr const char* MovieExtensions[] = {"avi", "mpg"};
// With the compatibility extensions on, a music or sound lookup (the two lists
// above) that finds nothing in the game folder and the package tries these there.
inline constexpr const char* OggExtensions[] = {"ogg", "opus"};

// Where a resource name led. A name that is not found is never a path: loaders
// treat it as a missing file and use Name only in messages.
struct TResourceFile {
  std::string Path;  // the file on disk; empty when not found
  std::string Name;  // the name as asked for
  bool Found() const { return !Path.empty(); }
};

// The first existing file `name`.ext in `subfolder` of the game folder, then of
// the runtime package (when there is one), trying extensions 0..lastIndex of
// the list in order (all of them when lastIndex is negative). An empty name
// gives an empty result without touching the disk. Never throws for a name.
TResourceFile FindResourceFile(const std::string& name, const std::string& subfolder, TExtensionList extensions,
                               int lastIndex = -1);

// The runtime package folder with a trailing '/', or empty when there is none:
// $VELDRA_RTP when set, else the stored "RuntimePackagePath", else an "RTP"
// folder beside the executable, which is then stored. A relative path is taken
// relative to the executable's folder.
std::string GetRuntimePackagePath();
void SetRuntimePackagePath(const std::string& path);

// Folder of the executable, with a trailing '/'.
std::string GetExeDir();
// The path with one trailing folder separator added when it has none.
std::string AddBackslash(std::string path);
// The temporary folder, with a trailing '/'.
std::string GetTempDir();
// The user's documents folder for games, with a trailing '/'.
std::string GetPersonalFolder();
// True when the file's first four bytes are "RIFF"; false when they are not or
// the file cannot be read.
bool IsRiffFile(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates every missing level; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

}  // namespace veldra
