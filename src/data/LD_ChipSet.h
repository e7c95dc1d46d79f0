// The chipset table of the database: per chipset its picture, the terrain and
// passability flags of every tile, and the water animation settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace veldra {

inline constexpr int32_t kLowerTileIndices = 162;
inline constexpr int32_t kUpperTileIndices = 144;

// The lower-layer index (0 to 161) of a lower tile id, or the upper index
// (0 to 143) of an upper tile id (10000 and above). Ids that name no tile give
// an index outside the tables (-1, or 162 and above for 5144 to 9999).
int32_t ChipSetTileIndex(int32_t tileId);

class TLcfChipSetItem : public TCatalogItem {
 public:
  // Flag bits of LowerFlags and UpperFlags.
  enum : uint8_t { kPassDown = 1, kPassLeft = 2, kPassRight = 4, kPassUp = 8, kAbove = 16, kSpecial = 32 };

  explicit TLcfChipSetItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // By tile id; 0 for an index outside the table.
  int32_t TerrainOf(int32_t tileId) const;
  uint8_t LowerFlagsOf(int32_t tileId) const;
  uint8_t UpperFlagsOf(int32_t tileId) const;

  std::string FileName;  // picture in the "ChipSet" folder
  std::array<int16_t, kLowerTileIndices> Terrain;
  std::array<uint8_t, kLowerTileIndices> LowerFlags;
  std::array<uint8_t, kUpperTileIndices> UpperFlags;
  int32_t WaterOrder = 0;  // 0 back and forth (0 1 2 1), otherwise cyclic (0 1 2)
  int32_t WaterSpeed = 0;  // 0 slow, otherwise fast
};

class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  // Strict lookup: "Event script referenced a tileset that does not exist."
  TLcfChipSetItem& ChipSetById(int32_t id) const;
};

}  // namespace veldra
