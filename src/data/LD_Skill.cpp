/*
 * Ties a skill record to its numbered chunks and sets its starting values. BindChunk passes most
 * fields on with a label and a default, and hands the sound, the two sets and the battler
 * presentation to their own types. Clear repeats those defaults and clears the nested objects
 * through their own Clear methods. A change to a default therefore has to be made in both methods.
 */
#include "data/LD_Skill.h"

namespace veldra {

void TLcfSkillItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("Description", Description, true);
    case 3: return var.BindString("Text1", Text1, true);
    case 4: return var.BindString("Text2", Text2, true);
    case 7: return var.BindInt("FailureMessage", FailureMessage, 0);
    // Kind and Scope carry no default here, so a skill starts as normal and aimed at one enemy
    // only because Clear sets both to 0.
    case 8: return var.BindFixedBlock("Kind", Kind);
    case 9: return var.BindInt("CostIsPercent", CostIsPercent, 0);
    case 10: return var.BindInt("CostPercent", CostPercent, 0);
    case 11: return var.BindInt("Cost", Cost, 0);
    case 12: return var.BindFixedBlock("Scope", Scope);
    case 13: return var.BindInt("SwitchId", SwitchId, 1);
    case 14: return var.BindInt("AnimationId", AnimationId, 1);
    // The sound is a record with chunk numbers of its own, bound by TLcfSound::BindChunk; they do
    // not clash with the numbers in this switch.
    case 16: return var.BindRecord("Sound", Sound);
    case 18: return var.BindByte("UsableOnField", UsableOnField, 1);
    case 19: return var.BindByte("UsableInBattle", UsableInBattle, 0);
    case 20: return var.BindInt("ReverseConditions", ReverseConditions, 0);
    case 21: return var.BindInt("AttackInfluence", AttackInfluence, 0);
    case 22: return var.BindInt("SpiritInfluence", SpiritInfluence, 3);
    case 23: return var.BindInt("Variance", Variance, 4);
    case 24: return var.BindInt("BasePower", BasePower, 0);
    case 25: return var.BindInt("SuccessRate", SuccessRate, 100);
    case 31: return var.BindByte("AffectHp", AffectHp, 0);
    case 32: return var.BindByte("AffectSp", AffectSp, 0);
    case 33: return var.BindByte("AffectAttack", AffectAttack, 0);
    case 34: return var.BindByte("AffectDefence", AffectDefence, 0);
    case 35: return var.BindByte("AffectSpirit", AffectSpirit, 0);
    case 36: return var.BindByte("AffectAgility", AffectAgility, 0);
    case 37: return var.BindByte("Absorb", Absorb, 0);
    case 38: return var.BindByte("IgnoreDefence", IgnoreDefence, 0);
    case 39: return var.BindByte("Stored39", Stored39, 0);
    // Count and entries of one set arrive under neighbouring numbers, 41 with 42 and 43 with 44.
    // Each pair must stay on the same object.
    case 41: return Conditions.BindCount("ConditionCount", var, reading);
    case 42: return Conditions.BindEntries("Conditions", var, reading);
    case 43: return Attributes.BindCount("AttributeCount", var, reading);
    case 44: return Attributes.BindEntries("Attributes", var, reading);
    case 45: return var.BindByte("ChangesResistance", ChangesResistance, 0);
    // The default is -1 here, unlike the other numbers in this record, and Clear has to agree with
    // it.
    case 49: return var.BindInt("Stored49", Stored49, -1);
    case 50: return var.BindList("BattlerPresentation", BattlerPresentation);
  }
}

void TLcfSkillItem::Clear() {
  TCatalogItem::Clear();
  Description.clear();
  Text1.clear();
  Text2.clear();
  FailureMessage = 0;
  Kind = 0;
  CostIsPercent = 0;
  CostPercent = 0;
  Cost = 0;
  Scope = 0;
  SwitchId = 1;
  AnimationId = 1;
  // Leaves the file name as "(OFF)", not as an empty string, with volume and tempo 100 and balance
  // 50.
  Sound.Clear();
  UsableOnField = 1;
  UsableInBattle = 0;
  ReverseConditions = 0;
  AttackInfluence = 0;
  SpiritInfluence = 3;
  Variance = 4;
  BasePower = 0;
  SuccessRate = 100;
  // None of the six values is affected in a cleared skill, even though SuccessRate is 100.
  AffectHp = AffectSp = AffectAttack = AffectDefence = AffectSpirit = AffectAgility = 0;
  Absorb = 0;
  IgnoreDefence = 0;
  Stored39 = 0;
  Conditions.Clear();
  Attributes.Clear();
  ChangesResistance = 0;
  Stored49 = -1;
  BattlerPresentation.Clear();
}

}  // namespace veldra
