// The commands of the game's state run through the interpreter: variables
// with every operand and operation, ranges, timers, gold, items, the party,
// the system records, the position queries, key input, permissions,
// locations and the inn, the trace note for what is passed over; the actor
// commands (who they address and what they leave behind); and the demo
// game's town events as the player meets them.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/SaveData.h"
#include "base/Errors.h"
#include "data/LD_Item.h"
#include "field/FieldWorldSupport.h"
#include "field/HeroWorldSupport.h"
#include "field/LGD_Event.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "game/GameRandom.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "script/LGD_Scripter.h"
#include "ScriptLines.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using test::TTestWorld;

using test::Line;

class GameCommands : public ::testing::Test, public test::TScriptLists {
 public:
  GameCommands() {
    // The startup state outlives a single test, so each one begins with the defaults.
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    // The platform is lent as a bare pointer; os_ owns it and outlives the use, as the destructor
    // clears the pointer before the members go.
    SetOs(os_.get());
    world_.DataBase.Actors.Obtain(1).Name = "Alex";
    world_.DataBase.Actors.Obtain(2).Name = "Brie";
    // Small tables make it easy to name something the game lacks, such as condition 9 further
    // down.
    world_.DataBase.Conditions.Resize(3);
    world_.DataBase.Skills.Resize(5);
    world_.DataBase.Items.Resize(6);
    world_.DataBase.CommonEvents.Clear();
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Actors.Reset();
    world_.HeroWalker.X = world_.HeroWalker.Y = 0;
  }
  ~GameCommands() override {
    // The save data is destroyed while the platform is still set.
    save_.reset();
    SetOs(nullptr);
  }

  // Runs the lines to their end (or to a wait), command by command.
  void run(std::initializer_list<Line> lines) {
    // The first argument is the id of the event the lines belong to; 0 stands for none.
    world_.Foreground.Push(0, list(lines));
    // Stops when the script ends or when ExecuteNext returns false, as at a wait. The bound keeps
    // an endless loop from hanging the test.
    for (int32_t i = 0; i < 1000 && world_.Foreground.IsRunning(); ++i)
      if (!world_.Foreground.ExecuteNext()) break;
  }
  // The labels passed while the lines run.
  std::vector<int32_t> labels(std::initializer_list<Line> lines) {
    std::vector<int32_t> seen;
    world_.Foreground.Push(0, list(lines));
    for (int32_t i = 0; i < 1000 && world_.Foreground.IsRunning(); ++i) {
      const TLcfgScriptData* top = world_.Foreground.TopFrame();
      // Looked up before the step, which moves the index on. A label in a branch not taken is
      // never reached and so never recorded.
      const TLcfEventScriptLine* line = top->LineAt(top->Index);
      if (line && line->Code == scLabel) seen.push_back(line->GetParam(0));
      if (!world_.Foreground.ExecuteNext()) break;
    }
    return seen;
  }
  TLcfgSystem& system() { return world_.System(); }
  int32_t var(int32_t id) { return world_.System().GetVariable(id); }
  TLcfgPartyInfo& party() { return world_.PartyState; }
  TLcfgPlayerItem& actor(int32_t id) { return save_->Actors.ActorById(id); }
  TLcfMessageWindow& window() { return *world_.Window; }

  std::unique_ptr<platform::Platform> os_;
  TTestWorld world_{NewMapEvent};
  std::unique_ptr<TLcfgSaveData> save_;
};

// The two ends of the parameter range, used to show that sums, products and ranges neither
// overflow nor run on.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// ---- variables

