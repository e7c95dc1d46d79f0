/*
 * Ties the records of a troop to numbered chunks: the troop itself, its members, its battle event
 * pages and the trigger of each page. BindChunk picks the field for one chunk number and hands it
 * to var with a label and, for plain numbers, a default. Clear sets the same defaults directly, so
 * the two must be changed together. The records nest, with a troop binding its lists of members
 * and pages and a page binding its trigger as a record.
 */
#include "data/LD_MonGroup.h"

namespace veldra {

void TLcfBattleEventTrigger::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    // Bound without a default, so the starting value comes from Clear alone. Bits are counted from
    // 0 in the order of the bt names: Flags of 5 has bits 0 and 2 set, so Has is true for
    // btSwitchA and btVariable.
    case 1: return var.BindFixedBlock("Flags", Flags);
    case 2: return var.BindInt("SwitchA", SwitchA, 1);
    case 3: return var.BindInt("SwitchB", SwitchB, 1);
    case 4: return var.BindInt("VariableId", VariableId, 1);
    case 5: return var.BindInt("VariableValue", VariableValue, 0);
    case 6: return var.BindInt("TurnInterval", TurnInterval, 0);
    case 7: return var.BindInt("TurnFirst", TurnFirst, 0);
    case 8: return var.BindInt("ExhaustionLow", ExhaustionLow, 0);
    case 9: return var.BindInt("ExhaustionHigh", ExhaustionHigh, 100);
    case 10: return var.BindInt("MonsterIndex", MonsterIndex, 0);
    case 11: return var.BindInt("MonsterHpLow", MonsterHpLow, 0);
    case 12: return var.BindInt("MonsterHpHigh", MonsterHpHigh, 100);
    case 13: return var.BindInt("ActorId", ActorId, 1);
    case 14: return var.BindInt("ActorHpLow", ActorHpLow, 0);
    case 15: return var.BindInt("ActorHpHigh", ActorHpHigh, 100);
    case 16: return var.BindInt("MonsterTurnIndex", MonsterTurnIndex, 0);
    case 17: return var.BindInt("MonsterTurnInterval", MonsterTurnInterval, 0);
    case 18: return var.BindInt("MonsterTurnFirst", MonsterTurnFirst, 0);
    case 19: return var.BindInt("ActorTurnId", ActorTurnId, 1);
    case 20: return var.BindInt("ActorTurnInterval", ActorTurnInterval, 0);
    case 21: return var.BindInt("ActorTurnFirst", ActorTurnFirst, 0);
    case 22: return var.BindInt("CommandActorId", CommandActorId, 1);
    case 23: return var.BindInt("CommandId", CommandId, 1);
  }
}

void TLcfBattleEventTrigger::Clear() {
  // With no bit set, Has returns false for every condition, whatever the values below hold.
  Flags = 0;
  SwitchA = SwitchB = 1;
  VariableId = 1;
  VariableValue = 0;
  TurnInterval = TurnFirst = 0;
  ExhaustionLow = 0;
  ExhaustionHigh = 100;
  MonsterIndex = 0;
  MonsterHpLow = 0;
  MonsterHpHigh = 100;
  ActorId = 1;
  ActorHpLow = 0;
  ActorHpHigh = 100;
  MonsterTurnIndex = MonsterTurnInterval = MonsterTurnFirst = 0;
  ActorTurnId = 1;
  ActorTurnInterval = ActorTurnFirst = 0;
  CommandActorId = 1;
  CommandId = 1;
}

void TLcfBattleEventPageItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 2: return var.BindRecord("Trigger", Trigger);
    case 11: return BindScriptSize(var);
    // Chunks 11 and 12 go to helpers that are not defined in this class, the size of the script
    // apart from the script.
    case 12: return BindScript(var);
  }
}

void TLcfBattleEventPageItem::Clear() {
  // The base part is cleared by its own class; Trigger belongs to this class and has to be cleared
  // here.
  TLcfBaseEventPageItem::Clear();
  Trigger.Clear();
}

void TLcfMonGroupMonsterItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("MonsterId", MonsterId, 1);
    case 2: return var.BindInt("X", X, 0);
    case 3: return var.BindInt("Y", Y, 0);
    case 4: return var.BindByte("Hidden", Hidden, 0);
  }
}

void TLcfMonGroupMonsterItem::Clear() {
  TCatalogItem::Clear();
  MonsterId = 1;
  X = 0;
  Y = 0;
  Hidden = 0;
}

void TLcfMonGroupItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindList("Members", Members);
    case 3: return var.BindInt("AutoPlace", AutoPlace, 0);
    // The terrain set takes two chunks, its count and its entries, and both calls need the reading
    // flag.
    case 4: return Terrains.BindCount("TerrainCount", var, reading);
    case 5: return Terrains.BindEntries("Terrains", var, reading);
    case 6: return var.BindByte("RandomAppearance", RandomAppearance, 0);
    case 11: return var.BindList("Pages", Pages);
  }
}

void TLcfMonGroupItem::Clear() {
  TCatalogItem::Clear();
  Members.Clear();
  AutoPlace = 0;
  Terrains.Clear();
  RandomAppearance = 0;
  // A cleared troop is given one page, while its member list is left empty.
  Pages.Resize(1);
}

}  // namespace veldra
