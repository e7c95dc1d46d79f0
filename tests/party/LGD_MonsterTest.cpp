/*
 * Checks the monster side of a battle: values read from database records, starting gauge and
 * formation, placement, rewards, escape chance, transformation and the choice of actions. A test
 * fills the database first, then calls battle() to build the troop, and reads the fighting
 * monsters through at(). Records stay linked to the monsters made from them, so several tests edit
 * a record in mid-battle and expect the next query or ChooseAction() to follow. Where chance
 * matters, a TRandomScript feeds the draws in order, so its place relative to battle() and
 * ChooseAction() decides which code consumes them.
 */
#include "party/LGD_Monster.h"

#include <filesystem>

#include "game/GameRandom.h"
#include "game/ResourceLookup.h"
#include "support/BattleTestSupport.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// Base for the tests on monsters: two actors are in the party, but no monster, troop or battle
// exists until a test makes them.
class Monster : public test::BattleTest {
 protected:
  Monster() {
    actor(1);
    actor(2);
    db.System.PartySize = 2;
    db.System.Party = {1, 2};
    newGame();
  }
  // Counts from 0 and reads the troop held by rules, so battle() has to come first.
  TLcfgMonsterItem& at(int32_t index) { return rules->Troop.MonsterAt(index); }
};

TEST_F(Monster, ValuesComeFromTheDataBaseMonster) {
  TLcfMonsterItem& m = monster(1, 40, 12, 9);
  m.Attack = 21;
  m.MissesOften = 1;
  m.CanCritical = 1;
  // The critical chance is stored as a divisor: 4 means one hit in four, which GetCriticalChance()
  // reports as 100 / 4 = 25 percent.
  m.CriticalChance = 4;
  test::SetEntries(m.AttributeRanks, {{1, kRankA}});
  test::SetEntries(m.ConditionRanks, {{2, kRankE}});
  troop(1, {1});
  battle(1);
  TLcfgMonsterItem& slime = at(0);
  EXPECT_EQ(slime.GetName(), "M1");
  EXPECT_EQ(slime.Hp, 40);
  EXPECT_EQ(slime.Sp, 12);
  EXPECT_EQ(slime.GetAttack(), 21);
  EXPECT_EQ(slime.GetHitRate(), 70);
  EXPECT_DOUBLE_EQ(slime.GetCriticalChance(), 25.0);
  EXPECT_EQ(slime.GetAttributeRank(1), kRankA);
  EXPECT_EQ(slime.GetAttributeRank(9), kRankC);  // beyond the list
  EXPECT_EQ(slime.GetConditionRank(2), kRankE);
  // The fallback differs by list: an attribute without an entry counts as rank C, a condition
  // without one as rank B.
  EXPECT_EQ(slime.GetConditionRank(9), kRankB);
  EXPECT_EQ(slime.Id, 1);
  EXPECT_EQ(slime.ClassOverride, 0);
  EXPECT_FALSE(slime.IsSameSide(hero()));
  EXPECT_TRUE(slime.IsSameSide(slime));
  m.CriticalChance = 0;  // a divisor of 0: no critical hits rather than a division by zero
  EXPECT_DOUBLE_EQ(slime.GetCriticalChance(), 0.0);
  // The troop has one member, so index 1 is just past the end and must raise the error rather than
  // read beyond the list.
  EXPECT_EQ(test::ErrorOf([&] { rules->Troop.MonsterAt(1); }), kMissingMonster);
}