TEST_F(GameCommands, VariablesTakeEveryOperationClampedToSevenDigits) {
  struct Case {
    const char* Name;
    int32_t Start;
    int32_t Operation;
    int32_t Operand;
    int32_t Expected;
  };
  // Operations 0 to 5 are set, add, subtract, multiply, divide and remainder. 5000000 times 2 is
  // 10000000, one above the top, and is cut to 9999999. 9999999 plus the largest int does not fit
  // 32 bits, so the result has to be formed in 64 bits before it is cut.
  const Case cases[] = {
      {"set", 5, 0, 42, 42},
      {"add", 5, 1, 3, 8},
      {"subtract", 5, 2, 8, -3},
      {"multiply", 5, 3, -4, -20},
      {"divide truncates towards zero", -7, 4, 2, -3},
      {"remainder takes the dividend's sign", -7, 5, 3, -1},
      {"divide by 0 divides by 1", 7, 4, 0, 7},
      {"remainder by 0 takes it by 1", 7, 5, 0, 0},
      {"multiply beyond the top stops at it", 5000000, 3, 2, 9999999},
      {"multiply beyond the bottom stops at it", 5000000, 3, -2, -9999999},
      {"multiply in 64 bits", 9999999, 3, kMax, 9999999},
      {"add beyond the top", 9999999, 1, kMax, 9999999},
      {"subtract below the bottom", -9999999, 2, kMax, -9999999},
      {"set beyond the top", 0, 0, kMax, 9999999},
      {"set below the bottom", 0, 0, kMin, -9999999},
      {"unknown operation changes nothing", 5, 6, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    system().SetVariable(1, c.Start);
    // The parameters are the target form (0, one id), the id, a range end that this form ignores,
    // the operation, the operand's kind (0, a constant) and the operand.
    run({{scControlVariables, 0, {0, 1, 1, c.Operation, 0, c.Operand}}});
    EXPECT_EQ(var(1), c.Expected);
  }
}

TEST_F(GameCommands, VariableOperandsReadEverySource) {
  struct Case {
    const char* Name;
    int32_t Kind;
    // What A and B mean depends on the kind: for an actor A is the id and B the field, for kind 7
    // A alone picks the value.
    int32_t A, B;
    // Puts the game into the state the row reads from; called before the command runs.
    std::function<void(GameCommands&)> State;
    int32_t Expected;
  };
  auto none = [](GameCommands&) {};
  auto alex = [](GameCommands& t) {
    TLcfgPlayerItem& a = t.actor(1);
    a.Level = 6;
    a.Exp = 1234;
    a.Hp = 17;
    a.Sp = 4;
    // Equipment is read as field 10 plus the slot. Field 12 finds the 5 placed here, field 10 the
    // empty slot 0, and 15 lies past the last slot, 14, and reads as 0.
    a.PlaceEquipment(2, 5);
  };
  // Unknown kinds and fields read as 0 and raise nothing. Timer 2 is value 9 and does not follow
  // timer 1 at 2, which is the party size.
  const Case cases[] = {
      {"constant", 0, 42, 0, none, 42},
      {"variable", 1, 7, 0, [](GameCommands& t) { t.system().SetVariable(7, -12); }, -12},
      {"variable of a variable", 2, 7, 0,
       [](GameCommands& t) {
         t.system().SetVariable(7, 8);
         t.system().SetVariable(8, 99);
       },
       99},
      {"pieces held", 4, 2, 0, [](GameCommands& t) { t.party().AddItems(2, 3); }, 3},
      {"pieces held, another item", 4, 3, 0, [](GameCommands& t) { t.party().AddItems(2, 3); }, 0},
      {"item, unknown field", 4, 2, 2, [](GameCommands& t) { t.party().AddItems(2, 3); }, 0},
      {"actor's level", 5, 1, 0, alex, 6},
      {"actor's experience", 5, 1, 1, alex, 1234},
      {"actor's HP", 5, 1, 2, alex, 17},
      {"actor's SP", 5, 1, 3, alex, 4},
      {"actor's equipment slot 2", 5, 1, 12, alex, 5},
      {"actor's empty equipment slot 0", 5, 1, 10, alex, 0},
      {"actor, unknown field", 5, 1, 15, alex, 0},
      {"hero's x", 6, kHeroCharacter, 1, [](GameCommands& t) { t.world_.HeroWalker.X = 11; }, 11},
      {"hero's y", 6, kHeroCharacter, 2, [](GameCommands& t) { t.world_.HeroWalker.Y = 9; }, 9},
      {"hero's map", 6, kHeroCharacter, 0, [](GameCommands& t) { t.world_.HeroWalker.MapId = 4; }, 4},
      {"hero faces left: 4", 6, kHeroCharacter, 3, [](GameCommands& t) { t.world_.HeroWalker.Facing = dirLeft; }, 4},
      {"hero faces up: 8", 6, kHeroCharacter, 3, [](GameCommands& t) { t.world_.HeroWalker.Facing = dirUp; }, 8},
      {"character, unknown field", 6, kHeroCharacter, 6, none, 0},
      {"gold", 7, 0, 0, [](GameCommands& t) { t.party().Gold = 321; }, 321},
      {"timer 1 seconds", 7, 1, 0, [](GameCommands& t) { t.party().SetTimer(0, 75); }, 75},
      {"timer 2 seconds", 7, 9, 0, [](GameCommands& t) { t.party().SetTimer(1, 12); }, 12},
      {"party size", 7, 2, 0, [](GameCommands& t) { t.party().Members = {1, 2}; }, 2},
      {"saves", 7, 3, 0, [](GameCommands& t) { t.system().SaveCount = 5; }, 5},
      {"battles", 7, 4, 0, [](GameCommands& t) { t.party().Battles = 8; }, 8},
      {"victories", 7, 5, 0, [](GameCommands& t) { t.party().Victories = 6; }, 6},
      {"defeats", 7, 6, 0, [](GameCommands& t) { t.party().Defeats = 1; }, 1},
      {"escapes", 7, 7, 0, [](GameCommands& t) { t.party().Escapes = 2; }, 2},
      {"a monster outside battle", 8, 1, 0, none, 0},
      {"unknown kind", 9, 5, 5, none, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.State(*this);
    // -1 is a value no row expects, so a 0 in the result was really written and is not just left
    // over.
    system().SetVariable(1, -1);
    run({{scControlVariables, 0, {0, 1, 0, 0, c.Kind, c.A, c.B}}});
    EXPECT_EQ(var(1), c.Expected);
    // Items, gold and actor values of one row must not show in the next. Variables and the hero's
    // place are not set back; the rows that read them set them first.
    party().Clear();
    save_->Actors.Reset();
  }
}

TEST_F(GameCommands, ARandomOperandDrawsBetweenItsBoundsInEitherOrder) {
  // A fixed seed gives the same draws on each run, so the check that each value turns up can't
  // fail by chance.
  SeedRandom(7);
  std::vector<int32_t> seen(11, 0);
  for (int32_t i = 0; i < 400; ++i) {
    // Operand kind 3 draws at random; the higher bound is given first.
    run({{scControlVariables, 0, {0, 1, 0, 0, 3, 10, 3}}});
    // Stops the test on a bad value, because the value is the index into seen two lines on.
    ASSERT_GE(var(1), 3);
    ASSERT_LE(var(1), 10);
    ++seen[static_cast<size_t>(var(1))];
  }
  // 400 draws over eight values are about 50 for each, so a missing one means a bound was left
  // out.
  for (int32_t v = 3; v <= 10; ++v) EXPECT_GT(seen[static_cast<size_t>(v)], 0) << v;
  // The widest bounds: the span does not fit 32 bits, the result is clamped.
  for (int32_t i = 0; i < 50; ++i) {
    run({{scControlVariables, 0, {0, 1, 0, 0, 3, kMin, kMax}}});
    EXPECT_GE(var(1), -9999999);
    EXPECT_LE(var(1), 9999999);
  }
}

TEST_F(GameCommands, VariableTargetsAreOneIdARangeOrAnIdInAVariable) {
  struct Case {
    const char* Name;
    // One or two ids after the form; the loop fills this up to three numbers.
    std::vector<int32_t> Target;
    std::vector<int32_t> Changed;  // of variables 1..6
  };
  const Case cases[] = {
      {"one id", {0, 3}, {3}},
      {"a range", {1, 2, 4}, {2, 3, 4}},
      {"a range of one", {1, 5, 5}, {5}},
      {"a range ending below its start", {1, 4, 2}, {}},
      {"a range from below 1", {1, -1000, 2}, {1, 2}},
      {"the id in variable 9", {2, 9}, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int32_t id = 1; id <= 6; ++id) system().SetVariable(id, 0);
    // The last row reads its target id from here, so variable 6 is the one to change, not variable
    // 9.
    system().SetVariable(9, 6);
    std::vector<int32_t> params = c.Target;
    // The operation stands fourth in the line, so the shorter targets are padded with a 0.
    params.resize(3);
    params.insert(params.end(), {0, 0, 77});
    // An empty list still holds its closing line. That line is turned into the command, and a new
    // end is put behind it.
    TLcfEventScriptList& commands = list({});
    commands.GetLine(0).Code = scControlVariables;
    commands.GetLine(0).Params = params;
    commands.AddLine().Code = scEnd;
    world_.Foreground.Push(0, commands);
    world_.Foreground.ExecuteNext();
    std::vector<int32_t> changed;
    for (int32_t id = 1; id <= 6; ++id)
      if (var(id) == 77) changed.push_back(id);
    EXPECT_EQ(changed, c.Changed);
    // Only the command was run and not the end line, so the script is still on the stack and has
    // to be dropped before the next row.
    world_.Foreground.Clear();
  }
}

TEST_F(GameCommands, ARangeFromDataStopsAtTheIdCap) {
  // Both ranges ask for ids up to the largest int. They are cut at the highest id allowed, which
  // is still set itself, as the checks on the caps show.
  run({{scControlVariables, 0, {1, 1, kMax, 0, 0, 1}}, {scControlSwitches, 0, {1, 0, kMax, 0}}});
  EXPECT_EQ(var(TLcfgSystem::kMaxVariableId), 1);
  EXPECT_TRUE(system().GetSwitch(TLcfgSystem::kMaxSwitchId));
  EXPECT_EQ(var(1), 1);
}

TEST_F(GameCommands, ARangeEvaluatesItsOperandForEachTarget) {
  system().SetVariable(1, 4);
  // Each target adds the first variable as it stands then.
  run({{scControlVariables, 0, {1, 1, 3, 1, 1, 1}}});
  // Variable 1 becomes 4 + 4 = 8, then variables 2 and 3 become 0 + 8. With the operand read once,
  // before the first target, they would end at 4.
  EXPECT_EQ(var(1), 8);
  EXPECT_EQ(var(2), 8);
  EXPECT_EQ(var(3), 8);
}

TEST_F(GameCommands, StateCommandsLetTheEventsChooseTheirPagesAgain) {
  world_.AddMapEvent(3, 1, 1);
  world_.RebuildEvents();
  TLcfEventPageItem& second = world_.Unit.Events.Find(3)->Pages.Obtain(2);
  // The second page becomes valid through variable 1 alone; until then the event stays on its
  // first page.
  second.Condition.Flags = TLcfEventCondition::kVariable;
  second.Condition.VariableId = 1;
  second.Condition.VariableValue = 5;
  world_.RebuildEvents();
  // Fetched after the last rebuild. Nothing is rebuilt after the command, so the page can change
  // only through the command itself.
  auto& live = static_cast<TLcfgEventItem&>(world_.Map.Events.ById(3));
  run({{scControlVariables, 0, {0, 1, 0, 0, 0, 5}}});
  // Compared by address: the live event points at the stored page and holds no copy.
  EXPECT_EQ(live.Page, &second);
}

// A parallel event whose command changes its own page has its interpreter
// reset; that happens once the command is done, never in the middle of it.
TEST_F(GameCommands, AParallelEventThatChangesItsOwnPageStopsCleanly) {
  world_.AddMapEvent(3, 1, 1);
  TLcfEventItem& stored = *world_.Unit.Events.Find(3);
  TLcfEventPageItem& first = *stored.Pages.GetItem(0);
  first.Trigger = trParallel;
  // One command turns on switches 1 to 3, and the second page needs switch 2. The page thus
  // becomes valid halfway through the range, with switch 3 still to be set.
  first.Script.CopyFrom(list({{scControlSwitches, 0, {1, 1, 3, 0}}, {scControlVariables, 0, {0, 9, 0, 0, 0, 1}}}));
  TLcfEventPageItem& second = stored.Pages.Obtain(2);
  second.Condition.Flags = TLcfEventCondition::kSwitchA;
  second.Condition.SwitchA = 2;
  world_.RebuildEvents();
  auto& live = static_cast<TLcfgEventItem&>(world_.Map.Events.ById(3));
  // If the event did not start on its first page, the rest would prove nothing, so the test stops
  // here.
  ASSERT_EQ(live.Page, &first);
  // The script is pushed by hand, because no field frame runs here to start the parallel event.
  live.Interpreter.Push(3, first.Script);
  live.Interpreter.UpdateParallel();
  EXPECT_EQ(live.Page, &second);
  EXPECT_TRUE(system().GetSwitch(3)) << "the whole range was set";
  EXPECT_EQ(var(9), 0) << "nothing ran after the page changed";
}

// ---- timers, gold, items, party

TEST_F(GameCommands, TimersSetStartAndStop) {
  system().SetVariable(4, 90);
  // The first number is the action: 0 sets, 1 starts, 2 stops. The last is the timer. Timer 0 gets
  // the constant 30 and timer 1 the 90 held in variable 4. The fourth and fifth numbers of a start
  // make the timer visible and let it run in battle.
  run({{scControlTimer, 0, {0, 0, 30, 0, 0, 0}}, {scControlTimer, 0, {0, 1, 4, 0, 0, 1}},
       {scControlTimer, 0, {1, 0, 0, 1, 0, 0}}, {scControlTimer, 0, {1, 0, 0, 0, 1, 1}}});
  EXPECT_EQ(party().TimerSeconds(0), 30);
  EXPECT_EQ(party().TimerSeconds(1), 90);
  EXPECT_TRUE(party().Timers[0].Running);
  EXPECT_TRUE(party().Timers[0].Visible);
  EXPECT_FALSE(party().Timers[0].InBattle);
  EXPECT_TRUE(party().Timers[1].InBattle);
  // Stops the second timer only; the first has to go on running.
  run({{scControlTimer, 0, {2, 0, 0, 0, 0, 1}}});
  EXPECT_FALSE(party().Timers[1].Running);
  EXPECT_TRUE(party().Timers[0].Running);
  // A third timer does not exist: nothing changes.
  run({{scControlTimer, 0, {0, 0, 5, 0, 0, 2}}, {scControlTimer, 0, {2, 0, 0, 0, 0, -1}}});
  // Timer indexes 2 and -1 both lie outside the two timers. The set left the 30 seconds alone, and
  // the stop reached neither timer.
  EXPECT_EQ(party().TimerSeconds(0), 30);
  EXPECT_TRUE(party().Timers[0].Running);
}

TEST_F(GameCommands, GoldAndItemsComeAndGo) {
  system().SetVariable(3, 40);
  system().SetVariable(4, 2);
  run({{scChangeGold, 0, {0, 0, 100}}, {scChangeGold, 0, {1, 1, 3}}, {scChangeItems, 0, {0, 0, 2, 0, 5}},
       {scChangeItems, 0, {0, 1, 4, 1, 3}}, {scChangeItems, 0, {1, 0, 2, 1, 4}}});
  // 100 given, then the 40 held in variable 3 taken away.
  EXPECT_EQ(party().Gold, 60);
  // 5, then 40 (variables 4 and 3), then 2 (variable 4) removed.
  EXPECT_EQ(party().CountItem(2), 43);
  // First more is taken than the party has, then the largest int is given; the sum has to stop at
  // the cap and not wrap round.
  run({{scChangeGold, 0, {1, 0, 1000}}, {scChangeGold, 0, {0, 0, kMax}}});
  EXPECT_EQ(party().Gold, kMaxGold);
}

TEST_F(GameCommands, MembersJoinAndLeave) {
  system().SetVariable(5, 2);
  // Actor 1 joins by id, actor 2 through variable 5, and then actor 1 once more, which must not
  // add a second entry.
  run({{scChangeParty, 0, {0, 0, 1}}, {scChangeParty, 0, {0, 1, 5}}, {scChangeParty, 0, {0, 0, 1}}});
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1, 2}));
  // Counted per command and not per change: the third command altered nothing and still refreshes
  // and checks.
  EXPECT_EQ(world_.HeroGraphicRefreshes, 3);
  EXPECT_EQ(world_.GameOverChecks, 3);
  // The second removal finds nobody to remove and leaves the party as it is.
  run({{scChangeParty, 0, {1, 0, 1}}, {scChangeParty, 0, {1, 0, 1}}});
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{2}));
  // An actor the game does not have is the script's fault.
  EXPECT_THROW(run({{scChangeParty, 0, {0, 0, 9}}}), Exception);
  // The error comes before the party is touched.
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{2}));
}

