// The panorama: its offset frame by frame (auto scroll, following the map,
// wrapping), the wrap margin, the drawing behind see-through tiles, and the
// pictures it cannot show.
#include "field/LGD_Panorama.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "engine/PngWriter.h"
#include "field/FieldPictures.h"
#include "field/GR_ChipSet.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

class Panorama : public ::testing::Test {
 protected:
  // A w x h picture "P" in the game's "Panorama" folder.
  void picture(int32_t w, int32_t h) { test::WriteXyz(folder_.Path() + "Panorama/P.xyz", test::Sign(w, h)); }

  test::TGameFolder folder_;
};

struct TOffsetCase {
  const char* Name;
  int32_t PictureW, PictureH;
  TPanoramaConfig Config;
  int32_t ScrollX, ScrollY;         // the map scroll the panorama follows
  std::vector<int32_t> ExpectX;     // after Configure and FollowMap, then after each frame
  std::vector<int32_t> ExpectY;
};

TPanoramaConfig config(bool loopH, bool loopV, bool autoH, bool autoV, int32_t speedH, int32_t speedV,
                       int32_t mapW = 20, int32_t mapH = 15, bool mapLoopsH = false) {
  TPanoramaConfig c;
  c.File = "P";
  c.Used = true;
  c.LoopH = loopH, c.LoopV = loopV, c.AutoScrollH = autoH, c.AutoScrollV = autoV;
  c.SpeedH = speedH, c.SpeedV = speedV;
  c.MapWidth = mapW, c.MapHeight = mapH, c.MapLoopsH = mapLoopsH;
  c.FollowsMap = true;
  return c;
}

TEST_F(Panorama, OffsetsFrameByFrame) {
  const TOffsetCase cases[] = {
      // Speed -2: 4/32 of a pixel a frame, a pixel in eight.
      {"auto left", 64, 64, config(true, false, true, false, -2, 0), 0, 0, {0, 4, 8, 12, 16, 20, 24, 28, 32}, {}},
      // A positive speed runs the other way, wrapping below 0 (32 pixels: 1024).
      {"auto right wraps", 32, 32, config(true, false, true, false, 3, 0), 0, 0, {0, 1015, 1006, 997}, {}},
      {"auto down wraps", 32, 32, config(false, true, false, true, 0, -40), 0, 0, {}, {0, 576, 128, 704}},
      {"auto up", 32, 32, config(false, true, false, true, 0, 1), 0, 0, {}, {0, 1023, 1022}},
      // The largest speed's square is one step, not an overflow.
      {"speed limited", 32, 32, config(true, false, true, false, INT32_MIN, 0), 0, 0, {0, 16, 32, 48}, {}},
      // Auto scroll needs the loop of its axis.
      {"auto without loop", 480, 32, config(false, false, true, false, -4, 0, 40), 2560, 0, {2560, 2560, 2560}, {}},
      // 40 tiles, 480 pixels: at half the map 80 pixels, at its edge 160.
      {"follows half", 480, 32, config(false, false, false, false, 0, 0, 40), 2560, 0, {2560, 2560}, {}},
      {"follows edge", 480, 32, config(false, false, false, false, 0, 0, 40), 5120, 0, {5120}, {}},
      // Narrower than the screen: never moves sideways.
      {"narrow picture", 300, 32, config(false, false, false, false, 0, 0, 40), 5120, 0, {0}, {}},
      // A map no wider than the screen leaves it at 0.
      {"screen-wide map", 480, 32, config(false, false, false, false, 0, 0, 20), 5120, 0, {0}, {}},
      // Vertically: 30 rows, 360 pixels, at the bottom 120 pixels.
      {"follows down", 32, 360, config(false, false, false, false, 0, 0, 20, 30), 0, 3840, {0}, {3840}},
      // 10000 tiles and a 2000-pixel picture: c x scroll x 2 is past 32 bits.
      {"wide map", 2000, 16, config(false, false, false, false, 0, 0, 10000), 10000 * 256 - 5120, 0, {1680 * 32}, {}},
  };
  for (const TOffsetCase& c : cases) {
    SCOPED_TRACE(c.Name);
    picture(c.PictureW, c.PictureH);
    TLcfgPanorama p;
    p.Configure(c.Config);
    EXPECT_EQ(p.LoadPicture(), "");
    p.FollowMap(c.ScrollX, c.ScrollY);
    const size_t frames = std::max(c.ExpectX.size(), c.ExpectY.size());
    for (size_t f = 0; f < frames; ++f) {
      if (f > 0) p.Update();
      if (f < c.ExpectX.size()) EXPECT_EQ(p.OffsetX, c.ExpectX[f]) << "frame " << f;
      if (f < c.ExpectY.size()) EXPECT_EQ(p.OffsetY, c.ExpectY[f]) << "frame " << f;
    }
  }
}

