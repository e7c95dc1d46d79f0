// The monsters of the database and their action patterns.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"

namespace veldra {

// A named array because a string literal cannot be a template argument. Being inline, it is one
// object across all source files, so TLcfMonster has the same base type in each.
inline constexpr char kMissingMonster[] = "Event script referenced a monster that does not exist.";

class TLcfMonsterActItem : public TCatalogItem {
 public:
  // The numeric fields have no initialisers, so this call is what gives them values. A field added
  // here needs a line in Clear too.
  explicit TLcfMonsterActItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  uint8_t Kind;         // 0 basic action, 1 skill, 2 transform
  uint8_t BasicAction;
  int32_t SkillId;
  int32_t TransformId;
  uint8_t ConditionType;
  int32_t ConditionA;
  int32_t ConditionB;
  int32_t ConditionSwitch;
  uint8_t SwitchOn;
  // Clears to 1 even when SwitchOn is 0, so the id alone does not show that a switch is meant.
  int32_t SwitchOnId;
  uint8_t SwitchOff;
  int32_t SwitchOffId;
  int32_t Rating;       // choice weight
};

class TLcfMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonsterItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t ConditionRank(int32_t conditionId) const { return ConditionRanks.Get(conditionId); }
  int32_t AttributeRank(int32_t attributeId) const { return AttributeRanks.Get(attributeId); }

  std::string FileName;  // "Monster" folder
  int32_t Hue;           // degrees
  int32_t MaxHp;
  int32_t MaxSp;
  int32_t Attack;
  int32_t Defence;
  int32_t Spirit;
  int32_t Agility;
  uint8_t Transparent;
  int32_t Exp;
  int32_t Gold;
  int32_t DropItem;  // 0 none
  // Clears to 100 while DropItem clears to 0, so a cleared monster names no item in spite of this
  // value.
  int32_t DropChance;
  uint8_t CanCritical;
  int32_t CriticalChance;
  uint8_t MissesOften;
  uint8_t Flying;
  TLcfByteSet ConditionRanks{kRankB, true};
  TLcfByteSet AttributeRanks{kRankC, true};
  TCatalogOf<TLcfMonsterActItem> Actions;
};

class TLcfMonster : public TLcfStrictCatalog<TLcfMonsterItem, kMissingMonster> {};

}  // namespace veldra
