/*
 * Drives the title and game-over scenes, the start of a new game and the title picture through a
 * headless form on a game written to a temporary folder. The fixture's constructor writes the
 * database and map tree, fills the global startup state and installs the platform. A test then
 * adds saves, maps or pictures, or changes the startup state, and calls start() to build a form
 * that sees them. Scenes are either updated directly or run by whole frames, and the results are
 * read from the command window, the save data and the screen board.
 */
#include "app/LS_Title.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "game/ResourceLookup.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/Compatibility.h"
#include "platform/KeyCodes.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// A game of default database and map tree in a temporary folder, with the
// form started on it (headless) as the program starts it.
class TitleScene : public testing::Test {
 protected:
  TitleScene() {
    WriteStream tree;
    TLcfMapTree().SaveFile(tree);
    WriteFileBytes(game_.Path() + "VELDRA.lmt", tree.Bytes());
    TLcfDataBase db;
    db.Vocabulary.Terms[114] = "New Game";
    db.Vocabulary.Terms[115] = "Continue";
    // At nine bytes this is the longest of the three commands, so it sets the window's width: 6 *
    // 9 + 16 = 70.
    db.Vocabulary.Terms[117] = "Shut Down";
    WriteStream out;
    db.SaveToStream(out);
    WriteFileBytes(game_.Path() + "VELDRA.ldb", out.Bytes());
    // The startup state is global, so it is replaced whole; otherwise arguments such as HideTitle
    // would carry over from an earlier test.
    Startup() = TStartupState{};
    Startup().GameDir = game_.Path();
    Startup().ShowLogo = false;
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
  }
  // The form was handed references to the platform and its input, so it goes first. The global
  // pointer is cleared before os_ is destroyed with the other members.
  ~TitleScene() override {
    form_.reset();
    SetOs(nullptr);
  }
  void start() {
    // Assigning the new form alone would construct it while the old one still lived; the reset
    // ensures that the two never overlap when a test starts more than once.
    form_.reset();
    form_ = std::make_unique<TFormLcfGameMain>(*os_, *os_->Input, options_);
    form_->FormCreate();
    form_->FormShow();
  }
  // Writes the least that passes for a save: the signature and a header chunk with the time. The
  // number is padded to two digits, so slot 3 becomes Save03.lsd.
  void writeSave(int32_t slot, double time) {
    TLcfgSaveHeader header;
    header.SaveTime = time;
    WriteStream out;
    WritePackedString(out, kSaveDataSignature);
    WriteTopLevelChunk(out, 100, header);
    char name[16];
    std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
    WriteFileBytes(game_.Path() + name, out.Bytes());
  }
  // The cast is unchecked and form_ is null until start() has run, so call this only after it.
  TLcfTitleScene& title() { return static_cast<TLcfTitleScene&>(*form_->Scenes[kSceneTitle]); }

  test::TempFolder game_;
  TRunOptions options_;
  std::unique_ptr<platform::Platform> os_;
  std::unique_ptr<TFormLcfGameMain> form_;
};

// A header whose time is 0 counts as an empty slot: slot 3 at 0.0 leaves Continue disabled, and
// adding slot 15 at 45000.5 enables it.
TEST_F(TitleScene, ContinueIsEnabledExactlyWhenASlotHoldsAGame) {
  struct Case {
    std::vector<std::pair<int32_t, double>> saves;
    bool enabled;
  } cases[] = {{{}, false}, {{{3, 0.0}}, false}, {{{3, 0.0}, {15, 45000.5}}, true}, {{{1, 1.0}}, true}};
  for (const auto& c : cases) {
    // The cases share one folder, so the saves of the previous case must go before this one's are
    // written.
    for (auto& entry : std::filesystem::directory_iterator(game_.Path()))
      if (entry.path().extension() == ".lsd") std::filesystem::remove(entry.path());
    for (auto [slot, time] : c.saves) writeSave(slot, time);
    start();
    title().Update();
    EXPECT_EQ(title().ContinueEnabled(), c.enabled) << c.saves.size() << " saves";
    EXPECT_EQ(title().CommandWindow().ItemCount, 3);
    // The window is as wide as the longest command: 6 pixels a byte and the frame.
    EXPECT_EQ(title().CommandWindow().Width, 6 * 9 + 16);
    EXPECT_EQ(title().CommandWindow().Y, 148);
  }
}

TEST_F(TitleScene, WithoutTheTitleTheWindowStandsHigher) {
  // The arguments must be in place before start(), because the form turns HideTitle into ShowTitle
  // = false while starting.
  Startup().Args = {"TestPlay", "HideTitle"};
  start();
  EXPECT_FALSE(Startup().ShowTitle);
  title().Update();
  EXPECT_EQ(title().CommandWindow().Y, 88);
}

