/*
 * Turns tile ids into table indices and answers terrain and passability queries from the tables of
 * a chipset. Each query passes its id through ChipSetTileIndex and checks the result against its
 * table's size, so an index outside it gives 0. The index does not tell the layer: ids 5000 and
 * 10018 both give 18, so callers must pick the query that fits the id's layer. Clear and BindChunk
 * share the default flags, which decide what is saved.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

namespace veldra {

int32_t ChipSetTileIndex(int32_t tileId) {
  // Ids no tile has (negative, 3150 to 3999, 4600 to 4999) give -1, so that
  // they do not pass for the indices of other tiles.
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  // Every 50 ids share an index: 3149 gives 149 / 50 + 3 = 5, and the next range continues at 6.
  if (tileId < 4000) return tileId < 3150 ? (tileId - 3000) / 50 + 3 : -1;
  if (tileId < 5000) return tileId < 4600 ? (tileId - 4000) / 50 + 6 : -1;
  // Id 5143 gives 161, the last lower index. Larger results are left to the callers' range checks.
  if (tileId < 10000) return tileId - 5000 + 18;
  // Ids above 10143 all take the last upper index, 143.
  return std::clamp(tileId - 10000, 0, kUpperTileIndices - 1);
}

namespace {
constexpr uint8_t kUpperFlag0 = 31;
constexpr uint8_t kFlags = 15;
}  // namespace

void TLcfChipSetItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  // Tables that still hold their defaults are not written. Upper entry 0 is
  // compared with its own default, so that no stored value is lost.
  auto differs = [](const auto& table, auto def) { return std::any_of(table.begin(), table.end(), [&](auto v) { return v != def; }); };
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("FileName", FileName, true);
    // Reading binds the table whatever it holds; a freshly cleared one would otherwise be skipped.
    case 3: if (reading || differs(Terrain, int16_t{1})) var.BindFixedBlock("Terrain", Terrain); return;
    case 4: if (reading || differs(LowerFlags, kFlags)) var.BindFixedBlock("LowerFlags", LowerFlags); return;
    case 5:
      if (reading || UpperFlags[0] != kUpperFlag0 || std::any_of(UpperFlags.begin() + 1, UpperFlags.end(), [](uint8_t v) { return v != kFlags; }))
        var.BindFixedBlock("UpperFlags", UpperFlags);
      return;
    case 11: return var.BindInt("WaterOrder", WaterOrder, 0);
    case 12: return var.BindInt("WaterSpeed", WaterSpeed, 0);
  }
}

void TLcfChipSetItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  Terrain.fill(1);
  LowerFlags.fill(kFlags);
  UpperFlags.fill(kFlags);
  // Must follow the fill, which would overwrite entry 0.
  UpperFlags[0] = kUpperFlag0;
  WaterOrder = 0;
  WaterSpeed = 0;
}

int32_t TLcfChipSetItem::TerrainOf(int32_t tileId) const {
  int32_t i = ChipSetTileIndex(tileId);
  return i >= 0 && i < kLowerTileIndices ? Terrain[static_cast<size_t>(i)] : 0;
}

uint8_t TLcfChipSetItem::LowerFlagsOf(int32_t tileId) const {
  int32_t i = ChipSetTileIndex(tileId);
  return i >= 0 && i < kLowerTileIndices ? LowerFlags[static_cast<size_t>(i)] : 0;
}

uint8_t TLcfChipSetItem::UpperFlagsOf(int32_t tileId) const {
  int32_t i = ChipSetTileIndex(tileId);
  return i >= 0 && i < kUpperTileIndices ? UpperFlags[static_cast<size_t>(i)] : 0;
}

TLcfChipSetItem& TLcfChipSet::ChipSetById(int32_t id) const {
  if (TLcfChipSetItem* item = Find(id)) return *item;
  throw Exception("Event script referenced a tileset that does not exist.");
}

}  // namespace veldra