TEST_F(Panorama, TheMapsScrollMovesALoopingPanoramaAtHalfItsSpeedAndRefollowsTheOthers) {
  picture(480, 64);
  TLcfgPanorama p;
  p.Configure(config(true, false, false, false, 0, 0, 40, 15));
  p.LoadPicture();
  p.ScrolledRight(16, 16, 0);  // 1/16 pixel a unit: one pixel of the map, half a pixel here
  EXPECT_EQ(p.OffsetX, 16);
  p.ScrolledLeft(48, 0, 0);
  EXPECT_EQ(p.OffsetX, 480 * 32 - 32);
  // The vertical axis does not loop: it follows the map (here no farther than the screen).
  p.ScrolledDown(256, 0, 256);
  EXPECT_EQ(p.OffsetY, 0);

  // On a map that loops sideways a non-looping panorama keeps the offset it had.
  TLcfgPanorama q;
  q.Configure(config(false, false, false, false, 0, 0, 40, 15, true));
  q.LoadPicture();
  q.SetOffsetX(5000);
  q.ScrolledRight(256, 3000, 0);
  EXPECT_EQ(q.OffsetX, 5000);
}

TEST_F(Panorama, TheWrapMarginRepeatsThePictureEvenWhenItIsNarrowerThanAPiece) {
  picture(13, 13);
  TLcfgPanorama p;
  p.Configure(config(true, true, false, false, 0, 0));
  ASSERT_EQ(p.LoadPicture(), "");
  const TNimbusSheet& s = p.Sheet();
  ASSERT_EQ(s.Width(), 29);
  ASSERT_EQ(s.Height(), 29);
  for (int32_t y = 0; y < 29; ++y)
    for (int32_t x = 0; x < 29; ++x)
      ASSERT_EQ(s.RowPointer(y)[x], s.RowPointer(y % 13)[x % 13]) << x << "," << y;
}

// What shows through: a row of see-through tiles, a roof whose eaves hang
// over nothing, and solid ground; the panorama scrolled a way and wrapping,
// the map shaking. Compared with the stored picture.
TEST_F(Panorama, ShowsBehindSeeThroughLowerTilesAsStored) {
  test::WriteXyz(folder_.Path() + "Panorama/P.xyz", test::Landscape());
  test::WriteXyz(folder_.Path() + "ChipSet/Scenic.xyz", test::ScenicChipSet());
  TLcfChipSetItem item(1);
  item.FileName = "Scenic";
  TLcfChipSetGraphic chips;
  chips.SetChipSet(&item);
  chips.SetColorKey(true);
  TLcfMapLayer lower(0), upper(10000);
  lower.Resize(22, 17);
  upper.Resize(22, 17);
  for (int32_t y = 0; y < 17; ++y)
    for (int32_t x = 0; x < 22; ++x)
      lower.SetTile(x, y, static_cast<int16_t>(y < 6 || (x + y) % 7 == 0 ? 5007 : y == 6 ? 5006 : 5001));

  TLcfgPanorama p;
  p.Configure(config(true, false, true, false, -6, 0));
  ASSERT_EQ(p.LoadPicture(), "");
  p.SetOffsetX(300 * 32);  // 20 pixels before the picture's end: the margin wraps
  for (int32_t f = 0; f < 16; ++f) p.Update();
  struct TBackdrop : TTileBackdrop {
    TLcfgPanorama* P;
    void DrawCellBackdrop(TNimbusBoard& board, int32_t x, int32_t y) override { P->DrawCell(board, x, y, 3, -2); }
  } backdrop;
  backdrop.P = &p;
  TNimbusBoard board(320, 240);
  board.Clear();
  chips.DrawLayers(board, lower, upper, 3 - 7, -2, 0, TTilePass::Below, &backdrop);
  test::ExpectStoredPicture(board, "panorama-behind-tiles.png");
}

