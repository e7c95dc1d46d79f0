/*
 * Checks how the system graphic turns its skin, glyph and second system pictures into text, window
 * frames, cursors and small screen items. One fixture paints its skin in memory and compares
 * indexed pixels, either against a second drawing assembled another way or against a skin whose
 * tiles carry known numbers. The other writes bitmap files into a temporary game folder and loads
 * them by name, so the lookup is tested too. Text, windows and cursors go into a sheet passed by
 * the caller, while icons, digits, the timer and gauges go to the board given at construction.
 * Index 0 stands for an unpainted pixel throughout.
 */
#include "game/GR_System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/UiTestSupport.h"
#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "engine/PngWriter.h"
#include "support/TestSupport.h"
#include "game/GameFont.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// Pixels of two sheets of one size are equal.
::testing::AssertionResult sameSheets(const TNimbusSheet& a, const TNimbusSheet& b) {
  // The sizes come first because the loops read b with a's bounds. Only indexes are compared, not
  // palettes.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return ::testing::AssertionFailure() << "sizes differ";
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.RowPointer(y)[x] != b.RowPointer(y)[x])
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << int(a.RowPointer(y)[x])
                                             << " against " << int(b.RowPointer(y)[x]);
  return ::testing::AssertionSuccess();
}

// Blank means index 0 everywhere, so a shadow alone counts as a pixel.
bool anyPixel(const TNimbusSheet& s) { return !s.IsRectClear(s.Bounds()); }

// Needs no game folder: the constructor paints the skin straight into the graphic, and tests
// repaint parts of it to make positions readable.
class SystemGraphicTest : public ::testing::Test {
 protected:
  SystemGraphicTest() : graphic_(screen_, &GameFont()) { test::PaintTestSkin(graphic_.Skin); }

  // The text drawn alone into a fresh sheet of the given size.
  std::unique_ptr<TNimbusSheet> text(std::string_view s, int32_t x = 0, int32_t color = 0, int32_t width = 120,
                                     int32_t height = 20) {
    // The row is fixed at 0, and glyphs then begin at row 2, which is why the tests below add 2 to
    // a glyph's row.
    auto sheet = std::make_unique<TNimbusSheet>(width, height);
    graphic_.DrawText(*sheet, x, 0, color, s);
    return sheet;
  }
  // Pieces drawn one after the other into one sheet: {text, x}.
  std::unique_ptr<TNimbusSheet> pieces(std::initializer_list<std::pair<std::string_view, int32_t>> list) {
    // The size matches the defaults of text(), or sameSheets would fail on the size alone. Pieces
    // must be listed left to right, as a shadow can reach into the next piece and the later
    // drawing wins.
    auto sheet = std::make_unique<TNimbusSheet>(120, 20);
    for (const auto& [s, x] : list) graphic_.DrawText(*sheet, x, 0, 0, s);
    return sheet;
  }

  // Declared before graphic_ because members are constructed in this order and the graphic
  // receives the board in its constructor.
  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
};

