/*
 * Drives TNimbusDraw through frame timing, special keys, an inactive window and movie playback
 * without real time passing. Time moves only when something sleeps on the fake clock, waits for an
 * event or a test adds to it, so stalls and frame times are exact. The drawer is built on that
 * clock and on a headless or scripted display. A test then calls WaitFrame, Run or PlayMovie and
 * compares the clock, the recorded pictures or the recorded calls with what the schedule demands.
 * The scripted displays report Deactivated, count event waits down, then report Activated.
 */
#include "engine/NimbusDraw.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/MovieFiles.h"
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

// At 60 frames a second a frame lasts 16.67 ms, so a stall of d ms costs about d * 60 / 1000
// frames: 200 ms gives a lag of 12 and 400 ms one of 24. The tests place their stalls on either
// side of the maximum lag of 20.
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

  // Members are initialised in the order declared, and draw_ is constructed from clock_ and from
  // what headless_ points to, so both must stay above it.
  StallClock clock_;
  std::unique_ptr<platform::Platform> headless_;
  TNimbusDraw draw_;
};

TEST_F(NimbusDrawSchedule, SixtyReturnsInEverySecond) {
  std::vector<uint32_t> times = wait(600);
  // The eleventh bucket catches returns at 10000 ms or later. It must stay empty, so the 600th
  // wait has to end within the tenth second.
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
  // In whole milliseconds a 16.67 ms frame is 16 or 17 long. A schedule still chasing the 24
  // missed frames would show gaps near 0 here.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 16u) << i;
}

