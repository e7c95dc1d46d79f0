/*
 * Tests how a resource name from game data becomes a file on disk. The name is decoded from the
 * game's code page, split into folders, and matched without regard to case, first in the game
 * folder and then in the runtime package. Folder listings are cached, so files made behind the
 * program's back are seen only after ForgetFolderListings or FolderChanged. The fixture builds
 * game, package and executable folders in a temporary root and points the global startup paths and
 * platform at them; the package takes part only after usePackage().
 */
#include "game/ResourceLookup.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/GameGlobals.h"
#include "platform/Compatibility.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

class ResourceLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable overrides the stored package path, so a value from the developer's shell would
    // redirect the lookups.
    unsetenv("VELDRA_RTP");
    game_ = root_.Path() + "Game/";
    package_ = root_.Path() + "Package/";
    exe_ = root_.Path() + "Exe/";
    for (const std::string& folder : {game_, package_, exe_}) fs::create_directories(folder);
    platform_.Settings = platform::CreateMemorySettingsStore();
    SetOs(&platform_);
    Startup().GameDir = game_;
    Startup().ExeDir = exe_;
    // The listing cache is global and outlives a test.
    platform::ForgetFolderListings();
  }
  void TearDown() override {
    // The encoding is global too; a test that switched to CP1252 must not leave it for the next
    // one.
    platform::SetGameEncoding(platform::kDefaultGameEncoding);
    unsetenv("VELDRA_RTP");
    SetOs(nullptr);
  }
  // Writes straight to disk without telling the listing cache. A test that touches a folder
  // already looked at has to report it with FolderChanged or forget the listings.
  static void touch(const std::string& path, const std::string& contents = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }
  void usePackage() { SetRuntimePackagePath(package_); }

  test::TempFolder root_;
  std::string game_, package_, exe_;
  platform::Platform platform_;
};

TEST_F(ResourceLookupTest, MatchesFoldersAndNamesWithoutRegardToCase) {
  touch(game_ + "charset/Hero.PNG");
  touch(package_ + "SYSTEM/System.Bmp");
  usePackage();
  // The returned path carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(FindResourceFile("hero", "CharSet", PictureExtensions).Path, game_ + "charset/Hero.PNG");
  EXPECT_EQ(FindResourceFile("HERO", "CharSet", PictureExtensions).Path, game_ + "charset/Hero.PNG");
  EXPECT_EQ(FindResourceFile("system", "System", PictureExtensions).Path, package_ + "SYSTEM/System.Bmp");
}

TEST_F(ResourceLookupTest, ShiftJisNamesAreDecodedBeforeSplittingAtBackslashes) {
  // 0x5C is the trail byte of both characters, not a folder separator.
  touch(game_ + "Picture/ソ表.png");
  touch(game_ + "Picture/Sub/ソ.bmp");
  EXPECT_EQ(FindResourceFile("\x83\x5C\x95\x5C", "Picture", PictureExtensions).Path, game_ + "Picture/ソ表.png");
  // The first 0x5C is a real separator and the second belongs to the character, so splitting the
  // raw bytes would cut the name in two.
  EXPECT_EQ(FindResourceFile("sub\\\x83\x5C", "Picture", PictureExtensions).Path, game_ + "Picture/Sub/ソ.bmp");

  ASSERT_TRUE(platform::SetGameEncoding("CP1252"));
  touch(game_ + "Picture/Café.png");
  // Picture was already listed by the lookups above, so the new file would otherwise be missed.
  platform::FolderChanged(game_ + "Picture");
  EXPECT_EQ(FindResourceFile("caf\xE9", "Picture", PictureExtensions).Path, game_ + "Picture/Café.png");
  EXPECT_FALSE(platform::SetGameEncoding("NO-SUCH-CODE-PAGE"));
  // A code page that is not known leaves the current one in force.
  EXPECT_EQ(platform::GameEncoding(), "CP1252");
}

// LastIndex is the last position in the extension list that may be tried, and -1 allows the whole
// list. Pictures go bmp, png, xyz, so 0 means bmp only and 1 adds png.
struct OrderCase {
  const char* What;
  std::vector<std::string> GameFiles;
  std::vector<std::string> PackageFiles;
  int LastIndex;
  const char* Expected;  // relative to the root; empty: not found
};

