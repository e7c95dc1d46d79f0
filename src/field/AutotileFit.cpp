/*
 * Chooses tile ids so that water and autotiles join their neighbours. A tile id is reduced to a
 * lower-layer index, the eight neighbours are compared by index to form a mask of differing sides
 * and corners, and the mask is turned into a variant that is added to the first id of the kind.
 * Water also gets a corner number in steps of 50. PaintTile places the centre first and then
 * refits the cells around it, which relies on the layer already holding the new tile.
 */
#include "field/AutotileFit.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"

namespace veldra {

namespace {

constexpr int32_t kDeepWater = 2;
constexpr int32_t kFirstAnimated = 3;
constexpr int32_t kFirstAutotile = 6;
constexpr int32_t kFirstPlain = 18;

// The mask each variant stands for; the three spare variants stand for none.
constexpr std::array<int32_t, 50> kVariantMasks = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  25,
    27,  29,  31,  35,  39,  43,  47,  70,  78,  71,  79,  140, 141, 142, 143, 95,  175,
    59,  63,  103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255, 0,   0,   0};

// Bit is one neighbour's bit in kNeighbours, but a whole set of bits in PaintTile's kFacing.
struct Offset {
  int32_t Dx, Dy, Bit;
};
constexpr Offset kNeighbours[] = {{-1, -1, kNorthWest}, {1, -1, kNorthEast}, {1, 1, kSouthEast}, {-1, 1, kSouthWest},
                                  {-1, 0, kWest},       {0, -1, kNorth},     {1, 0, kEast},      {0, 1, kSouth}};

// The first id of a lower-layer index, before its variant.
int32_t firstIdOf(int32_t index) {
  // Inverse of LowerTileIndex for a kind's first id: 2 gives 2000, 4 gives 3050, 6 gives 4000 and
  // 18 gives 5000.
  if (index < kFirstAnimated) return index * 1000;
  if (index < kFirstAutotile) return 3000 + 50 * (index - kFirstAnimated);
  if (index < kFirstPlain) return 4000 + 50 * (index - kFirstAutotile);
  return index + 4982;
}

bool isShallow(int32_t index) { return index == 0 || index == 1; }

}  // namespace

// The differing sides pick the group, and a corner counts only when neither side touching it
// differs, since such a side already covers it. Mask 20 (west and south-east) gives 16 + 2 = 18.
// VariantMask(18) is 29, because the table also sets the two corners beside the west side; both
// masks lead back to 18.
int32_t AutotileVariant(int32_t mask) {
  const bool nw = mask & kNorthWest, ne = mask & kNorthEast, se = mask & kSouthEast, sw = mask & kSouthWest;
  switch (mask & (kWest | kNorth | kEast | kSouth)) {
    case 0: return mask & 15;
    case kWest: return 16 + ne + 2 * se;
    case kNorth: return 20 + se + 2 * sw;
    case kNorth | kWest: return 34 + se;
    case kEast: return 24 + sw + 2 * nw;
    case kEast | kWest: return 32;
    case kEast | kNorth: return 36 + sw;
    case kEast | kNorth | kWest: return 42;
    case kSouth: return 28 + nw + 2 * ne;
    case kSouth | kWest: return 40 + ne;
    case kSouth | kNorth: return 33;
    case kSouth | kNorth | kWest: return 43;
    case kSouth | kEast: return 38 + nw;
    case kSouth | kEast | kWest: return 44;
    case kSouth | kEast | kNorth: return 45;
    default: return 46;
  }
}

int32_t VariantMask(int32_t variant) {
  return variant >= 0 && variant < 50 ? kVariantMasks[static_cast<size_t>(variant)] : 0;
}

int32_t LowerTileIndex(int32_t tileId) {
  // Negative ids are rejected first because -1 / 1000 is 0 and would pass as water.
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  if (tileId < 3150) return (tileId - 3000) / 50 + kFirstAnimated;
  if (tileId >= 4000 && tileId < 4600) return (tileId - 4000) / 50 + kFirstAutotile;
  if (tileId >= 5000 && tileId < 5000 + kLowerTileIndices - kFirstPlain) return tileId - 5000 + kFirstPlain;
  return -1;
}