TEST_F(GameCommands, TheGameOverCheckWaitsForTheField) {
  // The same command that counts a check in the test above must count none while the menu is the
  // scene.
  system().Scene = kSceneMenu;
  run({{scChangeParty, 0, {0, 0, 1}}});
  EXPECT_EQ(world_.GameOverChecks, 0);
}

// ---- system records, queries

TEST_F(GameCommands, SystemMusicsSoundsAndTransitionsAreOverridden) {
  // Music slot 2 is the inn, sound slot 11 the use of an item and transition 3 the showing of a
  // battle's start. A music line has one more number between its slot and its volume than a sound
  // line has.
  run({{scChangeSystemMusic, 0, {2, 0, 80, 110, 40}, "Rest"}, {scChangeSystemSound, 0, {11, 70, 90, 30}, "Gulp"},
       {scChangeTransition, 0, {3, 7}}});
  EXPECT_EQ(system().GetMusic(smInn).FileName, "Rest");
  EXPECT_EQ(system().GetMusic(smInn).Volume, 80);
  EXPECT_EQ(system().GetMusic(smInn).Tempo, 110);
  EXPECT_EQ(system().GetMusic(smInn).Balance, 40);
  EXPECT_EQ(system().GetSound(ssItemUse).FileName, "Gulp");
  EXPECT_EQ(system().GetSound(ssItemUse).Volume, 70);
  EXPECT_EQ(system().GetTransition(stBattleStartShow), 7);
  // Slots 0 and 6 are the two ends of the music records, and these lines leave out the numbers
  // after the slot.
  run({{scChangeSystemMusic, 0, {0}, "Fight"}, {scChangeSystemMusic, 0, {6}, "End"}});
  EXPECT_EQ(system().GetMusic(smBattle).FileName, "Fight");
  EXPECT_EQ(system().GetMusic(smGameOver).FileName, "End");
  // Slots beyond the records change nothing.
  const auto transitions = system().TransitionOverrides;
  run({{scChangeSystemMusic, 0, {7}, "X"}, {scChangeSystemMusic, 0, {-1}, "X"}, {scChangeSystemSound, 0, {12}, "X"},
       {scChangeSystemSound, 0, {-1}, "X"}, {scChangeTransition, 0, {6, 1}}, {scChangeTransition, 0, {-1, 1}}});
  // Walks the stored overrides themselves, so a write that landed in some other valid slot would
  // be found too.
  for (int32_t m = 0; m < smCount; ++m) EXPECT_NE(system().MusicOverrides[m].FileName, "X");
  for (int32_t s = 0; s < ssCount; ++s) EXPECT_NE(system().SoundOverrides[s].FileName, "X");
  EXPECT_EQ(system().TransitionOverrides, transitions);
}

