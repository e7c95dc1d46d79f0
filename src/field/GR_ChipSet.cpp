/*
 * Draws map cells from a chipset picture and keeps what it has worked out about that picture.
 * SetChipSet loads the sheet, and computeRecords then stores for each tile index where it lies and
 * whether it is fully solid or clear, so that drawing needs no pixel tests. DrawLayers walks the
 * visible cells and hands each tile to DrawTile, which copies one square or joins four 8-pixel
 * pieces from ComposedPieces. Piece positions are in 8-pixel units throughout. The records
 * describe the current sheet, so they have to be recomputed whenever it changes.
 */
#include "field/GR_ChipSet.h"

#include <algorithm>

#include "game/ResourceLookup.h"
#include "data/LD_Map.h"

namespace veldra {

// Rounds toward minus infinity for a positive n, where plain division rounds toward zero. With n =
// 16, -1 gives -(16 / 16) = -1 and -17 gives -(32 / 16) = -2, so cells left of or above the map's
// origin are numbered without a gap.
int32_t FloorDiv(int32_t value, int32_t n) { return value >= 0 ? value / n : -((-value + n - 1) / n); }

namespace {

using PieceSet = std::array<TTilePiece, 4>;

// Per variant (tile id mod 50): the four pieces relative to the block origin,
// of water A, and of autotiles.
constexpr PieceSet kWaterPieces[50] = {
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},  // 0
    {{{0, 6}, {1, 8}, {0, 9}, {1, 9}}},  // 1
    {{{0, 8}, {1, 6}, {0, 9}, {1, 9}}},  // 2
    {{{0, 6}, {1, 6}, {0, 9}, {1, 9}}},  // 3
    {{{0, 8}, {1, 8}, {0, 9}, {1, 7}}},  // 4
    {{{0, 6}, {1, 8}, {0, 9}, {1, 7}}},  // 5
    {{{0, 8}, {1, 6}, {0, 9}, {1, 7}}},  // 6
    {{{0, 6}, {1, 6}, {0, 9}, {1, 7}}},  // 7
    {{{0, 8}, {1, 8}, {0, 7}, {1, 9}}},  // 8
    {{{0, 6}, {1, 8}, {0, 7}, {1, 9}}},  // 9
    {{{0, 8}, {1, 6}, {0, 7}, {1, 9}}},  // 10
    {{{0, 6}, {1, 6}, {0, 7}, {1, 9}}},  // 11
    {{{0, 8}, {1, 8}, {0, 7}, {1, 7}}},  // 12
    {{{0, 6}, {1, 8}, {0, 7}, {1, 7}}},  // 13
    {{{0, 8}, {1, 6}, {0, 7}, {1, 7}}},  // 14
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},  // 15
    {{{0, 2}, {1, 8}, {0, 3}, {1, 9}}},  // 16
    {{{0, 2}, {1, 6}, {0, 3}, {1, 9}}},  // 17
    {{{0, 2}, {1, 8}, {0, 3}, {1, 7}}},  // 18
    {{{0, 2}, {1, 6}, {0, 3}, {1, 7}}},  // 19
    {{{0, 4}, {1, 4}, {0, 9}, {1, 9}}},  // 20
    {{{0, 4}, {1, 4}, {0, 9}, {1, 7}}},  // 21
    {{{0, 4}, {1, 4}, {0, 7}, {1, 9}}},  // 22
    {{{0, 4}, {1, 4}, {0, 7}, {1, 7}}},  // 23
    {{{0, 8}, {1, 2}, {0, 9}, {1, 3}}},  // 24
    {{{0, 8}, {1, 2}, {0, 7}, {1, 3}}},  // 25
    {{{0, 6}, {1, 2}, {0, 9}, {1, 3}}},  // 26
    {{{0, 6}, {1, 2}, {0, 7}, {1, 3}}},  // 27
    {{{0, 8}, {1, 8}, {0, 5}, {1, 5}}},  // 28
    {{{0, 6}, {1, 8}, {0, 5}, {1, 5}}},  // 29
    {{{0, 8}, {1, 6}, {0, 5}, {1, 5}}},  // 30
    {{{0, 6}, {1, 6}, {0, 5}, {1, 5}}},  // 31
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}},  // 32
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},  // 33
    {{{0, 0}, {1, 4}, {0, 3}, {1, 9}}},  // 34
    {{{0, 0}, {1, 4}, {0, 3}, {1, 7}}},  // 35
    {{{0, 4}, {1, 0}, {0, 9}, {1, 3}}},  // 36
    {{{0, 4}, {1, 0}, {0, 7}, {1, 3}}},  // 37
    {{{0, 8}, {1, 2}, {0, 5}, {1, 1}}},  // 38
    {{{0, 6}, {1, 2}, {0, 5}, {1, 1}}},  // 39
    {{{0, 2}, {1, 8}, {0, 1}, {1, 5}}},  // 40
    {{{0, 2}, {1, 6}, {0, 1}, {1, 5}}},  // 41
    {{{0, 0}, {1, 0}, {0, 3}, {1, 3}}},  // 42
    {{{0, 0}, {1, 4}, {0, 1}, {1, 5}}},  // 43
    {{{0, 2}, {1, 2}, {0, 1}, {1, 1}}},  // 44
    {{{0, 4}, {1, 0}, {0, 5}, {1, 1}}},  // 45
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // 46
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},  // 47
    {{{0, 8}, {1, 8}, {0, 9}, {1, 9}}},  // 48
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // 49
};
// Pieces run top left, top right, bottom left, bottom right, and the variants are those
// AutotileVariant returns. Variant 1, with only the north-west corner differing, takes {4, 0} for
// its top left and the other three from variant 0. Entries 47 and 48 repeat variant 0, and 49 is
// the block's first cell.
constexpr PieceSet kAutotilePieces[50] = {
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},  // 0
    {{{4, 0}, {3, 4}, {2, 5}, {3, 5}}},  // 1
    {{{2, 4}, {5, 0}, {2, 5}, {3, 5}}},  // 2
    {{{4, 0}, {5, 0}, {2, 5}, {3, 5}}},  // 3
    {{{2, 4}, {3, 4}, {2, 5}, {5, 1}}},  // 4
    {{{4, 0}, {3, 4}, {2, 5}, {5, 1}}},  // 5
    {{{2, 4}, {5, 0}, {2, 5}, {5, 1}}},  // 6
    {{{4, 0}, {5, 0}, {2, 5}, {5, 1}}},  // 7
    {{{2, 4}, {3, 4}, {4, 1}, {3, 5}}},  // 8
    {{{4, 0}, {3, 4}, {4, 1}, {3, 5}}},  // 9
    {{{2, 4}, {5, 0}, {4, 1}, {3, 5}}},  // 10
    {{{4, 0}, {5, 0}, {4, 1}, {3, 5}}},  // 11
    {{{2, 4}, {3, 4}, {4, 1}, {5, 1}}},  // 12
    {{{4, 0}, {3, 4}, {4, 1}, {5, 1}}},  // 13
    {{{2, 4}, {5, 0}, {4, 1}, {5, 1}}},  // 14
    {{{4, 0}, {5, 0}, {4, 1}, {5, 1}}},  // 15
    {{{0, 4}, {1, 4}, {0, 5}, {1, 5}}},  // 16
    {{{0, 4}, {5, 0}, {0, 5}, {1, 5}}},  // 17
    {{{0, 4}, {1, 4}, {0, 5}, {5, 1}}},  // 18
    {{{0, 4}, {5, 0}, {0, 5}, {5, 1}}},  // 19
    {{{2, 2}, {3, 2}, {2, 3}, {3, 3}}},  // 20
    {{{2, 2}, {3, 2}, {2, 3}, {5, 1}}},  // 21
    {{{2, 2}, {3, 2}, {4, 1}, {3, 3}}},  // 22
    {{{2, 2}, {3, 2}, {4, 1}, {5, 1}}},  // 23
    {{{4, 4}, {5, 4}, {4, 5}, {5, 5}}},  // 24
    {{{4, 4}, {5, 4}, {4, 1}, {5, 5}}},  // 25
    {{{4, 0}, {5, 4}, {4, 5}, {5, 5}}},  // 26
    {{{4, 0}, {5, 4}, {4, 1}, {5, 5}}},  // 27
    {{{2, 6}, {3, 6}, {2, 7}, {3, 7}}},  // 28
    {{{4, 0}, {3, 6}, {2, 7}, {3, 7}}},  // 29
    {{{2, 6}, {5, 0}, {2, 7}, {3, 7}}},  // 30
    {{{4, 0}, {5, 0}, {2, 7}, {3, 7}}},  // 31
    {{{0, 4}, {5, 4}, {0, 5}, {5, 5}}},  // 32
    {{{2, 2}, {3, 2}, {2, 7}, {3, 7}}},  // 33
    {{{0, 2}, {1, 2}, {0, 3}, {1, 3}}},  // 34
    {{{0, 2}, {1, 2}, {0, 3}, {5, 1}}},  // 35
    {{{4, 2}, {5, 2}, {4, 3}, {5, 3}}},  // 36
    {{{4, 2}, {5, 2}, {4, 1}, {5, 3}}},  // 37
    {{{4, 6}, {5, 6}, {4, 7}, {5, 7}}},  // 38
    {{{4, 0}, {5, 6}, {4, 7}, {5, 7}}},  // 39
    {{{0, 6}, {1, 6}, {0, 7}, {1, 7}}},  // 40
    {{{0, 6}, {5, 0}, {0, 7}, {1, 7}}},  // 41
    {{{0, 2}, {5, 2}, {0, 3}, {5, 3}}},  // 42
    {{{0, 2}, {1, 2}, {0, 7}, {1, 7}}},  // 43
    {{{0, 6}, {5, 6}, {0, 7}, {5, 7}}},  // 44
    {{{4, 2}, {5, 2}, {4, 7}, {5, 7}}},  // 45
    {{{0, 2}, {5, 2}, {0, 7}, {5, 7}}},  // 46
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},  // 47
    {{{2, 4}, {3, 4}, {2, 5}, {3, 5}}},  // 48
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // 49
};

