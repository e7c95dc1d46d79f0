// The bundled demo game on the headless form, for the scenes an event opens:
// a new game past its intro, the hero placed in the inn, keys held or
// pressed frame by frame as the main loop reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/GameMain.h"
#include "engine/NimbusBitmap.h"
#include "engine/NimbusPng.h"
#include "platform/FileLookup.h"
#include "engine/PngWriter.h"
#include "data/StreamUtils.h"
#include "game/GameFont.h"
#include "field/FieldWorldSupport.h"
#include "field/LS_Field.h"
#include "platform/KeyCodes.h"
#include "script/LGD_Scripter.h"
#include "support/HeadlessGame.h"
#include "ui/GameMessage.h"

namespace veldra::test {

class DemoGameFixture : public testing::Test {
 protected:
  static inline const std::string kDemo = VELDRA_BUILD_DIR "/demo/";
  static inline const std::string kScreens = VELDRA_BUILD_DIR "/test-screens/";

  void SetUp() override {
    if (!std::filesystem::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    headless_ = std::make_unique<THeadlessGame>(kDemo, keys_);
    form_ = headless_->Form.get();
  }

  // A new game, its intro answered, the hero in the inn at (x, y) facing up.
  void startInInn(int32_t x, int32_t y) {
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    finishEvents();
    static_cast<TLcfFieldScene&>(*form_->Scenes[kSceneField]).RequestTeleport(2, x, y, 1);
    frames(30);
    ASSERT_EQ(form_->SaveData->Hero.MapId, 2);
  }
  // Main-loop passes with these keys held.
  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  // A key pressed for one frame and released for another.
  void press(int key) {
    frames(1, {key});
    frames(1);
  }
  // Decision until the foreground interpreter is idle.
  void finishEvents() {
    for (int32_t i = 0; i < 200 && (interpreter().IsRunning() || message().IsOpen()); ++i)
      press(platform::vk::kReturn);
    ASSERT_FALSE(interpreter().IsRunning());
  }
  // Decision, and time for the message to close, until the scene is current.
  void pressUntilScene(uint8_t scene) {
    for (int32_t i = 0; i < 20 && GameSystem().Scene != scene; ++i) {
      press(platform::vk::kReturn);
      for (int32_t wait = 0; wait < 15 && GameSystem().Scene != scene; ++wait) frames(1);
    }
    ASSERT_EQ(GameSystem().Scene, scene);
  }
  // Frames until the message window shows text; its first line then.
  std::string nextMessage() {
    for (int32_t i = 0; i < 120 && !(message().IsOpen() && message().LineCount() > 0); ++i) frames(1);
    return message().LineCount() > 0 ? message().Lines[0] : std::string();
  }
  void screenshot(const std::string& name) {
    std::filesystem::create_directories(kScreens);
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    WriteFileBytes(kScreens + name, EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width()));
  }

  // The screen against tests/menu/pictures/NAME, pixel for pixel. The pictures
  // were rendered with the fonts of Debian's xfonts-shinonome 1:0.9.11-7
  // (bookworm); to render them anew on purpose: VELDRA_WRITE_PICTURES=1 menu_tests.
  void expectScreenAsStored(const std::string& name) {
    screenshot(name);
    if (!GameFont().Complete()) return;  // other glyphs: only the screenshot is kept
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/menu/pictures/" + name;
    if (std::getenv("VELDRA_WRITE_PICTURES"))
      WriteFileBytes(stored, EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width()));
    TNimbusBitmap expected;
    // The stored picture is truecolour: read as it is, not as the game would load it.
    ASSERT_NO_THROW(DecodePng(expected, platform::ReadFileBytes(stored))) << "no stored picture " << stored;
    ASSERT_EQ(expected.Width, screen.Width());
    ASSERT_EQ(expected.Height, screen.Height());
    int32_t differing = 0;
    for (int32_t y = 0; y < screen.Height(); ++y)
      for (int32_t x = 0; x < screen.Width(); ++x) {
        const uint16_t p = screen.Row(y)[x];
        const int32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
        const uint8_t* e = expected.Row(y) + 3 * x;  // blue, green, red
        if (e[2] != (r << 3 | r >> 2) || e[1] != (g << 2 | g >> 4) || e[0] != (b << 3 | b >> 2)) ++differing;
      }
    EXPECT_EQ(differing, 0) << "the screen differs from " << stored << "; see " << kScreens << name;
  }

  TLcfgScripter& interpreter() { return form_->SaveData->Interpreter; }
  TLcfMessageWindow& message() { return *form_->MessageWindow; }
  TLcfgPartyInfo& party() { return form_->SaveData->Party; }

  TTestKeys keys_;
  std::unique_ptr<THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

}  // namespace veldra::test