// Missing, rejected (not 256 colours) and empty-named panoramas show black;
// nothing is raised. Unused, nothing at all.
TEST_F(Panorama, PicturesItCannotShowAreBlack) {
  std::filesystem::create_directories(folder_.Path() + "Panorama");
  // A 2 x 2 bitmap of 24 bits a pixel: rows of 6 bytes padded to 8.
  std::vector<uint8_t> bmp = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0,
                              1, 0, 24, 0};
  bmp.resize(54 + 16, 0x7F);
  std::fill(bmp.begin() + 30, bmp.begin() + 54, 0);
  WriteFileBytes(folder_.Path() + "Panorama/True.bmp", bmp);
  WriteFileBytes(folder_.Path() + "Panorama/Broken.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2});
  platform::ForgetFolderListings();
  for (const char* name : {"Nowhere", "True", "Broken", ""}) {
    SCOPED_TRACE(name);
    TLcfgPanorama p;
    TPanoramaConfig c = config(false, false, false, false, 0, 0);
    c.File = name;
    p.Configure(c);
    std::string problem;
    ASSERT_NO_THROW(problem = p.LoadPicture());
    EXPECT_EQ(problem.empty(), std::string(name).empty());
    EXPECT_EQ(p.PictureWidth, 16);
    TNimbusBoard board(16, 16);
    board.Clear(0xFFFF);
    p.DrawCell(board, 0, 0, 0, 0);
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(board.Row(y)[x], 0) << x << "," << y;
  }
  TLcfgPanorama unused;
  unused.Configure(TPanoramaConfig{});
  EXPECT_EQ(unused.LoadPicture(), "");
  EXPECT_EQ(unused.Sheet().Width(), 0);
  TNimbusBoard board(16, 16);
  board.Clear(0xFFFF);
  unused.DrawCell(board, 0, 0, 0, 0);
  EXPECT_EQ(board.Row(8)[8], 0xFFFF);
}

// A map smaller than the screen scrolls to a negative origin, and a
// following panorama takes a negative offset; cells anywhere around the
// screen, shaken either way, still read inside the picture.
TEST_F(Panorama, NegativeOffsetsAndCellsDrawFromInsideThePicture) {
  picture(480, 300);
  TLcfgPanorama p;
  p.Configure(config(false, false, false, false, 0, 0, 10, 8));
  p.LoadPicture();
  p.FollowMap(10 * 256 - 5120, 8 * 256 - 3840);
  EXPECT_LT(p.OffsetX, 0);
  TNimbusBoard board(320, 240);
  for (int32_t y = -31; y < 256; y += 7)
    for (int32_t x = -31; x < 336; x += 5) {
      p.DrawCell(board, x, y, 40, -40);
      p.DrawCell(board, x, y, INT32_MIN / 2, INT32_MAX / 2);
    }
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// A battle layer from the "Frame" folder: a picture there is shown from its
// corner (a layer follows no map); a name found only elsewhere, or a picture
// it cannot show, leaves the layer empty, even after a good one; no name is black.
TEST_F(Panorama, BattleLayersComeFromTheFrameFolderAndAreEmptyWhenTheyCannotBeShown) {
  test::WriteXyz(folder_.Path() + "Frame/F.xyz", test::Sign(40, 30));
  picture(40, 30);  // "P", in the Panorama folder only
  WriteFileBytes(folder_.Path() + "Frame/Broken.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2});
  platform::ForgetFolderListings();
  const struct {
    const char* name;
    bool problem;
    int32_t width, height;
  } cases[] = {{"F", false, 40, 30}, {"P", true, 0, 0}, {"F", false, 40, 30}, {"Broken", true, 0, 0}, {"", false, 16, 16}};
  TLcfgPanorama layer;
  TPanoramaConfig c = config(false, false, false, false, 0, 0, 320, 240);
  c.FollowsMap = false;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    c.File = k.name;
    layer.Configure(c);
    std::string problem;
    ASSERT_NO_THROW(problem = layer.LoadFramePicture(k.name));
    EXPECT_EQ(!problem.empty(), k.problem) << problem;
    EXPECT_EQ(layer.PictureWidth, k.width);
    EXPECT_EQ(layer.PictureHeight, k.height);
    EXPECT_EQ(layer.OffsetX, 0);
    EXPECT_EQ(layer.OffsetY, 0);
    TNimbusBoard board(16, 16);
    board.Clear(0xFFFF);
    layer.DrawCell(board, 0, 0, 0, 0);
    size_t drawn = 0;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) drawn += board.Row(y)[x] != 0xFFFF;
    EXPECT_EQ(drawn > 0, k.width > 0);
  }
}

}  // namespace
}  // namespace veldra
