// The troop's battle event pages through the battle interpreter: every kind of
// condition at the three moments of a battle, the flags that let a page run
// once until the next queued action (a troop of more than a hundred pages
// included), turns scripted on the counters as the battle scene counts them;
// and the battle-only commands in a table, against a fake battle scene.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScriptLines.h"
#include "base/Errors.h"
#include "field/FieldWorldSupport.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"
#include "support/BattleTestSupport.h"

namespace veldra {
namespace {

using test::Line;
using T = TLcfBattleEventTrigger;
using M = TLcfgBattleScripter::TMoment;

// The interpreter's world reads the battle's switches and party.
class TBattleWorld : public test::TTestWorld {
 public:
  // check() clears variable 1 through state and reads it back there, so the interpreter must write
  // to the same system object. Without this override the pages would run and the tests would still
  // see 0.
  TLcfgSystem& System() override { return GameSystem(); }
  TLcfgPartyInfo& Party() override { return GameParty(); }
};

// What the battle scene would do, recorded.
class FakeBattle : public TBattleEventHost {
 public:
  TLastCommand LastCommand() const override { return Last; }
  // An actor with no entry answers 0, which matches none of the commands the cases ask for (2, 3
  // and 4), so a case has to enter only the actor it is about.
  int32_t LastBattleCommand(int32_t actorId) const override {
    auto found = Commands.find(actorId);
    return found == Commands.end() ? 0 : found->second;
  }
  void MakePartyFlee() override { Calls.push_back("party flees"); }
  void ChangeBackdrop(const std::string& name) override { Calls.push_back("backdrop " + name); }
  void AbortBattle() override { Calls.push_back("abort"); }
  // The target is recorded as it arrives: -1 for the whole troop stays "animation 1 monster -1",
  // and for actors the number is the party place, not the actor's id.
  void ShowBattleAnimation(int32_t animationId, bool onActors, int32_t target) override {
    Calls.push_back("animation " + std::to_string(animationId) + (onActors ? " actor " : " monster ") +
                    std::to_string(target));
  }
  void PartyChanged() override { Calls.push_back("party changed"); }

  TLastCommand Last;
  std::map<int32_t, int32_t> Commands;
  // One list for all calls, in the order they came, so a comparison with it also catches a call
  // too many or one out of turn.
  std::vector<std::string> Calls;
};

// The shift is unsigned and the result is cut to 16 bits, so b must be 0 to 15; bit(3) is 8, while
// bit(16) would end up as 0 and silently drop the condition.
constexpr uint16_t bit(int32_t b) { return static_cast<uint16_t>(1u << b); }

// Joins a running battle with the list holder: every script built by list() lives as long as the
// test, so a list pushed in run() is still there while its lines execute. Each TEST_F gets a fresh
// object, while the table tests share one between cases and must reset it themselves.
class TroopEvents : public test::BattleTest, public test::TScriptLists {
 public:
  // For the tables' functions.
  using test::BattleTest::hero;
  using test::BattleTest::rules;
  using test::BattleTest::state;
  using test::BattleTest::view;

  TroopEvents() {
    SetGameDataBase(&db);  // the battle's database, not the test world's
    actor(1);
    actor(2);
    actor(3);
    // Actor 3 exists but stays outside the party; the cases on an actor outside the party and on a
    // member who joins depend on that.
    db.System.Party = {1, 2};
    db.System.PartySize = 2;
    newGame();
    monster(1);
    monster(2);
    // Seven frames give the 14 frames of waiting that the animation case expects, two for each;
    // changing the number here changes that case.
    db.Animations.Obtain(1).Frames.Resize(7);
    condition(2);
    // The troop holds monsters 1 and 2 at indices 0 and 1, so index 2 is the first that does not
    // exist and m(1) is the monster with id 2.
    troop(1, {1, 2});
    battle(1);
    // Drops what the start of the battle recorded, so that later comparisons see only the sounds
    // of the script under test.
    view->Take();
    events.Battle = &scene;
  }