void FitAutotile(TLcfMapLayer& layer, const TAutotilePartners& partners, int32_t x, int32_t y, int32_t mask,
                 int32_t tileId) {
  const int32_t w = layer.Width(), h = layer.Height();
  if (layer.HorizontalLoop && w > 0) x = (x % w + w) % w;
  if (layer.VerticalLoop && h > 0) y = (y % h + h) % h;
  if (x < 0 || x >= w || y < 0 || y >= h) return;
  if (tileId >= 0 && tileId < 5000 && tileId % 50 == 49) tileId -= 49;
  const int32_t k = LowerTileIndex(tileId);
  if (k < 0) return;
  // Plain tiles have no variants, so they start from an empty mask.
  const int32_t defaults = tileId < 5000 ? VariantMask(tileId % 50) : 0;

  // The neighbours' indices in the order of kNeighbours; -1 outside the layer.
  std::array<int32_t, 8> around{};
  int32_t different = 0;
  for (size_t i = 0; i < 8; ++i) {
    const int32_t n = LowerTileIndex(layer.GetTile(x + kNeighbours[i].Dx, y + kNeighbours[i].Dy));
    // The test for -1 has to come first, as n indexes partners afterwards. Cells outside the layer
    // count as the same kind, so no edge is drawn along the border, and water and animated tiles
    // (indices below 6) join one another.
    around[i] = n;
    const bool same = n == -1 || n == k || (n < kFirstPlain && partners[static_cast<size_t>(n)] == k) ||
                      (k < kFirstAutotile && n < kFirstAutotile);
    if (!same) different |= kNeighbours[i].Bit;
  }
  // Example: variant 16 stands for mask 25. Looked at anew with mask 70 and only the east
  // neighbour differing, it becomes 25 | 64 = 89, which is variant 32.
  const int32_t m = (different & mask) | (defaults & ~mask);

  int32_t id = firstIdOf(k);
  if (id < 5000) id += AutotileVariant(m);
  if (k <= kDeepWater) {
    // These positions must follow the order of kNeighbours, because they index `around`.
    enum { NW, NE, SE, SW, W, N, E, S };
    int32_t corners = 0;
    if (k != kDeepWater) {
      // Corner bits 1, 2, 4, 8 mean top left, top right, bottom left, bottom right. This is the
      // order of the four pieces when drawn, not that of the mask, where south-east is 4 and
      // south-west 8.
      const auto deep = [&](int a, int b) { return around[a] == kDeepWater && around[b] == kDeepWater; };
      if (!(m & kNorthWest) && deep(N, W)) corners |= 1;
      if (!(m & kNorthEast) && deep(N, E)) corners |= 2;
      if (!(m & kSouthWest) && deep(S, W)) corners |= 4;
      if (!(m & kSouthEast) && deep(S, E)) corners |= 8;
    } else {
      // Deep water needs all three cells around a corner to be shallow, whereas shallow water
      // needs only the two sides to be deep.
      const auto shallow = [&](int a, int b, int c) {
        return isShallow(around[a]) && isShallow(around[b]) && isShallow(around[c]);
      };
      if (shallow(NW, N, W)) corners |= 1;
      if (shallow(NE, N, E)) corners |= 2;
      if (shallow(SW, S, W)) corners |= 4;
      if (shallow(SE, S, E)) corners |= 8;
    }
    // At most 15 x 50 + 46 = 796 is added, so the id stays within its water type's thousand.
    id += 50 * corners;
  }
  if (id != layer.GetTile(x, y)) layer.SetTile(x, y, static_cast<int16_t>(id));
}

void PaintTile(TLcfMapLayer& layer, const TAutotilePartners& partners, int32_t x, int32_t y, int32_t tileId) {
  // Each neighbour, with the sides of its own that face (x, y).
  static constexpr Offset kFacing[] = {{-1, -1, 4}, {0, -1, 140}, {1, -1, 8}, {-1, 0, 70},
                                       {1, 0, 25},  {-1, 1, 2},   {0, 1, 35}, {1, 1, 1}};
  // The centre goes first so that the neighbours compare themselves with the new tile. Each is
  // then fitted with its own id and only the facing bits: the cell to the north uses 140, its
  // south, south-east and south-west.
  FitAutotile(layer, partners, x, y, kAllNeighbours, tileId);
  for (const Offset& o : kFacing)
    FitAutotile(layer, partners, x + o.Dx, y + o.Dy, o.Bit, layer.GetTile(x + o.Dx, y + o.Dy));
}

}  // namespace veldra
