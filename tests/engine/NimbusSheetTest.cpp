/*
 * Draws tiny sheets onto small boards and compares the resulting 16-bit pixels with values worked
 * out by hand or by a simple model. A sheet holds 8-bit indices, a palette and a colour table
 * derived from it; drawing looks indices up in that table, so a test that edits the palette
 * directly must call RebuildColorTable before it draws. makeIndexSheet sets up a table in which a
 * board pixel equals the index drawn, and picture prints the board as text for comparison. The
 * tests go from the angle functions through colours, blending, clipping and scaled drawing to
 * fills, queries and loading.
 */
#include "engine/NimbusSheet.h"

#include <cmath>
#include <numbers>

#include "base/Errors.h"
#include "engine/NimbusXyz.h"
#include "engine/PngWriter.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// The parts are plain ints so that the tables can list them directly and failures print as numbers
// instead of characters.
struct Rgb565 {
  int r, g, b;
  bool operator==(const Rgb565&) const = default;
};
// Red has the top 5 bits, green the middle 6 and blue the low 5, so 6277 splits into 3, 4, 5.
Rgb565 split(uint16_t c) { return {c >> 11, (c >> 5) & 63, c & 31}; }
// Nothing is masked, so parts must be in range: a green of 64 would spill into red. {3, 4, 5}
// gives 6144 + 128 + 5 = 6277.
uint16_t join(Rgb565 c) { return static_cast<uint16_t>(c.r << 11 | c.g << 5 | c.b); }
std::ostream& operator<<(std::ostream& o, const Rgb565& c) { return o << '(' << c.r << ',' << c.g << ',' << c.b << ')'; }

// A sheet whose colour table maps index i to the 16-bit value i (blue = i), so
// that board pixels show which index was drawn (indices up to 31).
void makeIndexSheet(TNimbusSheet& sheet, int32_t w, int32_t h) {
  // Indices start at 1, which leaves 0 free for the tests of transparency. Keep w * h at 31 or
  // less, because only the first 32 palette entries are set.
  sheet.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) sheet.RowPointer(y)[x] = static_cast<uint8_t>(y * w + x + 1);
  // The colour table keeps the top 5 bits of blue, so i * 8 comes back as exactly i.
  for (int i = 0; i < 32; ++i) sheet.Palette[i] = {0, 0, static_cast<uint8_t>(i * 8), 0};
  sheet.RebuildColorTable();
}

// White cannot be confused with a drawn pixel, since the index sheets only produce values up to
// 31.
constexpr uint16_t kBack = 0xFFFF;