TEST_F(Monster, StartingGaugesAndFormationsFollowTheCondition) {
  monster(1);
  troop(1, {1, 1});
  // Each row gives the requested condition with its two switches, then the condition that SetUp()
  // settles on and the gauge a monster starts with. Without automatic placement 3 falls back to 1
  // and 4 to 2; the gauge follows the settled condition, so 4 still gives a full one.
  struct Case {
    int32_t condition;
    bool autoPlace, firstStrike;
    int32_t becomes, gauge;
  } cases[] = {
      {0, false, false, 0, kFullGauge / 2}, {0, false, true, 0, 0}, {1, false, false, 1, 0},
      {2, false, true, 2, kFullGauge},  // a back attack loses the first strike
      {3, false, false, 1, 0},          // no automatic placement: surround becomes initiative
      {3, true, false, 3, 0},           {4, false, false, 2, kFullGauge}, {4, true, false, 4, kFullGauge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    db.BattleSettings.AutoPlaceActors = c.autoPlace;
    state->System.Scene = kSceneBattle;
    test::RecordingView shown;
    // This local object hides the fixture's rules. The rules are built by hand here so that the
    // request stays at hand after the set-up.
    TBattleRules rules(state->Party, state->System, shown);
    TBattleRequest r;
    r.TroopId = 1;
    r.Condition = c.condition;
    r.FirstStrike = c.firstStrike;
    rules.SetUp(r);
    // SetUp() writes the settled condition back into the request, so the caller sees the same
    // value as Formation.
    EXPECT_EQ(r.Condition, c.becomes);
    EXPECT_EQ(rules.Formation, c.becomes);
    EXPECT_EQ(rules.Troop.MonsterAt(1).Gauge, c.gauge);
  }
}

TEST_F(Monster, PlacementKeepsTallSpritesOnTheScreen) {
  test::TempFolder game;
  std::filesystem::create_directories(game.Path() + "Monster");
  test::WritePicture(game.Path() + "Monster/Small.bmp", 40, 30);
  test::WritePicture(game.Path() + "Monster/Tall.bmp", 20, 300);
  Startup().GameDir = game.Path();
  // Forgetting the listings right after changing GameDir keeps an earlier look at the folders from
  // hiding the pictures just written.
  platform::ForgetFolderListings();
  monster(1).FileName = "Small";
  monster(2).FileName = "Tall";
  TLcfMonGroupItem& t = troop(1, {1, 2, 1});
  t.Member(0)->Y = 2;    // above the top: half the height
  t.Member(1)->Y = 100;  // taller than the screen: its half height, whatever the bounds say
  t.Member(2)->Y = 300;  // below the bottom: 230 less half the height
  battle(1);
  EXPECT_EQ(at(0).Sprite.Width(), 40);
  EXPECT_EQ(at(0).MirroredSprite.Height(), 30);
  // The picture is 30 high, so its half height of 15 replaces the 2 asked for.
  EXPECT_EQ(at(0).Y, 15);
  EXPECT_EQ(at(1).Y, 150);
  EXPECT_EQ(at(2).Y, 215);
  EXPECT_EQ(at(2).X, 180);
  EXPECT_EQ(at(2).HomeX, 180);
  battle(1, 2);  // a back attack mirrors the troop's places
  // The mirrored place is 320 - 180 = 140.
  EXPECT_EQ(at(2).X, 140);
  EXPECT_EQ(at(2).Facing, 1);
  // The start-up settings outlive this test, so the folder is taken out again before later tests
  // look up files.
  Startup().GameDir.clear();
  platform::ForgetFolderListings();
}

TEST_F(Monster, HiddenAndRandomMembersAppearAsTheTroopSays) {
  monster(1);
  TLcfMonGroupItem& t = troop(1, {1, 1, 1, 1});
  t.Member(1)->Hidden = 1;
  t.RandomAppearance = 1;
  {
    // Each member draws its motion timer; members 3 and 4 then draw their appearance.
    TRandomScript script({0, 0, 0, 8, 0, 9});
    // The script lives only in this block, and battle() must run inside it because the draws
    // happen during set-up. The last draw, 9, is what keeps the fourth member out.
    battle(1);
  }
  EXPECT_EQ(at(0).Present, 1);  // the first present member always appears
  EXPECT_EQ(at(1).Present, 0);
  EXPECT_EQ(at(1).Gauge, 0);
  EXPECT_EQ(at(2).Present, 1);
  EXPECT_EQ(at(3).Present, 0);
}

TEST_F(Monster, TroopValuesSurviveEmptyTroopsAndHugeRewards) {
  // Obtain() is used instead of troop() to leave a record with no members. The average agility is
  // then 1, not a division by a count of zero.
  db.Troops.Obtain(1);  // a real game has a troop without members
  battle(1);
  EXPECT_EQ(rules->Troop.Size(), 0);
  EXPECT_EQ(rules->Troop.AverageAgility(), 1);
  EXPECT_EQ(rules->Troop.LivingCount(), 0);
  EXPECT_EQ(rules->EscapeChance, 100);  // 150 - round(100 × 1 / 10), at most 100
  TLcfMonsterItem& rich = monster(1);
  // Two paying monsters make 4,000,000,000, more than a signed 32-bit integer holds, so the sum
  // has to be limited without overflowing on the way.
  rich.Exp = 2000000000;
  rich.Gold = 2000000000;
  rich.DropItem = 3;
  rich.DropChance = 0;
  troop(2, {1, 1, 1});
  battle(2);
  at(1).Present = 0;  // escaped: gives nothing
  // Set after battle() so that the set-up does not use up these draws. The two present monsters
  // take 0 and 1, which gives one item; if the escaped one drew as well, the last 0 would add a
  // second.
  TRandomScript script({0, 1, 0});
  TBattleRewards rewards = rules->Troop.CollectRewards();
  EXPECT_EQ(rewards.Exp, kMaxExp);
  EXPECT_EQ(rewards.Gold, kMaxGold);
  EXPECT_EQ(rewards.Items, (std::vector<int32_t>{3}));  // a 0 % drop still falls when the draw is 0
}

// The chance is 150 - round(100 × monsters' agility / party's agility), kept within 0 to 100. With
// the actors at 10, agility 10 gives 50, 15 gives 0, and 4 gives 110, cut to 100.
TEST_F(Monster, EscapeChanceComparesTheAverageAgilities) {
  monster(1, 100, 0, 10);
  monster(2, 100, 0, 15);
  troop(1, {1});
  troop(2, {2});
  EXPECT_EQ(battle(1).EscapeChance, 50);
  EXPECT_EQ(battle(2).EscapeChance, 0);
  // The chance is worked out when a battle is set up, so each change of the record is followed by
  // a new battle().
  db.Monsters.Get(2).Agility = 4;
  EXPECT_EQ(battle(2).EscapeChance, 100);
  db.Monsters.Get(2).Agility = 13;  // 150 - 130
  EXPECT_EQ(battle(2).EscapeChance, 20);
}

TEST_F(Monster, TransformingKeepsHpWithinTheNewMaximumAndSpAtIt) {
  monster(1, 100, 20);
  monster(2, 60, 8);
  troop(1, {1});
  battle(1);
  TLcfgMonsterItem& m = at(0);
  m.Hp = 80;
  m.Sp = 20;
  m.Action.Kind = akTransform;
  m.Action.TransformTo = 2;
  // DoTransform() takes its target from the action, so Kind and TransformTo are filled in
  // beforehand.
  rules->DoTransform(m);
  EXPECT_EQ(m.MonsterId, 2);
  EXPECT_EQ(m.Hp, 60);
  EXPECT_EQ(m.Sp, 8);  // full, and never above the new maximum
  EXPECT_EQ(m.FlashStrength, 31);
  EXPECT_EQ(m.FlashDuration, 20);
  m.Sp = 0;
  // Going back raises the maximum HP from 60 to 100, yet HP stays at 60: HP is cut down to a new
  // maximum but not filled, while SP is filled from 0 to 20.
  rules->Troop.TransformInto(m, 1);
  EXPECT_EQ(m.Sp, 20);  // the refill stays
  EXPECT_EQ(m.Hp, 60);
}

// Action patterns ------------------------------------------------------------------

class Patterns : public Monster {
 protected:
  // Returns the live record of monster 1, so changes to a pattern take effect in the battle
  // already running.
  TLcfMonsterActItem& pattern(int32_t index) { return *db.Monsters.Get(1).Actions.GetItem(index); }
  // How often each pattern is chosen over every draw of the weight sum.
  std::vector<int32_t> chosenOver(int32_t sum) {
    // Trying every value from 0 to sum - 1 turns the counts into the exact weights. The patterns
    // need different basic actions, since a choice is recognised by its BasicKind alone.
    std::vector<int32_t> counts(static_cast<size_t>(db.Monsters.Get(1).Actions.Count()), 0);
    for (int32_t r = 0; r < sum; ++r) {
      // The second value is spare, for a choice that draws again, such as an attack picking its
      // target.
      TRandomScript script({r, 0});
      at(0).ChooseAction();
      for (size_t i = 0; i < counts.size(); ++i)
        if (at(0).Action.BasicKind == pattern(static_cast<int32_t>(i)).BasicAction) ++counts[i];
    }
    return counts;
  }
};

TEST_F(Patterns, RatingsWithinNineOfTheBestShareTheDraw) {
  TLcfMonsterItem& m = monster(1);
  m.Actions.Resize(3);
  int32_t ratings[] = {50, 45, 40};
  uint8_t kinds[] = {bkDefend, bkObserve, bkCharge};
  for (int32_t i = 0; i < 3; ++i) pattern(i).Rating = ratings[i], pattern(i).BasicAction = kinds[i];
  troop(1, {1});
  battle(1);
  // A pattern weighs its rating less the best rating plus 10: 50 gives 10, 45 gives 5 and 40 gives
  // 0, so the draw runs over 15.
  EXPECT_EQ(chosenOver(15), (std::vector<int32_t>{10, 5, 0}));
  TRandomScript script({15});
  EXPECT_THROW(at(0).ChooseAction(), Exception);  // the draw is random(15): 15 is out of its range
}

TEST_F(Patterns, ConditionsDecideWhichPatternsCount) {
  TLcfMonsterItem& m = monster(1, 100, 10);
  m.Actions.Resize(2);
  pattern(0).BasicAction = bkDefend;
  pattern(1).BasicAction = bkCharge;
  pattern(1).Rating = 60;  // the rarer one would crowd the first out when met
  troop(1, {1, 1});
  battle(1);
  // The limits a and b mean different things by type. Type 2 is met on turn a × n + b, so 2 and 1
  // fit turn 5, and 0 and 3 fit turn 3 alone. Types 4 and 5 compare a percentage with the range
  // including its ends: 50 of 100 HP lies in 0..50, 51 does not.
  struct Case {
    uint8_t type;
    int32_t a, b;
    std::function<void()> setUp;
    bool met;
  } cases[] = {
      {0, 0, 0, [] {}, true},
      {1, 0, 0, [&] { state->System.SetSwitch(7, 0); }, false},
      {1, 0, 0, [&] { state->System.SetSwitch(7, 1); }, true},
      {2, 0, 3, [&] { state->Party.BattleTurns = 3; }, true},
      {2, 0, 3, [&] { state->Party.BattleTurns = 4; }, false},
      {2, 2, 1, [&] { state->Party.BattleTurns = 5; }, true},
      {3, 2, 2, [] {}, true},
      {3, 1, 1, [] {}, false},
      {4, 0, 50, [&] { at(0).Hp = 51; }, false},
      {4, 0, 50, [&] { at(0).Hp = 50; }, true},
      {5, 0, 40, [&] { at(0).Sp = 5; }, false},
      {5, 0, 50, [&] { at(0).Sp = 5; }, true},
      {6, 1, 1, [] {}, true},
      {6, 2, 99, [] {}, false},
      {7, 0, 0, [] {}, true},
      {7, 50, 100, [] {}, false},
      {8, 0, 0, [] {}, true},
  };
  pattern(1).ConditionSwitch = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " " << c.a << ".." << c.b);
    // HP and SP are restored before setUp() changes them, so no case inherits them. The switch and
    // the turn count are not restored; the cases that depend on them set their own.
    at(0).Hp = 100, at(0).Sp = 10;
    pattern(1).ConditionType = c.type, pattern(1).ConditionA = c.a, pattern(1).ConditionB = c.b;
    c.setUp();
    TRandomScript script({0});
    at(0).ChooseAction();
    EXPECT_EQ(at(0).Action.BasicKind, c.met ? bkCharge : bkDefend);
  }
  // A monster whose maximum HP or SP is 0 is at 0 % rather than dividing by zero.
  m.MaxSp = 0;
  // The range 0..0 is met by exactly 0 percent, so the charge pattern shows which percentage was
  // computed.
  at(0).Sp = 0;
  pattern(1).ConditionType = 5, pattern(1).ConditionA = 0, pattern(1).ConditionB = 0;
  TRandomScript script({0});
  at(0).ChooseAction();
  EXPECT_EQ(at(0).Action.BasicKind, bkCharge);
  // HP is still 100 here, so the 0 percent has to come from the maximum and not from the current
  // value.
  m.MaxHp = 0;
  pattern(1).ConditionType = 4;
  at(0).ChooseAction();
  EXPECT_EQ(at(0).Action.BasicKind, bkCharge);
}

