// What a caller fills in before it switches to the battle scene.
#pragma once

#include <cstdint>
#include <string>

namespace veldra {

struct TBattleRequest {
  int32_t TroopId = 0;
  int32_t Condition = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  std::string BackdropName;
  int32_t TerrainId = 0;  // 0: none
  int32_t LayoutVariant = 0;
  bool EscapeAllowed = true;
  bool DefeatAllowed = false;
  bool FirstStrike = false;
  bool FromEvent = false;
  bool StartedBlack = false;
};

}  // namespace veldra