// The board as rows of numbers, kBack shown as '.', for readable failures.
std::vector<std::string> picture(const TNimbusBoard& board) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < board.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < board.Width(); ++x) {
      uint16_t p = board.Row(y)[x];
      row += (x ? " " : "") + (p == kBack ? std::string(".") : std::to_string(p));
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(Sin256, QuarterTurnsAreExactAndTheAngleWraps) {
  // A full turn has 256 steps. Quarter turns are compared exactly because std::sin of pi is not
  // quite 0, and such a remainder could move a pixel once coordinates are rounded.
  EXPECT_EQ(Sin256(0), 0.0);
  EXPECT_EQ(Sin256(64), 1.0);
  EXPECT_EQ(Sin256(128), 0.0);
  EXPECT_EQ(Sin256(192), -1.0);
  EXPECT_EQ(Cos256(64), 0.0);
  EXPECT_EQ(Cos256(128), -1.0);
  EXPECT_DOUBLE_EQ(Sin256(32), std::sqrt(0.5));
  EXPECT_DOUBLE_EQ(Cos256(10), std::cos(10 * std::numbers::pi / 128));
  // The cast wraps as angles do: 296 becomes 40, and -10 becomes 246.
  EXPECT_EQ(Sin256(static_cast<uint8_t>(256 + 40)), Sin256(40));
  EXPECT_EQ(Sin256(static_cast<uint8_t>(-10)), Sin256(246));
}

// ---------------------------------------------------------------------------
// The colour pipeline

struct Tone {
  // Tones are percentages in which 100 changes nothing; s is the saturation, and 0 gives grey.
  int32_t r = 100, g = 100, b = 100, s = 100;
};
// Flash colours run from 0 to 31 for green as well, and level from 0 (no effect) to 32 (the flash
// colour replaces the pixel).
struct Flash {
  int32_t r = 0, g = 0, b = 0, level = 0;
};
struct PipelineCase {
  const char* name;
  TPaletteEntry color;
  Tone own, screen;
  Flash ownFlash, screenFlash;
  int32_t brightness;
  Rgb565 expected;
};

// The expected values fix the order tone, own flash, screen flash, brightness, with fractions
// dropped. A half red flash gives 31 * 16 / 32 = 15. A full green flash gives 62, not 63, because
// the 0 to 31 value is doubled for the 6-bit part. Saturation 50 of pure red lies midway between
// {31, 0, 0} and {9, 18, 9}. Brightness 50 turns 200, 100, 40 into 100, 50, 20 and so into 12, 12,
// 2.
const PipelineCase kPipeline[] = {
    {"neutral truncates to 5/6/5", {255, 128, 7}, {}, {}, {}, {}, 100, {31, 32, 0}},
    {"saturation 0 of pure red", {255, 0, 0}, {100, 100, 100, 0}, {}, {}, {}, 100, {9, 18, 9}},
    {"saturation 50", {255, 0, 0}, {100, 100, 100, 50}, {}, {}, {}, 100, {20, 9, 4}},
    {"saturation 150 clamps", {200, 100, 40}, {100, 100, 100, 150}, {}, {}, {}, 100, {31, 20, 0}},
    {"saturation 200", {200, 100, 40}, {100, 100, 100, 200}, {}, {}, {}, 100, {31, 15, 0}},
    {"red tone 150", {100, 100, 100}, {150, 100, 100, 100}, {}, {}, {}, 100, {21, 25, 12}},
    {"own and screen tones add, clamped", {100, 100, 100}, {150, 50, 100, 100}, {150, 30, 100, 100}, {}, {}, 100,
     {31, 0, 12}},
    {"own flash half red", {0, 0, 0}, {}, {}, {31, 0, 0, 16}, {}, 100, {15, 0, 0}},
    {"screen flash after own flash", {0, 0, 0}, {}, {}, {31, 0, 0, 16}, {0, 31, 0, 32}, 100, {0, 62, 0}},
    {"flash before brightness", {0, 0, 0}, {}, {}, {31, 31, 31, 32}, {}, 50, {15, 31, 15}},
    {"flash values out of range are clamped", {0, 0, 0}, {}, {}, {99, 50, 31, 40}, {}, 100, {31, 62, 31}},
    {"negative flash values are clamped", {248, 252, 248}, {}, {}, {-5, -5, -5, -3}, {}, 100, {31, 63, 31}},
    {"brightness 0 is black", {255, 128, 7}, {}, {}, {}, {}, 0, {0, 0, 0}},
    {"brightness 50", {200, 100, 40}, {}, {}, {}, {}, 50, {12, 12, 2}},
    {"brightness 200 is white", {255, 128, 7}, {}, {}, {}, {}, 200, {31, 63, 31}},
    {"brightness above 200 is clamped", {0, 0, 0}, {}, {}, {}, {}, 350, {31, 63, 31}},
    {"brightness below 0 is clamped", {255, 255, 255}, {}, {}, {}, {}, -20, {0, 0, 0}},
};

TEST(NimbusSheetColors, PipelineTable) {
  for (const PipelineCase& c : kPipeline) {
    SCOPED_TRACE(c.name);
    TNimbusSheet sheet(1, 1);
    sheet.RowPointer(0)[0] = 7;
    sheet.Palette[7] = c.color;
    // The final false stores the values without a rebuild, so the four calls share the single
    // RebuildColorTable below.
    sheet.OwnColor.SetTone(c.own.r, c.own.g, c.own.b, c.own.s, false);
    sheet.ScreenColor.SetTone(c.screen.r, c.screen.g, c.screen.b, c.screen.s, false);
    sheet.OwnColor.SetFlash(c.ownFlash.r, c.ownFlash.g, c.ownFlash.b, c.ownFlash.level, false);
    sheet.ScreenColor.SetFlash(c.screenFlash.r, c.screenFlash.g, c.screenFlash.b, c.screenFlash.level, false);
    sheet.RebuildColorTable();
    // The board's brightness reaches the table when the sheet is drawn.
    TNimbusBoard board(1, 1);
    board.Brightness = c.brightness;
    board.DrawSheet(0, 0, sheet.Bounds(), sheet);
    // The sheet takes over the board's value unclamped, even 350 or -20; only the colours computed
    // from it are limited.
    EXPECT_EQ(sheet.Brightness, c.brightness);
    EXPECT_EQ(split(sheet.ColorTable()[7]), c.expected);
    EXPECT_EQ(split(board.Row(0)[0]), c.expected);
  }
}

TEST(NimbusSheetColors, ControlsRebuildOnlyWhenValuesChangeAndAskedTo) {
  TNimbusSheet sheet(1, 1);
  sheet.Palette[1] = {255, 255, 255, 0};
  sheet.RebuildColorTable();
  ASSERT_EQ(sheet.ColorTable()[1], 0xFFFF);

  // Palette and table now disagree on purpose: the table stays white until something really
  // rebuilds it, which makes each rebuild visible.
  sheet.Palette[1] = {0, 0, 0, 0};  // not rebuilt yet
  sheet.OwnColor.SetTone(100, 100, 100, 100, true);
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF) << "same values: nothing to do";
  sheet.OwnColor.SetFlash(31, 0, 0, 32, false);
  EXPECT_EQ(sheet.ColorTable()[1], 0xFFFF) << "stored without rebuilding";
  EXPECT_EQ(sheet.OwnColor.FlashLevel(), 32);
  // Saturation 99 is the smallest change that counts as new. Black has no colour to lose, so the
  // red result comes from the flash stored earlier without a rebuild.
  sheet.OwnColor.SetTone(100, 100, 100, 99, true);
  EXPECT_EQ(split(sheet.ColorTable()[1]), (Rgb565{31, 0, 0}));
  sheet.OwnColor.ResetColor(true);
  EXPECT_EQ(sheet.ColorTable()[1], 0);
  // The arguments are the four tone values followed by the four flash values. A flash at level 32
  // hides the red tone of 150, so the result is pure green.
  sheet.ScreenColor.SetColor(150, 100, 100, 100, 0, 31, 0, 32, true);
  EXPECT_EQ(split(sheet.ColorTable()[1]), (Rgb565{0, 62, 0}));
  EXPECT_EQ(sheet.ScreenColor.Red(), 150);
}

TEST(NimbusSheetColors, DrawingOnBoardsOfDifferentBrightnessRebuildsEachTime) {
  TNimbusSheet sheet(1, 1);
  sheet.RowPointer(0)[0] = 1;
  sheet.Palette[1] = {200, 100, 40, 0};
  sheet.RebuildColorTable();
  TNimbusBoard dark(1, 1), normal(1, 1);
  dark.Brightness = 50;
  dark.DrawSheet(0, 0, sheet.Bounds(), sheet);
  // The sheet's table still holds the dark colours from the previous draw. Skipping the rebuild
  // here would give 12, 12, 2 on the normal board as well.
  normal.DrawSheet(0, 0, sheet.Bounds(), sheet);
  EXPECT_EQ(split(dark.Row(0)[0]), (Rgb565{12, 12, 2}));
  EXPECT_EQ(split(normal.Row(0)[0]), (Rgb565{25, 25, 5}));
}