TEST_F(SystemGraphicTest, DollarLettersComeFromTheGlyphPictureAndOtherDollarsAreText) {
  // "$A$b": two glyphs of 12 pixels each.
  EXPECT_TRUE(sameSheets(*text("$A$b"), *pieces({{"$A", 0}, {"$b", 12}})));
  // Guards the comparison above: "$A" must be neither the plain letter nor, in the next check, a
  // dollar sign followed by an A 6 pixels on.
  EXPECT_FALSE(sameSheets(*text("$A"), *text("A")));
  EXPECT_FALSE(sameSheets(*text("$A"), *pieces({{"$", 0}, {"A", 6}})));
  // The glyph is the picture's cell: "A" at (0, 0), "b" at (12, 24), in the text colour.
  const auto glyphs = pieces({{"$A", 0}, {"$b", 12}});
  // Letter 0 gives the cell at (0, 0) and letter 1 the one at (12, 24). Only set cell pixels are
  // checked, since a shadow may colour the unset ones.
  for (int32_t letter = 0; letter < 2; ++letter) {
    const int32_t cellX = letter * 12, cellY = letter * 24;
    for (int32_t i = 0; i < 12; ++i)
      for (int32_t j = 0; j < 12; ++j) {
        const bool on = graphic_.GlyphSheet.RowPointer(cellY + i)[cellX + j] != 0;
        if (on) EXPECT_NE(glyphs->RowPointer(i + 2)[12 * letter + j], 0) << letter << " " << i << " " << j;
      }
  }
  // "$$" is one dollar sign of one width; "$" at the end and before a digit is a dollar sign.
  EXPECT_TRUE(sameSheets(*text("$$"), *text("$")));
  // The X lands at 6, not 12, so the pair of dollars advances by a single narrow character.
  EXPECT_TRUE(sameSheets(*text("$$X"), *pieces({{"$", 0}, {"X", 6}})));
  EXPECT_TRUE(sameSheets(*text("X$"), *pieces({{"X", 0}, {"$", 6}})));
  EXPECT_TRUE(sameSheets(*text("$1"), *pieces({{"$", 0}, {"1", 6}})));
  EXPECT_TRUE(anyPixel(*text("$")));
}

TEST_F(SystemGraphicTest, ByteOneAdvancesThreePixelsAndNonCharactersAreBlankSpace) {
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the A would
  // become part of the byte. The same holds for the next line.
  EXPECT_TRUE(sameSheets(*text("\x01" "A"), *text("A", 3)));
  EXPECT_TRUE(sameSheets(*text("\xFF" "A"), *text("A", 6)));  // not a character
  EXPECT_TRUE(sameSheets(*text("A\x88"), *text("A")));         // a lead byte at the end
  EXPECT_FALSE(anyPixel(*text("\x7F\xA0")));
}

// One character drawn at X into a sheet 100 pixels wide, and whether it should appear at all.
struct EdgeCase {
  const char* What;
  const char* Text;
  int32_t X;
  bool Painted;
  // Set for the double-byte cases, which are skipped when the game font is not complete.
  bool NeedsFont;
};

// A character is dropped whole, not cut. In 100 pixels a narrow one at 87 ends at 93 and shows, at
// 88 it ends at 94 and does not; a wide one turns at 81 and 82 for the same reason. The four
// commas and full stops from 0x8141 to 0x8144 get one pixel more: 82 + 12 = 94 still shows, 95
// does not.
TEST_F(SystemGraphicTest, CharactersArePaintedOnlyWhenTheyEndBeforeTheRightEdge) {
  const EdgeCase cases[] = {
      {"single byte at 87", "A", 87, true, false},
      {"single byte at 88", "A", 88, false, false},
      {"two bytes at 81", "$A", 81, true, false},
      {"two bytes at 82", "$A", 82, false, false},
      {"kanji at 81", "\x88\x9F", 81, true, true},
      {"kanji at 82", "\x88\x9F", 82, false, true},
      {"ideographic comma at 82", "\x81\x41", 82, true, true},
      {"ideographic full stop at 82", "\x81\x42", 82, true, true},
      {"full-width comma at 82", "\x81\x43", 82, true, true},
      {"full-width full stop at 82", "\x81\x44", 82, true, true},
      {"full-width full stop at 83", "\x81\x44", 83, false, true},
      {"other punctuation at 82", "\x81\x45", 82, false, true},
  };
  for (const EdgeCase& c : cases) {
    if (c.NeedsFont && !GameFont().Complete()) continue;
    const auto sheet = text(c.Text, c.X, 0, 100);
    // The glyph sits at x and 2 rows down; look only there, the shadow may be elsewhere.
    bool painted = false;
    for (int32_t y = 0; y < 20; ++y)
      for (int32_t x = c.X; x < 100; ++x) painted |= sheet->RowPointer(y)[x] != 0;
    EXPECT_EQ(painted, c.Painted) << c.What;
  }
}

