#include "party/BattleActions.h"

#include "game/GameRandom.h"
#include "support/BattleTestSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using Lines = std::vector<std::string>;

// Two actors (A1, A2: 100 HP, 50 SP, parameters 10) against a troop of
// monsters M1 (parameters 20) and M2 (parameters 10).
class Actions : public test::BattleTest {
 protected:
  Actions() {
    actor(1).Name = "A1";
    actor(2).Name = "A2";
    db.System.PartySize = 2;
    db.System.Party = {1, 2};
    newGame();
    monster(1, 100, 30, 20);
    monster(2, 100, 0, 10);
    troop(1, {1, 2});
    battle(1);
    view->Take();
  }
  TLcfgMonsterItem& m(int32_t index) { return rules->Troop.MonsterAt(index); }
  TLcfgPlayerItem& a(int32_t index) { return *rules->ActorAt(index); }
  TLcfSkillItem& damageSkill(int32_t id) {
    TLcfSkillItem& s = skill(id);
    s.Name = "Bolt";
    s.Scope = 0;
    s.AffectHp = 1;
    s.BasePower = 30;
    s.AttackInfluence = s.SpiritInfluence = 0;
    s.Variance = 0;
    return s;
  }
};

// Formulas -----------------------------------------------------------------------

TEST_F(Actions, AttackDamageByRowAndFormation) {
  struct Case {
    int32_t formation, attackerRow, targetRow;
    int32_t actorHits, monsterHits;  // A1 on M2; M1 on A1
  } cases[] = {
      // A1: 10 / 2 - 10 / 4 = 3, ×125 div 100 = 3 in front; M1: 20 / 2 - 10 / 4 = 8, ×75 div 100 = 6 when protected.
      {0, 0, 0, 3, 8}, {0, 1, 1, 3, 6}, {1, 0, 1, 3, 6}, {2, 1, 0, 3, 6},
      {2, 0, 1, 3, 8}, {3, 0, 0, 3, 6}, {4, 0, 1, 3, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "formation " << c.formation << " rows " << c.attackerRow << "/" << c.targetRow);
    rules->Formation = c.formation;
    a(0).Row = c.attackerRow;
    EXPECT_EQ(rules->AttackDamage(a(0), m(1)), c.actorHits);
    a(0).Row = c.targetRow;
    EXPECT_EQ(rules->AttackDamage(m(0), a(0)), c.monsterHits);
  }
  // The row bonus shows with larger numbers: attack 10 on defense 0 does 5, 6 in front.
  db.Monsters.Get(2).Defence = 0;
  a(0).Row = 0;
  rules->Formation = 0;
  a(0).BattleAttack = 0;
  EXPECT_EQ(rules->AttackDamage(a(0), m(1)), 6);
  a(0).Row = 1;
  EXPECT_EQ(rules->AttackDamage(a(0), m(1)), 5);
  db.Monsters.Get(2).Defence = 200;
  EXPECT_EQ(rules->AttackDamage(a(0), m(1)), 0);
  // The hand's attack: monsters stand in row 0, so a back attack protects them too.
  db.Monsters.Get(2).Defence = 0;
  a(0).Row = 1;
  rules->Formation = 2;
  EXPECT_EQ(rules->HandAttackDamage(a(0), m(1)), 6 * 75 / 100);
}