TEST_F(GameCommands, PositionQueriesReadTheMap) {
  world_.ChipSet().Terrain.fill(4);  // whatever the lower tile of a cell
  world_.AddMapEvent(6, 3, 2);
  world_.RebuildEvents();
  system().SetVariable(11, 3);
  system().SetVariable(12, 2);
  // A leading 0 gives the cell as constants, a 1 reads it from variables 11 and 12, here (3, 2)
  // again. The last number is the variable that takes the answer.
  run({{scGetEventId, 0, {0, 3, 2, 1}}, {scGetEventId, 0, {1, 11, 12, 2}}, {scGetEventId, 0, {0, 4, 2, 3}},
       {scGetTerrainId, 0, {0, 3, 2, 4}}, {scGetTerrainId, 0, {0, -5, 99, 5}}});
  EXPECT_EQ(var(1), 6);
  EXPECT_EQ(var(2), 6);
  // No event stands on (4, 2), which gives 0.
  EXPECT_EQ(var(3), 0);
  EXPECT_EQ(var(5), 0) << "off the map";
  EXPECT_EQ(var(4), 4);
}

// ---- key input

TEST_F(GameCommands, KeyInputTakesTheKeyGroupsOfItsLineLength) {
  struct Case {
    const char* Name;
    // The length of the line decides what its later numbers mean, so each row has its exact number
    // of parameters.
    std::vector<int32_t> Params;
    std::array<uint8_t, 10> Keys;  // directions decision cancel digits operators shift down left right up
    int32_t TimeVariable;
  };
  // The third number is the four directions in the line of five, but in the line of ten a 1 there
  // sets no direction. The ten ends with down, left, right and up on their own, and when all four
  // are set they become the one flag for directions, leaving the single flags at 0.
  const Case cases[] = {
      {"five: directions, decision, cancel", {1, 0, 1, 1, 0}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"nine: digits, operators, time", {1, 0, 0, 0, 1, 1, 1, 7, 1}, {0, 0, 1, 1, 1, 0, 0, 0, 0, 0}, 7},
      {"ten: shift and single directions", {1, 0, 1, 0, 0, 1, 1, 0, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 0}, 0},
      {"ten with all four directions", {1, 0, 0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"fourteen", {1, 0, 1, 1, 1, 1, 0, 3, 1, 1, 0, 1, 0, 0}, {0, 1, 1, 1, 0, 1, 0, 1, 0, 0}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLcfgScripter& k = world_.Foreground;
    TLcfEventScriptList& commands = list({});
    // The list's closing line is made into the command, and a new end follows it.
    commands.GetLine(0).Code = scKeyInput;
    commands.GetLine(0).Params = c.Params;
    commands.AddLine().Code = scEnd;
    k.Push(0, commands);
    // Only this one command is run, so the interpreter still holds the key flags it has just set.
    k.ExecuteNext();
    const std::array<uint8_t, 10> keys = {k.KeyDirections, k.KeyDecision, k.KeyCancel, k.KeyDigits, k.KeyOperators,
                                          k.KeyShift,      k.KeyDown,     k.KeyLeft,   k.KeyRight,  k.KeyUp};
    EXPECT_EQ(keys, c.Keys);
    EXPECT_EQ(k.TimeVariable, c.TimeVariable);
    // Drops the unfinished script before the next row pushes its own.
    k.Clear();
  }
}

TEST_F(GameCommands, KeyInputWithoutWaitStoresTheHeldKeyAtOnce) {
  // A value no key gives, so the 0 below shows that the command wrote to the variable.
  system().SetVariable(1, 99);
  // Variable 1 takes the key; the second number, 0, means the event does not wait.
  run({{scKeyInput, 0, {1, 0, 1, 1, 1}}});
  EXPECT_EQ(var(1), 0) << "no key held";
  world_.Keys.Down.insert(vk::kReturn);
  // The key set above reaches the buttons only through Sample and then Update, so both are needed
  // before the command looks.
  world_.Buttons.Sample();
  world_.Buttons.Update();
  run({{scKeyInput, 0, {1, 0, 1, 1, 1}}});
  // 5 is the number of the decision key.
  EXPECT_EQ(var(1), 5);
}

TEST_F(GameCommands, KeyInputWithWaitHoldsUntilAnAcceptedKeyIsPressed) {
  // The second number, 1, makes it wait, and of the keys only cancel is accepted. The line behind
  // it sets variable 3, which shows whether the event has gone on.
  world_.Foreground.Push(0, list({{scKeyInput, 0, {1, 1, 0, 0, 1, 0, 0, 2, 1}}, {scControlVariables, 0, {0, 3, 0, 0, 0, 1}}}));
  world_.Foreground.ExecuteNext();
  ASSERT_TRUE(world_.Foreground.WaitingForKey);
  // Three frames without a key, in the order of sampling, updating the buttons and then running
  // the script.
  for (int32_t i = 0; i < 3; ++i) {
    world_.Buttons.Sample();
    world_.Buttons.Update();
    world_.Foreground.UpdateForeground();
  }
  EXPECT_EQ(var(1), 0);
  EXPECT_EQ(var(3), 0) << "still waiting";
  world_.Keys.Down.insert(vk::kEscape);
  world_.Buttons.Sample();
  world_.Buttons.Update();
  world_.Foreground.UpdateForeground();
  EXPECT_EQ(var(1), 6);
  // The frame that stores the key also goes on to the next line.
  EXPECT_EQ(var(3), 1);
  EXPECT_FALSE(world_.Foreground.WaitingForKey);
}

// ---- permissions, locations

TEST_F(GameCommands, PermissionsFollowTheirCommands) {
  run({{scAllowSaving, 0, {0}}, {scAllowMainMenu, 0, {0}}, {scAllowEscape, 0, {0}}, {scAllowTeleport, 0, {0}}});
  EXPECT_FALSE(system().SaveAllowed);
  EXPECT_FALSE(system().MainMenuAllowed);
  EXPECT_FALSE(system().EscapeAllowed);
  EXPECT_FALSE(system().TeleportAllowed);
  // The main menu is given 2 here and the others 1: values other than 1 can allow too.
  run({{scAllowSaving, 0, {1}}, {scAllowMainMenu, 0, {2}}, {scAllowEscape, 0, {1}}, {scAllowTeleport, 0, {1}}});
  EXPECT_TRUE(system().SaveAllowed);
  EXPECT_TRUE(system().MainMenuAllowed);
  EXPECT_TRUE(system().EscapeAllowed);
  EXPECT_TRUE(system().TeleportAllowed);
}

TEST_F(GameCommands, TeleportTargetsAndTheEscapeLocation) {
  // Within this test the name hides the fixture's list(), which run still uses.
  TLcfgTeleport& list = world_.TeleportList;
  // A target line is 0 for adding, the map, x, y, whether a switch is set, and its id. The escape
  // line has the same fields without the leading number.
  run({{scChangeTeleportTargets, 0, {0, 4, 7, 8, 1, 12}}, {scChangeTeleportTargets, 0, {0, 5, 1, 1, 0, 0}},
       {scSetEscapeLocation, 0, {2, 3, 4, 1, 6}}});
  ASSERT_NE(list.Find(4), nullptr);
  EXPECT_EQ(list.Find(4)->TargetX, 7);
  EXPECT_EQ(list.Find(4)->TargetY, 8);
  EXPECT_TRUE(list.Find(4)->SetsSwitch);
  EXPECT_EQ(list.Find(4)->SwitchId, 12);
  EXPECT_EQ(list.EscapeLocation().TargetMap, 2);
  EXPECT_EQ(list.EscapeLocation().TargetY, 4);
  EXPECT_EQ(list.EscapeLocation().SwitchId, 6);
  // A leading 1 removes the target of that map; the other one has to stay.
  run({{scChangeTeleportTargets, 0, {1, 4}}});
  EXPECT_EQ(list.Find(4), nullptr);
  EXPECT_NE(list.Find(5), nullptr);
  // Map 0 and below would name the escape location: ignored, and it stays.
  run({{scChangeTeleportTargets, 0, {0, 0, 9, 9, 0, 0}}, {scChangeTeleportTargets, 0, {1, 0}},
       {scChangeTeleportTargets, 0, {0, -3, 9, 9, 0, 0}}});
  // Map 0 finds the escape location's own entry, so it being there is right; what counts is that
  // it kept map 2 and x 3.
  ASSERT_NE(list.Find(0), nullptr);
  EXPECT_EQ(list.EscapeLocation().TargetMap, 2);
  EXPECT_EQ(list.EscapeLocation().TargetX, 3);
  EXPECT_EQ(list.Find(-3), nullptr);
}

// ---- the inn

TEST_F(GameCommands, AFreeInnRestsAtOnceWithoutAWord) {
  // A negative price counts as free and must not add to the party's gold.
  for (const int32_t price : {0, -50}) {
    SCOPED_TRACE(price);
    world_.InnRests = 0;
    party().Gold = 10;
    // Label 1 stands in the stay case, 2 in the leave case and 3 behind both, so {1, 3} means the
    // stay case was run and then the rest of the event.
    EXPECT_EQ(labels({{scInn, 0, {0, price}}, {scInnStayCase}, {scLabel, 1, {1}}, {scInnLeaveCase}, {scLabel, 1, {2}},
                      {scInnCasesEnd}, {scLabel, 0, {3}}}),
              (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(world_.InnRests, 1);
    EXPECT_EQ(party().Gold, 10);
    // With nothing to pay there is nothing to ask, so no message is opened.
    EXPECT_FALSE(window().IsOpen());
  }
}

class InnDialogue : public GameCommands {
 public:
  InnDialogue() {
    TLcfVocabulary& words = world_.DataBase.Vocabulary;
    // Term 95 is the currency. Terms 85 to 87 make up the greeting, with the price and currency
    // between 85 and 86; 88 and 89 are the two choices.
    words.Terms[95] = "G";
    // The %s and %d have to reach the window as they stand. Used as a format string, the term
    // would ask for arguments nobody passes.
    words.Terms[85] = "Hello %s %d! A night costs ";
    words.Terms[86] = ". Stay?";
    words.Terms[87] = "";
    words.Terms[88] = "Stay";
    words.Terms[89] = "Leave";
  }
  // The inn of type 1 at `price`, answered with the decision on `choice` (0 stay, 1 leave).
  std::vector<int32_t> answer(int32_t price, int32_t choice) {
    world_.Foreground.Push(0, list({{scInn, 0, {1, price}}, {scInnStayCase}, {scLabel, 1, {1}}, {scInnLeaveCase},
                                    {scLabel, 1, {2}}, {scInnCasesEnd}, {scLabel, 0, {3}}}));
    // Runs the inn command alone, which opens the window and leaves the event waiting for the
    // answer.
    world_.Foreground.ExecuteNext();
    // Kept now, as the window is about to close.
    lines = window().Lines;
    // The player's answer reaches the outcome byte, and the window closes.
    window().ResultTarget.Write(static_cast<uint8_t>(choice));
    window().Close();
    // Closing takes several updates, and the script can't go on until the window is shut.
    for (int32_t i = 0; i < 30 && window().IsOpen(); ++i) window().Update();
    std::vector<int32_t> seen;
    // Picks up the script already under way, so unlike labels() nothing is pushed here.
    for (int32_t i = 0; i < 100 && world_.Foreground.IsRunning(); ++i) {
      const TLcfgScriptData* top = world_.Foreground.TopFrame();
      const TLcfEventScriptLine* line = top->LineAt(top->Index);
      if (line && line->Code == scLabel) seen.push_back(line->GetParam(0));
      if (!world_.Foreground.ExecuteNext()) break;
    }
    return seen;
  }
  // The text of the window when it asked; one test also gathers its own lines here.
  std::vector<std::string> lines;
};

TEST_F(InnDialogue, AStayPaysAndRests) {
  party().Gold = 100;
  // The stay costs 30 of the 100, then label 1 of its case and label 3 behind both are passed.
  EXPECT_EQ(answer(30, 0), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(party().Gold, 70);
  EXPECT_EQ(world_.InnRests, 1);
}

TEST_F(InnDialogue, ALeaveNeitherPaysNorRests) {
  party().Gold = 100;
  // The leave case runs instead, and the event still goes on to label 3.
  EXPECT_EQ(answer(30, 1), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(party().Gold, 100);
  EXPECT_EQ(world_.InnRests, 0);
}

TEST_F(InnDialogue, TheTextIsBuiltFromTheTermsNeverFormattedWithThem) {
  party().Gold = 100;
  world_.Foreground.Push(0, list({{scInn, 0, {1, 30}}}));
  world_.Foreground.ExecuteNext();
  EXPECT_TRUE(window().IsOpen());
  EXPECT_TRUE(window().InnMode);
  EXPECT_EQ(window().InnPrice, 30);
  // Cancelling picks the second choice, leave. This counts from 1, whereas the answer written back
  // counts from 0.
  EXPECT_EQ(window().CancelChoice, 2);
  EXPECT_TRUE(world_.Foreground.WaitingForMessage);
  // One line of greeting and the two choices. The test stops on any other count, since Lines[0] is
  // read next.
  ASSERT_EQ(window().LineCount(), 3) << "the empty third greeting adds no line";
  EXPECT_NE(window().Lines[0].find("Hello %s %d! A night costs "), std::string::npos) << window().Lines[0];
  EXPECT_NE(window().Lines[0].find("30G. Stay?"), std::string::npos) << window().Lines[0];
}

TEST_F(InnDialogue, TheStayChoiceIsGreyedWhenThePartyCannotPay) {
  // 29 is one short of the price and 30 just enough, so the two passes stand on either side of the
  // limit.
  for (const int32_t gold : {29, 30}) {
    SCOPED_TRACE(gold);
    party().Gold = gold;
    world_.Foreground.Push(0, list({{scInn, 0, {1, 30}}}));
    world_.Foreground.ExecuteNext();
    ASSERT_EQ(window().LineCount(), 3);
    lines.push_back(window().Lines[1]);
    // The question is never answered here, so the script, the inn mode and the window are all put
    // away before the second pass asks again.
    world_.Foreground.Clear();
    window().InnMode = false;
    window().Close();
    for (int32_t i = 0; i < 30 && window().IsOpen(); ++i) window().Update();
  }
  ASSERT_EQ(lines.size(), 2u);
  // The grey is part of the line's own text, so comparing the two strings is enough to see it.
  EXPECT_NE(lines[0], lines[1]) << "the stay choice looks the same whether it can be paid or not";
  EXPECT_NE(lines[1].find("Stay"), std::string::npos);
}

// ---- what is not carried out

TEST_F(GameCommands, ACodePassedOverIsNotedOncePerRun) {
  // Both unknown codes come twice and are noted once, in the order they were first met. Comments,
  // a loop left at once, a stray branch end and battle commands outside a battle do nothing to
  // see, but they are known and leave no note.
  run({{12346}, {12346}, {scLabel, 0, {1}},
       {scComment, 0, {}, "x"},
       {scCommentLine, 0, {}, "y"}, {scLoop}, {scBreakLoop}, {scLoopEnd}, {scBranchEnd}, {scAbortBattle},
       {scForceFlee}, {12345}, {12345}});
  EXPECT_EQ(world_.Notes, (std::vector<std::string>{"command 12346 not carried out: unknown",
                                                     "command 12345 not carried out: unknown"}));
}

TEST_F(GameCommands, TheCommandsOfTheGameStateAreAllCarriedOut) {
  world_.AddMapEvent(3, 1, 1);
  world_.RebuildEvents();
  party().Members = {1};
  // Each line has just enough parameters to run. The effects are tested elsewhere; here only the
  // absence of notes counts, so a code the interpreter did not know would show up by its number.
  run({{scControlSwitches, 0, {0, 1, 0}}, {scControlVariables, 0, {0, 1, 0, 0, 0, 1}}, {scControlTimer, 0, {0, 0, 1}},
       {scChangeGold, 0, {0, 0, 1}}, {scChangeItems, 0, {0, 0, 1, 0, 1}}, {scChangeParty, 0, {0, 0, 2}},
       {scChangeExp, 0, {0, 0, 0, 0, 1}}, {scChangeLevel, 0, {0, 0, 0, 0, 1}}, {scChangeParameters, 0, {0, 0, 0, 0, 0, 1}},
       {scChangeSkills, 0, {0, 0, 0, 0, 1}}, {scChangeEquipment, 0, {0, 0, 1, 0}}, {scChangeHp, 0, {0, 0, 0, 0, 1}},
       {scChangeSp, 0, {0, 0, 0, 0, 1}}, {scChangeCondition, 0, {0, 0, 1, 1}}, {scFullRecovery, 0, {0}},
       {scSimulatedAttack, 0, {0, 0, 0}}, {scChangeClass, 0, {1, 1, 0}}, {scChangeBattleCommands, 0, {1, 1, 0, 0}},
       {scSetActorCommandTuning, 0, {1, 2, 3}}, {scChangeActorName, 0, {1}, "A"}, {scChangeActorTitle, 0, {1}, "T"},
       {scChangeActorGraphic, 0, {1, 0, 0}, "C"}, {scChangeActorFace, 0, {1, 0}, "F"},
       {scChangeSystemMusic, 0, {0}, "M"}, {scChangeSystemSound, 0, {0}, "S"},
       {scChangeTransition, 0, {0, 1}}, {scGetTerrainId, 0, {0, 0, 0, 1}}, {scGetEventId, 0, {0, 0, 0, 1}},
       {scKeyInput, 0, {1, 0, 1, 1, 1}}, {scAllowTeleport, 0, {1}}, {scAllowEscape, 0, {1}}, {scAllowSaving, 0, {1}},
       {scAllowMainMenu, 0, {1}}, {scChangeTeleportTargets, 0, {0, 1, 0, 0, 0, 0}}, {scSetEscapeLocation, 0, {1}},
       {scInn, 0, {0, 0}}, {scInnStayCase}, {scInnLeaveCase}, {scInnCasesEnd}});
  EXPECT_EQ(world_.Notes, std::vector<std::string>{});
}

// ---- actors


class ActorCommands : public GameCommands {
 public:
  // Three actors of equal strength, of whom only 1 and 2 are in the party. Actor 3 shows whether a
  // command reaches beyond it.
  ActorCommands() {
    for (const int32_t id : {1, 2, 3}) {
      TLcfPlayerItem& a = world_.DataBase.Actors.Obtain(id);
      // The curves lie one after another, 99 levels each, so curve p at a level is at p * 99 +
      // level, counted from 0: max SP starts at 99 and curve 2 at 198. They are flat, so a change
      // of level alters none of these values.
      for (int32_t level = 0; level < 99; ++level) {
        a.Curves[static_cast<size_t>(level)] = 200;       // max HP
        a.Curves[static_cast<size_t>(99 + level)] = 50;   // max SP
        for (int32_t p = 2; p < 6; ++p) a.Curves[static_cast<size_t>(p * 99 + level)] = 40;
      }
    }
    item(1, ikWeapon);
    item(2, ikWeapon);
    item(3, ikShield);
    item(4, ikHelmet);
    // Also a weapon, but one that fills both hands; the equipment test depends on it.
    item(5, ikWeapon).TwoHanded = 1;
    // Has to follow the changes to the database, so that the actors start from these curves with
    // 200 HP and 50 SP.
    save_->Actors.Reset();
    party().Members = {1, 2};
  }
  TLcfItemItem& item(int32_t id, uint8_t kind) {
    TLcfItemItem& made = world_.DataBase.Items.Obtain(id);
    // Obtain hands back the database's own entry, so the kind is set there, and the caller may go
    // on to change it.
    made.Kind = kind;
    return made;
  }
  // The HP of actors 1, 2 and 3.
  std::vector<int32_t> hps() { return {actor(1).Hp, actor(2).Hp, actor(3).Hp}; }
};

TEST_F(ActorCommands, TargetsAreThePartyOrOneActorByIdOrByVariable) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Target;
    std::vector<int32_t> Hps;
  };
  // The first number picks the form: 0 the party, 1 an actor by id, 2 an actor whose id is in a
  // variable. Any other form addresses nobody.
  const Case cases[] = {
      {"the party", {0, 0}, {190, 190, 200}},
      {"actor 3, not in the party", {1, 3}, {200, 200, 190}},
      {"the actor in variable 4", {2, 4}, {200, 190, 200}},
      {"an unknown target", {3, 1}, {200, 200, 200}},
  };
  system().SetVariable(4, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // All three are restored, as a row also checks those it must not touch.
    for (const int32_t id : {1, 2, 3}) actor(id).Hp = 200;
    std::vector<int32_t> params = c.Target;
    // Lower, by a constant, 10, without killing: 200 becomes 190 for those addressed.
    params.insert(params.end(), {1, 0, 10, 0});
    TLcfEventScriptList& commands = list({});
    commands.GetLine(0).Code = scChangeHp;
    commands.GetLine(0).Params = params;
    commands.AddLine().Code = scEnd;
    world_.Foreground.Push(0, commands);
    world_.Foreground.ExecuteNext();
    EXPECT_EQ(hps(), c.Hps);
    world_.Foreground.Clear();
  }
  EXPECT_THROW(run({{scChangeHp, 0, {1, 9, 1, 0, 10}}}), Exception) << "an actor the game lacks";
}

TEST_F(ActorCommands, AnEmptyPartyTargetDoesNothingAtAll) {
  party().Members.clear();
  // With nobody addressed the commands end early, without even the check for game over.
  run({{scChangeHp, 0, {0, 0, 1, 0, 10}}, {scFullRecovery, 0, {0}}});
  EXPECT_EQ(world_.GameOverChecks, 0);
  // Actor 3 is outside the party too, yet addressed by id, so the command and its check both run.
  run({{scChangeHp, 0, {1, 3, 1, 0, 10}}});
  EXPECT_EQ(world_.GameOverChecks, 1) << "an actor command checks for game over afterwards";
}

TEST_F(ActorCommands, HpSpAndConditions) {
  // More than any HP or SP here, so each row that uses it runs into a limit.
  system().SetVariable(7, 500);
  struct Case {
    const char* Name;
    Line Command;
    std::function<void(ActorCommands&)> Check;
  };
  TLcfgPlayerItem& alex = actor(1);
  // The last number of an HP line tells whether it may kill: 200 - 500 stops at 1 with a 0 there,
  // and at 0 with a 1.
  const Case cases[] = {
      {"lower HP", {scChangeHp, 0, {1, 1, 1, 0, 50}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 150); }},
      {"lower HP by a variable, not to death", {scChangeHp, 0, {1, 1, 1, 1, 7, 0}},
       [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 1); }},
      {"lower HP, may kill", {scChangeHp, 0, {1, 1, 1, 1, 7, 1}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 0); }},
      {"raise HP up to the maximum", {scChangeHp, 0, {1, 1, 0, 1, 7}},
       [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 200); }},
      {"lower SP", {scChangeSp, 0, {1, 1, 1, 0, 20}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Sp, 30); }},
      {"lower SP below 0", {scChangeSp, 0, {1, 1, 1, 1, 7}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Sp, 0); }},
      {"add a condition", {scChangeCondition, 0, {1, 1, 0, 2}},
       [](ActorCommands& t) { EXPECT_TRUE(t.actor(1).HasCondition(2)); }},
      {"add an unknown condition", {scChangeCondition, 0, {1, 1, 0, 9}},
       [](ActorCommands& t) { EXPECT_FALSE(t.actor(1).HasCondition(9)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every row starts from 200 HP and 50 SP, including the one after the row that kills.
    alex.FullRecover();
    run({c.Command});
    c.Check(*this);
  }
  alex.AddCondition(2);
  alex.Hp = 3;
  alex.Sp = 0;
  // The third number, 1, takes the condition away; 0 added it above.
  run({{scChangeCondition, 0, {1, 1, 1, 2}}});
  EXPECT_FALSE(alex.HasCondition(2));
  alex.AddCondition(3);
  // Recovery brings back both values and also lifts the condition added just before.
  run({{scFullRecovery, 0, {1, 1}}});
  EXPECT_EQ(alex.Hp, 200);
  EXPECT_EQ(alex.Sp, 50);
  EXPECT_FALSE(alex.HasCondition(3));
}

TEST_F(ActorCommands, ExperienceLevelsParametersAndSkills) {
  TLcfgPlayerItem& alex = actor(1);
  // Level 1 plus 4 gives 5; the next line takes 2 off again.
  run({{scChangeLevel, 0, {1, 1, 0, 0, 4, 0}}});
  EXPECT_EQ(alex.Level, 5);
  run({{scChangeLevel, 0, {1, 1, 1, 0, 2}}});
  EXPECT_EQ(alex.Level, 3);
  // Remembered, since the amount a level stands for is the curve's matter; the checks below look
  // at differences only.
  const int32_t exp = alex.Exp;
  system().SetVariable(3, 7);
  run({{scChangeExp, 0, {1, 1, 0, 1, 3, 0}}});
  EXPECT_EQ(alex.Exp, exp + 7);
  run({{scChangeExp, 0, {1, 1, 1, 0, 5}}});
  // 7 gained from variable 3, then 5 lost.
  EXPECT_EQ(alex.Exp, exp + 2);
  // The fourth number picks the parameter: 0 is max HP, 2 attack and 5 agility, which takes its 7
  // from variable 3. Parameters 6 and -1 don't exist, and the two zeros checked below would show
  // if they had hit another one.
  run({{scChangeParameters, 0, {1, 1, 0, 0, 0, 30}}, {scChangeParameters, 0, {1, 1, 1, 2, 0, 6}},
       {scChangeParameters, 0, {1, 1, 0, 5, 1, 3}}, {scChangeParameters, 0, {1, 1, 0, 6, 0, 99}},
       {scChangeParameters, 0, {1, 1, 0, -1, 0, 99}}});
  EXPECT_EQ(alex.MaxHpBonus, 30);
  EXPECT_EQ(alex.AttackBonus, -6);
  EXPECT_EQ(alex.AgilityBonus, 7);
  EXPECT_EQ(alex.MaxSpBonus, 0);
  EXPECT_EQ(alex.DefenseBonus, 0);
  // The negative of this amount is 2147483648, one more than an int holds, so lowering by it can't
  // be done by simply turning its sign.
  run({{scChangeParameters, 0, {1, 1, 1, 3, 0, std::numeric_limits<int32_t>::min()}}});
  EXPECT_GT(alex.DefenseBonus, 0) << "lowering by the most negative amount raises, without overflow";
  // Learned in the order 4, 7, 2 but kept sorted by id.
  run({{scChangeSkills, 0, {1, 1, 0, 0, 4}}, {scChangeSkills, 0, {1, 1, 0, 1, 3}}, {scChangeSkills, 0, {1, 1, 0, 0, 2}}});
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{2, 4, 7})) << "4, the 7 of variable 3, and 2";
  run({{scChangeSkills, 0, {1, 1, 1, 0, 4}}});
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{2, 7}));
}