TEST_F(SystemGraphicTest, ColourSwatchAndShadow) {
  // Every pixel of the swatch area different, so that the position read shows.
  for (int32_t y = 48; y < 80; ++y)
    for (int32_t x = 0; x < 160; ++x) graphic_.Skin.RowPointer(y)[x] = static_cast<uint8_t>(40 + (x * 7 + y * 13) % 200);
  // The shadow takes its index from skin pixel (16, 32). It must not be 0 here, as that value
  // turns the shadow off, which the end of this test uses.
  const uint8_t shadow = graphic_.Skin.RowPointer(32)[16];
  ASSERT_NE(shadow, 0);
  const auto glyph = text("$E", 10, 13, 60, 20);  // a filled square from the glyph picture
  int32_t checked = 0;
  for (int32_t i = 0; i < 12; ++i)
    for (int32_t j = 0; j < 12; ++j) {
      // E is the fifth letter, so its cell starts at 4 * 12 = 48. Unset cell pixels are passed
      // over because the shadow may lie there.
      if (graphic_.GlyphSheet.RowPointer(i)[4 * 12 + j] == 0) continue;
      // Swatches are 16 x 16, ten to a row, from row 48. Colour 13 is column 3 of the second row,
      // at (48, 64), and the glyph reads from 2 pixels right and 4 down inside it: (50, 68).
      EXPECT_EQ(glyph->RowPointer(i + 2)[10 + j], graphic_.Skin.RowPointer(68 + i)[50 + j]) << i << " " << j;
      ++checked;
    }
  // With an empty glyph cell the loop above would compare nothing and still pass.
  EXPECT_GT(checked, 50);
  // The shadow shows one pixel right and down of the glyph's last row and column.
  EXPECT_EQ(glyph->RowPointer(13)[10 + 10 + 1], shadow);
  // Colours outside 0..19 are clamped.
  EXPECT_TRUE(sameSheets(*text("Ab", 0, 25), *text("Ab", 0, 19)));
  EXPECT_TRUE(sameSheets(*text("Ab", 0, -4), *text("Ab", 0, 0)));
  // Shows that colours do differ, without which the two clamping checks would prove nothing.
  EXPECT_FALSE(sameSheets(*text("Ab", 0, 1), *text("Ab", 0, 0)));

  // A skin whose pixel (16, 32) is index 0 draws no shadow.
  graphic_.Skin.RowPointer(32)[16] = 0;
  const auto plain = text("$E", 10, 13, 60, 20);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 60; ++x) {
      // The range checks come first so that the glyph sheet is read only inside the cell. The
      // painted swatch holds indexes 40 to 239, never 0, so each set glyph pixel must show.
      const bool inGlyph = x >= 10 && x < 22 && y >= 2 && y < 14 && graphic_.GlyphSheet.RowPointer(y - 2)[48 + x - 10];
      EXPECT_EQ(plain->RowPointer(y)[x] != 0, inGlyph) << x << " " << y;
    }
}

TEST_F(SystemGraphicTest, TextIsClippedToTheSheetOnEverySide) {
  // Drawn into a large sheet at an offset, then compared with the clipped drawing.
  TNimbusSheet large(60, 40);
  // At (14, 10) the two glyphs, 24 pixels wide, fit with their shadow inside 60 x 40, so this
  // drawing is uncut and serves as the reference.
  graphic_.DrawText(large, 14, 10, 2, "$A$B");
  // These offsets cut at the left, top or bottom. The text ends at 28 at the furthest, well short
  // of where characters are dropped whole at the right of a 40 pixel sheet.
  for (const auto& [x, y] : {std::pair{-6, -5}, {-20, 0}, {4, 12}, {0, -13}}) {
    TNimbusSheet small(40, 16);
    graphic_.DrawText(small, x, y, 2, "$A$B");
    for (int32_t sy = 0; sy < 16; ++sy)
      for (int32_t sx = 0; sx < 40; ++sx) {
        // Moves a point of the small sheet to the same point of the text in the large one: with x
        // = -6, column 0 becomes 20. Points outside the large sheet must be unpainted.
        const int32_t lx = sx - x + 14, ly = sy - y + 10;
        const uint8_t expected = lx >= 0 && ly >= 0 && lx < 60 && ly < 40 ? large.RowPointer(ly)[lx] : 0;
        EXPECT_EQ(small.RowPointer(sy)[sx], expected) << x << "," << y << " at " << sx << "," << sy;
      }
  }
}