// Block origins of the lower indices 0 to 17, in 8-pixel units.
constexpr TTilePiece kBlockOrigins[18] = {{0, 0},   {0, 0},   {0, 0},  {6, 8},   {8, 8},   {10, 8},
                                          {0, 16},  {6, 16},  {0, 24}, {6, 24},  {12, 0},  {18, 0},
                                          {12, 8},  {18, 8},  {12, 16}, {18, 16}, {12, 24}, {18, 24}};
// These two limits must agree with kFirstAutotile and kFirstPlain in AutotileFit.cpp, because the
// partner table filled here is read there by the same indices.
constexpr int32_t kFirstAutotile = 6;
constexpr int32_t kFirstLowerTile = 18;

// The corner pieces water shows where shallow and deep water meet.
constexpr PieceSet kShallowCorners = {{{0, 10}, {1, 10}, {0, 11}, {1, 11}}};
// Also the whole picture of deep water's variant 49.
constexpr PieceSet kDeepCorners = {{{0, 12}, {1, 12}, {0, 13}, {1, 13}}};

// Modulo that is never negative, for frame counters of any sign.
int32_t wrap(int32_t value, int32_t n) { return ((value % n) + n) % n; }


// The position is in 8-pixel units but the size is in pixels: {2, 1} with 16 x 16 gives left 16,
// top 8, right 32, bottom 24.
TRect unitRect(TTilePiece at, int32_t width, int32_t height) {
  return {at.X * 8, at.Y * 8, at.X * 8 + width, at.Y * 8 + height};
}

