// The map commands run through the interpreter: teleports and where they are
// carried out, placing the hero, vehicles and events, move routes and the
// wait for them, the screen's erase and show, the map's look, music and sound.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "data/LD_Ground.h"
#include "field/FieldWorldSupport.h"
#include "field/HeroWorldSupport.h"
#include "field/LGD_Event.h"
#include "field/LGD_Screen.h"
#include "platform/Platform.h"
#include "script/LGD_Scripter.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::TTestWorld;
using test::TWalker;

// One command of a test script. Params and Text default to empty, so {scWaitForAllMovement} alone
// is a complete line; list() copies the three fields into a real script line.
struct Line {
  int32_t Code;
  std::vector<int32_t> Params = {};
  std::string Text = "";
};

// A move-route command line for `character`: frequency 8, no repeat, not skippable.
Line route(int32_t character, const std::vector<int32_t>& codes, int32_t repeat = 0, int32_t skippable = 0) {
  // The first four parameters are character, frequency, repeat and skippable. The encoded route
  // follows them with one parameter per byte, so the length of Params varies with the route.
  Line line{scSetMoveRoute, {character, 8, repeat, skippable}};
  for (uint8_t byte : test::EncodeRoute(codes)) line.Params.push_back(byte);
  return line;
}

constexpr int32_t kUp = 0, kRight = 1, kDown = 2;  // move-route step codes

// Fixture with a hero, the vehicles and the events 7 and 8, whose commands go through the
// foreground interpreter of a test world. GoogleTest builds a new object for each test, so
// positions and variables do not leak from one test to the next. Within a test they stay, which is
// why the table tests reset what they check at the top of their loops.
class MapCommands : public ::testing::Test {
 public:
  // The members already exist when this body runs, so world_ is built before SetOs is called.
  // Startup() is not part of the fixture and may still hold what an earlier test put there, such
  // as a game folder; it is therefore reset first.
  MapCommands() {
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
    // Move routes count from this place: right, right, down ends at (2, 1).
    world_.HeroWalker.X = world_.HeroWalker.Y = 0;
    for (auto& vehicle : world_.Vehicles) {
      vehicle = std::make_unique<TWalker>(0);
      // The tests mostly put the hero on map 1, so on map 3 the vehicles are away from it. A test
      // that needs one beside the hero has to change its MapId.
      vehicle->MapId = 3;
    }
    world_.AddMapEvent(7, 4, 4, "Walker");
    world_.AddMapEvent(8, 9, 2, "Walker");
    // Comes after both additions and before any test looks an event up by its id.
    world_.RebuildEvents();
  }
  // Runs while os_ still exists, since members are destroyed only after this body. SetOs is thus
  // not left with a pointer to a destroyed platform.
  ~MapCommands() override { SetOs(nullptr); }

  // Builds a list from the lines, closes it with scEnd and keeps it in lists_ until the test is
  // over. A frame that is still waiting can therefore go on using the list after run() has
  // returned.
  TLcfEventScriptList& list(const std::vector<Line>& lines) {
    auto& commands = *lists_.emplace_back(std::make_unique<TLcfEventScriptList>());
    for (const Line& line : lines) {
      TLcfEventScriptLine& added = commands.AddLine();
      added.Code = line.Code;
      added.Params = line.Params;
      added.String = line.Text;
    }
    commands.AddLine().Code = scEnd;
    return commands;
  }
  // Runs the lines in the foreground as event `eventId` until they end or wait.
  void run(const std::vector<Line>& lines, int32_t eventId = 0) {
    TLcfgScripter& interpreter = world_.Foreground;
    // Nothing is cleared before the push. A list that an earlier call left waiting is still in the
    // interpreter, so tests that end on a wait call Foreground.Clear() before the next run.
    interpreter.Push(eventId, list(lines));
    // A wait makes ExecuteNext return false and ends the loop with the frame still in place, so a
    // test can look at WaitFrames or TopFrame(). The bound of 1000 steps keeps a list that never
    // ends from hanging the test.
    for (int32_t i = 0; i < 1000 && interpreter.IsRunning() && interpreter.ExecuteNext(); ++i) {}
  }
  TLcfgCharacter& event(int32_t id) { return world_.Map.Events.ById(id); }
  TLcfgCharacter& hero() { return world_.HeroWalker; }
  // Kinds count from 1 and the array from 0, so kind 2 is Vehicles[1]. Kind 0 stands for the hero
  // on foot and has no entry; it must not be passed here.
  TLcfgCharacter& vehicle(int32_t kind) { return *world_.Vehicles[static_cast<size_t>(kind - 1)]; }
  // Frames of every character until no forced route is left running (at most `limit`).
  int32_t walk(int32_t limit = 300) {
    int32_t frames = 0;
    // The result is 0 if no forced route was running at the start. A result equal to `limit` means
    // that the frames ran out, because the last frame is not followed by another check.
    for (; frames < limit; ++frames) {
      bool moving = false;
      for (int32_t i = 0; i < world_.Map.CharacterCount(); ++i) {
        const TLcfgCharacter* c = world_.Map.CharacterAt(i);
        // A route counts as running while it is active and not yet done, so a character whose
        // route is finished does not hold up the loop.
        moving = moving || (c->ForcedRouteActive && !c->ForcedRouteDone);
      }
      if (!moving) break;
      world_.Frame();
    }
    return frames;
  }

