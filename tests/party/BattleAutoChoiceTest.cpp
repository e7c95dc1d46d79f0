#include "game/GameRandom.h"
#include "party/BattleActions.h"
#include "support/BattleTestSupport.h"

namespace veldra {
namespace {

// A1 and A2 (100 HP, 50 SP, parameters 10) against two monsters of 100 HP.
class AutoChoice : public test::BattleTest {
 protected:
  AutoChoice() {
    actor(1);
    actor(2);
    db.System.PartySize = 2;
    db.System.Party = {1, 2};
    newGame();
    monster(1, 100, 0, 4);
    troop(1, {1, 1});
    battle(1);
  }
  TLcfgMonsterItem& m(int32_t index) { return rules->Troop.MonsterAt(index); }
  TLcfgPlayerItem& a(int32_t index) { return *rules->ActorAt(index); }
};

TEST_F(AutoChoice, OutsideABattleTheChoiceWaitsForTheBattle) {
  rules.reset();
  hero(1).ChooseAction();
  EXPECT_EQ(hero(1).Action.Kind, akDecideLater);
}

TEST_F(AutoChoice, AttackScoresFavourTheFirstLivingMonsterAndKillingBlows) {
  // Attack 10 on defense 4: 5 - 1 = 4, ×125 div 100 = 5 in the front row.
  TRandomScript script({37, 37, 37});
  EXPECT_DOUBLE_EQ(rules->ScoreAttack(a(0), m(0)), (0.05 * 1.5 + 0.5) * 1.5 + 0.37);
  EXPECT_DOUBLE_EQ(rules->ScoreAttack(a(0), m(1)), 0.05 * 1.5 + 0.37);
  m(0).AddCondition(kDeathCondition);
  EXPECT_DOUBLE_EQ(rules->ScoreAttack(a(0), m(0)), 0);
  m(1).Hp = 5;  // one living monster, killed by the blow: both bonuses
  EXPECT_DOUBLE_EQ(rules->ScoreAttack(a(0), m(1)), (1.5 * 1.5 + 0.5) * 1.5 + 0.37);
  EXPECT_EQ(script.Remaining(), 0);
}

TEST_F(AutoChoice, WithoutAHelpfulSkillTheActorAttacksTheBestTarget) {
  TLcfSkillItem& s = skill(3);
  s.Scope = 0;  // changes no HP: scores 0
  a(0).LearnSkill(3);
  m(1).Hp = 4;  // the kill outweighs the first monster's bonus
  SeedRandom(8);
  a(0).ChooseAction();
  EXPECT_EQ(a(0).Action.Kind, akBasic);
  EXPECT_EQ(a(0).Action.BasicKind, bkAttack);
  EXPECT_EQ(a(0).Action.TargetKind, tkOneMonster);
  EXPECT_EQ(a(0).Action.TargetIndex, 1);
  TLcfItemItem& whip = item(6, ikWeapon);
  whip.AttackAll = 1;
  a(0).PlaceEquipment(0, 6);
  a(0).ChooseAction();
  EXPECT_EQ(a(0).Action.TargetKind, tkAllMonsters);
}

TEST_F(AutoChoice, HealingAndRevivingScores) {
  TLcfSkillItem& heal = skill(4);
  heal.Scope = 3;
  heal.AffectHp = 1;
  heal.BasePower = 100;
  heal.AttackInfluence = heal.SpiritInfluence = 0;
  heal.Variance = 0;
  TRandomScript script;
  EXPECT_DOUBLE_EQ(rules->ScoreSkillOn(a(0), heal, a(1)), 0);  // nothing to heal on full HP
  a(1).Hp = 60;  // heals 40 of 100, less the cost 0
  EXPECT_DOUBLE_EQ(rules->ScoreSkillOn(a(0), heal, a(1)), 0.4);
  heal.Cost = 10;  // 10 of 50 SP × 0.125
  EXPECT_DOUBLE_EQ(rules->ScoreSkillOn(a(0), heal, a(1)), 0.4 - 0.025);
  a(1).AddCondition(kDeathCondition);
  EXPECT_DOUBLE_EQ(rules->ScoreSkillOn(a(0), heal, a(1)), 0);
  test::SetEntries(heal.Conditions, {{kDeathCondition, 1}});
  EXPECT_DOUBLE_EQ(rules->ScoreSkillOn(a(0), heal, a(1)), 1.1);
  EXPECT_TRUE(script.Ranges().empty());
}

TEST_F(AutoChoice, TheBestSkillWinsOverAWeakAttack) {
  TLcfSkillItem& fire = skill(5);
  fire.Scope = 1;
  fire.AffectHp = 1;
  fire.BasePower = 60;
  fire.AttackInfluence = fire.SpiritInfluence = 0;
  fire.Variance = 0;
  TLcfSkillItem& life = skill(6);
  life.Scope = 2;
  life.AffectHp = 1;
  life.BasePower = life.AttackInfluence = life.SpiritInfluence = 0;
  a(0).LearnSkill(5);
  a(0).LearnSkill(6);
  // Fire on all: (0.6 × 1.5 + 0.5) + 0.6 = 2.0, plus 0.5; the attack (0.05 × 1.5 + 0.5) × 1.5 + 0.99.
  // Draws: fire's term, life scores 0 (full HP) without one, then the attacks on both monsters.
  TRandomScript script({50, 99, 99});
  a(0).ChooseAction();
  EXPECT_EQ(a(0).Action.Kind, akSkill);
  EXPECT_EQ(a(0).Action.SkillOrItem, 5);
  EXPECT_EQ(a(0).Action.TargetKind, tkAllMonsters);
  EXPECT_EQ(script.Remaining(), 0);
  // A skill the actor cannot pay for is not considered.
  fire.Cost = 51;
  a(0).ChooseAction();
  EXPECT_EQ(a(0).Action.Kind, akBasic);
}

TEST_F(AutoChoice, RestrictedActorsAttackAtRandom) {
  TLcfStatusItem& rage = condition(2);
  rage.Restriction = 2;
  TLcfStatusItem& daze = condition(3);
  daze.Restriction = 3;
  TLcfStatusItem& stun = condition(4);
  stun.Restriction = 1;
  m(1).AddCondition(kDeathCondition);
  a(0).AddCondition(2);
  {
    TRandomScript script({1});
    a(0).ChooseAction();  // a dead monster may be named...
  }
  EXPECT_EQ(a(0).Action.TargetKind, tkOneMonster);
  EXPECT_EQ(a(0).Action.TargetIndex, 1);
  {
    TRandomScript script({9999, 9999, 0, 0, 9});
    rules->DoAction(a(0));  // ...the attack goes to the living one
  }
  EXPECT_EQ(m(0).Hp, 96);
  a(0).RemoveCondition(2);
  a(0).AddCondition(3);
  {
    TRandomScript script({1});
    a(0).ChooseAction();
  }
  EXPECT_EQ(a(0).Action.TargetKind, tkOneActor);
  EXPECT_EQ(a(0).Action.TargetIndex, 1);
  a(0).AddCondition(4);
  a(0).ChooseAction();
  EXPECT_EQ(a(0).Action.Kind, akNone);
  EXPECT_TRUE(rules->ChoosesAutomatically(a(0)));
  EXPECT_FALSE(rules->ChoosesAutomatically(a(1)));
  rules->AutoMode = true;
  EXPECT_TRUE(rules->ChoosesAutomatically(a(1)));
}

}  // namespace
}  // namespace veldra
