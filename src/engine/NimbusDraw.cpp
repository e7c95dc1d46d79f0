/*
 * Shows the logical screen, paces the main loop and turns window events into input and mode
 * changes. Run calls OnMain over and over until the program ends, and exceptions bring control
 * back to it: a reset starts the handler again, an abort ends quietly and other errors go to
 * HandleException. WaitFrame sleeps until the next frame is due on the schedule held in
 * scheduleBase_ and frameIndex_, handling events meanwhile. PlayMovie runs its own loop over
 * Present and WaitFrame, so keys, pausing and shutdown still work during a movie.
 */
#include "engine/NimbusDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/MovieDecoder.h"

namespace veldra {

namespace vk = platform::vk;

TNimbusDraw::TNimbusDraw(platform::Clock& clock, platform::Display& display, platform::MessageBox& messages)
    : clock_(clock), display_(display), messages_(messages), startMs_(clock.ElapsedMs()),
      presented_(static_cast<size_t>(platform::kScreenWidth) * platform::kScreenHeight, 0) {}

void TNimbusDraw::SetFrameRate(int32_t rate) {
  // A rate of zero or below keeps the old one, so framePeriod_ stays positive and finite for the
  // division in Lag.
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

// Counts in whole frames how far the clock is past the next due time, negative when early. At 50
// ms a frame, with base 0 and frame 2 due at 100, a clock of 250 gives 3.
int32_t TNimbusDraw::Lag() {
  double behind = static_cast<double>(ElapsedMs()) - scheduleBase_ - frameIndex_ * framePeriod_;
  return static_cast<int32_t>(std::nearbyint(behind / framePeriod_));
}

void TNimbusDraw::ResetTiming() {
  scheduleBase_ = ElapsedMs();
  frameIndex_ = 0;
}

void TNimbusDraw::RequestReset() { throw ENimbusDrawReset(); }

namespace {

// A movie with no stated length stops after this long.
constexpr double kMovieLimitSeconds = 600;
// How long past its stated length a movie may run.
constexpr double kMovieGraceSeconds = 5;

// The movie's picture stretched (nearest neighbour) over the rectangle at
// (left, top) of `width` x `height`, only where it lies on the board; straight
// into the pixels, whatever the board's brightness, as over a video window.
void drawMoviePicture(TNimbusBoard& board, const platform::MovieFrame& frame, int32_t sourceWidth,
                      int32_t sourceHeight, int64_t left, int64_t top, int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return;
  const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + width, board.Width());
  const int64_t y0 = std::max<int64_t>(top, 0), y1 = std::min<int64_t>(top + height, board.Height());
  for (int64_t y = y0; y < y1; ++y) {
    const int64_t sy = (y - top) * sourceHeight / height;
    const uint8_t* src = frame.Rgb.data() + static_cast<size_t>(sy) * sourceWidth * 3;
    uint16_t* row = board.Row(static_cast<int32_t>(y));
    for (int64_t x = x0; x < x1; ++x) {
      const uint8_t* p = src + static_cast<size_t>((x - left) * sourceWidth / width) * 3;
      row[x] = static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
    }
  }
}

}  // namespace

int32_t TNimbusDraw::PlayMovie(const std::string& file, int32_t left, int32_t top, int32_t width, int32_t height) {
  if (!UseMovie) return 0;
  std::unique_ptr<platform::MovieDecoder> movie = platform::OpenMovieFile(file);
  platform::MovieFrame shown, next;
  bool more = movie->NextFrame(next);
  if (!more) throw platform::EMovieError("no picture");
  // Widened to 64 bits, so that a corner far outside the screen cannot overflow before it is
  // clamped.
  const int64_t right = int64_t{left} + width, bottom = int64_t{top} + height;
  movieRect_ = TRect{static_cast<int32_t>(std::clamp<int64_t>(left, 0, platform::kScreenWidth)),
                     static_cast<int32_t>(std::clamp<int64_t>(top, 0, platform::kScreenHeight)),
                     static_cast<int32_t>(std::clamp<int64_t>(right, 0, platform::kScreenWidth)),
                     static_cast<int32_t>(std::clamp<int64_t>(bottom, 0, platform::kScreenHeight))};
  if (movieRect_.Right < movieRect_.Left) movieRect_.Right = movieRect_.Left;
  if (movieRect_.Bottom < movieRect_.Top) movieRect_.Bottom = movieRect_.Top;
  const double limit = movie->Duration() > 0 ? movie->Duration() + kMovieGraceSeconds : kMovieLimitSeconds;
  TMovieSound* sound = movie->HasSound() ? MovieSound : nullptr;
  // Whatever ends the movie (its end, an error, a reset or the end of the program).
  struct Ending {
    TNimbusDraw& draw;
    TMovieSound* sound;
    ~Ending() {
      draw.moviePlaying_ = false;
      if (sound) sound->Close();
      draw.movieRect_ = TRect{};
      draw.ResetTiming();
    }
  } ending{*this, sound};
  // The guard above already stands here, so an exception from Open or from a later step also
  // clears the flag and restarts the schedule.
  moviePlaying_ = true;
  if (sound) sound->Open();
  std::vector<float> pcm;
  int32_t pictures = 0;
  double shownUntil = 0;
  ResetTiming();
  const uint32_t startMs = ElapsedMs(), pausedAtStart = pausedMs_;
  for (;;) {
    // Movie time in seconds leaves out pauses: started at 1000 ms, paused for 2000 and read at
    // 8000, it is 5.0. Unsigned subtraction keeps this right when the counter wraps.
    const double now = (ElapsedMs() - startMs - (pausedMs_ - pausedAtStart)) / 1000.0;
    if (now >= limit || (!more && now >= shownUntil)) break;
    bool changed = false;
    // Takes in turn the pictures that have come due, so a slow display skips drawing the older
    // ones yet still counts them; the last one taken is drawn below.
    while (more && next.Time <= now) {
      std::swap(shown, next);
      shownUntil = shown.Time + shown.Duration;
      changed = true;
      ++pictures;
      more = movie->NextFrame(next);
    }
    pcm.clear();
    movie->TakeSound(pcm);
    if (sound && !pcm.empty()) sound->Queue(pcm.data(), pcm.size() / 2);
    if (changed) drawMoviePicture(ScreenBoard, shown, movie->Width(), movie->Height(), left, top, width, height);
    Present();
    WaitFrame();
  }
  return pictures;
}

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
    // Keeps the start on whole seconds: with a start of 1000 and a clock of 2030 the new start is
    // 2000, so lateness does not add up.
    secondStart_ = now - (now - secondStart_) % 1000;
  }
  ++secondFrames_;
}

