// The header of a save file: what the save and load screens show of a slot
// without loading its game.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace veldra {

inline constexpr int32_t kSaveSlotCount = 15;

class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  // A face index names a 48 x 48 cell of a 192 x 192 face picture, four to a row.
  static constexpr int32_t kFaceCellCount = 16;

  TLcfgSaveHeader() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  double SaveTime = 0;  // days since 30 December 1899; 0 or less: the slot holds no game
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::array<std::string, 4> FaceName;
  std::array<int32_t, 4> FaceIndex{};
};

}  // namespace veldra
