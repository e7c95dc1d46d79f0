// The devices a running game talks to, bundled. One SDL-backed set for play
// with a window, one headless set (virtual clock, no window) for automated play.
#pragma once

#include <memory>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/InputDevices.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

namespace veldra::platform {

struct Platform {
  virtual ~Platform() = default;
  std::unique_ptr<platform::Clock> Clock;
  std::unique_ptr<platform::Display> Display;
  std::unique_ptr<platform::InputDevices> Input;
  std::unique_ptr<platform::SettingsStore> Settings;
  std::unique_ptr<platform::MessageBox> Messages;
  // The sound output; made last and destroyed first.
  std::unique_ptr<platform::AudioDevice> Audio;
};

// A window (hidden until the first mode is set), the real clock, keyboard,
// joysticks, mouse and the sound card (or a silent output without one).
// Throws veldra::Exception when SDL cannot start.
std::unique_ptr<Platform> CreateSdlPlatform();
// No window and no devices; the clock is virtual and starts at 0; sound is
// mixed into memory in step with it.
std::unique_ptr<Platform> CreateHeadlessPlatform();
// Settings kept in the per-user file ConfigFolder() + "settings.ini".
std::unique_ptr<SettingsStore> CreateUserSettingsStore();
// Messages written as one line on stderr only.
std::unique_ptr<MessageBox> CreateStderrMessageBox();
// Settings kept in memory only (tests).
std::unique_ptr<SettingsStore> CreateMemorySettingsStore();

}  // namespace veldra::platform
