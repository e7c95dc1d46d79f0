/*
 * Carries out battle actions and works out their damage, healing and conditions. DoAction sends a
 * battler's chosen action to the attack, skill, item or transform code; attacks and skills pick
 * targets with TargetsOf, compute an amount and hand it to effect functions such as ApplyDamage
 * and InflictCondition. Those roll against a chance, cap what they change and report whether
 * anything happened, which skills use to decide on showing a miss. SetUp must run before the
 * actions, since the row rules and escape read the Formation, FirstStrike and EscapeChance it
 * stores. Sounds, messages and animations go through the view.
 */
#include "party/BattleActions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"

namespace veldra {

namespace {

// The battle most recently constructed and not yet destroyed. Each one remembers its predecessor
// in outer_, so nested battles must end in reverse order.
TBattleRules* gBattle = nullptr;

int32_t clampToInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }
int32_t saturate(int64_t v) {
  return clampToInt(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

bool isNormalSkill(const TLcfSkillItem& skill) { return skill.Kind == 0 || skill.Kind >= 4; }
bool isEnemyScope(const TLcfSkillItem& skill) { return skill.Scope <= 1; }
bool isAllyScope(const TLcfSkillItem& skill) { return skill.Scope >= 2 && skill.Scope <= 4; }
bool defends(const TLcfgUnitItem& unit) { return unit.Action.Kind == akBasic && unit.Action.BasicKind == bkDefend; }

// The ±(variance × 10) % spread: L = max(1, value × tenths div 10), value + random(L + 1) − L div 2.
int32_t spread(int32_t value, int32_t tenths) {
  // At least 1, so even a small value can vary, and one below the maximum so that l + 1 does not
  // overflow. A value of 50 with 4 tenths gives 20; a draw of 0 makes 40, a draw of 20 makes 60.
  int32_t l = clampToInt(static_cast<int64_t>(value) * tenths / 10, 1, std::numeric_limits<int32_t>::max() - 1);
  return saturate(static_cast<int64_t>(value) + Random(l + 1) - l / 2);
}

std::vector<int32_t> setIds(const TLcfByteSet& set) {
  std::vector<int32_t> ids;
  for (int32_t id = 1; id <= set.StoredCount(); ++id)
    if (set.Flag(id)) ids.push_back(id);
  return ids;
}

// The attributes an attacker's weapons carry (monsters carry none).
std::vector<int32_t> weaponAttributes(const TLcfgUnitItem& attacker) {
  std::vector<int32_t> ids;
  for (int32_t a = 1; a <= GameDataBase().Attributes.Count(); ++a)
    if (attacker.WeaponHasAttribute(a)) ids.push_back(a);
  return ids;
}

const char kDoubleAttack[] = "Double Attack";
const char kDefend[] = "Defend";
const char kObserve[] = "Observe Battle";
const char kCharge[] = "Charge Up";
const char kSelfDestruct[] = "Self-Destruct";
const char kEscape[] = "Escape";

}  // namespace

TBattleRules* CurrentBattle() { return gBattle; }

TBattleRules::TBattleRules(TLcfgPartyInfo& party, TLcfgSystem& system, TBattleView& view)
    : Troop(party, system), party_(party), system_(system), view_(view), outer_(gBattle) {
  gBattle = this;
}

TBattleRules::~TBattleRules() { gBattle = outer_; }

void TBattleRules::SetUp(TBattleRequest& request) {
  // These two formations rule out a first strike. The request itself is changed, before the troop
  // is set up from it and FirstStrike is copied.
  if (request.Condition == 2 || request.Condition == 4) request.FirstStrike = false;
  Troop.SetUpTroop(request);
  Formation = request.Condition;
  FirstStrike = request.FirstStrike;
  EscapeAllowed = request.EscapeAllowed;
  AutoMode = false;
  Escaped = false;

  party_.ResetTurns();
  Troop.ResetTurnCounters();
  for (int32_t i = 0; i < PartySize(); ++i) SetUpActor(*ActorAt(i));
  // A troop averaging 80 agility against a party averaging 100 gives a ratio of 80 and an escape
  // chance of 70. A party average below 1 counts as 1 to avoid dividing by zero.
  double ratio = 100.0 * Troop.AverageAgility() / std::max(party_.AverageAgility(), 1);
  EscapeChance = std::clamp(150 - static_cast<int32_t>(std::nearbyint(ratio)), 0, 100);
}

void TBattleRules::SetUpActor(TLcfgPlayerItem& actor) const {
  actor.TurnCount = 0;
  actor.RequestedRow = actor.Row;
  // The formation outranks first strike: 1 and 3 fill the gauge, 2 and 4 empty it, and just in the
  // others does a first strike or a preemptive weapon decide between full and half. An actor
  // disabled for good starts empty in any formation.
  if (actor.IsDisabledForGood())
    actor.Gauge = 0;
  else if (Formation == 1 || Formation == 3)
    actor.Gauge = kFullGauge;
  else if (Formation == 2 || Formation == 4)
    actor.Gauge = 0;
  else
    actor.Gauge = FirstStrike || actor.HasPreemptiveWeapon() ? kFullGauge : kFullGauge / 2;
}

TLcfgPlayerItem* TBattleRules::ActorAt(int32_t index) const { return party_.MemberAt(index); }
int32_t TBattleRules::PartySize() const { return party_.MemberCount(); }

bool TBattleRules::ChoosesAutomatically(const TLcfgPlayerItem& actor) const {
  return AutoMode || actor.AutoBattle || actor.IsBerserk() || actor.IsConfused();
}

// Damage formulas ----------------------------------------------------------------

int32_t TBattleRules::AttributeMultiplier(const std::vector<int32_t>& attributes, const TLcfgUnitItem& target,
                                          int32_t base) const {
  const TLcfAttrib& table = GameDataBase().Attributes;
  int32_t physical = -9999, magical = -9999;
  bool anyPhysical = false, anyMagical = false;
  for (int32_t id : attributes) {
    const TLcfAttribItem* a = table.Find(id);
    if (!a) continue;
    int32_t rate = a->Rate(target.GetEffectiveAttributeRank(id));
    if (a->Kind == 0) physical = std::max(physical, rate), anyPhysical = true;
    if (a->Kind == 1) magical = std::max(magical, rate), anyMagical = true;
  }
  int64_t b = base;
  if (anyPhysical && anyMagical) {
    // Both kinds multiply: base 100 at 150 and 50 gives 150, then 75. With a negative rate the
    // lower one acts alone: at 150 and -50 the result is -50, which ApplyDamage turns into
    // healing.
    if (physical >= 0 && magical >= 0) return saturate(b * physical / 100 * magical / 100);
    return saturate(b * std::min(physical, magical) / 100);
  }
  if (anyPhysical) return saturate(b * physical / 100);
  if (anyMagical) return saturate(b * magical / 100);
  return base;
}

// Monsters never get the bonus. Row 0 has it in formations 0 and 1, row 1 in formation 2, both in
// 3 and neither in 4. rowProtected follows the same pattern for the target, with the rows swapped.
bool TBattleRules::rowBonus(const TLcfgUnitItem& attacker) const {
  if (!attacker.IsActor()) return false;
  switch (Formation) {
    case 0: case 1: return attacker.Row == 0;
    case 2: return attacker.Row == 1;
    case 3: return true;
  }
  return false;
}

bool TBattleRules::rowProtected(const TLcfgUnitItem& target) const {
  switch (Formation) {
    case 0: case 1: return target.Row == 1;
    case 2: return target.Row == 0;
    case 3: return true;
  }
  return false;
}

// Attack and defence are divided before the subtraction: 100 and 80 give 50 - 20 = 30. The row
// bonus makes that 37, and a protected actor takes 37 × 75 / 100 = 27. DoAttackHit uses this for
// monsters; actors go through HandAttackDamage.
int32_t TBattleRules::AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const {
  int64_t d = std::max<int64_t>(0, attacker.GetAttack() / 2 - target.GetDefense() / 4);
  if (rowBonus(attacker)) d = d * 125 / 100;
  int32_t damage = AttributeMultiplier(weaponAttributes(attacker), target, saturate(d));
  if (target.IsActor() && rowProtected(target)) damage = saturate(static_cast<int64_t>(damage) * 75 / 100);
  return damage;
}

// Works for one hand at a time and takes the attributes of that hand's weapon alone, so
// CurrentHand must be set first, as attack() does. A hand without a weapon has no attributes and
// keeps the base damage.
int32_t TBattleRules::HandAttackDamage(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target) const {
  int64_t d = std::max<int64_t>(0, actor.GetHandAttack() / 2 - target.GetDefense() / 4);
  if (rowBonus(actor)) d = d * 125 / 100;
  std::vector<int32_t> attributes;
  if (const TLcfItemItem* weapon = actor.HandWeapon()) attributes = setIds(weapon->Attributes);
  int32_t damage = AttributeMultiplier(attributes, target, saturate(d));
  // Every target's stored row counts here; monsters stand in row 0.
  if (rowProtected(target)) damage = saturate(static_cast<int64_t>(damage) * 75 / 100);
  return damage;
}

// Adds the user's attack and spirit shares to the power: 20 + 100 × 4 / 20 + 80 × 5 / 40 = 50. For
// a skill aimed at the enemy, a target with defence 60 and spirit 32 takes off 6 and 2, leaving
// 42. The sum is floored at 0 before the rates apply, so only a negative rate makes the effect
// negative.
int32_t TBattleRules::SkillEffect(const TLcfgUnitItem& user, const TLcfSkillItem& skill,
                                  const TLcfgUnitItem& target) const {
  int64_t e = static_cast<int64_t>(skill.BasePower) + static_cast<int64_t>(user.GetAttack()) * skill.AttackInfluence / 20 +
              static_cast<int64_t>(user.GetSpirit()) * skill.SpiritInfluence / 40;
  if (isEnemyScope(skill) && !skill.IgnoreDefence) {
    e -= static_cast<int64_t>(target.GetDefense()) * skill.AttackInfluence / 40;
    e -= static_cast<int64_t>(target.GetSpirit()) * skill.SpiritInfluence / 80;
  }
  int32_t effect = saturate(std::max<int64_t>(e, 0));
  effect = AttributeMultiplier(setIds(skill.Attributes), target, effect);
  if (effect > 0 && skill.Variance > 0) effect = spread(effect, skill.Variance);
  return effect;
}

// Effects ------------------------------------------------------------------------

bool TBattleRules::ApplyDamage(TLcfgUnitItem& target, int32_t amount, int32_t popupStart, int32_t cureChance,
                               int32_t chance) {
  if (Random(100) >= chance) return false;
  // Defending halves the amount, strong defence halves it again: 100 becomes 50, then 25. This
  // comes before the 9999 cap, so a huge blow is halved first.
  if (defends(target)) {
    amount /= 2;
    if (target.HasStrongDefense()) amount /= 2;
  }
  amount = std::min(9999, amount);
  if (target.IsMonster()) {
    view_.PlaySystemSound(ssMonsterDamaged);
    static_cast<TLcfgMonsterItem&>(target).BlinkTimer = 20;
  } else if (amount > 0) {
    target.ReturnPose = target.Pose;
    target.Pose = upDamaged;
    view_.PlaySystemSound(ssActorDamaged);
  }
  // Only a battler this blow kills is handled as newly dead.
  const bool wasAlive = target.Hp > 0;
  if (amount > 0) {
    target.TakeDamage(amount, true);
    target.PopupTimer = popupStart;
  } else if (amount < 0) {
    // A negative amount comes from a negative attribute rate and heals instead. The lowest int32_t
    // has no positive counterpart, so it is replaced by the highest one instead of being negated.
    ApplyHeal(target, amount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -amount,
              chance);
  }
  if (target.Hp == 0) {
    if (wasAlive) HandleDeath(target);
  } else if (Random(10) < cureChance) {
    // A surviving target may shake off conditions. cureChance is out of 10: weapon blows pass 10,
    // skills pass their AttackInfluence. After that each held condition rolls its own
    // DamageRecoveryChance.
    const TLcfStatus& table = GameDataBase().Conditions;
    for (int32_t id = 1; id <= table.Count(); ++id)
      if (target.HasCondition(id) && Random(100) < table.Get(id).DamageRecoveryChance) target.RemoveCondition(id);
  }
  effectTookPlace();
  return true;
}

bool TBattleRules::ApplyHeal(TLcfgUnitItem& target, int32_t amount, int32_t chance) {
  if (Random(100) >= chance) return false;
  amount = std::min(9999, amount);
  // A dead target is not healed here. Revival has to go through CureCondition first, and the
  // callers add the healing afterwards.
  if (target.Hp == 0 || amount <= 0) return false;
  target.GainHp(amount);
  effectTookPlace();
  return true;
}

bool TBattleRules::LowerStat(TLcfgUnitItem& target, int32_t which, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  amount = std::min(999, amount);
  int32_t changed = 0;
  if (which == 1)
    changed = target.LoseSp(amount);
  else if (which >= 2 && which <= 5)
    changed = target.LowerBattleParameter(which, amount);
  if (changed == 0) return false;
  effectTookPlace();
  return true;
}

bool TBattleRules::RaiseStat(TLcfgUnitItem& target, int32_t which, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  amount = std::min(999, amount);
  bool effect = false;
  if (which == 1) {
    target.GainSp(amount);
    effect = true;
  } else if (which >= 2 && which <= 5) {
    effect = target.ChangeBattleParameter(which, amount) != 0;
  }
  if (effect) effectTookPlace();
  return effect;
}

bool TBattleRules::AbsorbHp(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  if (defends(target)) {
    amount /= 2;
    if (target.HasStrongDefense()) amount /= 2;
  }
  // The user can take no more than the target has left: an amount of 80 against 30 hit points
  // drains 30. Since d must be above 0 to go on, the target was alive until now and its death is
  // handled once.
  int32_t d = std::min(target.Hp, std::min(9999, amount));
  if (d <= 0) return false;
  target.TakeDamage(d, true);
  user.GainHp(d);
  if (target.Hp == 0) HandleDeath(target);
  effectTookPlace();
  return true;
}

bool TBattleRules::AbsorbSp(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount) {
  if (Random(100) >= chance) return false;
  int32_t d = std::min(target.Sp, std::min(999, amount));
  if (d <= 0) return false;
  target.LoseSp(d);
  user.GainSp(d);
  effectTookPlace();
  return true;
}

bool TBattleRules::InflictCondition(TLcfgUnitItem& target, int32_t condition, int32_t chance) {
  // A condition already held counts as success without a roll, so a skill that inflicts it shows
  // no miss.
  if (target.HasCondition(condition)) return true;
  const TLcfStatusItem* c = GameDataBase().Conditions.Find(condition);
  if (!c) return false;
  int32_t rank = target.GetConditionRank(condition);
  // The target's rank scales the chance, then armour reduces it: 80 at a rank chance of 50 gives
  // 40, and a guard of 25 leaves 30. A rank outside 0 to 4 leaves the chance unscaled.
  int64_t chance2 = rank >= 0 && rank <= 4 ? static_cast<int64_t>(chance) * c->Chance(rank) / 100 : chance;
  int32_t guard = target.ArmourConditionGuard(condition);
  if (Random(100) >= chance2 * (100 - guard) / 100) return false;
  const bool wasAlive = target.Hp > 0;
  target.AddCondition(condition);
  if (!target.HasCondition(condition)) return false;
  if (wasAlive && target.Hp == 0) HandleDeath(target);
  effectTookPlace();
  return true;
}

bool TBattleRules::CureCondition(TLcfgUnitItem& target, int32_t condition, int32_t chance) {
  if (Random(100) >= chance || !target.HasCondition(condition)) return false;
  target.RemoveCondition(condition);
  effectTookPlace();
  return true;
}

bool TBattleRules::TryWeakenResistance(TLcfgUnitItem& target, int32_t attribute, int32_t chance) {
  if (Random(100) >= chance || !target.WeakenAttributeResistance(attribute)) return false;
  effectTookPlace();
  return true;
}

bool TBattleRules::TryStrengthenResistance(TLcfgUnitItem& target, int32_t attribute, int32_t chance) {
  if (Random(100) >= chance || !target.StrengthenAttributeResistance(attribute)) return false;
  effectTookPlace();
  return true;
}

void TBattleRules::ShowMiss(TLcfgUnitItem& target) {
  view_.PlaySystemSound(ssEvasion);
  view_.ShowMissPopup(target);
}

// Callers come here only when a living target has just reached 0 hit points, so the sound and the
// fade start once per death.
void TBattleRules::HandleDeath(TLcfgUnitItem& target) {
  if (!target.IsMonster()) return;  // an actor took its dead pose with the death condition
  view_.PlaySystemSound(ssMonsterDefeated);
  static_cast<TLcfgMonsterItem&>(target).FadeTimer = 36;
}

// Targets ------------------------------------------------------------------------

std::vector<TLcfgUnitItem*> TBattleRules::TargetsOf(uint8_t targetKind, int32_t targetIndex, bool mayBeDead) const {
  std::vector<TLcfgUnitItem*> side;
  if (targetKind == tkOneActor || targetKind == tkAllActors) {
    for (int32_t i = 0; i < PartySize(); ++i) side.push_back(ActorAt(i));
  } else if (targetKind == tkOneMonster || targetKind == tkAllMonsters) {
    for (int32_t i = 0; i < Troop.Size(); ++i) side.push_back(&Troop.MonsterAt(i));
  }
  std::vector<TLcfgUnitItem*> targets;
  if (targetKind == tkAllActors || targetKind == tkAllMonsters) {
    for (TLcfgUnitItem* unit : side)
      if (unit->Present) targets.push_back(unit);
    return targets;
  }
  if (targetKind != tkOneActor && targetKind != tkOneMonster) return targets;
  if (targetIndex >= 0 && targetIndex < static_cast<int32_t>(side.size())) {
    // The chosen battler is kept while it lives, or when dead if the effect may revive it.
    // Otherwise the first living battler of the same side takes its place, so an order given
    // earlier still finds a target; with nobody alive the list stays empty.
    TLcfgUnitItem* chosen = side[static_cast<size_t>(targetIndex)];
    if (chosen->IsAlive() || (mayBeDead && chosen->Present)) return {chosen};
  }
  for (TLcfgUnitItem* unit : side)
    if (unit->IsAlive()) return {unit};
  return targets;
}

void TBattleRules::playAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) {
  // 0, or an id the database lacks, shows nothing.
  if (animation > 0 && GameDataBase().Animations.Find(animation) && !targets.empty())
    view_.PlayAnimation(animation, targets);
}

// Actions ------------------------------------------------------------------------

void TBattleRules::DoAction(TLcfgUnitItem& battler) {
  switch (battler.Action.Kind) {
    case akBasic: return DoBasicAction(battler);
    case akSkill:
      // Actors pay here and monsters in DoSkill, so each pays once. Skills invoked by items go
      // straight to useSkill and cost no Sp.
      if (battler.IsActor()) PaySkillCost(battler, battler.Action.SkillOrItem);
      return DoSkill(battler);
    case akTransform:
      if (battler.IsMonster()) DoTransform(static_cast<TLcfgMonsterItem&>(battler));
      return;
    case akItem:
      if (battler.IsActor()) DoItem(static_cast<TLcfgPlayerItem&>(battler));
      return;
  }
  battler.Acting = 0;
}

double TBattleRules::missChance(const TLcfgUnitItem& user, int32_t hitRate, const TLcfgUnitItem& target,
                                bool ignoreEvasion, int32_t userAgility) const {
  // A hit rate of 90 with a condition hit rate of 100 misses 10 percent. Target agility 150
  // against 100 multiplies that by 1.25 to 12.5, and raised evasion adds 25 for 37.5. The result
  // is not limited to 0..100.
  double m = 100 - static_cast<int64_t>(hitRate) * user.GetConditionHitRate() / 100;
  if (!ignoreEvasion) {
    // An agility of 0 or less would divide by zero: it counts as 1.
    m *= (static_cast<double>(target.GetAgility()) / std::max(userAgility, 1) - 1) * 0.5 + 1;
    if (target.RaisesEvasion()) m += 25;
  }
  return m;
}

void TBattleRules::DoAttackHit(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
  if (target.EvadesAttacks()) return ShowMiss(target);
  const bool actor = attacker.IsActor();
  const bool ignoreEvasion = actor && attacker.WeaponIgnoresEvasion();
  double m = missChance(attacker, attacker.GetHitRate(), target, ignoreEvasion,
                        actor ? attacker.GetHandAgility() : attacker.GetAgility());
  if ((actor || target.IsActor()) && rowProtected(target)) m += 25;
  // Comes after the additions, so row and evasion bonuses do not help a target that cannot act;
  // just EvadesAttacks above still turns the blow away.
  if (!target.CanAct()) m = 0;
  // Rolls in hundredths of a percent to keep fractions: a miss chance of 12.5 becomes 1250 out of
  // 10000.
  if (Random(10000) < m * 100) return ShowMiss(target);

  double c = attacker.GetCriticalChance();
  if (target.PreventsCriticalHits() || attacker.IsSameSide(target)) c = 0;
  bool critical = Random(10000) < c * 100;
  if (critical) view_.FlashScreen(28, 28, 28, 20, 8);

  int32_t d = actor ? HandAttackDamage(static_cast<const TLcfgPlayerItem&>(attacker), target)
                    : AttackDamage(attacker, target);
  // A critical hit triples and takes the place of the doubling for a charge; the two never
  // combine. The charge is spent either way, but a miss returns earlier and leaves it in place.
  if (critical)
    d = saturate(static_cast<int64_t>(d) * 3);
  else if (attacker.Charged)
    d = saturate(static_cast<int64_t>(d) * 2);
  attacker.Charged = 0;
  if (d >= 1) d = spread(d, 4);
  ApplyDamage(target, d, 128, 10, 100);

  // Weapon conditions need an actor's blow that left the target alive. ConditionMode 0 inflicts
  // those not yet held, any other mode cures those held.
  if (!actor || target.Hp == 0) return;
  const TLcfItemItem* weapon = static_cast<TLcfgPlayerItem&>(attacker).HandWeapon();
  if (!weapon) return;
  for (int32_t id : setIds(weapon->Conditions)) {
    int32_t chance = std::max(weapon->ConditionChance, 0);
    if (chance < 1) continue;
    if (weapon->ConditionMode == 0 && !target.HasCondition(id))
      InflictCondition(target, id, chance);
    else if (weapon->ConditionMode != 0 && target.HasCondition(id))
      CureCondition(target, id, chance);
  }
}

void TBattleRules::attack(TLcfgUnitItem& battler, int32_t strikes) {
  uint8_t kind = battler.Action.TargetKind;
  if (battler.IsActor() && battler.WeaponAttacksAll()) kind = tkAllMonsters;
  std::vector<TLcfgUnitItem*> targets = TargetsOf(kind, battler.Action.TargetIndex);
  if (targets.empty()) return;  // nobody left to attack

  std::vector<int32_t> hands{0};
  int32_t animation = 1;
  TLcfgPlayerItem* actor = battler.IsActor() ? &static_cast<TLcfgPlayerItem&>(battler) : nullptr;
  if (actor && actor->GetEquipment(1) > 0) {
    const TLcfItemItem* second = GameDataBase().Items.Find(actor->GetEquipment(1));
    if (second && second->Kind == ikWeapon) hands.push_back(1);
  }
  for (int32_t hand : hands) {
    if (actor) {
      actor->CurrentHand = hand;
      const TLcfItemItem* weapon = actor->HandWeapon();
      animation = weapon ? weapon->AnimationId : actor->DataBaseActor().UnarmedAnimation;
    }
    // Built anew for each hand, because the first hand may have killed some targets. If it killed
    // them all, the second hand plays no animation and strikes nobody.
    std::vector<TLcfgUnitItem*> struck;
    for (TLcfgUnitItem* t : targets)
      if (t->IsAlive()) struck.push_back(t);
    playAnimation(animation, struck);
    // A double attack with a weapon that attacks twice makes 2 + 1 = 3 blows per hand, not 4.
    const int32_t times = strikes + (actor && actor->WeaponAttacksTwice() ? 1 : 0);
    // Members dead before this blow are not struck again (nor handled as dying again).
    for (TLcfgUnitItem* t : struck)
      for (int32_t i = 0; i < times && t->IsAlive(); ++i) DoAttackHit(battler, *t);
  }
  if (actor) actor->CurrentHand = 0;
}

void TBattleRules::DoBasicAction(TLcfgUnitItem& battler) {
  const bool monster = battler.IsMonster();
  switch (battler.Action.BasicKind) {
    case bkAttack: return attack(battler, 1);
    case bkDoubleAttack:
      view_.ShowMessage(kDoubleAttack, 10, 40);
      return attack(battler, 2);
    case bkDefend:
      if (monster)
        view_.ShowMessage(kDefend, 10, 40);
      else
        battler.Pose = upDefending;
      return;
    case bkObserve: return view_.ShowMessage(kObserve, 10, 40);
    case bkCharge:
      if (monster) view_.ShowMessage(kCharge, 10, 40);
      battler.Charged = 1;
      return;
    case bkSelfDestruct: {
      if (!monster) return;
      view_.ShowMessage(kSelfDestruct, 10, 40);
      TLcfgMonsterItem& m = static_cast<TLcfgMonsterItem&>(battler);
      // The monster is taken out first, then every living actor is hit without a miss roll. Attack
      // 100 against defence 60 gives 100 - 30 = 70 before the spread.
      m.Present = 0;
      view_.PlaySystemSound(ssMonsterDefeated);
      m.ExplodeTimer = 20;
      for (int32_t i = 0; i < PartySize(); ++i) {
        TLcfgPlayerItem& target = *ActorAt(i);
        if (!target.IsAlive()) continue;
        int32_t d = std::max<int32_t>(0, saturate(static_cast<int64_t>(m.GetAttack()) - target.GetDefense() / 2));
        if (d >= 1) d = spread(d, 4);
        ApplyDamage(target, d, 128, 10, 100);
      }
      return;
    }
    case bkEscape:
      if (!monster) {
        TryActorEscape();
        return;
      }
      view_.ShowMessage(kEscape, 10, 40);
      if (Formation == 3) return;  // surrounded monsters cannot run
      view_.PlaySystemSound(ssEscape);
      battler.Present = 0;
      static_cast<TLcfgMonsterItem&>(battler).FadeTimer = 36;
      return;
    case bkNothing: return;
    case bkChangeRow:
      if (monster) return;
      battler.Pose = upChangingRow;
      battler.RequestedRow = battler.RequestedRow == 0 ? 1 : 0;
      return;
  }
}

bool TBattleRules::TryActorEscape() {
  // FirstStrike makes escape certain. Otherwise each failure adds 10, so a chance of 70 becomes 80
  // for the next try. Success drops the orders of the whole party.
  if (Random(100) < EscapeChance || FirstStrike) {
    for (int32_t i = 0; i < PartySize(); ++i) ActorAt(i)->Action.Reset();
    Escaped = true;
    return true;
  }
  view_.ShowMessage(GameDataBase().Vocabulary.Term(4), 10, 30);
  EscapeChance = std::min(EscapeChance + 10, 100);
  return false;
}

void TBattleRules::PaySkillCost(TLcfgUnitItem& user, int32_t skill) {
  user.LoseSp(user.SkillCost(GameDataBase().Skills.Get(skill)));
}

void TBattleRules::DoSkill(TLcfgUnitItem& user) {
  const TLcfSkillItem& skill = GameDataBase().Skills.Get(user.Action.SkillOrItem);
  view_.ShowMessage(skill.Name, 20, 30);
  if (user.IsMonster()) PaySkillCost(user, skill.Id);
  useSkill(user, skill, user.Action.TargetKind, user.Action.TargetIndex);
}

void TBattleRules::useSkill(TLcfgUnitItem& user, const TLcfSkillItem& skill, uint8_t targetKind,
                            int32_t targetIndex) {
  if (skill.Kind == 3) {
    view_.PlaySound(skill.Sound);
    system_.SetSwitch(skill.SwitchId, 1);
    return;
  }
  if (!isNormalSkill(skill)) return;  // teleport and escape skills do nothing in battle

  // Only a skill for allies that names the death condition may keep a dead battler as its single
  // target.
  const bool revives = isAllyScope(skill) && skill.Condition(kDeathCondition);
  std::vector<TLcfgUnitItem*> targets = TargetsOf(targetKind, targetIndex, revives);
  if (targets.empty()) return;

  // A skill aimed at the other side turns back when the battler at its target
  // index reflects skills; for an all-target skill an index outside the side
  // names nobody, so nothing is reflected.
  const bool atActors = targetKind == tkOneActor || targetKind == tkAllActors;
  const bool atMonsters = targetKind == tkOneMonster || targetKind == tkAllMonsters;
  if ((user.IsMonster() && atActors) || (user.IsActor() && atMonsters)) {
    const bool single = targetKind == tkOneActor || targetKind == tkOneMonster;
    const TLcfgUnitItem* named = nullptr;
    if (single) {
      named = targets.front();
    } else if (atActors) {
      named = ActorAt(targetIndex);
    } else if (targetIndex >= 0 && targetIndex < Troop.Size()) {
      named = &Troop.MonsterAt(targetIndex);
    }
    if (named && named->ReflectsSkills()) {
      // An actor's skill shows on the chosen target before it turns back.
      if (user.IsActor()) playAnimation(skill.AnimationId, targets);
      uint8_t back = user.IsMonster() ? (single ? tkOneMonster : tkAllMonsters) : (single ? tkOneActor : tkAllActors);
      int32_t own = 0;
      if (single && user.IsMonster()) own = static_cast<const TLcfgMonsterItem&>(user).Index();
      if (single && user.IsActor())
        for (int32_t i = 0; i < PartySize(); ++i)
          if (ActorAt(i) == &user) own = i;
      // A single-target skill comes back to its user; a skill on all hits the user's whole side.
      // The user stays the source of the strength, and the animation below plays on the new
      // targets.
      targets = single ? std::vector<TLcfgUnitItem*>{&user} : TargetsOf(back, own);
    }
  }
  playAnimation(skill.AnimationId, targets);
  for (TLcfgUnitItem* target : targets) ApplySkillToTarget(user, skill, *target);
}

void TBattleRules::ApplySkillToTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target) {
  if (!target.Present) return;
  const int32_t e = SkillEffect(user, skill, target);
  int32_t r = skill.SuccessRate;
  const bool wasDead = target.Hp == 0;
  const bool enemy = isEnemyScope(skill);
  // These skills hit like a weapon: SuccessRate serves as the hit rate, and agility and evasion
  // count. A miss chance of 12.5 is cut to 12 and makes r 88. The clamp comes first because
  // casting a double outside the int32_t range is undefined.
  if (skill.FailureMessage == 3 && enemy) {
    double m = missChance(user, r, target, user.WeaponIgnoresEvasion(), user.GetAgility());
    if (!target.CanAct()) m = 0;
    r = 100 - static_cast<int32_t>(std::clamp(m, -1e9, 1e9));
  }

  bool any = false;
  if (!enemy) {
    // A dead ally passes this test only if the skill names the death condition. ApplyHeal then
    // does nothing for it; its healing follows further down, once the condition is cured.
    if (wasDead && !skill.Condition(kDeathCondition)) return;
    if (skill.AffectHp) any |= ApplyHeal(target, e, r);
    if (skill.AffectSp) any |= RaiseStat(target, 1, r, e);
    const uint8_t flags[] = {skill.AffectAttack, skill.AffectDefence, skill.AffectSpirit, skill.AffectAgility};
    for (int32_t which = 2; which <= 5; ++which)
      if (flags[which - 2]) any |= RaiseStat(target, which, r, e);
    if (skill.ChangesResistance)
      for (int32_t a : setIds(skill.Attributes)) any |= TryStrengthenResistance(target, a, r);
  } else {
    if (wasDead) return;
    bool hpOrSp = false;
    if (skill.AffectHp && skill.Absorb) {
      hpOrSp |= AbsorbHp(user, target, r, e);
      // A target killed here returns at once, so no Sp, parameter or condition change follows.
      if (target.Hp == 0) return;
    }
    if (skill.AffectSp && skill.Absorb) hpOrSp |= AbsorbSp(user, target, r, e);
    if (skill.AffectHp && !skill.Absorb) {
      hpOrSp |= ApplyDamage(target, e, 128, skill.AttackInfluence, r);
      if (target.Hp == 0) return;
    }
    if (skill.AffectSp && !skill.Absorb) hpOrSp |= LowerStat(target, 1, r, e);
    any = hpOrSp;
    // When the skill aims at Hp or Sp and neither took effect, the lowered parameters and
    // resistances are skipped; a skill with neither flag goes on to them directly.
    if (hpOrSp || (!skill.AffectHp && !skill.AffectSp)) {
      const uint8_t flags[] = {skill.AffectAttack, skill.AffectDefence, skill.AffectSpirit, skill.AffectAgility};
      for (int32_t which = 2; which <= 5; ++which)
        if (flags[which - 2]) any |= LowerStat(target, which, r, e);
      if (target.Hp > 0 && skill.ChangesResistance)
        for (int32_t a : setIds(skill.Attributes)) any |= TryWeakenResistance(target, a, r);
    }
  }

  // With ReverseConditions at 0, conditions are cured on allies and inflicted on the other side; 1
  // swaps that.
  const bool cures = (enemy && skill.ReverseConditions == 1) || (!enemy && skill.ReverseConditions == 0);
  const std::vector<int32_t> conditions = setIds(skill.Conditions);
  if (cures) {
    for (int32_t id : conditions) any |= CureCondition(target, id, r);
    if (wasDead && target.Hp > 0) {
      // With AffectHp the strength is a fixed amount, else a percentage of the maximum: 30 gives
      // 29, or with 200 maximum hit points 60 - 1 = 59. It is added to what revival restored.
      int64_t hp = skill.AffectHp ? static_cast<int64_t>(e) - 1
                                  : static_cast<int64_t>(e) * target.GetMaxHp() / 100 - 1;
      target.GainHp(saturate(hp));
    }
  } else {
    for (int32_t id : conditions) any |= InflictCondition(target, id, r);
  }
  if (!any) {
    view_.ShowMissPopup(target);
    if (skill.FailureMessage == 3) view_.PlaySystemSound(ssEvasion);
  }
}