  // Troop 1's pages: each trigger as the function makes it, each page
  // setting variable 1 to its page number.
  void pages(const std::vector<std::function<void(T&)>>& triggers) {
    TLcfMonGroupItem& t = *db.Troops.Find(1);
    // The old pages go first so that the new ones are numbered from 1 again; the tests compare
    // check() with those numbers.
    t.Pages.Clear();
    for (const auto& make : triggers) {
      TLcfBattleEventPageItem& page = t.Pages.Add();
      // The function sets only the fields its condition needs; the rest of the trigger keeps the
      // defaults of a new page.
      make(page.Trigger);
      const int32_t id = page.Id;
      // The parameters name variables 1 to 1, operation 0 (set), source 0 (a constant) and the
      // value. For page 2 the line is {0, 1, 1, 0, 0, 2} and leaves 2 in variable 1.
      page.Script.CopyFrom(list({{scControlVariables, 0, {0, 1, 1, 0, 0, id}}}));
    }
  }
  // The page a check starts and runs to its end; 0 for none.
  int32_t check(int32_t moment, const TLcfgUnitItem* battler) {
    // Cleared before each check, so a number left by an earlier page cannot pass for the result of
    // this one.
    state->System.SetVariable(1, 0);
    if (!events.CheckTroopPages(1, moment, battler)) return 0;
    // The limit of 100 steps keeps a script that never ends from hanging the test; the pages made
    // by pages() need far fewer.
    for (int32_t i = 0; i < 100 && events.IsRunning(); ++i) events.ExecuteNext();
    return state->System.GetVariable(1);
  }
  // Runs the lines to their end or to a wait.
  void run(const std::vector<Line>& lines) {
    events.Push(0, list(lines));
    // Unlike check(), this stops as soon as a line asks for a wait and leaves WaitFrames standing,
    // so that a case can compare its length. A step that reports false also ends the loop.
    for (int32_t i = 0; i < 100 && events.IsRunning(); ++i)
      if (!events.ExecuteNext() || events.WaitFrames > 0) break;
  }
  // Looks the monster up on every call, so it still finds the right one after battle() has started
  // a new battle; a kept reference would not be sure to.
  TLcfgMonsterItem& m(int32_t index) { return rules->Troop.MonsterAt(index); }