// A skin whose frame and cursor cells are labelled: tile (tx, ty) of a
// 32 x 32 cell at column c has index 100 + 16 c + tx + 4 ty.
void labelCells(TNimbusSheet& skin) {
  // Cell 1 holds the window frame, cells 2 and 3 the two cursors; cell 0, the background, is left
  // alone. The labels run from 116 to 163, so they are distinct, fit a byte and are never 0.
  for (int32_t cell = 1; cell <= 3; ++cell)
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x) skin.RowPointer(y)[32 * cell + x] = static_cast<uint8_t>(100 + 16 * cell + x / 8 + 4 * (y / 8));
}

// The index labelCells gives to a tile, for example label(1, 3, 3) = 100 + 16 + 3 + 12 = 131.
uint8_t label(int32_t cell, int32_t tx, int32_t ty) { return static_cast<uint8_t>(100 + 16 * cell + tx + 4 * ty); }

// A window size and the edge tiles expected between its corners. Tiles start at 8 and step by 8
// while they begin before the right corner, so width 36 gives 8, 16 and 24, the last one partly
// covered.
struct FrameCase {
  int32_t Width, Height;
  std::vector<int32_t> TopTiles;  // x of each edge tile, in order of k
};

TEST_F(SystemGraphicTest, WindowFramesTileTheEdgesAndPutTheCornersLast) {
  labelCells(graphic_.Skin);
  const FrameCase cases[] = {
      {15, 9, {}}, {16, 16, {}}, {17, 24, {8}}, {24, 24, {8}}, {40, 32, {8, 16, 24}}, {36, 20, {8, 16, 24}},
  };
  for (const FrameCase& c : cases) {
    TNimbusSheet sheet(c.Width, c.Height);
    graphic_.BuildWindowFrame(sheet, 0, 0, c.Width, c.Height);
    const int32_t w = c.Width, h = c.Height;
    for (size_t k = 1; k <= c.TopTiles.size(); ++k) {
      const int32_t x = c.TopTiles[k - 1];
      // At width 17 the only tile starts at 8 and the corner at 9, so the probed column 9 already
      // belongs to the corner.
      if (x + 1 >= w - 8) continue;  // under the corner
      // The edge pattern starts with tile 2 and alternates: 2, 1, 2.
      const int32_t tile = k % 2 ? 2 : 1;
      EXPECT_EQ(sheet.RowPointer(1)[x + 1], label(1, tile, 0)) << w << "x" << h << " top k=" << k;
      EXPECT_EQ(sheet.RowPointer(h - 2)[x + 1], label(1, tile, 3)) << w << "x" << h << " bottom k=" << k;
    }
    EXPECT_EQ(sheet.RowPointer(0)[0], label(1, 0, 0));
    EXPECT_EQ(sheet.RowPointer(0)[w - 1], label(1, 3, 0));
    EXPECT_EQ(sheet.RowPointer(h - 1)[0], label(1, 0, 3));
    EXPECT_EQ(sheet.RowPointer(h - 1)[w - 1], label(1, 3, 3));
    // From this height the first side tile, rows 8 to 15, lies wholly above the bottom corner,
    // which starts at row 16 or lower.
    if (h >= 24) {
      EXPECT_EQ(sheet.RowPointer(9)[0], label(1, 0, 2)) << "left edge, odd k";
      EXPECT_EQ(sheet.RowPointer(9)[w - 1], label(1, 3, 2)) << "right edge, odd k";
    }
    // Nothing but the frame: the middle stays as it was.
    if (w >= 17 && h >= 17) EXPECT_EQ(sheet.RowPointer(h / 2)[w / 2], 0);
  }
  // In an 8 x 8 window all four corners fall on one place: the last one drawn stays.
  TNimbusSheet tiny(8, 8);
  graphic_.BuildWindowFrame(tiny, 0, 0, 8, 8);
  EXPECT_EQ(tiny.RowPointer(0)[0], label(1, 3, 3));
}

