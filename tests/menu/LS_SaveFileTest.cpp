// The save and load scene on a copy of the demo game and on the real games,
// driven frame by frame with keys as the main loop drives it: saving through
// the town's save stone, Continue and loading after a restart, the data
// folder of a game folder that cannot be written, saves that fail, damaged
// slots, the cursor's start and scrolling, and the faces of a slot.
#include "menu/LS_SaveFile.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/GameMain.h"
#include "app/LS_Title.h"
#include "app/SaveData.h"
#include "app/SaveHost.h"
#include "data/StreamUtils.h"
#include "engine/NimbusSheet.h"
#include "engine/PngWriter.h"
#include "field/FieldWorldSupport.h"
#include "game/GameFont.h"
#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "platform/FileLookup.h"
#include "platform/KeyCodes.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"
#include "ui/GameMessage.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

// XDG_DATA_HOME for the length of a test.
class TDataHome {
 public:
  TDataHome() {
    if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old, hadOld_ = true;
    setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
  }
  ~TDataHome() {
    if (hadOld_)
      setenv("XDG_DATA_HOME", old_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  const std::string& Path() const { return folder_.Path(); }

 private:
  test::TempFolder folder_;
  std::string old_;
  bool hadOld_ = false;
};

class SaveFileScene : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    fs::copy(kDemo, game_.Path(), fs::copy_options::recursive);
    start(game_.Path());
  }
  // A case that stopped half-way leaves no fault for the tests after it.
  void TearDown() override { platform::SetReplaceFault(std::nullopt); }
  // The program started anew on the game in `folder`.
  void start(const std::string& folder) {
    form_ = nullptr;
    headless_.reset();
    headless_ = std::make_unique<test::THeadlessGame>(folder, keys_);
    form_ = headless_->Form.get();
  }
  // A new game, past its intro: the hero free in the town at (15, 12).
  void startInTown() {
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    for (int32_t i = 0; i < 200 && (save().Interpreter.IsRunning() || form_->MessageWindow->IsOpen()); ++i)
      press(vk::kReturn);
    ASSERT_FALSE(save().Interpreter.IsRunning());
  }
  // One step right and a turn up face the save stone; the decision key opens
  // the save screen, whose entry ends once its fade-in is over.
  void openSaveAtTheStone() {
    frames(8, {vk::kRight});
    frames(10);
    press(vk::kUp);
    frames(10);
    ASSERT_EQ(save().Hero.X, 16);
    ASSERT_EQ(save().Hero.Y, 12);
    press(vk::kReturn);
    ASSERT_EQ(GameSystem().Scene, kSceneSaveFile);
    ASSERT_TRUE(scene().IsEntered());
    ASSERT_TRUE(scene().SaveMode);
  }
  // From the title: the cursor down to continue, and decision.
  void continueFromTheTitle() {
    GameSystem().Scene = kSceneTitle;
    frames(60);
    press(vk::kDown);
    press(vk::kReturn);
    ASSERT_EQ(GameSystem().Scene, kSceneSaveFile);
    ASSERT_FALSE(scene().SaveMode);
  }
  // Main-loop passes with these keys held.
  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  void press(int key) {
    frames(1, {key});
    frames(1);
  }
  std::vector<uint8_t> bytesOf(const std::string& path) { return platform::ReadFileBytes(path); }
  TLcfgSaveData& save() { return *form_->SaveData; }
  TLcfSaveFileScene& scene() { return static_cast<TLcfSaveFileScene&>(*form_->Scenes[kSceneSaveFile]); }

