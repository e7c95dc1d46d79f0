/*
 * Checks how the tile ids of a chipset picture turn into pixels, attributes and layer passes. The
 * picture is coded in 8 x 8 pieces whose first two pixels give column and row, so a drawn tile
 * reads back as four pieces, and expected places are in those piece units. The graphic keeps a
 * pointer to the chipset item, so a test can change the item's fields and draw again, while a
 * changed picture needs a new file name before it is read.
 */
#include "field/GR_ChipSet.h"

#include <vector>

#include "data/LD_Map.h"
#include "engine/PngWriter.h"
#include "field/FieldPictures.h"

namespace veldra {
namespace {

using Pieces = std::array<TTilePiece, 4>;

class ChipSetGraphic : public ::testing::Test {
 protected:
  void SetUp() override {
    test::WriteXyz(game_.Path() + "ChipSet/Coded.xyz", test::CodedChipSet());
    item_.FileName = "coded";
    graphic_.SetChipSet(&item_);
    graphic_.SetColorKey(true);
  }

  // Draws the tile onto a board of `size` and reads back which 8 x 8 source
  // piece each quarter shows; {-1, -1} for a quarter left undrawn.
  Pieces drawn(int32_t tileId, int32_t counter, int32_t size = 16) {
    TNimbusBoard board(size, size);
    board.Clear(kUntouched);
    graphic_.DrawTile(board, 0, 0, counter, tileId, size);
    test::TColorIndex index(graphic_.Sheet());
    Pieces p;
    const int32_t h = size / 2, step = size / 16;  // source pixel 1 lands at `step`
    for (int32_t q = 0; q < 4; ++q) {
      // Quarters run top left, top right, bottom left, bottom right; at size 32 the second starts
      // at x 16 and its row code is read at x 18.
      const int32_t x = q % 2 * h, y = q / 2 * h;
      const int32_t column = index(board.Row(y)[x]), row = index(board.Row(y)[x + step]);
      p[static_cast<size_t>(q)] = board.Row(y)[x] == kUntouched ? TTilePiece{-1, -1} : TTilePiece{column - 1, row - 1};
    }
    return p;
  }
  // The whole 16 x 16 tile whose corner is pixel (8x, 8y) of the picture.
  static Pieces block(int32_t x, int32_t y) { return {{{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}}}; }