TEST_F(Patterns, AttacksDrawOnlyFromTheLivingAndDropTheActionWithNobodyLeft) {
  monster(1);
  troop(1, {1});
  battle(1);
  hero(1).AddCondition(kDeathCondition);
  {
    // The 10 is the weight of the single pattern. The target draw runs over the living actors, so
    // 0 means the first living one, whose party index is 1.
    TRandomScript script({0, 0});
    at(0).ChooseAction();
    EXPECT_EQ(script.Ranges(), (std::vector<int32_t>{10, 1}));  // the pattern, then one living actor
  }
  EXPECT_EQ(at(0).Action.Kind, akBasic);
  EXPECT_EQ(at(0).Action.TargetKind, tkOneActor);
  EXPECT_EQ(at(0).Action.TargetIndex, 1);
  hero(2).AddCondition(kDeathCondition);
  at(0).ChooseAction();
  EXPECT_EQ(at(0).Action.Kind, akNone);
  at(0).Charged = 1;  // a charged monster attacks, if anybody is left
  at(0).ChooseAction();
  EXPECT_EQ(at(0).Action.Kind, akNone);
}

TEST_F(Patterns, RestrictedMonstersAttackOrWait) {
  monster(1);
  troop(1, {1, 1});
  TLcfStatusItem& sleep = condition(2);
  sleep.Restriction = 1;
  TLcfStatusItem& confusion = condition(3);
  confusion.Restriction = 3;
  battle(1);
  at(0).AddCondition(2);
  at(0).ChooseAction();
  EXPECT_EQ(at(0).Action.Kind, akNone);
  at(1).Charged = 1;
  {
    // A charged monster skips the pattern draw: the single value goes to the target, which makes
    // it actor 1.
    TRandomScript script({1});
    at(1).ChooseAction();
  }
  EXPECT_EQ(at(1).Action.BasicKind, bkAttack);
  EXPECT_EQ(at(1).Action.TargetIndex, 1);
  at(0).RemoveCondition(2);
  // The script must be in place before AddCondition(), because the new choice and its draw happen
  // inside that call.
  TRandomScript script({1});
  at(0).AddCondition(3);  // a monster chooses anew when it becomes confused
  EXPECT_EQ(at(0).Action.TargetKind, tkOneMonster);
  EXPECT_EQ(at(0).Action.TargetIndex, 1);
}

