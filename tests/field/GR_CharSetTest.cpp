/*
 * Checks how character sets are cached by name and how their cells reach a board. Every test
 * starts with the coded picture written to a temporary game folder and loaded as the first cache
 * entry, index_. The cell tests draw one sprite and decode its first two pixels back to a column
 * and row, while the opacity test compares whole boards with sprites drawn by hand. The cache
 * tests look at which names, indices and counts remain after lookups, eviction and clearing.
 */
#include "field/GR_CharSet.h"

#include "game/ResourceLookup.h"
#include "data/LD_Event.h"
#include "field/FieldPictures.h"
#include "platform/TextEncoding.h"

namespace veldra {
namespace {

// Background for drawn(): a corner pixel still of this colour means no sprite was drawn, so the
// coded cells' corner colours must differ from it.
constexpr uint16_t kUntouched = 0x1234;

class CharSetGraphic : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteXyz(game_.Path() + "CharSet/Coded.xyz", test::CodedCharSet());
    index_ = sprites_.UseCharSet("coded");
  }
  // The encoding is global and one test switches it to CP1252, so it is put back for the tests
  // that follow.
  void TearDown() override { platform::SetGameEncoding(platform::kDefaultGameEncoding); }

  struct Cell {
    int32_t Column, Row;  // of 24 x 32 cells in the picture; -1 when nothing was drawn
    bool operator==(const Cell&) const = default;
  };
  // The position given to DrawCharacter is the sprite's bottom centre: (12, 32) puts a 24 x 32
  // cell's corner at (0, 0), where the coded pixels are read. Codes start at 1, hence the - 1. A
  // colour the sheet lacks comes out as -2, which cannot be mistaken for the -1 of an empty board.
  Cell drawn(int32_t frame, int32_t direction, int32_t character, int32_t bushMode = 0) {
    TNimbusBoard board(24, 32);
    board.Clear(kUntouched);
    sprites_.DrawCharacter(board, 12, 32, bushMode, frame, direction, character, index_);
    if (board.Row(0)[0] == kUntouched) return {-1, -1};
    test::TColorIndex index(sprites_.SheetOf(index_));
    return {index(board.Row(0)[0]) - 1, index(board.Row(0)[1]) - 1};
  }

  test::TGameFolder game_;
  TLcfCharSetGraphic sprites_;
  int32_t index_ = -1;
};

