/*
 * Ties the system record to its numbered chunks, along with the music, sound and test player
 * records it contains and the names of switches and variables. Where neighbouring chunks hold the
 * same kind of value, the chunk number minus the first of its run selects both the label and the
 * array element. Clear sets the starting state, and nested records clear themselves. Party members
 * and menu commands are read through one bounded helper, while switches and variables are looked
 * up by id with an exception for a missing one.
 */
#include "data/LD_System.h"

#include <algorithm>

namespace veldra {

void TLcfMusic::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    // Passes false as the last argument where the other string fields in these records pass true.
    // This is also the string whose cleared value is "(OFF)" and not empty.
    case 1: return var.BindString("FileName", FileName, false);
    case 2: return var.BindInt("FadeIn", FadeIn, 0);
    case 3: return var.BindInt("Volume", Volume, 100);
    case 4: return var.BindInt("Tempo", Tempo, 100);
    case 5: return var.BindInt("Balance", Balance, 50);
  }
}

void TLcfMusic::Clear() {
  FileName = "(OFF)";
  FadeIn = 0;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfMusic::Assign(TCatalogBaseItem& source) {
  // The cast of a pointer gives null for another record type, and the call then leaves this object
  // as it was, without an error. A sound cannot be assigned to a music record this way.
  if (auto* s = dynamic_cast<TLcfMusic*>(&source)) {
    FileName = s->FileName;
    FadeIn = s->FadeIn;
    Volume = s->Volume;
    Tempo = s->Tempo;
    Balance = s->Balance;
  }
}

bool TLcfMusic::operator==(const TLcfMusic& o) const {
  // All five fields count, so the same file at another volume or fade-in is not equal. The file
  // name is compared exactly, including upper and lower case.
  return FileName == o.FileName && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo &&
         Balance == o.Balance;
}

// Number 2, the fade-in of a music record, has no case here. Volume, tempo and balance keep the
// numbers 3 to 5 that they have in TLcfMusic.
void TLcfSound::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("FileName", FileName, false);
    case 3: return var.BindInt("Volume", Volume, 100);
    case 4: return var.BindInt("Tempo", Tempo, 100);
    case 5: return var.BindInt("Balance", Balance, 50);
  }
}

void TLcfSound::Clear() {
  FileName = "(OFF)";
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfSound::Assign(TCatalogBaseItem& source) {
  // Only another sound is copied; with any other type the fields keep their values.
  if (auto* s = dynamic_cast<TLcfSound*>(&source)) {
    FileName = s->FileName;
    Volume = s->Volume;
    Tempo = s->Tempo;
    Balance = s->Balance;
  }
}

bool TLcfSound::operator==(const TLcfSound& o) const {
  // Has to cover the same fields as Assign, so that a copy compares equal to its source.
  return FileName == o.FileName && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

void TLcfTestPlayerItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  static const char* const kSlots[] = {"Weapon", "Shield", "Armor", "Helmet", "Accessory"};
  switch (id) {
    case 1: return var.BindInt("ActorId", ActorId, 1);
    case 2: return var.BindInt("Level", Level, 1);
    case 11: case 12: case 13: case 14: case 15:
      // Chunk 13 gives index 2, which is the label "Armor" and the third equipment id. The case
      // list above keeps the index within 0 to 4.
      return var.BindInt(kSlots[id - 11], EquipmentIds[static_cast<size_t>(id - 11)], 0);
  }
}

void TLcfTestPlayerItem::Clear() {
  TCatalogItem::Clear();
  ActorId = 1;
  Level = 1;
  EquipmentIds.fill(0);
}

int32_t TLcfTestPlayerItem::Equipment(int32_t slot) const {
  // The id is cut to its low 16 bits, so a stored 65537 comes back as 1 and -1 as 65535. A slot
  // outside 0 to 4 gives 0.
  return slot >= 0 && slot < 5 ? static_cast<uint16_t>(EquipmentIds[static_cast<size_t>(slot)]) : 0;
}

void TLcfSystem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  static const char* const kVehicleCharSet[] = {"Vehicle1CharSet", "Vehicle2CharSet", "Vehicle3CharSet"};
  static const char* const kVehicleCharIndex[] = {"Vehicle1CharIndex", "Vehicle2CharIndex", "Vehicle3CharIndex"};
  static const char* const kMusic[] = {"TitleMusic", "BattleMusic", "VictoryMusic", "InnMusic",
                                       "Vehicle1Music", "Vehicle2Music", "Vehicle3Music", "GameOverMusic"};
  static const char* const kSound[] = {"CursorSound", "DecisionSound", "CancelSound", "BuzzerSound",
                                       "BattleStartSound", "EscapeSound", "MonsterActionSound",
                                       "MonsterDamageSound", "ActorDamageSound", "EvasionSound",
                                       "MonsterDefeatedSound", "ItemSound"};
  static const char* const kTransition[] = {"TeleportEraseTransition", "TeleportShowTransition",
                                            "BattleStartEraseTransition", "BattleStartShowTransition",
                                            "BattleEndEraseTransition", "BattleEndShowTransition"};
  // Makes the signed difference an unsigned index for the arrays. The case labels ensure that it
  // is never negative.
  auto at = [](int32_t i) { return static_cast<size_t>(i); };
  switch (id) {
    case 10: return var.BindInt("Unused10", Unused10, 2000);
    case 11: case 12: case 13: return var.BindString(kVehicleCharSet[id - 11], VehicleCharSet[at(id - 11)], true);
    case 14: case 15: case 16: return var.BindInt(kVehicleCharIndex[id - 14], VehicleCharIndex[at(id - 14)], 0);
    case 17: return var.BindString("TitlePicture", TitlePicture, true);
    case 18: return var.BindString("GameOverPicture", GameOverPicture, true);
    case 19: return var.BindString("SystemGraphic", SystemGraphic, true);
    case 20: return var.BindString("SystemGraphic2", SystemGraphic2, true);
    // The size and the members are separate chunks, and nothing here makes them agree. PartyMember
    // copes with a mismatch by checking both.
    case 21: return var.BindInt("PartySize", PartySize, 1);
    case 22: return var.BindBlock("Party", Party);
    case 26: return var.BindInt("MenuCommandCount", MenuCommandCount, 1);
    case 27: return var.BindBlock("MenuCommands", MenuCommands);
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38:
      // Chunk 36 gives index 5, "Vehicle2Music". The label table, the case labels and the array
      // must keep the same order and length.
      return var.BindRecord(kMusic[id - 31], Music[at(id - 31)]);
    case 41: case 42: case 43: case 44: case 45: case 46: case 47: case 48: case 49: case 50: case 51: case 52:
      // Chunk 45 gives index 4, "BattleStartSound"; chunk 52 gives the last index, 11.
      return var.BindRecord(kSound[id - 41], Sound[at(id - 41)]);
    case 61: case 62: case 63: case 64: case 65: case 66:
      // Chunk 64 gives index 3, "BattleStartShowTransition". No default is passed, so the starting
      // 0 comes from Clear.
      return var.BindFixedBlock(kTransition[id - 61], Transition[at(id - 61)]);
    case 71: return var.BindInt("WindowTiled", WindowTiled, 0);
    case 72: return var.BindInt("Font", Font, 0);
    case 81: return var.BindInt("Unused81", Unused81, 1);
    case 82: return var.BindFixedBlock("Unused82", Unused82);
    case 84: return var.BindString("BattleTestBackground", BattleTestBackground, true);
    case 85: return var.BindList("TestPlayers", TestPlayers);
    case 91: return var.BindInt("SaveCount", SaveCount, 0);
    case 94: return var.BindInt("Unused94", Unused94, 1);
    case 95: return var.BindInt("Unused95", Unused95, 0);
    case 96: return var.BindInt("Unused96", Unused96, 0);
    case 97: return var.BindInt("EquipByClass", EquipByClass, 0);
    case 98: return var.BindInt("Unused98", Unused98, 0);
    case 99: return var.BindInt("FrameShown", FrameShown, 0);
    case 100: return var.BindString("FramePicture", FramePicture, true);
    case 101: return var.BindByte("BattleSetting", BattleSetting, 0);
  }
}

