// The conditions (states) of the database. Condition 1 is death, whose record
// has its own defaults.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/LD_Common.h"

namespace veldra {

inline constexpr char kMissingStatus[] = "Event script referenced a condition that does not exist.";

inline constexpr int32_t kDeathCondition = 1;

class TLcfStatusItem : public TCatalogItem {
 public:
  explicit TLcfStatusItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The defaults depend on the id.
  void Clear() override;
  // Condition 1 keeps no texts 53 and 54.
  void LoadFromStream(ReadStream& s) override;

  // Chance in percent of taking hold against susceptibility rank 0 (A) to 4
  // (E); 0 for any other rank.
  int32_t Chance(int32_t rank) const;

  uint8_t Persistent;   // 0 ends with the battle
  int32_t Color;        // font colour of the name
  int32_t Priority;
  uint8_t Restriction;  // 0 none, 1 cannot act, 2 attacks enemies at random, 3 attacks allies at random
  std::array<int32_t, 5> Chances;
  int32_t HoldTurns;
  int32_t RecoveryChance;
  int32_t DamageRecoveryChance;
  int32_t ParameterChange;  // 0 halve, 1 double, other none
  uint8_t ChangeAttack;
  uint8_t ChangeDefence;
  uint8_t ChangeSpirit;
  uint8_t ChangeAgility;
  int32_t HitRate;
  uint8_t Evades;
  uint8_t Reflects;
  uint8_t LocksEquipment;
  int32_t BattlerPose;
  uint8_t LimitByAttack;
  int32_t AttackLimit;
  uint8_t LimitBySpirit;
  int32_t SpiritLimit;
  int32_t HpChangeKind;  // 0 loss, 1 gain, other none
  int32_t SpChangeKind;
  std::array<std::string, 5> Messages;  // texts 51 to 55
  int32_t HpTurnPercent;
  int32_t HpTurnAmount;
  int32_t HpMapSteps;
  int32_t HpMapAmount;
  int32_t SpTurnPercent;
  int32_t SpTurnAmount;
  int32_t SpMapSteps;
  int32_t SpMapAmount;
};

class TLcfStatus : public TLcfStrictCatalog<TLcfStatusItem, kMissingStatus> {};

}  // namespace veldra