TEST_F(Actions, AttributeMultiplierTakesTheBestRateOfEachKind) {
  attribute(1, 0, {300, 200, 100, 50, 0});   // weapon kind
  attribute(2, 0, {150, 120, 110, 90, 10});  // weapon kind
  attribute(3, 1, {200, 150, 50, -100, -50});  // magic kind
  test::SetEntries(db.Monsters.Get(2).AttributeRanks, {{1, kRankB}, {2, kRankC}, {3, kRankD}});
  struct Case {
    std::vector<int32_t> attributes;
    int32_t base, expected;
  } cases[] = {
      {{}, 40, 40},
      {{1}, 40, 80},
      {{1, 2}, 40, 80},       // the larger weapon rate
      {{2}, 40, 44},
      {{3}, 40, -40},         // a negative rate heals
      {{2, 3}, 40, -40},      // a negative rate on either side: base × the lower rate
      {{9}, 40, 40},          // an attribute the database lacks counts for nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.attributes));
    EXPECT_EQ(rules->AttributeMultiplier(c.attributes, m(1), c.base), c.expected);
  }
  db.Monsters.Get(2).AttributeRanks.Entries[2] = kRankC;  // magic rate 50
  EXPECT_EQ(rules->AttributeMultiplier({1, 3}, m(1), 40), 40 * 200 / 100 * 50 / 100);
  EXPECT_TRUE(m(1).WeakenAttributeResistance(3));  // rank C shifted to B: 150
  EXPECT_EQ(rules->AttributeMultiplier({3}, m(1), 40), 60);
  // Products of data values do not wrap around.
  attribute(4, 1, {9999, 9999, 9999, 9999, 9999});
  EXPECT_EQ(rules->AttributeMultiplier({4}, m(1), 2000000000), INT32_MAX);
}

TEST_F(Actions, SkillEffectWeighsInfluencesDefenseAndVariance) {
  TLcfSkillItem& s = damageSkill(1);
  s.BasePower = 10;
  s.AttackInfluence = 10;
  s.SpiritInfluence = 10;
  struct Case {
    uint8_t scope, ignoreDefense;
    int32_t variance, draw, expected;
  } cases[] = {
      // 10 + 20 × 10 / 20 + 20 × 10 / 40 = 25; an enemy's defense takes 10 × 10 / 40 = 2 and spirit 10 × 10 / 80 = 1.
      {0, 0, 0, -1, 22}, {0, 1, 0, -1, 25}, {3, 0, 0, -1, 25},
      // Variance 4 on 22: L = 8, so 22 + random(9) - 4.
      {0, 0, 4, 0, 18}, {0, 0, 4, 8, 26}, {0, 0, 10, 22, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.scope) << " " << c.variance << " " << c.draw);
    s.Scope = c.scope, s.IgnoreDefence = c.ignoreDefense, s.Variance = c.variance;
    TRandomScript script(c.draw >= 0 ? std::vector<int32_t>{c.draw} : std::vector<int32_t>{});
    EXPECT_EQ(rules->SkillEffect(m(0), s, a(0)), c.expected);
    EXPECT_EQ(script.Ranges().size(), c.draw >= 0 ? 1u : 0u);
  }
  s.BasePower = 0, s.AttackInfluence = 0, s.SpiritInfluence = 0, s.Variance = 4;
  TRandomScript script;
  EXPECT_EQ(rules->SkillEffect(m(0), s, a(0)), 0);
  EXPECT_TRUE(script.Ranges().empty());  // no spread of nothing
}

// Normal attacks -------------------------------------------------------------------

TEST_F(Actions, MonsterAttackHitMissCriticalAndDamage) {
  // M1 (attack 20, agility 20) on A1 (defense 10, agility 10): damage 8, spread L = 3;
  // miss chance (100 - 90) × ((10 / 20 - 1) × 0.5 + 1) = 7.5 %.
  TLcfMonsterItem& data = db.Monsters.Get(1);
  struct Case {
    std::vector<int32_t> draws;
    bool critical, charged;
    int32_t hpLost;
  } cases[] = {
      {{749}, false, false, 0},                // missed
      {{750, 0, 1, 0, 9}, false, false, 8},    // hit: 8 + 1 - 1
      {{750, 0, 3, 0, 9}, false, false, 10},
      {{750, 0, 0, 0, 9}, false, true, 13},    // charged: 16, L = 6: 16 + 0 - 3
      {{750, 0, 9, 0, 9}, true, false, 29},    // critical: 24, L = 9, 24 + 9 - 4
      {{750, 0, 9, 0, 9}, true, true, 29},     // critical and charged: three times, not six
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.draws));
    a(0).Hp = 100;
    data.CanCritical = c.critical;
    data.CriticalChance = 1;
    m(0).Charged = c.charged;
    TRandomScript script(c.draws);
    rules->DoAttackHit(m(0), a(0));
    EXPECT_EQ(100 - a(0).Hp, c.hpLost);
    EXPECT_EQ(script.Remaining(), 0);
    Lines lines = view->Take();
    if (c.hpLost == 0) {
      EXPECT_EQ(lines, (Lines{"sound 9", "miss A1"}));
      continue;
    }
    EXPECT_EQ(m(0).Charged, 0);
    EXPECT_EQ(a(0).Pose, upDamaged);
    EXPECT_EQ(a(0).PopupTimer, 128);
    if (c.critical)
      EXPECT_EQ(lines, (Lines{"flash 28,28,28 20 8", "sound 8"}));
    else
      EXPECT_EQ(lines, (Lines{"sound 8"}));
  }
}

