// The battle's own commands run from a map event, where no battle is under
// way: each acts on the battle as it stands. The troop is empty, so a troop
// index raises; an actor the game lacks raises; what needs the battle scene
// does nothing, and the event goes on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScriptLines.h"
#include "app/SaveData.h"
#include "base/Errors.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Event.h"
#include "party/BattleActions.h"
#include "platform/Platform.h"
#include "script/LGD_Scripter.h"

namespace veldra {
namespace {

using test::Line;

// Compared with the whole text of the raised error, so a change of wording in the interpreter has
// to be made here too.
constexpr char kMonster[] = "Event script referenced a monster that does not exist.";
constexpr char kHero[] = "Event script referenced a hero that does not exist.";
constexpr int32_t kEvent = 5;

class BattleCommandsOnTheMap : public ::testing::Test, public test::TScriptLists {
 public:
  BattleCommandsOnTheMap() {
    // The startup state outlives a single test, so it is set back to its defaults first.
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    // SetOs gets a bare pointer while os_ stays the owner; the destructor therefore clears it
    // before os_ goes.
    SetOs(os_.get());
    world_.DataBase.Actors.Obtain(1).Name = "Alex";
    world_.DataBase.Actors.Obtain(2).Name = "Brie";
    world_.DataBase.Conditions.Resize(3);
    // The wait of 14 in the cases below comes from these seven frames, two field frames for each.
    world_.DataBase.Animations.Obtain(1).Frames.Resize(7);
    world_.DataBase.CommonEvents.Clear();
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Actors.Reset();
    // Actor 2 exists but stays outside the party; one animation case depends on that difference.
    world_.PartyState.Members = {1};
    world_.AddMapEvent(kEvent, 3, 3, "Walker");
  }
  ~BattleCommandsOnTheMap() override {
    // The save data goes first, while the platform is still set.
    save_.reset();
    SetOs(nullptr);
  }

  // Starts the map event with these lines as its page and plays field
  // frames until it is done; the frames it took, or the script error.
  struct Outcome {
    int32_t Frames = 0;
    std::string Error;
  };
  Outcome play(const std::vector<Line>& lines) {
    // A case that raised may have left its event on the stack, so it is dropped before the next
    // one starts.
    world_.Foreground.Clear();
    // The lines go into the stored page; the live events are rebuilt from it afterwards, and the
    // event is looked up only then, before it is started.
    world_.Unit.Events.Find(kEvent)->Pages.GetItem(0)->Script.CopyFrom(list(lines));
    world_.RebuildEvents();
    static_cast<TLcfgEventItem&>(world_.Map.Events.ById(kEvent)).Start();
    Outcome outcome;
    try {
      // The first frame is played before any check, so an event that finishes at once counts as 1.
      // One that never finishes comes back with 100, which fails the callers that compare frames.
      do {
        world_.Foreground.UpdateForeground();
        // Not reached when the update raises, so a failing frame is not counted.
        ++outcome.Frames;
      } while (world_.Foreground.IsRunning() && outcome.Frames < 100);
    } catch (const Exception& e) {
      outcome.Error = e.what();
    }
    return outcome;
  }
  int32_t variable(int32_t id) { return world_.System().GetVariable(id); }