// Whether the four pieces lie together in the picture as one 16-pixel square, so that a single
// copy can replace four. Autotile variant 0 passes; variant 1 fails because its top left piece
// comes from elsewhere in the block.
bool contiguous(const PieceSet& p) {
  return p[1] == TTilePiece{p[0].X + 1, p[0].Y} && p[2] == TTilePiece{p[0].X, p[0].Y + 1} &&
         p[3] == TTilePiece{p[0].X + 1, p[0].Y + 1};
}

// Stands in while no chipset is set, so ChipSet() can return a reference without its callers
// testing for null.
const TLcfChipSetItem& defaultChipSet() {
  static const TLcfChipSetItem item(0);
  return item;
}

}  // namespace

// Each test relies on the ones before it having failed, so their order matters. The gaps between
// the ranges (3150 to 3999, 4600 to 4999, and from the last lower tile up to 9999) are None,
// matching the ids for which LowerTileIndex returns -1.
TTileKind TileKindOf(int32_t tileId) {
  if (tileId < 0) return TTileKind::None;
  if (tileId < 3000) return TTileKind::Water;
  if (tileId < 3150) return TTileKind::Animated;
  if (tileId < 4000) return TTileKind::None;
  if (tileId < 4600) return TTileKind::Autotile;
  if (tileId < 5000) return TTileKind::None;
  if (tileId < 5000 + kLowerTileIndices - kFirstLowerTile) return TTileKind::Lower;
  if (tileId < 10000) return TTileKind::None;
  if (tileId < 20000) return TTileKind::Upper;
  return TTileKind::None;
}