// ---------------------------------------------------------------------------
// Blending

struct BlendCase {
  const char* name;
  int32_t opacity;
  bool transparent;
  uint8_t index;
  Rgb565 source, destination, expected;
};

// Fractions are dropped: half of 31 and 63 gives 15 and 31, and opacity 254 already loses one
// step, giving 30 and 62. Only 255 is a pure copy. Transparency depends on the index and not on
// the colour, so index 0 is skipped at any opacity, but drawn when Transparent is off.
const BlendCase kBlend[] = {
    {"255 copies", 255, false, 1, {31, 63, 31}, {3, 4, 5}, {31, 63, 31}},
    {"254 still blends", 254, false, 1, {31, 63, 31}, {0, 0, 0}, {30, 62, 30}},
    {"128 takes a little more of the source", 128, false, 1, {31, 63, 31}, {0, 0, 0}, {15, 31, 15}},
    {"128 mixes both ways", 128, false, 1, {0, 63, 0}, {31, 0, 31}, {15, 31, 15}},
    {"0 keeps the destination", 0, false, 1, {31, 63, 31}, {10, 20, 10}, {10, 20, 10}},
    {"below 0 is clamped", -50, false, 1, {31, 63, 31}, {10, 20, 10}, {10, 20, 10}},
    {"above 255 is clamped", 400, false, 1, {31, 63, 31}, {10, 20, 10}, {31, 63, 31}},
    {"transparent index 0 is skipped", 255, true, 0, {31, 63, 31}, {1, 2, 3}, {1, 2, 3}},
    {"transparent index 0 is skipped when blending", 128, true, 0, {31, 63, 31}, {1, 2, 3}, {1, 2, 3}},
    {"transparent blends other indices", 128, true, 1, {31, 63, 31}, {0, 0, 0}, {15, 31, 15}},
    {"opaque index 0 is drawn", 255, false, 0, {31, 63, 31}, {1, 2, 3}, {31, 63, 31}},
};

TEST(NimbusSheetBlend, Table) {
  for (const BlendCase& c : kBlend) {
    SCOPED_TRACE(c.name);
    TNimbusSheet sheet(1, 1);
    sheet.RowPointer(0)[0] = c.index;
    // Multiplying by 8 and 4 undoes the cut to 5 and 6 bits: 31 becomes 248 and 63 becomes 252,
    // which the table turns back into 31 and 63.
    sheet.Palette[c.index] = {static_cast<uint8_t>(c.source.r * 8), static_cast<uint8_t>(c.source.g * 4),
                              static_cast<uint8_t>(c.source.b * 8), 0};
    sheet.RebuildColorTable();
    // Opacity and Transparent are set after the rebuild because they are read while drawing and
    // are not part of the colour table.
    sheet.Opacity = c.opacity;
    sheet.Transparent = c.transparent;
    TNimbusBoard board(1, 1);
    board.Clear(join(c.destination));
    board.DrawSheet(0, 0, sheet.Bounds(), sheet);
    EXPECT_EQ(split(board.Row(0)[0]), c.expected);
  }
}

// ---------------------------------------------------------------------------
// Clipping: DrawSheet, CopyBoard and CopySheet against a pixel-by-pixel model

TEST(NimbusSheetClipping, ExplicitCases) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 3, 3);  // 1 2 3 / 4 5 6 / 7 8 9
  TNimbusBoard board(4, 3);
  board.Clear(kBack);
  // Sheet column 0 falls on board column -1, so board column 0 starts with index 2, and the third
  // sheet row would land on row 3, below the board.
  board.DrawSheet(-1, 1, {0, 0, 3, 3}, sheet);  // off the left and bottom edges
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . .", "2 3 . .", "5 6 . ."}));
  board.Clear(kBack);
  // Cutting the source on the left must move the target by the same amount: source column -1
  // belongs to board column 2, so sheet column 0 lands on column 3 and shows 4 and 7.
  board.DrawSheet(2, 0, {-1, 1, 2, 5}, sheet);  // source rectangle beyond the sheet on three sides
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . 4", ". . . 7", ". . . ."}));
  board.Clear(kBack);
  board.DrawSheet(0, 0, {2, 2, 1, 3}, sheet);  // inverted: nothing
  board.DrawSheet(4, 0, {0, 0, 3, 3}, sheet);  // right of the board: nothing
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . .", ". . . .", ". . . ."}));
}