TEST_F(Actions, EvasionAndHelplessTargets) {
  TLcfStatusItem& blur = condition(2);
  blur.Evades = 1;
  TLcfStatusItem& sleep = condition(3);
  sleep.Restriction = 1;
  a(0).AddCondition(2);
  {
    TRandomScript script;
    rules->DoAttackHit(m(0), a(0));
    EXPECT_TRUE(script.Ranges().empty());  // evaded without a draw
  }
  EXPECT_EQ(view->Take(), (Lines{"sound 9", "miss A1"}));
  a(0).RemoveCondition(2);
  a(0).AddCondition(3);
  db.Monsters.Get(1).MissesOften = 1;
  TRandomScript script({0, 0, 1, 0, 9});  // the lowest miss draw still hits a sleeper
  rules->DoAttackHit(m(0), a(0));
  EXPECT_EQ(a(0).Hp, 92);
}

// An actor whose hand agility is not positive (a game's data can make any
// value) dodges no division by zero: it counts as agility 1.
class NoHands : public TLcfgPlayerItem {
 public:
  using TLcfgPlayerItem::TLcfgPlayerItem;
  int32_t GetHandAgility() const override { return -5; }
};

TEST_F(Actions, AHandAgilityOfZeroOrLessCountsAsOne) {
  NoHands clumsy(1);
  // Miss chance (100 - 90) × ((20 / 1 - 1) × 0.5 + 1) = 105 %: always missed.
  TRandomScript script({9999});
  rules->DoAttackHit(clumsy, m(0));
  EXPECT_EQ(view->Take(), (Lines{"sound 9", "miss M1"}));
}

TEST_F(Actions, ActorsAttackWithEachHandAndTheirWeaponsConditions) {
  TLcfItemItem& sword = item(5, ikWeapon);
  sword.Attack = 10;
  sword.HitRate = 100;
  sword.AnimationId = 1;
  TLcfStatusItem& poison = condition(2);
  poison.Chances = {100, 100, 100, 100, 100};
  test::SetEntries(sword.Conditions, {{2, 1}});
  sword.ConditionChance = 50;
  db.Animations.Obtain(1);
  a(0).TwoWeapons = 1;
  a(0).PlaceEquipment(0, 5);
  a(0).PlaceEquipment(1, 5);
  // Two hands on M2: each a hit; each hand's attack is 10 + 10 (the other sword
  // does not count): 20 / 2 - 10 / 4 = 8, ×125 div 100 = 10, spread L 4.
  a(0).Action = {};
  a(0).Action.Kind = akBasic;
  a(0).Action.BasicKind = bkAttack;
  a(0).Action.TargetKind = tkOneMonster;
  a(0).Action.TargetIndex = 1;
  // Per hand: miss, critical, spread (L 2), damage chance, cure, infliction.
  TRandomScript script({9999, 9999, 1, 0, 9, 99, 9999, 9999, 1, 0, 9, 0});
  rules->DoAction(a(0));
  EXPECT_EQ(script.Remaining(), 0);
  EXPECT_EQ(m(1).Hp, 100 - 9 - 9);
  EXPECT_TRUE(m(1).HasCondition(2));  // the second hand's 50 % took hold
  EXPECT_EQ(view->Take(), (Lines{"animation 1 on M2", "sound 7", "animation 1 on M2", "sound 7"}));
  EXPECT_EQ(a(0).CurrentHand, 0);
}

