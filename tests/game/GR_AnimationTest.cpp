// The battle animation picture and its tables: frames drawn against stored
// pictures, flash fades, timing lengths, and indexes outside the tables or
// the picture.
#include "game/GR_Animation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/LD_Animation.h"
#include "engine/PngWriter.h"
#include "game/GameGlobals.h"
#include "platform/FileLookup.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// A picture of `rows` rows of five 96 x 96 cells (or 128 with `large`): cell n
// is a frame of index 1 around a field of colour 2 + n, with a notch of index
// 1 in its top-left quarter (so that mirroring shows), index 0 in the corners.
void writeCells(const std::string& path, int32_t rows, bool large) {
  const int32_t size = large ? 128 : 96;
  TNimbusSheet sheet(5 * size, rows * size);
  sheet.Palette[1] = {255, 255, 255, 0};
  for (int32_t n = 0; n < 5 * rows; ++n)
    sheet.Palette[static_cast<size_t>(2 + n)] = {static_cast<uint8_t>(40 + 20 * n), static_cast<uint8_t>(200 - 15 * n),
                                                 static_cast<uint8_t>((90 * n) % 256), 0};
  for (int32_t n = 0; n < 5 * rows; ++n) {
    const int32_t left = (n % 5) * size, top = (n / 5) * size;
    sheet.FillIndex({left + 8, top + 8, left + size - 8, top + size - 8}, 1);
    sheet.FillIndex({left + 12, top + 12, left + size - 12, top + size - 12}, static_cast<uint8_t>(2 + n));
    sheet.FillIndex({left + 20, top + 20, left + 40, top + 30}, 1);
  }
  fs::create_directories(fs::path(path).parent_path());
  test::WriteBmp8(path, sheet);
}

TLcfAnimationCellItem& addCell(TLcfAnimationPatternItem& frame, int32_t cell, int32_t x, int32_t y) {
  TLcfAnimationCellItem& c = frame.Cells.Add();
  c.Cell = cell;
  c.X = x;
  c.Y = y;
  return c;
}

TLcfAnimationTimingItem& addTiming(TLcfAnimationItem& a, int32_t frame, uint8_t scope, int32_t strength) {
  TLcfAnimationTimingItem& t = a.Timings.Add();
  t.Frame = frame;
  t.FlashScope = scope;
  t.FlashRed = 31;
  t.FlashGreen = 10;
  t.FlashBlue = 0;
  t.FlashStrength = strength;
  return t;
}

class AnimationGraphic : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VELDRA_RTP", package_.Path().c_str(), 1);
    Startup().GameDir = game_.Path();
    platform::ForgetFolderListings();
    writeCells(game_.Path() + "Battle/Sparks.bmp", 2, false);
    writeCells(game_.Path() + "Battle2/Blast.bmp", 1, true);
    platform::ForgetFolderListings();
  }
  void TearDown() override {
    unsetenv("VELDRA_RTP");
    Startup().GameDir.clear();
    platform::ForgetFolderListings();
  }
  // A grey board with a grid, so that see-through and blended pixels show.
  void background() {
    screen_.FillColor(screen_.Bounds(), 60, 60, 70);
    for (int32_t x = 0; x < 320; x += 40) screen_.FillColor({x, 0, x + 1, 240}, 120, 120, 120);
    for (int32_t y = 0; y < 240; y += 40) screen_.FillColor({0, y, 320, y + 1}, 120, 120, 120);
  }
  void expectStored(const std::string& name) {
    const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/game/pictures/" + name;
    std::vector<uint8_t> png = EncodePngRgb565(320, 240, screen_.Pixels(), screen_.Stride());
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
    ASSERT_TRUE(fs::exists(stored)) << "missing " << stored;
    EXPECT_TRUE(png == platform::ReadFileBytes(stored)) << "the drawing differs from " << name;
  }

  test::TempFolder game_, package_;
  TNimbusBoard screen_{320, 240};
};

