/*
 * Ties the numbered chunks of an item record to the members of TLcfItemItem and gives those
 * members their starting values. BindChunk receives a chunk id, and the matching case describes
 * one member through var; an id without a case leaves var as it came. Clear runs from the
 * constructor, so a new item holds its defaults before a chunk is bound. Both functions state the
 * same defaults and have to be changed together.
 */
#include "data/LD_Item.h"

namespace veldra {

// One table serves reading and writing, so an id or a type changed here alters both directions.
// Only the byte sets are handed the reading flag.
void TLcfItemItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("Description", Description, true);
    // The kind also decides the equipment slot: ikWeapon (1) gives EquipmentSlot 0 and ikAccessory
    // (5) gives 4, while 0 or a value above 5 gives -1.
    case 3: return var.BindFixedBlock("Kind", Kind);
    case 5: return var.BindInt("Price", Price, 0);
    // The default is one use; an unlimited item has to carry an explicit 0.
    case 6: return var.BindInt("Uses", Uses, 1);
    case 11: return var.BindInt("Attack", Attack, 0);
    case 12: return var.BindInt("Defence", Defence, 0);
    case 13: return var.BindInt("Spirit", Spirit, 0);
    case 14: return var.BindInt("Agility", Agility, 0);
    case 15: return var.BindFixedBlock("TwoHanded", TwoHanded);
    case 16: return var.BindInt("SpCost", SpCost, 0);
    case 17: return var.BindInt("HitRate", HitRate, 90);
    case 18: return var.BindInt("CriticalBonus", CriticalBonus, 0);
    case 20: return var.BindInt("AnimationId", AnimationId, 1);
    case 21: return var.BindByte("FirstStrike", FirstStrike, 0);
    case 22: return var.BindByte("AttackTwice", AttackTwice, 0);
    case 23: return var.BindByte("AttackAll", AttackAll, 0);
    case 24: return var.BindByte("IgnoreEvasion", IgnoreEvasion, 0);
    case 25: return var.BindByte("PreventCritical", PreventCritical, 0);
    case 26: return var.BindByte("RaiseEvasion", RaiseEvasion, 0);
    case 27: return var.BindByte("HalfSpCost", HalfSpCost, 0);
    case 28: return var.BindByte("NoTerrainDamage", NoTerrainDamage, 0);
    case 29: return var.BindByte("Cursed", Cursed, 0);
    case 31: return var.BindFixedBlock("Scope", Scope);
    case 32: return var.BindInt("HpPercent", HpPercent, 0);
    case 33: return var.BindInt("HpAmount", HpAmount, 0);
    case 34: return var.BindInt("SpPercent", SpPercent, 0);
    case 35: return var.BindInt("SpAmount", SpAmount, 0);
    case 37: return var.BindByte("NotInBattle", NotInBattle, 0);
    case 38: return var.BindByte("OnlyDead", OnlyDead, 0);
    case 41: return var.BindInt("MaxHpBonus", MaxHpBonus, 0);
    case 42: return var.BindInt("MaxSpBonus", MaxSpBonus, 0);
    case 43: return var.BindInt("AttackBonus", AttackBonus, 0);
    case 44: return var.BindInt("DefenceBonus", DefenceBonus, 0);
    case 45: return var.BindInt("SpiritBonus", SpiritBonus, 0);
    case 46: return var.BindInt("AgilityBonus", AgilityBonus, 0);
    case 51: return var.BindFixedBlock("UseMessage", UseMessage);
    case 53: return var.BindInt("SkillId", SkillId, 1);
    case 55: return var.BindInt("SwitchId", SwitchId, 1);
    case 57: return var.BindByte("UsableOnField", UsableOnField, 1);
    case 58: return var.BindByte("UsableInBattle", UsableInBattle, 0);
    // A set takes two neighbouring chunks, the count under the lower id and the entries under the
    // next, both bound to the same member. The pairs 63/64, 65/66 and 72/73 work alike.
    case 61: return ActorPermissions.BindCount("ActorPermissionCount", var, reading);
    case 62: return ActorPermissions.BindEntries("ActorPermissions", var, reading);
    case 63: return Conditions.BindCount("ConditionCount", var, reading);
    case 64: return Conditions.BindEntries("Conditions", var, reading);
    case 65: return Attributes.BindCount("AttributeCount", var, reading);
    case 66: return Attributes.BindEntries("Attributes", var, reading);
    case 67: return var.BindInt("ConditionChance", ConditionChance, 0);
    case 68: return var.BindInt("ConditionMode", ConditionMode, 0);
    case 69: return var.BindInt("Stored69", Stored69, -1);
    case 70: return var.BindList("BattlerPresentation", BattlerPresentation);
    case 71: return var.BindByte("InvokesSkill", InvokesSkill, 0);
    // Entries are shifted by one against the class ids: class 3 is looked up with JobAllowed(4),
    // and an actor without a class with JobAllowed(1).
    case 72: return JobPermissions.BindCount("JobPermissionCount", var, reading);
    case 73: return JobPermissions.BindEntries("JobPermissions", var, reading);
    case 75: return var.BindInt("WeaponMotion1", WeaponMotion1, 0);
    case 76: return var.BindInt("WeaponMotion2", WeaponMotion2, 0);
  }
}

// The numeric members have no initialiser in the class, so one left out here would hold an
// indeterminate value in a new item.
void TLcfItemItem::Clear() {
  TCatalogItem::Clear();
  Description.clear();
  Kind = ikCommon;
  Price = 0;
  Uses = 1;
  Attack = Defence = Spirit = Agility = 0;
  TwoHanded = 0;
  SpCost = 0;
  HitRate = 90;
  CriticalBonus = 0;
  AnimationId = 1;
  FirstStrike = AttackTwice = AttackAll = IgnoreEvasion = 0;
  PreventCritical = RaiseEvasion = HalfSpCost = NoTerrainDamage = Cursed = 0;
  Scope = 0;
  HpPercent = HpAmount = SpPercent = SpAmount = 0;
  NotInBattle = 0;
  OnlyDead = 0;
  MaxHpBonus = MaxSpBonus = AttackBonus = DefenceBonus = SpiritBonus = AgilityBonus = 0;
  UseMessage = 0;
  SkillId = 1;
  SwitchId = 1;
  UsableOnField = 1;
  UsableInBattle = 0;
  ActorPermissions.Clear();
  Conditions.Clear();
  Attributes.Clear();
  ConditionChance = 0;
  ConditionMode = 0;
  Stored69 = -1;
  BattlerPresentation.Clear();
  InvokesSkill = 0;
  JobPermissions.Clear();
  WeaponMotion1 = 0;
  WeaponMotion2 = 0;
}

}  // namespace veldra