  TBattleWorld world;
  TLcfgBattleScripter events;
  FakeBattle scene;
};

// Each case gives troop 1 a single page and asks whether that page starts at the given moment for
// the given battler. At the start of the battle no battler is acting, hence the null pointer.
TEST_F(TroopEvents, EachConditionAtEachMoment) {
  TLcfgPlayerItem& a1 = hero(1);
  TLcfgPlayerItem& a2 = hero(2);
  struct Case {
    const char* Name;
    std::function<void(T&)> Trigger;
    std::function<void(TroopEvents&)> Before;
    int32_t Moment;
    const TLcfgUnitItem* Battler;
    bool Runs;
  };
  auto nothing = [](TroopEvents&) {};
  auto switchA = [](T& t) { t.Flags = bit(T::btSwitchA), t.SwitchA = 5; };
  auto switch5 = [](TroopEvents& f) { f.state->System.SetSwitch(5, 1); };
  // An interval of 0 means that turn alone: turn 2 matches and turn 3 does not.
  auto turn2 = [](T& t) { t.Flags = bit(T::btTurn), t.TurnInterval = 0, t.TurnFirst = 2; };
  // Returns a function that holds its own copy of n, since the table calls it long after turns()
  // has returned. monsterHp works the same way.
  auto turns = [](int32_t n) { return [n](TroopEvents& f) { f.state->Party.BattleTurns = n; }; };
  // The bounds are percentages and both belong to the range. With 100 HP at most, 50 HP matches
  // and 51 does not.
  auto monsterHalf = [](T& t) { t.Flags = bit(T::btMonsterHp), t.MonsterIndex = 1, t.MonsterHpLow = 0, t.MonsterHpHigh = 50; };
  auto monsterHp = [](int32_t hp) { return [hp](TroopEvents& f) { f.m(1).Hp = hp; }; };
  // The table keeps these addresses through the whole loop, so the loop resets fields in place and
  // must not start a new battle.
  const TLcfgMonsterItem* m0 = &m(0);
  const TLcfgMonsterItem* m1 = &m(1);
  // With interval 3 and first turn 1, turn 4 matches as 1 + 3 and turn 5 does not. A turn
  // condition by itself is looked at only as a turn begins; joined with a switch it is also tested
  // after an action, and then both must hold.
  const Case cases[] = {
      {"switch A on at the start", switchA, switch5, M::bmBattleStart, nullptr, true},
      {"switch A off", switchA, nothing, M::bmBattleStart, nullptr, false},
      {"switch A is no turn condition", switchA, switch5, M::bmTurnBegins, m0, false},
      {"switch A after an action", switchA, switch5, M::bmActionDone, m0, true},
      {"switch B", [](T& t) { t.Flags = bit(T::btSwitchB), t.SwitchB = 6; },
       [](TroopEvents& f) { f.state->System.SetSwitch(6, 1); }, M::bmActionDone, m0, true},
      {"variable at its value", [](T& t) { t.Flags = bit(T::btVariable), t.VariableId = 2, t.VariableValue = 5; },
       [](TroopEvents& f) { f.state->System.SetVariable(2, 5); }, M::bmActionDone, m0, true},
      {"variable below it", [](T& t) { t.Flags = bit(T::btVariable), t.VariableId = 2, t.VariableValue = 5; },
       [](TroopEvents& f) { f.state->System.SetVariable(2, 4); }, M::bmActionDone, m0, false},
      {"turn 2 as the turn begins", turn2, turns(2), M::bmTurnBegins, m0, true},
      {"turn 2 is not looked at after an action", turn2, turns(2), M::bmActionDone, m0, false},
      {"turn 3 is not turn 2", turn2, turns(3), M::bmTurnBegins, m0, false},
      {"every third turn from the first, turn 4", [](T& t) { t.Flags = bit(T::btTurn), t.TurnInterval = 3, t.TurnFirst = 1; },
       turns(4), M::bmTurnBegins, m0, true},
      {"every third turn from the first, turn 5", [](T& t) { t.Flags = bit(T::btTurn), t.TurnInterval = 3, t.TurnFirst = 1; },
       turns(5), M::bmTurnBegins, m0, false},
      {"turn and switch after an action", [](T& t) { t.Flags = bit(T::btTurn) | bit(T::btSwitchA), t.SwitchA = 5, t.TurnFirst = 2; },
       [](TroopEvents& f) { f.state->System.SetSwitch(5, 1), f.state->Party.BattleTurns = 2; }, M::bmActionDone, m0, true},
      {"turn and switch, the turn fails", [](T& t) { t.Flags = bit(T::btTurn) | bit(T::btSwitchA), t.SwitchA = 5, t.TurnFirst = 2; },
       [](TroopEvents& f) { f.state->System.SetSwitch(5, 1), f.state->Party.BattleTurns = 3; }, M::bmActionDone, m0, false},
      {"a rested party", [](T& t) { t.Flags = bit(T::btExhaustion), t.ExhaustionLow = 0, t.ExhaustionHigh = 10; },
       nothing, M::bmActionDone, m0, true},
      {"a tired party", [](T& t) { t.Flags = bit(T::btExhaustion), t.ExhaustionLow = 0, t.ExhaustionHigh = 10; },
       [](TroopEvents& f) { f.hero(1).Hp = 20; }, M::bmActionDone, m0, false},
      {"monster at half HP", monsterHalf, monsterHp(50), M::bmActionDone, m0, true},
      {"monster above half HP", monsterHalf, monsterHp(51), M::bmActionDone, m0, false},
      {"monster HP at the start (no battler)", monsterHalf, monsterHp(50), M::bmBattleStart, nullptr, false},
      {"actor HP in range", [](T& t) { t.Flags = bit(T::btActorHp), t.ActorId = 2, t.ActorHpHigh = 40; },
       [](TroopEvents& f) { f.hero(2).Hp = 40; }, M::bmActionDone, m0, true},
      {"actor HP of one outside the party", [](T& t) { t.Flags = bit(T::btActorHp), t.ActorId = 3, t.ActorHpHigh = 100; },
       nothing, M::bmActionDone, m0, false},
      {"the monster's own turn", [](T& t) { t.Flags = bit(T::btMonsterTurn), t.MonsterTurnIndex = 1, t.MonsterTurnFirst = 2; },
       [](TroopEvents& f) { f.m(1).TurnCount = 2; }, M::bmTurnBegins, m1, true},
      {"the monster's turn, another battler", [](T& t) { t.Flags = bit(T::btMonsterTurn), t.MonsterTurnIndex = 1, t.MonsterTurnFirst = 2; },
       [](TroopEvents& f) { f.m(1).TurnCount = 2; }, M::bmTurnBegins, m0, false},
      {"the monster's turn at the start, no battler to match", [](T& t) { t.Flags = bit(T::btMonsterTurn), t.MonsterTurnIndex = 1; },
       nothing, M::bmBattleStart, nullptr, true},
      {"the actor's own turn", [](T& t) { t.Flags = bit(T::btActorTurn), t.ActorTurnId = 1, t.ActorTurnFirst = 1; },
       [](TroopEvents& f) { f.hero(1).TurnCount = 1; }, M::bmTurnBegins, &a1, true},
      {"the actor's turn, another actor", [](T& t) { t.Flags = bit(T::btActorTurn), t.ActorTurnId = 1, t.ActorTurnFirst = 1; },
       [](TroopEvents& f) { f.hero(1).TurnCount = 1; }, M::bmTurnBegins, &a2, false},
      {"the actor chose the command", [](T& t) { t.Flags = bit(T::btActorCommand), t.CommandActorId = 1, t.CommandId = 3; },
       [](TroopEvents& f) { f.scene.Commands[1] = 3; }, M::bmTurnBegins, &a1, true},
      {"the actor chose another", [](T& t) { t.Flags = bit(T::btActorCommand), t.CommandActorId = 1, t.CommandId = 3; },
       [](TroopEvents& f) { f.scene.Commands[1] = 2; }, M::bmTurnBegins, &a1, false},
      {"the command at the start (no battler)", [](T& t) { t.Flags = bit(T::btActorCommand), t.CommandActorId = 1, t.CommandId = 3; },
       [](TroopEvents& f) { f.scene.Commands[1] = 3; }, M::bmBattleStart, nullptr, false},
      {"a page without conditions", [](T& t) { t.Flags = 0; }, nothing, M::bmBattleStart, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Also forgets which pages have run. Page 1 is used in every case, so without this it would
    // stay barred after the first case in which it ran.
    events.Clear();
    state->System.SetSwitch(5, 0);
    state->System.SetSwitch(6, 0);
    state->Party.BattleTurns = 0;
    // Recovery undoes the HP that earlier cases lowered; otherwise the hero left at 20 HP would
    // tire the party in the cases after it.
    for (TLcfgPlayerItem* a : {&hero(1), &hero(2)}) a->FullRecover(), a->TurnCount = 0;
    for (int32_t i = 0; i < 2; ++i) m(i).Hp = 100, m(i).TurnCount = 0;
    scene.Commands.clear();
    pages({c.Trigger});
    // Has to come after the resets above, which would wipe out the state it sets up.
    c.Before(*this);
    EXPECT_EQ(check(c.Moment, c.Battler), c.Runs ? 1 : 0);
  }
}

// With a maximum of 0 there is nothing to divide by; the share counts as 0 %, which lies in the
// range 0 to 0, so the page runs.
TEST_F(TroopEvents, AMonsterWithoutMaximumHpIsAtNoPercent) {
  db.Monsters.Find(2)->MaxHp = 0;
  m(1).Hp = 0;
  pages({[](T& t) { t.Flags = bit(T::btMonsterHp), t.MonsterIndex = 1, t.MonsterHpLow = 0, t.MonsterHpHigh = 0; }});
  // The battler is monster 0 while the condition is on monster 1: an HP condition does not ask
  // whose action has just ended.
  EXPECT_EQ(check(M::bmActionDone, &m(0)), 1);
}

// A bad index or id in a condition is an error with a message, not a condition that merely fails.
// The cases cover an index past the end, a negative index, an unknown actor and actor 0.
TEST_F(TroopEvents, AConditionOnAMonsterOrActorThatDoesNotExistRaises) {
  struct Case {
    std::function<void(T&)> Trigger;
    const char* Message;
  } cases[] = {
      {[](T& t) { t.Flags = bit(T::btMonsterHp), t.MonsterIndex = 2; }, "Event script referenced a monster that does not exist."},
      {[](T& t) { t.Flags = bit(T::btMonsterTurn), t.MonsterTurnIndex = -1; }, "Event script referenced a monster that does not exist."},
      {[](T& t) { t.Flags = bit(T::btActorHp), t.ActorId = 9; }, "Event script referenced a hero that does not exist."},
      {[](T& t) { t.Flags = bit(T::btActorTurn), t.ActorTurnId = 0; }, "Event script referenced a hero that does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    events.Clear();
    pages({c.Trigger});
    try {
      // Both moments are tried in turn, so a case need not say at which one its condition is
      // looked at; the failure below is reached only if neither raises.
      events.CheckTroopPages(1, M::bmActionDone, &m(0));
      events.CheckTroopPages(1, M::bmTurnBegins, &m(0));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

// Both pages have the same condition, and the switch stays on throughout, so only the flags decide
// which page a check starts.
TEST_F(TroopEvents, APageRunsOnceUntilTheNextQueuedAction) {
  auto switchA = [](T& t) { t.Flags = bit(T::btSwitchA), t.SwitchA = 5; };
  pages({switchA, switchA});
  state->System.SetSwitch(5, 1);
  EXPECT_EQ(check(M::bmBattleStart, nullptr), 1);
  EXPECT_EQ(check(M::bmBattleStart, nullptr), 2) << "the lower page first, the other at the next check";
  // Both pages are flagged by now, and a different moment does not free them; only ClearPageFlags
  // does.
  EXPECT_EQ(check(M::bmActionDone, &m(0)), 0);
  events.ClearPageFlags();
  EXPECT_EQ(check(M::bmActionDone, &m(0)), 1);
  EXPECT_TRUE(events.PageHasRun(1));
  // The clearing covered page 2 as well, and the check since then started page 1 only.
  EXPECT_FALSE(events.PageHasRun(2));
}

TEST_F(TroopEvents, PagesBeyondAHundredRunOnceToo) {
  // The condition holds at every check, so nothing but its flag keeps a page from running again.
  std::vector<std::function<void(T&)>> triggers(150, [](T& t) { t.Flags = bit(T::btVariable), t.VariableValue = 0; });
  pages(triggers);
  std::vector<int32_t> ran;
  // The limit lies above the 150 pages on purpose: a page that ran twice would make the list
  // longer than 150 instead of being cut off unseen.
  for (int32_t i = 0; i < 200; ++i) {
    const int32_t page = check(M::bmActionDone, &m(0));
    if (page == 0) break;
    ran.push_back(page);
  }
  // Must stop the test on failure, because back() on an empty list is undefined.
  ASSERT_EQ(ran.size(), 150u);
  EXPECT_EQ(ran.back(), 150);
  EXPECT_TRUE(events.PageHasRun(150));
  events.ClearPageFlags();
  EXPECT_FALSE(events.PageHasRun(150));
}

TEST_F(TroopEvents, ScriptedTurnsRunTheTurnLineOnceAndTheHalfHpPageEachTurnInRange) {
  // As the demo's golem: a line from turn 2 on that turns its own switch off,
  // and a page that mends the golem at half HP or below.
  TLcfMonGroupItem& t = *db.Troops.Find(1);
  t.Pages.Clear();
  TLcfBattleEventPageItem& line = t.Pages.Add();
  line.Trigger.Flags = bit(T::btSwitchA) | bit(T::btTurn);
  line.Trigger.SwitchA = 9;
  // Interval 1 from turn 2 on matches turns 2, 3, 4 and so on, so only the switch that the script
  // turns off keeps the line from coming back.
  line.Trigger.TurnInterval = 1;
  line.Trigger.TurnFirst = 2;
  // Operation 1 adds, so variable 2 counts the runs; a last parameter of 1 turns switches 9 to 9
  // off.
  line.Script.CopyFrom(list({{scControlVariables, 0, {0, 2, 2, 1, 0, 1}}, {scControlSwitches, 0, {0, 9, 9, 1}}}));
  TLcfBattleEventPageItem& mend = t.Pages.Add();
  mend.Trigger.Flags = bit(T::btMonsterHp);
  mend.Trigger.MonsterIndex = 0;
  mend.Trigger.MonsterHpHigh = 50;
  // Variable 3 counts the runs, and the second line raises the HP of monster 0 by the constant 5.
  mend.Script.CopyFrom(list({{scControlVariables, 0, {0, 3, 3, 1, 0, 1}}, {scChangeMonsterHp, 0, {0, 0, 0, 5, 0}}}));
  state->System.SetSwitch(9, 1);

  // Each turn the monster queues its action, its turn begins, it acts, and
  // the party's blow takes 20 HP.
  std::vector<int32_t> hp;
  for (int32_t turn = 1; turn <= 6; ++turn) {
    state->Party.CountBattleTurn();
    m(0).CountTurn();
    // Stands for the monster queueing its action. Without it the mending page would run once in
    // the whole battle instead of once a turn.
    events.ClearPageFlags();
    for (int32_t moment : {M::bmTurnBegins, M::bmActionDone, M::bmActionDone}) {
      // Asks again after each page until none starts. The loop ends because a page that has run
      // stays flagged until the next turn.
      while (events.CheckTroopPages(1, moment, &m(0)))
        for (int32_t i = 0; i < 100 && events.IsRunning(); ++i) events.ExecuteNext();
    }
    m(0).LoseHp(20, true);
    // From 100 HP three blows leave 80, 60 and 40. Turn 4 gives 40 + 5 - 20 = 25, turn 5 gives 25
    // + 5 - 20 = 10, and turn 6 gives 10 + 5 - 20, which stops at 0.
    hp.push_back(m(0).Hp);
  }
  EXPECT_EQ(state->System.GetVariable(2), 1) << "the turn line ran once";
  EXPECT_EQ(state->System.GetSwitch(9), 0);
  // 80, 60, 40; then at 40 % it mends 5 after each action: 25, 10, and at 10 % again: 0 left after the blow.
  EXPECT_EQ(hp, (std::vector<int32_t>{80, 60, 40, 25, 10, 0}));
  // The page ran in turns 4, 5 and 6, although each turn checks after two actions.
  EXPECT_EQ(state->System.GetVariable(3), 3) << "once a turn while in range, whatever the checks";
}

// Each case runs a short script in a battle of its own and then looks at the monsters, the party,
// the fake scene or the sounds.
TEST_F(TroopEvents, TheBattleOnlyCommands) {
  struct Case {
    const char* Name;
    std::function<void(TroopEvents&)> Before;
    std::vector<Line> Lines;
    std::function<void(TroopEvents&)> Expect;
  };
  auto nothing = [](TroopEvents&) {};
  // HP lines hold the monster's index, 1 to lower, the kind of amount, the amount and whether it
  // may kill. {1, 1, 0, 30, 0} takes the constant 30 from monster 1, 100 to 70; kind 1 reads a
  // variable, so variable 4 at 25 lifts 10 HP to 35; kind 2 is a percentage.
  const Case cases[] = {
      {"lower a monster's HP", nothing, {{scChangeMonsterHp, 0, {1, 1, 0, 30, 0}}},
       [](TroopEvents& f) { EXPECT_EQ(f.m(1).Hp, 70); }},
      {"raise it by a variable", [](TroopEvents& f) { f.m(0).Hp = 10, f.state->System.SetVariable(4, 25); },
       {{scChangeMonsterHp, 0, {0, 0, 1, 4, 0}}}, [](TroopEvents& f) { EXPECT_EQ(f.m(0).Hp, 35); }},
      {"half of 1 HP is 1, and without may-kill it stays", [](TroopEvents& f) { f.m(0).Hp = 1; },
       {{scChangeMonsterHp, 0, {0, 1, 2, 50, 0}}}, [](TroopEvents& f) { EXPECT_EQ(f.m(0).Hp, 1); }},
      {"a lethal blow: the defeat sound and the fade", nothing, {{scChangeMonsterHp, 0, {0, 1, 0, 500, 1}}},
       [](TroopEvents& f) {
         // The blow of 500 far exceeds the monster's 100 HP, yet HP stops at 0.
         EXPECT_EQ(f.m(0).Hp, 0);
         EXPECT_EQ(f.m(0).FadeTimer, 36);
         EXPECT_EQ(f.view->Take(), (std::vector<std::string>{"sound " + std::to_string(ssMonsterDefeated)}));
       }},
      {"a variable takes a troop member's HP and attack; a member the troop lacks gives 0",
       [](TroopEvents& f) { f.m(1).Hp = 42, f.state->System.SetVariable(8, 5); },
       {{scControlVariables, 0, {0, 6, 6, 0, 8, 1, 0}}, {scControlVariables, 0, {0, 7, 7, 0, 8, 1, 4}},
        {scControlVariables, 0, {0, 8, 8, 0, 8, 5, 0}}},
       [](TroopEvents& f) {
         // In these lines source 8 is a troop member, followed by its index and the value wanted:
         // 0 for HP, 4 for attack.
         EXPECT_EQ(f.state->System.GetVariable(6), 42);
         EXPECT_EQ(f.state->System.GetVariable(7), f.m(1).GetAttack());
         // Keeps the comparison above from passing merely because both sides are 0.
         EXPECT_GT(f.state->System.GetVariable(7), 0);
         // Variable 8 held 5 before, so the 0 proves that the line wrote to it and did not just
         // skip the missing member.
         EXPECT_EQ(f.state->System.GetVariable(8), 0);
       }},
      {"SP", [](TroopEvents& f) { f.m(0).Sp = 0; }, {{scChangeMonsterSp, 0, {0, 0, 0, 7}}},
       [](TroopEvents& f) { EXPECT_EQ(f.m(0).Sp, 0) << "a monster without SP gains none"; }},
      {"a condition added and removed", nothing,
       {{scChangeMonsterCondition, 0, {1, 0, 2}}, {scControlVariables, 0, {0, 5, 5, 0, 0, 0}}},
       [](TroopEvents& f) { EXPECT_TRUE(f.m(1).HasCondition(2)); }},
      {"the hidden monster shows", [](TroopEvents& f) { f.m(1).Present = 0; }, {{scShowHiddenMonster, 0, {1}}},
       [](TroopEvents& f) { EXPECT_TRUE(f.m(1).Present); }},
      {"the backdrop", nothing, {{scChangeBattleBackdrop, 0, {}, "Cave"}},
       [](TroopEvents& f) { EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"backdrop Cave"})); }},
      {"an animation on a monster, waited for", nothing, {{scShowBattleAnimationInBattle, 0, {1, 1, 1, 0, 0}}},
       [](TroopEvents& f) {
         EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"animation 1 monster 1"}));
         // The third parameter asks for the wait: 7 frames of animation make 14 here, while the
         // next case passes 0 and waits for nothing.
         EXPECT_EQ(f.events.WaitFrames, 14);
       }},
      {"on every monster", nothing, {{scShowBattleAnimationInBattle, 0, {1, -1, 0}}},
       [](TroopEvents& f) {
         EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"animation 1 monster -1"}));
         EXPECT_EQ(f.events.WaitFrames, 0);
       }},
      {"on an actor, by its party place", nothing, {{scShowBattleAnimationInBattle, 0, {1, 2, 1, 1, 0}}},
       [](TroopEvents& f) { EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"animation 1 actor 1"})); }},
      {"on an actor outside the party: nothing, no wait", nothing, {{scShowBattleAnimationInBattle, 0, {1, 3, 1, 1, 0}}},
       [](TroopEvents& f) {
         EXPECT_TRUE(f.scene.Calls.empty());
         EXPECT_EQ(f.events.WaitFrames, 0);
       }},
      {"the party flees", nothing, {{scForceFlee, 0, {0, 0, 0}}},
       [](TroopEvents& f) {
         EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"party flees"}));
         EXPECT_EQ(f.rules->EscapeChance, 100);
       }},
      {"not when the troop surrounds it and the line says so", [](TroopEvents& f) { f.rules->Formation = 4; },
       {{scForceFlee, 0, {0, 0, 1}}}, [](TroopEvents& f) { EXPECT_TRUE(f.scene.Calls.empty()); }},
      {"nobody flees a battle without escape", [](TroopEvents& f) { f.rules->EscapeAllowed = false; },
       {{scForceFlee, 0, {1, 0, 0}}}, [](TroopEvents& f) { EXPECT_TRUE(f.m(0).Present); }},
      {"the troop flees", [](TroopEvents& f) { f.m(1).Hp = 0; }, {{scForceFlee, 0, {1, 0, 0}}},
       [](TroopEvents& f) {
         EXPECT_FALSE(f.m(0).Present);
         EXPECT_EQ(f.m(0).FadeTimer, 36);
         EXPECT_TRUE(f.m(1).Present) << "the dead stay";
         // One sound for the whole troop, not one for each monster that flees.
         EXPECT_EQ(f.view->Take(), (std::vector<std::string>{"sound " + std::to_string(ssEscape)}));
       }},
      {"one monster", nothing, {{scForceFlee, 0, {2, 1, 0}}},
       [](TroopEvents& f) { EXPECT_TRUE(f.m(0).Present);
         EXPECT_FALSE(f.m(1).Present); }},
      {"no monster flees a troop the party surrounds", [](TroopEvents& f) { f.rules->Formation = 3; },
       {{scForceFlee, 0, {2, 1, 0}}}, [](TroopEvents& f) { EXPECT_TRUE(f.m(1).Present); }},
      {"a member joins and another leaves: the scene seats the party again each time", nothing,
       {{scChangeParty, 0, {0, 0, 3}}, {scChangeParty, 0, {1, 0, 1}}},
       [](TroopEvents& f) {
         EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"party changed", "party changed"}));
         ASSERT_EQ(f.state->Party.MemberCount(), 2);
         // The party goes from 1, 2 to 1, 2, 3 and then to 2, 3, so actor 3 ends in place 1.
         EXPECT_EQ(f.state->Party.MemberAt(1)->Id, 3);
       }},
      {"abort: nothing after it runs", nothing,
       {{scAbortBattle, 0, {}}, {scControlVariables, 0, {0, 5, 5, 0, 0, 9}}},
       [](TroopEvents& f) {
         EXPECT_EQ(f.scene.Calls, (std::vector<std::string>{"abort"}));
         EXPECT_FALSE(f.events.IsRunning());
         EXPECT_EQ(f.state->System.GetVariable(5), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new battle brings back the HP, presence, formation and right to escape that earlier cases
    // changed; nothing else in this loop restores them.
    battle(1);
    view->Take();
    // Ends a wait left by an earlier case too; the cases that expect WaitFrames to be 0 rely on
    // it.
    events.Clear();
    scene.Calls.clear();
    state->System.SetVariable(5, 0);
    c.Before(*this);
    run(c.Lines);
    c.Expect(*this);
  }
}

TEST_F(TroopEvents, CommandsOnAMonsterOrActorThatDoesNotExistRaise) {
  const char* const kMonster = "Event script referenced a monster that does not exist.";
  const char* const kHero = "Event script referenced a hero that does not exist.";
  struct Case {
    Line Command;
    const char* Message;
  } cases[] = {
      {{scChangeMonsterHp, 0, {2, 1, 0, 10, 0}}, kMonster},
      {{scChangeMonsterSp, 0, {-1, 0, 0, 10}}, kMonster},
      {{scChangeMonsterCondition, 0, {5, 0, 2}}, kMonster},
      {{scShowHiddenMonster, 0, {2}}, kMonster},
      // -1 is the whole troop; any other index outside it never reaches the animation.
      {{scShowBattleAnimationInBattle, 0, {1, 2, 1}}, kMonster},
      {{scShowBattleAnimationInBattle, 0, {1, -2, 1}}, kMonster},
      {{scShowBattleAnimationInBattle, 0, {1, 9, 1, 1, 0}}, kHero},
      {{scForceFlee, 0, {2, 2, 0}}, kMonster},
      {{scBattleBranch, 0, {2, 9}}, kHero},
      {{scBattleBranch, 0, {3, 2}}, kMonster},
      {{scBattleBranch, 0, {4, 2}}, kMonster},
  };
  // The table names a command line and the exact message it must raise, for changes, animations,
  // fleeing and branches alike.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Command.Code);
    events.Clear();
    scene.Calls.clear();
    try {
      run({c.Command});
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    // The error has to come before the scene is told anything and before a wait is set, so a bad
    // index leaves no half-done command.
    EXPECT_TRUE(scene.Calls.empty());
    EXPECT_EQ(events.WaitFrames, 0);
  }
  // Outside a battle the troop is empty.
  rules.reset();
  events.Clear();
  // Index 0 is valid during a battle, so it is the empty troop that makes this line raise.
  EXPECT_THROW(run({{scChangeMonsterHp, 0, {0, 1, 0, 10, 0}}}), Exception);
}

TEST_F(TroopEvents, BattleBranches) {
  struct Case {
    const char* Name;
    std::function<void(TroopEvents&)> Before;
    // The first number is the kind of test: 0 a switch, 1 a variable, 2 an actor able to act, 3 a
    // monster able to act, 4 the target of the last command, 5 an actor's last command.
    std::vector<int32_t> Params;
    bool Holds;
  };
  auto nothing = [](TroopEvents&) {};
  // {1, 2, 0, 7, 1} compares variable 2 with the constant 7 by ≥, and 7 ≥ 7 holds; {1, 2, 1, 3, 4}
  // compares it with variable 3 by <, 7 < 9. Kind 5 needs both the command and the actor to match:
  // actor 2's command 4 does not count once actor 1 has entered the last one.
  const Case cases[] = {
      {"switch on", [](TroopEvents& f) { f.state->System.SetSwitch(5, 1); }, {0, 5, 0}, true},
      {"switch off", nothing, {0, 5, 1}, true},
      {"switch on, but it is off", nothing, {0, 5, 0}, false},
      {"variable ≥ constant", [](TroopEvents& f) { f.state->System.SetVariable(2, 7); }, {1, 2, 0, 7, 1}, true},
      {"variable < variable", [](TroopEvents& f) { f.state->System.SetVariable(2, 7), f.state->System.SetVariable(3, 9); },
       {1, 2, 1, 3, 4}, true},
      {"an unknown comparison", nothing, {1, 2, 0, 0, 6}, false},
      {"the actor may act", nothing, {2, 1}, true},
      {"the actor is down", [](TroopEvents& f) { f.hero(1).AddCondition(1); }, {2, 1}, false},
      {"the monster may act", nothing, {3, 1}, true},
      {"the last command aims at that monster", [](TroopEvents& f) { f.scene.Last = {tkOneMonster, 1, 1}; }, {4, 1}, true},
      {"at all monsters, index 0", [](TroopEvents& f) { f.scene.Last = {tkAllMonsters, 0, 1}; }, {4, 0}, true},
      {"at an actor", [](TroopEvents& f) { f.scene.Last = {tkOneActor, 1, 1}; }, {4, 1}, false},
      {"the actor's last command", [](TroopEvents& f) { f.scene.Last = {tkOneMonster, 0, 2}, f.scene.Commands[2] = 4; },
       {5, 2, 4}, true},
      {"another actor entered it last", [](TroopEvents& f) { f.scene.Last = {tkOneMonster, 0, 1}, f.scene.Commands[2] = 4; },
       {5, 2, 4}, false},
      {"an unknown kind", nothing, {6, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    events.Clear();
    scene.Last = {};
    scene.Commands.clear();
    // Lifts the condition that the case of the fallen actor puts on hero 1.
    hero(1).FullRecover();
    state->System.SetSwitch(5, 0);
    state->System.SetVariable(1, 0);
    c.Before(*this);
    // The branch sets variable 1 to 1, its else line to 2.
    std::vector<int32_t> params = c.Params;
    // Only one of the two inner lines may run. If the branch ran on into its else part, variable 1
    // would end as 2 even where the test holds; if neither ran, it would stay 0 and match no case.
    run({{scBattleBranch, 0, params},
         {scControlVariables, 1, {0, 1, 1, 0, 0, 1}},
         {scBlockEnd, 1, {}},
         {scBattleElse, 0, {}},
         {scControlVariables, 1, {0, 1, 1, 0, 0, 2}},
         {scBlockEnd, 1, {}},
         {scBattleBranchEnd, 0, {}}});
    EXPECT_EQ(state->System.GetVariable(1), c.Holds ? 1 : 2);
  }
}

}  // namespace
}  // namespace veldra