TEST_F(SystemGraphicTest, WindowBackgroundStretchesOrTilesAndNarrowWindowsHaveNoFrame) {
  labelCells(graphic_.Skin);
  // Background indexes are 1 to 90, below every frame label, so a pixel tells which of the two
  // painted it.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) graphic_.Skin.RowPointer(y)[x] = static_cast<uint8_t>(1 + (x * 5 + y * 3) % 90);
  auto back = [&](int32_t x, int32_t y) { return graphic_.Skin.RowPointer(y)[x]; };

  TNimbusSheet narrow(7, 40);
  // One pixel narrower than a corner tile: the background is stretched over the whole area and no
  // frame is drawn.
  graphic_.BuildWindow(narrow, 0, 0, 7, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(narrow.RowPointer(y)[x], back(x * 32 / 7, y * 32 / 40));

  TNimbusSheet stretched(64, 48);
  graphic_.BuildWindowBack(stretched, 0, 0, 64, 48);
  // Stretching scales with whole-number division: 63 * 32 / 64 = 31 and 47 * 32 / 48 = 31. In the
  // next check 20 * 32 / 48 gives 13.
  EXPECT_EQ(stretched.RowPointer(47)[63], back(31, 31));
  EXPECT_EQ(stretched.RowPointer(20)[33], back(16, 13));

  // Mode 1 repeats the 32 x 32 cell instead, so column 70 reads column 6 and row 35 reads row 3.
  graphic_.BackgroundMode = 1;
  TNimbusSheet tiled(80, 40);
  graphic_.BuildWindowBack(tiled, 0, 0, 80, 40);
  EXPECT_EQ(tiled.RowPointer(35)[70], back(6, 3));
  EXPECT_EQ(tiled.RowPointer(5)[40], back(8, 5));
}

TEST_F(SystemGraphicTest, CursorsAreBuiltFromTheirFrameCell) {
  labelCells(graphic_.Skin);
  TNimbusSheet sheet(60, 40);
  // The rectangle is left, top, right, bottom with the last two exclusive. The middle tiles start
  // at columns 10, 18 and 26, and the interior row covers rows 12 to 19, hence the probes at 11,
  // 19 and 13.
  graphic_.BuildCursor(sheet, {2, 4, 42, 28}, 0);  // 40 x 24: one interior row of three tiles
  EXPECT_EQ(sheet.RowPointer(4)[2], label(2, 0, 0));
  EXPECT_EQ(sheet.RowPointer(4)[11], label(2, 2, 0));   // top, k = 1
  EXPECT_EQ(sheet.RowPointer(4)[19], label(2, 1, 0));   // top, k = 2
  // Unlike a window frame, a cursor also fills its interior with tiles, alternating in the same
  // way as the edges.
  EXPECT_EQ(sheet.RowPointer(13)[11], label(2, 2, 2));  // interior i = 1, j = 1
  EXPECT_EQ(sheet.RowPointer(13)[19], label(2, 1, 2));  // interior j = 2
  EXPECT_EQ(sheet.RowPointer(13)[2], label(2, 0, 2));   // left, k = 1
  EXPECT_EQ(sheet.RowPointer(13)[41], label(2, 3, 2));  // right
  EXPECT_EQ(sheet.RowPointer(27)[41], label(2, 3, 3));
  // Just above the cursor, and next just right of it: nothing may spill over.
  EXPECT_EQ(sheet.RowPointer(3)[2], 0);
  EXPECT_EQ(sheet.RowPointer(4)[42], 0);

  TNimbusSheet second(60, 40);
  // Cursor 1 uses cell 3 where cursor 0 uses cell 2. At 16 x 16 only the four corners fit.
  graphic_.BuildCursor(second, {0, 0, 16, 16}, 1);
  EXPECT_EQ(second.RowPointer(0)[0], label(3, 0, 0));
  EXPECT_EQ(second.RowPointer(15)[15], label(3, 3, 3));

  TNimbusSheet none(60, 40);
  // Under 8 pixels in either direction, a cursor is not drawn at all.
  graphic_.BuildCursor(none, {0, 0, 7, 20}, 0);
  graphic_.BuildCursor(none, {0, 0, 20, 7}, 0);
  EXPECT_FALSE(anyPixel(none));
}

TEST_F(SystemGraphicTest, WindowsAndCursorsAreClippedToTheSheet) {
  labelCells(graphic_.Skin);
  TNimbusSheet large(100, 100);
  graphic_.BuildWindow(large, 30, 30, 40, 40);
  graphic_.BuildCursor(large, {30, 30, 70, 70}, 0);
  // The offsets leave in view the lower right 20 x 20, the bottom 10 rows, the last 5 columns and
  // the upper left 10 x 10 of the window.
  for (const auto& [x, y] : {std::pair{-20, -20}, {10, -30}, {-35, 5}, {20, 20}}) {
    TNimbusSheet small(30, 30);
    graphic_.BuildWindow(small, x, y, 40, 40);
    graphic_.BuildCursor(small, {x, y, x + 40, y + 40}, 0);
    for (int32_t sy = 0; sy < 30; ++sy)
      for (int32_t sx = 0; sx < 30; ++sx) {
        // Shifts back to the reference window, which stands at (30, 30) in the large sheet.
        const int32_t lx = sx - x + 30, ly = sy - y + 30;
        const bool inside = lx >= 30 && ly >= 30 && lx < 70 && ly < 70;
        EXPECT_EQ(small.RowPointer(sy)[sx], inside ? large.RowPointer(ly)[lx] : 0) << x << "," << y;
      }
  }
}

TEST_F(SystemGraphicTest, ScreenDrawings) {
  test::PaintTestSystem2(graphic_.System2Sheet);
  // Draws the cell at the same place on a board of its own and compares only that rectangle. Going
  // through DrawSheet converts indexes to board colours the same way on both sides. The screen
  // must be blank under the cell beforehand, as see-through pixels would let old content show.
  auto cellOnScreen = [&](TNimbusSheet& sheet, TRect cell, int32_t x, int32_t y) {
    TNimbusBoard expected(320, 240);
    expected.DrawSheet(x, y, cell, sheet);
    for (int32_t j = 0; j < cell.Height(); ++j)
      for (int32_t i = 0; i < cell.Width(); ++i)
        if (screen_.Row(y + j)[x + i] != expected.Row(y + j)[x + i]) return false;
    return true;
  };
  // Animated icon frames 0, 1, 2, 1 for counters 0, 20, 40, 60; row 1 is the second row.
  const int32_t frames[] = {0, 1, 2, 1, 0};
  for (int32_t n = 0; n < 5; ++n) {
    screen_.Clear();
    // The added 5 puts each counter inside its step of 20 rather than on the boundary. The last
    // one, 85, shows the cycle starting again at frame 0.
    graphic_.DrawAnimatedIcon(10, 10, 20 * n + 5, 1);
    EXPECT_TRUE(cellOnScreen(graphic_.System2Sheet, {16 * frames[n], 16, 16 * frames[n] + 16, 32}, 10, 10)) << n;
  }
  // The timer's colon shows during the second half of each second.
  screen_.Clear();
  // Time is counted at 60 to the second: 61 seconds and 29 more, one short of the half second.
  graphic_.DrawTimer(100, 100, 61 * 60 + 29);
  // "01:01": digits at positions 0, 1, 3 and 4.
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {32, 32, 40, 48}, 100, 100));
  // Digits are 8 pixels wide in the skin from x = 32, so 1 is at 40.
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {40, 32, 48, 48}, 108, 100));
  // The colon's place, 116 to 123, must be empty: its whole top row and two points further down
  // are probed.
  EXPECT_TRUE(std::all_of(screen_.Row(100) + 116, screen_.Row(100) + 124, [](uint16_t p) { return p == 0; }) &&
              screen_.Row(108)[118] == 0 && screen_.Row(104)[118] == 0);
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {32, 32, 40, 48}, 124, 100));
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {40, 32, 48, 48}, 132, 100));
  // Drawn over the previous timer without clearing, since only the colon is new. Its cell follows
  // the ten digits: 32 + 10 * 8 = 112.
  graphic_.DrawTimer(100, 100, 61 * 60 + 30);
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {112, 32, 120, 48}, 116, 100));
  // Icons, digits, the shadow's opacity afterwards.
  screen_.Clear();
  graphic_.DrawIcon(50, 60, 3, 2);
  // Icons are 8 x 8 cells counted from x = 128, so column 3, row 2 is at (152, 16).
  EXPECT_TRUE(cellOnScreen(graphic_.Skin, {152, 16, 160, 24}, 50, 60));
  graphic_.DrawNumber(200, 60, 907);
  // The digit n is at 8 * n in row 80 of the second sheet. The number starts at the given x, and
  // the zero in the middle is drawn like any other digit.
  EXPECT_TRUE(cellOnScreen(graphic_.System2Sheet, {72, 80, 80, 96}, 200, 60));
  EXPECT_TRUE(cellOnScreen(graphic_.System2Sheet, {0, 80, 8, 96}, 208, 60));
  EXPECT_TRUE(cellOnScreen(graphic_.System2Sheet, {56, 80, 64, 96}, 216, 60));
  graphic_.DrawShadow(0, 0, 512);
  // The skin also supplies windows and timer digits, so a lowered opacity left behind would make
  // later drawings from it see-through.
  EXPECT_EQ(graphic_.Skin.Opacity, 255);
  // A gauge filled beyond its 25 pixels looks full.
  TNimbusBoard full(320, 240);
  screen_.Clear();
  graphic_.DrawGauge(40, 40, 1, 25);
  // Keeps the gauge at 25 for comparison with the one at 60. The whole board is compared, so a bar
  // running on past its end would show.
  full.CopyBoard(0, 0, screen_.Bounds(), screen_);
  screen_.Clear();
  graphic_.DrawGauge(40, 40, 1, 60);
  EXPECT_TRUE(std::equal(full.Pixels(), full.Pixels() + 320 * 240, screen_.Pixels()));
}

