// The game-over scene: the game-over picture until a key, then a reset to the title.
#pragma once

#include "game/LS_Base.h"
#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfGameOverScene : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

 private:
  TNimbusSheet picture_;
};

}  // namespace veldra
