// What actors and monsters share at run time: HP and SP, battle changes of the
// parameters, held conditions with their turn counters, attribute shifts, the
// pending action, the active-time gauge and the presentation state the battle
// animates. The rules that do not depend on the kind of battler live here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfSkillItem;

inline constexpr int32_t kFullGauge = 300000;

// Motion states of a battle sprite (the battle presentation draws them).
enum TUnitPose : uint8_t {
  upIdle = 0,
  upAttack1 = 1,
  upAttack2 = 2,
  upStepForward = 4,
  upCasting = 5,
  upUsingItem = 6,
  upDead = 7,
  upDamaged = 8,
  upAfflicted = 9,
  upDefending = 10,
  upChangingRow = 11,
  upStepForward2 = 12,
  upStepBack = 13,
  upVictory = 14,
  upEndOfAction = 15,  // resolved at once to the pose the conditions call for
  upRunningAway = 16,
  upDoingNothing = 17,
};

// Kinds of a pending action.
enum TUnitActKind : uint8_t { akBasic, akSkill, akTransform, akItem, akNone, akDecideLater };
// Basic actions.
enum TUnitBasicKind : uint8_t {
  bkAttack, bkDoubleAttack, bkDefend, bkObserve, bkCharge, bkSelfDestruct, bkEscape, bkNothing, bkChangeRow
};
// Targets of a pending action.
enum TUnitTargetKind : uint8_t { tkNone, tkOneActor, tkAllActors, tkOneMonster, tkAllMonsters };

// The pending battle action of a battler.
struct TLcfgUnitActItem {
  uint8_t Kind = akNone;
  uint8_t BasicKind = 0;
  int32_t SkillOrItem = 0;
  int32_t TransformTo = 0;
  int32_t Operand1 = 0;  // further operands of the battle scene
  int32_t Operand2 = 0;
  int32_t SwitchOn = 0;
  int32_t SwitchOff = 0;
  uint8_t TargetKind = tkNone;
  int32_t TargetIndex = 0;

  void Reset() { *this = TLcfgUnitActItem{}; }
};

// A number (or text) the battle shows over a battler; the battle presentation
// renders it into PopupSheet and times it with PopupTimer.
enum TPopupKind : uint8_t { pkNone, pkDamage, pkHeal };
struct TUnitPopup {
  uint8_t Kind = pkNone;
  int32_t Value = 0;
};

// What the skill and item rules ask of the field: the teleport list and the
// hero answer once they exist; until one is set, there are no destinations.
class TFieldQuery {
 public:
  virtual ~TFieldQuery() = default;
  virtual int32_t TeleportCount() const { return 0; }
  virtual bool EscapeTargetSet() const { return false; }
  virtual bool InVehicle() const { return false; }
};
// The field's answers; a default one until SetFieldQuery names another.
const TFieldQuery& FieldQuery();
void SetFieldQuery(const TFieldQuery* query);

class TLcfgUnitItem : public TCatalogItem {
 public:
  explicit TLcfgUnitItem(int32_t id);
  // The base saves nothing itself: actors store its fields in their own chunks.
  void BindChunk(int32_t, TCatalogVarData&, bool) override {}
  void Clear() override;

  // Supplied by actors and monsters.
  virtual std::string GetName() const = 0;
  virtual int32_t GetMaxHp() const = 0;
  virtual int32_t GetMaxSp() const = 0;
  virtual int32_t GetBaseAttack() const = 0;
  virtual int32_t GetBaseDefense() const = 0;
  virtual int32_t GetBaseSpirit() const = 0;
  virtual int32_t GetBaseAgility() const = 0;
  virtual int32_t GetHandAgility() const = 0;
  virtual int32_t GetAttributeRank(int32_t attribute) const = 0;
  virtual int32_t GetConditionRank(int32_t condition) const = 0;
  virtual bool WeaponHasAttribute(int32_t) const { return false; }
  virtual int32_t WeaponConditionChance(int32_t) const { return 0; }
  virtual int32_t ArmourConditionGuard(int32_t) const { return 0; }
  virtual double GetCriticalChance() const = 0;
  virtual int32_t GetHitRate() const = 0;
  virtual bool HasStrongDefense() const { return false; }
  virtual bool HasPreemptiveWeapon() const { return false; }
  virtual bool WeaponAttacksTwice() const { return false; }
  virtual bool WeaponAttacksAll() const { return false; }
  virtual bool WeaponIgnoresEvasion() const { return false; }
  virtual bool PreventsCriticalHits() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesSpCost() const { return false; }
  virtual bool IgnoresTerrainDamage() const { return false; }
  virtual int32_t GetWeaponSpCost() const { return 0; }
  virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsMonster() const = 0;
  virtual bool CanUseItem(int32_t) const { return false; }
  virtual bool CanUseSkill(int32_t skill) const;
  virtual void ChooseAction() = 0;

  // Effective parameters: base plus battle change, then the conditions.
  int32_t GetAttack() const;
  int32_t GetDefense() const;
  int32_t GetSpirit() const;
  int32_t GetAgility() const;
  int32_t GetEffectiveAttributeRank(int32_t attribute) const;

  int32_t GainHp(int32_t amount);
  int32_t TakeDamage(int32_t amount, bool mayKill);
  void LoseHp(int32_t amount, bool mayKill);
  int32_t LoseHpNonFatal(int32_t amount);
  int32_t GainSp(int32_t amount);
  int32_t LoseSp(int32_t amount);