// Fills the records from the still empty sheet, so that origins and partners are defined before
// the first SetChipSet.
TLcfChipSetGraphic::TLcfChipSetGraphic() { computeRecords(); }

const TLcfChipSetItem& TLcfChipSetGraphic::ChipSet() const { return item_ ? *item_ : defaultChipSet(); }

void TLcfChipSetGraphic::SetChipSet(const TLcfChipSetItem* item) {
  // Stored before the early return because two chipsets may share a picture and still differ in
  // flags or water settings. Only the pointer is kept, so the item has to outlive its use here.
  item_ = item;
  const std::string& name = item ? item->FileName : std::string();
  if (name == pictureName_) return;
  pictureName_ = name;
  // Cleared before the search, so a chipset whose file is not found does not go on showing the
  // previous picture.
  sheet_.Clear();
  TResourceFile file = FindResourceFile(name, "ChipSet", PictureExtensions);
  if (file.Found()) sheet_.LoadImage(file.Path, false);
  computeRecords();
}

void TLcfChipSetGraphic::computeRecords() {
  const TNimbusSheet& s = sheet_;
  // These rectangles are exactly what water can draw from. Three frames reach columns 0 to 5 and
  // rows 0 to 15, and water B's own edges use columns 6 to 11 in rows 0 to 7. One answer serves
  // all three water types, since a single tile may mix pieces from all over the area.
  const bool waterOpaque = s.IsRectSolid({0, 0, 96, 64}) && s.IsRectSolid({0, 64, 48, 128});
  // Animated tiles are tested over their four stacked frames and autotiles over the whole 48 x 64
  // block, so Opaque holds for any frame or variant.
  for (int32_t i = 0; i < kFirstLowerTile; ++i) {
    LowerRecord& r = lower_[static_cast<size_t>(i)];
    r.Origin = kBlockOrigins[i];
    r.Clear = false;
    if (i < 3)
      r.Opaque = waterOpaque;
    else if (i < kFirstAutotile)
      r.Opaque = s.IsRectSolid(unitRect(r.Origin, 16, 64));
    else
      r.Opaque = s.IsRectSolid(unitRect(r.Origin, 48, 64));
  }
  for (int32_t i = kFirstLowerTile; i < kLowerTileIndices; ++i) {
    LowerRecord& r = lower_[static_cast<size_t>(i)];
    // Plain tiles fill blocks of 6 x 16 = 96 tiles, and each block starts 12 units right of the
    // last. Index 25 lands at {26, 2}, pixel 208, 16; index 114 is the 97th tile and opens the
    // next block at {36, 0}. Using i % 6 in place of (i - 18) % 6 works because 18 is a multiple
    // of 6.
    r.Origin = {(i - 18) / 96 * 12 + i % 6 * 2 + 24, (i - 18) % 96 / 6 * 2};
    r.Clear = s.IsRectClear(unitRect(r.Origin, 16, 16));
    r.Opaque = s.IsRectSolid(unitRect(r.Origin, 16, 16));
  }
  for (int32_t k = 0; k < kUpperTileIndices; ++k) {
    UpperRecord& r = upper_[static_cast<size_t>(k)];
    // Upper tiles continue in the lower half of the block where the plain lower tiles stop, hence
    // the 48. Tile 0 lies at {36, 16}, and tile 48 starts the following block at {48, 0}.
    r.Origin = {(k + 48) / 96 * 12 + k % 6 * 2 + 36, (k + 48) % 96 / 6 * 2};
    r.Clear = s.IsRectClear(unitRect(r.Origin, 16, 16));
  }
  // An autotile continues into the block whose first cell equals its own
  // second cell (the random map generator joins such pairs as one kind).
  partner_.fill(-1);
  for (int32_t i = kFirstAutotile; i < kFirstLowerTile; ++i) {
    const TTilePiece o = kBlockOrigins[i];
    const TRect second = unitRect({o.X + 2, o.Y}, 16, 16);
    for (int32_t j = kFirstAutotile; j < kFirstLowerTile; ++j)
      if (s.SameContent(unitRect(kBlockOrigins[j], 16, 16), second)) {
        // The first matching block wins. The search includes i itself, so an autotile whose first
        // two cells are equal can become its own partner, which joins nothing that did not join
        // already.
        partner_[static_cast<size_t>(i)] = j;
        break;
      }
  }
}