TEST_F(Actions, AnAllTargetAttackLeavesTheDeadAlone) {
  TLcfItemItem& whip = item(6, ikWeapon);
  whip.AttackAll = 1;
  whip.Attack = 200;
  whip.HitRate = 100;
  a(0).PlaceEquipment(0, 6);
  m(0).Hp = 1;
  m(1).AddCondition(kDeathCondition);
  a(0).Action = {};
  a(0).Action.Kind = akBasic;
  a(0).Action.TargetKind = tkOneMonster;  // the weapon strikes every monster
  SeedRandom(1);
  rules->DoAction(a(0));
  EXPECT_EQ(m(0).Hp, 0);
  EXPECT_EQ(m(0).FadeTimer, 36);
  EXPECT_EQ(m(1).FadeTimer, 0);
  Lines lines = view->Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "sound 10"), 1);  // one monster defeated, not two
  // A single attack on a fallen monster moves to the living one; with none left it is dropped.
  m(1).RemoveCondition(kDeathCondition);
  a(0).PlaceEquipment(0, 0);
  a(0).Action.TargetIndex = 0;
  rules->DoAction(a(0));
  EXPECT_LT(m(1).Hp, 100);
  m(1).AddCondition(kDeathCondition);
  TRandomScript none;
  rules->DoAction(a(0));
  EXPECT_TRUE(none.Ranges().empty());
}

// Damage and effects ---------------------------------------------------------------

TEST_F(Actions, ApplyDamageHalvesForDefendersAndHealsNegativeAmounts) {
  struct Case {
    bool defending, strong;
    int32_t amount, hp;
  } cases[] = {
      {false, false, 30, 70}, {true, false, 30, 85}, {true, true, 30, 93},  // 30 div 2 div 2 = 7
      {false, false, 20000, 0},  // at most 9999 (and a death)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    a(0).RemoveCondition(kDeathCondition);
    a(0).Hp = 100;
    a(0).Action = {};
    if (c.defending) a(0).Action.Kind = akBasic, a(0).Action.BasicKind = bkDefend;
    a(0).StrongDefense = c.strong;
    TRandomScript script({0, 9});
    EXPECT_TRUE(rules->ApplyDamage(a(0), c.amount, 128, 10, 100));
    EXPECT_EQ(a(0).Hp, c.hp);
  }
  a(0).RemoveCondition(kDeathCondition);
  a(0).Hp = 50;
  a(0).Action = {};
  TRandomScript script({0, 0, 9});
  EXPECT_TRUE(rules->ApplyDamage(a(0), -30, 128, 10, 100));  // the heal draws its own chance
  EXPECT_EQ(a(0).Hp, 80);
  TRandomScript miss({60});
  EXPECT_FALSE(rules->ApplyDamage(a(0), 30, 128, 10, 60));
  EXPECT_EQ(a(0).Hp, 80);
}

TEST_F(Actions, DamageMayShakeConditionsOff) {
  TLcfStatusItem& sleep = condition(2);
  sleep.DamageRecoveryChance = 50;
  condition(3).DamageRecoveryChance = 0;
  m(1).AddCondition(2);
  m(1).AddCondition(3);
  {
    TRandomScript script({0, 9});  // cure chance 10 of 10: no
    rules->ApplyDamage(m(1), 5, 128, 9, 100);
    EXPECT_TRUE(m(1).HasCondition(2));
  }
  TRandomScript script({0, 8, 49, 0});
  rules->ApplyDamage(m(1), 5, 128, 9, 100);
  EXPECT_FALSE(m(1).HasCondition(2));
  EXPECT_TRUE(m(1).HasCondition(3));  // 0 % never shakes off
  EXPECT_EQ(m(1).BlinkTimer, 20);
}