TEST(NimbusSheetClipping, SweepAgreesWithPixelModel) {
  // The rectangles cover the whole sheet, an inner part, overhang on different sides, overhang on
  // all sides and an empty width. The loops place each one at 168 positions, from fully off one
  // side of the board to fully off the other.
  const TRect sources[] = {{0, 0, 4, 3}, {1, 1, 3, 3}, {-2, -1, 3, 2}, {2, 1, 7, 9}, {-5, -5, 10, 10}, {3, 0, 3, 3}};
  TNimbusSheet sheet, target;
  makeIndexSheet(sheet, 4, 3);
  for (const TRect& src : sources)
    for (int32_t y = -5; y <= 6; ++y)
      for (int32_t x = -6; x <= 7; ++x) {
        SCOPED_TRACE(testing::Message() << "src " << src.Left << ',' << src.Top << ',' << src.Right << ','
                                        << src.Bottom << " at " << x << ',' << y);
        TNimbusBoard board(5, 4), source(4, 3);
        board.Clear(kBack);
        board.DrawSheet(x, y, src, sheet);
        // The source board gets the same 16-bit values that DrawSheet would write, so one expected
        // value serves both operations.
        for (int32_t sy = 0; sy < 3; ++sy)
          for (int32_t sx = 0; sx < 4; ++sx) source.Row(sy)[sx] = sheet.ColorTable()[sheet.RowPointer(sy)[sx]];
        TNimbusBoard copied(5, 4);
        copied.Clear(kBack);
        copied.CopyBoard(x, y, src, source);
        target.SetSize(5, 4);
        // 0xEE marks untouched pixels; the sheet's own indices only go up to 12.
        target.FillIndex(target.Bounds(), 0xEE);
        target.CopySheet(x, y, src, sheet);
        for (int32_t by = 0; by < 4; ++by)
          for (int32_t bx = 0; bx < 5; ++bx) {
            // The model runs backwards from each target pixel to its source. With src {1, 1, 3, 3}
            // at (2, 0), board pixel (2, 0) maps to sheet pixel (1, 1), which is index 6.
            int32_t sx = bx - x + src.Left, sy = by - y + src.Top;
            bool inside = sx >= std::max(0, src.Left) && sx < std::min(4, src.Right) && sy >= std::max(0, src.Top) &&
                          sy < std::min(3, src.Bottom);
            uint8_t index = inside ? sheet.RowPointer(sy)[sx] : 0;
            ASSERT_EQ(board.Row(by)[bx], inside ? index : kBack) << bx << ',' << by;
            ASSERT_EQ(copied.Row(by)[bx], inside ? index : kBack) << bx << ',' << by;
            ASSERT_EQ(target.RowPointer(by)[bx], inside ? index : 0xEE) << bx << ',' << by;
          }
      }
}

TEST(NimbusSheetClipping, CopiesWithinOnePictureMayOverlap) {
  TNimbusBoard board(4, 4);
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) board.Row(y)[x] = sheet.RowPointer(y)[x];
  // Source and target overlap down and to the right. A plain forward copy would read pixels it had
  // already replaced: (2, 2) would receive the 1 just written to (1, 1) instead of the original 6.
  board.CopyBoard(1, 1, {0, 0, 3, 3}, board);
  sheet.CopySheet(1, 1, {0, 0, 3, 3}, sheet);
  const std::vector<std::string> expected = {"1 2 3 4", "5 1 2 3", "9 5 6 7", "13 9 10 11"};
  EXPECT_EQ(picture(board), expected);
  // The sheet's result is moved onto the board only so that picture can print it.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) board.Row(y)[x] = sheet.RowPointer(y)[x];
  EXPECT_EQ(picture(board), expected);
  board.CopyBoard(0, 0, {1, 1, 4, 4}, board);  // and upward
  EXPECT_EQ(picture(board), (std::vector<std::string>{"1 2 3 4", "5 6 7 3", "9 10 11 7", "13 9 10 11"}));
}

TEST(NimbusSheetClipping, TransparentSourceKeepsIndexZeroOutOfCopies) {
  TNimbusSheet src(2, 1), dst(2, 1);
  src.RowPointer(0)[0] = 0, src.RowPointer(0)[1] = 5;
  dst.FillIndex(dst.Bounds(), 9);
  src.Transparent = true;
  // The source's flag decides, not the target's: index 0 is left out and the old 9 remains. Once
  // the flag is off, the same call writes the 0.
  dst.CopySheet(0, 0, src.Bounds(), src);
  EXPECT_EQ(dst.RowPointer(0)[0], 9);
  EXPECT_EQ(dst.RowPointer(0)[1], 5);
  src.Transparent = false;
  dst.CopySheet(0, 0, src.Bounds(), src);
  EXPECT_EQ(dst.RowPointer(0)[0], 0);
}

// ---------------------------------------------------------------------------
// Stretching, zoom, rotation, waver

TEST(NimbusSheetStretch, ScalesByNearestNeighbour) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  TNimbusBoard board(6, 5);
  board.Clear(kBack);
  // Each sheet pixel covers a 2 x 2 block, since the 4 x 4 target is twice the size of the sheet.
  board.StretchSheet({1, 1, 5, 5}, sheet, sheet.Bounds());
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . . . .", ". 1 1 2 2 .", ". 1 1 2 2 .", ". 3 3 4 4 .",
                                                      ". 3 3 4 4 ."}));
  board.Clear(kBack);
  board.StretchSheet({0, 0, 3, 2}, sheet, {0, 0, 2, 1});  // 3/2 wide: columns 0 0 1
  EXPECT_EQ(picture(board)[0], "1 1 2 . . .");
  EXPECT_EQ(picture(board)[1], "1 1 2 . . .");
  EXPECT_EQ(picture(board)[2], ". . . . . .");
}

TEST(NimbusSheetStretch, ClipsDestinationAndSource) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  TNimbusBoard board(6, 2);
  board.Clear(kBack);
  // The scale comes from the whole target, not from its visible part. Board pixel (0, 0) is 2 of 4
  // into the target, hence source 2 * 2 / 4 = 1.
  board.StretchSheet({-2, -2, 2, 2}, sheet, sheet.Bounds());  // cut off at the top-left: only source (1, 1)
  EXPECT_EQ(picture(board), (std::vector<std::string>{"4 4 . . . .", "4 4 . . . ."}));
  board.Clear(kBack);
  // Source reaching left of and below the sheet: those parts are not drawn.
  board.StretchSheet({0, 0, 6, 2}, sheet, {-1, 1, 2, 3});
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . 3 3 4 4", ". . . . . ."}));
  board.Clear(kBack);
  board.StretchSheet({3, 0, 3, 2}, sheet, sheet.Bounds());  // zero width
  board.StretchSheet({0, 0, 4, 2}, sheet, {1, 1, 1, 2});     // zero-width source
  board.StretchSheet({0, 0, 4, 2}, sheet, {5, 5, 9, 9});     // wholly outside the sheet
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . . . .", ". . . . . ."}));
}