int32_t TLcfChipSetGraphic::AutotilePartner(int32_t index) const {
  // Water, animated and plain tiles keep the -1 from the fill, as only indices 6 to 17 are given
  // partners.
  return index >= 0 && index < kLowerTileIndices ? partner_[static_cast<size_t>(index)] : -1;
}

TAutotilePartners TLcfChipSetGraphic::AutotilePartners() const {
  TAutotilePartners partners;
  // Takes just the first entries, indices 0 to 17, which is the size FitAutotile and PaintTile
  // expect.
  std::copy_n(partner_.begin(), partners.size(), partners.begin());
  return partners;
}

bool TLcfChipSetGraphic::IsTileOpaque(int32_t tileId) const {
  switch (TileKindOf(tileId)) {
    case TTileKind::Water:
    case TTileKind::Animated:
    case TTileKind::Autotile:
    case TTileKind::Lower: return lower_[static_cast<size_t>(ChipSetTileIndex(tileId))].Opaque;
    // Upper tiles and ids of no kind are never opaque; for a lower tile of -1 this makes
    // DrawLayers ask for the backdrop.
    default: return false;
  }
}

// Returns false and leaves `pieces` untouched for kinds that are a single square. For water the
// order counts: the type adjusts the base pieces, corners replace some of them, and the frame
// shift comes last so that it moves the corners too. Tile 1150 is type 1, variant 0, corners 3:
// its top pieces become {0, 10} and {1, 10}, and in frame 1 all four move two units right, giving
// {2, 10}, {3, 10}, {2, 9}, {3, 9}.
bool TLcfChipSetGraphic::ComposedPieces(int32_t tileId, int32_t counter, PieceSet& pieces) const {
  const int32_t variant = tileId % 50;
  switch (TileKindOf(tileId)) {
    case TTileKind::Water: {
      const int32_t type = tileId / 1000;
      pieces = kWaterPieces[variant];
      for (TTilePiece& p : pieces) {
        if (type == 1 && p.Y < 8) p.X += 6;  // water B's own edges
        // Deep water has its own plain surface in rows 14 and 15 but shares water A's edges, so
        // rows below 8 stay as they are.
        if (type == 2) p.Y = p.Y == 8 ? 14 : p.Y == 9 ? 15 : p.Y;
      }
      if (type == 2 && variant == 49) pieces = kDeepCorners;
      // The bits are those FitAutotile adds in steps of 50; bit c replaces piece c.
      const int32_t corners = tileId % 1000 / 50;
      for (size_t c = 0; c < 4; ++c)
        if (corners & (1 << c)) pieces[c] = (type == 2 ? kDeepCorners : kShallowCorners)[c];
      const TLcfChipSetItem& item = ChipSet();
      const int32_t step = counter / (item.WaterSpeed == 0 ? 24 : 12);
      // Order 0 runs back and forth as 0, 1, 2, 1, the fourth step being shown as frame 1; any
      // other order runs 0, 1, 2. A step lasts 24 counts at speed 0 and 12 otherwise.
      int32_t frame = item.WaterOrder == 0 ? wrap(step, 4) : wrap(step, 3);
      if (frame == 3) frame = 1;
      for (TTilePiece& p : pieces) p.X += 2 * frame;
      return true;
    }
    case TTileKind::Autotile: {
      const TTilePiece o = kBlockOrigins[ChipSetTileIndex(tileId)];
      pieces = kAutotilePieces[variant];
      for (TTilePiece& p : pieces) p = {o.X + p.X, o.Y + p.Y};
      return true;
    }
    default: return false;
  }
}

