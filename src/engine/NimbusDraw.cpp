#include "engine/NimbusDraw.h"

#include <cstdio>

#include <cmath>
#include <new>

#include "platform/KeyCodes.h"

namespace veldra {

namespace vk = platform::vk;

TNimbusDraw::TNimbusDraw(platform::Clock& clock, platform::Display& display, platform::MessageBox& messages)
    : clock_(clock), display_(display), messages_(messages), startMs_(clock.ElapsedMs()),
      presented_(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight, 0) {}

void TNimbusDraw::SetFrameRate(int32_t rate) {
  if (rate <= 0) return;
  frameRate_ = rate;
  framePeriod_ = 1000.0 / rate;
}

void TNimbusDraw::SetTitle(const std::string& utf8Title) {
  title_ = utf8Title;
  display_.SetTitle(utf8Title);
}

void TNimbusDraw::Initialize() {
  initialized_ = true;
  applyScreenMode();
  ResetTiming();
}

void TNimbusDraw::applyScreenMode() {
  display_.SetScreenMode(screenMode_ == TScreenMode::smFullScreen, screenZoom_, lowResolution_);
  if (OnModeChange) OnModeChange();
}

void TNimbusDraw::SetScreenMode(TScreenMode mode) {
  if (mode == screenMode_) return;
  screenMode_ = mode;
  if (!initialized_) return;
  applyScreenMode();
  ResetTiming();
}

void TNimbusDraw::ToggleScreenMode() {
  SetScreenMode(screenMode_ == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
}

void TNimbusDraw::SetScreenZoom(bool zoom) {
  if (zoom == screenZoom_) return;
  screenZoom_ = zoom;
  if (!initialized_) return;
  applyScreenMode();
  ResetTiming();
}

int32_t TNimbusDraw::Lag() {
  double behind = static_cast<double>(ElapsedMs()) - scheduleBase_ - frameIndex_ * framePeriod_;
  return static_cast<int32_t>(std::nearbyint(behind / framePeriod_));
}

void TNimbusDraw::ResetTiming() {
  scheduleBase_ = ElapsedMs();
  frameIndex_ = 0;
}

void TNimbusDraw::RequestReset() { throw ENimbusDrawReset(); }

void TNimbusDraw::PlayMovie(const std::string&, int32_t, int32_t, int32_t, int32_t) {}

void TNimbusDraw::Present() {
  bool shown = screenMode_ == TScreenMode::smFullScreen || display_.BitsPerPixel() > 15;
  if (shown) {
    for (int32_t y = 0; y < platform::kScreenHeight; ++y)
      std::copy_n(ScreenBoard.Row(y), platform::kScreenWidth, presented_.data() + y * platform::kScreenWidth);
    display_.Present(presented_.data());
  }
  uint32_t now = ElapsedMs();
  if (now - secondStart_ >= 1000) {
    lastSecondFrames_ = secondFrames_;
    secondFrames_ = 0;
    secondStart_ = now - (now - secondStart_) % 1000;
  }
  ++secondFrames_;
}

void TNimbusDraw::handleKey(const platform::WindowEvent& e) {
  if (!e.Repeat && input_) input_->KeyPressed(e.Vk, e.Alt);
  if (!running_) return;
  if ((e.Vk == vk::kF4 && !e.Alt) || (e.Vk == vk::kReturn && e.Alt))
    ToggleScreenMode();
  else if (e.Vk == vk::kF5)
    SetScreenZoom(!screenZoom_);
  else if (e.Vk == vk::kF12)
    RequestReset();
}

void TNimbusDraw::ProcessMessages() {
  events_.clear();
  display_.PollEvents(events_);
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  injected_.clear();
  for (const auto& e : events_) {
    switch (e.Kind) {
      case platform::WindowEvent::Type::Quit:
        terminated_ = true;
        break;
      case platform::WindowEvent::Type::Activated:
      case platform::WindowEvent::Type::Deactivated:
        active_ = e.Kind == platform::WindowEvent::Type::Activated;
        if (input_) input_->SetActive(active_);
        break;
      case platform::WindowEvent::Type::KeyDown:
        handleKey(e);
        break;
    }
  }
  if (input_) input_->Sample();
  if (terminated_) throw ENimbusDrawAbort();
}

void TNimbusDraw::WaitFrame() {
  for (;;) {
    clock_.SleepMs(1);
    if (Lag() > maxLag_) ResetTiming();
    uint32_t t0 = ElapsedMs();
    for (;;) {
      ProcessMessages();
      uint32_t now = ElapsedMs();
      double due = scheduleBase_ + frameIndex_ * framePeriod_;
      if (now > due) break;
      // Sleep up to the first whole millisecond past the frame time, in steps
      // short enough that the devices are sampled at least every 10 ms.
      double untilDue = std::floor(due) + 1 - now;
      clock_.SleepMs(static_cast<uint32_t>(std::min(untilDue, 8.0)));
    }
    if (++frameIndex_ >= frameRate_) {
      scheduleBase_ += 1000;
      frameIndex_ = 0;
    }
    if (ElapsedMs() > t0 + 2 * framePeriod_) ResetTiming();
    if (display_.BitsPerPixel() >= 16 && active_) break;
    // Paused while the window is inactive: wait for it to come back.
    while (!(display_.BitsPerPixel() >= 16 && active_)) {
      display_.WaitEvent(100);
      ProcessMessages();
      if (OnPaused) OnPaused();
    }
    ResetTiming();
  }
  ++waits_;
  if (OnFrameWaited) OnFrameWaited(waits_);
}

int TNimbusDraw::Run() {
  while (!terminated_) {
    running_ = true;
    try {
      if (OnMain) OnMain();
      WaitFrame();
    } catch (const ENimbusDrawReset&) {
      // The next round starts the main loop from its power-on reset.
    } catch (const ESilentAbort&) {
      terminated_ = true;
    } catch (const std::exception& e) {
      running_ = false;
      HandleException(e);
    }
    running_ = false;
  }
  return exitStatus_;
}

void TNimbusDraw::HandleException(const std::exception& error) {
  if (dynamic_cast<const ESilentAbort*>(&error) == nullptr) {
    if (initialized_ && screenMode_ == TScreenMode::smFullScreen) SetScreenMode(TScreenMode::smWindow);
    bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
    messages_.Show(title_, outOfMemory ? "Insufficient memory." : error.what(), true);
    // The message is the game's own; which file is damaged, and where, goes beside it.
    if (const auto* read = dynamic_cast<const EStreamReadError*>(&error))
      std::fprintf(stderr, "veldra: %s\n", read->Place().c_str());
    exitStatus_ = 1;
  }
  terminated_ = true;
}

}  // namespace veldra