// Three frames of one animation: offsets, zoom, tone and saturation,
// transparency, a hidden cell, a cell beyond the picture and the target flash.
TEST_F(AnimationGraphic, FramesAreDrawnCellByCellAsStored) {
  TLcfAnimationItem a(1);
  a.FileName = "Sparks";
  a.Frames.Resize(3);
  addCell(*a.Frames.GetItem(0), 0, 0, 0);
  addCell(*a.Frames.GetItem(0), 6, -100, 40).Zoom = 50;
  addCell(*a.Frames.GetItem(0), 10, 100, 0);  // the picture has cells 0 to 9 only
  TLcfAnimationCellItem& toned = addCell(*a.Frames.GetItem(1), 1, -60, -20);
  toned.Red = 150;
  toned.Saturation = 0;
  TLcfAnimationCellItem& faint = addCell(*a.Frames.GetItem(1), 2, 40, 10);
  faint.Transparency = 60;
  faint.Zoom = 150;
  addCell(*a.Frames.GetItem(1), 3, 0, 0).Visible = 0;
  addCell(*a.Frames.GetItem(2), 4, 0, 0);
  addCell(*a.Frames.GetItem(2), 9, 150, 90);  // cut by the board's edge
  addTiming(a, 3, 1, 31);

  TLcfAnimationGraphic graphic;
  graphic.Load(a, false, false);
  ASSERT_EQ(graphic.Cells().Width(), 480);
  for (int32_t frame = 0; frame < 3; ++frame) {
    background();
    graphic.DrawFrame(screen_, 160, 120, frame, frame == 2);
    expectStored("animation-frame-" + std::to_string(frame) + ".png");
  }
  // Mirrored: the cells turn in place and the offsets change sides.
  graphic.Load(a, true, false);
  background();
  graphic.DrawFrame(screen_, 160, 120, 0);
  graphic.DrawFrame(screen_, 160, 120, 1);
  expectStored("animation-mirrored.png");
}

TEST_F(AnimationGraphic, LargeCellsComeFromTheirOwnFolder) {
  TLcfAnimationItem a(1);
  a.FileName = "Blast";
  a.LargeCells = 1;
  a.Frames.Resize(1);
  addCell(*a.Frames.GetItem(0), 2, 0, 0);
  TLcfAnimationGraphic graphic;
  graphic.Load(a, false, true);
  EXPECT_EQ(graphic.CellSize(), 128);
  EXPECT_EQ(graphic.Cells().Width(), 640);
  screen_.Clear();
  graphic.DrawFrame(screen_, 160, 120, 0);
  // Cell 2's field colour fills the centre, its frame lies 64 - 8 pixels from it.
  const uint16_t field = screen_.Row(120)[160];
  EXPECT_NE(field, 0);
  EXPECT_EQ(screen_.Row(120)[160 - 64 + 4], 0);  // the see-through corner band
  EXPECT_NE(screen_.Row(120)[160 - 64 + 9], field);
}

TEST_F(AnimationGraphic, FlashesFadeOverSixFramesAndLaterTimingsWin) {
  TLcfAnimationItem a(1);
  a.Frames.Resize(10);
  addTiming(a, 1, 1, 31);
  addTiming(a, 8, 2, 12).Shake = 2;
  addTiming(a, 9, 1, 6).Shake = 1;
  TLcfAnimationGraphic graphic;
  graphic.Load(a, false, false);
  const int32_t target[] = {31, 31, 25, 20, 15, 10, 0, 0, 7, 6, 5, 4, 3, 2, 0};
  for (int32_t j = 0; j < 15; ++j) EXPECT_EQ(graphic.TargetFlash(j).Strength, target[j]) << "frame " << j;
  EXPECT_EQ(graphic.TargetFlash(0).Red, 31);
  EXPECT_EQ(graphic.TargetFlash(0).Green, 10);
  const int32_t screen[] = {0, 0, 0, 0, 0, 0, 0, 14, 12, 10, 8, 6, 4, 0};
  for (int32_t j = 0; j < 14; ++j) EXPECT_EQ(graphic.ScreenFlash(j).Strength, screen[j]) << "frame " << j;
  EXPECT_EQ(graphic.Shake(6), 0);
  EXPECT_EQ(graphic.Shake(7), 2);
  EXPECT_EQ(graphic.Shake(8), 1);  // the later timing
  EXPECT_EQ(graphic.Shake(13), 1);
  EXPECT_EQ(graphic.Shake(14), 0);
  EXPECT_EQ(graphic.TimingLength(), 9);

  // Frames outside the tables (a screen animation runs on twice its timing
  // length, which may pass its frames and their ten spare entries).
  for (int32_t frame : {-1, 20, 39, 1000, INT32_MAX}) {
    EXPECT_EQ(graphic.TargetFlash(frame).Strength, 0);
    EXPECT_EQ(graphic.ScreenFlash(frame).Strength, 0);
    EXPECT_EQ(graphic.Shake(frame), 0);
  }
  // Without timings there are no tables at all.
  graphic.Load(a, false, true);
  EXPECT_EQ(graphic.TargetFlash(0).Strength, 0);
}

