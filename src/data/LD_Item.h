// The items of the database: common items, equipment, medicine, books, seeds,
// skill items and switch items.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Animation2.h"
#include "data/LD_Common.h"

namespace veldra {

inline constexpr char kMissingItem[] = "Event script referenced an item that does not exist.";

// Item kinds.
enum : uint8_t {
  ikCommon,
  ikWeapon,
  ikShield,
  ikArmour,
  ikHelmet,
  ikAccessory,
  ikMedicine,
  ikSkillBook,
  ikSeed,
  ikSkillItem,
  ikSwitchItem,
};

class TLcfItemItem : public TCatalogItem {
 public:
  explicit TLcfItemItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  bool IsEquipment() const { return Kind >= ikWeapon && Kind <= ikAccessory; }
  // Slot 0 (weapon) to 4 (accessory), or -1 for an item that is no equipment.
  int32_t EquipmentSlot() const { return IsEquipment() ? Kind - 1 : -1; }
  bool ActorAllowed(int32_t actorId) const { return ActorPermissions.Flag(actorId); }
  // Entry 1, 2, ... of the class set; an actor's permission is the entry of
  // its class id plus 1 (entry 1 is an actor without a class).
  bool JobAllowed(int32_t entry) const { return JobPermissions.Flag(entry); }
  bool Condition(int32_t conditionId) const { return Conditions.Flag(conditionId); }
  bool Attribute(int32_t attributeId) const { return Attributes.Flag(attributeId); }

  std::string Description;
  uint8_t Kind;
  int32_t Price;
  int32_t Uses;  // 0 unlimited
  int32_t Attack;
  int32_t Defence;
  int32_t Spirit;
  int32_t Agility;
  uint8_t TwoHanded;
  int32_t SpCost;
  int32_t HitRate;
  int32_t CriticalBonus;
  int32_t AnimationId;
  uint8_t FirstStrike;
  uint8_t AttackTwice;
  uint8_t AttackAll;
  uint8_t IgnoreEvasion;
  uint8_t PreventCritical;
  uint8_t RaiseEvasion;
  uint8_t HalfSpCost;
  uint8_t NoTerrainDamage;
  uint8_t Cursed;
  uint8_t Scope;  // medicine: 0 one member, 1 all
  int32_t HpPercent;
  int32_t HpAmount;
  int32_t SpPercent;
  int32_t SpAmount;
  uint8_t NotInBattle;
  uint8_t OnlyDead;
  int32_t MaxHpBonus;
  int32_t MaxSpBonus;
  int32_t AttackBonus;
  int32_t DefenceBonus;
  int32_t SpiritBonus;
  int32_t AgilityBonus;
  uint8_t UseMessage;
  int32_t SkillId;
  int32_t SwitchId;
  uint8_t UsableOnField;
  uint8_t UsableInBattle;
  TLcfByteSet ActorPermissions{1, false};
  TLcfByteSet Conditions{0, true};
  TLcfByteSet Attributes{0, true};
  int32_t ConditionChance;
  int32_t ConditionMode;  // 0 inflict on the target, otherwise cure (weapons) or impose (armour)
  int32_t Stored69;
  TLcfCBAData BattlerPresentation;
  uint8_t InvokesSkill;
  TLcfByteSet JobPermissions{1, false};
  int32_t WeaponMotion1;
  int32_t WeaponMotion2;
};

class TLcfItem : public TLcfStrictCatalog<TLcfItemItem, kMissingItem> {};

}  // namespace veldra