TEST_F(SystemGraphicTest, SetFontNamesTheFont) {
  graphic_.SetFont(0);
  EXPECT_EQ(graphic_.FontName, "Orlana");
  graphic_.SetFont(2);
  EXPECT_EQ(graphic_.FontName, "Pelmora");
  EXPECT_EQ(graphic_.FontChoice, 2);
}

// Loads skins by name from real files. The game and package folders are temporary, so a test finds
// only the pictures it writes itself.
class SkinLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Replaces any package folder set in the environment with an empty one, so that pictures
    // installed on the machine cannot be found by accident.
    setenv("VELDRA_RTP", package_.Path().c_str(), 1);
    Startup().GameDir = game_.Path();
    // Listings are remembered between lookups, so they must be dropped whenever the folders
    // searched change.
    platform::ForgetFolderListings();
  }
  // The environment variable, the game folder setting and the listings outlive the fixture, so
  // later tests would otherwise search folders that belonged to this one.
  void TearDown() override {
    unsetenv("VELDRA_RTP");
    Startup().GameDir.clear();
    platform::ForgetFolderListings();
  }
  test::TempFolder game_, package_;
  TNimbusBoard screen_{320, 240};
};

TEST_F(SkinLoadingTest, LoadsTheThreePicturesAndEmptyNamesClearThem) {
  TNimbusSheet skin, second, frame(320, 240);
  test::PaintTestSkin(skin);
  test::PaintTestSystem2(second);
  frame.Palette[7] = {255, 0, 0, 0};
  frame.FillIndex({0, 0, 320, 8}, 7);
  // The files are written before the first LoadSkin, so no folder listing taken without them can
  // be in use.
  for (const char* folder : {"System", "System2", "Frame"}) fs::create_directories(game_.Path() + folder);
  test::WriteBmp8(game_.Path() + "System/Skin.bmp", skin);
  test::WriteBmp8(game_.Path() + "System2/Second.bmp", second);
  test::WriteBmp8(game_.Path() + "Frame/Border.bmp", frame);

  TLcfSystemGraphic graphic(screen_, &GameFont());
  // The names differ from the files in case and lack the extension: the lookup has to match "skin"
  // to Skin.bmp.
  graphic.LoadSkin("skin", "second", "border");
  // Pixel (0, 32) has index 13 in the test skin, and the background colour comes out as that
  // palette entry.
  EXPECT_EQ(graphic.Skin.RowPointer(32)[0], 13);
  EXPECT_EQ(graphic.BackgroundColor(), skin.Palette[13]);
  EXPECT_EQ(graphic.System2Sheet.RowPointer(80)[3], second.RowPointer(80)[3]);
  // The gauge sheet holds a copy of the 80 x 16 area at (0, 64) of the second picture, with an
  // opacity of its own.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 80; ++x) ASSERT_EQ(graphic.GaugeSheet.RowPointer(y)[x], second.RowPointer(64 + y)[x]);
  EXPECT_EQ(graphic.GaugeSheet.Opacity, 96);
  graphic.DrawFrameOverlay();
  // Pure red becomes 0xF800 in 5-6-5 bits: 31 in the top five. Row 8 is the first below the filled
  // strip, where index 0 leaves the board as it was.
  EXPECT_EQ(screen_.Row(0)[0], 0xF800);
  EXPECT_EQ(screen_.Row(8)[0], 0);

  // The second picture and the overlay were loaded just before, so finding them clear shows that
  // an empty name wipes the old picture.
  graphic.LoadSkin("skin", "", "");
  EXPECT_TRUE(graphic.System2Sheet.IsRectClear(graphic.System2Sheet.Bounds()));
  EXPECT_TRUE(graphic.FrameOverlay.IsRectClear(graphic.FrameOverlay.Bounds()));
  graphic.LoadSkin("no such skin", "", "");  // the game does not have it: an empty skin, no error
  EXPECT_TRUE(graphic.Skin.IsRectClear(graphic.Skin.Bounds()));
}