void TLcfChipSetGraphic::DrawTile(TNimbusBoard& board, int32_t x, int32_t y, int32_t counter, int32_t tileId,
                                  int32_t tileSize) {
  // Copies one square of the sheet, stretching it only when the target size differs from the
  // source size.
  auto square = [&](TTilePiece at, int32_t sourceSize, int32_t dx, int32_t dy, int32_t size) {
    const TRect src = unitRect(at, sourceSize, sourceSize);
    if (size == sourceSize)
      board.DrawSheet(dx, dy, src, sheet_);
    else
      board.StretchSheet({dx, dy, dx + size, dy + size}, sheet_, src);
  };
  switch (TileKindOf(tileId)) {
    case TTileKind::None: return;
    case TTileKind::Water:
    case TTileKind::Autotile: {
      PieceSet pieces;
      ComposedPieces(tileId, counter, pieces);
      if (contiguous(pieces)) return square(pieces[0], kTileSize, x, y, tileSize);
      // The quarters are half of tileSize, so it has to be even for them to fill the cell
      // completely.
      const int32_t s = tileSize / 2;
      square(pieces[0], 8, x, y, s);
      square(pieces[1], 8, x + s, y, s);
      square(pieces[2], 8, x, y + s, s);
      square(pieces[3], 8, x + s, y + s, s);
      return;
    }
    case TTileKind::Animated: {
      const TTilePiece o = lower_[static_cast<size_t>(ChipSetTileIndex(tileId))].Origin;
      // Each frame lasts 6 counts and lies 16 pixels below the last: counter 13 gives frame 2,
      // four units further down.
      const int32_t frame = wrap(counter / 6, 4);
      return square({o.X, o.Y + 2 * frame}, kTileSize, x, y, tileSize);
    }
    case TTileKind::Lower: {
      const LowerRecord& r = lower_[static_cast<size_t>(tileId - 5000 + kFirstLowerTile)];
      // A clear tile may be skipped only while the sheet draws transparently; otherwise its pixels
      // still have to cover what lies beneath.
      if (r.Clear && sheet_.Transparent) return;
      return square(r.Origin, kTileSize, x, y, tileSize);
    }
    case TTileKind::Upper: {
      const UpperRecord& r = upper_[static_cast<size_t>(ChipSetTileIndex(tileId))];
      if (r.Clear && sheet_.Transparent) return;
      return square(r.Origin, kTileSize, x, y, tileSize);
    }
  }
}

