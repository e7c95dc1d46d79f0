// The interpreters running command lists built in memory: branches of every
// kind, loops, labels, waits, calls, the ends of frames, messages with
// choices and number input, the foreground's choice of what to run, parallel
// processes and what a save keeps.
#include "script/LGD_Scripter.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "app/SaveData.h"
#include "data/StreamUtils.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"
#include "ScriptLines.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using test::TTestWorld;

using test::Line;

// A line that does nothing but shows in a trace.
Line label(int32_t n, int32_t indent = 0) { return {scLabel, indent, {n}}; }
// A line whose effect shows afterwards: the message transparency option takes `n`.
Line mark(int32_t n, int32_t indent = 0) { return {scMessageOptions, indent, {n, 2, 1, 0}}; }

// Shared fixture for the interpreter tests. A test pushes command lists as frames on
// world_.Foreground and drives them in one of two ways: step by step through trace() and run(),
// which ignore the window and the keys, or frame by frame through frame() and the helpers built on
// it, which messages, waits and key input need. What happened is read back from the labels passed
// or from marked().
class Interpreter : public ::testing::Test, public test::TScriptLists {
 public:  // the case tables' setups reach in too
  // world_ is already built when this body runs, so the platform is set only after it. The
  // database sizes cover the ids that the branch table asks for: conditions 2 and 3, skills 4 and
  // 5, items 2 and 3. The actors are reset last, after actor 1 has its name.
  Interpreter() {
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
    world_.DataBase.Actors.Obtain(1).Name = "Alex";
    world_.DataBase.Conditions.Resize(3);
    world_.DataBase.Skills.Resize(5);
    world_.DataBase.Items.Resize(4);
    world_.DataBase.CommonEvents.Clear();
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Actors.Reset();
    world_.HeroWalker.X = world_.HeroWalker.Y = 0;
  }
  // The save data goes while the platform is still set. The global platform pointer is cleared
  // here because os_ is freed only after this body, and the pointer would otherwise dangle into
  // the next test.
  ~Interpreter() override {
    save_.reset();
    SetOs(nullptr);
  }

  // The labels passed while the interpreter runs command by command.
  static std::vector<int32_t> trace(TLcfgBaseScripter& interpreter, int32_t limit = 1000) {
    // A label is noted before its line executes, so one that a jump lands behind does not appear.
    // The trace ends when the stack is empty, when ExecuteNext returns false (a wait, for
    // instance) or after `limit` commands. The limit counts commands, not labels, and keeps an
    // endless loop from hanging the test. The interpreter stays where it stopped, so a second call
    // goes on from there.
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < limit && interpreter.IsRunning(); ++i) {
      const TLcfgScriptData* top = interpreter.TopFrame();
      const TLcfEventScriptLine* line = top->LineAt(top->Index);
      if (line && line->Code == scLabel) seen.push_back(line->GetParam(0));
      if (!interpreter.ExecuteNext()) break;
    }
    return seen;
  }
  std::vector<int32_t> run(std::initializer_list<Line> lines) {
    // Event id 0 marks a frame that belongs to no map event, as for a common event. Frames that do
    // not run to their end stay on the stack for the next call.
    world_.Foreground.Push(0, list(lines));
    return trace(world_.Foreground);
  }
  // A map event at (x, y) whose page runs `commands`.
  TLcfgEventItem& addEvent(int32_t id, int32_t x, int32_t y, const TLcfEventScriptList& commands) {
    // The script has to be in the page before RebuildEvents makes the live events from the map.
    // The live event is looked up by its id only after that, so the reference returned belongs to
    // the rebuilt list.
    world_.AddMapEvent(id, x, y, "Walker");
    world_.Unit.Events.Find(id)->Pages.GetItem(0)->Script.CopyFrom(commands);
    world_.RebuildEvents();
    return event(id);
  }
  TLcfgEventItem& event(int32_t id) { return static_cast<TLcfgEventItem&>(world_.Map.Events.ById(id)); }
  TLcfCommonEventItem& common(int32_t id, const TLcfEventScriptList& commands, uint8_t trigger = 5) {
    // Trigger and script are set before Common.Reset(), so that the live common events are set up
    // from the finished record. Calling this again with the same id replaces the script and the
    // trigger.
    TLcfCommonEventItem& event = world_.DataBase.CommonEvents.Obtain(id);
    event.Script.CopyFrom(commands);
    event.Trigger = trigger;
    world_.Common.Reset();
    return event;
  }

  // One field frame of the parts that matter here: input, message window, foreground interpreter.
  void frame() {
    // The order matters: keys are read first, then the window reacts to them, and the interpreter
    // runs last. A command that waits for the window therefore sees the state the window reached
    // in this same frame.
    world_.Buttons.Sample();
    world_.Buttons.Update();
    if (window().State() > 0) window().WasOpen = false;  // as the field does
    world_.UpdateMessage();
    world_.Foreground.UpdateForeground();
  }
  // One press takes two frames: one with the key down and one with it up. Without the second,
  // pressing the same key twice in a row would look like one long press.
  void press(int vk) {
    world_.Keys.Down.insert(vk);
    frame();
    world_.Keys.Down.erase(vk);
    frame();
  }
  // Frames until the message window has typed everything.
  void untilShown() {
    // The bound of 300 frames turns a window that never finishes into a failure instead of a hang.
    // ASSERT_TRUE leaves only this helper, so the calling test goes on after such a failure.
    for (int32_t i = 0; i < 300 && !(window().IsReady() && window().AllShown()); ++i) frame();
    ASSERT_TRUE(window().IsReady() && window().AllShown());
    frame();  // the window turns to its choices, its number input or its wait
    frame();
  }
  // Frames until the foreground interpreter has nothing more to run.
  void untilIdle() {
    // The interpreter can run out of commands while the window is still closing. The second loop
    // gives the window up to 20 more frames, so that the next case does not start with it open; it
    // asserts nothing.
    for (int32_t i = 0; i < 300 && world_.Foreground.IsRunning(); ++i) frame();
    ASSERT_FALSE(world_.Foreground.IsRunning());
    for (int32_t i = 0; i < 20 && window().IsOpen(); ++i) frame();
  }
  TLcfMessageWindow& window() { return *world_.Window; }
  // Reads back the number of the last mark() line that ran. The value stays until another message
  // option command or a test changes it, so tests use distinct numbers or reset it.
  int32_t marked() { return world_.System().MessageTransparency; }

  // Members are destroyed in reverse order, so os_ outlives world_ and save_. The command lists
  // live in the base class and outlive all three, which keeps every list valid for as long as a
  // frame exists.
  std::unique_ptr<platform::Platform> os_;
  TTestWorld world_{NewMapEvent};
  std::unique_ptr<TLcfgSaveData> save_;
};

// ---- branches