TEST_F(ActorCommands, EquipmentGoesIntoTheItemsSlot) {
  struct Case {
    const char* Name;
    bool TwoWeapons;
    // The slots before and after the command: 0 is the weapon, 1 the shield or the second weapon,
    // 3 the helmet.
    std::array<uint16_t, 5> Before;
    int32_t Item;
    std::array<uint16_t, 5> After;
  };
  // With two weapons allowed, item 2 goes into slot 1 if that is free, giving {1, 2}, and replaces
  // the first weapon if a shield is there, giving {2, 3}. The two-handed item 5 shares with no
  // other weapon: it clears the one held, and is itself cleared when item 2 comes.
  const Case cases[] = {
      {"a weapon", false, {0, 0, 0, 0, 0}, 1, {1, 0, 0, 0, 0}},
      {"a shield", false, {1, 0, 0, 0, 0}, 3, {1, 3, 0, 0, 0}},
      {"a helmet", false, {0, 0, 0, 0, 0}, 4, {0, 0, 0, 4, 0}},
      {"a second weapon into the free hand", true, {1, 0, 0, 0, 0}, 2, {1, 2, 0, 0, 0}},
      {"a weapon replaces the first with one hand taken", true, {1, 3, 0, 0, 0}, 2, {2, 3, 0, 0, 0}},
      {"a weapon with one hand only", false, {1, 0, 0, 0, 0}, 2, {2, 0, 0, 0, 0}},
      {"a two-handed second weapon", true, {1, 0, 0, 0, 0}, 5, {5, 0, 0, 0, 0}},
      {"a second weapon beside a two-handed one", true, {5, 0, 0, 0, 0}, 2, {2, 0, 0, 0, 0}},
      {"no equipment", false, {1, 0, 0, 0, 0}, 6, {1, 0, 0, 0, 0}},
      {"no item", false, {1, 0, 0, 0, 0}, 99, {1, 0, 0, 0, 0}},
  };
  // Item 6 exists but is no equipment, while item 99 doesn't exist at all. Both leave the slots as
  // they were.
  item(6, ikCommon);
  TLcfgPlayerItem& alex = actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    alex.TwoWeapons = c.TwoWeapons;
    // Written straight into the slots, past the rules the command applies.
    alex.Equipment = c.Before;
    run({{scChangeEquipment, 0, {1, 1, 0, 0, c.Item}}});
    EXPECT_EQ(alex.Equipment, c.After);
  }
}