TEST_F(AnimationGraphic, TimingLengthIsTheLastTimingsFrameAtMostTwenty) {
  struct Case {
    std::vector<int32_t> frames;
    int32_t length;
  } cases[] = {{{}, 0}, {{3}, 3}, {{5, 2}, 2}, {{4, 25}, 20}, {{-3}, 0}, {{INT32_MAX}, 20}};
  for (const Case& c : cases) {
    TLcfAnimationItem a(1);
    for (int32_t f : c.frames) addTiming(a, f, 1, 31);
    TLcfAnimationGraphic graphic;
    graphic.Load(a, false, false);  // a timing far past the table builds nothing out of it
    EXPECT_EQ(graphic.TimingLength(), c.length);
  }
}

TEST_F(AnimationGraphic, WhatLiesOutsideTheFramesThePictureOrTheBoardDrawsNothing) {
  TLcfAnimationItem a(1);
  a.FileName = "Sparks";
  a.Frames.Resize(1);
  addCell(*a.Frames.GetItem(0), INT32_MAX, 0, 0);
  addCell(*a.Frames.GetItem(0), -1, 0, 0);
  addCell(*a.Frames.GetItem(0), 1000, 0, 0);
  addCell(*a.Frames.GetItem(0), 0, 0, 0).Zoom = 0;
  addCell(*a.Frames.GetItem(0), 0, 0, 0).Zoom = -100;
  addCell(*a.Frames.GetItem(0), 1, INT32_MAX, INT32_MIN);
  addCell(*a.Frames.GetItem(0), 2, 0, 0).Zoom = INT32_MAX;
  TLcfAnimationGraphic graphic;
  graphic.Load(a, false, false);
  screen_.Clear();
  for (int32_t frame : {-1, 1, 2, INT32_MAX}) graphic.DrawFrame(screen_, 160, 120, frame, true);
  for (int32_t i = 0; i < 320 * 240; ++i) ASSERT_EQ(screen_.Pixels()[i], 0) << "pixel " << i;
  // The huge zoom covers the board; none of the others draws.
  graphic.DrawFrame(screen_, INT32_MAX, INT32_MIN, 0);
  graphic.DrawFrame(screen_, 160, 120, 0);
  EXPECT_NE(screen_.Row(0)[0], 0);

  // A missing picture or an animation not loaded draws nothing and plays nothing.
  TLcfAnimationItem missing(2);
  missing.FileName = "Nowhere";
  missing.Frames.Resize(1);
  addCell(*missing.Frames.GetItem(0), 0, 0, 0);
  TLcfAnimationGraphic empty;
  screen_.Clear();
  empty.DrawFrame(screen_, 160, 120, 0);
  EXPECT_EQ(empty.TimingLength(), 0);
  empty.Load(missing, false, false);
  empty.DrawFrame(screen_, 160, 120, 0);
  for (int32_t i = 0; i < 320 * 240; ++i) ASSERT_EQ(screen_.Pixels()[i], 0) << "pixel " << i;
}

}  // namespace
}  // namespace veldra