TEST_F(ResourceLookupTest, ExtensionsInOrderGameFolderFirst) {
  const OrderCase cases[] = {
      {"bmp before png before xyz", {"a.xyz", "a.png", "a.bmp"}, {}, -1, "Game/Picture/a.bmp"},
      {"png before xyz", {"a.xyz", "a.png"}, {}, -1, "Game/Picture/a.png"},
      {"game png beats package bmp", {"a.png"}, {"a.bmp"}, -1, "Game/Picture/a.png"},
      {"game xyz beats package bmp", {"a.xyz"}, {"a.bmp", "a.png"}, -1, "Game/Picture/a.xyz"},
      {"package when the game lacks it", {}, {"a.png", "a.xyz"}, -1, "Package/Picture/a.png"},
      {"last index limits the list", {"a.png"}, {"a.xyz"}, 0, ""},
      {"last index 1 takes png", {"a.xyz", "a.png"}, {}, 1, "Game/Picture/a.png"},
      {"other names do not match", {"ab.png", "a.png.bak", "a"}, {}, -1, ""},
  };
  usePackage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(game_ + "Picture");
    fs::remove_all(package_ + "Picture");
    for (auto& f : c.GameFiles) touch(game_ + "Picture/" + f);
    for (auto& f : c.PackageFiles) touch(package_ + "Picture/" + f);
    // The cases reuse the same folders and names, so the listings of the previous case would give
    // wrong answers.
    platform::ForgetFolderListings();
    TResourceFile found = FindResourceFile("a", "Picture", PictureExtensions, c.LastIndex);
    // An empty Expected must stay empty; with the root put in front it would never equal the empty
    // path of a miss.
    EXPECT_EQ(found.Path, *c.Expected ? root_.Path() + c.Expected : "");
    // The name comes back even when no file was found.
    EXPECT_EQ(found.Name, "a");
  }
}

// Ogg music and sounds are looked for only where the kit's lookup finds nothing,
// in the game folder and then the package; never for pictures.
TEST_F(ResourceLookupTest, OggComesAfterTheKitsExtensionsWhereverTheyAre) {
  // File names here include their folder, because the folder also decides which extension list is
  // used.
  struct Case {
    const char* What;
    std::vector<std::string> GameFiles, PackageFiles;
    bool Extensions;
    const char* Expected;
  } cases[] = {
      {"ogg when nothing else", {"Music/a.ogg"}, {}, true, "Game/Music/a.ogg"},
      {"opus after ogg", {"Music/a.opus", "Music/a.ogg"}, {}, true, "Game/Music/a.ogg"},
      {"opus", {"Music/a.opus"}, {}, true, "Game/Music/a.opus"},
      {"the game's mp3 beats its ogg", {"Music/a.ogg", "Music/a.mp3"}, {}, true, "Game/Music/a.mp3"},
      {"the package's midi beats the game's ogg", {"Music/a.ogg"}, {"Music/a.mid"}, true, "Package/Music/a.mid"},
      {"the package's ogg", {}, {"Music/a.ogg"}, true, "Package/Music/a.ogg"},
      {"not without the extensions", {"Music/a.ogg"}, {}, false, ""},
      {"sounds too", {"Sound/a.ogg"}, {}, true, "Game/Sound/a.ogg"},
      {"never pictures", {"Picture/a.ogg"}, {}, true, ""},
  };
  usePackage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    // Holds for this pass of the loop only, so it has to stand in the same scope as the lookup
    // below.
    platform::ScopedExtensions setting(c.Extensions);
    for (const std::string& root : {game_, package_})
      for (const char* folder : {"Music", "Sound", "Picture"}) fs::remove_all(root + folder);
    for (auto& f : c.GameFiles) touch(game_ + f);
    for (auto& f : c.PackageFiles) touch(package_ + f);
    platform::ForgetFolderListings();
    // Takes the folder from the first file of the case: "Sound/a.ogg" gives "Sound". A case with
    // files only in the package uses that list, so each case needs at least one file.
    const std::string folder = fs::path(c.GameFiles.empty() ? c.PackageFiles[0] : c.GameFiles[0]).parent_path().string();
    // The casts give both branches of the conditional one common type.
    const TExtensionList list = folder == "Music" ? TExtensionList(MusicExtensions)
                                : folder == "Sound" ? TExtensionList(SoundExtensions) : TExtensionList(PictureExtensions);
    EXPECT_EQ(FindResourceFile("a", folder, list).Path, *c.Expected ? root_.Path() + c.Expected : "");
  }
}

TEST_F(ResourceLookupTest, EmptyNameGivesEmptyResultWithoutLookingAnywhere) {
  SetOs(nullptr);  // the package step would need the settings
  TResourceFile found = FindResourceFile("", "Picture", PictureExtensions);
  EXPECT_FALSE(found.Found());
  EXPECT_EQ(found.Name, "");
}