TEST_F(TitleScene, NewGameWithoutAStartPositionIsAnError) {
  start();
  // Caught by hand because the text of the message is checked as well as the type of the error.
  try {
    form_->SaveData->NewGame(*form_->MapTree);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "You must set a starting party position.");
  }
  // With a start position the hero stands there, on the map just loaded.
  TLcfMap map;
  map.Width = map.Height = 10;
  map.Lower.Resize(10, 10);
  map.Upper.Resize(10, 10);
  WriteStream out;
  map.SaveFile(out);
  WriteFileBytes(game_.Path() + "Map0001.lmu", out.Bytes());
  // Map 1, x 5, y 6. The map id must match the number in the file name Map0001.lmu written above.
  form_->MapTree->StartPosition.Positions[0] = {1, 5, 6};
  EXPECT_NO_THROW(form_->SaveData->NewGame(*form_->MapTree));
  EXPECT_EQ(form_->SaveData->Hero.MapId, 1);
  EXPECT_EQ(form_->SaveData->Hero.X, 5);
  EXPECT_EQ(form_->SaveData->Hero.Y, 6);
  EXPECT_EQ(form_->Map->Width, 10);
}

TEST_F(TitleScene, GameOverWaitsForAKeyThenResetsTheGame) {
  start();
  TLcfScene& gameOver = *form_->Scenes[kSceneGameOver];
  gameOver.Update();  // entry: a picture the game does not have stays black; 100 frames of fade-in
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
  gameOver.Update();  // no key: nothing happens
  form_->Input->KeyPressed(platform::vk::kReturn, false);
  form_->Input->Update();
  // The scene leaves by throwing the reset instead of returning, and has already taken the
  // brightness from 100 down to 0 by then.
  EXPECT_THROW(gameOver.Update(), ENimbusDrawReset);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 0);
}

// A truecolour picture with alpha, as games made for newer players carry:
// 320 x 240, bands of colour, a circle of half-transparent pixels (drawn) and a
// frame of nearly transparent ones (not drawn).
std::vector<uint8_t> truecolourTitlePng() {
  std::vector<uint8_t> raw;
  for (int y = 0; y < 240; ++y) {
    // Every PNG row starts with a filter byte; 0 means the pixels follow unfiltered.
    raw.push_back(0);
    for (int x = 0; x < 320; ++x) {
      const int dx = x - 160, dy = y - 120;
      // The integer division makes the bands: x = 100 gives 100 / 40 = 2, so red is 60 for the
      // whole band from 80 to 119.
      uint8_t r = static_cast<uint8_t>(x / 40 * 30), g = static_cast<uint8_t>(y / 30 * 30), b = 160, a = 255;
      if (dx * dx + dy * dy < 60 * 60) r = 250, g = 240, b = 40, a = 128;
      // Alpha 127 here and 128 in the circle lie on either side of the limit between pixels left
      // out and pixels drawn.
      if (x < 20 || y < 20 || x >= 300 || y >= 220) a = 127;
      raw.insert(raw.end(), {r, g, b, a});
    }
  }
  // The buffer starts at zlib's worst-case size; compress sets n to the length really used, and
  // the rest is cut off.
  std::vector<uint8_t> packed(compressBound(raw.size()));
  uLongf n = packed.size();
  compress(packed.data(), &n, raw.data(), raw.size());
  packed.resize(n);
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    // PNG lengths are four bytes, highest first: 13 is stored as 0, 0, 0, 13.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(data.size() >> s));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), 4, 0);  // CRCs are not checked
  };
  // Width 0, 0, 1, 64 is 256 + 64 = 320 and height is 240; 8 and 6 mean eight bits a channel in
  // red, green, blue and alpha.
  chunk("IHDR", {0, 0, 1, 64, 0, 0, 0, 240, 8, 6, 0, 0, 0});
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

TEST_F(TitleScene, ATruecolourTitlePictureShowsWithTheExtensions) {
  std::filesystem::create_directory(game_.Path() + "Title");
  WriteFileBytes(game_.Path() + "Title/own.png", truecolourTitlePng());
  // Listings taken before the Title folder was made would not show the new picture.
  platform::ForgetFolderListings();
  TLcfDataBase db;
  db.System.TitlePicture = "own";
  WriteStream out;
  db.SaveToStream(out);
  WriteFileBytes(game_.Path() + "VELDRA.ldb", out.Bytes());
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/app/pictures/title-truecolour.png";
  for (bool extensions : {true, false}) {
    SCOPED_TRACE(extensions ? "extensions on" : "extensions off");
    // Must be set before start(), so that the form starts and the picture is loaded under this
    // setting.
    platform::ScopedExtensions setting(extensions);
    start();
    form_->ResetGame();  // as the main loop starts: on the title
    for (int i = 0; i < 120; ++i) form_->RunFrame();
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    const std::vector<uint8_t> png = EncodePngRgb565(320, 240, screen.Pixels(), screen.Stride());
    if (extensions) {
      // With the variable set, the stored picture is replaced first, so the comparison below then
      // compares the new picture with itself. It works on encoded bytes, so a change in the PNG
      // encoder also shows as a difference.
      if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
      EXPECT_TRUE(png == platform::ReadFileBytes(stored)) << "the title differs from " << stored;
    } else {
      // The kit refuses the picture: the title stays black.
      for (int32_t y = 0; y < 240; y += 7)
        for (int32_t x = 0; x < 320; x += 7) ASSERT_EQ(screen.Row(y)[x], 0) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace veldra