TEST_F(ActorCommands, EquipmentComesOffOneSlotOrAllAndOtherSlotsAreIgnored) {
  struct Case {
    int32_t Slot;
    std::array<uint16_t, 5> After;
  };
  // Slot 5 stands for all five at once. 6, -1 and 1000 name no slot, so the full set stays on.
  const Case cases[] = {
      {0, {0, 3, 0, 4, 0}}, {3, {1, 3, 0, 0, 0}}, {5, {0, 0, 0, 0, 0}},
      {6, {1, 3, 0, 4, 0}}, {-1, {1, 3, 0, 4, 0}}, {1000, {1, 3, 0, 4, 0}},
  };
  TLcfgPlayerItem& alex = actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Slot);
    // Put back for every row, since the last one may have emptied it.
    alex.Equipment = {1, 3, 0, 4, 0};
    run({{scChangeEquipment, 0, {1, 1, 1, c.Slot}}});
    EXPECT_EQ(alex.Equipment, c.After);
  }
}

TEST_F(ActorCommands, ASimulatedAttackDealsTheFormulasDamage) {
  TLcfgPlayerItem& alex = actor(1);
  // Defense and spirit 40: 100 - 200 * 40 / 400 - 400 * 40 / 800 = 60.
  alex.Hp = 200;
  // Actor 1 is struck with attack 100, weighted by 200 for defense and 400 for spirit, with
  // variance 0. The 1 asks for the damage to be stored and the 8 says where.
  run({{scSimulatedAttack, 0, {1, 1, 100, 200, 400, 0, 1, 8}}});
  EXPECT_EQ(system().GetVariable(8), 60);
  EXPECT_EQ(alex.Hp, 140);
  // A defense above the attack deals 0, never heals.
  run({{scSimulatedAttack, 0, {1, 1, 10, 999, 0, 0, 1, 8}}});
  // 10 - 999 * 40 / 400 comes to about -89, which is raised to 0.
  EXPECT_EQ(system().GetVariable(8), 0);
  EXPECT_EQ(alex.Hp, 140);
  // Without variance it can kill.
  run({{scSimulatedAttack, 0, {1, 1, 500, 0, 0, 0, 0, 8}}});
  EXPECT_EQ(alex.Hp, 0);
  EXPECT_EQ(system().GetVariable(8), 0) << "not stored when not asked";
  // With variance 10 the damage lies within half of it either way.
  for (int32_t i = 0; i < 50; ++i) {
    // Without this the hits would add up, and the actor would soon be dead.
    alex.Hp = 200;
    run({{scSimulatedAttack, 0, {1, 1, 100, 0, 0, 10, 1, 8}}});
    // Half of 100 either way gives 50 to 150. Fifty rounds make a stray value likely to be seen.
    EXPECT_GE(system().GetVariable(8), 50);
    EXPECT_LE(system().GetVariable(8), 150);
  }
}