  static constexpr uint16_t kUntouched = 0x1234;
  test::TGameFolder game_;
  // Declared before the graphic, which points to it, so it is destroyed after it.
  TLcfChipSetItem item_{1};
  TLcfChipSetGraphic graphic_;
};

TEST_F(ChipSetGraphic, WaterAndAutotilesAreComposedFromTheirPieces) {
  // Within a water group of 1000 ids, the id is 50 times the corner bits plus an edge variant:
  // 2150 has corner bits 3 and variant 0, so the two top quarters come from row 12 and the two
  // lower ones stay on row 15. Autotiles have 50 ids each: 4246 is autotile 4 with variant 46.
  const struct {
    int32_t Tile;
    Pieces Expected;
  } cases[] = {
      {0, block(0, 8)},                                       // water A, all water around
      {3, {{{0, 6}, {1, 6}, {0, 9}, {1, 9}}}},                 // inner corners
      {34, {{{0, 0}, {1, 4}, {0, 3}, {1, 9}}}},
      {1001, {{{6, 6}, {1, 8}, {0, 9}, {1, 9}}}},              // water B: its own edges
      {1050, {{{0, 10}, {1, 8}, {0, 9}, {1, 9}}}},             // water B, corner bit 0
      {750, block(0, 10)},                                    // every corner replaced
      {816, {{{0, 2}, {1, 8}, {0, 3}, {1, 9}}}},              // bit 4 does nothing
      {2000, block(0, 14)},                                   // deep water
      {2034, {{{0, 0}, {1, 4}, {0, 3}, {1, 15}}}},
      {2049, block(0, 12)},
      {2150, {{{0, 12}, {1, 12}, {0, 15}, {1, 15}}}},          // deep corners
      {47, block(0, 8)},                                      // 47 and 48 repeat 0
      {4000, block(2, 20)},                                   // autotile 0 at (0, 16)
      {4001, {{{4, 16}, {3, 20}, {2, 21}, {3, 21}}}},
      {4246, {{{12, 2}, {17, 2}, {12, 7}, {17, 7}}}},          // autotile 4 at (12, 0), all edges
      {4599, block(18, 24)},                                  // autotile 11, its icon
      {4348, block(14, 12)},                                  // autotile 6 at (12, 8), 48 repeats 0
  };
  for (const auto& c : cases) {
    Pieces composed;
    ASSERT_TRUE(graphic_.ComposedPieces(c.Tile, 0, composed)) << c.Tile;
    EXPECT_EQ(composed, c.Expected) << c.Tile;
    EXPECT_EQ(drawn(c.Tile, 0), c.Expected) << c.Tile;
  }
  Pieces unused;
  // Animated and plain tiles are copied whole and have no composition.
  EXPECT_FALSE(graphic_.ComposedPieces(3000, 0, unused));
  EXPECT_FALSE(graphic_.ComposedPieces(5000, 0, unused));
}

TEST_F(ChipSetGraphic, PiecesScaleWithTheTileSize) {
  EXPECT_EQ(drawn(4001, 0, 32), (Pieces{{{4, 16}, {3, 20}, {2, 21}, {3, 21}}}));
  EXPECT_EQ(drawn(2049, 0, 32), block(0, 12));
}

TEST_F(ChipSetGraphic, WaterAnimatesByTheChipSetsOrderAndSpeed) {
  // A step lasts 24 counts at speed 0 and 12 at speed 1. Order 0 runs 0, 1, 2, 1 and order 1 runs
  // 0, 1, 2, so count 72 gives frame 1 or 0. Below zero the cycle continues backwards: -24 is step
  // -1, the last of the cycle, which is frame 1 or 2.
  const struct {
    int32_t Order, Speed, Counter, Frame;
  } cases[] = {{0, 0, 0, 0},   {0, 0, 23, 0}, {0, 0, 24, 1}, {0, 0, 48, 2},  {0, 0, 72, 1}, {0, 0, 96, 0},
               {1, 0, 24, 1},  {1, 0, 48, 2}, {1, 0, 72, 0}, {0, 1, 12, 1},  {0, 1, 36, 1}, {1, 1, 36, 0},
               {0, 0, -24, 1}, {1, 0, -24, 2}};
  for (const auto& c : cases) {
    item_.WaterOrder = c.Order;
    item_.WaterSpeed = c.Speed;
    const int32_t shift = 2 * c.Frame;
    EXPECT_EQ(drawn(1050, c.Counter), (Pieces{{{shift, 10}, {1 + shift, 8}, {shift, 9}, {1 + shift, 9}}}))
        << c.Order << ' ' << c.Speed << ' ' << c.Counter;
  }
}

TEST_F(ChipSetGraphic, AnimatedTilesStepEverySixFrames) {
  item_.WaterSpeed = 1;  // does not apply to them
  // Thirty counts go past the end of the 24-count cycle, so the wrap to frame 0 is covered.
  for (int32_t counter = 0; counter < 30; ++counter) {
    const int32_t frame = counter / 6 % 4;
    EXPECT_EQ(drawn(3050, counter), block(8, 8 + 2 * frame)) << counter;
  }
  EXPECT_EQ(drawn(3000, 6), block(6, 10));
  // 3149 belongs to the third animated tile, at piece column 10, and count 18 is frame 3, six
  // pieces down from row 8.
  EXPECT_EQ(drawn(3149, 18), block(10, 14));
}

TEST_F(ChipSetGraphic, PlainAndUpperTilesComeFromTheirColumns) {
  // Tiles go six to a row and 16 rows down, then on to the next columns: 5095 is index 95, column
  // 5 and row 15, at (34, 30), and 5096 starts again at (36, 0). Upper tiles begin halfway down
  // those columns; 15000 and 19999 show the last of them, 10143.
  const struct {
    int32_t Tile, X, Y;
  } cases[] = {{5000, 24, 0},   {5005, 34, 0},   {5006, 24, 2},   {5095, 34, 30},  {5096, 36, 0},
               {5143, 46, 14},  {10000, 36, 16}, {10047, 46, 30}, {10048, 48, 0},  {10143, 58, 30},
               {15000, 58, 30}, {19999, 58, 30}};
  for (const auto& c : cases) EXPECT_EQ(drawn(c.Tile, 0), block(c.X, c.Y)) << c.Tile;
}

TEST_F(ChipSetGraphic, IdsThatNameNoTileDrawNothingAndHaveNoAttributes) {
  // All three tables are filled with nonzero values, so a read of some entry in place of the zero
  // answer shows up.
  item_.Terrain.fill(5);
  item_.LowerFlags.fill(0x1f);
  item_.UpperFlags.fill(0x1f);
  const Pieces nothing{{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
  for (int32_t tile : {-32768, -1000, -1, 3150, 3999, 4600, 4999, 5144, 9999}) {
    EXPECT_EQ(drawn(tile, 0), nothing) << tile;
    EXPECT_FALSE(graphic_.IsTileOpaque(tile)) << tile;
    EXPECT_EQ(item_.TerrainOf(tile), 0) << tile;
    EXPECT_EQ(item_.LowerFlagsOf(tile), 0) << tile;
    EXPECT_EQ(item_.UpperFlagsOf(tile), 0) << tile;
  }
  for (int32_t tile : {20000, 32767}) EXPECT_EQ(drawn(tile, 0), nothing) << tile;
}

TEST_F(ChipSetGraphic, AttributesOfEachKindOfTile) {
  // The ids of one tile share an entry: the water groups take 0 to 2, animated tiles 3 to 5,
  // autotiles 6 to 17 and plain tiles 18 onwards. 4321 is autotile 6, hence entry 12.
  const struct {
    int32_t Tile, Index;
  } cases[] = {{0, 0}, {1999, 1}, {2950, 2}, {3100, 5}, {4321, 12}, {5100, 118}, {5143, 161}};
  for (const auto& c : cases) {
    item_.Terrain[static_cast<size_t>(c.Index)] = static_cast<int16_t>(100 + c.Index);
    item_.LowerFlags[static_cast<size_t>(c.Index)] = static_cast<uint8_t>(c.Index);
    EXPECT_EQ(graphic_.ChipSet().TerrainOf(c.Tile), 100 + c.Index) << c.Tile;
    EXPECT_EQ(graphic_.ChipSet().LowerFlagsOf(c.Tile), c.Index) << c.Tile;
  }
  item_.UpperFlags[7] = 0x21;
  EXPECT_EQ(graphic_.ChipSet().UpperFlagsOf(10007), 0x21);
}

TEST_F(ChipSetGraphic, OpaqueFlagsFollowThePicture) {
  for (int32_t tile : {0, 1000, 2049, 3000, 3100, 4000, 4599, 5000, 5143}) EXPECT_TRUE(graphic_.IsTileOpaque(tile));
  EXPECT_FALSE(graphic_.IsTileOpaque(10001));  // not a lower tile

  // One transparent pixel spoils only the tiles whose area holds it.
  TNimbusBitmap b = test::CodedChipSet();
  b.Row(100)[20] = 0;    // under water's animation frames (0, 64, 48 x 64)
  b.Row(70)[66] = 0;     // animated tile 4
  b.Row(130)[50] = 0;    // autotile 1 at (48, 128)
  b.Row(17)[200] = 0;    // plain tile 5006 at (192, 16)
  // A new name is needed, since the picture is not read again under the old one.
  test::WriteXyz(game_.Path() + "ChipSet/Holes.xyz", b);
  TLcfChipSetItem holes(2);
  holes.FileName = "Holes";
  graphic_.SetChipSet(&holes);
  for (int32_t tile : {0, 1000, 2000, 3050, 4050, 5006}) EXPECT_FALSE(graphic_.IsTileOpaque(tile)) << tile;
  for (int32_t tile : {3000, 3100, 4000, 4100, 5000, 5007}) EXPECT_TRUE(graphic_.IsTileOpaque(tile)) << tile;
}

TEST_F(ChipSetGraphic, ClearTilesAreSkippedOnlyWithTheColorKey) {
  TNimbusBitmap b = test::CodedChipSet();
  auto clear = [&](int32_t x, int32_t y) {
    for (int32_t j = 0; j < 16; ++j)
      for (int32_t i = 0; i < 16; ++i) b.Row(y + j)[x + i] = 0;
  };
  clear(288, 128);  // upper tile 0
  clear(208, 0);    // lower tile 5001
  test::WriteXyz(game_.Path() + "ChipSet/Clear.xyz", b);
  TLcfChipSetItem item(2);
  item.FileName = "clear";
  graphic_.SetChipSet(&item);
  for (int32_t tile : {10000, 5001}) {
    TNimbusBoard board(16, 16);
    board.Clear(kUntouched);
    // With the key on, a wholly clear tile leaves the board alone; with it off, palette colour 0
    // is painted over it.
    graphic_.DrawTile(board, 0, 0, 0, tile);
    EXPECT_EQ(board.Row(15)[15], kUntouched) << tile;
    graphic_.SetColorKey(false);
    graphic_.DrawTile(board, 0, 0, 0, tile);
    EXPECT_EQ(board.Row(15)[15], graphic_.Sheet().ColorTable()[0]) << tile;
    graphic_.SetColorKey(true);
  }
  EXPECT_EQ(drawn(10001, 0), block(38, 16));  // its neighbour is drawn
}

TEST_F(ChipSetGraphic, OpacityLevelSetsTheSheetsOpacity) {
  graphic_.SetOpacityLevel(3);
  EXPECT_EQ(graphic_.Sheet().Opacity, 165);
  graphic_.SetOpacityLevel(0);
  EXPECT_EQ(graphic_.Sheet().Opacity, 255);
}

TEST_F(ChipSetGraphic, AutotilePartnersAreFoundByTheirPictures) {
  // Each piece of the coded picture carries its own position, so no autotile matches another.
  for (int32_t i = 0; i < kLowerTileIndices; ++i) EXPECT_EQ(graphic_.AutotilePartner(i), -1) << i;
  // Autotile index 9 (block at (48, 192)) starts with the second cell of index 6 (block at (0, 128)).
  TNimbusBitmap b = test::CodedChipSet();
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x) b.Row(192 + y)[48 + x] = b.Row(128 + y)[16 + x];
  test::WriteXyz(game_.Path() + "ChipSet/Pairs.xyz", b);
  TLcfChipSetItem item(2);
  item.FileName = "pairs";
  graphic_.SetChipSet(&item);
  // The link runs one way, from the block whose second cell was copied to the block that starts
  // with it.
  EXPECT_EQ(graphic_.AutotilePartner(6), 9);
  EXPECT_EQ(graphic_.AutotilePartner(9), -1);
  EXPECT_EQ(graphic_.AutotilePartner(-1), -1);
}

TEST_F(ChipSetGraphic, APictureIsLoadedOnlyWhenItsNameChanges) {
  TLcfChipSetItem same(2);
  same.FileName = "coded";
  // Three bytes make no picture, so correct pixels below mean that the loaded sheet was kept.
  WriteFileBytes(game_.Path() + "ChipSet/Coded.xyz", {1, 2, 3});  // would not load now
  graphic_.SetChipSet(&same);
  EXPECT_EQ(&graphic_.ChipSet(), &same);
  EXPECT_EQ(drawn(5000, 0), block(24, 0));

  TLcfChipSetItem missing(3);
  missing.FileName = "Nowhere";
  graphic_.SetChipSet(&missing);
  EXPECT_EQ(graphic_.PictureName(), "Nowhere");
  EXPECT_TRUE(graphic_.Sheet().IsRectClear(graphic_.Sheet().Bounds()));
  EXPECT_FALSE(graphic_.IsTileOpaque(0));

  graphic_.SetChipSet(nullptr);
  EXPECT_EQ(graphic_.PictureName(), "");
  EXPECT_EQ(graphic_.ChipSet().LowerFlagsOf(5000), 15);  // a chipset of defaults
}

// Records where the backdrop was asked for.
struct Backdrop : TTileBackdrop {
  // Nothing is painted, so the boards keep their own pixels where only the backdrop was asked for.
  void DrawCellBackdrop(TNimbusBoard&, int32_t x, int32_t y) override { cells.push_back({x, y}); }
  std::vector<TTilePiece> cells;
};

TEST_F(ChipSetGraphic, LayerPassesDrawTilesBelowAndAboveTheCharacters) {
  // Two cells: lower 5000 / upper 10001 at (0, 0), lower 5001 (above) / upper 10002 (above) at (1, 0).
  item_.LowerFlags[19] |= TLcfChipSetItem::kAbove;
  // Upper flags count from tile 10000, so 10001 is entry 1, while plain tile 5001 is lower entry
  // 19, after the 18 entries of water, animated tiles and autotiles.
  item_.UpperFlags[1] &= static_cast<uint8_t>(~TLcfChipSetItem::kAbove);
  item_.UpperFlags[2] |= TLcfChipSetItem::kAbove;
  TLcfMapLayer lower(0), upper(10000);
  lower.Resize(2, 1);
  upper.Resize(2, 1);
  lower.SetTile(0, 0, 5000), lower.SetTile(1, 0, 5001);
  upper.SetTile(0, 0, 10001), upper.SetTile(1, 0, 10002);
  test::TColorIndex index(graphic_.Sheet());
  auto pieceAt = [&](const TNimbusBoard& b, int32_t x, int32_t y) {
    return TTilePiece{index(b.Row(y)[x]) - 1, index(b.Row(y)[x + 1]) - 1};
  };
  TNimbusBoard below(32, 16), above(32, 16);
  below.Clear(kUntouched), above.Clear(kUntouched);
  Backdrop backdrop;
  graphic_.DrawLayers(below, lower, upper, 0, 0, 0, TTilePass::Below, &backdrop);
  graphic_.DrawLayers(above, lower, upper, 0, 0, 0, TTilePass::Above, &backdrop);
  EXPECT_EQ(pieceAt(below, 0, 0), (TTilePiece{38, 16}));  // upper over lower
  EXPECT_EQ(below.Row(0)[16], kUntouched);
  EXPECT_EQ(above.Row(0)[0], kUntouched);
  EXPECT_EQ(pieceAt(above, 16, 0), (TTilePiece{40, 16}));
  // The backdrop only in the Below pass, only where the lower tile does not
  // cover: the cells around the map (columns -1 to 2, rows -1 to 1).
  EXPECT_EQ(backdrop.cells.size(), 12u - 2u);
}

TEST_F(ChipSetGraphic, TheScreenPassCoversTwentyTwoBySeventeenCellsAroundTheScrollPosition) {
  TLcfMapLayer lower(0), upper(10000);
  lower.Resize(30, 20);
  upper.Resize(30, 20);
  for (int16_t& cell : lower.Cells()) cell = 3500;  // names no tile: never opaque
  for (int32_t x = 0; x < 30; ++x) lower.SetTile(x, 0, static_cast<int16_t>(5000 + x));
  Backdrop backdrop;
  // The screen is 20 x 15 tiles, and one more cell on each side makes 22 x 17.
  TNimbusBoard screen(320, 240);
  // Origin (37, -5): cell (2, -1) at the corner, 5 pixels into it sideways and 11 down.
  graphic_.DrawLayers(screen, lower, upper, 37, -5, 0, TTilePass::Below, &backdrop);
  ASSERT_FALSE(backdrop.cells.empty());
  // The corner is the cell's start less the origin: 16 - 37 = -21 and -32 + 5 = -27.
  EXPECT_EQ(backdrop.cells.front(), (TTilePiece{-21, -27}));  // cell (1, -2)
  EXPECT_EQ(backdrop.cells.back(), (TTilePiece{315, 229}));   // cell (22, 14)
  EXPECT_EQ(backdrop.cells.size(), 22u * 17u - 22u);          // only map row 0 covers
  test::TColorIndex index(graphic_.Sheet());
  // Map cell (3, 0), tile 5003, lands at (16 - 5, 16 - 11) = (11, 5).
  EXPECT_EQ(index(screen.Row(5)[11]) - 1, 30);
  EXPECT_EQ(index(screen.Row(5)[12]) - 1, 0);

  // A looping layer wraps: cell (-1, 0) is cell (29, 0).
  lower.HorizontalLoop = upper.HorizontalLoop = true;
  TNimbusBoard board(16, 16);
  graphic_.DrawLayers(board, lower, upper, -16, 0, 0, TTilePass::Below);
  EXPECT_EQ(index(board.Row(0)[0]) - 1, 34);  // tile 5029 at (34, 0)
}

}  // namespace
}  // namespace veldra