TEST(NimbusSheetStretch, ZoomedDrawsAroundTheCentre) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  TNimbusBoard board(6, 6);
  board.Clear(kBack);
  // The point (3, 3) is the centre and the two 1s are half sizes, so at zoom 1 the target runs
  // from 2 to 4 both ways.
  board.DrawSheetZoomed(3, 3, 1.0, 1, 1, sheet.Bounds(), sheet);
  EXPECT_EQ(picture(board)[2], ". . 1 2 . .");
  EXPECT_EQ(picture(board)[3], ". . 3 4 . .");
  board.Clear(kBack);
  // The edges 3 - 1.5 and 3 + 1.5 are rounded separately, with halves going to the even number, so
  // the picture stays 2 pixels wide despite the larger zoom.
  board.DrawSheetZoomed(3, 3, 1.5, 1, 1, sheet.Bounds(), sheet);  // round(1.5) = 2, round(4.5) = 4
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . . . .", ". . . . . .", ". . 1 2 . .", ". . 3 4 . .",
                                                      ". . . . . .", ". . . . . ."}));
  board.Clear(kBack);
  board.DrawSheetZoomed(3, 3, 2.0, 1, 1, sheet.Bounds(), sheet);
  EXPECT_EQ(picture(board)[0], ". . . . . .");
  EXPECT_EQ(picture(board)[1], ". 1 1 2 2 .");
  EXPECT_EQ(picture(board)[4], ". 3 3 4 4 .");
}

TEST(NimbusSheetRotate, AngleSixtyFourIsAQuarterTurnClockwise) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 3, 2);  // 1 2 3 / 4 5 6
  TNimbusBoard board(6, 6);
  board.Clear(kBack);
  // After a quarter turn the sheet's x axis points down and its y axis points left: 1, 2, 3 run
  // down column 4 from the pivot, and 4, 5, 6 stand in column 3.
  board.DrawSheetRotated(4, 2, 1.0, 64, 0, 0, sheet.Bounds(), sheet);  // pivot: the top-left corner
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . . . .", ". . . . . .", ". . . 4 1 .", ". . . 5 2 .",
                                                      ". . . 6 3 .", ". . . . . ."}));
  board.Clear(kBack);
  board.DrawSheetRotated(2, 2, 1.0, 0, 1, 1, sheet.Bounds(), sheet);  // no turn: pivot (1, 1) on (2, 2)
  EXPECT_EQ(picture(board)[1], ". 1 2 3 . .");
  EXPECT_EQ(picture(board)[2], ". 4 5 6 . .");
  board.Clear(kBack);
  board.DrawSheetRotated(3, 3, 1.0, 128, 0, 0, sheet.Bounds(), sheet);  // half turn about the top-left pixel
  EXPECT_EQ(picture(board)[2], ". 6 5 4 . .");
  EXPECT_EQ(picture(board)[3], ". 3 2 1 . .");
  board.Clear(kBack);
  board.DrawSheetRotated(0, 0, 2.0, 0, 0, 0, sheet.Bounds(), sheet);  // zoom 2
  EXPECT_EQ(picture(board)[0], "1 1 2 2 3 3");
  EXPECT_EQ(picture(board)[3], "4 4 5 5 6 6");
}

TEST(NimbusSheetRotate, SourceOutsideTheSheetAndBadZoomsDrawNothingOutside) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  TNimbusBoard board(4, 4);
  board.Clear(kBack);
  // The pivot counts from the corner of the source rectangle, not of the sheet. Source (-1, -1)
  // therefore lands on board (0, 0), and the sheet's first pixel on (1, 1).
  board.DrawSheetRotated(0, 0, 1.0, 0, 0, 0, {-1, -1, 3, 3}, sheet);
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . .", ". 1 2 .", ". 3 4 .", ". . . ."}));
  board.Clear(kBack);
  // Zero, negative, NaN and infinite zooms have no usable inverse scale. These calls must simply
  // return; the Clear below wipes the board, so the last comparison covers only the final call.
  for (double zoom : {0.0, -1.0, std::nan(""), HUGE_VAL}) board.DrawSheetRotated(1, 1, zoom, 10, 0, 0, sheet.Bounds(), sheet);
  board.DrawSheetRotated(1, 1, 1e-300, 10, 0, 0, sheet.Bounds(), sheet);
  board.DrawSheetRotated(1, 1, 1e300, 10, 0, 0, sheet.Bounds(), sheet);  // fills with one pixel, no overflow
  board.Clear(kBack);
  board.DrawSheetRotated(1, 1, 1.0, 10, 0, 0, {5, 5, 8, 8}, sheet);
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . .", ". . . .", ". . . .", ". . . ."}));
}

TEST(NimbusSheetWaver, RowsFollowTheSine) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 4, 4);
  TNimbusBoard board(8, 4);
  board.Clear(kBack);
  // Four periods over four rows: angles 0, 64, 128, 192, shifts 0, +2, 0, -2.
  board.DrawSheetWaver(4, 2, 1.0, 0, 4, 2, 2, 2, sheet.Bounds(), sheet);
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . 1 2 3 4 . .", ". . . . 5 6 7 8", ". . 9 10 11 12 . .",
                                                      "13 14 15 16 . . . ."}));
  board.Clear(kBack);
  // The angles are now 64, 128, 192 and 0, which moves the rows by +1, 0, -1 and 0 from their
  // usual start at column 2.
  board.DrawSheetWaver(4, 2, 1.0, 64, 4, 1, 2, 2, sheet.Bounds(), sheet);  // phase a quarter on, amplitude 1
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . 1 2 3 4 .", ". . 5 6 7 8 . .", ". 9 10 11 12 . . .",
                                                      ". . 13 14 15 16 . ."}));
}