void TNimbusDraw::handleKey(const platform::WindowEvent& e) {
  if (!e.Repeat && input_) input_->KeyPressed(e.Vk, e.Alt);
  // F12 below throws and relies on the handler in Run, so the display's own keys act only while
  // Run is inside a round.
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
  // Cleared before the loop, since a reset thrown by a key leaves the loop early and the injected
  // keys must not come round again.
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
  // Raised after the whole batch and the sampling, and again on every later call, since
  // terminated_ is not set back.
  if (terminated_) throw ENimbusDrawAbort();
}

void TNimbusDraw::WaitFrame() {
  for (;;) {
    clock_.SleepMs(1);
    // When too far behind, the schedule starts afresh from now rather than rushing through the
    // missed frames.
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
    // After a second's worth of frames the base moves on by exactly 1000 ms, so rounding in a
    // period such as 16.67 ms cannot build up.
    if (++frameIndex_ >= frameRate_) {
      scheduleBase_ += 1000;
      frameIndex_ = 0;
    }
    // A wait that itself took over two periods, say because event handling stalled, would leave
    // the next frames overdue, so the schedule restarts.
    if (ElapsedMs() > t0 + 2 * framePeriod_) ResetTiming();
    if (display_.BitsPerPixel() >= 16 && active_) break;
    // Paused while the window is inactive (a movie and its sound too): wait for it to come back.
    const uint32_t pauseStart = ElapsedMs();
    if (moviePlaying_ && MovieSound) MovieSound->SetPaused(true);
    while (!(display_.BitsPerPixel() >= 16 && active_)) {
      display_.WaitEvent(100);
      ProcessMessages();
      if (OnPaused) OnPaused();
    }
    if (moviePlaying_ && MovieSound) MovieSound->SetPaused(false);
    // PlayMovie subtracts this total from its clock, so the movie resumes where it stopped.
    pausedMs_ += ElapsedMs() - pauseStart;
    // Time spent paused must not count as lag; the outer loop then waits one fresh frame before
    // returning.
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
    // Window mode comes first, so that the message box does not appear over a full screen.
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
