/*
 * Ties a condition record to its numbered chunks, with different starting values for the death
 * condition. BindChunk and Clear both look at the record's Id to choose between the two groups of
 * defaults, so the id must be set before either runs; the constructor sees to that by passing it
 * to the base first. LoadFromStream adds a step after the normal load that drops two texts from
 * the death record. Chance reads the five percentages by rank.
 */
#include "data/LD_Status.h"

namespace veldra {

void TLcfStatusItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  // Id is the number of the record, while the parameter id is the number of the chunk. Mixing them
  // up would apply the death defaults to chunk 1 instead of record 1.
  bool death = Id == kDeathCondition;
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    // Persistent and Restriction also differ for death, but a fixed block takes no default here,
    // so Clear alone supplies their special values.
    case 2: return var.BindFixedBlock("Persistent", Persistent);
    case 3: return var.BindInt("Color", Color, death ? 5 : 6);
    // Record 1 gets 100 and record 2 gets 50; Clear must pick the same numbers.
    case 4: return var.BindInt("Priority", Priority, death ? 100 : 50);
    case 5: return var.BindFixedBlock("Restriction", Restriction);
    // Chunks 11 to 15 fill elements 0 to 4, from rank A to rank E.
    case 11: return var.BindInt("ChanceA", Chances[0], 100);
    case 12: return var.BindInt("ChanceB", Chances[1], 80);
    case 13: return var.BindInt("ChanceC", Chances[2], 60);
    case 14: return var.BindInt("ChanceD", Chances[3], 30);
    case 15: return var.BindInt("ChanceE", Chances[4], 0);
    case 21: return var.BindInt("HoldTurns", HoldTurns, 0);
    case 22: return var.BindInt("RecoveryChance", RecoveryChance, 0);
    case 23: return var.BindInt("DamageRecoveryChance", DamageRecoveryChance, 0);
    case 30: return var.BindInt("ParameterChange", ParameterChange, 0);
    case 31: return var.BindByte("ChangeAttack", ChangeAttack, 0);
    case 32: return var.BindByte("ChangeDefence", ChangeDefence, 0);
    case 33: return var.BindByte("ChangeSpirit", ChangeSpirit, 0);
    case 34: return var.BindByte("ChangeAgility", ChangeAgility, 0);
    case 35: return var.BindInt("HitRate", HitRate, 100);
    case 36: return var.BindByte("Evades", Evades, 0);
    case 37: return var.BindByte("Reflects", Reflects, 0);
    case 38: return var.BindByte("LocksEquipment", LocksEquipment, 0);
    case 39: return var.BindInt("BattlerPose", BattlerPose, 6);
    case 41: return var.BindByte("LimitByAttack", LimitByAttack, 0);
    case 42: return var.BindInt("AttackLimit", AttackLimit, 0);
    case 43: return var.BindByte("LimitBySpirit", LimitBySpirit, 0);
    case 44: return var.BindInt("SpiritLimit", SpiritLimit, 0);
    case 45: return var.BindInt("HpChangeKind", HpChangeKind, 0);
    case 46: return var.BindInt("SpChangeKind", SpChangeKind, 0);
    case 51: return var.BindString("Message1", Messages[0], true);
    case 52: return var.BindString("Message2", Messages[1], true);
    case 53: return var.BindString("Message3", Messages[2], true);
    case 54: return var.BindString("Message4", Messages[3], true);
    case 55: return var.BindString("Message5", Messages[4], true);
    case 61: return var.BindInt("HpTurnPercent", HpTurnPercent, 0);
    case 62: return var.BindInt("HpTurnAmount", HpTurnAmount, 0);
    case 63: return var.BindInt("HpMapSteps", HpMapSteps, 0);
    case 64: return var.BindInt("HpMapAmount", HpMapAmount, 0);
    case 65: return var.BindInt("SpTurnPercent", SpTurnPercent, 0);
    case 66: return var.BindInt("SpTurnAmount", SpTurnAmount, 0);
    case 67: return var.BindInt("SpMapSteps", SpMapSteps, 0);
    case 68: return var.BindInt("SpMapAmount", SpMapAmount, 0);
  }
}

void TLcfStatusItem::Clear() {
  TCatalogItem::Clear();
  bool death = Id == kDeathCondition;
  // Death starts out lasting beyond the battle and keeping its bearer from acting; other
  // conditions start with neither.
  Persistent = death ? 1 : 0;
  Color = death ? 5 : 6;
  Priority = death ? 100 : 50;
  Restriction = death ? 1 : 0;
  Chances = {100, 80, 60, 30, 0};
  HoldTurns = 0;
  RecoveryChance = 0;
  DamageRecoveryChance = 0;
  ParameterChange = 0;
  ChangeAttack = ChangeDefence = ChangeSpirit = ChangeAgility = 0;
  HitRate = 100;
  Evades = 0;
  Reflects = 0;
  LocksEquipment = 0;
  BattlerPose = 6;
  LimitByAttack = 0;
  AttackLimit = 0;
  LimitBySpirit = 0;
  SpiritLimit = 0;
  HpChangeKind = 0;
  SpChangeKind = 0;
  for (auto& m : Messages) m.clear();
  HpTurnPercent = HpTurnAmount = HpMapSteps = HpMapAmount = 0;
  SpTurnPercent = SpTurnAmount = SpMapSteps = SpMapAmount = 0;
}

void TLcfStatusItem::LoadFromStream(ReadStream& s) {
  // The base load has to come first, because it could otherwise fill the two texts again after
  // they were emptied.
  TCatalogItem::LoadFromStream(s);
  if (Id == kDeathCondition) {
    // Elements 2 and 3 are the texts of chunks 53 and 54. Whatever the stream held for them in
    // record 1 is discarded, while the same texts of other conditions are kept.
    Messages[2].clear();
    Messages[3].clear();
  }
}

int32_t TLcfStatusItem::Chance(int32_t rank) const {
  // With the starting values, rank 0 gives 100, rank 2 gives 60 and rank 4 gives 0. Ranks -1 and 5
  // also give 0, so a result of 0 does not tell a bad rank from a real entry.
  return rank >= 0 && rank < 5 ? Chances[static_cast<size_t>(rank)] : 0;
}

}  // namespace veldra