TEST(NimbusSheetWaver, ZoomsAndClips) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  TNimbusBoard board(5, 3);
  board.Clear(kBack);
  // Zoom 2, two periods: rows 0..3 at angles 0, 64, 128, 192, shifts 0, 4, 0, -4;
  // row 0 lies above the board.
  board.DrawSheetWaver(1, 1, 2.0, 0, 2, 2, 1, 1, sheet.Bounds(), sheet);
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . 1 1", "3 4 4 . .", ". . . . ."}));
  board.Clear(kBack);
  board.DrawSheetWaver(1, 1, 1.0, 0, 0, 1, 1, 1, sheet.Bounds(), sheet);   // no periods
  board.DrawSheetWaver(1, 1, 0.4, 0, 1, 1, 1, 1, sheet.Bounds(), sheet);   // trunc(z * half) = 0
  board.DrawSheetWaver(1, 1, 1.0, 0, 1, 1, 0, 1, sheet.Bounds(), sheet);   // zero half height
  board.DrawSheetWaver(1, 1, 1.0, 0, 1, 1, 1, 1, {4, 4, 6, 6}, sheet);     // source off the sheet
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . . . .", ". . . . .", ". . . . ."}));
  // With amplitude 0 the rows stay straight. The target covers columns 1 and 2, but source column
  // -1 is missing, so only column 2 is drawn.
  board.DrawSheetWaver(2, 1, 1.0, 0, 1, 0, 1, 1, {-1, 0, 1, 2}, sheet);  // source half off the sheet
  EXPECT_EQ(picture(board), (std::vector<std::string>{". . 1 . .", ". . 3 . .", ". . . . ."}));
}

TEST(NimbusSheetEffects, EveryScaledDrawingKeepsTransparentPixels) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 2, 2);
  // Index 0 replaces the top-left pixel, which each of the draws below enlarges to the board's
  // top-left 2 x 2 block.
  sheet.RowPointer(0)[0] = 0;
  sheet.Transparent = true;
  // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
  // and auto can deduce a list only from elements of one type.
  auto draws = {
      +[](TNimbusBoard& b, TNimbusSheet& s) { b.StretchSheet({0, 0, 4, 4}, s, s.Bounds()); },
      +[](TNimbusBoard& b, TNimbusSheet& s) { b.DrawSheetZoomed(2, 2, 2.0, 1, 1, s.Bounds(), s); },
      +[](TNimbusBoard& b, TNimbusSheet& s) { b.DrawSheetRotated(0, 0, 2.0, 0, 0, 0, s.Bounds(), s); },
      +[](TNimbusBoard& b, TNimbusSheet& s) { b.DrawSheetWaver(2, 2, 2.0, 0, 1, 0, 1, 1, s.Bounds(), s); },
  };
  for (auto draw : draws) {
    TNimbusBoard board(4, 4);
    board.Clear(kBack);
    draw(board, sheet);
    EXPECT_EQ(board.Row(0)[0], kBack);
    EXPECT_EQ(board.Row(1)[1], kBack);
    EXPECT_EQ(board.Row(3)[3], 4);
  }
}

// Extreme coordinates must neither overflow (the sanitizer build checks) nor draw.
TEST(NimbusSheetEffects, ExtremeCoordinatesAreSafe) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  // The width of this rectangle is 2^32 - 1 and does not fit in int32_t, so code that computes
  // Right - Left before clipping would overflow.
  const TRect huge{kMin, kMin, kMax, kMax};
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 3, 3);
  TNimbusBoard board(4, 4), other(4, 4);
  board.DrawSheet(kMax, kMin, huge, sheet);
  board.DrawSheet(kMin, kMax, {kMax, kMax, kMin, kMin}, sheet);
  board.StretchSheet(huge, sheet, {kMin, 0, kMax, 2});
  board.StretchSheet({0, 0, 4, 4}, sheet, huge);
  board.DrawSheetZoomed(kMax, kMin, 1e300, kMax, kMax, huge, sheet);
  board.DrawSheetZoomed(kMax, kMin, 1.0, kMin, kMin, huge, sheet);
  board.DrawSheetRotated(kMax, kMin, 1e-300, 33, kMax, kMin, huge, sheet);
  board.DrawSheetRotated(0, 0, 1e9, 200, kMin, kMax, huge, sheet);
  board.DrawSheetWaver(kMax, kMin, 1e9, kMax, 1, kMax, kMax, kMax, huge, sheet);
  board.DrawSheetWaver(0, 0, 3.0, kMin, kMax, kMin, 1, 1, {0, kMin, 3, kMax}, sheet);
  board.CopyBoard(kMin, kMax, huge, other);
  board.FillColor(huge, 1, 2, 3);
  sheet.CopySheet(kMax, kMax, huge, sheet);
  sheet.FillIndex(huge, 1);
  // Both queries cut the rectangle to the 3 x 3 sheet first. That is why huge equals {0, 0, 3, 3}
  // here although its stated size differs.
  EXPECT_TRUE(sheet.IsRectSolid(huge));
  EXPECT_TRUE(sheet.SameContent(huge, {0, 0, 3, 3}));
  TNimbusBitmap bitmap;
  bitmap.Reset(2, 2, 8, true);
  sheet.LoadFromBitmap(bitmap, kMin, kMax);
  sheet.LoadFromBitmap(bitmap, kMax, kMin);
}

// ---------------------------------------------------------------------------
// Fills, hue, mirror and rectangle queries