namespace {

// Lets two map layers serve as a tile source. It holds references only, which suffices for the
// temporary that DrawLayers passes on for the length of one call.
class TLayerTiles : public TTileSource {
 public:
  TLayerTiles(const TLcfMapLayer& lower, const TLcfMapLayer& upper) : lower_(lower), upper_(upper) {}
  int32_t LowerTileAt(int32_t x, int32_t y) const override { return lower_.GetTile(x, y); }
  int32_t UpperTileAt(int32_t x, int32_t y) const override { return upper_.GetTile(x, y); }

 private:
  const TLcfMapLayer& lower_;
  const TLcfMapLayer& upper_;
};

}  // namespace

void TLcfChipSetGraphic::DrawLayers(TNimbusBoard& board, const TLcfMapLayer& lower, const TLcfMapLayer& upper,
                                    int32_t originX, int32_t originY, int32_t counter, TTilePass pass,
                                    TTileBackdrop* backdrop) {
  DrawLayers(board, TLayerTiles(lower, upper), originX, originY, counter, pass, backdrop);
}

void TLcfChipSetGraphic::DrawLayers(TNimbusBoard& board, const TTileSource& tiles, int32_t originX, int32_t originY,
                                    int32_t counter, TTilePass pass, TTileBackdrop* backdrop) {
  const TLcfChipSetItem& item = ChipSet();
  // FloorDiv keeps sx and sy between 0 and kTileSize - 1 even for negative origins. With 16-pixel
  // tiles, originX -5 gives cell -1 and sx 11, so that cell is drawn from x = -11.
  const int32_t cellX = FloorDiv(originX, kTileSize), cellY = FloorDiv(originY, kTileSize);
  const int32_t sx = originX - cellX * kTileSize, sy = originY - cellY * kTileSize;
  // Rounded up, and the loop includes it, because a shifted view shows part of one more column: on
  // a board 320 wide with sx 5, column 20 starts at 315.
  const int32_t lastColumn = (board.Width() + kTileSize - 1) / kTileSize;
  const int32_t lastRow = (board.Height() + kTileSize - 1) / kTileSize;
  for (int32_t i = -1; i <= lastRow; ++i)
    for (int32_t j = -1; j <= lastColumn; ++j) {
      const int32_t x = kTileSize * j - sx, y = kTileSize * i - sy;
      const int32_t lowerTile = tiles.LowerTileAt(cellX + j, cellY + i);
      const int32_t upperTile = tiles.UpperTileAt(cellX + j, cellY + i);
      // A negative id means no tile, so its flags are not looked up.
      const bool lowerAbove = lowerTile >= 0 && (item.LowerFlagsOf(lowerTile) & TLcfChipSetItem::kAbove);
      const bool upperAbove = upperTile >= 0 && (item.UpperFlagsOf(upperTile) & TLcfChipSetItem::kAbove);
      // A tile is drawn only in the pass that matches its flag, so calling once for Below and once
      // for Above draws it exactly once, and sprites can be drawn in between.
      const bool wanted = pass == TTilePass::Above;
      // Comes before the cell's tiles so that they land on top of it; the lower tile is then drawn
      // before the upper one for the same reason.
      if (pass == TTilePass::Below && backdrop && !IsTileOpaque(lowerTile)) backdrop->DrawCellBackdrop(board, x, y);
      if (lowerTile >= 0 && lowerAbove == wanted) DrawTile(board, x, y, counter, lowerTile);
      if (upperTile >= 0 && upperAbove == wanted) DrawTile(board, x, y, counter, upperTile);
    }
}

}  // namespace veldra
