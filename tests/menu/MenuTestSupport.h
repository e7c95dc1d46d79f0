// A game played through the real form, headless, frame by frame, with the
// main menu scene given a host that records what the menu asks of the game
// (sounds, the save scene, the teleport, the reset) and passes it on.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameHosts.h"
#include "app/GameMain.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "game/GameGlobals.h"
#include "menu/LS_Menu.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/FileLookup.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "script/LGD_Scripter.h"
#include "support/HeadlessGame.h"
#include "ui/GameMessage.h"

namespace veldra::test {

class TMenuKeys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int key) override { return Down.count(key) != 0; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
  std::set<int> Down;
};

// Thrown by the recording host's reset, which the form would carry out.
struct TResetRequested {};

class TRecordingMenuHost : public TGameMenuHost {
 public:
  void PlaySystemSound(TSystemSound which) override {
    Sounds.push_back(which);
    TGameMenuHost::PlaySystemSound(which);
  }
  void PlaySound(const TLcfSound& sound) override {
    Played.push_back(sound.FileName);
    TGameMenuHost::PlaySound(sound);
  }
  void UseLocation(int32_t position) override {
    Locations.push_back(position);
    TGameMenuHost::UseLocation(position);
  }
  void OpenSaveScene() override {
    ++SaveScenes;
    TGameMenuHost::OpenSaveScene();
  }
  [[noreturn]] void RequestReset() override { throw TResetRequested{}; }

  std::vector<TSystemSound> Sounds;
  std::vector<std::string> Played;
  std::vector<int32_t> Locations;
  int32_t SaveScenes = 0;
};

class TMenuGame : public testing::Test {
 protected:
  // The game in `folder`, a new game on its map with the intro's messages
  // answered, the menu scene on the recording host.
  void start(const std::string& folder) {
    headless_ = std::make_unique<THeadlessGame>(folder, keys_);
    form_ = headless_->Form.get();
    form_->Scenes[kSceneMenu] = std::make_unique<TLcfMenuScene>(Host);
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    for (int32_t i = 0; i < 200 && (form_->SaveData->Interpreter.IsRunning() || form_->MessageWindow->IsOpen()); ++i)
      press(platform::vk::kReturn);
  }

  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  // A key held for one frame, then frames without keys.
  void press(int key, int32_t after = 2) {
    frames(1, {key});
    frames(after);
  }
  // The menu as an event opens it.
  void openMenu() {
    GameSystem().Scene = kSceneMenu;
    frames(2);
    ASSERT_EQ(GameSystem().Scene, kSceneMenu);
    ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
    Host.Sounds.clear();
  }
  // Moves the command cursor to a line and presses decision.
  void command(int32_t line) {
    for (int32_t i = 0; i < 20 && menu().CommandWindow().CursorIndex != line; ++i) press(platform::vk::kDown);
    ASSERT_EQ(menu().CommandWindow().CursorIndex, line);
    press(platform::vk::kReturn);
  }
  // Moves a member window's cursor to a member and presses decision.
  void chooseMember(const TLcfWindow& window, int32_t member) {
    for (int32_t i = 0; i < 8 && window.CursorIndex != member; ++i) press(platform::vk::kDown);
    ASSERT_EQ(window.CursorIndex, member);
    press(platform::vk::kReturn);
  }
  bool lastSoundIs(TSystemSound which) const { return !Host.Sounds.empty() && Host.Sounds.back() == which; }

  // The screen as a PNG, kept in the build tree and compared with the stored one.
  void expectPicture(const std::string& name) {
    const std::string stored = VELDRA_SOURCE_DIR "/tests/menu/pictures/";
    const std::string screens = VELDRA_BUILD_DIR "/test-screens/";
    std::filesystem::create_directories(screens);
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    const std::vector<uint8_t> png = EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width());
    WriteFileBytes(screens + name, png);
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored + name, png);
    ASSERT_TRUE(std::filesystem::exists(stored + name)) << "no stored picture " << name;
    EXPECT_TRUE(png == platform::ReadFileBytes(stored + name))
        << "the screen differs from " << name << " (see " << screens << ")";
  }
  // The screen into the build tree only.
  void keepScreen(const std::string& name) {
    const std::string screens = VELDRA_BUILD_DIR "/test-screens/";
    std::filesystem::create_directories(screens);
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    WriteFileBytes(screens + name, EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width()));
  }

  TLcfMenuScene& menu() { return static_cast<TLcfMenuScene&>(*form_->Scenes[kSceneMenu]); }
  TLcfgPartyInfo& party() { return form_->SaveData->Party; }
  TLcfgPlayerItem& actor(int32_t id) { return form_->SaveData->Actors.ActorById(id); }
  TLcfDataBase& dataBase() { return *form_->DataBase; }

  TRecordingMenuHost Host;
  TMenuKeys keys_;
  std::unique_ptr<THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

inline const std::string kDemoGame = VELDRA_BUILD_DIR "/demo/";

// Demo database ids.
inline constexpr int32_t kAren = 1, kLise = 2, kDorn = 3;
inline constexpr int32_t kTonic = 1, kShortSword = 4, kOakStaff = 5, kBuckler = 8, kLuckyCharm = 9;
inline constexpr int32_t kHealSkill = 1;

class TMenuDemo : public TMenuGame {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDemoGame + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemoGame;
    start(kDemoGame);
  }
};

}  // namespace veldra::test