TEST(NimbusBoard, FillColorFollowsTheBoardBrightnessAndClips) {
  struct {
    int32_t brightness;
    Rgb565 expected;
  } cases[] = {{100, {25, 25, 5}}, {50, {12, 12, 2}}, {150, {28, 44, 18}}, {250, {31, 63, 31}}, {-1, {0, 0, 0}}};
  for (auto& c : cases) {
    TNimbusBoard board(3, 2);
    board.Clear(kBack);
    board.Brightness = c.brightness;
    // After clipping only columns 1 and 2 of row 0 remain, so the neighbours to the left and below
    // must keep kBack.
    board.FillColor({1, -5, 9, 1}, 200, 100, 40);
    EXPECT_EQ(split(board.Row(0)[1]), c.expected) << c.brightness;
    EXPECT_EQ(split(board.Row(0)[2]), c.expected) << c.brightness;
    EXPECT_EQ(board.Row(0)[0], kBack);
    EXPECT_EQ(board.Row(1)[1], kBack);
  }
}

TEST(NimbusBoard, SetSizeClearsAndKeepsTheMembersTheDisplayUses) {
  TNimbusBoard board(4, 3);
  EXPECT_EQ(board.Stride(), 4);
  board.Clear(7);
  // Setting the size the board already has still clears it, so callers cannot count on old pixels
  // surviving.
  board.SetSize(4, 3);
  EXPECT_EQ(board.Row(2)[3], 0);
  // A negative width is stored as 0, while the height is kept independently.
  board.SetSize(-2, 5);
  EXPECT_EQ(board.Width(), 0);
  EXPECT_EQ(board.Height(), 5);
}

struct HueCase {
  const char* name;
  TPaletteEntry color;
  int32_t shift;
  TPaletteEntry expected;
};

// Shifts wrap at 360 degrees, so 480 and -600 both act as 120. The mixed colour has hue 60 * 50 /
// 150 = 20; at 50 its green becomes 50 + 150 * 50 / 60 = 175. In the last two rows hue 0.5 becomes
// 360.5 and 1.5, and halves round to the even number: 360 gives green 0, and 2 gives 120 * 2 / 60
// = 4.
const HueCase kHue[] = {
    {"red to green", {255, 0, 0}, 120, {0, 255, 0}},
    {"negative shift", {255, 0, 0}, -120, {0, 0, 255}},
    {"more than a turn", {255, 0, 0}, 480, {0, 255, 0}},
    {"large negative shift", {255, 0, 0}, -600, {0, 255, 0}},
    {"a mixed colour", {200, 100, 50}, 30, {200, 175, 50}},
    {"grey stays grey", {128, 128, 128}, 90, {128, 128, 128}},
    {"hue 0.5 + 360 rounds to even 360", {120, 1, 0}, 360, {120, 0, 0}},
    {"hue 0.5 + 1 rounds to even 2", {120, 1, 0}, 1, {120, 4, 0}},
};

TEST(NimbusSheetHue, Table) {
  for (const HueCase& c : kHue) {
    SCOPED_TRACE(c.name);
    TNimbusSheet sheet;
    sheet.Palette[0] = c.color;
    // The same colour goes into both ends of the palette, so one call shows that entry 0 is left
    // out while the last entry is still included.
    sheet.Palette[255] = c.color;
    sheet.ShiftHue(c.shift);
    EXPECT_EQ(sheet.Palette[0], c.color) << "entry 0 never changes";
    const TPaletteEntry& got = sheet.Palette[255];
    EXPECT_EQ((std::array<int, 3>{got.Red, got.Green, got.Blue}),
              (std::array<int, 3>{c.expected.Red, c.expected.Green, c.expected.Blue}));
    // No RebuildColorTable is called here: ShiftHue must bring the table up to date itself.
    EXPECT_EQ(split(sheet.ColorTable()[255]), (Rgb565{got.Red / 8, got.Green / 4, got.Blue / 8}));
  }
}