TEST_F(Interpreter, ConditionalBranchesOfEveryKind) {
  // State prepares the world before the command runs, and Holds says whether the branch body or
  // the else body must run. Text is the command's string, which only the name test uses.
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    std::function<void(Interpreter&)> State;
    bool Holds;
    std::string Text = "";
  };
  auto none = [](Interpreter&) {};
  auto sw = [](Interpreter& t) { t.world_.System().SetSwitch(4, 1); };
  auto vars = [](Interpreter& t) {
    t.world_.System().SetVariable(2, 10);
    t.world_.System().SetVariable(3, 12);
  };
  // The timers count frames, 60 to the second, while the command compares seconds: 30 seconds are
  // stored as 1800 frames. Index 0 belongs to branch kind 2 and index 1 to kind 10.
  auto timer = [](int32_t which, int32_t seconds) {
    return [which, seconds](Interpreter& t) { t.world_.PartyState.Timers[which].Frames = seconds * 60; };
  };
  // Sets every property that the actor tests ask about, so that each test has one case that
  // matches and one that just fails: level 7 against 8, HP 30 against 31, skill 5 against 4, item
  // 3 against 2, condition 2 against 3.
  auto actor = [](Interpreter& t) {
    t.world_.PartyState.Members = {1};
    TLcfgPlayerItem& alex = t.save_->Actors.ActorById(1);
    alex.Level = 7;
    alex.Hp = 30;
    alex.LearnSkill(5);
    alex.PlaceEquipment(0, 3);
    alex.AddCondition(2);
  };
  // The hero and event 9 face different ways, so a branch that looked at the wrong character would
  // give the wrong answer.
  auto facing = [](Interpreter& t) {
    t.world_.HeroWalker.Facing = dirLeft;
    t.addEvent(9, 4, 4, t.list({})).Facing = dirRight;
  };
  // The first parameter is the kind of test. For a variable the others are its id, 0 for a
  // constant or 1 for a second variable, the operand and the comparison, from 0 for equal to 5 for
  // not equal. With variable 2 at 10 and variable 3 at 12, {1, 2, 1, 3, 1} asks whether 10 is at
  // least 12 and fails. Unknown kinds, comparisons and actor tests count as false, so the else
  // body runs.
  const Case cases[] = {
      {"switch on, asked on", {0, 4, 0}, sw, true},
      {"switch on, asked off", {0, 4, 1}, sw, false},
      {"switch off, asked off", {0, 4, 1}, none, true},
      {"variable equals constant", {1, 2, 0, 10, 0}, vars, true},
      {"variable at least variable", {1, 2, 1, 3, 1}, vars, false},
      {"variable at most variable", {1, 2, 1, 3, 2}, vars, true},
      {"variable greater", {1, 2, 0, 10, 3}, vars, false},
      {"variable less", {1, 2, 0, 11, 4}, vars, true},
      {"variable not equal", {1, 2, 0, 10, 5}, vars, false},
      {"variable, unknown comparison", {1, 2, 0, 10, 6}, vars, false},
      {"timer 1 at least", {2, 30, 0}, timer(0, 30), true},
      {"timer 1 at most", {2, 29, 1}, timer(0, 30), false},
      {"timer 2 at least", {10, 31, 0}, timer(1, 30), false},
      {"timer 2 at most", {10, 30, 1}, timer(1, 30), true},
      {"gold at least", {3, 500, 0}, [](Interpreter& t) { t.world_.PartyState.Gold = 500; }, true},
      {"gold at most", {3, 499, 1}, [](Interpreter& t) { t.world_.PartyState.Gold = 500; }, false},
      {"item held", {4, 2, 0}, [](Interpreter& t) { t.world_.PartyState.AddItems(2, 1); }, true},
      {"item not held", {4, 2, 1}, [](Interpreter& t) { t.world_.PartyState.AddItems(2, 1); }, false},
      {"actor in the party", {5, 1, 0}, actor, true},
      {"actor not in the party", {5, 1, 0}, none, false},
      {"actor's name", {5, 1, 1}, actor, true, "Alex"},
      {"actor's other name", {5, 1, 1}, actor, false, "Alexa"},
      {"actor's level", {5, 1, 2, 7}, actor, true},
      {"actor's level too low", {5, 1, 2, 8}, actor, false},
      {"actor's HP", {5, 1, 3, 30}, actor, true},
      {"actor's HP too low", {5, 1, 3, 31}, actor, false},
      {"actor knows the skill", {5, 1, 4, 5}, actor, true},
      {"actor does not know the skill", {5, 1, 4, 4}, actor, false},
      {"actor wears the item", {5, 1, 5, 3}, actor, true},
      {"actor does not wear the item", {5, 1, 5, 2}, actor, false},
      {"actor has the condition", {5, 1, 6, 2}, actor, true},
      {"actor lacks the condition", {5, 1, 6, 3}, actor, false},
      {"actor, unknown test", {5, 1, 9}, actor, false},
      {"hero faces left", {6, kHeroCharacter, dirLeft}, facing, true},
      {"event faces right", {6, 9, dirRight}, facing, true},
      {"event does not face up", {6, 9, dirUp}, facing, false},
      {"on foot, not on the ship", {7, 1}, none, false},
      {"on the ship", {7, 1}, [](Interpreter& t) { t.world_.VehicleKind = 2; }, true},
      {"not started by the action key", {8}, none, false},
      {"music has not ended (no audio)", {9}, none, false},
      {"unknown kind", {11}, sw, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    c.State(*this);
    // Label 3 stands behind the end line and must follow in both cases, which shows that the
    // chosen body rejoins the list and that the other body is skipped completely.
    EXPECT_EQ(run({{scConditionalBranch, 0, c.Params, c.Text}, label(1, 1), {scElseBranch}, label(2, 1),
                   {22011}, label(3)}),
              (c.Holds ? std::vector<int32_t>{1, 3} : std::vector<int32_t>{2, 3}));
    // Undoes what the State functions did to the switch, the party, the actors and the vehicle,
    // because cases with `none` rely on the initial state. The variables stay set; the cases that
    // read them set them first.
    world_.System().SetSwitch(4, 0);
    world_.PartyState.Clear();
    save_->Actors.Reset();
    world_.VehicleKind = 0;
  }
}

TEST_F(Interpreter, TheActionKeyBranchReadsTheFrame) {
  // Kind 8 reads the flag of the frame itself, not the keyboard. Push returns the new frame, so
  // the flag can be set before the first command runs. The table above has the opposite case,
  // where a frame without the flag answers no.
  world_.Foreground.Push(0, list({{scConditionalBranch, 0, {8}}, label(1, 1), {22011}})).ByActionKey = 1;
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{1}));
}

TEST_F(Interpreter, NestedBranchesRunExactlyTheChosenBodies) {
  // Switch 1 is on and switch 2 is off. The outer branch is entered and the inner one takes its
  // else, giving 2. The branch on indent 2 asks for switch 1 off, fails and skips 3, then 4 and 5
  // follow. The outer else on indent 0 must still know that its branch was taken, although deeper
  // branches have stored their results since, so 6 is skipped.
  world_.System().SetSwitch(1, 1);
  EXPECT_EQ(run({{scConditionalBranch, 0, {0, 1, 0}},        // on: enter
                 {scConditionalBranch, 1, {0, 2, 0}},        // switch 2 off: else
                 label(1, 2),
                 {scElseBranch, 1},
                 label(2, 2),
                 {scConditionalBranch, 2, {0, 1, 1}},        // switch 1 off? no, and no else
                 label(3, 3),
                 {22011, 2},
                 label(4, 2),
                 {22011, 1},
                 label(5, 1),
                 {scElseBranch},
                 label(6, 1),
                 {22011},
                 label(7)}),
            (std::vector<int32_t>{2, 4, 5, 7}));
}

TEST_F(Interpreter, AFalseBranchWithoutItsEndLineEndsTheFrame) {
  // A branch on an indent that no later line shares: the skip stops at the end line.
  EXPECT_EQ(run({label(1), {scConditionalBranch, 1, {0, 1, 0}}, label(2, 2)}), (std::vector<int32_t>{1}));
  EXPECT_FALSE(world_.Foreground.IsRunning());
}