TEST_F(ActorCommands, NamesTitlesGraphicsAndFaces) {
  // The tuning line for actor 4, whom the game lacks, passes without an error, while the name for
  // actor 9 at the end raises one.
  run({{scChangeActorName, 0, {1}, "Zed"}, {scChangeActorTitle, 0, {2}, "Knight"},
       {scChangeActorGraphic, 0, {1, 3, 1}, "Hero2"}, {scChangeActorFace, 0, {2, 5}, "Faces"},
       {scSetActorCommandTuning, 0, {3, 11, 12}}, {scSetActorCommandTuning, 0, {4, 1, 1}}});
  EXPECT_EQ(actor(1).GetName(), "Zed");
  EXPECT_EQ(actor(2).GetTitle(), "Knight");
  EXPECT_EQ(actor(1).GetCharSetName(), "Hero2");
  EXPECT_EQ(actor(1).GetCharSetIndex(), 3);
  // The 1 at the end of the graphic line is kept as the flag value 3.
  EXPECT_EQ(actor(1).GetCharSetFlags(), 3);
  // Of these commands only the change of graphic refreshes the hero.
  EXPECT_EQ(world_.HeroGraphicRefreshes, 1);
  EXPECT_EQ(actor(2).GetFaceSetName(), "Faces");
  EXPECT_EQ(actor(2).GetFaceIndex(), 5);
  EXPECT_EQ(actor(3).CommandTuningA, 11);
  EXPECT_EQ(actor(3).CommandTuningB, 12);
  // The database's name again clears the override.
  run({{scChangeActorName, 0, {1}, "Alex"}});
  EXPECT_EQ(actor(1).GetName(), "Alex");
  // The field holds a marker and not the text, so the name is read from the database again.
  EXPECT_EQ(actor(1).Name, kDataBaseNameMarker);
  EXPECT_THROW(run({{scChangeActorName, 0, {9}, "Nobody"}}), Exception);
}

