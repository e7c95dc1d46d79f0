// The container of every run-time state object of a game: a new game resets
// them, loading a save replaces their contents; nothing is recreated.
#pragma once

#include "app/LGD_System.h"

namespace veldra {

class TLcfgSaveData {
 public:
  // Resets every state object to a new game.
  void ResetAll();

  TLcfgSystem System;
};

}  // namespace veldra