  TDataHome home_;
  test::TempFolder game_;
  test::TTestKeys keys_;
  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

TEST_F(SaveFileScene, SavedAtTheStoneInSlotThreeAndLoadedAfterARestart) {
  startInTown();
  openSaveAtTheStone();
  // Right after a new game the cursor is on slot 1, slots 1 to 3 in view.
  EXPECT_EQ(scene().CurrentSlot, 1);
  EXPECT_EQ(scene().TopSlot, 1);
  press(vk::kDown);
  press(vk::kDown);
  EXPECT_EQ(scene().CurrentSlot, 3);
  EXPECT_EQ(scene().TopSlot, 1);
  EXPECT_EQ(scene().ScrollOffset, 0);
  GameSystem().SetSwitch(4, 1);
  const int32_t members = save().Party.MemberCount();
  const int32_t playTime = GameSystem().FrameCount;
  press(vk::kReturn);
  // Opened by an event: back on the map at once, the file in the game folder.
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_FALSE(scene().IsEntered());
  ASSERT_TRUE(fs::exists(game_.Path() + "Save03.lsd"));
  EXPECT_FALSE(fs::exists(game_.Path() + "Save03.lsd.new"));
  EXPECT_EQ(GameSystem().LastSaveSlot, 3);
  EXPECT_EQ(GameSystem().SaveCount, 1);
  start(game_.Path());

  // A restart: Continue, and the newest slot is chosen for us.
  continueFromTheTitle();
  EXPECT_EQ(scene().CurrentSlot, 3);
  EXPECT_EQ(scene().TopSlot, 1);
  EXPECT_GT(scene().SlotWindow(3).SaveTime(), 0);
  EXPECT_EQ(scene().SlotWindow(1).SaveTime(), 0);
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(save().Hero.MapId, 1);
  EXPECT_EQ(form_->Map->Id, 1);
  EXPECT_EQ(save().Hero.X, 16);
  EXPECT_EQ(save().Hero.Y, 12);
  EXPECT_EQ(save().Party.MemberCount(), members);
  EXPECT_EQ(GameSystem().GetSwitch(4), 1);
  EXPECT_EQ(GameSystem().SaveCount, 1);
  EXPECT_GE(GameSystem().FrameCount, playTime);
  EXPECT_LT(GameSystem().FrameCount, playTime + 10);
  frames(600);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(SaveFileScene, AGameFolderThatCannotBeWrittenSavesToTheDataFolder) {
  fs::permissions(game_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  start(game_.Path());
  ASSERT_TRUE(Startup().ExeReadOnly);
  startInTown();
  openSaveAtTheStone();
  press(vk::kDown);
  press(vk::kDown);
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  const std::string saved = home_.Path() + "veldra/" + Startup().GameFolderName + "/Save03.lsd";
  EXPECT_TRUE(fs::exists(saved)) << saved;
  EXPECT_FALSE(fs::exists(game_.Path() + "Save03.lsd"));

  // The title finds it there too, and it loads.
  const int32_t x = save().Hero.X;
  frames(8, {vk::kLeft});
  frames(10);
  ASSERT_NE(save().Hero.X, x);
  continueFromTheTitle();
  EXPECT_EQ(scene().CurrentSlot, 3);
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(save().Hero.X, x);
  fs::permissions(game_.Path(), fs::perms::owner_all);
}

TEST_F(SaveFileScene, ASaveThatFailsKeepsTheGameRunningAndTheOldFile) {
  startInTown();
  openSaveAtTheStone();
  press(vk::kReturn);  // a good save in slot 1
  const std::vector<uint8_t> good = bytesOf(game_.Path() + "Save01.lsd");
  ASSERT_EQ(GameSystem().SaveCount, 1);
  frames(8, {vk::kLeft});  // back to the start
  frames(10);

  struct TCase {
    const char* what;
    std::function<void()> breakIt;
    std::function<void()> mendIt;
  };
  const TCase cases[] = {
      // The disk fills up while the new file is written.
      {"a full disk",
       [&] { fs::create_symlink("/dev/full", game_.Path() + "Save01.lsd.new"); },
       [] {}},
      // The data folder of a game folder that cannot be written cannot be made.
      // The same, and a folder that turned read-only, and a disk that went
      // away before the rename, met by the writer at a point of its own.
      {"a disk that fills up after 100 bytes",
       [] { platform::SetReplaceFault({{platform::TReplaceFault::Write, 100, false}}); },
       [] { platform::SetReplaceFault(std::nullopt); }},
      {"a read-only folder",
       [] { platform::SetReplaceFault({{platform::TReplaceFault::Create, 0, false}}); },
       [] { platform::SetReplaceFault(std::nullopt); }},
      {"a rename that fails",
       [] { platform::SetReplaceFault({{platform::TReplaceFault::Rename, 0, false}}); },
       [] { platform::SetReplaceFault(std::nullopt); }},
      {"a data folder that cannot be made",
       [&] {
         Startup().ExeReadOnly = true;
         std::ofstream(home_.Path() + "veldra") << "a file where the folder would be";
       },
       [&] {
         Startup().ExeReadOnly = false;
         fs::remove(home_.Path() + "veldra");
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    openSaveAtTheStone();
    EXPECT_EQ(scene().CurrentSlot, 1);
    c.breakIt();
    press(vk::kReturn);
    // Still in the scene, told so, the counts as they were, the old file whole.
    EXPECT_EQ(GameSystem().Scene, kSceneSaveFile);
    EXPECT_TRUE(scene().IsEntered());
    EXPECT_NE(scene().HelpWindow().Text().find("could\x01" "not\x01" "be\x01" "saved"), std::string::npos)
        << scene().HelpWindow().Text();
    EXPECT_EQ(GameSystem().SaveCount, 1);
    EXPECT_EQ(GameSystem().LastSaveSlot, 1);
    EXPECT_EQ(bytesOf(game_.Path() + "Save01.lsd"), good);
    EXPECT_FALSE(fs::exists(fs::symlink_status(game_.Path() + "Save01.lsd.new")));
    c.mendIt();
    // The game goes on: cancel returns to the map, which plays.
    press(vk::kEscape);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
    frames(60);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
    // Then the walk back to the stone.
    frames(8, {vk::kLeft});
    frames(10);
  }
}

TEST_F(SaveFileScene, DamagedSlotsShowEmptyAndDoNotLoad) {
  startInTown();
  save().SaveGame(6);
  const std::vector<uint8_t> good = bytesOf(game_.Path() + "Save06.lsd");
  WriteFileBytes(game_.Path() + "Save02.lsd", {0x0b, 'L', 'c', 'f', 'S', 'a', 'v', 'e'});  // cut in the signature
  WriteFileBytes(game_.Path() + "Save03.lsd", good);
  fs::resize_file(game_.Path() + "Save03.lsd", kSaveFileSizeLimit + 1);  // far beyond a save's size
  ASSERT_EQ(::mkfifo((game_.Path() + "Save04.lsd").c_str(), 0644), 0);  // would hang a reader that waits
  fs::create_directory(game_.Path() + "Save05.lsd");

  continueFromTheTitle();
  for (int32_t slot : {2, 3, 4, 5}) EXPECT_EQ(scene().SlotWindow(slot).SaveTime(), 0) << slot;
  EXPECT_GT(scene().SlotWindow(6).SaveTime(), 0);
  EXPECT_EQ(scene().CurrentSlot, 6);
  // An empty slot only buzzes.
  press(vk::kUp);
  press(vk::kUp);
  press(vk::kUp);
  ASSERT_EQ(scene().CurrentSlot, 3);
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().Scene, kSceneSaveFile);
  EXPECT_TRUE(scene().IsEntered());

  // Slot 6 damaged, then gone, after the list was read: the game starts
  // again at the title and nothing on disk changes.
  struct TCase {
    const char* what;
    std::function<void()> damage;
  };
  const TCase cases[] = {
      {"cut after its header", [&] { fs::resize_file(game_.Path() + "Save06.lsd", good.size() - 40); }},
      {"deleted", [&] { fs::remove(game_.Path() + "Save06.lsd"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(game_.Path() + "Save06.lsd", good);
    if (GameSystem().Scene != kSceneSaveFile) continueFromTheTitle();
    while (scene().CurrentSlot < 6) press(vk::kDown);
    frames(10);
    c.damage();
    std::vector<std::string> before;
    for (const auto& entry : fs::directory_iterator(game_.Path())) before.push_back(entry.path().string());
    frames(1, {vk::kReturn});  // the key is seen in the next frame
    EXPECT_THROW(form_->RunFrame(), ENimbusDrawReset);
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(game_.Path())) after.push_back(entry.path().string());
    EXPECT_EQ(before, after);
    form_->ResetGame();  // as the main loop does after the reset request
    EXPECT_EQ(GameSystem().Scene, kSceneTitle);
    EXPECT_EQ(save().Hero.MapId, 0);
  }
}

TEST_F(SaveFileScene, TheCursorStartsOnTheLastSaveSlotWithinTheFifteenAndScrolls) {
  startInTown();
  struct TCase {
    int32_t lastSlot, current, top;
  } cases[] = {{7, 7, 5}, {99, 15, 13}, {-4, 1, 1}, {0, 1, 1}, {2, 2, 1}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.lastSlot);
    GameSystem().LastSaveSlot = c.lastSlot;
    OpenSaveFileScene(true, false);
    frames(1);
    EXPECT_EQ(scene().CurrentSlot, c.current);
    EXPECT_EQ(scene().TopSlot, c.top);
    press(vk::kEscape);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
  }

  // From slot 3 with slots 1 to 3 in view, down scrolls by one window in 8
  // frames, during which the cursor keys do nothing.
  GameSystem().LastSaveSlot = 3;
  OpenSaveFileScene(true, true);
  frames(1);
  press(vk::kDown);
  EXPECT_EQ(scene().CurrentSlot, 4);
  EXPECT_EQ(scene().TopSlot, 2);
  EXPECT_EQ(scene().ScrollOffset, -64);
  press(vk::kDown);
  EXPECT_EQ(scene().CurrentSlot, 4);
  EXPECT_EQ(scene().ScrollOffset, -48);
  frames(6);
  EXPECT_EQ(scene().ScrollOffset, 0);
  // Opened from the main menu, a cancelled save goes back there (which, while
  // the menu is still to come, hands straight back).
  press(vk::kEscape);
  EXPECT_TRUE(GameSystem().Scene == kSceneMenu || form_->PreviousScene == kSceneMenu);
}

TEST_F(SaveFileScene, AFaceCellOutsideTheFacePictureDrawsNothing) {
  startInTown();
  TLcfgPartyInfo& party = save().Party;
  ASSERT_EQ(party.MemberCount(), 2);
  party.MemberAt(0)->SetFace("Faces", 20);  // row 5 of a picture of four rows
  party.MemberAt(1)->SetFace("Faces", 1);
  save().SaveGame(1);
  party.MemberAt(0)->SetFace("Faces", -1);
  save().SaveGame(2);
  continueFromTheTitle();
  for (int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    const TLcfSaveFileWindow& window = scene().SlotWindow(slot);
    EXPECT_TRUE(window.Face(0).IsRectClear(window.Face(0).Bounds()));
    EXPECT_FALSE(window.Face(1).IsRectClear(window.Face(1).Bounds()));
    EXPECT_TRUE(window.Face(2).IsRectClear(window.Face(2).Bounds()));  // no third member
  }
}

// Games in slots 2 and 9, slot 9 the newer: load mode starts on slot 9 with
// slots 7 to 9 in view, and the screen is the stored picture.
TEST_F(SaveFileScene, TheLoadScreenStartsOnTheNewestSlotAndLooksAsStored) {
  if (!GameFont().Complete()) GTEST_SKIP() << "the fonts of the game's text are not installed";
  auto writeHeader = [&](int32_t slot, double time, const std::string& name, int32_t level, int32_t hp) {
    TLcfgSaveHeader header;
    header.SaveTime = time;
    header.LeaderName = name;
    header.LeaderLevel = level;
    header.LeaderHp = hp;
    header.FaceName = {"Faces", "Faces", "", "Faces"};  // no third face: a gap
    header.FaceIndex = {0, 1, 0, 8};
    WriteStream out;
    WritePackedString(out, kSaveDataSignature);
    WriteTopLevelChunk(out, 100, header);
    char file[16];
    std::snprintf(file, sizeof file, "Save%.2d.lsd", slot);
    WriteFileBytes(game_.Path() + file, out.Bytes());
  };
  writeHeader(2, 46000.5, "Aren", 3, 42);
  writeHeader(9, 46000.75, "Lise", 12, 105);
  continueFromTheTitle();
  EXPECT_EQ(scene().CurrentSlot, 9);
  EXPECT_EQ(scene().TopSlot, 7);
  frames(2);
  const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
  scene().Draw();
  const std::vector<uint8_t> png = EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width());
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/menu/pictures/load-newest-slot.png";
  WriteFileBytes(std::string(VELDRA_BUILD_DIR) + "/menu-load-newest-slot.png", png);
  if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
  EXPECT_TRUE(png == platform::ReadFileBytes(stored))
      << "the screen differs from " << stored << "; see build/.../menu-load-newest-slot.png";
}

// The real games' own saves, from their read-only folders: the slot list
// shows them and Continue loads the newest, which then plays.
TEST(SaveFileSceneOnRealGames, TheirOwnSavesLoadThroughContinueAndPlay) {
  VELDRA_REQUIRE_FIXTURES();
  TDataHome home;
  for (const std::string& name : test::FixtureGames()) {
    SCOPED_TRACE(name);
    const std::string folder = test::FixtureGamesFolder() + name + "/";
    test::TTestKeys keys;
    test::THeadlessGame game(folder, keys);
    TFormLcfGameMain& form = *game.Form;
    Startup().ExeReadOnly = true;  // whoever runs the tests, nothing may be written there
    auto frames = [&](int32_t n, std::set<int> held = {}) {
      keys.Down = std::move(held);
      for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form.RunFrame());
      keys.Down.clear();
    };
    auto& scene = static_cast<TLcfSaveFileScene&>(*form.Scenes[kSceneSaveFile]);
    GameSystem().Scene = kSceneTitle;
    frames(60);
    frames(1, {vk::kDown});
    frames(1);
    frames(1, {vk::kReturn});
    frames(1);
    ASSERT_EQ(GameSystem().Scene, kSceneSaveFile);
    int32_t shown = 0;
    for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot) {
      char file[16];
      std::snprintf(file, sizeof file, "Save%.2d.lsd", slot);
      const bool exists = fs::exists(folder + file);
      EXPECT_EQ(scene.SlotWindow(slot).SaveTime() > 0, exists) << slot;
      shown += exists;
    }
    EXPECT_GT(shown, 0);
    frames(1, {vk::kReturn});
    frames(1);
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    EXPECT_GT(form.SaveData->Hero.MapId, 0);
    EXPECT_EQ(form.Map->Id, form.SaveData->Hero.MapId);
    frames(600);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
    EXPECT_FALSE(fs::exists(home.Path() + "veldra"));  // loading writes nothing
  }
}

}  // namespace
}  // namespace veldra