TEST_F(Interpreter, ABranchNestedDeeperThanItsListIsRefused) {
  // A list nests at most one level per line: a deeper branching line is a
  // damaged file, never a reason to grow the result bytes to its indent.
  struct Case {
    const char* Name;
    Line Branching;
  };
  const Case cases[] = {
      {"conditional branch", {scConditionalBranch, 0, {0, 1, 0}}},
      {"else line", {scElseBranch}},
      {"choice case", {scChoiceCase, 0, {0}}},
      {"choices", {scShowChoices, 0, {0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Indent 1 is the limit for a list of one command and its end line, and needs two result
    // bytes, for indents 0 and 1. Indent 1 << 30 would need about a gigabyte, so the check has to
    // come before the bytes are grown.
    for (const int32_t indent : {1, 1 << 30}) {
      // A refused line leaves its frame on the stack, and a choices line can leave the window in
      // use. Both are cleared so that each round starts alone.
      world_.Foreground.Clear();
      window().Close();
      Line deep = c.Branching;
      deep.Indent = indent;
      // Two lines: indent 1 is the deepest they can hold.
      TLcfgScriptData& frame = world_.Foreground.Push(0, list({deep}));
      if (indent == 1) {
        EXPECT_NO_THROW(world_.Foreground.ExecuteNext());
        EXPECT_EQ(frame.BranchResults->size(), 2u);
      } else {
        EXPECT_THROW(world_.Foreground.ExecuteNext(), ENestingTooDeep);
        // The frame can still be read after the throw, and its result bytes must not have grown.
        EXPECT_LE(frame.BranchResults->size(), 2u);
      }
    }
  }
}

TEST_F(Interpreter, UnknownCodesArePassedOver) {
  // The parameters and the text of an unknown line do no harm, and a negative code is treated like
  // one that is too large: both labels are reached.
  EXPECT_EQ(run({{99999, 0, {1, 2, 3}, "x"}, label(1), {-5}, label(2)}), (std::vector<int32_t>{1, 2}));
}

// ---- labels and loops

TEST_F(Interpreter, JumpsGoToTheFirstLabelOfTheirNumber) {
  // A jump goes on after its label; one to a missing label goes on with the next line.
  EXPECT_EQ(run({{scJumpToLabel, 0, {5}}, label(1), label(5), {scJumpToLabel, 0, {8}}, label(2)}),
            (std::vector<int32_t>{2}));
  world_.System().SetSwitch(1, 0);
  // Backwards: round once, then the switch lets it through.
  world_.Foreground.Push(0, list({label(1), {scConditionalBranch, 0, {0, 1, 1}}, mark(1, 1),
                                  {scJumpToLabel, 1, {1}}, {22011}, label(2)}));
  // Three single steps run label 1, the branch and the mark, and stop just before the jump. The
  // switch is turned on only then, so the jump goes back once, the branch now fails and label 2
  // follows. Label 1 is not in the trace because the jump lands behind it.
  world_.Foreground.ExecuteNext();
  world_.Foreground.ExecuteNext();
  world_.Foreground.ExecuteNext();  // the mark
  world_.System().SetSwitch(1, 1);
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{2}));
  EXPECT_EQ(marked(), 1);
}

TEST_F(Interpreter, BreaksLeaveTheInnermostLoop) {
  // The first break stands on indent 2 and leaves only the inner loop: 9 is skipped and the outer
  // body goes on with 3. The second break then leaves the outer loop, so that no label appears
  // twice.
  EXPECT_EQ(run({{scLoop},
                 label(1, 1),
                 {scLoop, 1},
                 label(2, 2),
                 {scBreakLoop, 2},
                 label(9, 2),
                 {scLoopEnd, 1},
                 label(3, 1),
                 {scBreakLoop, 1},
                 {scLoopEnd},
                 label(4)}),
            (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST_F(Interpreter, ALoopRepeatsUntilItsBreak) {
  world_.Foreground.Push(0, list({{scLoop}, label(1, 1), {scConditionalBranch, 1, {0, 1, 0}},
                                  {scBreakLoop, 2}, {22011, 1}, {scLoopEnd}, label(2)}));
  // With the switch off the loop has no way out, and only the limit of 12 commands ends this
  // trace, in the third round. The next trace goes on with the same frame: label 1 passes once
  // more, then the branch holds and the break leads to label 2.
  EXPECT_EQ(trace(world_.Foreground, 12), (std::vector<int32_t>{1, 1, 1}));
  world_.System().SetSwitch(1, 1);
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{1, 2}));
}

TEST_F(Interpreter, LoopEndsAndBreaksWithoutTheirPartner) {
  // The two cases differ. A loop end without a loop is passed over, but a break that finds no loop
  // end after it ends the frame, so its label 2 is never reached.
  EXPECT_EQ(run({label(1), {scLoopEnd}, label(2)}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(run({label(1), {scBreakLoop}, label(2)}), (std::vector<int32_t>{1}));
  EXPECT_FALSE(world_.Foreground.IsRunning());
}

TEST_F(Interpreter, ALoopWithoutAWaitRunsTheLimitPerFrame) {
  world_.Foreground.Push(0, list({{scLoop}, {scComment, 1}, {scLoopEnd}}));
  // CountTime makes TimeCount count, and here the count after one frame equals the pass limit. A
  // loop without a wait thus gives control back to the field each frame instead of freezing it.
  world_.Foreground.CountTime = 1;
  frame();
  EXPECT_EQ(world_.Foreground.TimeCount, TLcfgBaseScripter::kPassLimit);
}

// ---- waits

TEST_F(Interpreter, WaitsCountFrames) {
  struct Case {
    int32_t Tenths;
    int32_t Frames;  // frames before the next line runs
  };
  for (const Case c : {Case{0, 1}, Case{1, 6}, Case{5, 30}}) {
    SCOPED_TRACE(c.Tenths);
    // The mark is one more than the tenths, so it is never 0 and differs from case to case. A mark
    // left by an earlier case cannot end the counting loop too soon.
    world_.Foreground.Push(0, list({{scWait, 0, {c.Tenths}}, mark(c.Tenths + 1)}));
    int32_t frames = 0;
    while (marked() != c.Tenths + 1 && frames < 100) {
      frame();
      ++frames;
    }
    // The count includes the frame in which the mark runs, so one is taken off. A tenth is six
    // frames: with 1 the wait holds frames 1 to 6 and the mark runs in frame 7. A wait of 0 still
    // holds for one frame.
    EXPECT_EQ(frames - 1, c.Frames);
    untilIdle();
  }
}

TEST_F(Interpreter, AWaitForTheDecisionKeyWaitsForIt) {
  // The second parameter of 1 turns the wait into one for the decision key. Ten frames without the
  // key show that the 0 in the first parameter does not end it.
  world_.Foreground.Push(0, list({{scWait, 0, {0, 1}}, mark(5)}));
  for (int32_t i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(world_.Foreground.WaitingForDecision);
  EXPECT_NE(marked(), 5);
  world_.Keys.Down.insert(vk::kReturn);
  frame();
  EXPECT_EQ(marked(), 5);
  // One parameter only: an ordinary wait.
  world_.Foreground.Push(0, list({{scWait, 0, {1}}}));
  frame();
  EXPECT_FALSE(world_.Foreground.WaitingForDecision);
  // A tenth is six frames, and the frame that started the wait has already used one. The decision
  // key is still down here and does not shorten an ordinary wait.
  EXPECT_EQ(world_.Foreground.WaitFrames, 5);
}

TEST_F(Interpreter, ARouteWaitHoldsUntilEveryForcedRouteHasRun) {
  world_.Foreground.Push(0, list({label(1)}));
  // The flag is set by hand in place of a command. While the hero's forced route is active and not
  // done, ExecuteNext returns false and runs nothing. ForcedRouteDone alone releases the wait,
  // although the route still counts as active, and the next step clears the flag.
  world_.Foreground.WaitingForRoutes = 1;
  world_.HeroWalker.ForcedRouteActive = 1;
  EXPECT_FALSE(world_.Foreground.ExecuteNext());
  world_.HeroWalker.ForcedRouteDone = 1;
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{1}));
  EXPECT_FALSE(world_.Foreground.WaitingForRoutes);
}

// ---- calls and ends

TEST_F(Interpreter, CallsRunTheirListAndReturn) {
  const TLcfEventScriptList& called = list({label(10)});
  common(2, called);
  TLcfgEventItem& five = addEvent(5, 3, 3, list({label(20)}));
  TLcfEventPageItem& second = world_.Unit.Events.Find(5)->Pages.Obtain(2);
  // The condition keeps page 2 from becoming the event's current page. The call names the page by
  // number and runs it all the same.
  second.Condition.Flags = TLcfEventCondition::kSwitchA;
  second.Script.CopyFrom(list({label(30), {scEndEventProcessing}, label(99)}));
  world_.RebuildEvents();
  (void)five;
  world_.System().SetVariable(1, 5);
  world_.System().SetVariable(2, 2);
  // The first parameter of an event call says how the rest is read: 0 is a common event, 1 an
  // event and page given directly, 2 an event and page taken from variables. {2, 1, 2} reads
  // variables 1 and 2, which hold 5 and 2, and so calls page 2 of event 5. End of processing there
  // ends only the called page: 99 is skipped and the caller goes on with 4.
  EXPECT_EQ(run({{scCallCommonEvent, 0, {2}}, label(1), {scCallEvent, 0, {0, 2}}, label(2), {scCallEvent, 0, {1, 5, 1}},
                 label(3), {scCallEvent, 0, {2, 1, 2}}, label(4)}),
            (std::vector<int32_t>{10, 1, 10, 2, 20, 3, 30, 4}));
}

TEST_F(Interpreter, ACalledPageOfThisEventRunsAsThatEvent) {
  addEvent(5, 3, 3, list({{scCallEvent, 0, {1, kThisEventCharacter, 2}}}));
  TLcfEventPageItem& second = world_.Unit.Events.Find(5)->Pages.Obtain(2);
  second.Condition.Flags = TLcfEventCondition::kSwitchA;  // page 1 stays the event's page
  second.Script.CopyFrom(list({label(1), {scEraseEvent}}));
  world_.RebuildEvents();
  world_.Foreground.Push(5, event(5).Page->Script);
  world_.Foreground.ExecuteNext();
  // One step has run only the call, so the caller and the called page are both on the stack. The
  // new frame has to carry event id 5, since the erase command in it acts on the event of its own
  // frame.
  ASSERT_EQ(world_.Foreground.Frames.Count(), 2);
  EXPECT_EQ(world_.Foreground.TopFrame()->EventId, 5);
  trace(world_.Foreground);
  EXPECT_FALSE(event(5).Active) << "the called page erased its event";
}

TEST_F(Interpreter, CallsOfWhatDoesNotExistRaise) {
  addEvent(5, 3, 3, list({}));
  struct Case {
    std::vector<int32_t> Params;
    const char* Message;
  };
  // Each case breaks off at another step of the lookup: the common event, the event, and then the
  // page of an event that exists. In the last one the frame was pushed with event id 0, so there
  // is no event that "this event" could stand for.
  const Case cases[] = {
      {{0, 7}, "Event script referenced a common event that does not exist."},
      {{1, 6, 1}, "Event script referenced an event that does not exist."},
      {{1, 5, 4}, "Event script referenced an event page that does not exist."},
      {{1, kThisEventCharacter, 1}, "Event script referenced an event that does not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    world_.Foreground.Clear();
    world_.Foreground.Push(0, list({{scCallEvent, 0, c.Params}}));
    try {
      world_.Foreground.ExecuteNext();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
}

TEST_F(Interpreter, CallsThatNeverEndOverflowTheStack) {
  common(1, list({{scCallCommonEvent, 0, {1}}}));
  world_.Foreground.Push(0, world_.DataBase.CommonEvents.Find(1)->Script);
  try {
    frame();
    FAIL() << "no overflow";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event call stack overflow.");
  }
  // The whole recursion takes place within one field frame. The call that goes too deep leaves its
  // frame on the stack, so one more than the limit remains.
  EXPECT_EQ(world_.Foreground.Frames.Count(), TLcfgBaseScripter::kMaxCallDepth + 1);
}

TEST_F(Interpreter, EndingProcessingReturnsToTheCallerAndFinallyFreesTheEvent) {
  common(1, list({label(10), {scEndEventProcessing}, label(11)}));
  world_.HeroWalker.X = 3;
  world_.HeroWalker.Y = 4;
  // The hero stands at (3, 4), directly below the event at (3, 3), so Start() locks the event and
  // turns it to face down. Its own direction is left, and Facing has to return to that when its
  // frame ends.
  TLcfgEventItem& walker =
      addEvent(2, 3, 3, list({{scCallCommonEvent, 0, {1}}, label(1), {scEndEventProcessing}, label(2)}));
  walker.Direction = dirLeft;
  walker.Start();
  ASSERT_TRUE(walker.Locked);
  ASSERT_EQ(walker.Facing, dirDown);
  world_.System().MessageInUse = 1;
  world_.Foreground.Push(2, walker.Page->Script);
  // The first end of processing ends only the common event, so 11 is skipped and the caller goes
  // on with 1. The second ends the event's own frame, and only this releases the event and clears
  // MessageInUse.
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{10, 1}));
  EXPECT_FALSE(world_.Foreground.IsRunning());
  EXPECT_FALSE(walker.Locked);
  EXPECT_EQ(walker.Facing, dirLeft);
  EXPECT_FALSE(world_.System().MessageInUse);
}

TEST_F(Interpreter, AFrameWhoseEventIsGoneEndsQuietly) {
  // No event 42 exists. Ending the frame would normally release its event, and must cope with
  // finding none.
  world_.Foreground.Push(42, list({label(1)}));
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{1}));
  EXPECT_FALSE(world_.Foreground.IsRunning());
}

TEST_F(Interpreter, EraseTakesOnlyTheFramesOwnEvent) {
  TLcfgEventItem& e = addEvent(3, 2, 2, list({}));
  // This frame has event id 0, so the command has nothing to erase and event 3 stays active.
  run({{scEraseEvent}});
  EXPECT_TRUE(e.Active) << "a common event's frame has no event to erase";
  world_.Foreground.Push(3, list({{scEraseEvent}, label(1)}));
  // Erasing the event does not end its script: the label after the command still runs.
  EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{1}));
  EXPECT_FALSE(e.Active);
}