// Characters stand four to a row, each three cells wide and four high. Character 5 is in block
// column 1, row 1, so frame 2 and direction 3 give column 1 * 3 + 2 = 5 and row 1 * 4 + 3 = 7.
TEST_F(CharSetGraphic, FramesDirectionsAndCharactersPickTheirCells) {
  const struct {
    int32_t Frame, Direction, Character;
    Cell Expected;
  } cases[] = {
      {2, 3, 5, {5, 7}},   // (72 + 48, 128 + 96)
      {0, 0, 0, {0, 0}},  {1, 2, 0, {1, 2}},  {3, 2, 0, {1, 2}},  // frame 3 shows frame 1
      {1, 1, 3, {10, 1}}, {0, 0, 4, {0, 4}},  {3, 0, 7, {10, 4}}, {2, 3, 7, {11, 7}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(drawn(c.Frame, c.Direction, c.Character), c.Expected) << c.Frame << ' ' << c.Direction << ' ' << c.Character;
}

// Most of these lie just past an accepted range: characters 0 to 7, directions 0 to 3, frames 0 to
// 3 and bush modes 0 to 3. Frame 4 is the first one refused, because 3 is still drawn as frame 1.
TEST_F(CharSetGraphic, ValuesOutsideTheSheetsCellsDrawNothing) {
  const Cell nothing{-1, -1};
  EXPECT_EQ(drawn(0, 0, 8), nothing);
  EXPECT_EQ(drawn(0, 0, -1), nothing);
  EXPECT_EQ(drawn(0, 4, 0), nothing);
  EXPECT_EQ(drawn(4, 0, 0), nothing);
  EXPECT_EQ(drawn(-1, 0, 0), nothing);
  EXPECT_EQ(drawn(0, 0, 0, 4), nothing);
  EXPECT_EQ(drawn(0, 0, 0, -1), nothing);
}

TEST_F(CharSetGraphic, BushModesDrawTheLowerRowsAtHalfOpacity) {
  // Bottom centre (20, 36) puts the sprite's corner at (8, 4), the spot plain() draws to, so the
  // two boards can be compared row by row.
  auto draw = [&](int32_t bushMode, int32_t level) {
    TNimbusBoard board(40, 40);
    board.FillColor(board.Bounds(), 200, 100, 40);
    sprites_.OpacityLevel = level;
    sprites_.DrawCharacter(board, 20, 36, bushMode, 0, 0, 0, index_);
    return board;
  };
  // The sprite at one opacity, drawn by hand.
  auto plain = [&](int32_t opacity) {
    TNimbusBoard board(40, 40);
    board.FillColor(board.Bounds(), 200, 100, 40);
    TNimbusSheet& sheet = sprites_.SheetOf(index_);
    // This opacity stays in the cached sheet, so the next case passes only if DrawCharacter sets
    // its own.
    sheet.Opacity = opacity;
    board.DrawSheet(8, 4, {0, 0, 24, 32}, sheet);
    return board;
  };
  auto sameRows = [](const TNimbusBoard& a, const TNimbusBoard& b, int32_t from, int32_t to) {
    for (int32_t y = from; y < to; ++y)
      if (!std::equal(a.Row(y), a.Row(y) + a.Width(), b.Row(y))) return false;
    return true;
  };
  // Each level takes 30 off 255, and the half is rounded down: level 2 gives 195 and 97. Mode 1
  // splits at sprite row 21, board row 25. With split 32 or 0, one of the two comparisons sees
  // background rows only.
  const struct {
    int32_t Mode, Level, Full, Half, Split;  // rows from Split on (board row 4 + Split) at Half
  } cases[] = {{0, 0, 255, 127, 32}, {1, 2, 195, 97, 21}, {2, 0, 255, 127, 16}, {3, 1, 225, 112, 0}, {1, 7, 45, 22, 21}};
  for (const auto& c : cases) {
    TNimbusBoard got = draw(c.Mode, c.Level), full = plain(c.Full), half = plain(c.Half);
    EXPECT_TRUE(sameRows(got, full, 0, 4 + c.Split)) << c.Mode << ' ' << c.Level;
    EXPECT_TRUE(sameRows(got, half, 4 + c.Split, 40)) << c.Mode << ' ' << c.Level;
  }
}

TEST_F(CharSetGraphic, GreyAndTransparentGoIntoTheSheet) {
  TNimbusSheet& sheet = sprites_.SheetOf(index_);
  sprites_.Grey = true;
  sprites_.Transparent = true;
  // Drawn only for its effect: the settings are expected in the sheet after a draw. The second
  // draw checks that switching them off restores full saturation and opaque drawing.
  drawn(0, 0, 0);
  EXPECT_EQ(sheet.OwnColor.Saturation(), 0);
  EXPECT_EQ(sheet.OwnColor.Red(), 100);
  EXPECT_TRUE(sheet.Transparent);
  sprites_.Grey = false;
  sprites_.Transparent = false;
  drawn(0, 0, 0);
  EXPECT_EQ(sheet.OwnColor.Saturation(), 100);
  EXPECT_FALSE(sheet.Transparent);
}

TEST_F(CharSetGraphic, PicturesComeThroughTheResourceLookup) {
  EXPECT_FALSE(sprites_.SheetOf(index_).IsRectClear({0, 0, 288, 256}));
  // A name without a file still gets an entry, with a fully clear sheet of the usual width. It is
  // 1 because the coded set holds 0.
  const int32_t missing = sprites_.UseCharSet("Nobody");
  EXPECT_EQ(missing, 1);
  EXPECT_EQ(sprites_.NameOf(missing), "Nobody");
  EXPECT_EQ(sprites_.SheetOf(missing).Width(), kCharSetWidth);
  EXPECT_TRUE(sprites_.SheetOf(missing).IsRectClear({0, 0, 288, 256}));
}

TEST_F(CharSetGraphic, NamesDifferingInLetterCaseShareAnEntry) {
  EXPECT_EQ(sprites_.UseCharSet("CODED"), index_);
  EXPECT_EQ(sprites_.IndexOfCharSet("Coded"), index_);
  EXPECT_EQ(sprites_.Count(), 1);
  EXPECT_EQ(sprites_.IndexOfCharSet("coded2"), -1);
  // In Shift-JIS the second byte of a character is not a letter.
  const int32_t a = sprites_.UseCharSet("X\x83\x41"), small = sprites_.UseCharSet("x\x83\x61");
  // The trail bytes 0x41 and 0x61 would be "A" and "a" on their own, so folding byte by byte would
  // merge two different characters. The leading X does fold, as the next lookup shows.
  EXPECT_NE(a, small);
  EXPECT_EQ(sprites_.IndexOfCharSet("x\x83\x41"), a);
  // In a single-byte code page every ASCII letter folds.
  ASSERT_TRUE(platform::SetGameEncoding("CP1252"));
  EXPECT_EQ(sprites_.IndexOfCharSet("\xC9" "A"), sprites_.UseCharSet("\xC9" "a"));
}

// Unmarked entries go from the front until 19 are left. With 25 cached and 10 to 24 marked, 0 to 5
// are dropped. With 22 cached and 0 and 1 marked, those two are passed over and 2 to 4 go.
TEST_F(CharSetGraphic, EndUseEvictsFromTheFrontWhileTwentyOrMoreAreCached) {
  auto name = [](int32_t i) { return "set" + std::to_string(i); };
  const struct {
    int32_t Count;
    std::vector<int32_t> Marked;
    std::vector<int32_t> Kept;
  } cases[] = {
      {25, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
       {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
      {19, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {22, {0, 1}, {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
      {21, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19},  // the last is never examined
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
  };
  for (const auto& c : cases) {
    TLcfCharSetGraphic cache;
    for (int32_t i = 0; i < c.Count; ++i) cache.UseCharSet(name(i));
    // Starts a new round of marks, so having been loaded in the loop above does not protect an
    // entry.
    cache.BeginUse();
    for (int32_t i : c.Marked) cache.UseCharSet(name(i));
    cache.EndUse();
    std::vector<int32_t> kept;
    for (int32_t i = 0; i < cache.Count(); ++i) kept.push_back(std::stoi(cache.NameOf(i).substr(3)));
    EXPECT_EQ(kept, c.Kept) << c.Count;
  }
}

// The preload runs the whole round of marking and evicting itself. The coded set and old0 to old5
// are the seven dropped, so index_ no longer stands for the coded set afterwards.
TEST_F(CharSetGraphic, PreloadUsesTheSetOfEveryPageThatNamesOne) {
  for (int32_t i = 0; i < 24; ++i) sprites_.UseCharSet("old" + std::to_string(i));
  TLcfEvent events;
  events.Resize(2);
  events.GetItem(0)->Pages.Resize(2);
  events.GetItem(0)->Pages.GetItem(0)->CharSet = "Hero";
  events.GetItem(0)->Pages.GetItem(1)->CharSet = "";  // a tile: no set
  events.GetItem(1)->Pages.GetItem(0)->CharSet = "old23";
  sprites_.PreloadCharSets(events);
  EXPECT_GE(sprites_.IndexOfCharSet("hero"), 0);
  EXPECT_GE(sprites_.IndexOfCharSet("old23"), 0);
  EXPECT_EQ(sprites_.IndexOfCharSet(""), -1);
  EXPECT_EQ(sprites_.Count(), 19);  // 26 cached, the first 7 unmarked ones gone
  EXPECT_EQ(sprites_.IndexOfCharSet("coded"), -1);
}

// Clearing also puts the drawing settings back to their defaults, and indices handed out earlier,
// index_ among them, no longer name an entry.
TEST_F(CharSetGraphic, ClearCacheEmptiesItAndResetsTheSettings) {
  sprites_.Transparent = sprites_.Grey = true;
  sprites_.OpacityLevel = 4;
  sprites_.ClearCache();
  EXPECT_EQ(sprites_.Count(), 0);
  EXPECT_EQ(sprites_.IndexOfCharSet("coded"), -1);
  EXPECT_FALSE(sprites_.Transparent);
  EXPECT_FALSE(sprites_.Grey);
  EXPECT_EQ(sprites_.OpacityLevel, 0);
}

}  // namespace
}  // namespace veldra
