#include "engine/NimbusDraw.h"

#include <memory>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// A clock the test can stall; sleeping advances it exactly.
class StallClock : public platform::Clock {
 public:
  uint32_t ElapsedMs() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t now = 0;
};

class NimbusDrawSchedule : public testing::Test {
 protected:
  NimbusDrawSchedule()
      : headless_(platform::CreateHeadlessPlatform()), draw_(clock_, *headless_->Display, *headless_->Messages) {
    draw_.SetFrameRate(60);
    draw_.SetMaxLag(20);
    draw_.Initialize();
  }
  // Times at which each of `n` waits returned.
  std::vector<uint32_t> wait(int n) {
    std::vector<uint32_t> times;
    for (int i = 0; i < n; ++i) {
      draw_.WaitFrame();
      times.push_back(clock_.now);
    }
    return times;
  }

  StallClock clock_;
  std::unique_ptr<platform::Platform> headless_;
  TNimbusDraw draw_;
};

TEST_F(NimbusDrawSchedule, SixtyReturnsInEverySecond) {
  std::vector<uint32_t> times = wait(600);
  std::vector<int> perSecond(11, 0);
  for (uint32_t t : times) ++perSecond[t / 1000];
  for (int s = 0; s < 10; ++s) EXPECT_EQ(perSecond[s], 60) << "second " << s;
  EXPECT_EQ(perSecond[10], 0);
}

TEST_F(NimbusDrawSchedule, LongStallRestartsTheSchedule) {
  wait(30);
  clock_.now += 400;  // lag 24, above MaxLag
  EXPECT_GT(draw_.Lag(), 20);
  std::vector<uint32_t> times = wait(10);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 16u) << i;
}

TEST_F(NimbusDrawSchedule, ShortStallRunsFramesWithoutWaitingUntilCaughtUp) {
  wait(30);
  clock_.now += 200;  // lag 12: no reset
  int quick = 0, undrawn = 0;
  uint32_t before = clock_.now;
  for (int i = 0; i < 30; ++i) {
    if (draw_.Lag() >= draw_.MaxLag() / 2) ++undrawn;
    draw_.WaitFrame();
    if (clock_.now - before <= 1) ++quick;
    before = clock_.now;
  }
  EXPECT_GE(quick, 10);
  EXPECT_LE(quick, 12);
  EXPECT_GE(undrawn, 2);
  EXPECT_LE(undrawn, 3);
  EXPECT_LE(draw_.Lag(), 1);
}

TEST_F(NimbusDrawSchedule, SpecialKeysActOnlyWhileTheLoopRuns) {
  draw_.SetScreenMode(TScreenMode::smWindow);
  draw_.InjectKeyDown(platform::vk::kF4, false);
  draw_.ProcessMessages();
  EXPECT_EQ(draw_.ScreenMode(), TScreenMode::smWindow);  // not running: ignored

  int resets = 0;
  std::vector<TScreenMode> modes;
  bool zoomed = draw_.ScreenZoom();
  draw_.OnMain = [&] {
    if (resets == 0) {
      draw_.InjectKeyDown(platform::vk::kF4, false);
      draw_.ProcessMessages();
      modes.push_back(draw_.ScreenMode());
      draw_.InjectKeyDown(platform::vk::kReturn, true);  // Alt+Enter
      draw_.ProcessMessages();
      modes.push_back(draw_.ScreenMode());
      draw_.InjectKeyDown(platform::vk::kF5, false);
      draw_.ProcessMessages();
      EXPECT_NE(draw_.ScreenZoom(), zoomed);
      ++resets;
      draw_.InjectKeyDown(platform::vk::kF12, false);
      draw_.ProcessMessages();  // raises the reset request: OnMain starts again
      ADD_FAILURE() << "F12 did not reset";
    }
    draw_.Terminate();
  };
  EXPECT_EQ(draw_.Run(), 0);
  EXPECT_EQ(modes, (std::vector<TScreenMode>{TScreenMode::smFullScreen, TScreenMode::smWindow}));
  EXPECT_EQ(resets, 1);
}

TEST_F(NimbusDrawSchedule, AnErrorEndsTheProgramWithItsMessageAndAFailureStatus) {
  draw_.SetScreenMode(TScreenMode::smFullScreen);
  draw_.OnMain = [] { throw Exception("Event call stack overflow."); };
  EXPECT_EQ(draw_.Run(), 1);
  EXPECT_EQ(draw_.ScreenMode(), TScreenMode::smWindow);  // so that the message is visible
}

// A window the player leaves for `awayWaits` event waits of the given
// length; waiting moves the clock on.
class LeavingDisplay : public platform::Display {
 public:
  LeavingDisplay(StallClock& clock, int awayWaits) : clock_(clock), awayWaits_(awayWaits) {}
  void Present(const uint16_t*) override {}
  void SetScreenMode(bool, bool, bool&) override {}
  void SetTitle(const std::string&) override {}
  void PollEvents(std::vector<platform::WindowEvent>& out) override {
    if (Leave) {
      out.push_back({platform::WindowEvent::Type::Deactivated});
      Leave = false;
    } else if (awayWaits_ == 0) {
      out.push_back({platform::WindowEvent::Type::Activated});
      awayWaits_ = -1;
    }
  }
  void WaitEvent(int timeoutMs) override {
    clock_.now += static_cast<uint32_t>(timeoutMs);
    if (awayWaits_ > 0) --awayWaits_;
  }
  int BitsPerPixel() override { return 16; }
  bool Leave = false;

 private:
  StallClock& clock_;
  int awayWaits_;
};

TEST(NimbusDrawPause, TheProgramsTimersRunOnWhileTheWindowIsInactive) {
  StallClock clock;
  LeavingDisplay display(clock, 30);
  std::unique_ptr<platform::Platform> headless = platform::CreateHeadlessPlatform();
  TNimbusDraw draw(clock, display, *headless->Messages);
  draw.SetFrameRate(60);
  draw.SetMaxLag(20);
  draw.Initialize();
  std::vector<uint32_t> ticks;
  draw.OnPaused = [&] { ticks.push_back(clock.now); };
  draw.WaitFrame();
  EXPECT_TRUE(ticks.empty());  // not while the game runs
  display.Leave = true;
  draw.WaitFrame();  // returns once the window is active again, 3 s later
  ASSERT_GE(ticks.size(), 30u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_LE(ticks[i] - ticks[i - 1], 100u) << i;
  EXPECT_GE(ticks.back() - ticks.front(), 2900u);
  const size_t paused = ticks.size();
  draw.WaitFrame();
  EXPECT_EQ(ticks.size(), paused);
}

}  // namespace
}  // namespace veldra
