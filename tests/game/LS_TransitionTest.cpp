/*
 * Runs the screen transitions on a headless platform and looks at the frames they present. The
 * fixture hooks the frame wait, so each waited frame is counted and copied into frames_. Tests
 * first prepare the board with blank(), then call ShowScreen or EraseScreen and compare the count,
 * the last frame or the middle frame with the pattern, with black or with a stored PNG. The board,
 * its brightness and the random seed are shared state, so each case has to set them anew.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "game/GameRandom.h"
#include "engine/PngWriter.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// A scene whose picture is a colour pattern drawn with the board's brightness.
class PatternScene : public TLcfScene {
 public:
  void Update() override {}
  void Draw() override {
    TNimbusBoard& screen = GameForm().NimbusDraw->ScreenBoard;
    // The last tile starts at x = 300, y = 220 and gets the components 300 * 255 / 320 = 239, 220
    // and 520 % 256 = 8, so the values stay within a byte.
    for (int32_t y = 0; y < 240; y += 20)
      for (int32_t x = 0; x < 320; x += 20)
        screen.FillColor({x, y, x + 20, y + 20}, static_cast<uint8_t>(x * 255 / 320), static_cast<uint8_t>(y),
                         static_cast<uint8_t>((x + y) % 256));
  }
};

class Transition : public testing::Test {
 protected:
  Transition() : os_(platform::CreateHeadlessPlatform()), form_(*os_, *os_->Input, options_) {
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
    form_.FormCreate();
    form_.Input = std::make_unique<TMultiInput>(*os_->Input);
    SetGameInput(form_.Input.get());
    // Runs inside the transition's own loop; the frame is copied because the next one replaces it.
    form_.NimbusDraw->OnFrameWaited = [this](uint64_t) {
      ++waits_;
      frames_.push_back(form_.NimbusDraw->PresentedFrame());
    };
    SeedRandom(42);
  }
  ~Transition() override { SetOs(nullptr); }

  // The reference picture at full brightness. It draws on the real board and restores only the
  // brightness, so the pattern stays on the board until the next blank().
  std::vector<uint16_t> pattern() {
    TNimbusBoard& screen = form_.NimbusDraw->ScreenBoard;
    int32_t keep = screen.Brightness;
    screen.Brightness = 100;
    scene_.Draw();
    screen.Brightness = keep;
    return std::vector<uint16_t>(screen.Pixels(), screen.Pixels() + 320 * 240);
  }
  // Starts from a black screen at brightness 100.
  void blank() {
    form_.NimbusDraw->ScreenBoard.Clear();
    form_.NimbusDraw->ScreenBoard.Brightness = 100;
    form_.NimbusDraw->Present();
    // Cleared after Present, so that nothing from the preparation is counted as part of a
    // transition.
    frames_.clear();
    waits_ = 0;
  }

  // The order of these members matters: form_ is built from options_ and *os_, and is destroyed
  // before them.
  TRunOptions options_;
  std::unique_ptr<platform::Platform> os_;
  TFormLcfGameMain form_;
  PatternScene scene_;
  int waits_ = 0;
  std::vector<std::vector<uint16_t>> frames_;
};

TEST_F(Transition, EveryTypeTakesItsFrameTimesAndEndsOnTheNewPicture) {
  const std::vector<uint16_t> picture = pattern();
  const std::vector<uint16_t> black(320 * 240, 0);
  for (int32_t type = 0; type <= 20; ++type) {
    SCOPED_TRACE("type " + std::to_string(type));
    blank();
    form_.NimbusDraw->ScreenBoard.Brightness = 0;  // as after an erase: type 0 fades in
    scene_.ShowScreen(type);
    EXPECT_EQ(waits_, type == 0 ? 34 : type == 19 ? 0 : 41);
    // Types 18 and 20 are left out because their last presented frame is not compared with the
    // plain picture.
    if (type != 18 && type != 20) EXPECT_TRUE(form_.NimbusDraw->PresentedFrame() == picture);

    frames_.clear();
    waits_ = 0;
    scene_.EraseScreen(type);
    EXPECT_EQ(waits_, type == 0 ? 34 : type == 19 ? 0 : 41);
    // Zoom, mosaic and wave end on what is left of the old picture; the brightness then hides it.
    if (type != 0 && (type < 16 || type == 19)) EXPECT_TRUE(form_.NimbusDraw->PresentedFrame() == black);
    EXPECT_EQ(form_.NimbusDraw->ScreenBoard.Brightness, 0);
  }
}

// The brightness on entry decides what type 0 does: from 0 it fades in over 34 waits, from 100 it
// mixes the old and new pictures over 41.
TEST_F(Transition, ShowWithFadeCrossFadesWhenTheScreenIsBright) {
  blank();
  form_.NimbusDraw->ScreenBoard.Brightness = 100;
  scene_.ShowScreen(0);
  EXPECT_EQ(waits_, 41);
  EXPECT_TRUE(form_.NimbusDraw->PresentedFrame() == pattern());
  // Half way the picture is a mix: not black, not the pattern.
  EXPECT_FALSE(frames_[20] == pattern());
  // frames_[20] is the middle of the 41 frames, 0 to 40. Fewer than 76800 zero pixels means that
  // something is already visible.
  EXPECT_NE(std::count(frames_[20].begin(), frames_[20].end(), 0), 320 * 240);
}

// Frames in the middle of a transition, compared with stored pictures. Set
// VELDRA_UPDATE_PICTURES=1 to write them anew after a deliberate change.
TEST_F(Transition, MidwayFramesMatchTheStoredPictures) {
  struct Case {
    int32_t type;
    bool show;
    const char* file;
  } cases[] = {{1, true, "transition-01-show-20.png"},  {4, true, "transition-04-show-20.png"},
               {13, false, "transition-13-erase-20.png"}, {15, true, "transition-15-show-20.png"},
               {16, true, "transition-16-show-20.png"},   {17, false, "transition-17-erase-20.png"},
               {18, true, "transition-18-show-20.png"}};
  const std::string folder = std::string(VELDRA_SOURCE_DIR) + "/tests/game/pictures/";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    blank();
    if (!c.show) {
      // An erase needs a picture to remove; type 19 puts it up without waiting, and the frames
      // start again from there.
      scene_.ShowScreen(19);
      frames_.clear();
    }
    // Seeded for each case, so a picture does not depend on how many draws the cases before it
    // made.
    SeedRandom(7);
    c.show ? scene_.ShowScreen(c.type) : scene_.EraseScreen(c.type);
    ASSERT_GE(frames_.size(), 21u);
    std::vector<uint8_t> png = EncodePngRgb565(320, 240, frames_[20].data(), 320);
    // The file is written before it is read back, so in an updating run the comparison passes
    // against the new picture.
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(folder + c.file, png);
    std::ifstream stored(folder + c.file, std::ios::binary);
    ASSERT_TRUE(stored) << "missing " << folder + c.file;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    // The encoded bytes are compared, not the pixels, so a change in how PNGs are encoded also
    // fails here.
    EXPECT_TRUE(bytes == png) << "frame 20 differs from " << c.file;
  }
}

}  // namespace
}  // namespace veldra