// Runs on a real game's skin and is skipped when that game is not there. It checks only that
// something was drawn, as the picture's content is not known here.
TEST_F(SkinLoadingTest, TheFixtureGamesSkinBuildsWindowsAndText) {
  VELDRA_REQUIRE_FIXTURES();
  const std::string game = test::FixtureGamesFolder() + "you-may-not/";
  if (!fs::exists(game + "System")) GTEST_SKIP() << "no System folder in " << game;
  Startup().GameDir = game;
  // The game folder has changed since SetUp, so listings have to be read anew. TearDown puts both
  // back.
  platform::ForgetFolderListings();
  TLcfSystemGraphic graphic(screen_, &GameFont());
  graphic.LoadSkin("mySystem", "", "");
  EXPECT_FALSE(graphic.Skin.IsRectClear(graphic.Skin.Bounds()));
  TNimbusSheet window(120, 40);
  graphic.BuildWindow(window, 0, 0, 120, 40);
  graphic.BuildCursor(window, {4, 8, 116, 24}, 0);
  graphic.DrawText(window, 8, 8, 0, "Hello");
  // The area of the text: five characters of 6 pixels from x = 8, and 12 glyph rows starting 2
  // below y = 8.
  EXPECT_FALSE(window.IsRectClear({8, 10, 38, 22}));
  // For a look: build/.../ui-FixtureSkin.png.
  window.Palette = graphic.Skin.Palette;
  // The window's pixels are indexes into the skin's palette, so it takes that palette over. The
  // colour table must be rebuilt after the change and before DrawSheet uses it.
  window.RebuildColorTable();
  screen_.DrawSheet(100, 100, window.Bounds(), window);
  screen_.DrawSheet(0, 0, graphic.Skin.Bounds(), graphic.Skin);
  WriteFileBytes(std::string(VELDRA_BUILD_DIR) + "/ui-FixtureSkin.png",
                 EncodePngRgb565(320, 240, screen_.Pixels(), screen_.Stride()));
}

}  // namespace
}  // namespace veldra