// On the hero world: the leader's new graphic reaches the hero at once, and
// the vehicles take theirs.
TEST(SpriteCommands, TheHeroAndTheVehiclesShowTheirNewGraphics) {
  test::THeroWorld world;
  world.MakeParty(2);
  TLcfEventScriptList commands;
  // Builds one line at a time in a list owned by this test, which has no fixture to keep it.
  auto add = [&commands](int32_t code, std::vector<int32_t> params, const std::string& text) {
    TLcfEventScriptLine& line = commands.AddLine();
    line.Code = code;
    line.Params = std::move(params);
    line.String = text;
  };
  add(scChangeActorGraphic, {1, 4, 1}, "Knights");
  // Actor 2 is not the leader, so the hero must not end up with this graphic.
  add(scChangeActorGraphic, {2, 6, 0}, "Others");
  add(scChangeVehicleGraphic, {0, 2}, "Raft");
  add(scChangeVehicleGraphic, {2, 7}, "Balloon");
  // There are vehicles 0 to 2 only; 3 and -1 are passed over without an error.
  add(scChangeVehicleGraphic, {3, 1}, "Nothing");
  add(scChangeVehicleGraphic, {-1, 1}, "Nothing");
  commands.AddLine().Code = scEnd;
  world.Foreground.Push(0, commands);
  for (int32_t i = 0; i < 20 && world.Foreground.IsRunning(); ++i) world.Foreground.ExecuteNext();
  EXPECT_EQ(world.HeroParty.CharsetName, "Knights");
  EXPECT_EQ(world.HeroParty.CharsetIndex, 4);
  EXPECT_EQ(world.HeroParty.Transparency, 3);
  EXPECT_EQ(world.Ship(vkBoat).CharsetName, "Raft");
  EXPECT_EQ(world.Ship(vkBoat).CharsetIndex, 2);
  // No command named the ship, so a graphic here would have come from a wrong index.
  EXPECT_EQ(world.Ship(vkShip).GraphicName, "");
  EXPECT_EQ(world.Ship(vkAirship).CharsetName, "Balloon");
  EXPECT_EQ(world.Ship(vkAirship).CharsetIndex, 7);
}

// ---- the demo game

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

class DemoTown : public GameCommands {
 public:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so a build without the demo game passes
    // over these tests and does not fail them.
    if (!std::filesystem::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    // The database comes first because loading the map takes it, then the live events are made
    // from the map. The actors are reset last, to take on the demo's own data.
    world_.DataBase.LoadDataBase(kDemo);
    world_.Unit.LoadMap(kDemo, 1, world_.DataBase);
    world_.RebuildEvents();
    save_->Actors.Reset();
    party().Members = {1, 2};
  }
  // The player speaks to the event at (x, y) and reads every message to its end.
  void talkTo(int32_t x, int32_t y) {
    auto& event = static_cast<TLcfgEventItem&>(world_.Map.Events.ById(world_.Map.EventIdAt(x, y)));
    // Ends talkTo only; the test that called it goes on and is marked as failed.
    ASSERT_NE(event.Page, nullptr);
    world_.Foreground.Push(event.Id, event.Page->Script);
    for (int32_t i = 0; i < 200 && world_.Foreground.IsRunning(); ++i) {
      // While a message is open the window is closed in the player's place, and no command runs in
      // that turn.
      if (window().IsOpen()) {
        window().Close();
        for (int32_t j = 0; j < 30 && window().IsOpen(); ++j) window().Update();
        continue;
      }
      world_.Foreground.ExecuteNext();
    }
    // A script still running after 200 turns is stuck, for example on a wait that nothing here
    // ends.
    ASSERT_FALSE(world_.Foreground.IsRunning());
  }
};

TEST_F(DemoTown, LiseStaysWithHerMotherUntilSpokenTo) {
  talkTo(17, 11);
  // The first talk takes actor 2 out of the party, the second brings her back; switch 6 is on in
  // between.
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1}));
  EXPECT_EQ(var(5), 1) << "the party size the message shows";
  EXPECT_TRUE(system().GetSwitch(6));
  talkTo(17, 11);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(var(5), 2);
  EXPECT_FALSE(system().GetSwitch(6));
}

TEST_F(DemoTown, TheFisherPaysOnceFiveFishAreHauled) {
  // The haul is random, so the seed keeps the number of talks the same on each run.
  SeedRandom(11);
  int32_t talks = 0;
  // The bound of 10 ends the loop even if the switch is never set.
  while (!system().GetSwitch(7) && talks < 10) {
    const int32_t before = var(4);
    talkTo(21, 15);
    ++talks;
    EXPECT_GE(var(4) - before, 1);
    EXPECT_LE(var(4) - before, 3);
  }
  // At 1 to 3 fish a talk, five fish take at least two talks (3 + 3) and at most five (1 each).
  EXPECT_GE(talks, 2);
  EXPECT_LE(talks, 5);
  EXPECT_GE(var(4), 5);
  EXPECT_EQ(party().Gold, 100);
  EXPECT_EQ(party().CountItem(2), 1);
  // Paid once: the next talk is the other page.
  talkTo(21, 15);
  // The same gold as before the talk, so the reward was not given again.
  EXPECT_EQ(party().Gold, 100);
  EXPECT_TRUE(world_.Notes.empty()) << "every command of the fisher's is carried out";
}

}  // namespace
}  // namespace veldra
