// Live map events on a map built in memory: which page they choose, what a
// page change keeps, how their triggers fire, how walkers move and what a
// save keeps.
#include "field/LGD_Event.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/GameRandom.h"
#include "data/StreamUtils.h"
#include "field/FieldWorldSupport.h"

namespace veldra {
namespace {

using test::TTestWorld;

// Gives each test a fresh world. world_.Unit holds the events as the map stores them,
// world_.Map.Events the live ones made from them. Changes to a stored page therefore belong before
// RebuildEvents, while switches changed later take effect through RefreshAll.
class MapEvents : public ::testing::Test {
 protected:
  MapEvents() {
    // Startup state and random numbers are shared by the whole program, so both are reset to keep
    // a test independent of those run before it.
    Startup() = TStartupState{};
    SeedRandom(7);
    world_.HeroWalker.X = 0;
    world_.HeroWalker.Y = 0;
  }

  // The map unit's event `id` at (x, y) with `pages` default pages, each with one command before its end.
  TLcfEventItem& addEvent(int32_t id, int32_t x, int32_t y, int32_t pages = 1) {
    world_.AddMapEvent(id, x, y, "Walker");
    TLcfEventItem& event = *world_.Unit.Events.Find(id);
    // AddMapEvent has already made page 1, so only the pages from 2 on are created here.
    for (int32_t p = 2; p <= pages; ++p) event.Pages.Obtain(p).CharSet = "Walker";
    for (int32_t p = 0; p < event.Pages.Count(); ++p) {
      TLcfEventPageItem& page = *event.Pages.GetItem(p);
      page.Layer = layerSame;
      giveCommands(page);
    }
    return event;
  }
  // Replaces the page's script with a comment and the end line. The comment matters: a script with
  // only its end line counts as empty, and such an event does not start.
  static void giveCommands(TLcfEventPageItem& page) {
    page.Script.Clear();
    TLcfEventScriptLine& comment = page.Script.AddLine();
    comment.Code = scComment;
    page.Script.AddLine().Code = scEnd;
  }
  // Takes the page's id, which counts from 1, unlike the index of GetItem, which counts from 0.
  TLcfEventPageItem& page(int32_t id, int32_t pageId) { return world_.Unit.Events.Find(id)->Pages.PageById(pageId); }
  // The cast holds because the world creates its events through NewMapEvent. Call it after
  // RebuildEvents, since before that there is no live event to find.
  TLcfgEventItem& live(int32_t id) { return static_cast<TLcfgEventItem&>(world_.Map.Events.ById(id)); }

