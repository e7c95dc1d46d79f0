/*
 * Maps the chunk ids of a job record to the members of TLcfJobItem and resets those members to
 * their defaults. The constructor calls Clear, and BindChunk then exposes one member per id; an
 * unlisted id leaves var untouched. Defaults passed in BindChunk repeat those in Clear, so an edit
 * to one needs the same edit in the other.
 */
#include "data/LD_Job.h"

namespace veldra {

void TLcfJobItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("Stored2", Stored2, true);
    case 21: return var.BindByte("TwoWeapons", TwoWeapons, 0);
    case 22: return var.BindByte("LockEquipment", LockEquipment, 0);
    case 23: return var.BindByte("AutoBattle", AutoBattle, 0);
    case 24: return var.BindByte("StrongDefence", StrongDefence, 0);
    // Fixed blocks are bound without a default, so their starting contents come from Clear alone.
    case 31: return var.BindFixedBlock("Curves", Curves);
    case 41: return var.BindInt("ExpBase", ExpBase, 300);
    case 42: return var.BindInt("ExpExtra", ExpExtra, 300);
    case 43: return var.BindInt("ExpCorrection", ExpCorrection, 0);
    case 62: return var.BindInt("BattlerAnimation", BattlerAnimation, 1);
    case 63: return var.BindList("Learning", Learning);
    case 71: return ConditionRanks.BindCount("ConditionRankCount", var, reading);
    case 72: return ConditionRanks.BindEntries("ConditionRanks", var, reading);
    case 73: return AttributeRanks.BindCount("AttributeRankCount", var, reading);
    case 74: return AttributeRanks.BindEntries("AttributeRanks", var, reading);
    case 80: return var.BindFixedBlock("BattleCommands", BattleCommands);
  }
}

void TLcfJobItem::Clear() {
  TCatalogItem::Clear();
  Stored2.clear();
  TwoWeapons = 0;
  LockEquipment = 0;
  AutoBattle = 0;
  StrongDefence = 0;
  Curves.fill(0);
  ExpBase = 300;
  ExpExtra = 300;
  ExpCorrection = 0;
  BattlerAnimation = 1;
  Learning.Clear();
  ConditionRanks.Clear();
  AttributeRanks.Clear();
  // Slots start at -1 rather than 0, which keeps an unset slot distinct from a stored 0.
  BattleCommands.fill(-1);
}

}  // namespace veldra