TEST_F(Actions, InflictingAndCuringConditions) {
  TLcfStatusItem& poison = condition(2);
  poison.Chances = {100, 80, 50, 20, 0};
  test::SetEntries(db.Monsters.Get(2).ConditionRanks, {{2, kRankC}});
  struct Case {
    int32_t chance, draw;
    bool takes;
  } cases[] = {{100, 49, true}, {100, 50, false}, {60, 29, true}, {60, 30, false}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.chance << " " << c.draw);
    m(1).RemoveCondition(2);
    TRandomScript script({c.draw});
    EXPECT_EQ(rules->InflictCondition(m(1), 2, c.chance), c.takes);
    EXPECT_EQ(m(1).HasCondition(2), c.takes);
  }
  m(1).AddCondition(2);
  {
    TRandomScript script;
    EXPECT_TRUE(rules->InflictCondition(m(1), 2, 0));  // already held: an effect, no draw
    EXPECT_TRUE(script.Ranges().empty());
  }
  // Armour guards: a 50 % guard halves the chance.
  TLcfItemItem& charm = item(7, ikAccessory);
  test::SetEntries(charm.Conditions, {{2, 1}});
  charm.ConditionChance = 50;
  a(0).PlaceEquipment(4, 7);
  test::SetEntries(db.Actors.Get(1).ConditionRanks, {{2, kRankC}});
  TRandomScript script({25, 24, 99, 0});
  EXPECT_FALSE(rules->InflictCondition(a(0), 2, 100));  // rank C: 50 %, guarded: 25 %
  EXPECT_TRUE(rules->InflictCondition(a(0), 2, 100));
  EXPECT_FALSE(rules->CureCondition(a(0), 2, 99));
  EXPECT_TRUE(rules->CureCondition(a(0), 2, 1));
  EXPECT_FALSE(a(0).HasCondition(2));
}

TEST_F(Actions, StatChangesAbsorptionAndResistances) {
  TRandomScript script;
  EXPECT_TRUE(rules->LowerStat(m(0), 2, 100, 5000));
  EXPECT_EQ(m(0).BattleAttack, -10);  // at most half the base
  EXPECT_FALSE(rules->LowerStat(m(0), 2, 100, 5));  // nothing changed
  EXPECT_TRUE(rules->RaiseStat(m(0), 1, 100, 5));    // SP always counts
  EXPECT_TRUE(rules->RaiseStat(m(0), 5, 100, 3));
  EXPECT_EQ(m(0).BattleAgility, 3);
  EXPECT_FALSE(rules->LowerStat(m(1), 1, 100, 5));  // no SP to lose
  a(0).Sp = 10;
  EXPECT_TRUE(rules->AbsorbSp(m(0), a(0), 100, 30));
  EXPECT_EQ(a(0).Sp, 0);
  m(0).Hp = 50;
  a(0).Action.Kind = akBasic, a(0).Action.BasicKind = bkDefend;
  EXPECT_TRUE(rules->AbsorbHp(m(0), a(0), 100, 40));
  EXPECT_EQ(a(0).Hp, 80);
  EXPECT_EQ(m(0).Hp, 70);
  attribute(1, 1, {200, 150, 100, 50, 0});
  EXPECT_TRUE(rules->TryWeakenResistance(m(0), 1, 100));
  EXPECT_FALSE(rules->TryWeakenResistance(m(0), 1, 100));  // once only
  EXPECT_TRUE(rules->TryStrengthenResistance(m(0), 1, 100));
  EXPECT_EQ(view->Clears, 7);
}

// Skills ---------------------------------------------------------------------------

