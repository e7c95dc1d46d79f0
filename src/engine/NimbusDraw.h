// The display component: the 320x240 logical screen shown in a window or full
// screen, the frame schedule that paces the main loop, the display's own keys
// and the error handler that ends the program with a message.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include <algorithm>
#include <cstddef>

#include "engine/NimbusSheet.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"

namespace veldra {

// Raised inside a frame wait once the program has been told to end.
class ENimbusDrawAbort : public ESilentAbort {};

// A request to reset the game to its power-on state (F12).
class ENimbusDrawReset : public Exception {
 public:
  ENimbusDrawReset() : Exception("Game reset") {}
};

enum class TScreenMode { smWindow, smFullScreen };

// Where a movie's sound goes while the movie plays (the audio facade's movie
// voice): opened before the first picture, fed as the movie decodes, paused
// while the window is inactive, closed at the end.
class TMovieSound {
 public:
  virtual ~TMovieSound() = default;
  virtual void Open() = 0;
  // Interleaved stereo frames at the mixing rate.
  virtual void Queue(const float* stereo, size_t frames) = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual void Close() = 0;
};

// What the display feeds while a frame waits: device samples, key presses
// and the window's activation.
class TInputSink {
 public:
  virtual ~TInputSink() = default;
  virtual void Sample() = 0;
  virtual void KeyPressed(int32_t vk, bool altHeld) = 0;
  virtual void SetActive(bool active) = 0;
};

class TNimbusDraw {
 public:
  TNimbusDraw(platform::Clock& clock, platform::Display& display, platform::MessageBox& messages);

  int32_t FrameRate() const { return frameRate_; }
  void SetFrameRate(int32_t rate);
  int32_t MaxLag() const { return maxLag_; }
  void SetMaxLag(int32_t lag) { maxLag_ = lag < 2 ? 1 : lag; }
  TScreenMode ScreenMode() const { return screenMode_; }
  void SetScreenMode(TScreenMode mode);
  void ToggleScreenMode();
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool zoom);
  bool LowResolution() const { return lowResolution_; }
  bool UseMovie = true;
  // Caption of the window and of every message box.
  void SetTitle(const std::string& utf8Title);
  const std::string& Title() const { return title_; }

  // The main-loop handler, started by Run; an F12 reset starts it again.
  std::function<void()> OnMain;
  std::function<void()> OnModeChange;
  // Called at the end of every frame wait with the number of waits so far (1 for the first).
  std::function<void(uint64_t)> OnFrameWaited;
  // Called about every 100 ms while a frame wait is paused for an inactive
  // window, so that timers of the program (sound fades) keep running.
  std::function<void()> OnPaused;

  // One-time set-up: shows the window in the current screen mode.
  void Initialize();
  // Runs OnMain until the program ends; restarts it after every reset request.
  // Any other exception goes to the error handler. Returns the exit status.
  int Run();

  int32_t Lag();
  void Present();
  void WaitFrame();
  void ResetTiming();
  [[noreturn]] void RequestReset();
  // Plays the movie file in the rectangle of the logical screen (the part of
  // it on the screen), its sound through MovieSound, and returns once it has
  // ended: after its last picture, or the duration it states + 5 s (10
  // minutes when it states none), whichever comes first. Frames are waited
  // as always (the window's keys act, an inactive window pauses the movie);
  // no key ends it. The frame schedule restarts afterwards. Nothing happens
  // unless UseMovie. Throws EFileOpenError or platform::EMovieError before
  // the first picture when the file cannot be played. Answers the number of
  // pictures played (those due within one display frame count each).
  int32_t PlayMovie(const std::string& file, int32_t left, int32_t top, int32_t width, int32_t height);
  bool MoviePlaying() const { return moviePlaying_; }
  // The playing movie's rectangle within the screen; empty when none plays.
  const TRect& MovieRect() const { return movieRect_; }
  TMovieSound* MovieSound = nullptr;
  // Handles the pending window events and samples the input.
  void ProcessMessages();
  // Asks the program to end; the next message processing raises ENimbusDrawAbort.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // The error handler: window mode, a message box with the error's text, end.
  void HandleException(const std::exception& error);
  int ExitStatus() const { return exitStatus_; }

  void SetInputSink(TInputSink* sink) { input_ = sink; }
  // A key-down that did not come from the window (scripted input).
  void InjectKeyDown(int32_t vk, bool altHeld) { injected_.push_back({platform::WindowEvent::Type::KeyDown, vk, altHeld}); }
  uint32_t ElapsedMs() { return clock_.ElapsedMs() - startMs_; }
  // Frames presented during the last complete second of the wall clock.
  int32_t FramesPerSecond() const { return lastSecondFrames_; }
  // The picture last shown (RGB565, 320x240).
  const std::vector<uint16_t>& PresentedFrame() const { return presented_; }

  TNimbusBoard ScreenBoard{platform::kScreenWidth, platform::kScreenHeight};

 private:
  void applyScreenMode();
  void handleKey(const platform::WindowEvent& e);

  platform::Clock& clock_;
  platform::Display& display_;
  platform::MessageBox& messages_;
  TInputSink* input_ = nullptr;
  int32_t frameRate_ = 20;
  double framePeriod_ = 50.0;
  int32_t maxLag_ = 4;
  TScreenMode screenMode_ = TScreenMode::smFullScreen;
  bool screenZoom_ = false;
  bool lowResolution_ = true;
  bool initialized_ = false;
  bool running_ = false;
  bool terminated_ = false;
  bool active_ = true;
  bool moviePlaying_ = false;
  TRect movieRect_;
  // Milliseconds spent paused for an inactive window, all told.
  uint32_t pausedMs_ = 0;
  int exitStatus_ = 0;
  std::string title_;
  uint32_t startMs_ = 0;
  uint32_t scheduleBase_ = 0;
  int32_t frameIndex_ = 0;
  uint64_t waits_ = 0;
  uint32_t secondStart_ = 0;
  int32_t secondFrames_ = 0, lastSecondFrames_ = 0;
  std::vector<platform::WindowEvent> events_, injected_;
  std::vector<uint16_t> presented_;
};

}  // namespace veldra