  // which: 2 attack, 3 defense, 4 spirit, 5 agility. Answers the change
  // applied; `lowerBound` (when given) receives the lowest change allowed.
  int32_t ChangeBattleParameter(int32_t which, int32_t delta, int32_t* lowerBound = nullptr);
  int32_t LowerBattleParameter(int32_t which, int32_t amount);

  bool WeakenAttributeResistance(int32_t attribute);
  bool StrengthenAttributeResistance(int32_t attribute);
  // The shift (-1, 0, +1) of an attribute; 0 for ids the database does not have.
  int32_t GetAttributeShift(int32_t attribute) const;

  int32_t GetConditionTurns(int32_t id);
  void SetConditionTurns(int32_t id, int32_t value);
  bool HasCondition(int32_t id) const { return turnsOf(id) > 0; }
  void AddCondition(int32_t id);
  virtual void RemoveCondition(int32_t id);
  virtual void FullRecover();
  void EndBattleCleanup();
  // A battler's turn comes: conditions wear off or take their toll.
  void ProcessConditionTurn();
  // The party has taken its `steps`-th step: conditions act on the map.
  // True when a loss was taken: the caller flashes the screen red (colour 31,
  // 10, 10 on the 0..31 scale, strength 20, 6 frames).
  bool ProcessConditionStep(int32_t steps);
  int32_t GetTopCondition() const;
  std::string GetConditionLabel() const;
  int32_t GetConditionColour() const;
  void UpdateShownConditions();
  int32_t GetConditionHitRate() const;
  bool EvadesAttacks() const;
  bool ReflectsSkills() const;
  bool EquipmentLocked() const;
  bool IsAlive() const { return Present && Hp > 0; }
  bool CanAct() const;
  bool IsBerserk() const;
  bool IsConfused() const;
  bool IsUnrestricted() const { return CanAct() && !IsBerserk() && !IsConfused(); }
  bool IsDisabledForGood() const;

  // Would the skill do anything to this battler.
  bool SkillAffects(int32_t skill) const;
  // The SP the skill costs this battler.
  int32_t SkillCost(const TLcfSkillItem& skill) const;

  void CountTurn() { ++TurnCount; }
  bool MatchesTurn(int32_t interval, int32_t first) const;

  // Hp and Sp × 100 div their maximum; 0 for a battler without one.
  int32_t HpPercent() const;
  int32_t SpPercent() const;
  int32_t HpColour() const;
  int32_t SpColour() const;

  // Clamps Hp and Sp to the current maxima.
  void ClampHpSp();

  // The battle presentation. A flash of colour 0..31 and strength 0..31 that
  // fades out over `frames` (0: shown this frame only), and a sideways shake.
  void SetFlash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames);
  void SetShake(int32_t power, int32_t speed, int32_t frames);
  // One frame of the flash, the shake and the popup.
  void UpdatePresentation();

  uint8_t Present = 1;
  TLcfgUnitActItem Action;
  int32_t Hp = 0;
  int32_t Sp = 0;
  int32_t BattleAttack = 0, BattleDefense = 0, BattleSpirit = 0, BattleAgility = 0;
  std::vector<int16_t> AttributeShifts;  // per attribute id - 1: shift plus 1
  std::vector<uint16_t> Conditions;      // per condition id - 1: 0 not held, else turns held
  uint8_t Charged = 0;
  int32_t Gauge = 0;
  int32_t Facing = 0;
  int32_t MotionTimer = 0;
  uint8_t Pose = upIdle;
  int32_t X = 0, Y = 0;
  int32_t HomeX = 0, HomeY = 0;
  int32_t TargetX = 0, TargetY = 0;
  int32_t RequestedRow = 0, Row = 0;
  int32_t PopupTimer = 0;
  TNimbusSheet PopupSheet;
  TUnitPopup Popup;  // the last number asked for; rendered by the battle presentation
  bool PopupPending = false;  // Popup is yet to be rendered into PopupSheet
  int32_t ShakePower = 0, ShakeSpeed = 0, ShakeFrames = 0, ShakeOffset = 0;
  int32_t ToneRed = 100, ToneGreen = 100, ToneBlue = 100;
  double ToneSaturation = 100;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0, FlashStrength = 0, FlashDuration = 0, FlashRepeats = 0;
  int32_t TurnCount = 0;
  uint8_t ActionPhase = 0;
  int32_t Acting = 0;
  int32_t ClassOverride = -1;
  uint8_t ReturnPose = upIdle;
  std::array<int32_t, 5> ShownConditions{};

 protected:
  // The pose the held conditions call for, taken in battle; actors refine it.
  virtual void TakeConditionPose() { Pose = upEndOfAction; }
  // The armour check of RemoveCondition: actors keep a condition their armour imposes.
  virtual bool ConditionHeldByArmour(int32_t) const { return false; }
  static bool InBattle();

 private:
  int32_t turnsOf(int32_t id) const;
  void growConditions();
  void growAttributes();
  int32_t effectiveAttackOrDefense(int32_t base, bool attack) const;
  int32_t effectiveSpiritOrAgility(int32_t base, bool spirit) const;
  void showPopup(uint8_t kind, int32_t value);
};

}  // namespace veldra
