/*
 * Ties monster records and their action patterns to numbered chunks. BindChunk finds the field for
 * a chunk number, and Clear gives the fields their starting values, which match the defaults
 * passed in BindChunk. A monster owns its actions as a list under chunk 42, and each action binds
 * its own chunks in turn. Numbers that have no case are passed over without touching a field.
 */
#include "data/LD_Monster.h"

namespace veldra {

void TLcfMonsterActItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    // Kind, BasicAction and ConditionType are bound as fixed blocks with no default, so their
    // starting 0 is set only in Clear.
    case 1: return var.BindFixedBlock("Kind", Kind);
    case 2: return var.BindFixedBlock("BasicAction", BasicAction);
    case 3: return var.BindInt("SkillId", SkillId, 1);
    case 4: return var.BindInt("TransformId", TransformId, 1);
    case 5: return var.BindFixedBlock("ConditionType", ConditionType);
    case 6: return var.BindInt("ConditionA", ConditionA, 0);
    case 7: return var.BindInt("ConditionB", ConditionB, 0);
    case 8: return var.BindInt("ConditionSwitch", ConditionSwitch, 1);
    case 9: return var.BindByte("SwitchOn", SwitchOn, 0);
    case 10: return var.BindInt("SwitchOnId", SwitchOnId, 1);
    case 11: return var.BindByte("SwitchOff", SwitchOff, 0);
    case 12: return var.BindInt("SwitchOffId", SwitchOffId, 1);
    case 13: return var.BindInt("Rating", Rating, 50);
  }
}

void TLcfMonsterActItem::Clear() {
  // The base part goes first, then the fields this class adds. The ids for skill, transformation
  // and switches start at 1, not 0.
  TCatalogItem::Clear();
  Kind = 0;
  BasicAction = 0;
  SkillId = 1;
  TransformId = 1;
  ConditionType = 0;
  ConditionA = 0;
  ConditionB = 0;
  ConditionSwitch = 1;
  SwitchOn = 0;
  SwitchOnId = 1;
  SwitchOff = 0;
  SwitchOffId = 1;
  Rating = 50;
}

void TLcfMonsterItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("FileName", FileName, true);
    case 3: return var.BindInt("Hue", Hue, 0);
    case 4: return var.BindInt("MaxHp", MaxHp, 10);
    case 5: return var.BindInt("MaxSp", MaxSp, 10);
    case 6: return var.BindInt("Attack", Attack, 10);
    case 7: return var.BindInt("Defence", Defence, 10);
    case 8: return var.BindInt("Spirit", Spirit, 10);
    case 9: return var.BindInt("Agility", Agility, 10);
    case 10: return var.BindByte("Transparent", Transparent, 0);
    case 11: return var.BindInt("Exp", Exp, 0);
    case 12: return var.BindInt("Gold", Gold, 0);
    case 13: return var.BindInt("DropItem", DropItem, 0);
    case 14: return var.BindInt("DropChance", DropChance, 100);
    case 21: return var.BindByte("CanCritical", CanCritical, 0);
    case 22: return var.BindInt("CriticalChance", CriticalChance, 30);
    case 26: return var.BindByte("MissesOften", MissesOften, 0);
    case 28: return var.BindByte("Flying", Flying, 0);
    // Chunks 31 to 34 hold two sets, each as a count followed by its entries. They are why this
    // method uses the reading flag that the action record leaves unnamed.
    case 31: return ConditionRanks.BindCount("ConditionRankCount", var, reading);
    case 32: return ConditionRanks.BindEntries("ConditionRanks", var, reading);
    case 33: return AttributeRanks.BindCount("AttributeRankCount", var, reading);
    case 34: return AttributeRanks.BindEntries("AttributeRanks", var, reading);
    case 42: return var.BindList("Actions", Actions);
  }
}

void TLcfMonsterItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  Hue = 0;
  MaxHp = MaxSp = Attack = Defence = Spirit = Agility = 10;
  Transparent = 0;
  Exp = 0;
  Gold = 0;
  DropItem = 0;
  DropChance = 100;
  CanCritical = 0;
  CriticalChance = 30;
  MissesOften = 0;
  Flying = 0;
  ConditionRanks.Clear();
  AttributeRanks.Clear();
  // Sized to one entry instead of being emptied, so a cleared monster still has an action, with
  // the values of TLcfMonsterActItem::Clear.
  Actions.Resize(1);
}

}  // namespace veldra
