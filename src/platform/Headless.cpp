// The headless device set: a virtual clock that moves only when slept on, a
// display that shows nothing, devices with nothing held.
#include <cstdio>

#include "platform/Platform.h"

namespace veldra::platform {

namespace {

// Time passes only through SleepMs, and both readings come from the one counter, so they advance
// together and do not depend on the host's speed.
class HeadlessClock : public Clock {
 public:
  uint32_t ElapsedMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  // Whole seconds only: after sleeps totalling 2500 ms this gives kStart + 2.
  int64_t LocalSeconds() override { return kStart + now_ / 1000; }

 private:
  static constexpr int64_t kStart = 946684800;  // 2000-01-01 00:00
  uint32_t now_ = 0;
};

class HeadlessDisplay : public Display {
 public:
  void Present(const uint16_t*) override {}
  // The reference argument is left as the caller set it.
  void SetScreenMode(bool, bool, bool&) override {}
  void SetTitle(const std::string&) override {}
  void PollEvents(std::vector<WindowEvent>&) override {}
  // Returns at once and leaves the virtual clock alone, so a loop that only waits here sees no
  // time pass.
  void WaitEvent(int) override {}
  int BitsPerPixel() override { return 16; }
};

class HeadlessInput : public InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int) override { return false; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
};

class StderrMessageBox : public MessageBox {
 public:
  void Show(const std::string& caption, const std::string& text, bool) override {
    // Works on a copy; each CR and each LF becomes a space, so "\r\n" gives two and the message
    // stays on one line.
    std::string line = text;
    for (char& c : line)
      if (c == '\r' || c == '\n') c = ' ';
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
  }
};

}  // namespace

std::unique_ptr<MessageBox> CreateStderrMessageBox() { return std::make_unique<StderrMessageBox>(); }

std::unique_ptr<Platform> CreateHeadlessPlatform() {
  auto p = std::make_unique<Platform>();
  p->Clock = std::make_unique<HeadlessClock>();
  p->Display = std::make_unique<HeadlessDisplay>();
  p->Input = std::make_unique<HeadlessInput>();
  p->Settings = CreateUserSettingsStore();
  p->Messages = CreateStderrMessageBox();
  // Needs the clock made above: it is dereferenced here, so the audio device gets the same clock
  // as the platform's users.
  p->Audio = CreateHeadlessAudioDevice(*p->Clock);
  return p;
}

}  // namespace veldra::platform