TEST_F(Interpreter, AnEscapeFromTheLastBattleEndsTheFrame) {
  for (const uint8_t outcome : {1, 0}) {
    // Puts the frame where it stands after an event battle, behind the battle line and with the
    // outcome in the result byte of indent 0. Outcome 1, an escape, ends the frame before the
    // label runs, while outcome 0 lets it go on. EndOnEscape is cleared either way, so it cannot
    // act on a later battle.
    world_.Foreground.Push(0, list({{10710}, label(1)})).Index = 1;
    world_.Foreground.TopFrame()->Branch(0) = outcome;
    world_.Foreground.EndOnEscape = 1;
    EXPECT_EQ(world_.Foreground.ExecuteNext(), outcome == 0);
    EXPECT_EQ(world_.Foreground.IsRunning(), outcome == 0);
    EXPECT_FALSE(world_.Foreground.EndOnEscape);
    world_.Foreground.Clear();
  }
}

TEST_F(Interpreter, AnEventBattleFillsTheBattleRequest) {
  world_.DataBase.Terrain.Obtain(3).Backdrop = "Cave";
  world_.System().SetVariable(7, 12);
  // The parameters are, in order: troop source, troop, backdrop mode, escape mode, defeat allowed,
  // first strike, condition, layout and terrain. In {1, 7, 1, 1, 1, 1, 3, 2} the troop is read
  // from variable 7, which holds 12, under condition 3 with layout 2. The layout counts only for a
  // named backdrop: the third case gives 1 and expects 0. A named backdrop without a layout
  // parameter gets 1, as in the last case.
  struct Case {
    std::vector<int32_t> Params;
    std::string Text;
    int32_t Troop, Condition, Terrain, Layout;
    std::string Backdrop;
    bool Escape, Defeat, FirstStrike, EndOnEscape;
  } cases[] = {
      // Troop 4 on the map's own backdrop, no escape, defeat is game over.
      {{0, 4, 0, 0, 0, 0}, "", 4, 0, 0, 0, "Meadow", false, false, false, false},
      // The troop in variable 7, a named backdrop with its layout, escape that ends the event.
      {{1, 7, 1, 1, 1, 1, 3, 2}, "Ruins", 12, 3, 0, 2, "Ruins", true, true, true, true},
      // A terrain's backdrop, escape with its own branch; a condition outside the five is normal.
      {{0, 2, 2, 2, 0, 0, 9, 1, 3}, "", 2, 0, 3, 0, "Cave", true, false, false, false},
      // A troop source that is neither: troop 0.
      {{5, 2, 1, 0, 0, 0, 4}, "Sky", 0, 4, 0, 1, "Sky", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text + " troop " + std::to_string(c.Troop));
    world_.System().MapBattleBackdrop = "Meadow";
    world_.Request = TBattleRequest{};
    // The first case gives no condition and expects 0, so the command has to overwrite this value
    // and not leave it standing.
    world_.Request.Condition = 77;  // what an earlier battle left
    const int32_t starts = world_.BattleStarts;
    world_.Foreground.Push(0, list({{scStartEventBattle, 0, c.Params, c.Text}}));
    world_.Foreground.ExecuteNext();
    const TBattleRequest& r = world_.Request;
    EXPECT_EQ(world_.BattleStarts, starts + 1);
    EXPECT_EQ(r.TroopId, c.Troop);
    EXPECT_EQ(r.Condition, c.Condition);
    EXPECT_EQ(r.TerrainId, c.Terrain);
    EXPECT_EQ(r.LayoutVariant, c.Layout);
    EXPECT_EQ(r.BackdropName, c.Backdrop);
    EXPECT_EQ(r.EscapeAllowed, c.Escape);
    EXPECT_EQ(r.DefeatAllowed, c.Defeat);
    EXPECT_EQ(r.FirstStrike, c.FirstStrike);
    EXPECT_TRUE(r.FromEvent);
    EXPECT_EQ(world_.Foreground.EndOnEscape != 0, c.EndOnEscape);
    // The outcome goes into the branch byte of the command's indent.
    EXPECT_TRUE(r.ResultTarget.IsLive());
    r.ResultTarget.Write(2);
    EXPECT_EQ(world_.Foreground.TopFrame()->Branch(0), 2);
    world_.Foreground.Clear();
    // The request outlives the frame that started the battle. Once the frame is gone the target
    // has to know it, or a late result would be written into freed memory.
    EXPECT_FALSE(r.ResultTarget.IsLive());
  }
}