  // Declared before world_ and so destroyed after it.
  std::unique_ptr<platform::Platform> os_;
  TTestWorld world_{NewMapEvent};
  // Each list is allocated on its own, so its address stays the same when more lists are added and
  // the references from list() remain valid.
  std::deque<std::unique_ptr<TLcfEventScriptList>> lists_;
};

// ---- teleports and places

TEST_F(MapCommands, TeleportsOfTheForegroundHappenAtOnceAndThoseOfAParallelProcessLater) {
  // Map, x and y for the case that teleports by variables: {1, 2, 3, 1} reads them as map 2, place
  // (11, 12), while the final 1 is the direction itself and not a variable.
  world_.System().SetVariable(1, 2);
  world_.System().SetVariable(2, 11);
  world_.System().SetVariable(3, 12);
  struct Case {
    const char* Name;
    Line Command;
    bool Parallel;
    TTestWorld::Teleport Expected;
  };
  // The fourth number is a direction counted from 1; 0 or a missing parameter keeps the present
  // one. In the first case 4 becomes Facing 3, which is left.
  const Case cases[] = {
      {"direct, facing left", {scTeleport, {1, 5, 6, 4}}, false, {1, 5, 6, 4}},
      {"direct, without a direction", {scTeleport, {1, 3, 2}}, false, {1, 3, 2, 0}},
      {"from variables, facing up", {scTeleportToVariables, {1, 2, 3, 1}}, false, {2, 11, 12, 1}},
      {"from a parallel process", {scTeleport, {1, 8, 9, 2}}, true, {1, 8, 9, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one world, so the records of the previous case must go before the next one
    // is counted.
    world_.TeleportsDone.clear();
    world_.PendingTeleport.reset();
    hero().SetPosition(1, 0, 0);
    hero().Direction = hero().Facing = dirDown;
    if (c.Parallel) {
      // An interpreter of its own, separate from the world's foreground, driven by UpdateParallel
      // instead of ExecuteNext.
      TLcfgRegularScripter process;
      process.Push(0, list({c.Command}));
      process.UpdateParallel();  // once through its list
    } else {
      run({c.Command});
    }
    const TTestWorld::Teleport& t = c.Expected;
    if (c.Parallel) {
      // The parallel teleport is only noted down: it stands in PendingTeleport, nothing has been
      // carried out and the hero is still at x 0.
      ASSERT_TRUE(world_.PendingTeleport);
      EXPECT_EQ(world_.PendingTeleport->X, t.X);
      EXPECT_TRUE(world_.TeleportsDone.empty());
      EXPECT_EQ(hero().X, 0);
      continue;
    }
    EXPECT_FALSE(world_.PendingTeleport);
    // Exactly one teleport must be recorded before the first entry is read.
    ASSERT_EQ(world_.TeleportsDone.size(), 1u);
    EXPECT_EQ(world_.TeleportsDone[0].Direction, t.Direction);
    EXPECT_EQ(hero().MapId, t.Map);
    EXPECT_EQ(hero().X, t.X);
    EXPECT_EQ(hero().Y, t.Y);
    // Without a direction the hero keeps the dirDown set above; otherwise the command's number is
    // one more than the facing.
    EXPECT_EQ(hero().Facing, t.Direction == 0 ? dirDown : t.Direction - 1);
  }
}

// A frame remembers the event it runs for, and that id has a meaning only on the event's own map.
// After a move to another map the frame must hold 0 instead of 7, yet its list goes on; a teleport
// within the map keeps the 7.
TEST_F(MapCommands, AnotherMapLeavesNoFrameWithAnEventOfTheOldMap) {
  for (const int32_t map : {1, 2}) {
    SCOPED_TRACE(map);
    // Back to map 1 in each pass, so that the first teleport stays on the map and the second
    // leaves it.
    hero().SetPosition(1, 0, 0);
    // The wait for the decision key holds the frame after the teleport.
    run({{scTeleport, {map, 1, 1, 0}}, {scMessageOptions, {1, 2, 1, 0}}, {scWait, {0, 1}}}, 7);
    // The wait must have kept the one frame, or TopFrame() would have nothing to show.
    ASSERT_EQ(world_.Foreground.Frames.Count(), 1);
    EXPECT_EQ(world_.Foreground.TopFrame()->EventId, map == 1 ? 7 : 0);
    EXPECT_EQ(world_.System().MessageTransparency, 1);  // the list went on after the teleport
    // The frame is still waiting for the key; without this the next run would find it in the
    // interpreter.
    world_.Foreground.Clear();
  }
  // The hero taken along with the boat it rides, to another map.
  world_.VehicleKind = 1;
  // Vehicle 0 is the boat, kind 1, which the hero rides. The command therefore carries the hero
  // from map 2 to map 4, and the frame loses its event just as it does after a teleport.
  run({{scSetVehicleLocation, {0, 0, 4, 1, 1}}, {scWait, {0, 1}}}, 7);
  EXPECT_EQ(hero().MapId, 4);
  EXPECT_EQ(world_.Foreground.TopFrame()->EventId, 0);
}

TEST_F(MapCommands, MemorizeLocationStoresTheHerosPlace) {
  // The three numbers differ, so a mix-up of map, x and y would show in the variables.
  hero().SetPosition(1, 13, 4);
  run({{scMemorizeLocation, {5, 6, 7}}});
  EXPECT_EQ(world_.System().GetVariable(5), 1);
  EXPECT_EQ(world_.System().GetVariable(6), 13);
  EXPECT_EQ(world_.System().GetVariable(7), 4);
}

// Each case names the one character that should move; the test then checks the hero and all three
// vehicles, so a move of the wrong one fails as well.
TEST_F(MapCommands, AVehicleIsPlacedUnlessTheHeroRidesItThenTheHeroIs) {
  world_.System().SetVariable(1, 4);
  world_.System().SetVariable(2, 10);
  world_.System().SetVariable(3, 11);
  struct Case {
    const char* Name;
    std::vector<int32_t> Params;
    int32_t Riding;  // the hero's vehicle kind
    int32_t MovedKind;  // 0 the hero, -1 nothing
    int32_t Map, X, Y;
    uint8_t Facing;
  };
  // The parameters are vehicle, 1 for a place in variables, map, x, y and a direction counted from
  // 1. The vehicle counts from 0 but MovedKind from 1: {1, 0, 3, 6, 7, 2} puts kind 2, the ship,
  // on map 3 at (6, 7), facing right. In the boat's case the variables 1, 2 and 3 give map 4 and
  // (10, 11).
  const Case cases[] = {
      {"the ship, facing right", {1, 0, 3, 6, 7, 2}, 0, 2, 3, 6, 7, dirRight},
      {"the airship, no direction", {2, 0, 3, 6, 7}, 0, 3, 3, 6, 7, dirDown},
      {"the boat from variables: the direction is not applied", {0, 1, 1, 2, 3, 4}, 0, 1, 4, 10, 11, dirDown},
      {"the boat the hero rides", {0, 0, 1, 8, 9, 1}, 1, 0, 1, 8, 9, dirUp},
      {"the ship while the hero rides the boat", {1, 0, 3, 2, 2}, 1, 2, 3, 2, 2, dirDown},
      {"no such vehicle", {3, 0, 3, 5, 5, 1}, 0, -1, 0, 0, 0, dirDown},
      {"vehicle -1, on foot", {-1, 0, 3, 5, 5, 1}, 0, -1, 0, 0, 0, dirDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    hero().SetPosition(1, 0, 0);
    hero().Direction = hero().Facing = dirDown;
    for (int32_t kind = 1; kind <= 3; ++kind) {
      vehicle(kind).SetPosition(3, 0, 0);
      vehicle(kind).Direction = vehicle(kind).Facing = dirDown;
    }
    // On foot this is 0, the very number that vehicle -1 gives when counted from 1. The last case
    // makes sure that such a command does not move the hero.
    world_.VehicleKind = c.Riding;
    run({{scSetVehicleLocation, c.Params}});
    for (int32_t kind = 0; kind <= 3; ++kind) {
      TLcfgCharacter& who = kind == 0 ? hero() : vehicle(kind);
      const bool moved = kind == c.MovedKind;
      // Whoever was not moved must still be where the loop put it: the hero on map 1, the vehicles
      // on map 3, all at (0, 0).
      EXPECT_EQ(who.MapId, moved ? c.Map : kind == 0 ? 1 : 3) << kind;
      EXPECT_EQ(who.X, moved ? c.X : 0) << kind;
      EXPECT_EQ(who.Y, moved ? c.Y : 0) << kind;
      EXPECT_EQ(who.Facing, moved ? c.Facing : uint8_t{dirDown}) << kind;
    }
  }
}

TEST_F(MapCommands, EventsArePlacedAndSwappedOnTheirMap) {
  world_.System().SetVariable(1, 12);
  world_.System().SetVariable(2, 13);
  // After the event id come 0 for a direct place, x, y and a direction counted from 1, so 2 is
  // right.
  run({{scSetEventLocation, {7, 0, 2, 3, 2}}});
  EXPECT_EQ(event(7).X, 2);
  EXPECT_EQ(event(7).Y, 3);
  EXPECT_EQ(event(7).Direction, dirRight);
  EXPECT_EQ(event(7).Facing, dirDown);  // it turns at its next UpdateFacing
  // "This event" is resolved through the event the list runs for, here 8. The variables 1 and 2
  // give (12, 13), and the direction 1 at the end is not applied.
  run({{scSetEventLocation, {kThisEventCharacter, 1, 1, 2, 1}}}, 8);
  EXPECT_EQ(event(8).X, 12);
  EXPECT_EQ(event(8).Y, 13);
  EXPECT_EQ(event(8).Direction, dirDown);  // from variables: no direction
  // Event 7 stands at (2, 3) and event 8 at (12, 13); the two places change hands.
  run({{scSwapEventLocations, {7, kThisEventCharacter}}}, 8);
  EXPECT_EQ(event(7).X, 12);
  EXPECT_EQ(event(7).Y, 13);
  EXPECT_EQ(event(8).X, 2);
  EXPECT_EQ(event(8).Y, 3);
  // The hero stays on its map when it is swapped with an event.
  hero().SetPosition(1, 5, 5);
  // The hero at (5, 5) and event 7 at (12, 13) exchange coordinates, but the map number is no part
  // of the swap.
  run({{scSwapEventLocations, {kHeroCharacter, 7}}});
  EXPECT_EQ(hero().MapId, 1);
  EXPECT_EQ(hero().X, 12);
  EXPECT_EQ(event(7).X, 5);
  // An id that is not on the map is an error and is not passed over.
  EXPECT_THROW(run({{scSetEventLocation, {99, 0, 1, 1}}}), Exception);
  world_.Foreground.Clear();
  EXPECT_THROW(run({{scSwapEventLocations, {7, kThisEventCharacter}}}), Exception);  // a common event has none
}

// ---- characters

TEST_F(MapCommands, HeroTransparencyAndEventFlash) {
  // Parameter 0 hides the hero and 1 shows it again.
  run({{scSetHeroTransparency, {0}}});
  EXPECT_TRUE(hero().Hidden);
  run({{scSetHeroTransparency, {1}}});
  EXPECT_FALSE(hero().Hidden);

  // After the character come red, green, blue, strength, the time in tenths of a second and the
  // wait flag. A tenth is 6 frames, so 5 gives 30; with the flag at 0 the list does not wait.
  run({{scFlashEvent, {kThisEventCharacter, 31, 10, 0, 20, 5, 0}}}, 7);
  EXPECT_EQ(event(7).FlashRed, 31);
  EXPECT_EQ(event(7).FlashGreen, 10);
  EXPECT_EQ(event(7).FlashBlue, 0);
  EXPECT_EQ(event(7).FlashStrength, 20);
  EXPECT_EQ(event(7).FlashFrames, 30);
  EXPECT_EQ(world_.Foreground.WaitFrames, 0);
  world_.Foreground.Clear();
  // With the flag set the wait is as long as the flash: 2 tenths are 12 frames. The label puts
  // another command behind the flash, so the list is not yet at its end when WaitFrames is read.
  run({{scFlashEvent, {kHeroCharacter, 0, 0, 31, 31, 2, 1}}, {scLabel, {1}}});
  EXPECT_EQ(hero().FlashFrames, 12);
  EXPECT_EQ(world_.Foreground.WaitFrames, 12);
  world_.Foreground.Clear();
  run({{scFlashEvent, {kHeroCharacter, 0, 0, 31, 31, 0, 1}}, {scLabel, {1}}});
  EXPECT_EQ(world_.Foreground.WaitFrames, 1);  // a wait of no time still waits a frame
}

TEST_F(MapCommands, ABattleAnimationOnTheMapTakesItsTargetWaitAndWholeScreenFlag) {
  // Gives animation 2 ten frames, from which the wait of 20 below follows.
  world_.DataBase.Animations.Obtain(2).Frames.Resize(10);
  TLcfgScreen& screen = world_.ScreenState;
  // The parameters are animation, target, wait flag and whole-screen flag.
  run({{scShowBattleAnimation, {2, kThisEventCharacter, 1, 0}}, {scLabel, {1}}}, 7);
  EXPECT_EQ(world_.Foreground.WaitFrames, 20);  // two display frames each
  EXPECT_EQ(screen.AnimationId, 2);
  EXPECT_EQ(screen.AnimationTarget, 7);  // the event's own id, not "this event"
  EXPECT_EQ(screen.AnimationTargetCharacter(), &event(7));
  EXPECT_EQ(screen.AnimationPlaying, 1);
  EXPECT_EQ(screen.AnimationWholeScreen, 0);
  world_.Foreground.Clear();
  // Without the wait flag the list runs on, and the new animation takes over the target and the
  // flag of the one before.
  run({{scShowBattleAnimation, {2, kHeroCharacter, 0, 1}}, {scLabel, {1}}});
  EXPECT_EQ(world_.Foreground.WaitFrames, 0);
  EXPECT_EQ(screen.AnimationTargetCharacter(), &hero());
  EXPECT_EQ(screen.AnimationWholeScreen, 1);

  const struct {
    std::vector<int32_t> Params;
    const char* Message;
  } failures[] = {
      {{5, kHeroCharacter, 0, 0}, "Event script referenced a battle animation that does not exist."},
      {{2, 99, 0, 0}, "Event script referenced an event that does not exist."},
  };
  for (const auto& f : failures) {
    world_.Foreground.Clear();
    // Pushed and stepped by hand, because the message of this single command is what counts.
    // Animation 5 is missing from the database and event 99 from the map.
    world_.Foreground.Push(0, list({{scShowBattleAnimation, f.Params}}));
    EXPECT_EQ(test::ErrorOf([&] { world_.Foreground.ExecuteNext(); }), f.Message);
  }
  // A command that fails must do so before it changes the screen's animation.
  EXPECT_EQ(screen.AnimationTargetCharacter(), &hero());  // the running one goes on
}

TEST_F(MapCommands, AMoveRouteGoesToItsCharacterAndTheWaitHoldsUntilItIsWalked) {
  // The hero should go from (0, 0) to (2, 1) and event 7 from (4, 4) to (4, 3). The message
  // options behind the wait serve as a marker: MessageTransparency becomes 1 only once the list
  // has got past the wait.
  run({route(kHeroCharacter, {kRight, kRight, kDown}), route(kThisEventCharacter, {kUp}), {scWaitForAllMovement},
       {scMessageOptions, {1, 2, 1, 0}}},
      7);
  EXPECT_TRUE(world_.Foreground.WaitingForRoutes);
  EXPECT_NE(world_.System().MessageTransparency, 1);
  EXPECT_EQ(hero().MoveFrequency, 8);
  // Steps the world until both routes are done; 0 would mean that no route had been started.
  EXPECT_GT(walk(), 0);
  EXPECT_EQ(hero().X, 2);
  EXPECT_EQ(hero().Y, 1);
  EXPECT_EQ(event(7).Y, 3);
  EXPECT_EQ(hero().MoveFrequency, 2);  // the route's frequency ends with it
  // The same loop as in run(), but without a push: the list that was waiting has to pick up where
  // it stopped.
  for (int32_t i = 0; i < 100 && world_.Foreground.IsRunning() && world_.Foreground.ExecuteNext(); ++i) {}
  EXPECT_FALSE(world_.Foreground.WaitingForRoutes);
  EXPECT_EQ(world_.System().MessageTransparency, 1);
}

TEST_F(MapCommands, AMoveRouteForARiddenVehicleMovesTheHero) {
  // Kind 2 is the ship, so a route addressed to the ship has to reach the hero who rides it. The
  // ship itself gets none.
  world_.VehicleKind = 2;
  run({route(kShipCharacter, {kRight}, 1, 1)});
  EXPECT_TRUE(hero().ForcedRouteActive);
  EXPECT_TRUE(hero().ForcedRoute.Repeat);
  EXPECT_TRUE(hero().ForcedRoute.Skippable);
  EXPECT_FALSE(vehicle(2).ForcedRouteActive);
  // The boat is not ridden and takes its route itself.
  run({route(kBoatCharacter, {kRight})});  // not the one the hero rides
  EXPECT_TRUE(vehicle(1).ForcedRouteActive);
}

TEST_F(MapCommands, AMoveRouteLineWithoutARouteLeavesNoRouteRunning) {
  // Lines of four, two and one parameters, none with a single route byte. Where frequency or flags
  // are missing too, the command must not read past the end of the parameters.
  for (const std::vector<int32_t>& params : {std::vector<int32_t>{kHeroCharacter, 3, 0, 0}, {kHeroCharacter, 3},
                                             std::vector<int32_t>{kHeroCharacter}}) {
    SCOPED_TRACE(params.size());
    // The parameter count is used as the marker, so each pass expects another value (4, 2, 1) and
    // cannot succeed on what the last one left. It also shows that the wait does not hold when no
    // route runs.
    run({{scSetMoveRoute, params}, {scWaitForAllMovement}, {scMessageOptions, {static_cast<int32_t>(params.size()), 2, 1, 0}}});
    EXPECT_FALSE(hero().ForcedRouteActive);
    EXPECT_EQ(world_.System().MessageTransparency, static_cast<int32_t>(params.size()));
  }
}

TEST_F(MapCommands, ADamagedMoveRouteIsLeftAloneAndTheEventGoesOn) {
  // A sound, repeating route comes first, so there is something that a damaged line could spoil.
  run({route(kHeroCharacter, {kRight}, 1)});
  ASSERT_TRUE(hero().ForcedRouteActive);
  // A packed number whose last byte is missing, and a sound command cut off in its name.
  for (const std::vector<int32_t>& bytes : {std::vector<int32_t>{2, 0x81}, std::vector<int32_t>{35, 5, 'a'}}) {
    // Frequency 3 differs from the 8 of the running route; the checks below show that not even the
    // frequency of a damaged line is taken over.
    Line damaged{scSetMoveRoute, {kHeroCharacter, 3, 0, 0}};
    damaged.Params.insert(damaged.Params.end(), bytes.begin(), bytes.end());
    // The marker is the number of damaged bytes, 2 and then 3, and shows that the list went on
    // after the refused route.
    run({damaged, {scMessageOptions, {static_cast<int32_t>(bytes.size()), 2, 1, 0}}});
    EXPECT_EQ(world_.System().MessageTransparency, static_cast<int32_t>(bytes.size()));
    EXPECT_TRUE(hero().ForcedRouteActive);
    EXPECT_EQ(hero().ForcedRoute.Count(), 1);  // still the route it had
    EXPECT_EQ(hero().MoveFrequency, 8);
  }
}

TEST_F(MapCommands, StopAllMovementEndsTheRoutesOfEveryCharacter) {
  vehicle(1).MapId = hero().MapId;  // only vehicles on the hero's map are on the map
  // All four routes repeat, so none of them can end by itself before the stop command comes.
  run({route(kHeroCharacter, {kRight}, 1), route(7, {kUp}, 1), route(8, {kDown}, 1), route(kBoatCharacter, {kUp}, 1)});
  // One frame gets the routes under way before they are stopped.
  world_.Frame();
  run({{scStopAllMovement}});
  for (TLcfgCharacter* c : {&hero(), &event(7), &event(8), &vehicle(1)}) EXPECT_FALSE(c->ForcedRouteActive);
}

// ---- the screen

TEST_F(MapCommands, EraseAndShowScreenRunTheirTransitions) {
  // Different numbers for erase and show, so that taking the wrong entry for parameter -1 would be
  // noticed.
  world_.DataBase.System.Transition[stTeleportErase] = 7;
  world_.DataBase.System.Transition[stTeleportShow] = 9;
  struct Case {
    const char* Name;
    Line Command;
    bool Black;
    std::vector<TTestWorld::Transition> Expected;
  };
  // Erase and show differ in one point: erasing a black screen records no transition, while
  // showing a lit one still does.
  const Case cases[] = {
      {"erase with blinds", {scEraseScreen, {4}}, false, {{false, 4}}},
      {"erase as the teleport erases", {scEraseScreen, {-1}}, false, {{false, 7}}},
      {"erase on a black screen does nothing", {scEraseScreen, {4}}, true, {}},
      {"show with the fade", {scShowScreen, {0}}, true, {{true, 0}}},
      {"show as the teleport shows", {scShowScreen, {-1}}, true, {{true, 9}}},
      {"show on a lit screen still runs", {scShowScreen, {19}}, false, {{true, 19}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    world_.Transitions.clear();
    world_.Black = c.Black;
    run({c.Command});
    // Checked first, since the loop below reads as many entries as are expected.
    ASSERT_EQ(world_.Transitions.size(), c.Expected.size());
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      EXPECT_EQ(world_.Transitions[i].Show, c.Expected[i].Show);
      EXPECT_EQ(world_.Transitions[i].Type, c.Expected[i].Type);
    }
  }
}

TEST_F(MapCommands, ChipsetEncounterRateAndTileSubstitution) {
  // Three chipsets, so that the number 3 used below exists.
  world_.DataBase.ChipSets.Resize(3);
  // The tile command takes the layer, 0 lower or 1 upper, then the old tile and the new one. The
  // map keeps the new tile at the old one's index: {0, 5, 9} makes LowerTileMap[5] 9.
  run({{scChangeChipset, {3}}, {scSetEncounterRate, {25}}, {scReplaceTiles, {0, 5, 9}}, {scReplaceTiles, {1, 6, 8}}});
  EXPECT_EQ(world_.Map.ChipsetId, 3);
  EXPECT_EQ(&world_.Map.ChipSet(), world_.DataBase.ChipSets.Find(3));
  EXPECT_EQ(world_.Map.EffectiveEncounterRate(), 25);
  EXPECT_EQ(world_.Map.LowerTileMap[5], 9);
  EXPECT_EQ(world_.Map.UpperTileMap[6], 8);
  // No layer 2, no tile 144 or -1: nothing changes.
  run({{scReplaceTiles, {2, 9, 1}}, {scReplaceTiles, {0, 9, 144}}, {scReplaceTiles, {1, 8, -1}}});
  // The refused commands for layers 0 and 1 name 9 and 8 as the tiles to replace, which are the
  // values these entries hold now.
  EXPECT_EQ(world_.Map.LowerTileMap[5], 9);
  EXPECT_EQ(world_.Map.UpperTileMap[6], 8);
  run({{scSetEncounterRate, {-1}}});
  // The stored field is read here, not EffectiveEncounterRate(): -1 is kept as it was given.
  EXPECT_EQ(world_.Map.EncounterRate, -1);
}

// Stored as name, loop h, loop v, scroll h, speed h, scroll v, speed v; the
// panorama is rebuilt with its picture.
TEST_F(MapCommands, ChangePanoramaSetsTheMapsOverrideAndRebuildsThePanorama) {
  run({{scChangePanorama, {1, 0, 1, -3, 0, 2}, "Sea"}});
  const TPanoramaSettings p = world_.Map.EffectivePanorama();
  EXPECT_EQ(p.Name, "Sea");
  EXPECT_TRUE(p.Used);
  EXPECT_TRUE(p.LoopH);
  EXPECT_FALSE(p.LoopV);
  EXPECT_TRUE(p.AutoScrollH);
  EXPECT_EQ(p.SpeedH, -3);
  EXPECT_FALSE(p.AutoScrollV);
  // The speed is stored even though its scroll flag is 0.
  EXPECT_EQ(p.SpeedV, 2);
  // One entry means that the panorama was rebuilt exactly once, and true that it has a picture.
  EXPECT_EQ(world_.PanoramaConfigs, std::vector<bool>{true});
  EXPECT_TRUE(world_.Notes.empty());
}

// ---- music and sound

TEST_F(MapCommands, MusicIsPlayedMemorizedAndPlayedAgainWithoutItsFadeIn) {
  TLcfgSystem& system = world_.System();
  // The first parameter is the fade-in, 1500, and the second the volume.
  run({{scPlayMusic, {1500, 80, 110, 40}, "Theme"}});
  ASSERT_EQ(world_.Musics, (std::vector<std::string>{"Theme"}));
  EXPECT_EQ(world_.LastMusicFadeIn, 1500);
  // Filled in by hand, so that the piece to be memorized is known whatever the play command has
  // left here.
  system.CurrentMusic.FileName = "Theme";
  system.CurrentMusic.FadeIn = 1500;
  system.CurrentMusic.Volume = 80;
  run({{scMemorizeMusic}});
  // Changed after memorizing, to show that the memorized piece is a copy and does not follow the
  // current one.
  system.CurrentMusic.FileName = "Battle";
  EXPECT_EQ(system.MemorizedMusic.FileName, "Theme");
  EXPECT_EQ(system.MemorizedMusic.Volume, 80);
  run({{scPlayMemorizedMusic}});
  EXPECT_EQ(world_.Musics.back(), "Theme");
  // The fade-in is dropped for this playing only; the memorized record below still has its 1500.
  EXPECT_EQ(world_.LastMusicFadeIn, 0);
  EXPECT_EQ(system.MemorizedMusic.FadeIn, 1500);  // the memorized piece keeps its own
  run({{scFadeOutMusic, {2000}}});
  EXPECT_TRUE(system.MusicStopped);
}

TEST_F(MapCommands, SoundsArePlayedAndOffStopsThemInstead) {
  // "(OFF)" in place of a file name means silence, so only the first command is recorded as a
  // sound.
  run({{scPlaySound, {90, 100, 50}, "Chime"}, {scPlaySound, {100, 100, 50}, "(OFF)"}});
  EXPECT_EQ(world_.Sounds, (std::vector<std::string>{"Chime"}));
}

TEST_F(MapCommands, AMovieIsFoundInItsFolderPlayedInItsRectangleOrPassedOver) {
  test::TempFolder folder;
  // The game folder lies one level below the temporary folder, which leaves room for a file
  // outside the game.
  const std::string game = folder.Path() + "game/";
  std::filesystem::create_directories(game + "Movie");
  // The commands ask for "Intro" and "intro" without an extension. Both must find this file, and
  // the path handed on must be spelled as on the disk.
  std::ofstream(game + "Movie/Intro.AVI") << "RIFF";
  // From Movie, "../../Outside" leads exactly here. The file exists, so "not found" proves that a
  // name leading out of the folders is refused.
  std::ofstream(folder.Path() + "Outside.avi") << "RIFF";  // beside the game folder
  Startup().GameDir = game;
  TLcfgSystem& system = world_.System();
  // The place for the case with variables: {1, 5, 6, 100, 50} becomes x 30, y 40, while width and
  // height are taken as they are.
  system.SetVariable(5, 30);
  system.SetVariable(6, 40);
  const std::string intro = game + "Movie/Intro.AVI";
  using Movie = TTestWorld::Movie;
  const struct {
    const char* what;
    Line line;
    bool fails;
    // What was handed over for playing. The damaged movie is listed too, since its failure shows
    // only once playing is tried.
    std::vector<Movie> played;
    std::string note;
  } cases[] = {
      {"direct position", {scPlayMovie, {0, 10, 20, 160, 120}, "Intro"}, false, {{intro, 10, 20, 160, 120}},
       "movie Intro played: 1 pictures"},
      {"position in variables", {scPlayMovie, {1, 5, 6, 100, 50}, "intro"}, false, {{intro, 30, 40, 100, 50}},
       "movie intro played: 1 pictures"},
      {"missing", {scPlayMovie, {0, 0, 0, 320, 240}, "Nothing"}, false, {}, "movie Nothing skipped: not found"},
      {"outside the folders", {scPlayMovie, {0, 0, 0, 320, 240}, "../../Outside"}, false, {},
       "movie ../../Outside skipped: not found"},
      {"damaged", {scPlayMovie, {0, 0, 0, 320, 240}, "Intro"}, true, {{intro, 0, 0, 320, 240}},
       "movie Intro skipped: Invalid movie file (damaged)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    world_.Movies.clear();
    world_.Notes.clear();
    world_.Musics.clear();
    world_.MovieFails = c.fails;
    system.CurrentMusic.FileName = "Theme";
    // Set anew in each case, so that the final check of 0 shows the fade-in being left out and not
    // merely missing.
    system.CurrentMusic.FadeIn = 2000;
    // The game goes on after the movie, played or not.
    run({c.line, {scControlSwitches, {0, 3, 3, 0}}});
    EXPECT_EQ(world_.Movies, c.played);
    EXPECT_EQ(world_.Notes, std::vector<std::string>{c.note});
    EXPECT_EQ(system.GetSwitch(3), 1);
    // Switched off again, or the next case would pass its check without its list having gone on.
    system.SetSwitch(3, 0);
    // The current piece starts again, without its fade-in.
    EXPECT_EQ(world_.Musics, std::vector<std::string>{"Theme"});
    EXPECT_EQ(world_.LastMusicFadeIn, 0);
  }
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// The real hero: riding as the decision key would have it.
TEST(MapCommandsOfTheHero, RideVehicleBoardsTheVehicleAheadAndLeavesIt) {
  // Declared outside the inner block, so the world is gone before SetOs(nullptr) and the platform
  // outlives both.
  auto os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  SetOs(os.get());
  {
    test::THeroWorld world;
    // Terrain 1 becomes water that a boat may pass. It is painted from column 6 on, which leaves
    // the hero's column 5 as shore.
    TLcfGroundItem& water = world.Terrain(1);
    water.BoatPass = 1;
    for (int32_t y = 0; y < 15; ++y)
      for (int32_t x = 6; x < 20; ++x) world.PaintTerrain(x, y, 1);
    TLcfgParty& hero = world.HeroParty;
    hero.X = hero.Y = 5;
    hero.Direction = hero.Facing = dirRight;
    world.PlaceShip(vkBoat, 6, 5);
    TLcfEventScriptList commands;
    commands.AddLine().Code = scRideVehicle;
    commands.AddLine().Code = scEnd;
    world.Foreground.Push(0, commands);
    // One step is enough to start boarding; the move onto the boat then takes the frames of the
    // loop below, at most 64.
    world.Foreground.ExecuteNext();
    EXPECT_TRUE(hero.Boarding);
    for (int32_t i = 0; i < 64 && hero.ChangingVehicle(); ++i) world.FrameWith({});
    EXPECT_EQ(hero.VehicleKind, vkBoat);
    EXPECT_EQ(hero.X, 6);
    // The tile ahead is now (5, 5), which is land, so the same command means leaving the boat.
    hero.Direction = hero.Facing = dirLeft;  // back to the shore
    world.Foreground.Push(0, commands);
    world.Foreground.ExecuteNext();
    EXPECT_TRUE(hero.Unboarding);
  }
  SetOs(nullptr);
}

// Lock, unlock, pan and return; the speed 1..6 (others at the nearest bound)
// picks the progress per frame, and a waiting pan waits the frames it takes.
TEST(MapCommandsOfTheHero, PanScreenLocksPansAndReturns) {
  auto os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  SetOs(os.get());
  {
    // A tile is 256 units and the resting target is (2304, 1792). Up and left add to it, right and
    // down subtract: up 3 gives 1792 + 768. The speed s moves 2 << s units per frame, so 1 gives 4
    // and 6 gives 128. The wait is distance divided by speed: 2 tiles right at speed 1 are 512 / 4
    // = 128 frames. A distance beyond all bounds stops at 1 << 28 and must not overflow.
    const struct {
      const char* Name;
      std::vector<int32_t> Params;
      uint8_t Follows;
      int32_t TargetX, TargetY, Speed, Wait;
    } cases[] = {
        {"lock", {0, 0, 0, 0, 0}, 0, 2304, 1792, 16, 0},
        {"unlock", {1, 0, 0, 0, 0}, 1, 2304, 1792, 16, 0},
        {"pan up", {2, 0, 3, 4, 0}, 1, 2304, 1792 + 768, 32, 0},
        {"pan right waits", {2, 1, 2, 1, 1}, 1, 2304 - 512, 1792, 4, 128},
        {"pan down", {2, 2, 1, 6, 1}, 1, 2304, 1792 - 256, 128, 2},
        {"pan left", {2, 3, 5, 3, 1}, 1, 2304 + 1280, 1792, 16, 80},
        {"speed 0 as 1", {2, 1, 1, 0, 1}, 1, 2304 - 256, 1792, 4, 64},
        {"speed 99 as 6", {2, 1, 1, 99, 1}, 1, 2304 - 256, 1792, 128, 2},
        {"speed below zero as 1", {2, 0, 1, INT32_MIN, 1}, 1, 2304, 1792 + 256, 4, 64},
        {"far beyond any map", {2, 3, INT32_MAX, 6, 0}, 1, 1 << 28, 1792, 128, 0},
        {"return", {3, 0, 0, 5, 0}, 1, 2304, 1792, 64, 0},
        {"unknown operation", {7, 1, 9, 2, 1}, 1, 2304, 1792, 16, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      // A new world for each case, so every pan starts from the resting target, speed 16 and a
      // camera that follows. Lock, unlock and the unknown operation have to leave target and speed
      // at these values.
      test::THeroWorld world;
      TLcfgParty& hero = world.HeroParty;
      TLcfEventScriptList commands;
      TLcfEventScriptLine& line = commands.AddLine();
      line.Code = scPanScreen;
      line.Params = c.Params;
      commands.AddLine().Code = scEnd;
      world.Foreground.Push(0, commands);
      world.Foreground.ExecuteNext();
      EXPECT_EQ(hero.CameraFollows, c.Follows);
      EXPECT_EQ(hero.PanTargetX, c.TargetX);
      EXPECT_EQ(hero.PanTargetY, c.TargetY);
      EXPECT_EQ(hero.PanSpeed, c.Speed);
      EXPECT_EQ(world.Foreground.WaitFrames, c.Wait);
    }
  }
  SetOs(nullptr);
}

}  // namespace
}  // namespace veldra