  std::unique_ptr<platform::Platform> os_;
  test::TTestWorld world_{NewMapEvent};
  std::unique_ptr<TLcfgSaveData> save_;
};

// Sets variable 1 to `n`: shows how far the event ran.
Line mark(int32_t n, int32_t indent = 0) { return {scControlVariables, indent, {0, 1, 1, 0, 0, n}}; }

TEST_F(BattleCommandsOnTheMap, EachCommandRaisesOrActsOnNoBattle) {
  ASSERT_EQ(CurrentBattle(), nullptr);
  struct Case {
    const char* Name;
    Line Command;
    const char* Error;  // null: carried out, the event goes on
    int32_t Wait = 0;   // frames the command holds the event
  };
  // An index of -1 means every monster and finds none in the empty troop without raising, while
  // index 0 names one monster and raises. The flee command for one monster is the exception: it
  // returns before it looks at its index.
  const Case cases[] = {
      {"monster HP", {scChangeMonsterHp, 0, {0, 1, 0, 10, 1}}, kMonster},
      {"monster SP", {scChangeMonsterSp, 0, {0, 0, 0, 10}}, kMonster},
      {"monster condition", {scChangeMonsterCondition, 0, {0, 0, 2}}, kMonster},
      {"hidden monster", {scShowHiddenMonster, 0, {0}}, kMonster},
      {"animation on one monster", {scShowBattleAnimationInBattle, 0, {1, 0, 1}}, kMonster},
      {"animation on an actor the game lacks", {scShowBattleAnimationInBattle, 0, {1, 9, 1, 1, 0}}, kHero},
      {"animation on every monster: only its wait", {scShowBattleAnimationInBattle, 0, {1, -1, 1}}, nullptr, 14},
      {"animation on every monster, no wait", {scShowBattleAnimationInBattle, 0, {1, -1, 0}}, nullptr},
      {"animation on a party member: only its wait", {scShowBattleAnimationInBattle, 0, {1, 1, 1, 1, 0}}, nullptr, 14},
      {"animation on an actor outside the party: no wait", {scShowBattleAnimationInBattle, 0, {1, 2, 1, 1, 0}},
       nullptr},
      {"the party flees no battle", {scForceFlee, 0, {0, 0, 0}}, nullptr},
      {"the troop flees no battle", {scForceFlee, 0, {1, 0, 0}}, nullptr},
      {"one monster: no escape to allow comes before the index", {scForceFlee, 0, {2, 0, 0}}, nullptr},
      {"backdrop", {scChangeBattleBackdrop, 0, {}, "Cave"}, nullptr},
      {"abort: no battle to end, the event goes on", {scAbortBattle, 0, {}}, nullptr},
      {"branch on an actor the game lacks", {scBattleBranch, 0, {2, 9}}, kHero},
      {"branch on a monster", {scBattleBranch, 0, {3, 0}}, kMonster},
      {"branch on the target of the last command", {scBattleBranch, 0, {4, 0}}, kMonster},
      {"branch on the last command of an actor the game lacks", {scBattleBranch, 0, {5, 9, 1}}, kHero},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Set back for each case, or the mark of an earlier one would pass for this one's.
    world_.System().SetVariable(1, 0);
    const Outcome outcome = play({c.Command, mark(1)});
    if (c.Error) {
      EXPECT_EQ(outcome.Error, c.Error);
      // The error stops the event before its second line, so the mark is never set.
      EXPECT_EQ(variable(1), 0);
    } else {
      EXPECT_EQ(outcome.Error, "");
      EXPECT_EQ(variable(1), 1);
      // One frame carries out the command, the mark and the end; a wait adds its own frames on
      // top.
      EXPECT_EQ(outcome.Frames, 1 + c.Wait);
    }
  }
  // Looked at once after the loop, so a note left by any case fails here.
  EXPECT_EQ(world_.Notes, std::vector<std::string>{}) << "nothing is passed over";
}

TEST_F(BattleCommandsOnTheMap, BattleBranchesChooseTheirSide) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    int32_t Taken;  // 1 the branch, 2 its else line
  };
  // In the variable rows the last number is the comparison, 0 for equal and 3 for greater.
  // Variable 2 holds 7, and 7 > 7 is false, so the second of them takes the else side.
  const Case cases[] = {
      {"switch 4 is on", {0, 4, 0}, 1},
      {"switch 5 is on, but it is off", {0, 5, 0}, 2},
      {"variable 2 = 7", {1, 2, 0, 7, 0}, 1},
      {"variable 2 > 7", {1, 2, 0, 7, 3}, 2},
      {"the actor may act", {2, 1}, 1},
      {"no actor entered a command outside a battle", {5, 1, 1}, 2},
  };
  // Switch 5 is left off for the row that asks for it to be on.
  world_.System().SetSwitch(4, 1);
  world_.System().SetVariable(2, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    world_.System().SetVariable(1, 0);
    // Each side stands one indent deeper and closes with its own block end. Were neither side run,
    // variable 1 would stay 0; were both run, it would end at 2, so the rows expecting 1 also show
    // that the else side was skipped.
    const Outcome outcome = play({{scBattleBranch, 0, c.Params},
                                  mark(1, 1),
                                  {scBlockEnd, 1, {}},
                                  {scBattleElse, 0, {}},
                                  mark(2, 1),
                                  {scBlockEnd, 1, {}},
                                  {scBattleBranchEnd, 0, {}}});
    EXPECT_EQ(outcome.Error, "");
    EXPECT_EQ(variable(1), c.Taken);
  }
}

}  // namespace
}  // namespace veldra
