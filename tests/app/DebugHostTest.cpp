// The debug screen in the running program: F9 on the demo's map in a test
// play, a switch flipped and a variable typed in with scripted keys, checked
// against the global state and the map's events; the way back to the scene
// that opened it, also from a battle's own loop; and the screen as stored.
// The picture was rendered with the fonts of Debian's xfonts-shinonome
// 1:0.9.11-7 (bookworm). To render it anew on purpose:
// VELDRA_WRITE_PICTURES=1 app_tests --gtest_filter='DebugHost*'
#include "app/DebugHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/GameMain.h"
#include "data/StreamUtils.h"
#include "engine/NimbusBitmap.h"
#include "engine/PngWriter.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Event.h"
#include "game/GameFont.h"
#include "game/GameGlobals.h"
#include "platform/KeyCodes.h"
#include "script/LGD_Scripter.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"
#include "ui/GameMessage.h"
#include "platform/FileLookup.h"
#include "engine/NimbusPng.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

// Opens the debug screen from inside its own update, as the battle does.
class NestedOpener : public TLcfScene {
 public:
  void Update() override {
    if (Opened) return;
    Opened = true;
    GameForm().RunDebugScene();
  }
  void Draw() override {}
  bool Opened = false;
};

// Hands over to the debug screen through the main loop.
class HandingOver : public TLcfScene {
 public:
  void Update() override { GameSystem().Scene = kSceneDebug; }
  void Draw() override {}
};

class DebugHost : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    headless_ = std::make_unique<test::THeadlessGame>(kDemo, keys_);
    form_ = headless_->Form.get();
    Startup().IsTestPlay = true;
  }

  // A new game, past its intro: the hero free in the town.
  void startInTown() {
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    for (int32_t i = 0; i < 200 && (form_->SaveData->Interpreter.IsRunning() || form_->MessageWindow->IsOpen());
         ++i)
      press(vk::kReturn);
    ASSERT_FALSE(form_->SaveData->Interpreter.IsRunning());
  }
  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  void press(int key) {
    frames(1, {key});
    frames(1);
  }
  const TLcfgEventItem& eventNamed(const std::string& name) {
    const TLcfgEventList& events = form_->SaveData->Map.Events;
    for (int32_t i = 0; i < events.Count(); ++i) {
      const auto* event = dynamic_cast<const TLcfgEventItem*>(events.GetItem(i));
      if (event && event->MapEvent && event->MapEvent->Name == name) return *event;
    }
    throw std::runtime_error("no event " + name);
  }
  // The screen against the stored picture of that name (written anew on request).
  void expectScreenAsStored(const std::string& name) {
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    const std::vector<uint8_t> png = EncodePngRgb565(320, 240, screen.Pixels(), screen.Stride());
    WriteFileBytes(std::string(VELDRA_BUILD_DIR) + "/app-" + name, png);
    const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/app/pictures/" + name;
    if (std::getenv("VELDRA_WRITE_PICTURES")) {
      fs::create_directories(fs::path(stored).parent_path());
      WriteFileBytes(stored, png);
    }
    TNimbusBitmap expected;
    // The stored picture is truecolour: read as it is, not as the game would load it.
    ASSERT_NO_THROW(DecodePng(expected, platform::ReadFileBytes(stored))) << "no stored picture " << stored;
    ASSERT_EQ(expected.Width, 320);
    ASSERT_EQ(expected.Height, 240);
    int32_t differing = 0;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x) {
        const uint16_t p = screen.Row(y)[x];
        const int32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
        const uint8_t* e = expected.Row(y) + 3 * x;  // blue, green, red
        if (e[2] != (r << 3 | r >> 2) || e[1] != (g << 2 | g >> 4) || e[0] != (b << 3 | b >> 2)) ++differing;
      }
    EXPECT_EQ(differing, 0) << "the screen differs from " << stored << "; see build/.../app-" << name;
  }

  test::TTestKeys keys_;
  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

