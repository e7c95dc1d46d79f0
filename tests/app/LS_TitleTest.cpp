#include "app/LS_Title.h"

#include <filesystem>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/KeyCodes.h"
#include "support/TestSupport.h"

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
    db.Vocabulary.Terms[117] = "Shut Down";
    WriteStream out;
    db.SaveToStream(out);
    WriteFileBytes(game_.Path() + "VELDRA.ldb", out.Bytes());
    Startup() = TStartupState{};
    Startup().GameDir = game_.Path();
    Startup().ShowLogo = false;
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
  }
  ~TitleScene() override {
    form_.reset();
    SetOs(nullptr);
  }
  void start() {
    form_.reset();
    form_ = std::make_unique<TFormLcfGameMain>(*os_, *os_->Input, options_);
    form_->FormCreate();
    form_->FormShow();
  }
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
  TLcfTitleScene& title() { return static_cast<TLcfTitleScene&>(*form_->Scenes[kSceneTitle]); }

  test::TempFolder game_;
  TRunOptions options_;
  std::unique_ptr<platform::Platform> os_;
  std::unique_ptr<TFormLcfGameMain> form_;
};

TEST_F(TitleScene, ContinueIsEnabledExactlyWhenASlotHoldsAGame) {
  struct Case {
    std::vector<std::pair<int32_t, double>> saves;
    bool enabled;
  } cases[] = {{{}, false}, {{{3, 0.0}}, false}, {{{3, 0.0}, {15, 45000.5}}, true}, {{{1, 1.0}}, true}};
  for (const auto& c : cases) {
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
  Startup().Args = {"TestPlay", "HideTitle"};
  start();
  EXPECT_FALSE(Startup().ShowTitle);
  title().Update();
  EXPECT_EQ(title().CommandWindow().Y, 88);
}

TEST_F(TitleScene, NewGameWithoutAStartPositionIsAnError) {
  start();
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
  EXPECT_THROW(gameOver.Update(), ENimbusDrawReset);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 0);
}

}  // namespace
}  // namespace veldra