TEST(NimbusSheet, MirrorAndRectangleQueries) {
  TNimbusSheet sheet;
  makeIndexSheet(sheet, 3, 2);
  // Each row is reversed on its own; the order of the rows does not change.
  sheet.Mirror();
  EXPECT_EQ(std::vector<uint8_t>(sheet.Pixels(), sheet.Pixels() + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

  sheet.FillIndex({-1, -1, 1, 5}, 0);
  EXPECT_TRUE(sheet.IsRectClear({0, 0, 1, 2}));
  EXPECT_FALSE(sheet.IsRectClear({0, 0, 2, 1}));
  // Solid means free of index 0, not of one single value: this rectangle holds 2, 1, 5 and 4. A
  // rectangle without pixels counts as both clear and solid, as the last two checks show.
  EXPECT_TRUE(sheet.IsRectSolid({1, 0, 3, 2}));
  EXPECT_FALSE(sheet.IsRectSolid(sheet.Bounds()));
  EXPECT_TRUE(sheet.IsRectClear({2, 2, 2, 2}));
  EXPECT_TRUE(sheet.IsRectSolid({2, 2, 1, 1}));

  TNimbusSheet twins(4, 2);
  twins.FillIndex({0, 0, 2, 2}, 3);
  twins.FillIndex({2, 0, 4, 2}, 3);
  EXPECT_TRUE(twins.SameContent({0, 0, 2, 2}, {2, 0, 4, 2}));
  // Rectangles of different size are never the same here, even where the shared pixels match. Two
  // empty ones are equal, wherever they lie.
  EXPECT_FALSE(twins.SameContent({0, 0, 2, 2}, {2, 0, 4, 1}));
  twins.RowPointer(1)[3] = 4;
  EXPECT_FALSE(twins.SameContent({0, 0, 2, 2}, {2, 0, 4, 2}));
  EXPECT_TRUE(twins.SameContent({0, 0, 0, 0}, {3, 3, 1, 1}));
}

// ---------------------------------------------------------------------------
// Loading

TNimbusBitmap indexedBitmap(int32_t w, int32_t h) {
  TNimbusBitmap b;
  b.Reset(w, h, 8, true);
  // Pixels count up from 1, so a 0 in a loaded sheet can only mean a pixel that the bitmap did not
  // cover.
  for (size_t i = 0; i < b.Pixels.size(); ++i) b.Pixels[i] = static_cast<uint8_t>(i + 1);
  for (int i = 0; i < 256; ++i) b.Palette[i] = {static_cast<uint8_t>(i), 0, 0, 0};
  return b;
}

TEST(NimbusSheetLoad, FromBitmapCopiesWhatFitsFromTheOrigin) {
  TNimbusBitmap bitmap = indexedBitmap(4, 3);  // 1..12
  TNimbusSheet sheet(3, 3);
  // The origin is a point in the bitmap: pixel (2, 1) is 1 * 4 + 2 + 1 = 7. Only 2 x 2 pixels
  // remain from there, so the rest of the 3 x 3 sheet becomes 0. The palette is still taken over
  // in full and the table rebuilt.
  sheet.LoadFromBitmap(bitmap, 2, 1);
  EXPECT_EQ(std::vector<uint8_t>(sheet.Pixels(), sheet.Pixels() + 9), (std::vector<uint8_t>{7, 8, 0, 11, 12, 0, 0, 0, 0}));
  EXPECT_EQ(sheet.Palette[200].Red, 200);
  EXPECT_EQ(split(sheet.ColorTable()[200]), (Rgb565{25, 0, 0}));

  TNimbusSheet grown;
  grown.AutoSize = true;
  grown.LoadFromBitmap(bitmap);
  EXPECT_EQ(grown.Width(), 4);
  EXPECT_EQ(grown.Height(), 3);
  EXPECT_EQ(grown.RowPointer(2)[3], 12);

  TNimbusBitmap truecolour;
  truecolour.Reset(2, 2, 24, false);
  try {
    grown.LoadFromBitmap(truecolour);
    FAIL() << "accepted a truecolour picture";
  } catch (const Exception& e) {
    // The spelling is part of the expected text and must match the thrown message letter for
    // letter.
    EXPECT_STREQ(e.what(), "Inavlid image format");
  }
  TNimbusBitmap fourBit;
  fourBit.Reset(2, 2, 4, true);
  EXPECT_THROW(grown.LoadFromBitmap(fourBit), Exception);
}

TEST(NimbusSheetLoad, FailuresLeaveTheSheetClearedAndRaiseOnlyWhenAsked) {
  test::TempFolder dir;
  TNimbusBitmap bitmap = indexedBitmap(2, 2);
  WriteFileBytes(dir.Path() + "good.xyz", EncodeXyz(bitmap));
  // The header announces a 2 x 2 picture in little-endian numbers, but the three bytes after it
  // are no zlib stream, so the failure comes only at unpacking.
  WriteFileBytes(dir.Path() + "bad.xyz", {'X', 'Y', 'Z', '1', 2, 0, 2, 0, 1, 2, 3});

  TNimbusSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadImage(dir.Path() + "good.xyz", true);
  ASSERT_EQ(sheet.RowPointer(1)[1], 4);
  // With false the error is swallowed, yet the old picture does not survive: pixels, palette and
  // colour table are all reset.
  sheet.LoadImage(dir.Path() + "bad.xyz", false);
  EXPECT_EQ(sheet.RowPointer(1)[1], 0);
  EXPECT_EQ(sheet.Palette[3].Red, 0);
  EXPECT_EQ(sheet.ColorTable()[3], 0);
  sheet.LoadImage(dir.Path() + "missing.png", false);
  sheet.LoadImage("", true);  // no name: nothing to load, no error
  EXPECT_THROW(sheet.LoadImage(dir.Path() + "missing.png", true), EFileOpenError);
  try {
    sheet.LoadImage(dir.Path() + "bad.xyz", true);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Zlib Error");
  }

  // The file holds 1 2 / 3 4. Starting at column 1 leaves 2 and 4 for the first sheet column, and
  // the second column is filled with 0.
  sheet.LoadImage(dir.Path() + "good.xyz", 1, 0, true);  // origin (1, 0); sheet keeps its 2 x 2 size
  EXPECT_EQ(std::vector<uint8_t>(sheet.Pixels(), sheet.Pixels() + 4), (std::vector<uint8_t>{2, 0, 4, 0}));
}

TEST(NimbusSheetLoad, FromBuiltInResources) {
  TNimbusSheet fromBmp, fromXyz;
  fromBmp.AutoSize = fromXyz.AutoSize = true;
  fromBmp.LoadFromResource("VELDRATEST", true);
  // The same test picture is stored in two formats, and both loaders must produce identical pixels
  // and palettes.
  fromXyz.LoadFromXyzResource("veldratest", true);
  ASSERT_EQ(fromBmp.Width(), 4);
  ASSERT_EQ(fromBmp.Height(), 3);
  EXPECT_EQ(std::vector<uint8_t>(fromBmp.Pixels(), fromBmp.Pixels() + 12),
            std::vector<uint8_t>(fromXyz.Pixels(), fromXyz.Pixels() + 12));
  EXPECT_EQ(fromBmp.Palette, fromXyz.Palette);
  EXPECT_EQ(fromXyz.RowPointer(1)[1], 85);  // (1 * 4 + 1) * 17
  EXPECT_EQ(fromXyz.Palette[10], (TPaletteEntry{10, 245, 70, 0}));

  TNimbusSheet missing;
  // A missing resource leaves the new sheet empty when errors are not wanted and throws when they
  // are, just as with files.
  missing.LoadFromXyzResource("NOSUCHPICTURE", false);
  EXPECT_EQ(missing.Width(), 0);
  EXPECT_THROW(missing.LoadFromXyzResource("NOSUCHPICTURE", true), Exception);
  EXPECT_THROW(missing.LoadFromResource("VELDRATEST.XYZ", true), Exception);
}

}  // namespace
}  // namespace veldra