TEST_F(Interpreter, TheBattleOutcomeCasesEnterTheirBranch) {
  for (uint8_t outcome : {0, 1, 2, 3}) {
    SCOPED_TRACE(outcome);
    // Escape mode 2 gives the escape a branch of its own, so outcome 1 enters label 2 and does not
    // end the frame. Defeat is allowed, so outcome 2 has its case too.
    world_.Foreground.Push(0, list({{scStartEventBattle, 0, {0, 1, 0, 2, 1, 0}},
                                    {scBattleVictoryCase},
                                    label(1, 1),
                                    {scBlockEnd, 1},
                                    {scBattleEscapeCase},
                                    label(2, 1),
                                    {scBlockEnd, 1},
                                    {scBattleDefeatCase},
                                    label(3, 1),
                                    {scBlockEnd, 1},
                                    {scBattleCasesEnd},
                                    label(4)}));
    world_.Foreground.ExecuteNext();
    // Plays the part of the battle: one step has started it, and the outcome is written before the
    // list goes on. Outcomes 0, 1 and 2 lead to labels 1, 2 and 3. Outcome 3 matches no case, so
    // only the common label 4 follows.
    world_.Request.ResultTarget.Write(outcome);
    std::vector<int32_t> expected;
    if (outcome < 3) expected.push_back(outcome + 1);
    expected.push_back(4);
    EXPECT_EQ(trace(world_.Foreground), expected);
    world_.Foreground.Clear();
  }
}

TEST_F(Interpreter, BattleEventsRunOnlyWhileAMonsterLives) {
  TLcfgBattleScripter events;
  EXPECT_FALSE(events.UpdateBattle(true));  // nothing to run
  events.Push(0, list({{scControlSwitches, 0, {0, 5, 5, 0}}, {scControlSwitches, 0, {0, 6, 6, 0}}}));
  // The result says whether a script is still on the stack. With false the script is kept but does
  // not move: its index stays 0 and switch 5 stays off. The later call with true runs both lines
  // in one go and returns false, because nothing is left.
  EXPECT_TRUE(events.UpdateBattle(false));
  EXPECT_EQ(events.TopFrame()->Index, 0);
  EXPECT_FALSE(world_.System().GetSwitch(5));
  EXPECT_FALSE(events.UpdateBattle(true));  // ran to its end within the frame
  EXPECT_FALSE(events.IsRunning());
  EXPECT_TRUE(world_.System().GetSwitch(5));
  EXPECT_TRUE(world_.System().GetSwitch(6));
}

TEST_F(Interpreter, ResolvesCharacterIds) {
  addEvent(7, 1, 1, list({}));
  // The frame supplies the event for "this event". The addresses are compared, so the very object
  // of the map must come back and not a copy. Id 8 belongs to no event and raises.
  TLcfgScriptData& frame = world_.Foreground.Push(7, list({}));
  EXPECT_EQ(&world_.Foreground.ResolveCharacter(kHeroCharacter, frame), &world_.HeroWalker);
  EXPECT_EQ(&world_.Foreground.ResolveCharacter(kThisEventCharacter, frame), &event(7));
  EXPECT_EQ(&world_.Foreground.ResolveCharacter(7, frame), &event(7));
  EXPECT_THROW(world_.Foreground.ResolveCharacter(8, frame), Exception);
}

// ---- game over, title

TEST_F(Interpreter, GameOverFadesTheCurrentSceneAndSwitches) {
  world_.DataBase.System.Music[smGameOver].FileName = "GameOverTune";
  for (const uint8_t scene : {kSceneField, kSceneBattle}) {
    world_.Fades.clear();
    world_.System().Scene = scene;
    run({{scGameOver}, label(1)});
    EXPECT_EQ(world_.System().Scene, kSceneGameOver);
    ASSERT_EQ(world_.Fades.size(), 1u);
    // The fade has to be started while the old scene is still the current one, so it carries the
    // field or the battle and not the game over scene. The list of fades and the music are emptied
    // for each round, since both are compared as a whole.
    EXPECT_EQ(world_.Fades[0].Scene, scene);
    EXPECT_EQ(world_.Fades[0].Step, 3);
    EXPECT_EQ(world_.Musics, std::vector<std::string>{"GameOverTune"});
    world_.Musics.clear();
    world_.Foreground.Clear();
  }
}

TEST_F(Interpreter, TheSaveCommandOpensTheSaveScene) {
  EXPECT_EQ(run({{scOpenSaveMenu}, label(1)}), (std::vector<int32_t>{1}));
  EXPECT_EQ(world_.SaveSceneOpenings, 1);
}

TEST_F(Interpreter, ReturnToTitleRaisesTheResetRequest) {
  world_.Foreground.Push(0, list({{scReturnToTitle}, label(1)}));
  EXPECT_THROW(world_.Foreground.ExecuteNext(), TTestWorld::TResetRequested);
}

// ---- messages

