// The header of a save slot, read as the save and load screens read it: from
// the slot's file in the game folder. It never throws; a slot it cannot read
// is answered false with an empty header.
#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "game/GameGlobals.h"
#include "app/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static const TWorkFolder game("savegame");
  Startup().GameDir = game.Path();
  Startup().ExeReadOnly = false;
  game.Write("Save01.lsd", data, size);
  static TLcfgSaveData save;
  if (!save.LoadHeader(1)) {
    Require(save.Header.SaveTime == 0 && save.Header.LeaderName.empty(), "an unreadable slot has an empty header");
  }
  return 0;
}