TEST_F(ResourceLookupTest, MissesNeverNameAFileOutsideTheGameAndPackage) {
  touch(game_ + "Music/song.mid");
  // Lies one level above the game folder, just where "../../secret" leads when it starts from
  // Game/Music.
  touch(root_.Path() + "secret.mid");
  // Without a package nothing is tried relative to the current directory.
  touch(root_.Path() + "Picture/stray.png");
  fs::path previous = fs::current_path();
  // From here the relative path Picture/stray.png does exist, so an empty package path joined with
  // the folder would find it. The old directory is restored before the checks, so a failure cannot
  // leave the process elsewhere.
  fs::current_path(root_.Path());
  TResourceFile stray = FindResourceFile("stray", "Picture", PictureExtensions);
  fs::current_path(previous);
  EXPECT_FALSE(stray.Found());
  EXPECT_EQ(stray.Name, "stray");

  usePackage();
  // Besides climbing and absolute paths, "\x81" is a lone lead byte that cannot be decoded, and
  // "song\\" has nothing after its separator, so it must not match song.mid.
  const char* escapes[] = {"..\\..\\secret", "../../secret", "\\secret", "/secret", "C:\\secret", "\x81", "song\\"};
  for (const char* name : escapes) {
    SCOPED_TRACE(name);
    TResourceFile found = FindResourceFile(name, "Music", MusicExtensions);
    EXPECT_FALSE(found.Found());
    // The name is handed back byte for byte, even when it could not be decoded.
    EXPECT_EQ(found.Name, name);
  }
  // Subfolders inside the game folder stay allowed, also by way of "..".
  EXPECT_EQ(FindResourceFile("..\\Music\\.\\song", "Sound", MusicExtensions).Path, game_ + "Music/song.mid");
}

TEST_F(ResourceLookupTest, ListingsAreKeptUntilTheProgramSaysItWrote) {
  touch(game_ + "Sound/a.wav");
  EXPECT_TRUE(FindResourceFile("a", "Sound", SoundExtensions).Found());
  // Sound was listed by the lookup above, and this file is added without a report.
  touch(game_ + "Sound/b.wav");
  EXPECT_FALSE(FindResourceFile("b", "Sound", SoundExtensions).Found());  // the kept listing
  platform::FolderChanged(game_ + "Sound");
  EXPECT_TRUE(FindResourceFile("b", "Sound", SoundExtensions).Found());

  // A folder made by CreateDirectories is seen at once.
  EXPECT_FALSE(FindResourceFile("c", "Save", SoundExtensions).Found());
  // The miss above comes first, so a remembered absence of Save would make the last lookup fail.
  // The file is then touched without FolderChanged, leaving CreateDirectories alone to make the
  // folder known.
  ASSERT_TRUE(CreateDirectories(game_ + "Save/Deep"));
  EXPECT_TRUE(DirectoryExists(game_ + "Save/Deep"));
  touch(game_ + "Save/c.wav");
  EXPECT_TRUE(FindResourceFile("c", "Save", SoundExtensions).Found());
}

TEST_F(ResourceLookupTest, PackageLocation) {
  EXPECT_EQ(GetRuntimePackagePath(), "");
  // An "RTP" folder beside the executable registers itself on first use.
  fs::create_directories(exe_ + "RTP");
  // The first call may already have listed the executable's folder, so the new RTP folder has to
  // be reported.
  platform::FolderChanged(exe_);
  EXPECT_EQ(GetRuntimePackagePath(), exe_ + "RTP/");
  // The setting is stored without the trailing slash that the returned path has.
  EXPECT_EQ(Os().Settings->ReadString("Lanthor", "RuntimePackagePath", ""), exe_ + "RTP");

  SetRuntimePackagePath(package_);
  EXPECT_EQ(GetRuntimePackagePath(), package_);
  SetRuntimePackagePath("Relative");
  // A relative setting is taken from the executable's folder, not from the current directory.
  EXPECT_EQ(GetRuntimePackagePath(), exe_ + "Relative/");

  std::string fromEnvironment = root_.Path() + "Env";
  setenv("VELDRA_RTP", fromEnvironment.c_str(), 1);
  // The environment wins over the stored "Relative". The folder was never created, so the path is
  // returned without a check that it exists.
  EXPECT_EQ(GetRuntimePackagePath(), fromEnvironment + "/");
}

TEST_F(ResourceLookupTest, RiffTest) {
  touch(game_ + "riff.wav", "RIFF\x10\x00\x00\x00WAVE");
  touch(game_ + "midi.mid", "MThd");
  touch(game_ + "short.wav", "RIF");
  EXPECT_TRUE(IsRiffFile(game_ + "riff.wav"));
  EXPECT_FALSE(IsRiffFile(game_ + "midi.mid"));
  EXPECT_FALSE(IsRiffFile(game_ + "short.wav"));
  // A missing file, and the folder below, give false and not an error.
  EXPECT_FALSE(IsRiffFile(game_ + "missing.wav"));
  EXPECT_FALSE(IsRiffFile(game_));
}

TEST_F(ResourceLookupTest, PathHelpers) {
  // An empty path becomes "/", and a path that already ends in a slash is left as it is.
  EXPECT_EQ(AddBackslash(""), "/");
  EXPECT_EQ(AddBackslash("/a"), "/a/");
  EXPECT_EQ(AddBackslash("/a/"), "/a/");
  EXPECT_EQ(GetExeDir(), exe_);
  EXPECT_EQ(GetTempDir().back(), '/');
  EXPECT_EQ(GetPersonalFolder().back(), '/');
  EXPECT_EQ(platform::GameTextToUtf8("\x83\x5C"), "ソ");
  // A lead byte without its trail byte gives no text at all, not a replacement character.
  EXPECT_FALSE(platform::GameTextToUtf8("\x81"));
}

}  // namespace
}  // namespace veldra
