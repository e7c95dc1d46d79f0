// The skills of the database.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Animation2.h"
#include "data/LD_Common.h"
#include "data/LD_System.h"

namespace veldra {

// Passed to the catalog template below, which cannot take a string literal directly. The inline
// definition keeps it a single object in all source files that include this header.
inline constexpr char kMissingSkill[] = "Event script referenced a skill that does not exist.";

class TLcfSkillItem : public TCatalogItem {
 public:
  // The base constructor stores the id before this body runs, and the sets and the sound are built
  // by then as well, so Clear can use them. Plain fields stay indeterminate until this call.
  explicit TLcfSkillItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // The sets are asked for a yes or no through Flag, whereas the monster and actor records use Get
  // on the same type to fetch a rank.
  bool Condition(int32_t conditionId) const { return Conditions.Flag(conditionId); }
  bool Attribute(int32_t attributeId) const { return Attributes.Flag(attributeId); }

  std::string Description;
  std::string Text1;
  std::string Text2;
  int32_t FailureMessage;  // 3 makes the success test an evasion test
  uint8_t Kind;            // 0 normal, 1 teleport, 2 escape, 3 switch; above as normal
  int32_t CostIsPercent;
  int32_t CostPercent;
  int32_t Cost;
  uint8_t Scope;           // 0 one enemy, 1 all enemies, 2 the user, 3 one ally, 4 all allies
  int32_t SwitchId;
  int32_t AnimationId;
  TLcfSound Sound;
  uint8_t UsableOnField;
  uint8_t UsableInBattle;
  int32_t ReverseConditions;
  int32_t AttackInfluence;
  int32_t SpiritInfluence;
  int32_t Variance;
  int32_t BasePower;
  int32_t SuccessRate;
  uint8_t AffectHp;
  uint8_t AffectSp;
  uint8_t AffectAttack;
  uint8_t AffectDefence;
  uint8_t AffectSpirit;
  uint8_t AffectAgility;
  uint8_t Absorb;
  uint8_t IgnoreDefence;
  uint8_t Stored39;
  TLcfByteSet Conditions{0, true};
  TLcfByteSet Attributes{0, true};
  uint8_t ChangesResistance;
  int32_t Stored49;
  TLcfCBAData BattlerPresentation;
};

class TLcfSkill : public TLcfStrictCatalog<TLcfSkillItem, kMissingSkill> {};

}  // namespace veldra