  TTestWorld world_{NewMapEvent};
};

// ---- page selection

TEST_F(MapEvents, ChoosesTheLastPageWhoseConditionsAllHold) {
  struct Case {
    const char* Name;
    std::function<void(TLcfEventCondition&)> Condition;  // of page 2; page 1 has none
    std::function<void(TTestWorld&)> State;
    int32_t Page;
  };
  // Sets only the flag, so the condition tests the ids it has by default; for switch A that is
  // switch 1, as the cases below show.
  auto flags = [](uint8_t f) { return [f](TLcfEventCondition& c) { c.Flags = f; }; };
  auto none = [](TTestWorld&) {};
  // The comparison codes are 0 equal, 1 at least, 2 at most, 3 greater, 4 less and 5 not equal. A
  // code outside these lets the page pass.
  auto variable = [](int32_t compare) {
    return [compare](TLcfEventCondition& c) {
      c.Flags = TLcfEventCondition::kVariable;
      c.VariableId = 4;
      c.VariableValue = 10;
      c.VariableCompare = compare;
    };
  };
  auto withVariable = [](int32_t v) { return [v](TTestWorld& w) { w.System().SetVariable(4, v); }; };
  // Page 1 has no condition, so a result of 2 means that page 2's condition held and 1 that it
  // failed. Timers count 60 frames to a second and the rest is dropped: 5 * 60 + 59 frames are
  // still 5 seconds and satisfy a limit of 5, while 6 * 60 frames do not.
  const Case cases[] = {
      {"switch A off", flags(TLcfEventCondition::kSwitchA), none, 1},
      {"switch A on", flags(TLcfEventCondition::kSwitchA), [](TTestWorld& w) { w.System().SetSwitch(1, 1); }, 2},
      {"switch B off, A on",
       [](TLcfEventCondition& c) {
         // Both switches are asked for but only switch 1 is turned on, so a single failing
         // condition is enough to rule the page out.
         c.Flags = TLcfEventCondition::kSwitchA | TLcfEventCondition::kSwitchB;
         c.SwitchB = 2;
       },
       [](TTestWorld& w) { w.System().SetSwitch(1, 1); }, 1},
      {"equal holds", variable(0), withVariable(10), 2},
      {"equal fails", variable(0), withVariable(11), 1},
      {"at least holds", variable(1), withVariable(10), 2},
      {"at least fails", variable(1), withVariable(9), 1},
      {"at most holds", variable(2), withVariable(10), 2},
      {"at most fails", variable(2), withVariable(11), 1},
      {"greater fails at equal", variable(3), withVariable(10), 1},
      {"greater holds", variable(3), withVariable(11), 2},
      {"less fails at equal", variable(4), withVariable(10), 1},
      {"less holds", variable(4), withVariable(-3), 2},
      {"not equal fails", variable(5), withVariable(10), 1},
      {"not equal holds", variable(5), withVariable(0), 2},
      {"unknown comparison passes", variable(9), withVariable(-100), 2},
      {"item not held", [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kItem; c.ItemId = 3; }, none, 1},
      {"item held", [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kItem; c.ItemId = 3; },
       [](TTestWorld& w) { w.PartyState.AddItems(3, 1); }, 2},
      {"actor absent", [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kActor; c.ActorId = 2; },
       [](TTestWorld& w) { w.PartyState.Members = {1}; }, 1},
      {"actor present", [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kActor; c.ActorId = 2; },
       [](TTestWorld& w) { w.PartyState.Members = {1, 2}; }, 2},
      {"timer 1 above the seconds",
       [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kTimer1; c.Timer1Seconds = 5; },
       [](TTestWorld& w) { w.PartyState.Timers[0].Frames = 6 * 60; }, 1},
      {"timer 1 at the seconds",
       [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kTimer1; c.Timer1Seconds = 5; },
       [](TTestWorld& w) { w.PartyState.Timers[0].Frames = 5 * 60 + 59; }, 2},
      {"timer 2 above the seconds",
       [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kTimer2; c.Timer2Seconds = 1; },
       [](TTestWorld& w) { w.PartyState.Timers[1].Frames = 120; }, 1},
      {"timer 2 below the seconds",
       [](TLcfEventCondition& c) { c.Flags = TLcfEventCondition::kTimer2; c.Timer2Seconds = 1; },
       [](TTestWorld& w) { w.PartyState.Timers[1].Frames = 30; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new world for each case keeps switches, items and timers from carrying over.
    TTestWorld world(NewMapEvent);
    world.AddMapEvent(1, 3, 3, "Walker");
    TLcfEventItem& event = *world.Unit.Events.Find(1);
    c.Condition(event.Pages.Obtain(2).Condition);
    // The state has to be in place before RebuildEvents, because that is when the event picks its
    // page.
    c.State(world);
    world.RebuildEvents();
    EXPECT_EQ(static_cast<TLcfgEventItem&>(world.Map.Events.ById(1)).PageId(), c.Page);
  }
}

// Page 1 is valid too, since its switch is on; page 3 still wins because the highest page that
// holds is taken, not the first.
TEST_F(MapEvents, ALaterPageWithoutConditionsAlwaysWins) {
  addEvent(1, 3, 3, 3);
  page(1, 1).Condition.Flags = TLcfEventCondition::kSwitchA;
  page(1, 2).Condition.Flags = TLcfEventCondition::kSwitchB;
  world_.System().SetSwitch(1, 1);
  world_.RebuildEvents();
  EXPECT_EQ(live(1).PageId(), 3);
}

// The event has one page that depends on switch 1. Turning the switch off and on again shows what
// is dropped with the page and what returns with it.
TEST_F(MapEvents, WithoutAPageTheEventVanishesAndStopsItsProcess) {
  addEvent(1, 3, 3);
  TLcfEventPageItem& only = page(1, 1);
  only.Condition.Flags = TLcfEventCondition::kSwitchA;
  only.Trigger = trParallel;
  world_.System().SetSwitch(1, 1);
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  // The parallel process has to be running before the page is taken away, or its stopping could
  // not be seen.
  world_.Frame();
  ASSERT_TRUE(event.Interpreter.IsRunning());
  event.Start();
  ASSERT_TRUE(event.Started);

  world_.System().SetSwitch(1, 0);
  // Changing the switch through System() does not choose a new page by itself here; the refresh
  // does.
  world_.Map.Events.RefreshAll();
  EXPECT_FALSE(event.HasPage());
  EXPECT_EQ(event.Trigger(), trNoPage);
  EXPECT_EQ(event.PageId(), 0);
  EXPECT_TRUE(event.Through);
  EXPECT_FALSE(event.Started);
  const int32_t count = event.Interpreter.TimeCount;
  world_.Frame();
  EXPECT_EQ(event.Interpreter.TimeCount, count) << "the parallel process ran without a page";

  world_.System().SetSwitch(1, 1);
  world_.Map.Events.RefreshAll();
  EXPECT_TRUE(event.HasPage());
  // Through was set only because the event had no page, so it goes back to the value of the page.
  EXPECT_FALSE(event.Through);
  EXPECT_FALSE(event.Interpreter.IsRunning()) << "the page came back with a fresh process";
}

// Two decisions are checked apart from each other. The facing is kept only if both pages have the
// same direction and pattern; otherwise it is taken from the new page. The place in the route is
// kept only if the route codes are equal in value and number; otherwise the route starts again at
// 0.
TEST_F(MapEvents, APageChangeKeepsFacingAndRouteWhereThePagesAgree) {
  struct Case {
    const char* Name;
    uint8_t Direction2;
    int32_t Pattern2;
    std::vector<int32_t> Route2;
    uint8_t Facing;     // expected after the change
    int32_t RouteIndex; // expected after the change
  };
  const Case cases[] = {
      {"same direction, pattern and route codes", dirLeft, 1, {0, 1, 2}, dirUp, 2},
      {"other direction", dirRight, 1, {0, 1, 2}, dirRight, 2},
      {"other pattern", dirLeft, 0, {0, 1, 2}, dirLeft, 2},
      {"other route codes", dirLeft, 1, {0, 1, 3}, dirUp, 0},
      {"longer route", dirLeft, 1, {0, 1, 2, 2}, dirUp, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestWorld world(NewMapEvent);
    world.AddMapEvent(1, 3, 3, "Walker");
    TLcfEventItem& event = *world.Unit.Events.Find(1);
    TLcfEventPageItem& first = *event.Pages.GetItem(0);
    TLcfEventPageItem& second = event.Pages.Obtain(2);
    first.Direction = dirLeft;
    std::vector<uint8_t> route1 = test::EncodeRoute({0, 1, 2}, 4);
    first.MoveRoute.SetEncoded(route1.data(), route1.size());
    second.Condition.Flags = TLcfEventCondition::kSwitchA;
    second.Direction = c.Direction2;
    second.Pattern = c.Pattern2;
    // The second route is encoded with switch id 9 instead of 4, and the place in the route still
    // survives when the codes agree.
    std::vector<uint8_t> route2 = test::EncodeRoute(c.Route2, 9);
    second.MoveRoute.SetEncoded(route2.data(), route2.size());
    world.RebuildEvents();
    TLcfgEventItem& live = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    ASSERT_EQ(live.Facing, dirLeft);
    // Up is the direction of neither page, so a kept facing can be told from one set by a page.
    // The route index of 2 does the same for a restarted route.
    live.Facing = dirUp;
    live.RouteIndex = 2;
    // Page 2 waits for this switch, so the event was built on page 1 and changes only at the
    // refresh below.
    world.System().SetSwitch(1, 1);
    world.Map.Events.RefreshAll();
    EXPECT_EQ(live.PageId(), 2);
    EXPECT_EQ(live.Facing, c.Facing);
    EXPECT_EQ(live.RouteIndex, c.RouteIndex);
  }
}

TEST_F(MapEvents, ThePageSetsGraphicAndMovementWithinTheirRanges) {
  addEvent(1, 3, 3);
  TLcfEventPageItem& p = page(1, 1);
  p.CharSet = "Guard";
  p.CharIndex = 5;
  p.Transparent = 1;
  // Values out of range are brought to the nearest bound: a frequency of 12 becomes 8 and a speed
  // of 0 becomes 1.
  p.MoveFrequency = 12;
  p.MoveSpeed = 0;
  p.AnimationType = animFixedGraphic;
  p.Pattern = 2;
  p.Direction = dirRight;
  p.NoOverlap = 1;
  world_.RebuildEvents();
  const TLcfgEventItem& event = live(1);
  EXPECT_EQ(event.CharsetName, "Guard");
  EXPECT_EQ(event.CharsetIndex, 5);
  // The page has only a yes or no for transparency, and yes gives the character level 3.
  EXPECT_EQ(event.Transparency, 3);
  EXPECT_EQ(event.MoveFrequency, 8);
  EXPECT_EQ(event.MoveSpeed, 1);
  // This follows from the animation type alone; the page has set no separate lock.
  EXPECT_TRUE(event.DirectionFixed);
  EXPECT_EQ(event.Facing, dirRight);
  EXPECT_EQ(event.AnimFrame, 2);
  EXPECT_TRUE(event.OverlapForbidden);
  EXPECT_EQ(event.MapId, world_.Unit.Id);
  EXPECT_EQ(event.X, 3);
}

// ---- triggers

TEST_F(MapEvents, StartsOnlyWithCommandsAndOnlyOnce) {
  addEvent(1, 3, 3);
  addEvent(2, 5, 5);
  // Leaves event 2 with its end line only, while event 1 keeps the comment given by addEvent.
  page(2, 1).Script.Clear();
  page(2, 1).Script.AddLine().Code = scEnd;
  world_.RebuildEvents();
  live(1).Start();
  live(2).Start();
  EXPECT_TRUE(live(1).Started && live(1).Locked);
  EXPECT_FALSE(live(2).Started) << "a page with nothing but its end line does not start";
  live(1).Active = 0;
  // The first start left Started at 1; without clearing it the last check could not tell a refused
  // start from the old one.
  live(1).Started = 0;
  live(1).Start();
  EXPECT_FALSE(live(1).Started) << "an erased event does not start";
}

// The hero stands just below the event, so facing it means looking down, away from the page's up.
// Only a start by key or by the hero's touch turns the event, and an animation type that fixes or
// spins the graphic prevents it.
TEST_F(MapEvents, AnActionKeyEventFacesTheHeroUntilItsCommandsEnd) {
  struct Case {
    uint8_t AnimationType;
    uint8_t Trigger;
    uint8_t FacingWhileRunning;
  };
  const Case cases[] = {
      {animStandard, trActionKey, dirDown},
      {animStandard, trTouchByHero, dirDown},
      {animStandardFixed, trActionKey, dirUp},
      {animSpin, trActionKey, dirUp},
      {animStandard, trAutoStart, dirUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << int(c.AnimationType) << " trigger " << int(c.Trigger));
    TTestWorld world(NewMapEvent);
    world.AddMapEvent(1, 5, 5, "Walker");
    TLcfEventPageItem& p = *world.Unit.Events.Find(1)->Pages.GetItem(0);
    giveCommands(p);
    p.Direction = dirUp;
    p.AnimationType = c.AnimationType;
    p.Trigger = c.Trigger;
    world.HeroWalker.X = 5;
    world.HeroWalker.Y = 6;
    world.RebuildEvents();
    TLcfgEventItem& event = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    event.Start();
    EXPECT_EQ(event.Facing, c.FacingWhileRunning);
    // The turn changes only the facing; the direction of movement stays that of the page, and the
    // facing goes back to up when the commands end.
    EXPECT_EQ(event.Direction, dirUp);
    world.Foreground.UpdateForeground();  // takes the event and runs its two lines
    // One update is enough because neither the comment nor the end line waits.
    EXPECT_FALSE(world.Foreground.IsRunning());
    EXPECT_FALSE(event.Locked);
    EXPECT_EQ(event.Facing, c.AnimationType == animSpin ? c.FacingWhileRunning : uint8_t{dirUp});
  }
}

TEST_F(MapEvents, AutoStartStartsAtItsNextMoveWithoutTheActionKeyFlag) {
  addEvent(1, 3, 3);
  page(1, 1).Trigger = trAutoStart;
  world_.RebuildEvents();
  // Set by hand to show that an automatic start clears a flag left from an earlier start by key.
  live(1).StartedByActionKey = 1;
  world_.Frame();
  EXPECT_TRUE(live(1).Started);
  EXPECT_FALSE(live(1).StartedByActionKey);
}

// Starting takes four things at once: a layer other than the hero's, the trigger
// trTouchByHeroOrEvent, no commands running and a hero that is not on a forced route. Each refused
// case breaks exactly one of them.
TEST_F(MapEvents, TouchStartsWhenTheHeroStandsOnABelowOrAboveEvent) {
  struct Case {
    uint8_t Layer;
    uint8_t Trigger;
    bool Interpreting;
    bool HeroOnRoute;
    bool Starts;
  };
  const Case cases[] = {
      {layerBelow, trTouchByHeroOrEvent, false, false, true},
      {layerAbove, trTouchByHeroOrEvent, false, false, true},
      {layerSame, trTouchByHeroOrEvent, false, false, false},
      {layerBelow, trTouchByHero, false, false, false},
      {layerBelow, trTouchByHeroOrEvent, true, false, false},
      {layerBelow, trTouchByHeroOrEvent, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "layer " << int(c.Layer) << " trigger " << int(c.Trigger) << " interpreting "
                                    << c.Interpreting << " route " << c.HeroOnRoute);
    TTestWorld world(NewMapEvent);
    world.AddMapEvent(1, 4, 4, "Walker");
    TLcfEventPageItem& p = *world.Unit.Events.Find(1)->Pages.GetItem(0);
    giveCommands(p);
    p.Layer = c.Layer;
    p.Trigger = c.Trigger;
    // The hero shares the event's tile, which is possible only because this places it directly
    // instead of walking.
    world.HeroWalker.X = world.HeroWalker.Y = 4;
    world.HeroWalker.ForcedRouteActive = c.HeroOnRoute;
    world.Interpreting = c.Interpreting;
    world.RebuildEvents();
    TLcfgEventItem& event = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    event.StartedByActionKey = 1;
    // A value other than 0 makes it visible that the start also resets the waiting count.
    event.StopCount = 9;
    // Called directly, so the outcome comes from this one decision and not from the rest of a
    // frame.
    event.DecideMove();
    EXPECT_EQ(event.Started != 0, c.Starts);
    if (c.Starts) {
      EXPECT_EQ(event.StopCount, 0);
      EXPECT_FALSE(event.StartedByActionKey);
    }
  }
}

// The event wants to walk down onto the hero's tile, and both are on the same layer. The step
// fails for either trigger, but only the one that includes touches by the event turns the bump
// into a start.
TEST_F(MapEvents, AWalkerThatBumpsIntoTheHeroStartsWhenItsTriggerAllows) {
  for (const uint8_t trigger : {trTouchByHeroOrEvent, trTouchByHero}) {
    SCOPED_TRACE(int(trigger));
    TTestWorld world(NewMapEvent);
    world.AddMapEvent(1, 4, 4, "Walker");
    TLcfEventPageItem& p = *world.Unit.Events.Find(1)->Pages.GetItem(0);
    giveCommands(p);
    p.Layer = layerSame;
    p.Trigger = trigger;
    p.MoveType = mtUpDown;
    // At this frequency the event tries its step in the first frame, so one frame is enough.
    p.MoveFrequency = 8;
    world.HeroWalker.X = 4;
    world.HeroWalker.Y = 5;
    world.RebuildEvents();
    TLcfgEventItem& event = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    world.Frame();
    EXPECT_EQ(event.Y, 4) << "the hero blocks the step";
    EXPECT_EQ(event.Started != 0, trigger == trTouchByHeroOrEvent);
  }
}

TEST_F(MapEvents, AParallelPageRunsOncePerFrame) {
  addEvent(1, 3, 3);
  TLcfEventPageItem& p = page(1, 1);
  p.Trigger = trParallel;
  // Three lines without a wait: two comments and the end.
  p.Script.Clear();
  p.Script.AddLine().Code = scComment;
  p.Script.AddLine().Code = scComment;
  p.Script.AddLine().Code = scEnd;
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  // The process is loaded by hand so that counting can be switched on before its first line runs.
  event.Interpreter.Push(event.Id, p.Script);
  event.Interpreter.CountTime = 1;  // counts the passes
  world_.Frame();
  // The count rises by one for each line run, so 3 stands for one pass through the three lines.
  // The second frame below has to end at 6; 9 would mean the event ran twice in it.
  EXPECT_EQ(event.Interpreter.TimeCount, 3);
  // A collision test that updates the event before the frame's own pass
  // does not make it run twice.
  for (int32_t i = 0; i < world_.Map.CharacterCount(); ++i) world_.Map.CharacterAt(i)->UpdatedThisFrame = 0;
  event.Update();
  for (int32_t i = 0; i < world_.Map.CharacterCount(); ++i) world_.Map.CharacterAt(i)->Update();
  EXPECT_EQ(event.Interpreter.TimeCount, 6);
  // After its end line the process stands at the first line again, ready for the next frame.
  EXPECT_EQ(event.Interpreter.TopFrame()->Index, 0);
}

// ---- walking

TEST_F(MapEvents, ABlockedRandomWalkerKeepsLookingTheSameWayForAWhile) {
  world_.Shape(1, 1, TLcfMap::kNoLoop);  // every step leaves the map
  // Keeps the hero off the event's only tile, so that nothing but the edge of the map blocks it.
  world_.HeroWalker.X = world_.HeroWalker.Y = 5;
  addEvent(1, 0, 0);
  TLcfEventPageItem& p = page(1, 1);
  p.MoveType = mtRandom;
  p.MoveFrequency = 7;
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  const int32_t wait = MoveWaitFor(7);
  const uint8_t facing = event.Facing;
  // During this time the event may try directions, but each failed try has to leave its facing as
  // it was.
  for (int32_t frame = 0; frame < wait + 60; ++frame) {
    world_.Frame();
    ASSERT_EQ(event.Facing, facing) << "turned at frame " << frame;
  }
  // Stuck for its wait and 60 frames more, a turn it tries is kept.
  for (int32_t attempt = 0; attempt < 200 && event.Facing == facing; ++attempt) {
    // Puts the event straight at the limit instead of running all those frames before each
    // attempt.
    event.StopCount = wait + 60;
    world_.Frame();
  }
  EXPECT_NE(event.Facing, facing);
  EXPECT_EQ(event.Facing, event.Direction);
}

// The map is one column of three rows and the event starts in the middle. Its page looks left,
// which is no vertical direction, and it then sets out downwards: row 2, back through 1 to 0, and
// down again.
TEST_F(MapEvents, UpAndDownWalkersTurnBackAtAWall) {
  world_.Shape(1, 3, TLcfMap::kNoLoop);
  world_.HeroWalker.X = world_.HeroWalker.Y = 9;
  addEvent(1, 0, 1);
  TLcfEventPageItem& p = page(1, 1);
  p.MoveType = mtUpDown;
  p.MoveFrequency = 8;
  p.MoveSpeed = 6;
  p.Direction = dirLeft;
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  std::vector<int32_t> rows;
  for (int32_t frame = 0; frame < 200 && rows.size() < 5; ++frame) {
    world_.Frame();
    // Only rows where the event has come to rest are noted, and a row is not noted twice in a row,
    // so frames spent within a step or standing still add nothing.
    if (event.StepRemaining == 0 && (rows.empty() || rows.back() != event.Y)) rows.push_back(event.Y);
  }
  EXPECT_EQ(rows, (std::vector<int32_t>{2, 1, 0, 1, 2}));
}

TEST_F(MapEvents, ACustomRouteRunsFromItsSavedPlace) {
  addEvent(1, 5, 5);
  TLcfEventPageItem& p = page(1, 1);
  p.MoveType = mtCustomRoute;
  p.MoveFrequency = 8;
  std::vector<uint8_t> route = test::EncodeRoute({1, 1, 3});  // right, right, left
  p.MoveRoute.SetEncoded(route.data(), route.size());
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  // Skips the two moves right, so the first step taken is the last code, left from 5 to 4. The
  // index then stands at 3, just past the end.
  event.RouteIndex = 2;
  world_.Frame();
  EXPECT_EQ(event.X, 4);
  EXPECT_EQ(event.RouteIndex, 3);
}

TEST_F(MapEvents, EventsRestWhileTheForegroundRunsUnlessTheOptionLetsThemMove) {
  for (const uint8_t keepMoving : {0, 1}) {
    TTestWorld world(NewMapEvent);
    // Out of the event's row, so the hero cannot be what stops it.
    world.HeroWalker.X = world.HeroWalker.Y = 9;
    world.AddMapEvent(1, 5, 5, "Walker");
    TLcfEventPageItem& p = *world.Unit.Events.Find(1)->Pages.GetItem(0);
    p.Layer = layerSame;
    p.MoveType = mtLeftRight;
    p.MoveFrequency = 8;
    world.RebuildEvents();
    // Makes the world report running commands without a real script; the system option alone then
    // decides whether the event moves.
    world.Interpreting = true;
    world.System().MessageEventsContinue = keepMoving;
    TLcfgEventItem& event = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    world.Frame();
    EXPECT_EQ(event.StepRemaining > 0, keepMoving != 0);
  }
}

// ---- saves

TEST_F(MapEvents, ASaveKeepsTheEventsStateWhenThePageStays) {
  addEvent(1, 3, 3);
  page(1, 1).Trigger = trParallel;
  world_.RebuildEvents();
  TLcfgEventItem& event = live(1);
  // Starts the parallel process, which the lines below need in order to have a top frame to
  // change.
  world_.Frame();
  event.Started = 1;
  event.StartedByActionKey = 1;
  event.RouteIndex = 0;
  event.Facing = dirLeft;
  // The map places the event at 3, so 7 can only come from the saved data.
  event.X = 7;
  // Setting the third branch result makes the list grow to three entries, with the two before it
  // at 0. The save has to keep all of them.
  event.Interpreter.TopFrame()->Branch(2) = 1;
  event.Interpreter.WaitFrames = 12;
  WriteStream out;
  event.SaveToStream(out);

  TLcfgEventItem loaded(1);
  ReadStream in(out.Bytes());
  loaded.LoadFromStream(in);
  EXPECT_EQ(loaded.PageId(), 1);
  EXPECT_TRUE(loaded.Started);
  EXPECT_TRUE(loaded.StartedByActionKey);
  EXPECT_EQ(loaded.Facing, dirLeft);
  EXPECT_EQ(loaded.X, 7);
  ASSERT_TRUE(loaded.Interpreter.IsRunning());
  EXPECT_EQ(loaded.Interpreter.WaitFrames, 12);
  EXPECT_EQ(*loaded.Interpreter.TopFrame()->BranchResults, (std::vector<uint8_t>{0, 0, 1}));
}

// The save count of the map unit is compared with the one noted when the game was saved. If both
// are 5, the saved position and process are taken over; with 4 against 5 the map has changed
// since, and the event stays as the map defines it.
TEST_F(MapEvents, ASaveOfAnEditedMapStartsEventsFromTheMapLoad) {
  for (const int32_t savedCount : {5, 4}) {
    SCOPED_TRACE(savedCount);
    TTestWorld world(NewMapEvent);
    world.Unit.SaveCount = 5;
    world.SavedMapSaveCount = 5;
    world.AddMapEvent(1, 3, 3, "Walker");
    giveCommands(*world.Unit.Events.Find(1)->Pages.GetItem(0));
    world.Unit.Events.Find(1)->Pages.GetItem(0)->Trigger = trParallel;
    world.RebuildEvents();
    world.Frame();
    TLcfgEventItem& event = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    // Moves the event away from its place on the map, which is 3, so the two outcomes give
    // different positions.
    event.X = 8;
    WriteStream out;
    world.Map.SaveToStream(out);

    // Brings the event back to its starting state before loading, so an X of 8 afterwards can only
    // come from the save.
    world.RebuildEvents();
    world.SavedMapSaveCount = savedCount;
    ReadStream in(out.Bytes());
    world.Map.LoadFromStream(in);
    // Looked up again because the rebuild has made the live events anew, so the earlier reference
    // must not be used.
    TLcfgEventItem& loaded = static_cast<TLcfgEventItem&>(world.Map.Events.ById(1));
    EXPECT_EQ(loaded.X, savedCount == 5 ? 8 : 3);
    EXPECT_EQ(loaded.Interpreter.IsRunning(), savedCount == 5);
  }
}

}  // namespace
}  // namespace veldra
