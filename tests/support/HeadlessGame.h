// The main form of the headless program on a game folder, started as the
// program starts it (without the logo), for tests that play a game frame by
// frame with RunFrame.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "platform/InputDevices.h"
#include "platform/Platform.h"

namespace veldra::test {

// A keyboard with no key ever down, for games that run without input.
class TNoKeys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int) override { return false; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
};

class THeadlessGame {
 public:
  // `input` serves as the keyboard and must outlive the game.
  THeadlessGame(const std::string& folder, platform::InputDevices& input) {
    options_.Seed = 1;  // the same random draws on every run: the tests must not depend on the clock
    Startup() = TStartupState{};
    Startup().GameDir = folder;
    Startup().ShowLogo = false;
    Os = platform::CreateHeadlessPlatform();
    Os->Settings = platform::CreateMemorySettingsStore();
    SetOs(Os.get());
    Form = std::make_unique<TFormLcfGameMain>(*Os, input, options_);
    Form->FormCreate();
    Form->FormShow();
  }
  ~THeadlessGame() {
    Form.reset();
    SetOs(nullptr);
  }
  THeadlessGame(const THeadlessGame&) = delete;
  THeadlessGame& operator=(const THeadlessGame&) = delete;

  std::unique_ptr<platform::Platform> Os;
  std::unique_ptr<TFormLcfGameMain> Form;

 private:
  TRunOptions options_;
};

}  // namespace veldra::test
