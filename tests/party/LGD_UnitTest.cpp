/*
 * Checks the rules of the battler base class, from HP and SP limits to conditions, skill use and
 * turn tests. TestUnit answers the base's virtual getters from plain fields, so an expected number
 * follows from a few known values. The Unit fixture holds one such unit at full HP and SP, and the
 * tests set up conditions and skills through helpers. Steps inside a test build on the state left
 * by the earlier ones, so reordering them changes the results.
 */
#include "party/LGD_Unit.h"

#include "support/BattleTestSupport.h"

namespace veldra {
namespace {

// A battler with fixed values, for the rules of the base alone.
class TestUnit : public TLcfgUnitItem {
 public:
  explicit TestUnit(int32_t id = 1) : TLcfgUnitItem(id) {}
  std::string GetName() const override { return "unit"; }
  int32_t GetMaxHp() const override { return MaxHp; }
  int32_t GetMaxSp() const override { return MaxSp; }
  int32_t GetBaseAttack() const override { return Base; }
  int32_t GetBaseDefense() const override { return Base; }
  int32_t GetBaseSpirit() const override { return Base; }
  int32_t GetBaseAgility() const override { return Base; }
  int32_t GetHandAgility() const override { return Base; }
  int32_t GetAttributeRank(int32_t) const override { return Rank; }
  int32_t GetConditionRank(int32_t) const override { return kRankC; }
  double GetCriticalChance() const override { return 0; }
  int32_t GetHitRate() const override { return 90; }
  bool HalvesSpCost() const override { return Halves; }
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsMonster(); }
  bool IsActor() const override { return false; }
  bool IsMonster() const override { return true; }
  // Counts the calls and leaves Action alone, so a test can tell that a new choice was asked for.
  void ChooseAction() override { ++Choices; }