TEST_F(Actions, AMonsterSkillCostsItsSpAtOnceAndHitsItsTarget) {
  TLcfSkillItem& s = damageSkill(3);
  s.Cost = 12;
  s.AnimationId = 2;
  db.Animations.Obtain(2);
  m(0).Action = {};
  m(0).Action.Kind = akSkill;
  m(0).Action.SkillOrItem = 3;
  m(0).Action.TargetKind = tkOneActor;
  m(0).Action.TargetIndex = 1;
  TRandomScript script({0, 9});
  rules->DoAction(m(0));
  EXPECT_EQ(m(0).Sp, 18);
  // 30 + 20 × 0 ... = 30: no influences, so the defense takes nothing.
  EXPECT_EQ(a(1).Hp, 70);
  EXPECT_EQ(view->Take(), (Lines{"message Bolt 20-30", "animation 2 on A2", "sound 8"}));
}

TEST_F(Actions, SkillAnimationsThatDoNotExistPlayNothing) {
  TLcfSkillItem& s = damageSkill(3);
  m(0).Action.Kind = akSkill;
  m(0).Action.SkillOrItem = 3;
  m(0).Action.TargetKind = tkAllActors;
  for (int32_t animation : {0, 77, -1}) {
    s.AnimationId = animation;
    SeedRandom(2);
    rules->DoSkill(m(0));
    Lines lines = view->Take();
    EXPECT_EQ(lines.front(), "message Bolt 20-30");
    for (const std::string& line : lines) EXPECT_NE(line.rfind("animation", 0), 0u) << line;
  }
}

TEST_F(Actions, EvasionTestOfSkills) {
  TLcfSkillItem& s = damageSkill(3);
  s.FailureMessage = 3;
  s.SuccessRate = 90;
  // M2 (agility 10) on A1 (agility 10): m = 100 - 90 = 10, so r = 90.
  struct Case {
    int32_t draw;
    bool hits;
  } cases[] = {{89, true}, {90, false}};
  for (const Case& c : cases) {
    a(0).Hp = 100;
    TRandomScript script({c.draw, 9});
    rules->ApplySkillToTarget(m(1), s, a(0));
    EXPECT_EQ(a(0).Hp < 100, c.hits);
    Lines lines = view->Take();
    if (!c.hits) {
      EXPECT_EQ(lines, (Lines{"miss A1", "sound 9"}));
    }
  }
}

TEST_F(Actions, ReflectionTurnsSkillsBack) {
  TLcfStatusItem& mirror = condition(2);
  mirror.Reflects = 1;
  TLcfSkillItem& s = damageSkill(3);
  s.Scope = 1;
  m(0).Action.Kind = akSkill;
  m(0).Action.SkillOrItem = 3;
  // Single target: back on the user.
  s.Scope = 0;
  a(1).AddCondition(2);
  m(0).Action.TargetKind = tkOneActor;
  m(0).Action.TargetIndex = 1;
  SeedRandom(4);
  rules->DoSkill(m(0));
  EXPECT_EQ(a(1).Hp, 100);
  EXPECT_EQ(m(0).Hp, 70);
  // All actors, the named one reflecting: the whole troop is hit instead.
  s.Scope = 1;
  m(0).Action.TargetKind = tkAllActors;
  rules->DoSkill(m(0));
  EXPECT_EQ(a(0).Hp, 100);
  EXPECT_EQ(m(0).Hp, 40);
  EXPECT_EQ(m(1).Hp, 70);
  // An index outside the party names nobody: nothing is reflected.
  m(0).Action.TargetIndex = 7;
  rules->DoSkill(m(0));
  EXPECT_EQ(a(0).Hp, 70);
  EXPECT_EQ(a(1).Hp, 70);
  EXPECT_EQ(m(0).Hp, 40);
  // An actor's skill on a reflecting monster comes back to the actor.
  m(1).AddCondition(2);
  a(0).Sp = 50;
  a(0).Action.Kind = akSkill;
  a(0).Action.SkillOrItem = 3;
  a(0).Action.TargetKind = tkOneMonster;
  a(0).Action.TargetIndex = 1;
  s.Scope = 0;
  s.AnimationId = 3;
  db.Animations.Obtain(3);
  view->Take();
  rules->DoSkill(a(0));
  EXPECT_EQ(a(0).Hp, 40);
  EXPECT_EQ(m(1).Hp, 70);
  // The animation shows on the monster, then on the actor it came back to.
  EXPECT_EQ(view->Take(), (Lines{"message Bolt 20-30", "animation 3 on M2", "animation 3 on A1", "sound 8"}));
  // A monster's reflected skill shows only where it lands.
  m(0).Action.TargetKind = tkOneActor;
  m(0).Action.TargetIndex = 1;
  rules->DoSkill(m(0));
  EXPECT_EQ(view->Take(), (Lines{"message Bolt 20-30", "animation 3 on M1", "sound 7"}));
}

