// The classes (jobs) of the database.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"

namespace veldra {

// A named array rather than a plain literal, because a string literal cannot be a template
// argument and TLcfJob takes this text as one.
inline constexpr char kMissingJob[] = "Event script referenced a job class that does not exist.";

class TLcfJobItem : public TCatalogItem {
 public:
  // During construction the call reaches this class's own Clear, not an override further down. The
  // sets below are already built by then, since member initialisers run before the constructor
  // body.
  explicit TLcfJobItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Curve(int32_t table, int32_t level) const { return CurveValue(Curves, table, level); }
  int32_t BattleCommand(int32_t index) const { return BattleCommandAt(BattleCommands, index); }
  int32_t ConditionRank(int32_t conditionId) const { return ConditionRanks.Get(conditionId); }
  int32_t AttributeRank(int32_t attributeId) const { return AttributeRanks.Get(attributeId); }

  std::string Stored2;
  uint8_t TwoWeapons;
  uint8_t LockEquipment;
  uint8_t AutoBattle;
  uint8_t StrongDefence;
  TLcfCurves Curves;
  int32_t ExpBase;
  int32_t ExpExtra;
  int32_t ExpCorrection;
  int32_t BattlerAnimation;
  TLcfLearning Learning;
  // Both rank sets are built with kRankC, unlike the 0 and 1 used by the item sets.
  TLcfByteSet ConditionRanks{kRankC, true};
  TLcfByteSet AttributeRanks{kRankC, true};
  TLcfBattleCommands BattleCommands;
};

class TLcfJob : public TLcfStrictCatalog<TLcfJobItem, kMissingJob> {};

}  // namespace veldra