void TBattleRules::DoItem(TLcfgPlayerItem& actor) {
  const TLcfItemItem& item = GameDataBase().Items.Get(actor.Action.SkillOrItem);
  actor.Pose = upUsingItem;
  party_.UseOneItem(item.Id);
  if (!(item.Kind == ikSkillItem && item.UseMessage)) view_.ShowMessage(item.Name, 10, 40);
  if ((item.IsEquipment() && item.InvokesSkill) || item.Kind == ikSkillItem) {
    const TLcfSkillItem& skill = GameDataBase().Skills.Get(item.SkillId);
    if (item.UseMessage) view_.ShowMessage(skill.Name, 20, 30);
    useSkill(actor, skill, actor.Action.TargetKind, actor.Action.TargetIndex);
    return;
  }
  if (item.Kind == ikMedicine) {
    view_.PlaySystemSound(ssItemUse);
    if (item.Scope == 1) {
      for (int32_t i = 0; i < PartySize(); ++i) ApplyMedicine(item, *ActorAt(i));
    } else if (TLcfgPlayerItem* target = ActorAt(actor.Action.TargetIndex)) {
      ApplyMedicine(item, *target);
    }
    return;
  }
  if (item.Kind == ikSwitchItem) {
    view_.PlaySystemSound(ssItemUse);
    system_.SetSwitch(item.SwitchId, 1);
  }
}