TEST_F(Actions, ReviveHealAndSwitchSkills) {
  TLcfSkillItem& life = skill(4);
  life.Name = "Life";
  life.Scope = 3;
  life.AffectHp = 1;
  life.BasePower = 25;
  life.Variance = 0;
  test::SetEntries(life.Conditions, {{kDeathCondition, 1}});
  a(1).AddCondition(kDeathCondition);
  a(0).Action.Kind = akSkill;
  a(0).Action.SkillOrItem = 4;
  a(0).Action.TargetKind = tkOneActor;
  a(0).Action.TargetIndex = 1;
  SeedRandom(5);
  rules->DoAction(a(0));
  EXPECT_EQ(a(1).Hp, 25);  // the death cured, then HP up to the skill's healing
  EXPECT_FALSE(a(1).HasCondition(kDeathCondition));
  // A healing skill without revival skips the dead.
  TLcfSkillItem& heal = skill(5);
  heal.Scope = 3;
  heal.AffectHp = 1;
  heal.BasePower = 25;
  a(1).AddCondition(kDeathCondition);
  rules->ApplySkillToTarget(a(0), heal, a(1));
  EXPECT_EQ(a(1).Hp, 0);
  // A switch skill plays its sound and turns its switch on.
  TLcfSkillItem& bell = skill(6);
  bell.Kind = 3;
  bell.Name = "Bell";
  bell.UsableInBattle = 1;
  bell.SwitchId = 9;
  bell.Sound.FileName = "Chime";
  a(0).Action.SkillOrItem = 6;
  view->Take();
  rules->DoSkill(a(0));
  EXPECT_EQ(state->System.GetSwitch(9), 1);
  EXPECT_EQ(view->Take(), (Lines{"message Bell 20-30", "sound Chime"}));
}

// Basic actions, items and escapes -------------------------------------------------

TEST_F(Actions, MonsterOnlyBasicActions) {
  m(0).Action = {};
  m(0).Action.Kind = akBasic;
  m(0).Action.BasicKind = bkCharge;
  rules->DoAction(m(0));
  EXPECT_EQ(m(0).Charged, 1);
  m(0).Action.BasicKind = bkObserve;
  rules->DoAction(m(0));
  m(0).Action.BasicKind = bkDefend;
  rules->DoAction(m(0));
  EXPECT_EQ(view->Take(), (Lines{"message Charge Up 10-40", "message Observe Battle 10-40", "message Defend 10-40"}));

  // Self-destruct: M1 leaves; each living actor takes 20 - 10 / 2 = 15, spread L 6.
  a(1).AddCondition(kDeathCondition);
  m(0).Action.BasicKind = bkSelfDestruct;
  TRandomScript script({3, 0, 9});
  rules->DoAction(m(0));
  EXPECT_EQ(m(0).Present, 0);
  EXPECT_EQ(m(0).ExplodeTimer, 20);
  EXPECT_EQ(a(0).Hp, 85);
  EXPECT_EQ(view->Take(), (Lines{"message Self-Destruct 10-40", "sound 10", "sound 8"}));

  // Escape: not while surrounded.
  m(1).Action.Kind = akBasic;
  m(1).Action.BasicKind = bkEscape;
  rules->Formation = 3;
  rules->DoAction(m(1));
  EXPECT_EQ(m(1).Present, 1);
  rules->Formation = 0;
  rules->DoAction(m(1));
  EXPECT_EQ(m(1).Present, 0);
  EXPECT_EQ(m(1).FadeTimer, 36);
  EXPECT_EQ(view->Take(), (Lines{"message Escape 10-40", "message Escape 10-40", "sound 5"}));
}