TEST_F(DebugHost, F9OnTheMapFlipsASwitchThatTurnsTheChestsPage) {
  startInTown();
  TLcfgSystem& system = GameSystem();
  ASSERT_EQ(system.GetSwitch(3), 0);
  ASSERT_EQ(eventNamed("Chest").PageId(), 1);
  const int32_t steps = system.GetVariable(3);

  frames(1, {vk::kF9});
  ASSERT_EQ(system.Scene, kSceneDebug);
  frames(1);
  press(vk::kReturn);  // into the list of switches 1 to 10
  press(vk::kDown);
  press(vk::kDown);
  press(vk::kReturn);  // switch 3, "Chest opened"
  EXPECT_EQ(system.GetSwitch(3), 1);
  EXPECT_EQ(eventNamed("Chest").PageId(), 1) << "the events choose their pages once the screen is left";
  if (GameFont().Complete()) expectScreenAsStored("DebugScene.png");

  press(vk::kEscape);
  press(vk::kRight);  // one page of switches: on to the variables
  press(vk::kReturn);
  press(vk::kReturn);  // the list kept its row: variable 3
  press(vk::kUp);
  if (GameFont().Complete()) expectScreenAsStored("DebugSceneValue.png");
  press(vk::kReturn);
  EXPECT_EQ(system.GetVariable(3), steps / 10 * 10 + (steps % 10 + 1) % 10);
  press(vk::kEscape);
  press(vk::kEscape);
  EXPECT_EQ(system.Scene, kSceneField);
  EXPECT_EQ(eventNamed("Chest").PageId(), 2);

  // The next visit starts where this one ended, on the variables.
  frames(1, {vk::kF9});
  const auto& debug = static_cast<const TLcfDebugScene&>(*form_->Scenes[kSceneDebug]);
  EXPECT_EQ(debug.Kind(), dkVariables);
  EXPECT_FALSE(debug.ListWindow.Active);
  EXPECT_EQ(debug.ListWindow.CursorIndex, 2);
  press(vk::kEscape);
  EXPECT_EQ(system.Scene, kSceneField);
}

TEST_F(DebugHost, AGameResetClosesTheScreenAndKeepsThePlace) {
  startInTown();
  frames(1, {vk::kF9});
  press(vk::kRight);
  press(vk::kReturn);
  press(vk::kReturn);  // typing variable 1
  const auto& debug = static_cast<const TLcfDebugScene&>(*form_->Scenes[kSceneDebug]);
  ASSERT_TRUE(debug.ValueWindow.IsOpen());
  form_->ResetGame();  // F12
  EXPECT_EQ(GameSystem().Scene, kSceneTitle);
  EXPECT_FALSE(debug.LaidOut());
  EXPECT_FALSE(debug.ValueWindow.IsOpen());
  EXPECT_EQ(debug.Kind(), dkVariables);

  startInTown();
  frames(1, {vk::kF9});
  EXPECT_TRUE(debug.RangeWindow.Active) << "laid out anew, on the variables";
  EXPECT_EQ(debug.Kind(), dkVariables);
  EXPECT_FALSE(debug.ValueWindow.IsOpen());
}

TEST_F(DebugHost, WithoutTestPlayF9DoesNothing) {
  startInTown();
  Startup().IsTestPlay = false;
  frames(3, {vk::kF9});
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(DebugHost, TheScreenGoesBackToTheSceneThatOpenedIt) {
  startInTown();
  // No troop is fighting: only the loop that runs the screen tells it came from a battle.
  auto nested = std::make_unique<NestedOpener>();
  NestedOpener& battle = *nested;
  form_->Scenes[kSceneBattle] = std::move(nested);
  // Inside the battle's loop the keys change frame by frame: cancel on every other frame.
  int32_t waits = 0;
  form_->NimbusDraw->OnFrameWaited = [this, &waits](uint64_t) {
    keys_.Down = ++waits % 2 == 0 ? std::set<int>{vk::kEscape} : std::set<int>{};
  };
  GameSystem().Scene = kSceneBattle;
  frames(1);
  form_->NimbusDraw->OnFrameWaited = nullptr;
  EXPECT_TRUE(battle.Opened);
  EXPECT_EQ(GameSystem().Scene, kSceneBattle);
  EXPECT_FALSE(static_cast<const TLcfDebugScene&>(*form_->Scenes[kSceneDebug]).LaidOut());

  form_->Scenes[kSceneShop] = std::make_unique<HandingOver>();
  GameSystem().Scene = kSceneShop;
  frames(1);
  ASSERT_EQ(GameSystem().Scene, kSceneDebug);
  form_->Scenes[kSceneShop].reset();  // the loop then only waits while that id is current
  press(vk::kEscape);
  EXPECT_EQ(GameSystem().Scene, kSceneShop);
}

}  // namespace
}  // namespace veldra
