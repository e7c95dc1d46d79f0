// The actors of the database.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/LD_Common.h"

namespace veldra {

inline constexpr char kMissingHero[] = "Event script referenced a hero that does not exist.";

// Equipment slots in their order; an item's slot is its kind minus 1.
inline constexpr int32_t kEquipmentSlots = 5;

class TLcfPlayerItem : public TCatalogItem {
 public:
  explicit TLcfPlayerItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Curve(int32_t table, int32_t level) const { return CurveValue(Curves, table, level); }
  // Item id of slot 0..4 (0 none, and 0 for any other slot).
  int32_t InitialEquipment(int32_t slot) const;
  int32_t BattleCommand(int32_t index) const { return BattleCommandAt(BattleCommands, index); }
  int32_t ConditionRank(int32_t conditionId) const { return ConditionRanks.Get(conditionId); }
  int32_t AttributeRank(int32_t attributeId) const { return AttributeRanks.Get(attributeId); }

  std::string Title;
  std::string CharSet;
  int32_t CharIndex;
  uint8_t Transparent;
  int32_t InitialLevel;
  int32_t MaxLevel;
  uint8_t CanCritical;
  int32_t CriticalChance;  // a critical hit has chance 1 in this
  std::string FaceSet;
  int32_t FaceIndex;
  uint8_t TwoWeapons;
  uint8_t LockEquipment;
  uint8_t AutoBattle;
  uint8_t StrongDefence;
  TLcfCurves Curves;
  int32_t ExpBase;
  int32_t ExpExtra;
  int32_t ExpCorrection;
  std::array<uint16_t, kEquipmentSlots> InitialEquip;
  int32_t UnarmedAnimation;
  int32_t InitialJob;  // 0 none
  int32_t Stored58;
  int32_t BattleX;
  int32_t BattleY;
  int32_t BattlerAnimation;
  TLcfLearning Learning;
  int32_t Stored64;
  uint8_t Stored66;
  std::string Stored67;
  TLcfByteSet ConditionRanks{kRankC, true};
  TLcfByteSet AttributeRanks{kRankC, true};
  TLcfBattleCommands BattleCommands;
};

class TLcfPlayer : public TLcfStrictCatalog<TLcfPlayerItem, kMissingHero> {};

}  // namespace veldra