TEST_F(Interpreter, AMessageTakesItsLinesAndTheChoicesThatFit) {
  struct Case {
    const char* Name;
    int32_t TextLines;
    int32_t Choices;   // visible ones
    int32_t CancelType;
    bool Merged;
  };
  // The window has four lines, and the choices join the text only if all of them fit: 1 + 3 fills
  // it exactly, while 1 + 4 and 2 + 3 need five. The cancel case is no visible choice and takes no
  // line, so 1 + 3 with a cancel case still fits.
  const Case cases[] = {
      {"1 + 3", 1, 3, 0, true},
      {"1 + 4", 1, 4, 0, false},
      {"1 + 3 and a cancel case", 1, 3, 5, true},
      {"2 + 3", 2, 3, 0, false},
      {"4 + 0", 4, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLcfEventScriptList& commands = list({});
    // The list helper has already added an end line. It is removed because the lines are appended
    // one at a time here and the end line has to come last.
    commands.Clear();
    auto add = [&](int32_t code, int32_t indent, std::vector<int32_t> params, std::string text) {
      TLcfEventScriptLine& line = commands.AddLine();
      line.Code = code;
      line.Indent = indent;
      line.Params = std::move(params);
      line.String = std::move(text);
    };
    add(scShowMessage, 0, {}, "first");
    for (int32_t i = 1; i < c.TextLines; ++i) add(scMessageLine, 0, {}, "more");
    add(scShowChoices, 0, {c.CancelType}, "");
    for (int32_t i = 0; i < c.Choices; ++i) {
      add(scChoiceCase, 0, {i}, "choice");
      add(scComment, 1, {}, "");
    }
    if (c.CancelType == 5) {
      add(scChoiceCase, 0, {4}, "");
      add(scComment, 1, {}, "");
    }
    add(20141, 0, {}, "");
    add(scEnd, 0, {}, "");
    world_.Foreground.Push(0, commands);
    frame();
    EXPECT_EQ(window().LineCount(), c.TextLines + (c.Merged ? c.Choices : 0));
    // The index shows what the message has taken. For 1 + 3 it is 2, behind the text and the
    // choices line. For 2 + 3 it is also 2, but there it stands on the choices line, which still
    // has to run.
    EXPECT_EQ(world_.Foreground.TopFrame()->Index, c.TextLines + (c.Merged ? 1 : 0));
    EXPECT_TRUE(world_.Foreground.WaitingForMessage);
    world_.Foreground.Clear();
    window().Release();
  }
}

TEST_F(Interpreter, TheChosenCaseRuns) {
  struct Case {
    const char* Name;
    int32_t CancelType;
    std::vector<int> Keys;
    int32_t Mark;
  };
  // The cancel type is 0 for none, the number of a choice counted from 1, or 5 for the cancel
  // case, whose parameter is 4. With type 0 the escape key must leave the window open, so that the
  // decision key after it still picks the first choice.
  const Case cases[] = {
      {"decision on the first", 0, {vk::kReturn}, 10},
      {"down, decision", 0, {vk::kDown, vk::kReturn}, 11},
      {"cancel picks the second", 2, {vk::kEscape}, 11},
      {"cancel without a cancel choice does nothing", 0, {vk::kEscape, vk::kReturn}, 10},
      {"cancel case", 5, {vk::kEscape}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Two cases expect 10, so the mark is cleared first. Otherwise an earlier result could pass
    // for the new one.
    world_.System().MessageTransparency = 0;
    world_.Foreground.Push(0, list({{scShowMessage, 0, {}, "Well?"},
                                    {scShowChoices, 0, {c.CancelType}},
                                    {scChoiceCase, 0, {0}, "Yes"},
                                    mark(10, 1),
                                    {scChoiceCase, 0, {1}, "No"},
                                    mark(11, 1),
                                    {scChoiceCase, 0, {4}},
                                    mark(14, 1),
                                    {20141}}));
    untilShown();
    for (int key : c.Keys) press(key);
    untilIdle();
    EXPECT_EQ(marked(), c.Mark);
  }
}

TEST_F(Interpreter, ChoicesThatDoNotFitOpenAfterTheMessage) {
  world_.Foreground.Push(0, list({{scShowMessage, 0, {}, "Pick one."},
                                  {scShowChoices, 0, {0}},
                                  {scChoiceCase, 0, {0}, "A"},
                                  {scChoiceCase, 0, {1}, "B"},
                                  {scChoiceCase, 0, {2}, "C"},
                                  {scChoiceCase, 0, {3}, "D"},
                                  mark(13, 1),
                                  {20141}}));
  // One line of text and four choices make five lines, so two windows follow each other. The first
  // shows the text alone and has to be confirmed before the second opens with the four choices.
  // Only the last choice has a body, so 13 proves that the cursor wrapped from the first choice to
  // it.
  untilShown();
  EXPECT_EQ(window().LineCount(), 1);
  press(vk::kReturn);
  untilShown();
  EXPECT_EQ(window().LineCount(), 4);
  press(vk::kUp);  // the cursor wraps to the last choice
  press(vk::kReturn);
  untilIdle();
  EXPECT_EQ(marked(), 13);
}

TEST_F(Interpreter, ANumberInputStoresItsVariable) {
  for (const bool withMessage : {true, false}) {
    SCOPED_TRACE(withMessage);
    // A value other than the expected 0, so that the check at the end shows the input really was
    // stored. The decision key accepts the input unchanged, and it starts at 0, not at the
    // variable's value.
    world_.System().SetVariable(5, 77);
    if (withMessage)
      world_.Foreground.Push(0, list({{scShowMessage, 0, {}, "How many?"}, {scInputNumber, 0, {2, 5}}}));
    else
      world_.Foreground.Push(0, list({{scInputNumber, 0, {3, 5}}}));
    frame();
    // The parameters of the input are the digits and the variable. With a message before it, the
    // input joins the same window, so both are known after the first frame, before the text has
    // been typed.
    EXPECT_EQ(window().Digits, withMessage ? 2 : 3);
    EXPECT_EQ(window().NumberVariable, 5);
    EXPECT_EQ(window().LineCount(), withMessage ? 1 : 0);
    untilShown();
    press(vk::kReturn);
    untilIdle();
    EXPECT_EQ(world_.System().GetVariable(5), 0);
  }
}

TEST_F(Interpreter, CommandsWaitForTheWindowAsTheirKindRequires) {
  world_.Foreground.Push(0, list({{scShowMessage, 0, {}, "Hi"}, mark(4), {scGameOver}}));
  frame();
  for (int32_t i = 0; i < 20; ++i) frame();
  EXPECT_NE(marked(), 4) << "message options wait while the message shows";
  press(vk::kReturn);  // the window starts closing
  // press() has already run two frames, and the window must still be closing after them. The
  // checks that follow depend on this: a command allowed during closing has run, while one that
  // needs the window closed has not.
  EXPECT_GT(window().State(), 0);
  EXPECT_EQ(marked(), 4) << "message options go on while the window closes";
  EXPECT_NE(world_.System().Scene, kSceneGameOver) << "game over waits until the window is closed";
  untilIdle();
  EXPECT_EQ(world_.System().Scene, kSceneGameOver);
}

TEST_F(Interpreter, PooledTextsOpenTheWindowPageByPage) {
  world_.Pool.Push("one");
  world_.Pool.Push("");
  world_.Pool.Push("two");
  world_.System().MessageInUse = 1;
  frame();
  EXPECT_EQ(window().LineCount(), 1);
  // An empty text ends a page. The window takes "one" and the empty text after it, and leaves
  // "two" in the pool for the next window.
  EXPECT_EQ(world_.Pool.Count(), 1);
  EXPECT_TRUE(world_.Foreground.WaitingForMessage);
  EXPECT_FALSE(world_.System().MessageInUse) << "pooled texts show no face";
}

TEST_F(Interpreter, FaceAndOptionsGoToTheGlobalState) {
  run({{scChangeFace, 0, {5, 1, 1}, "Hero"}, {scMessageOptions, 0, {1, 0, 0, 1}}});
  const TLcfgSystem& system = world_.System();
  EXPECT_EQ(system.FaceName, "Hero");
  EXPECT_EQ(system.FaceIndex, 5);
  EXPECT_EQ(system.FaceRight, 1);
  EXPECT_TRUE(system.FaceMirrored);
  EXPECT_EQ(system.MessageTransparency, 1);
  EXPECT_EQ(system.MessagePosition, 0);
  EXPECT_FALSE(system.MessageAvoidHero);
  EXPECT_TRUE(system.MessageEventsContinue);
}

// ---- the foreground's choice

TEST_F(Interpreter, StartedEventsRunOneAtATimeAboveTheAutoStartCommonEvent) {
  common(1, list({mark(1), {scWait, 0, {1}}}), TLcfCommonEventItem::kAutoStart);
  TLcfgEventItem& first = addEvent(2, 1, 1, list({mark(2), {scWait, 0, {1}}}));
  world_.AddMapEvent(3, 2, 2, "Walker");
  world_.Unit.Events.Find(3)->Pages.GetItem(0)->Script.CopyFrom(list({mark(3)}));
  world_.RebuildEvents();
  // Both events are looked up after the last rebuild, since the second event was added after
  // addEvent had returned its reference.
  TLcfgEventItem& a = event(2);
  TLcfgEventItem& b = event(3);
  (void)first;
  a.Start();
  a.StartedByActionKey = 1;
  frame();
  // Both frames were pushed in the same field frame: the common event lies below and the started
  // map event above it, so 2 is the mark to be seen. Taking the event also clears its Started flag
  // and carries the action key over to the frame.
  ASSERT_EQ(world_.Foreground.Frames.Count(), 2);
  EXPECT_EQ(world_.Foreground.TopFrame()->EventId, 2) << "the map event runs first";
  EXPECT_TRUE(world_.Foreground.TopFrame()->ByActionKey);
  EXPECT_FALSE(a.Started);
  EXPECT_EQ(marked(), 2);
  b.Start();
  for (int32_t i = 0; i < 5; ++i) frame();
  EXPECT_TRUE(b.Started) << "not taken while another event's frame is on the stack";
  // Event 2 waits six frames, so it still holds the stack during the five above. The common event
  // is now taken off auto start, so that marked() can settle on the 3 of event 3 and not on the
  // common event's 1.
  world_.DataBase.CommonEvents.Find(1)->Trigger = TLcfCommonEventItem::kCalled;
  for (int32_t i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(b.Started);
  EXPECT_EQ(marked(), 3);
}

TEST_F(Interpreter, TheForegroundRestsWhileTheBattleSaysSo) {
  world_.Foreground.Push(0, list({mark(8)}));
  world_.BattleGoesOn = false;
  frame();
  EXPECT_NE(marked(), 8);
  world_.BattleGoesOn = true;
  frame();
  EXPECT_EQ(marked(), 8);
}

TEST_F(Interpreter, F10InATestPlayEndsTheTopFrame) {
  for (const bool testPlay : {true, false}) {
    SCOPED_TRACE(testPlay);
    Startup().IsTestPlay = testPlay;
    // The wait for the decision key holds the called frame for as long as the test needs. Two
    // frames therefore stand on the stack until F10 ends the upper one.
    common(1, list({{scWait, 0, {0, 1}}}));
    world_.Foreground.Clear();
    world_.Foreground.Push(0, list({{scCallCommonEvent, 0, {1}}, {scWait, 0, {10}}}));
    frame();
    ASSERT_EQ(world_.Foreground.Frames.Count(), 2);
    world_.HeroWalker.ForcedRouteActive = 1;
    world_.Keys.Down.insert(vk::kF10);
    frame();
    world_.Keys.Down.erase(vk::kF10);
    EXPECT_EQ(world_.Foreground.Frames.Count(), testPlay ? 1 : 2);
    // In a test play F10 also gives up the hero's forced route, so a script stuck on a route can
    // be left as well. Outside a test play the key changes neither the stack nor the route.
    EXPECT_EQ(world_.HeroWalker.ForcedRouteActive != 0, !testPlay);
  }
}

// ---- parallel processes

TEST_F(Interpreter, AParallelProcessStartsOverAndReturnsFromCalls) {
  TLcfgRegularScripter process;
  common(1, list({label(10), {scEndEventProcessing}, label(11)}));
  process.Push(0, list({label(1), {scCallCommonEvent, 0, {1}}, label(2), {scEndEventProcessing}, label(3)}));
  // The nine commands are label 1, the call, label 10, its end, label 2, the end, and then label
  // 1, the call and label 10 again. An end of processing in the called list returns to the caller.
  // In the lowest frame it does not empty the stack but starts the list over, and so 3 and 11
  // never appear.
  EXPECT_EQ(trace(process, 9), (std::vector<int32_t>{1, 10, 2, 1, 10}));
  EXPECT_EQ(process.Frames.Count(), 2);
}

TEST_F(Interpreter, AParallelProcessWaitsForItsMessage) {
  TLcfgRegularScripter process;
  process.Push(0, list({{scShowMessage, 0, {}, "Psst"}, mark(6)}));
  process.UpdateParallel();
  EXPECT_TRUE(window().IsOpen());
  process.UpdateParallel();
  EXPECT_NE(marked(), 6);
  // Closes the window at once, without a key or a closing phase. The second update above was held
  // by the open window, and the third may now go on to the mark.
  window().Release();
  process.UpdateParallel();
  EXPECT_EQ(marked(), 6);
}

// ---- saves

TEST_F(Interpreter, ASaveKeepsTheStackAndTheWaits) {
  TLcfgScripter& saved = world_.Foreground;
  saved.Push(0, list({label(1), {scWait, 0, {3}}})).Index = 1;
  TLcfgScriptData& top = saved.Push(4, list({{scShowMessage, 0, {}, "Saved"}, label(2)}));
  top.Index = 1;
  top.ByActionKey = 1;
  // Setting indent 2 before indent 0 grows the result bytes to three and leaves the middle one at
  // 0, so {1, 0, 255} has to come back. 255 is the largest value a byte can hold.
  top.Branch(2) = 255;
  top.Branch(0) = 1;
  saved.WaitingForMessage = 1;
  saved.WaitFrames = 9;
  saved.WaitingForKey = 1;
  saved.KeyVariable = 300;
  saved.KeyDecision = saved.KeyUp = 1;
  saved.TimeVariable = 12;
  saved.CountTime = 1;
  saved.WaitingForDecision = 1;
  WriteStream out;
  saved.SaveToStream(out);

  TLcfgScripter loaded;
  ReadStream in(out.Bytes());
  loaded.LoadFromStream(in);
  ASSERT_EQ(loaded.Frames.Count(), 2);
  const TLcfgScriptData& frame = *loaded.TopFrame();
  EXPECT_EQ(frame.Id, 2);
  EXPECT_EQ(frame.EventId, 4);
  EXPECT_EQ(frame.Index, 1);
  EXPECT_TRUE(frame.ByActionKey);
  EXPECT_EQ(*frame.BranchResults, (std::vector<uint8_t>{1, 0, 255}));
  // Two lines and the end line that the list helper adds. The save holds the commands themselves,
  // so a loaded frame does not need the list it was pushed with.
  ASSERT_EQ(frame.Commands.Count(), 3);
  EXPECT_EQ(frame.Commands.GetLine(0).String, "Saved");
  EXPECT_EQ(loaded.Frames.GetItem(0)->Commands.GetLine(1).Params, (std::vector<int32_t>{3}));
  EXPECT_TRUE(loaded.WaitingForMessage && loaded.WaitingForKey && loaded.WaitingForDecision && loaded.CountTime);
  EXPECT_EQ(loaded.WaitFrames, 9);
  // 300 is 256 + 44, so 44 comes back.
  EXPECT_EQ(loaded.KeyVariable, 300 & 0xFF) << "the save keeps the low byte";
  EXPECT_TRUE(loaded.KeyDecision && loaded.KeyUp);
  EXPECT_FALSE(loaded.KeyCancel);
  EXPECT_EQ(loaded.TimeVariable, 12);

  world_.Unit.SaveCount = 3;  // the map was edited since
  TLcfgScripter stale;
  // The same bytes as before, read under another count for the map. The saved frames are dropped
  // as a whole, so the interpreter starts with an empty stack.
  ReadStream again(out.Bytes());
  stale.LoadFromStream(again);
  EXPECT_FALSE(stale.IsRunning());
}

TEST_F(Interpreter, AResultReachesOnlyAFrameThatStillExists) {
  TLcfgScriptData& frame = world_.Foreground.Push(0, list({}));
  const TResultTarget target = frame.BranchTarget(1);
  target.Write(3);
  EXPECT_EQ(frame.Branch(1), 3);
  // The frame's state replaced by a save's: the old target no longer reaches it.
  frame.Clear();
  target.Write(2);
  EXPECT_EQ(frame.Branch(1), 0);
  const TResultTarget second = world_.Foreground.TopFrame()->BranchTarget(0);
  world_.Foreground.EndScript();
  EXPECT_FALSE(second.IsLive());
  second.Write(1);  // nothing to write into, nothing happens
}

// ---- the real games

// The top-level chunks of a save file by id.
std::map<int32_t, std::vector<uint8_t>> saveChunks(const std::string& path) {
  const std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  // After the signature the file is a plain run of id, length and payload up to its last byte.
  // ReadView only points into `bytes`, so each payload is copied before the function returns. If
  // an id came twice, the later payload would replace the earlier one.
  ReadStream in(bytes);
  ReadSignature(in, kSaveDataSignature);
  std::map<int32_t, std::vector<uint8_t>> chunks;
  while (in.Remaining() > 0) {
    const int32_t id = ReadPackedInt(in);
    const std::string_view payload = in.ReadView(ReadPackedLength(in));
    chunks[id].assign(payload.begin(), payload.end());
  }
  return chunks;
}

// An integer chunk of a record, or 0.
int32_t recordInt(const std::vector<uint8_t>& record, int32_t wanted) {
  // Chunk() moves past the whole payload, so chunks with other ids are skipped without being
  // understood. An id of 0 ends the record, even if bytes follow.
  ReadStream in(record);
  while (in.Remaining() > 0) {
    const int32_t id = ReadPackedInt(in);
    if (id == 0) break;
    ReadStream payload = in.Chunk(ReadPackedLength(in));
    if (id == wanted) return ReadPackedInt(payload);
  }
  return 0;
}

// Every frame stands inside its list, numbered by its depth.
void expectSound(const TLcfgBaseScripter& interpreter) {
  // Ids count from 1, so the lowest frame has id 1. An index equal to the number of commands is
  // allowed: it stands behind the last line, where a frame is that has just run out.
  for (int32_t i = 0; i < interpreter.Frames.Count(); ++i) {
    const TLcfgScriptData& frame = *interpreter.Frames.GetItem(i);
    EXPECT_EQ(frame.Id, i + 1);
    EXPECT_GE(frame.Index, 0);
    EXPECT_LE(frame.Index, frame.Commands.Count());
  }
}

TEST_F(Interpreter, ReadsTheEventsAndInterpretersOfTheRealSaves) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t saves = 0, frames = 0;
  for (const std::string& game : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + game + "/";
    world_.DataBase.LoadDataBase(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".lsd") continue;
      SCOPED_TRACE(game + "/" + name);
      ++saves;
      std::map<int32_t, std::vector<uint8_t>> chunks = saveChunks(entry.path().string());
      // The order is needed: the hero's record names the map to load, and the events have to be
      // rebuilt from that map before chunk 111 fills them with their saved state.
      test::LoadBytes(world_.System(), chunks[101]);
      test::LoadBytes(save_->Actors, chunks[108]);
      test::LoadBytes(world_.PartyState, chunks[109]);
      test::LoadBytes(world_.HeroWalker, chunks[104]);
      world_.Unit.LoadMap(folder, world_.HeroWalker.MapId, world_.DataBase);
      // These saves are older than their games' map and database files (the
      // counts the hero recorded differ), so a game would start their events
      // and interpreters afresh; they are read as if the files matched, so
      // that every saved record is parsed.
      EXPECT_NE(recordInt(chunks[104], 132), world_.DataBase.System.SaveCount);
      world_.SavedMapSaveCount = world_.Unit.SaveCount;
      world_.SavedDatabaseSaveCount = world_.DataBase.System.SaveCount;
      world_.RebuildEvents();
      test::LoadBytes(world_.Map, chunks[111]);
      for (int32_t i = 0; i < world_.Map.Events.Count(); ++i) {
        TLcfgEventItem& live = static_cast<TLcfgEventItem&>(*world_.Map.Events.GetItem(i));
        // An event the edited map no longer has stays without a page.
        const TLcfgEventItem fresh(live.Id);
        EXPECT_EQ(live.PageId(), fresh.PageId()) << "event " << live.Id;
        if (live.Page) {
          EXPECT_TRUE(IsValidRouteIndex(live.Page->MoveRoute, live.RouteIndex));
        }
        expectSound(live.Interpreter);
      }
      TLcfgScripter foreground;
      test::LoadBytes(foreground, chunks[113]);
      expectSound(foreground);
      frames += foreground.Frames.Count();
      // Compares a first writing with a second one made from it, not with the bytes of the file.
      // What is checked is that nothing the interpreter keeps is lost or changed on its way
      // through a save.
      const std::vector<uint8_t> written = test::SavedBytes(foreground);
      TLcfgScripter again;
      test::LoadBytes(again, written);
      EXPECT_EQ(test::SavedBytes(again), written);

      test::LoadBytes(world_.Common, chunks[114]);
      EXPECT_EQ(world_.Common.Count(), world_.DataBase.CommonEvents.Count());
      for (int32_t i = 0; i < world_.Common.Count(); ++i) expectSound(world_.Common.GetItem(i)->Interpreter);
      const std::vector<uint8_t> common = test::SavedBytes(world_.Common);
      // Emptied before reading, so that equal bytes can come only from what was read and not from
      // state still in place.
      world_.Common.Reset();
      test::LoadBytes(world_.Common, common);
      EXPECT_EQ(test::SavedBytes(world_.Common), common);
    }
  }
  // Both totals belong to the fixture saves, and change when a save is added or removed.
  EXPECT_EQ(saves, 5);
  EXPECT_EQ(frames, 5) << "each save was taken inside a running event";
}

// ---- the shop and the name entry

TEST_F(Interpreter, TheShopCommandFillsItsRequestAndItsOutcomeChoosesTheBranch) {
  for (const uint8_t outcome : {0, 1}) {
    SCOPED_TRACE(outcome);
    world_.System().Scene = kSceneField;
    world_.System().MessageInUse = 0;
    // The first parameter is the kind of shop, the second the set of messages, and the goods start
    // at the fifth: {1, 2, 0, 0, 3, 1, 2} offers 3, 1 and 2 in that order.
    world_.Foreground.Push(0, list({{scStartShop, 0, {1, 2, 0, 0, 3, 1, 2}},
                                    {scShopTradedCase, 0},
                                    label(10, 1),
                                    {scBlockEnd, 1},
                                    {scShopNoTradeCase, 0},
                                    label(11, 1),
                                    {scBlockEnd, 1},
                                    {scShopCasesEnd, 0},
                                    label(12)}));
    world_.Foreground.ExecuteNext();
    EXPECT_EQ(world_.System().Scene, kSceneShop);
    EXPECT_EQ(world_.Shop.Kind, 1);
    EXPECT_EQ(world_.Shop.MessageSet, 2);
    EXPECT_EQ(world_.Shop.Goods, (std::vector<int32_t>{3, 1, 2}));
    EXPECT_TRUE(world_.System().MessageInUse);  // the shop shows the face beside its texts
    ASSERT_TRUE(world_.Shop.Outcome.IsLive());
    world_.Shop.Outcome.Write(1);  // as the shop does on entry
    // The last write counts. The shop enters with 1, no trade, and a purchase or sale turns it to
    // 0, which leads to label 10. If it stays 1, label 11 follows. Label 12 comes after either
    // case.
    world_.Shop.Outcome.Write(outcome);
    world_.System().Scene = kSceneField;
    EXPECT_EQ(trace(world_.Foreground), (std::vector<int32_t>{outcome == 0 ? 10 : 11, 12}));
    EXPECT_FALSE(world_.Shop.Outcome.IsLive());  // the frame is gone: a late write reaches nothing
  }
}

TEST_F(Interpreter, TheNameEntryCommandFillsItsRequest) {
  world_.System().Scene = kSceneField;
  world_.Foreground.Push(0, list({{scStartNameEntry, 0, {1, 1, 0}}, label(1)}));
  // A single step, so the request can be looked at while the frame still stands before label 1.
  // The parameters are the actor, the page of letters and whether the current name is shown.
  world_.Foreground.ExecuteNext();
  EXPECT_EQ(world_.System().Scene, kSceneName);
  EXPECT_EQ(world_.Name.ActorId, 1);
  EXPECT_EQ(world_.Name.Page, 1);
  EXPECT_EQ(world_.Name.ShowCurrentName, 0);
}

TEST_F(Interpreter, OpenMainMenuHandsTheFrameToTheMenu) {
  world_.System().Scene = kSceneField;
  world_.Foreground.Push(0, list({label(1), {scOpenMainMenu}, label(2)}));
  // UpdateForeground would run on to the end of the list, but the change of scene has to stop it
  // right behind the command. The trace afterwards shows that label 2 had not run yet.
  world_.Foreground.UpdateForeground();
  EXPECT_EQ(world_.System().Scene, kSceneMenu);
  // The rest of the list runs once the field is back.
  ASSERT_TRUE(world_.Foreground.IsRunning());
  EXPECT_EQ(trace(world_.Foreground), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace veldra
