/*
 * Keeps a battler's HP, SP, conditions, attribute shifts and battle parameter changes within their
 * limits, and derives effective values, skill permission and display state from them. Maximums,
 * base values and some condition decisions come through virtual methods, so actors and monsters
 * share these rules. A fatal HP loss goes on to AddCondition, which drops weaker conditions
 * through RemoveCondition and, in battle, revises the pose and the chosen action. Conditions and
 * AttributeShifts are indexed by database id minus 1 and grow on demand, so readers check both the
 * stored size and the database count. UpdatePresentation advances flash, shake and popup by one
 * step per call.
 */
#include "party/LGD_Unit.h"

#include <algorithm>
#include <limits>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "data/DataBaseObj.h"
#include "game/LGD_System.h"

namespace veldra {

namespace {

// Callers widen sums to 64 bits first, so an extreme amount saturates instead of wrapping.
// std::clamp needs lo <= hi, which is why many callers wrap the upper bound in std::max.
int32_t clampToInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// value × 100 div max; 0 without a maximum.
int32_t percentOf(int32_t value, int32_t max) {
  // Multiplying before dividing keeps the precision, and 64 bits keep the product from
  // overflowing. 50 of 120 gives 41, rounded down.
  return max > 0 ? static_cast<int32_t>(static_cast<int64_t>(value) * 100 / max) : 0;
}

int32_t conditionCount() { return GameDataBase().Conditions.Count(); }

// max × percent div 100 + fixed, kept within 32 bits.
int32_t percentPlus(int32_t max, int32_t percent, int32_t fixed) {
  // For a maximum of 250, 10 percent and a fixed 5 this gives 25 + 5 = 30. The division drops the
  // fraction before the fixed part is added.
  int64_t v = static_cast<int64_t>(max) * percent / 100 + fixed;
  return clampToInt(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// Not owned. While it is null, FieldQuery answers with a default object.
const TFieldQuery* gFieldQuery = nullptr;

}  // namespace

const TFieldQuery& FieldQuery() {
  // Built on first use and kept, so callers get a valid reference without testing for null.
  static const TFieldQuery kNoField;
  return gFieldQuery ? *gFieldQuery : kNoField;
}

// Keeps the pointer alone, so the object must live until another one, or nullptr, is set.
void SetFieldQuery(const TFieldQuery* query) { gFieldQuery = query; }

// The qualified call runs this class's Clear alone. Virtual calls do not reach a derived class
// during base construction, so a derived class has to reset its own fields itself.
TLcfgUnitItem::TLcfgUnitItem(int32_t id) : TCatalogItem(id), PopupSheet(64, 16) { TLcfgUnitItem::Clear(); }

void TLcfgUnitItem::Clear() {
  TCatalogItem::Clear();
  Present = 1;
  Action.Reset();
  // HP 0 counts as dead here: GainHp will not lift it, so something else, such as FullRecover, has
  // to give the first HP.
  Hp = Sp = 0;
  BattleAttack = BattleDefense = BattleSpirit = BattleAgility = 0;
  // Both lists stay empty until growAttributes or growConditions sizes them to the database.
  AttributeShifts.clear();
  Conditions.clear();
  Charged = 0;
  Gauge = 0;
  Facing = 0;
  MotionTimer = 0;
  Pose = upIdle;
  X = Y = HomeX = HomeY = TargetX = TargetY = 0;
  RequestedRow = Row = 0;
  PopupTimer = 0;
  Popup = {};
  PopupPending = false;
  ShakePower = ShakeSpeed = ShakeFrames = ShakeOffset = 0;
  ToneRed = ToneGreen = ToneBlue = 100;
  ToneSaturation = 100;
  FlashRed = FlashGreen = FlashBlue = FlashStrength = FlashDuration = FlashRepeats = 0;
  TurnCount = 0;
  ActionPhase = 0;
  Acting = 0;
  ClassOverride = -1;
  ReturnPose = upIdle;
  ShownConditions.fill(0);
}

bool TLcfgUnitItem::InBattle() { return GameSystem().Scene == kSceneBattle; }

// Effective parameters ---------------------------------------------------------

int32_t TLcfgUnitItem::effectiveAttackOrDefense(int32_t base, bool attack) const {
  // The sum is limited to 1..9999 before conditions act, so a doubled value can reach 19998.
  int32_t value = clampToInt(static_cast<int64_t>(base) + (attack ? BattleAttack : BattleDefense), 1, 9999);
  bool halve = false, twice = false;
  const TLcfStatus& table = GameDataBase().Conditions;
  // A const method cannot grow the list, so the shorter of the list and the table sets the bound.
  int32_t n = std::min<int32_t>(static_cast<int32_t>(Conditions.size()), table.Count());
  for (int32_t id = 1; id <= n; ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem* c = table.Find(id);
    if (!c || !(attack ? c->ChangeAttack : c->ChangeDefence)) continue;
    if (c->ParameterChange == 0) halve = true;
    if (c->ParameterChange == 1) twice = true;
  }
  // Halving and doubling conditions cancel out when both are held. 150 becomes 75 or 300 with one
  // kind and stays 150 with both. The floor of 1 matters because 1 / 2 is 0.
  if (halve && !twice) return std::max(value / 2, 1);
  if (twice && !halve) return value * 2;
  return value;
}

int32_t TLcfgUnitItem::effectiveSpiritOrAgility(int32_t base, bool spirit) const {
  // Unlike attack and defense, conditions do not combine here; the lowest id that touches the
  // parameter decides. With condition 3 halving and condition 5 doubling, 150 becomes 75.
  int32_t value = clampToInt(static_cast<int64_t>(base) + (spirit ? BattleSpirit : BattleAgility), 1, 9999);
  const TLcfStatus& table = GameDataBase().Conditions;
  int32_t n = std::min<int32_t>(static_cast<int32_t>(Conditions.size()), table.Count());
  for (int32_t id = 1; id <= n; ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem* c = table.Find(id);
    if (!c || !(spirit ? c->ChangeSpirit : c->ChangeAgility)) continue;
    if (c->ParameterChange == 0) return std::max(value / 2, 1);
    if (c->ParameterChange == 1) return value * 2;
    return value;  // the first such condition decides alone
  }
  return value;
}

int32_t TLcfgUnitItem::GetAttack() const { return effectiveAttackOrDefense(GetBaseAttack(), true); }
int32_t TLcfgUnitItem::GetDefense() const { return effectiveAttackOrDefense(GetBaseDefense(), false); }
int32_t TLcfgUnitItem::GetSpirit() const { return effectiveSpiritOrAgility(GetBaseSpirit(), true); }
int32_t TLcfgUnitItem::GetAgility() const { return effectiveSpiritOrAgility(GetBaseAgility(), false); }

int32_t TLcfgUnitItem::GetEffectiveAttributeRank(int32_t attribute) const {
  // The two resistance methods below move the shift one step at a time between -1 and 1. The sum
  // itself is not clamped here.
  return GetAttributeRank(attribute) + GetAttributeShift(attribute);
}

// HP and SP ----------------------------------------------------------------------

void TLcfgUnitItem::showPopup(uint8_t kind, int32_t value) {
  // A new popup replaces the one before it. Hp must already hold its final value, because the
  // timer choice below tests it to recognise a killing blow.
  Popup = {kind, value};
  PopupPending = true;
  // A number that kills shows at once; others from the next frame on.
  PopupTimer = kind == pkDamage && Hp == 0 ? 127 : 131;
}

int32_t TLcfgUnitItem::GainHp(int32_t amount) {
  // A dead unit cannot be healed this way; removing the death condition or FullRecover brings it
  // back.
  if (Hp == 0) return 0;
  int32_t old = Hp;
  // The lower bound of 1 keeps a negative amount from killing. At HP 90 of 100, a gain of 30
  // returns 10 while the popup shows 30.
  Hp = clampToInt(static_cast<int64_t>(Hp) + amount, 1, std::max(GetMaxHp(), 1));
  showPopup(pkHeal, amount);
  return Hp - old;
}

int32_t TLcfgUnitItem::TakeDamage(int32_t amount, bool mayKill) {
  if (Hp == 0) return 0;
  int32_t old = Hp;
  Hp = clampToInt(static_cast<int64_t>(Hp) - amount, 0, GetMaxHp());
  // Settled before the popup, which reads Hp. Death goes through AddCondition so that its pose and
  // resets follow; a spared unit is put back to 1.
  if (Hp == 0) {
    if (mayKill)
      AddCondition(kDeathCondition);
    else
      Hp = 1;
  }
  // Shows the full amount even when less was lost: 50 damage at HP 20 shows 50 and returns 20.
  showPopup(pkDamage, amount);
  return old - Hp;
}

void TLcfgUnitItem::LoseHp(int32_t amount, bool mayKill) {
  if (Hp == 0) return;
  int32_t old = Hp;
  Hp = clampToInt(static_cast<int64_t>(Hp) - amount, 0, GetMaxHp());
  if (Hp == 0) {
    if (mayKill)
      AddCondition(kDeathCondition);
    else
      Hp = 1;
  }
  int32_t lost = old - Hp;
  // Unlike TakeDamage, nothing is shown when no HP was lost, and a non-fatal loss shows the real
  // figure. A loss of 50 at HP 20 with mayKill false leaves 1 and shows 19.
  if (lost > 0) showPopup(pkDamage, mayKill ? amount : lost);
}

int32_t TLcfgUnitItem::LoseHpNonFatal(int32_t amount) {
  if (Hp == 0) return 0;
  int32_t old = Hp;
  // The floor of 1 replaces the death test, so a unit already at HP 1 loses 0 and gets no popup.
  Hp = clampToInt(static_cast<int64_t>(Hp) - amount, 1, std::max(GetMaxHp(), 1));
  int32_t lost = old - Hp;
  if (lost > 0) showPopup(pkDamage, lost);
  return lost;
}

int32_t TLcfgUnitItem::GainSp(int32_t amount) {
  int32_t old = Sp;
  // Works on dead units too and shows no popup. The result is the real change, which is smaller
  // than the amount near the maximum.
  Sp = clampToInt(static_cast<int64_t>(Sp) + amount, 0, std::max(GetMaxSp(), 0));
  return Sp - old;
}

int32_t TLcfgUnitItem::LoseSp(int32_t amount) {
  int32_t old = Sp;
  Sp = clampToInt(static_cast<int64_t>(Sp) - amount, 0, std::max(GetMaxSp(), 0));
  return old - Sp;
}

void TLcfgUnitItem::ClampHpSp() {
  // Cuts values that exceed a lowered maximum. It adds no condition and shows no popup.
  Hp = std::clamp(Hp, 0, std::max(GetMaxHp(), 0));
  Sp = std::clamp(Sp, 0, std::max(GetMaxSp(), 0));
}

// Battle parameter changes -------------------------------------------------------

int32_t TLcfgUnitItem::ChangeBattleParameter(int32_t which, int32_t delta, int32_t* lowerBound) {
  // The numbers 2 to 5 follow the parameter order used for actors. Another number returns 0 and
  // leaves lowerBound unwritten.
  int32_t* change = nullptr;
  int32_t base = 0;
  switch (which) {
    case 2: change = &BattleAttack, base = GetBaseAttack(); break;
    case 3: change = &BattleDefense, base = GetBaseDefense(); break;
    case 4: change = &BattleSpirit, base = GetBaseSpirit(); break;
    case 5: change = &BattleAgility, base = GetBaseAgility(); break;
    default: return 0;
  }
  // The change may run from minus half the base to plus the whole base. With base 100 the range is
  // -50..100, so a change of 80 raised by 40 stops at 100 and returns 20.
  int32_t lower = -(base / 2);
  if (lowerBound) *lowerBound = lower;
  int32_t old = *change;
  *change = clampToInt(static_cast<int64_t>(old) + delta, lower, std::max(base, lower));
  return *change - old;
}

int32_t TLcfgUnitItem::LowerBattleParameter(int32_t which, int32_t amount) {
  // Returns the drop as a positive number. The lowest 32-bit value has no positive counterpart, so
  // it is replaced by the highest before the call.
  return -ChangeBattleParameter(which, amount == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -amount);
}

// Attribute shifts ---------------------------------------------------------------

void TLcfgUnitItem::growAttributes() {
  size_t n = static_cast<size_t>(std::max(GameDataBase().Attributes.Count(), 0));
  // Stored values are the shift plus 1, so they fit without a sign: 0, 1 and 2 mean -1, 0 and 1.
  // New entries therefore start at 1, not 0.
  if (AttributeShifts.size() < n) AttributeShifts.resize(n, 1);
}

int32_t TLcfgUnitItem::GetAttributeShift(int32_t attribute) const {
  // An attribute not yet stored, or no longer in the database, counts as unshifted.
  if (attribute < 1 || attribute > GameDataBase().Attributes.Count() ||
      attribute > static_cast<int32_t>(AttributeShifts.size()))
    return 0;
  return AttributeShifts[static_cast<size_t>(attribute - 1)] - 1;
}

bool TLcfgUnitItem::WeakenAttributeResistance(int32_t attribute) {
  growAttributes();
  if (attribute < 1 || attribute > static_cast<int32_t>(AttributeShifts.size())) return false;
  // Tests the plain rank, not the shifted one. A strengthened attribute first returns to 0 and a
  // second call takes it to -1; after that the call returns false and changes nothing.
  if (GetAttributeRank(attribute) < 1 || GetAttributeShift(attribute) < 0) return false;
  --AttributeShifts[static_cast<size_t>(attribute - 1)];
  return true;
}

bool TLcfgUnitItem::StrengthenAttributeResistance(int32_t attribute) {
  growAttributes();
  if (attribute < 1 || attribute > static_cast<int32_t>(AttributeShifts.size())) return false;
  // The mirror case: a plain rank above 3 or a shift already at 1 is refused.
  if (GetAttributeRank(attribute) > 3 || GetAttributeShift(attribute) > 0) return false;
  ++AttributeShifts[static_cast<size_t>(attribute - 1)];
  return true;
}

// Conditions ---------------------------------------------------------------------

int32_t TLcfgUnitItem::turnsOf(int32_t id) const {
  // The list may be shorter than the database when it has not grown yet, or longer when it was
  // filled under another count, so both limits apply.
  if (id < 1 || id > static_cast<int32_t>(Conditions.size()) || id > conditionCount()) return 0;
  return Conditions[static_cast<size_t>(id - 1)];
}

void TLcfgUnitItem::growConditions() {
  size_t n = static_cast<size_t>(std::max(conditionCount(), 0));
  // Never shrinks the list. New entries are 0, which means not held.
  if (Conditions.size() < n) Conditions.resize(n, 0);
}

int32_t TLcfgUnitItem::GetConditionTurns(int32_t id) {
  growConditions();
  return turnsOf(id);
}

void TLcfgUnitItem::SetConditionTurns(int32_t id, int32_t value) {
  growConditions();
  if (id < 1 || id > conditionCount()) return;
  // Writes the counter alone: Hp, pose and action stay as they are, and armour is not asked.
  // Values are cut to 16 bits' range, so 70000 is stored as 65535.
  Conditions[static_cast<size_t>(id - 1)] = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
}

void TLcfgUnitItem::AddCondition(int32_t id) {
  growConditions();
  if (id < 1 || id > conditionCount()) return;
  // The count starts at 1 because 0 means not held. Inflicting a held condition again restarts it.
  Conditions[static_cast<size_t>(id - 1)] = 1;
  if (id == kDeathCondition) Hp = 0;

  const TLcfStatus& table = GameDataBase().Conditions;
  // A condition at least 10 below the highest held priority is dropped. With 50, 45 and 40 held,
  // 40 goes and 45 stays. The new condition takes part too, so it can be the one that goes.
  int32_t top = std::numeric_limits<int32_t>::min();
  for (int32_t held = 1; held <= conditionCount(); ++held)
    if (HasCondition(held)) top = std::max(top, table.Get(held).Priority);
  for (int32_t held = 1; held <= conditionCount(); ++held)
    if (HasCondition(held) && static_cast<int64_t>(table.Get(held).Priority) <= static_cast<int64_t>(top) - 10)
      RemoveCondition(held);

  if (!InBattle()) return;
  Pose = upAfflicted;
  // An action chosen with a clear mind no longer holds. Monsters choose again at once; an action
  // still to be decided later is left alone.
  if ((IsBerserk() || IsConfused()) && Action.Kind != akDecideLater) {
    Charged = 0;
    if (IsMonster()) ChooseAction();
  }
  // Comes after the new choice above, so that choice is cancelled too when the unit cannot act.
  if (!CanAct()) {
    Charged = 0;
    Action.Kind = akNone;
  }
  // The new condition may limit skills, so the pending one is checked again.
  if (Action.Kind == akSkill && !CanUseSkill(Action.SkillOrItem)) {
    Charged = 0;
    Action.Kind = akNone;
  }
  // Comes last so that the dead pose replaces the afflicted one set above.
  if (Hp == 0) {
    Pose = upDead;
    BattleAttack = BattleDefense = BattleSpirit = BattleAgility = 0;
    AttributeShifts.clear();
    Charged = 0;
    Gauge = 0;
  }
}

void TLcfgUnitItem::RemoveCondition(int32_t id) {
  // A condition that armour keeps in place is left fully untouched.
  if (ConditionHeldByArmour(id)) return;
  if (id < 1 || id > conditionCount()) return;
  growConditions();
  // Read before the counter is cleared. Another held condition may impose the same restriction, so
  // only a comparison of before and after shows that it really ended.
  bool wasBerserk = IsBerserk(), wasConfused = IsConfused();
  Conditions[static_cast<size_t>(id - 1)] = 0;
  // Removing death revives the unit with at least 1 HP.
  if (id == kDeathCondition) Hp = std::max(Hp, 1);
  if (!InBattle()) return;
  if ((wasBerserk && !IsBerserk()) || (wasConfused && !IsConfused())) Action.Kind = akNone;
  TakeConditionPose();
}

void TLcfgUnitItem::FullRecover() {
  // Clears the counters directly, so armour does not hold any back here, and pose and action are
  // not updated.
  std::fill(Conditions.begin(), Conditions.end(), 0);
  Hp = std::max(GetMaxHp(), 0);
  Sp = std::max(GetMaxSp(), 0);
}

void TLcfgUnitItem::EndBattleCleanup() {
  Action.Reset();
  BattleAttack = BattleDefense = BattleSpirit = BattleAgility = 0;
  const TLcfStatus& table = GameDataBase().Conditions;
  for (int32_t id = 1; id <= conditionCount(); ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem& c = table.Get(id);
    // A condition outlasts the battle when it is persistent and has no recovery chance, or when
    // armour holds it.
    if (c.Persistent == 0 || c.RecoveryChance > 0) RemoveCondition(id);
  }
  AttributeShifts.clear();
  Charged = 0;
  Acting = 0;
}

void TLcfgUnitItem::ProcessConditionTurn() {
  const TLcfStatus& table = GameDataBase().Conditions;
  for (int32_t id = 1; id <= conditionCount(); ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem& c = table.Get(id);
    // This reference may become invalid in RemoveCondition, which can grow the list. The continue
    // below leaves the pass before it is used again.
    uint16_t& turns = Conditions[static_cast<size_t>(id - 1)];
    // With HoldTurns 2 the counter is 1, 2, then 3 on successive calls, so the first recovery roll
    // comes on the third. No random number is drawn before that.
    if (turns > c.HoldTurns && Random(100) < c.RecoveryChance) {
      // Must be asked before the removal, after which another condition may be on top.
      bool wasTop = GetTopCondition() == id;
      RemoveCondition(id);
      if (wasTop && IsActor()) TakeConditionPose();
      continue;
    }
    // Stops at the limit, because wrapping to 0 would end the condition.
    if (turns < 0xFFFF) ++turns;
    int32_t hp = percentPlus(GetMaxHp(), c.HpTurnPercent, c.HpTurnAmount);
    // Kind 0 drains and kind 1 restores; other kinds do nothing. The drain leaves at least 1 HP,
    // so conditions do not kill at a turn.
    if (c.HpChangeKind == 0) LoseHpNonFatal(hp);
    if (c.HpChangeKind == 1) GainHp(hp);
    int32_t sp = percentPlus(GetMaxSp(), c.SpTurnPercent, c.SpTurnAmount);
    if (c.SpChangeKind == 0) LoseSp(sp);
    if (c.SpChangeKind == 1) GainSp(sp);
  }
}

bool TLcfgUnitItem::ProcessConditionStep(int32_t steps) {
  bool flash = false;
  const TLcfStatus& table = GameDataBase().Conditions;
  for (int32_t id = 1; id <= conditionCount(); ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem& c = table.Get(id);
    // The test for a positive interval also guards the remainder against division by 0. An
    // interval of 3 acts at steps 3, 6 and 9.
    if (c.HpMapSteps > 0 && steps % c.HpMapSteps == 0) {
      if (c.HpChangeKind == 0) {
        TakeDamage(c.HpMapAmount, false);
        // Reports that a draining condition came due, even when the unit had nothing left to lose.
        flash = true;
      } else if (c.HpChangeKind == 1) {
        GainHp(c.HpMapAmount);
      }
    }
    if (c.SpMapSteps > 0 && steps % c.SpMapSteps == 0) {
      if (c.SpChangeKind == 0) {
        LoseSp(c.SpMapAmount);
        flash = true;
      } else if (c.SpChangeKind == 1) {
        GainSp(c.SpMapAmount);
      }
    }
  }
  return flash;
}

int32_t TLcfgUnitItem::GetTopCondition() const {
  const TLcfStatus& table = GameDataBase().Conditions;
  int32_t best = 0, bestPriority = 0;
  for (int32_t id = 1; id <= conditionCount(); ++id) {
    if (!HasCondition(id)) continue;
    int32_t p = table.Get(id).Priority;
    // On equal priority the higher id wins. The test for 0 lets the first held condition in even
    // with a negative priority.
    if (best == 0 || p >= bestPriority) best = id, bestPriority = p;
  }
  return best;
}

std::string TLcfgUnitItem::GetConditionLabel() const {
  int32_t top = GetTopCondition();
  return top ? GameDataBase().Conditions.Get(top).Name : GameDataBase().Vocabulary.Term(126);
}

int32_t TLcfgUnitItem::GetConditionColour() const {
  int32_t top = GetTopCondition();
  return top ? GameDataBase().Conditions.Get(top).Color : 0;
}

void TLcfgUnitItem::UpdateShownConditions() {
  const TLcfStatus& table = GameDataBase().Conditions;
  std::vector<std::pair<int32_t, int32_t>> held;  // priority, id
  for (int32_t id = 1; id <= conditionCount(); ++id)
    if (HasCondition(id)) held.emplace_back(table.Get(id).Priority, id);
  // Descending by priority, then by id, which matches GetTopCondition: the first slot holds the
  // top condition. Those beyond the array are left out.
  std::sort(held.begin(), held.end(), [](auto a, auto b) { return a > b; });
  ShownConditions.fill(0);
  for (size_t i = 0; i < held.size() && i < ShownConditions.size(); ++i) ShownConditions[i] = held[i].second;
}

int32_t TLcfgUnitItem::GetConditionHitRate() const {
  int32_t rate = 100;
  for (int32_t id = 1; id <= conditionCount(); ++id)
    if (HasCondition(id)) rate = std::min(rate, GameDataBase().Conditions.Get(id).HitRate);
  return rate;
}

namespace {
// Does any held condition of `unit` satisfy `test`.
template <class Test>
bool anyHeld(const TLcfgUnitItem& unit, Test test) {
  const TLcfStatus& table = GameDataBase().Conditions;
  for (int32_t id = 1; id <= table.Count(); ++id)
    if (unit.HasCondition(id) && test(table.Get(id))) return true;
  return false;
}
}  // namespace

bool TLcfgUnitItem::EvadesAttacks() const { return anyHeld(*this, [](const TLcfStatusItem& c) { return c.Evades != 0; }); }
bool TLcfgUnitItem::ReflectsSkills() const { return anyHeld(*this, [](const TLcfStatusItem& c) { return c.Reflects != 0; }); }
bool TLcfgUnitItem::EquipmentLocked() const {
  return anyHeld(*this, [](const TLcfStatusItem& c) { return c.LocksEquipment != 0; });
}
// Restriction 1 stops all action, 2 is berserk and 3 is confused. Since every held condition is
// searched, several of these can be true together.
bool TLcfgUnitItem::CanAct() const { return !anyHeld(*this, [](const TLcfStatusItem& c) { return c.Restriction == 1; }); }
bool TLcfgUnitItem::IsBerserk() const { return anyHeld(*this, [](const TLcfStatusItem& c) { return c.Restriction == 2; }); }
bool TLcfgUnitItem::IsConfused() const { return anyHeld(*this, [](const TLcfStatusItem& c) { return c.Restriction == 3; }); }
bool TLcfgUnitItem::IsDisabledForGood() const {
  // With a recovery chance of 0, ProcessConditionTurn cannot end the condition.
  return anyHeld(*this, [](const TLcfStatusItem& c) { return c.Restriction == 1 && c.RecoveryChance == 0; });
}

// Skills -------------------------------------------------------------------------

int32_t TLcfgUnitItem::SkillCost(const TLcfSkillItem& skill) const {
  // A percentage cost rounds down when halved, a fixed cost rounds up. 5 percent of 250 SP is 12,
  // halved to 6; a fixed cost of 7 becomes 4.
  if (skill.CostIsPercent) {
    int32_t cost = percentPlus(GetMaxSp(), skill.CostPercent, 0);
    return HalvesSpCost() ? cost / 2 : cost;
  }
  return HalvesSpCost() ? static_cast<int32_t>((static_cast<int64_t>(skill.Cost) + 1) / 2) : skill.Cost;
}

namespace {
// Kinds 1 to 3 have rules of their own in CanUseSkill and SkillAffects; the rest are treated
// alike.
bool isNormalSkill(const TLcfSkillItem& skill) { return skill.Kind == 0 || skill.Kind >= 4; }
bool isAllyScope(const TLcfSkillItem& skill) { return skill.Scope >= 2 && skill.Scope <= 4; }
}  // namespace

bool TLcfgUnitItem::CanUseSkill(int32_t skillId) const {
  // Id 0 means no skill and must not reach the database lookup.
  if (skillId == 0) return false;
  const TLcfDataBase& db = GameDataBase();
  const TLcfSkillItem& skill = db.Skills.Get(skillId);
  if (Sp < SkillCost(skill)) return false;

  // Starts at 11 so that influences up to 10 pass when no condition sets a limit. The strictest
  // limit wins: a limit of 3 blocks an influence of 3 and lets 2 through.
  int32_t physical = 11, magical = 11;
  for (int32_t id = 1; id <= conditionCount(); ++id) {
    if (!HasCondition(id)) continue;
    const TLcfStatusItem& c = db.Conditions.Get(id);
    if (c.LimitByAttack) physical = std::min(physical, c.AttackLimit);
    if (c.LimitBySpirit) magical = std::min(magical, c.SpiritLimit);
  }
  if (skill.AttackInfluence >= physical || skill.SpiritInfluence >= magical) return false;

  // An actor needs a weapon carrying each kind 0 attribute of the skill. Monsters, and skills that
  // change resistance, are exempt.
  if (IsActor() && !skill.ChangesResistance) {
    for (int32_t a = 1; a <= skill.Attributes.StoredCount(); ++a) {
      if (!skill.Attribute(a)) continue;
      const TLcfAttribItem* attribute = db.Attributes.Find(a);
      if (attribute && attribute->Kind == 0 && !WeaponHasAttribute(a)) return false;
    }
  }

  uint8_t scene = GameSystem().Scene;
  if (scene == kSceneMenu) {
    const TLcfgSystem& system = GameSystem();
    switch (skill.Kind) {
      // Needs at least two targets, since the test is for more than one, and no vehicle.
      case 1: return system.TeleportAllowed && FieldQuery().TeleportCount() > 1 && !FieldQuery().InVehicle();
      case 2: return system.EscapeAllowed && FieldQuery().EscapeTargetSet() && !FieldQuery().InVehicle();
      case 3: return skill.UsableOnField != 0;
    }
    // Other kinds arrive here from the switch. In the menu they must be aimed at allies and have
    // something to restore.
    if (!isAllyScope(skill)) return false;
    if (skill.AffectHp || skill.AffectSp) return true;
    for (int32_t id = 1; id <= skill.Conditions.StoredCount(); ++id) {
      if (!skill.Condition(id)) continue;
      const TLcfStatusItem* c = db.Conditions.Find(id);
      // Conditions that are not persistent are taken off when a battle ends, so treating them
      // alone does not make a skill usable in the menu.
      if (c && c->Persistent) return true;
    }
    return false;
  }
  // Kinds 1 and 2 are refused in battle, and kind 3 depends on its own flag.
  if (scene == kSceneBattle) return isNormalSkill(skill) || (skill.Kind == 3 && skill.UsableInBattle);
  return false;
}

bool TLcfgUnitItem::SkillAffects(int32_t skillId) const {
  const TLcfDataBase& db = GameDataBase();
  const TLcfSkillItem& skill = db.Skills.Get(skillId);
  if (skill.Kind == 3) return true;
  if (skill.Kind == 1 || skill.Kind == 2) return false;
  // This unit is the target here, not the user. A scope of 0 or 1 just needs it alive.
  if (skill.Scope <= 1) return IsAlive();
  // Tested before the HP and parameter effects, so a healing skill without the death condition
  // does not count for a dead unit.
  if (Hp == 0) return skill.Condition(kDeathCondition);
  if (skill.AffectHp || skill.AffectSp || skill.AffectAttack || skill.AffectDefence || skill.AffectSpirit ||
      skill.AffectAgility)
    return true;
  for (int32_t id = 1; id <= skill.Conditions.StoredCount(); ++id)
    if (skill.Condition(id) && HasCondition(id)) return true;
  // Any listed attribute is enough; whether its shift can still move is not checked.
  if (skill.ChangesResistance)
    for (int32_t a = 1; a <= skill.Attributes.StoredCount(); ++a)
      if (skill.Attribute(a)) return true;
  return false;
}

// Turns and colours --------------------------------------------------------------

bool TLcfgUnitItem::MatchesTurn(int32_t interval, int32_t first) const {
  // Interval 0 means a single turn and keeps the remainder below from dividing by 0.
  if (interval == 0) return TurnCount == first;
  // Division by -1 of the lowest value would trap; every remainder by ±1 is 0.
  if (interval == -1 || interval == 1) return TurnCount >= first;
  // Interval 3 with first 2 matches turns 2, 5 and 8. The first test keeps out earlier turns that
  // share the remainder.
  return TurnCount >= first && TurnCount % interval == first % interval;
}

int32_t TLcfgUnitItem::HpPercent() const { return percentOf(Hp, GetMaxHp()); }
int32_t TLcfgUnitItem::SpPercent() const { return percentOf(Sp, GetMaxSp()); }

int32_t TLcfgUnitItem::HpColour() const {
  if (Hp == 0) return 5;
  // Exactly a quarter already counts as low: with a maximum of 100, HP 25 gives 4 and HP 26 gives
  // 0.
  return Hp > GetMaxHp() / 4 ? 0 : 4;
}

int32_t TLcfgUnitItem::SpColour() const {
  int32_t max = GetMaxSp();
  // Empty SP has no colour of its own, and a unit without SP keeps 0 instead of looking low.
  return max > 0 && Sp <= max / 4 ? 4 : 0;
}

// Presentation ------------------------------------------------------------------

void TLcfgUnitItem::SetFlash(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  // With 0 frames the strength stays until the next UpdatePresentation, which clears it.
  FlashDuration = std::max(frames, 0);
}

void TLcfgUnitItem::SetShake(int32_t power, int32_t speed, int32_t frames) {
  // ShakeOffset is not reset, so a new shake moves on from the current position.
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = frames;
}

void TLcfgUnitItem::UpdatePresentation() {
  // A linear fade to 0; a flash without frames lasts until this update.
  if (FlashDuration > 0) {
    // Counted down first, so the divisor is the number of frames that were left and is at least 1.
    // Strength 30 over 3 frames goes to 20, 10 and 0.
    --FlashDuration;
    FlashStrength -= FlashStrength / (FlashDuration + 1);
  } else {
    FlashStrength = 0;
  }
  if (ShakeFrames > 0) {
    const int64_t p = ShakePower, s = ShakeSpeed;
    // Unsigned arithmetic may wrap, and the angle repeats every 256. At speed 4, 10 frames left
    // give 240 and 11 give 264, which becomes 8.
    const auto angle = static_cast<uint8_t>(static_cast<uint64_t>(ShakeFrames) * static_cast<uint64_t>(s + 2) * 4u);
    // Limited while still a double, because converting a value outside the integer's range is
    // undefined.
    const int64_t c = static_cast<int64_t>(std::clamp(Sin256(angle) * (2.0 * double(p) + 1), -1e9, 1e9));
    // The furthest the offset may move in one update; power 4 and speed 4 allow 5. The offset
    // follows the wave at this pace and does not jump to it.
    const int64_t step = std::clamp<int64_t>(p * s / 4 + 1, 0, int64_t{1} << 31);
    ShakeOffset = clampToInt(std::clamp<int64_t>(c, int64_t{ShakeOffset} - step, int64_t{ShakeOffset} + step),
                             INT32_MIN, INT32_MAX);
    --ShakeFrames;
  } else {
    ShakeOffset = 0;
  }
  // Four per update: 127 runs out after 32 updates, while 131 spends its first one coming down to
  // 127.
  if (PopupTimer > 0) PopupTimer = std::max(PopupTimer - 4, 0);
}

}  // namespace veldra
