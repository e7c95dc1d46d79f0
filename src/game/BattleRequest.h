// What a caller fills in before it switches to the battle scene.
#pragma once

#include <cstdint>
#include <string>

#include "game/ResultTarget.h"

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
  // Receives the outcome: 0 victory, 1 escape, 2 defeat, 3 aborted; none for encounters.
  TResultTarget ResultTarget;
};

}  // namespace veldra