TEST_F(NimbusDrawSchedule, ShortStallRunsFramesWithoutWaitingUntilCaughtUp) {
  wait(30);
  clock_.now += 200;  // lag 12: no reset
  int quick = 0, undrawn = 0;
  uint32_t before = clock_.now;
  for (int i = 0; i < 30; ++i) {
    // Half of the maximum lag is 10. The lag starts near 12 and shrinks with each quick frame, so
    // only 12, 11 and 10 count, and rounding may cost one of them.
    if (draw_.Lag() >= draw_.MaxLag() / 2) ++undrawn;
    draw_.WaitFrame();
    // A wait that moves the clock by 1 ms at most is taken as no wait. Making up 12 frames gives
    // about 12 of these before normal pacing returns.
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
  // This handler is entered twice. The first pass tries the keys and leaves through F12's reset;
  // the second finds resets at 1 and goes straight to Terminate, which lets Run return 0.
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
      // Counted before F12 is sent, since nothing after that ProcessMessages call runs. Otherwise
      // the second pass would repeat the keys.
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
  // Starting in full screen makes the last check meaningful: window mode can only come from Run's
  // handling of the error.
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
      // Reported once: the counter rests at 0 only until this poll, and -1 keeps both this branch
      // and the countdown off.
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
  // Thirty waits of 100 ms make the 3 s pause. Thirty ticks that are 100 ms apart span 29 gaps,
  // hence the 2900 ms below.
  ASSERT_GE(ticks.size(), 30u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_LE(ticks[i] - ticks[i - 1], 100u) << i;
  EXPECT_GE(ticks.back() - ticks.front(), 2900u);
  const size_t paused = ticks.size();
  // Active again, so a further frame must add no tick.
  draw.WaitFrame();
  EXPECT_EQ(ticks.size(), paused);
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Keeps every picture shown; leaves the window for `awayWaits` event waits
// of 100 ms after the `leaveAt`-th picture.
class RecordingDisplay : public platform::Display {
 public:
  explicit RecordingDisplay(StallClock& clock) : clock_(clock) {}
  // The pixels are copied, so later drawing can't change a recorded picture. The leave request
  // only sets a flag here; the next PollEvents turns it into an event.
  void Present(const uint16_t* pixels) override {
    Shown.emplace_back(pixels, pixels + platform::kScreenWidth * platform::kScreenHeight);
    if (static_cast<int>(Shown.size()) == LeaveAt) leave_ = true;
  }
  void SetScreenMode(bool, bool, bool&) override {}
  void SetTitle(const std::string&) override {}
  void PollEvents(std::vector<platform::WindowEvent>& out) override {
    if (leave_) {
      out.push_back({platform::WindowEvent::Type::Deactivated});
      leave_ = false;
      away_ = AwayWaits;
    } else if (away_ == 0) {
      out.push_back({platform::WindowEvent::Type::Activated});
      away_ = -1;
    }
  }
  void WaitEvent(int timeoutMs) override {
    clock_.now += static_cast<uint32_t>(timeoutMs);
    if (away_ > 0) --away_;
  }
  int BitsPerPixel() override { return 16; }
  uint16_t At(size_t picture, int x, int y) const { return Shown[picture][y * platform::kScreenWidth + x]; }

  std::vector<std::vector<uint16_t>> Shown;
  // With -1 the window is never left, because the number of pictures is at least 1 when it is
  // compared.
  int LeaveAt = -1, AwayWaits = 0;

 private:
  StallClock& clock_;
  bool leave_ = false;
  int away_ = -1;
};

class RecordingMovieSound : public TMovieSound {
 public:
  void Open() override { Calls.push_back("open"); }
  // Calls to Queue are summed rather than logged, so the order of the other calls can be compared
  // whatever the size of the portions.
  void Queue(const float*, size_t frames) override { Frames += frames; }
  void SetPaused(bool paused) override { Calls.push_back(paused ? "pause" : "resume"); }
  void Close() override { Calls.push_back("close"); }
  std::vector<std::string> Calls;
  size_t Frames = 0;
};

class NimbusDrawMovie : public testing::Test {
 protected:
  NimbusDrawMovie() : headless_(platform::CreateHeadlessPlatform()), draw_(clock_, display_, *headless_->Messages) {
    draw_.SetFrameRate(60);
    draw_.SetMaxLag(20);
    draw_.Initialize();
    draw_.MovieSound = &sound_;
    // Samples the rectangle after each frame wait, which is how the tests see it while PlayMovie
    // is still busy.
    draw_.OnFrameWaited = [this](uint64_t) { Rects.push_back(draw_.MovieRect()); };
  }
  // Red, green and blue pictures of 20 x 10, a tenth of a second each.
  std::string writeMovie(const std::vector<int16_t>& pcm = {}) {
    std::vector<std::vector<uint8_t>> pictures = {test::SolidPicture(20, 10, 255, 0, 0),
                                                  test::SolidPicture(20, 10, 0, 255, 0),
                                                  test::SolidPicture(20, 10, 0, 0, 255)};
    const std::vector<uint8_t> bytes = test::MakeAvi(20, 10, 10, pictures, pcm.empty() ? 0 : 22050, pcm);
    const std::string path = folder_.Path() + "movie.avi";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the path is handed out.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }

  // Colours are 16-bit with 5 bits red, 6 green and 5 blue. kBefore differs from all three movie
  // colours, so an untouched pixel can be told apart.
  static constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kBefore = 0x1234;
  test::TempFolder folder_;
  StallClock clock_;
  RecordingDisplay display_{clock_};
  std::unique_ptr<platform::Platform> headless_;
  TNimbusDraw draw_;
  RecordingMovieSound sound_;
  std::vector<TRect> Rects;
};

TEST_F(NimbusDrawMovie, PicturesAreStretchedOverTheRectangleInTimeOverAnErasedScreen) {
  draw_.ScreenBoard.Clear(kBefore);
  draw_.ScreenBoard.Brightness = 0;  // a movie shows over an erased screen too
  EXPECT_EQ(draw_.PlayMovie(writeMovie(), 100, 50, 40, 20), 3);
  // 0.3 s at 60 frames a second.
  ASSERT_GE(display_.Shown.size(), 17u);
  // 0.3 s is 18 frames, six to a picture: red on 0 to 5, green on 6 to 11, blue from 12. The
  // samples below leave out 6 and 12, where a picture changes.
  ASSERT_LE(display_.Shown.size(), 20u);
  const struct {
    size_t picture;
    uint16_t color;
  } expected[] = {{0, kRed}, {5, kRed}, {7, kGreen}, {11, kGreen}, {13, kBlue}, {display_.Shown.size() - 1, kBlue}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.picture);
    EXPECT_EQ(display_.At(e.picture, 100, 50), e.color);
    EXPECT_EQ(display_.At(e.picture, 139, 69), e.color);
    // One pixel beyond the left, right, top and bottom edges in turn. Right and bottom are
    // exclusive: 100 + 40 = 140 is already outside.
    for (auto [x, y] : {std::pair{99, 50}, std::pair{140, 69}, std::pair{100, 49}, std::pair{139, 70}})
      EXPECT_EQ(display_.At(e.picture, x, y), kBefore) << x << "," << y;
  }
  EXPECT_TRUE(sound_.Calls.empty()) << "a movie without sound opens no voice";
  EXPECT_FALSE(draw_.MoviePlaying());
  EXPECT_EQ(draw_.MovieRect(), TRect{});
  EXPECT_EQ(Rects.front(), (TRect{100, 50, 140, 70}));
}

TEST_F(NimbusDrawMovie, TheRectangleIsClippedToTheScreen) {
  const std::string movie = writeMovie();
  // The third and fourth values are sizes, while the clipped rectangle holds edges: -10 with width
  // 40 gives 0 to 30. A left of 300 plus INT32_MAX doesn't fit in 32 bits, yet must end at 320. A
  // negative width must collapse to an empty rectangle.
  const struct {
    int32_t left, top, width, height;
    TRect clipped;
    std::vector<std::pair<int, int>> drawn;
  } cases[] = {
      {-10, 230, 40, 20, {0, 230, 30, 240}, {{0, 230}, {29, 239}}},
      {300, -5, INT32_MAX, 10, {300, 0, 320, 5}, {{300, 0}, {319, 4}}},
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, {320, 240, 320, 240}, {}},
      {10, 10, 0, 0, {10, 10, 10, 10}, {}},
      {-100, 20, -50, 20, {0, 20, 0, 40}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left);
    draw_.ScreenBoard.Clear(kBefore);
    // Both records are emptied so that front() below belongs to this case and not to the one
    // before.
    display_.Shown.clear();
    Rects.clear();
    // All three pictures count as played even when the rectangle is empty and nothing of them is
    // visible.
    EXPECT_EQ(draw_.PlayMovie(movie, c.left, c.top, c.width, c.height), 3);
    EXPECT_EQ(Rects.front(), c.clipped);
    size_t drawn = 0;
    for (const uint16_t p : display_.Shown.front()) drawn += p != kBefore;
    // Counting changed pixels over the whole screen also catches drawing outside the rectangle;
    // the first case allows 30 * 10 = 300.
    EXPECT_EQ(drawn, static_cast<size_t>(c.clipped.Width()) * c.clipped.Height());
    for (auto [x, y] : c.drawn) EXPECT_EQ(display_.At(0, x, y), kRed) << x << "," << y;
  }
}

TEST_F(NimbusDrawMovie, AnInactiveWindowPausesThePicturesAndTheSound) {
  // Two interleaved channels, so 13230 values are 6615 sample frames at 22050 a second.
  std::vector<int16_t> pcm(2 * 22050 * 3 / 10, 1000);  // 0.3 s
  display_.LeaveAt = 8;
  display_.AwayWaits = 30;  // 3 s away
  EXPECT_EQ(draw_.PlayMovie(writeMovie(pcm), 0, 0, 320, 240), 3);
  EXPECT_EQ(sound_.Calls, (std::vector<std::string>{"open", "pause", "resume", "close"}));
  EXPECT_NEAR(static_cast<double>(sound_.Frames), 0.3 * platform::kMixRate, 0.01 * platform::kMixRate);
  // The movie goes on where it was: the pause adds no picture time.
  EXPECT_LE(display_.Shown.size(), 21u);
  // Pictures 7 and 8 lie on either side of the pause. At 117 and 133 ms of movie time both are
  // green; had the 3 s counted, the movie would have been over.
  EXPECT_EQ(display_.At(7, 0, 0), kGreen);
  EXPECT_EQ(display_.At(8, 0, 0), kGreen);
}

// The movie's stated length + 5 s ends it, whatever its pictures' times.
TEST_F(NimbusDrawMovie, AMovieRunsAtMostFiveSecondsPastItsStatedLength) {
  // One picture every 4 s, of which the headers state one only (4 s): the
  // pictures at 0, 4 and 8 s show, the one at 12 s never does.
  std::vector<uint8_t> bytes = test::MakeAvi(8, 8, 1, std::vector<std::vector<uint8_t>>(4, test::SolidPicture(8, 8, 9, 9, 9)));
  // Writes the value lowest byte first, the byte order of RIFF files.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const auto find = [&](const char* tag) {
    return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), tag, tag + 4) - bytes.begin());
  };
  // The 8 skips the chunk's four-letter tag and its 32-bit size, so the offsets below count from
  // the start of the chunk's data.
  const size_t avih = find("avih") + 8, strh = find("strh") + 8;
  put32(avih, 4000000);  // microseconds a picture
  put32(avih + 16, 1);   // pictures
  put32(strh + 20, 4);   // scale
  put32(strh + 24, 1);   // rate
  put32(strh + 32, 1);   // length
  const std::string path = folder_.Path() + "slow.avi";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const uint32_t start = clock_.now;
  EXPECT_EQ(draw_.PlayMovie(path, 0, 0, 8, 8), 3);
  // One stated picture of 4 s plus 5 s ends the movie at 9 s, after the pictures at 0, 4 and 8 s.
  EXPECT_NEAR(static_cast<double>(clock_.now - start), 9000.0, 50.0);
}

TEST_F(NimbusDrawMovie, AFileThatIsNoMovieIsRefusedBeforeAnythingShows) {
  const std::string path = folder_.Path() + "movie.avi";
  std::ofstream(path) << "RIFF\x10\x01\x01\x01AVI LIST";
  // rfind from position 0 gives 0 only if the message begins with this text, so whatever follows
  // it is left open.
  EXPECT_EQ(test::ErrorOf([&] { draw_.PlayMovie(path, 0, 0, 320, 240); }).rfind("Invalid movie file", 0), 0u);
  EXPECT_EQ(test::ErrorOf([&] { draw_.PlayMovie(folder_.Path() + "none.avi", 0, 0, 320, 240); }),
            "Cannot open file \"" + folder_.Path() + "none.avi\"");
  EXPECT_TRUE(display_.Shown.empty());
  EXPECT_FALSE(draw_.MoviePlaying());
}

}  // namespace
}  // namespace veldra
