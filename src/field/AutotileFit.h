// Joining water and autotiles to their neighbours: a cell's variant (and, for
// water, its corner pieces) follows from which of its eight neighbours are of
// another kind. The random map generator paints with these.
#pragma once

#include <array>
#include <cstdint>

namespace veldra {

class TLcfMapLayer;

// Neighbour bits of a mask: set for a neighbour of another kind.
enum : int32_t {
  kNorthWest = 1, kNorthEast = 2, kSouthEast = 4, kSouthWest = 8,
  kWest = 16, kNorth = 32, kEast = 64, kSouth = 128, kAllNeighbours = 255
};

// Per lower-layer index 0 to 17, the autotile index (6 to 17) whose pictures
// continue it, or -1 (TLcfChipSetGraphic::AutotilePartner). A cell of the
// partner's kind joins a cell of this kind as one.
using TAutotilePartners = std::array<int32_t, 18>;
inline constexpr TAutotilePartners kNoPartners = {-1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                  -1, -1, -1, -1, -1, -1, -1, -1, -1};

// The variant (0 to 46) a mask of different neighbours asks for, and the mask
// a variant (0 to 49) stands for; AutotileVariant(VariantMask(v)) == v for v < 47.
int32_t AutotileVariant(int32_t mask);
int32_t VariantMask(int32_t variant);

// The lower-layer index (0 to 161) of a lower tile id: water, animated tile,
// autotile or plain lower tile; -1 for any other id.
int32_t LowerTileIndex(int32_t tileId);

// Places `tileId` at (x, y) with its variant fitted to the neighbours: the
// bits of `mask` are looked at anew, the others keep the state of the
// variant `tileId` names. Looping layers wrap; outside the layer, or for an id
// that is no lower tile, nothing happens.
void FitAutotile(TLcfMapLayer& layer, const TAutotilePartners& partners, int32_t x, int32_t y, int32_t mask,
                 int32_t tileId);
// Fits `tileId` at (x, y) against all its neighbours, then fits each neighbour
// again on the sides that face (x, y).
void PaintTile(TLcfMapLayer& layer, const TAutotilePartners& partners, int32_t x, int32_t y, int32_t tileId);

}  // namespace veldra