TEST_F(Patterns, SkillPatternsAimByScopeAndNeedSomebodyToAffect) {
  TLcfMonsterItem& m = monster(1, 100, 20);
  m.Actions.Resize(2);
  pattern(0).BasicAction = bkObserve;
  pattern(1).Kind = 1;
  pattern(1).SkillId = 5;
  // Each flag decides whether its switch id is carried into the action, where the ids 4 and 6 are
  // expected further down.
  pattern(1).SwitchOn = 1, pattern(1).SwitchOnId = 4;
  pattern(1).SwitchOff = 1, pattern(1).SwitchOffId = 6;
  TLcfSkillItem& s = skill(5);
  s.Scope = 3;
  s.Cost = 5;
  troop(1, {1, 1, 1});
  battle(1);
  // A skill for one ally that changes nothing of anybody: not chosen.
  {
    TRandomScript script({0});
    at(0).ChooseAction();
    EXPECT_EQ(at(0).Action.BasicKind, bkObserve);
  }
  condition(2);
  test::SetEntries(s.Conditions, {{2, 1}});
  // Only the third monster has the condition the skill deals with, so the draws 0 and 1 below are
  // turned down and 2 is accepted.
  at(2).AddCondition(2);
  {
    // 20 for the pattern draw; then one monster drawn until the skill affects it.
    TRandomScript script({15, 0, 1, 2});
    at(0).ChooseAction();
    EXPECT_EQ(script.Ranges(), (std::vector<int32_t>{20, 3, 3, 3}));
  }
  // Both patterns weigh 10, so the draw of 15 falls in the second half, 10..19, which belongs to
  // the skill.
  EXPECT_EQ(at(0).Action.Kind, akSkill);
  EXPECT_EQ(at(0).Action.SkillOrItem, 5);
  EXPECT_EQ(at(0).Action.TargetKind, tkOneMonster);
  EXPECT_EQ(at(0).Action.TargetIndex, 2);
  EXPECT_EQ(at(0).Action.SwitchOn, 4);
  EXPECT_EQ(at(0).Action.SwitchOff, 6);
  at(0).Sp = 4;  // too little SP: the skill pattern fails
  {
    TRandomScript script({5});
    at(0).ChooseAction();
    EXPECT_EQ(at(0).Action.BasicKind, bkObserve);
  }
  // Enough SP again, or the skill pattern would stay out of the choice in the cases below.
  at(0).Sp = 20;
  // Scope 3 was covered above. Scope 2 aims at the user itself, hence index 0 although the script
  // offers a 1; the target draw matters for scope 0, which picks one actor.
  struct Case {
    uint8_t scope, targetKind;
    int32_t index;
  } scopes[] = {{0, tkOneActor, 1}, {1, tkAllActors, 0}, {2, tkOneMonster, 0}, {4, tkAllMonsters, 0}};
  for (const Case& c : scopes) {
    SCOPED_TRACE(int(c.scope));
    s.Scope = c.scope;
    s.AffectHp = 1;
    TRandomScript script({15, 1});
    at(0).ChooseAction();
    EXPECT_EQ(at(0).Action.TargetKind, c.targetKind);
    EXPECT_EQ(at(0).Action.TargetIndex, c.index);
  }
}

