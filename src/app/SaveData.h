// The save files "Save01.lsd" to "Save15.lsd" and the container of every
// run-time state object of a game: a new game resets them, loading a save
// replaces their contents; nothing is recreated.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "game/SaveHeader.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/Catalog.h"
#include "data/LD_MapTree.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "script/LGD_Scripter.h"

namespace veldra {

inline constexpr const char* kSaveDataSignature = "LcfSaveData";
// A save is some kilobytes; a slot file beyond this is not one, and is
// refused before it is read.
inline constexpr size_t kSaveFileSizeLimit = 16 * 1024 * 1024;

// A record of a save file: its top-level chunk id, its name in dumps (the
// member's) and the object.
struct TSaveRecord {
  int32_t Id;
  const char* Name;
  TStoredObject* Object;
};

// The records a save file holds, one object each. Made on their own they are
// the records' shapes, which a save read without a running game mirrors
// (app/PlainSaveFile.h).
class TLcfgSaveRecords {
 public:
  TLcfgSaveRecords() = default;
  TLcfgSaveRecords(const TLcfgSaveRecords&) = delete;
  TLcfgSaveRecords& operator=(const TLcfgSaveRecords&) = delete;

  // Ids 100 to 114 in ascending order.
  std::array<TSaveRecord, 15> Records();

  TLcfgSaveHeader Header;            // chunk 100
  TLcfgSystem System;                // 101
  TLcfgScreen Screen;                // 102
  TLcfgPicture Pictures;             // 103
  TLcfgParty Hero;                   // 104
  TLcfgShip Boat{vkBoat};            // 105
  TLcfgShip Ship{vkShip};            // 106
  TLcfgShip Airship{vkAirship};      // 107
  TLcfgPlayer Actors;                // 108
  TLcfgPartyInfo Party;              // 109
  TLcfgTeleport Teleport;            // 110
  TLcfgMap Map{NewMapEvent};         // 111
  TLcfgPanorama Panorama;            // 112
  TLcfgScripter Interpreter;         // 113
  TLcfgCommonEvent CommonEvents;     // 114
};

class TLcfgSaveData : public TLcfgSaveRecords {
 public:
  // The container of the running game: set while one exists (the last made).
  TLcfgSaveData();
  ~TLcfgSaveData();
  TLcfgSaveData(const TLcfgSaveData&) = delete;
  TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

  // Resets every state object to a new game.
  void ResetAll();
  // ResetAll, then the hero goes to the start position of the map tree, which
  // loads that map; raises "You must set a starting party position." when it
  // has none.
  void NewGame(const TLcfMapTree& mapTree);
  // Where saves are written: the game folder, or, when the game folder cannot
  // be written, the data folder under the game folder's name.
  std::string SaveFolder() const;
  // The file a save into the slot writes, in the save folder.
  std::string SlotFileName(int32_t slot) const;
  // The file a load of the slot reads: the save folder's; for a game folder
  // that cannot be written and a slot not saved to the data folder yet, the
  // game folder's own. Empty when neither has one.
  std::string SlotFileToLoad(int32_t slot) const;
  // Reads only the slot's header; false (and an empty header) when the slot
  // is missing, not a regular file of a save's size, or cannot be read.
  bool LoadHeader(int32_t slot);
  // Writes the running game into the slot (the save folder created when
  // missing), the header filled from the party. The old file is replaced only
  // by a complete new one that is on the disk; EFileOpenError when the slot
  // cannot be written, the old file then intact. The temporary file a save of
  // the slot cut short before (by a crash or a kill) left is written over.
  void SaveGame(int32_t slot);
  // Removes what saves cut short by a crash or a kill left beside the slots of
  // the save folder (done at start).
  void RemoveStaleTemporaries();
  // Replaces the running game by the slot's save: false when the slot has no
  // file; read errors propagate, the game then reset and partly read.
  bool LoadGame(int32_t slot);

  // Boat, ship or airship by kind 1 to 3.
  TLcfgShip& Vehicle(int32_t kind);

  TLcfgBattleScripter BattleInterpreter;  // never saved

  // Set while only headers are read (the save and load screens).
  bool HeaderOnly = false;

 private:
  void fillHeader();
  // The object of a top-level chunk id; nullptr for ids without one.
  TStoredObject* savedObject(int32_t id);
  void readSave(const std::vector<uint8_t>& bytes);
};

// The state objects of the running game; valid while a container exists.
TLcfgSaveData& GameSaveData();

}  // namespace veldra
