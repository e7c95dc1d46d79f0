/*
 * Ties an actor record to its numbered chunks and sets its starting state. BindChunk routes a
 * chunk number to one field, to a nested list or to a rank set, and Clear writes the same defaults
 * that BindChunk passes along. Curves, equipment and battle commands are fixed-size blocks without
 * a default there, so Clear is the one place that defines their starting contents.
 * InitialEquipment reads the equipment block with a range check.
 */
#include "data/LD_Player.h"

namespace veldra {

void TLcfPlayerItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("Title", Title, true);
    case 3: return var.BindString("CharSet", CharSet, true);
    case 4: return var.BindInt("CharIndex", CharIndex, 0);
    case 5: return var.BindByte("Transparent", Transparent, 0);
    case 7: return var.BindInt("InitialLevel", InitialLevel, 1);
    case 8: return var.BindInt("MaxLevel", MaxLevel, 99);
    case 9: return var.BindByte("CanCritical", CanCritical, 1);
    case 10: return var.BindInt("CriticalChance", CriticalChance, 30);
    case 15: return var.BindString("FaceSet", FaceSet, true);
    case 16: return var.BindInt("FaceIndex", FaceIndex, 0);
    case 21: return var.BindByte("TwoWeapons", TwoWeapons, 0);
    case 22: return var.BindByte("LockEquipment", LockEquipment, 0);
    case 23: return var.BindByte("AutoBattle", AutoBattle, 0);
    case 24: return var.BindByte("StrongDefence", StrongDefence, 0);
    // The whole set of curves is one block under a single chunk number, so its element type and
    // order are part of the stored layout.
    case 31: return var.BindFixedBlock("Curves", Curves);
    case 41: return var.BindInt("ExpBase", ExpBase, 300);
    case 42: return var.BindInt("ExpExtra", ExpExtra, 300);
    case 43: return var.BindInt("ExpCorrection", ExpCorrection, 0);
    case 51: return var.BindFixedBlock("InitialEquip", InitialEquip);
    case 56: return var.BindInt("UnarmedAnimation", UnarmedAnimation, 1);
    case 57: return var.BindInt("InitialJob", InitialJob, 0);
    case 58: return var.BindInt("Stored58", Stored58, 0);
    case 59: return var.BindInt("BattleX", BattleX, 220);
    case 60: return var.BindInt("BattleY", BattleY, 120);
    case 62: return var.BindInt("BattlerAnimation", BattlerAnimation, 1);
    case 63: return var.BindList("Learning", Learning);
    case 64: return var.BindInt("Stored64", Stored64, 0);
    case 66: return var.BindByte("Stored66", Stored66, 0);
    case 67: return var.BindString("Stored67", Stored67, true);
    // Each rank set is split over a count chunk and an entries chunk; both calls work on the same
    // object.
    case 71: return ConditionRanks.BindCount("ConditionRankCount", var, reading);
    case 72: return ConditionRanks.BindEntries("ConditionRanks", var, reading);
    case 73: return AttributeRanks.BindCount("AttributeRankCount", var, reading);
    case 74: return AttributeRanks.BindEntries("AttributeRanks", var, reading);
    case 80: return var.BindFixedBlock("BattleCommands", BattleCommands);
  }
}

void TLcfPlayerItem::Clear() {
  TCatalogItem::Clear();
  Title.clear();
  CharSet.clear();
  CharIndex = 0;
  Transparent = 0;
  InitialLevel = 1;
  MaxLevel = 99;
  CanCritical = 1;
  CriticalChance = 30;
  FaceSet.clear();
  FaceIndex = 0;
  TwoWeapons = 0;
  LockEquipment = 0;
  AutoBattle = 0;
  StrongDefence = 0;
  // Sets every entry of every curve to 1 first; the loop below then overwrites one table, so the
  // two steps cannot change places.
  Curves.fill(1);
  // Tables lie one after another with 99 levels each, and this is the second. Level 1 is at index
  // 99 and level 99 at index 197.
  for (size_t level = 0; level < 99; ++level) Curves[99 + level] = 0;  // maximum SP
  ExpBase = 300;
  ExpExtra = 300;
  ExpCorrection = 0;
  InitialEquip.fill(0);
  UnarmedAnimation = 1;
  InitialJob = 0;
  Stored58 = 0;
  BattleX = 220;
  BattleY = 120;
  BattlerAnimation = 1;
  Learning.Clear();
  Stored64 = 0;
  Stored66 = 0;
  Stored67.clear();
  ConditionRanks.Clear();
  AttributeRanks.Clear();
  // Marks all command entries with -1, not with 0 as in the equipment block.
  BattleCommands.fill(-1);
}

int32_t TLcfPlayerItem::InitialEquipment(int32_t slot) const {
  // The lower bound is tested before the cast, since a negative slot would turn into a huge index.
  // Slot 4 is the last one read; slot 5 and slot -1 both give 0.
  return slot >= 0 && slot < kEquipmentSlots ? InitialEquip[static_cast<size_t>(slot)] : 0;
}

}  // namespace veldra