  // Read afresh by the getters, so a test may change one midway; Base feeds attack, defense,
  // spirit and agility alike.
  int32_t MaxHp = 100, MaxSp = 55, Base = 7, Rank = kRankC, Choices = 0;
  bool Halves = false;
};

class Unit : public test::BattleTest {
 protected:
  Unit() {
    unit.Hp = 100;
    unit.Sp = 55;
  }
  TestUnit unit;
};

// The return value is the change really made, while a healing popup shows the amount asked for: at
// 70 of 100 HP a gain of 500 returns 30 and shows 500. The second argument of TakeDamage says
// whether the hit may kill.
TEST_F(Unit, HpChangesKeepTheirLimitsAndSparedTheDead) {
  EXPECT_EQ(unit.GainHp(500), 0);  // already full
  EXPECT_EQ(unit.TakeDamage(30, true), 30);
  EXPECT_EQ(unit.Popup.Kind, pkDamage);
  EXPECT_EQ(unit.GainHp(500), 30);
  EXPECT_EQ(unit.Popup.Kind, pkHeal);
  EXPECT_EQ(unit.Popup.Value, 500);

  EXPECT_EQ(unit.TakeDamage(1000, false), 99);  // spared at 1 HP
  EXPECT_EQ(unit.Hp, 1);
  EXPECT_FALSE(unit.HasCondition(kDeathCondition));
  // Emptied first, since the popup of the earlier damage would hide whether the next call showed
  // anything.
  unit.Popup = {};
  EXPECT_EQ(unit.LoseHpNonFatal(50), 0);
  EXPECT_EQ(unit.Popup.Kind, pkNone);  // nothing lost, nothing shown

  EXPECT_EQ(unit.TakeDamage(1000, true), 1);
  EXPECT_EQ(unit.Hp, 0);
  EXPECT_TRUE(unit.HasCondition(kDeathCondition));
  EXPECT_EQ(unit.GainHp(50), 0);
  EXPECT_EQ(unit.TakeDamage(50, true), 0);
  EXPECT_EQ(unit.GainSp(-1000), -55);  // SP works on the dead too
  EXPECT_EQ(unit.Sp, 0);
  EXPECT_EQ(unit.GainSp(2000000000), 55);
  EXPECT_EQ(unit.LoseSp(-2000000000), -0);

  unit.RemoveCondition(kDeathCondition);
  EXPECT_EQ(unit.Hp, 1);  // revived with the least HP
}

// From 10 HP, a loss of 25 that must spare the unit is cut to 9 and shown as 9; one that may kill
// is shown as 25.
TEST_F(Unit, LoseHpShowsTheFullAmountOnlyWhenItMayKill) {
  unit.Hp = 10;
  unit.LoseHp(25, false);
  EXPECT_EQ(unit.Popup.Value, 9);
  unit.Hp = 10;
  unit.LoseHp(25, true);
  EXPECT_EQ(unit.Popup.Value, 25);
  EXPECT_TRUE(unit.HasCondition(kDeathCondition));
}

// With a base of 7 the shift runs from -3 to 7: half of 7 rounds down to 3 for a drop, and a rise
// may add the base once more.
TEST_F(Unit, BattleChangesStayWithinHalfBelowAndOnceAbove) {
  struct Case {
    int32_t delta, applied;
  } cases[] = {{-100, -3}, {100, 7}, {-2, -2}, {2000000000, 7}, {-2000000000, -3}};
  for (const auto& c : cases) {
    // Zeroed so that a case starts from the unshifted base and not from what the previous one
    // left.
    unit.BattleAttack = 0;
    EXPECT_EQ(unit.ChangeBattleParameter(2, c.delta), c.applied) << c.delta;
  }
  unit.BattleDefense = 0;
  EXPECT_EQ(unit.LowerBattleParameter(3, 10), 3);
  EXPECT_EQ(unit.GetDefense(), 4);
  EXPECT_EQ(unit.ChangeBattleParameter(6, 5), 0);  // no such parameter
}

// ParameterChange 0 halves and 1 doubles. Condition 3 is added before 2, so spirit falling from 18
// to 4 (9 / 2, rounded down) shows that the id decides and not the order of adding.
TEST_F(Unit, HalvingAndDoublingCancelForAttackButTheFirstDecidesForSpirit) {
  TLcfStatusItem& halve = condition(2);
  halve.ParameterChange = 0;
  halve.ChangeAttack = halve.ChangeSpirit = 1;
  TLcfStatusItem& twice = condition(3);
  twice.ParameterChange = 1;
  twice.ChangeAttack = twice.ChangeSpirit = 1;
  unit.Base = 9;

  unit.AddCondition(3);
  EXPECT_EQ(unit.GetAttack(), 18);
  EXPECT_EQ(unit.GetSpirit(), 18);
  unit.AddCondition(2);
  EXPECT_EQ(unit.GetAttack(), 9);  // both: unchanged
  EXPECT_EQ(unit.GetSpirit(), 4);  // the lower id halves
  unit.RemoveCondition(3);
  EXPECT_EQ(unit.GetAttack(), 4);
  unit.Base = 1;
  EXPECT_EQ(unit.GetAttack(), 1);  // halving keeps at least 1
}

// The second argument of condition() is the priority compared here. With 2 (51) present the bar is
// 41: 3 goes with 41, 5 stays with 42. Adding 4 (60) lifts the bar to 50, so 5 is pushed out while
// 2 stays.
TEST_F(Unit, AConditionTenBelowTheTopIsRemoved) {
  condition(2, 51);
  condition(3, 41);
  condition(4, 60);
  condition(5, 42);
  condition(7, 50);
  unit.AddCondition(2);
  unit.AddCondition(3);
  EXPECT_FALSE(unit.HasCondition(3));  // removed again at once
  unit.AddCondition(5);
  EXPECT_TRUE(unit.HasCondition(5));
  unit.AddCondition(4);
  EXPECT_TRUE(unit.HasCondition(2));
  EXPECT_FALSE(unit.HasCondition(5));  // 42 <= 60 - 10
  unit.AddCondition(7);
  EXPECT_FALSE(unit.HasCondition(7));  // exactly 10 below
  EXPECT_EQ(unit.GetTopCondition(), 4);

  condition(6, 60);
  unit.AddCondition(6);
  EXPECT_EQ(unit.GetTopCondition(), 6);  // ties: the higher id
  unit.UpdateShownConditions();
  EXPECT_EQ(unit.ShownConditions, (std::array<int32_t, 5>{6, 4, 2, 0, 0}));
}

TEST_F(Unit, ConditionIdsBeyondTheDatabaseAreNeitherReadNorWritten) {
  condition(2);
  unit.AddCondition(7);
  unit.SetConditionTurns(9, 4);
  EXPECT_EQ(unit.GetConditionTurns(7), 0);
  EXPECT_EQ(unit.GetConditionTurns(0), 0);
  EXPECT_EQ(unit.Conditions.size(), 2u);
  // A turn count above zero is enough to have the condition: its name becomes the label without an
  // AddCondition that took effect.
  unit.SetConditionTurns(2, 3);
  EXPECT_EQ(unit.GetConditionTurns(2), 3);
  EXPECT_EQ(unit.GetConditionLabel(), db.Conditions.Get(2).Name);
}

// Weakening moves the rank towards A and strengthening away from it, so A strengthened and C
// weakened both end at B.
TEST_F(Unit, AttributeShiftsMoveOneRankEachWayAtMost) {
  db.Attributes.Resize(2);
  unit.Rank = kRankA;
  EXPECT_FALSE(unit.WeakenAttributeResistance(1));  // A cannot go lower
  EXPECT_TRUE(unit.StrengthenAttributeResistance(1));
  EXPECT_EQ(unit.GetEffectiveAttributeRank(1), kRankB);
  EXPECT_FALSE(unit.StrengthenAttributeResistance(1));  // once only
  unit.Rank = kRankC;
  EXPECT_TRUE(unit.WeakenAttributeResistance(2));
  EXPECT_FALSE(unit.WeakenAttributeResistance(2));
  EXPECT_EQ(unit.GetEffectiveAttributeRank(2), kRankB);
  EXPECT_FALSE(unit.WeakenAttributeResistance(3));  // no such attribute
  EXPECT_EQ(unit.GetAttributeShift(3), 0);
}

// Ten percent of 55 SP is 5.5, rounded down to 5. Halving the fixed cost rounds up, 5 to 3, while
// the percent cost ends at 2. Current and maximum SP are both 55, so this does not tell which one
// the percent is taken from.
TEST_F(Unit, SkillCostsAndHalvedCosts) {
  TLcfSkillItem& fixed = skill(1);
  fixed.Cost = 5;
  TLcfSkillItem& percent = skill(2);
  percent.CostIsPercent = 1;
  percent.CostPercent = 10;
  EXPECT_EQ(unit.SkillCost(fixed), 5);
  EXPECT_EQ(unit.SkillCost(percent), 5);
  unit.Halves = true;
  EXPECT_EQ(unit.SkillCost(fixed), 3);
  EXPECT_EQ(unit.SkillCost(percent), 2);
}

TEST_F(Unit, SkillUseDependsOnSceneCostAndLimits) {
  TLcfSkillItem& heal = skill(1);
  heal.Scope = 3;
  heal.AffectHp = 1;
  heal.Cost = 10;
  heal.SpiritInfluence = 5;
  TLcfSkillItem& fire = skill(2);
  fire.Scope = 0;
  state->System.Scene = kSceneMenu;
  EXPECT_TRUE(unit.CanUseSkill(1));
  EXPECT_FALSE(unit.CanUseSkill(2));  // an attack is no menu skill
  EXPECT_FALSE(unit.CanUseSkill(0));
  state->System.Scene = kSceneBattle;
  EXPECT_TRUE(unit.CanUseSkill(2));
  TLcfStatusItem& silence = condition(2);
  silence.LimitBySpirit = 1;
  // The heal's influence of 5 equals the limit, and that is enough to block it.
  silence.SpiritLimit = 5;
  unit.AddCondition(2);
  EXPECT_FALSE(unit.CanUseSkill(1));
  EXPECT_TRUE(unit.CanUseSkill(2));
  unit.RemoveCondition(2);
  unit.Sp = 9;
  EXPECT_FALSE(unit.CanUseSkill(1));
  state->System.Scene = kSceneField;
  // SP covers the cost of 10 again, so the refusal below comes from the scene.
  unit.Sp = 50;
  EXPECT_FALSE(unit.CanUseSkill(1));
  EXPECT_EQ(test::ErrorOf([&] { unit.CanUseSkill(9); }), "Event script referenced a skill that does not exist.");
}

TEST_F(Unit, InBattleAConditionThatStopsActingDropsTheAction) {
  TLcfStatusItem& sleep = condition(2);
  sleep.Restriction = 1;
  TLcfStatusItem& berserk = condition(3);
  berserk.Restriction = 2;
  state->System.Scene = kSceneBattle;
  unit.Action.Kind = akSkill;
  unit.Charged = 1;
  unit.AddCondition(3);
  EXPECT_EQ(unit.Choices, 1);  // a monster chooses again at once
  EXPECT_EQ(unit.Charged, 0);
  EXPECT_FALSE(unit.IsUnrestricted());
  unit.Action.Kind = akBasic;
  unit.AddCondition(2);
  EXPECT_EQ(unit.Action.Kind, akNone);
  EXPECT_EQ(unit.Pose, upAfflicted);
  unit.Action.Kind = akBasic;
  unit.RemoveCondition(3);
  EXPECT_EQ(unit.Action.Kind, akNone);  // no longer berserk

  unit.Gauge = kFullGauge;
  unit.BattleAttack = 3;
  unit.AddCondition(kDeathCondition);
  EXPECT_EQ(unit.Pose, upDead);
  EXPECT_EQ(unit.Gauge, 0);
  EXPECT_EQ(unit.BattleAttack, 0);
  EXPECT_TRUE(unit.IsDisabledForGood());  // sleep without recovery chance
}

// Condition 2 goes because it is not persistent, and 4 goes although it is, because it has a
// recovery chance.
TEST_F(Unit, EndOfBattleKeepsOnlyLastingConditionsWithoutRecovery) {
  TLcfStatusItem& battleOnly = condition(2);
  battleOnly.Persistent = 0;
  TLcfStatusItem& lasting = condition(3);
  lasting.Persistent = 1;
  TLcfStatusItem& recovering = condition(4);
  recovering.Persistent = 1;
  recovering.RecoveryChance = 10;
  for (int32_t id : {2, 3, 4}) unit.AddCondition(id);
  unit.BattleSpirit = 2;
  unit.Charged = 1;
  unit.Acting = 1;
  unit.Action.Kind = akBasic;
  unit.EndBattleCleanup();
  EXPECT_FALSE(unit.HasCondition(2));
  EXPECT_TRUE(unit.HasCondition(3));
  EXPECT_FALSE(unit.HasCondition(4));
  EXPECT_EQ(unit.BattleSpirit, 0);
  EXPECT_EQ(unit.Charged, 0);
  EXPECT_EQ(unit.Acting, 0);
  EXPECT_EQ(unit.Action.Kind, akNone);
}

// The first turn takes 10 percent of 100 plus 5, leaving 85 HP. On the second, the count of 2
// exceeds HoldTurns and the chance is 100, so the condition ends before it takes its toll again.
TEST_F(Unit, TurnsWearConditionsOffAndTakeTheirToll) {
  TLcfStatusItem& poison = condition(2);
  poison.HoldTurns = 1;
  poison.RecoveryChance = 100;
  poison.HpChangeKind = 0;
  poison.HpTurnPercent = 10;
  poison.HpTurnAmount = 5;
  poison.SpChangeKind = 2;
  unit.AddCondition(2);
  unit.ProcessConditionTurn();
  EXPECT_EQ(unit.Hp, 85);
  EXPECT_EQ(unit.GetConditionTurns(2), 2);
  unit.ProcessConditionTurn();  // held longer than its turns, and sure to recover
  EXPECT_FALSE(unit.HasCondition(2));
  EXPECT_EQ(unit.Hp, 85);

  poison.HpMapSteps = 3;
  poison.HpMapAmount = 1000;
  // The toll falls on step counts divisible by HpMapSteps: 4 is passed over, 6 is hit. The 1000 is
  // cut to 84.
  unit.AddCondition(2);
  EXPECT_FALSE(unit.ProcessConditionStep(4));
  EXPECT_TRUE(unit.ProcessConditionStep(6));  // the screen flashes
  EXPECT_EQ(unit.Hp, 1);  // a walk never kills
}

// Interval 0 matches the first turn alone. With interval 2 and first turn 3, turns 3 and 5 match
// but 2 and 6 do not.
TEST_F(Unit, TurnTestAndStatusColours) {
  struct Case {
    int32_t turn, interval, first;
    bool match;
  } cases[] = {{3, 0, 3, true}, {4, 0, 3, false}, {2, 2, 3, false}, {3, 2, 3, true},
               {5, 2, 3, true}, {6, 2, 3, false}, {7, 1, 3, true},  {9, -1, 3, true}};
  for (const auto& c : cases) {
    unit.TurnCount = c.turn;
    EXPECT_EQ(unit.MatchesTurn(c.interval, c.first), c.match) << c.turn << " " << c.interval << " " << c.first;
  }
  // The low colour 4 starts at a quarter of the maximum: 25 of 100 HP, or 13 of 55 SP, just under
  // 13.75. HP 0 has its own colour, 5.
  struct Colour {
    int32_t hp, sp, hpColour, spColour;
  } colours[] = {{0, 0, 5, 4}, {25, 13, 4, 4}, {26, 14, 0, 0}, {100, 55, 0, 0}};
  for (const auto& c : colours) {
    unit.Hp = c.hp;
    unit.Sp = c.sp;
    EXPECT_EQ(unit.HpColour(), c.hpColour) << c.hp;
    EXPECT_EQ(unit.SpColour(), c.spColour) << c.sp;
  }
  unit.MaxSp = 0;
  unit.Sp = 0;
  EXPECT_EQ(unit.SpColour(), 0);
}

}  // namespace
}  // namespace veldra