void TLcfSystem::Clear() {
  Unused10 = 2000;
  for (auto& s : VehicleCharSet) s.clear();
  VehicleCharIndex.fill(0);
  TitlePicture.clear();
  GameOverPicture.clear();
  SystemGraphic.clear();
  SystemGraphic2.clear();
  PartySize = 1;
  // One entry holding id 1, in step with the size of 1 above. PartyMember(0) is then 1 and
  // PartyMember(1) is 0.
  Party.assign(1, 1);
  MenuCommandCount = 1;
  MenuCommands.assign(1, 1);  // the item list
  // Each record resets itself to "(OFF)" and its standard levels.
  for (auto& m : Music) m.Clear();
  for (auto& s : Sound) s.Clear();
  Transition.fill(0);
  WindowTiled = 0;
  Font = 0;
  Unused81 = 1;
  // Bound as a fixed block without a default, so this is the only place that gives it the value 1.
  Unused82 = 1;
  BattleTestBackground.clear();
  TestPlayers.Clear();
  SaveCount = 0;
  Unused94 = 1;
  Unused95 = Unused96 = EquipByClass = Unused98 = 0;
  FrameShown = 0;
  FramePicture.clear();
  BattleSetting = 0;
}

namespace {
int32_t elementAt(const std::vector<uint16_t>& block, int32_t count, int32_t index) {
  // Both limits are needed because count and block are stored apart. With a count of 4 and two
  // entries, index 2 passes the count test but is stopped by the size test. The negative test
  // stands first so that the cast sees only valid values.
  if (index < 0 || index >= count || static_cast<size_t>(index) >= block.size()) return 0;
  return block[static_cast<size_t>(index)];
}
}  // namespace

int32_t TLcfSystem::PartyMember(int32_t index) const { return elementAt(Party, PartySize, index); }
int32_t TLcfSystem::MenuCommand(int32_t index) const { return elementAt(MenuCommands, MenuCommandCount, index); }

void TLcfSwitchItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  // A switch record has a single field of its own kind to bind, its name; other chunk numbers do
  // nothing.
  if (id == 1) var.BindString("Name", Name, true);
}

TLcfSwitchItem& TLcfSwitch::SwitchById(int32_t id) const {
  // Find reports a missing id with a null pointer, which is turned into an exception here, so
  // callers get a reference and need no null check.
  if (TLcfSwitchItem* item = Find(id)) return *item;
  throw Exception("Event script referenced a switch that does not exist.");
}

void TLcfVariableItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  if (id == 1) var.BindString("Name", Name, true);
}

TLcfVariableItem& TLcfVariable::VariableById(int32_t id) const {
  if (TLcfVariableItem* item = Find(id)) return *item;
  throw Exception("Event script referenced a variable that does not exist.");
}

}  // namespace veldra