TEST_F(Actions, DoubleAttackStrikesTwice) {
  m(0).Action.Kind = akBasic;
  m(0).Action.BasicKind = bkDoubleAttack;
  m(0).Action.TargetKind = tkOneActor;
  m(0).Action.TargetIndex = 0;
  db.Animations.Obtain(1);
  TRandomScript script({9999, 0, 1, 0, 9, 9999, 0, 1, 0, 9});
  rules->DoAction(m(0));
  EXPECT_EQ(a(0).Hp, 84);
  EXPECT_EQ(view->Take(), (Lines{"message Double Attack 10-40", "animation 1 on A1", "sound 8", "sound 8"}));
}

TEST_F(Actions, ActorEscapesRowsAndDefence) {
  db.Vocabulary.Terms[4] = "No escape!";
  rules->EscapeChance = 30;
  a(0).Action.Kind = akBasic;
  a(0).Action.BasicKind = bkEscape;
  {
    TRandomScript script({30});
    rules->DoAction(a(0));
  }
  EXPECT_FALSE(rules->Escaped);
  EXPECT_EQ(rules->EscapeChance, 40);
  EXPECT_EQ(view->Take(), (Lines{"message No escape! 10-30"}));
  {
    TRandomScript script({39});
    rules->DoAction(a(0));
  }
  EXPECT_TRUE(rules->Escaped);
  EXPECT_EQ(a(0).Action.Kind, akNone);
  a(1).Action.Kind = akBasic;
  a(1).Action.BasicKind = bkChangeRow;
  rules->DoAction(a(1));
  EXPECT_EQ(a(1).RequestedRow, 1);
  EXPECT_EQ(a(1).Pose, upChangingRow);
  a(1).Action.BasicKind = bkDefend;
  rules->DoAction(a(1));
  EXPECT_EQ(a(1).Pose, upDefending);
}

TEST_F(Actions, MedicineInBattle) {
  TLcfItemItem& potion = item(8, ikMedicine);
  potion.Name = "Potion";
  potion.HpAmount = 40;
  potion.Uses = 1;
  TLcfItemItem& phoenix = item(9, ikMedicine);
  phoenix.Name = "Feather";
  phoenix.HpPercent = 50;
  phoenix.OnlyDead = 1;
  test::SetEntries(phoenix.Conditions, {{kDeathCondition, 1}});
  state->Party.AddItems(8, 2);
  state->Party.AddItems(9, 1);
  a(1).Hp = 30;
  a(0).Action.Kind = akItem;
  a(0).Action.SkillOrItem = 8;
  a(0).Action.TargetKind = tkOneActor;
  a(0).Action.TargetIndex = 1;
  SeedRandom(6);
  rules->DoAction(a(0));
  EXPECT_EQ(a(1).Hp, 70);
  EXPECT_EQ(state->Party.CountItem(8), 1);
  EXPECT_EQ(view->Take(), (Lines{"message Potion 10-40", "sound 11"}));
  a(0).Action.SkillOrItem = 9;
  rules->DoAction(a(0));
  EXPECT_EQ(a(1).Hp, 70);  // the living get nothing from it
  a(1).AddCondition(kDeathCondition);
  state->Party.AddItems(9, 1);
  rules->DoAction(a(0));
  EXPECT_EQ(a(1).Hp, 50);
}

}  // namespace
}  // namespace veldra