// The monster AI on real troops: every choice is an action the monster may
// take, aimed at a battler of the battle.
TEST_F(Patterns, TheTroopsOfRealGamesChooseActionsTheyCanTake) {
  // The demo comes first because the test is skipped without it; the other games are added when
  // they are there.
  std::vector<std::string> folders = {VELDRA_BUILD_DIR "/demo/"};
  for (const std::string& game : test::FixtureGames()) folders.push_back(test::FixtureGamesFolder() + game + "/");
  if (!std::filesystem::exists(folders[0] + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built";
  int32_t choices = 0;
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    db.LoadDataBase(folder);
    newGame();
    // A fixed seed makes a failing choice come back on the next run.
    SeedRandom(3);
    // The troops the game has, and one of its first eight monsters (the real
    // games' own troops are empty or name monsters they lack).
    std::vector<int32_t> own;
    for (int32_t i = 0; i < db.Monsters.Count() && i < 8; ++i) own.push_back(db.Monsters.GetItem(i)->Id);
    // The added troop takes the id after the last one, or 1 in a database without troops, so it
    // does not replace a troop of the game.
    TLcfMonGroupItem& mixed = db.Troops.Obtain(db.Troops.Count() > 0 ? db.Troops.GetItem(db.Troops.Count() - 1)->Id + 1 : 1);
    for (int32_t id : own) mixed.Members.Add().MonsterId = id;
    for (int32_t t = 0; t < db.Troops.Count(); ++t) {
      const TLcfMonGroupItem& group = *db.Troops.GetItem(t);
      // Past the first 40 troops the loop goes on only for the added one, which sits at the end of
      // the list and is recognised by its address.
      if (t >= 40 && &group != &mixed) continue;
      bool valid = true;
      // Troops naming a monster the database lacks are left out here, so at(i) below always has a
      // record behind it.
      for (int32_t i = 0; i < group.Members.Count(); ++i) valid = valid && db.Monsters.Find(group.Member(i)->MonsterId);
      if (!valid) continue;
      battle(group.Id);
      for (int32_t i = 0; i < rules->Troop.Size(); ++i) {
        TLcfgMonsterItem& m = at(i);
        for (int32_t round = 0; round < 5; ++round) {
          m.ChooseAction();
          ++choices;
          const TLcfgUnitActItem& a = m.Action;
          // Relies on akNone being the highest kind a choice may produce. ASSERT leaves the test
          // at once, as the checks below depend on a valid kind.
          ASSERT_LE(a.Kind, akNone);
          if (a.Kind == akSkill) {
            EXPECT_TRUE(m.CanUseSkill(a.SkillOrItem)) << a.SkillOrItem;
          }
          if (a.TargetKind == tkOneActor) {
            EXPECT_TRUE(rules->ActorAt(a.TargetIndex)->IsAlive());
          }
          if (a.TargetKind == tkOneMonster) {
            // A monster as target is checked for its index alone, while an actor must also be
            // alive.
            EXPECT_LT(a.TargetIndex, rules->Troop.Size());
          }
          if (a.Kind == akTransform) {
            EXPECT_NE(db.Monsters.Find(a.TransformTo), nullptr);
          }
        }
      }
    }
  }
  // Guards against passing without testing anything, as would happen if nearly all troops were
  // skipped or empty.
  EXPECT_GT(choices, 20);
}

}  // namespace
}  // namespace veldra