void TBattleRules::ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& target) {
  if (target.Hp > 0 && item.OnlyDead) return;
  // With EquipByClass at 0 both the actor and the job must be allowed. Job flags are read one
  // place above the class id, so class 0 uses flag 1.
  if (GameDataBase().System.EquipByClass == 0 &&
      !(item.ActorAllowed(target.Id) && item.JobAllowed(target.GetClassId() + 1)))
    return;
  const bool wasDead = target.Hp == 0;
  // 200 maximum hit points with 25 percent and an amount of 10 give 60. For a dead target
  // ApplyHeal does nothing, so once the cure below has revived it, 59 are added there.
  const int32_t healing =
      saturate(static_cast<int64_t>(target.GetMaxHp()) * item.HpPercent / 100 + item.HpAmount);
  if (item.HpPercent > 0 || item.HpAmount > 0) ApplyHeal(target, healing, 100);
  if (item.SpPercent > 0 || item.SpAmount > 0)
    RaiseStat(target, 1, 100, saturate(static_cast<int64_t>(target.GetMaxSp()) * item.SpPercent / 100 + item.SpAmount));
  for (int32_t id : setIds(item.Conditions)) CureCondition(target, id, 100);
  if (wasDead && target.Hp > 0) target.GainHp(std::max(0, healing - 1));
}

void TBattleRules::DoTransform(TLcfgMonsterItem& monster) { Troop.TransformInto(monster, monster.Action.TransformTo); }

}  // namespace veldra
