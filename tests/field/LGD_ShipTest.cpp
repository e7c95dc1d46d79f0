/*
 * Checks how the hero boards, rides and leaves boat, ship and airship, and how those vehicles
 * move, animate, draw and save. Many tests build a THeroWorld, place a vehicle and then either
 * send keys frame by frame or set the riding state directly and call a single method. Hero and
 * vehicle each hold part of that state (Boarding, Aboard, Aloft, positions, the altitude
 * counters), so the checks often look at both sides. The boat and ship are entered from a
 * neighbouring tile with a step, while the airship is entered from its own tile and uses counted
 * frames of climbing and descending. The last test needs real save files and compares the records
 * byte for byte.
 */
#include "field/LGD_Ship.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/CommandLine.h"
#include "app/GameMain.h"
#include "data/StreamUtils.h"
#include "engine/NimbusDraw.h"
#include "field/FieldPictures.h"
#include "field/HeroWorldSupport.h"
#include "platform/Platform.h"
#include "field/LGD_Party.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using test::THeroWorld;
using test::TWalker;

// The terrain number the tests paint as water. Which vehicle may enter it depends on the pass
// fields that each test sets on that terrain.
constexpr int32_t kWater = 4;
// Tile flags without any side bit, so the tile is closed from all four sides.
constexpr uint8_t kWall = 0;

// Land left of column 6, water from it on; the hero on land at (5, 5)
// facing right; the map's music is "Town", the vehicles' "Vehicle1".. "Vehicle3".
void coast(THeroWorld& world) {
  TLcfGroundItem& water = world.Terrain(kWater);
  water.BoatPass = water.ShipPass = 1;
  // Makes landing on the water fail, which the "water forbids landing" case at column 8 relies on.
  water.AirshipLand = 0;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 6; x < 20; ++x) world.PaintTerrain(x, y, kWater);
  // Vehicle kinds count from 1, so kind 1 uses the entry kVehicle1Music itself and kind 3 the one
  // two places after it.
  for (int32_t kind = 1; kind <= 3; ++kind)
    world.DataBase.System.Music[static_cast<size_t>(TLcfSystem::kVehicle1Music + kind - 1)].FileName =
        "Vehicle" + std::to_string(kind);
  // Boarding has to put this name aside in MapMusic, so that leaving can bring it back.
  world.SystemState->CurrentMusic.FileName = "Town";
  TLcfgParty& hero = world.HeroParty;
  hero.X = hero.Y = 5;
  hero.Direction = hero.Facing = dirRight;
}

// Runs n frames with the same keys given on each of them; without keys the frames pass with no
// input.
void frames(THeroWorld& world, int32_t n, std::initializer_list<int> keys = {}) {
  for (int32_t i = 0; i < n; ++i) world.FrameWith(keys);
}

// ---- boat and ship

TEST(LGD_Ship, BoardSailAndLeave) {
  for (int32_t kind : {vkBoat, vkShip}) {
    SCOPED_TRACE(kind);
    THeroWorld world;
    coast(world);
    TLcfgParty& hero = world.HeroParty;
    TLcfgShip& ship = world.Ship(kind);
    world.PlaceShip(kind, 6, 5);
    // Differs from the walking speed of 4, so the checks can tell the vessel's speed from the
    // hero's own, which is kept in WalkingSpeed meanwhile.
    ship.MoveSpeed = 5;

    // The hero takes a real step from (5, 5) onto the vessel's tile. Boarding marks that step; the
    // music changes on the key's frame, before the step is over.
    world.FrameWith({vk::kReturn});
    EXPECT_EQ(hero.Boarding, 1);
    EXPECT_EQ(hero.VehicleKind, kind);
    EXPECT_EQ(hero.X, 6);
    EXPECT_EQ(world.Musics, std::vector<std::string>{"Vehicle" + std::to_string(kind)});
    EXPECT_EQ(world.SystemState->MapMusic.FileName, "Town");
    EXPECT_TRUE(hero.ChangingVehicle());
    // The step has to run out and a further frame pass before the test expects Aboard in place of
    // Boarding.
    world.FinishStep();
    world.FrameWith({});
    EXPECT_EQ(hero.Aboard, 1);
    EXPECT_EQ(hero.Boarding, 0);
    EXPECT_EQ(hero.Facing, dirLeft);
    EXPECT_EQ(hero.MoveSpeed, 5);
    EXPECT_EQ(hero.WalkingSpeed, 4);

    // On the water the vessel goes along; onto land it cannot.
    world.FrameWith({vk::kRight});
    EXPECT_EQ(hero.X, 7);
    EXPECT_EQ(ship.X, 7);
    EXPECT_EQ(ship.StepRemaining, hero.StepRemaining);
    world.FinishStep();
    world.FrameWith({vk::kLeft});
    world.FinishStep();
    // The press before this one took the vessel from column 7 back to 6. This one would enter
    // column 5, which is land, so no step may start.
    world.FrameWith({vk::kLeft});
    EXPECT_EQ(hero.X, 6);
    EXPECT_EQ(hero.StepRemaining, 0);

    // Decision facing the shore: off, on foot, the map's music back.
    world.FrameWith({vk::kReturn});
    // Unlike boarding, leaving clears Aboard, the vehicle kind and the vessel's speed on the key's
    // own frame; Unboarding alone marks the step ashore that is still running.
    EXPECT_EQ(hero.Aboard, 0);
    EXPECT_EQ(hero.Unboarding, 1);
    EXPECT_EQ(hero.VehicleKind, vkNone);
    EXPECT_EQ(hero.MoveSpeed, 4);
    EXPECT_EQ(hero.X, 5);
    EXPECT_EQ(world.Musics.back(), "Town");
    world.FinishStep();
    world.FrameWith({});
    EXPECT_EQ(hero.Unboarding, 0);
    // The vessel stays on its water tile while the hero walks off, and is left facing left.
    EXPECT_EQ(ship.X, 6);
    EXPECT_EQ(ship.Direction, dirLeft);
    EXPECT_EQ(ship.Facing, dirLeft);
  }
}

// Tile (5, 5) serves both directions: when boarding it is the tile the hero stands on, when
// leaving it is the one he steps onto. Closing it must therefore refuse either move.
TEST(LGD_Ship, WhatRefusesBoardingOrLeaving) {
  const struct {
    const char* Name;
    bool Leaving;       // the hero rides the boat at (6, 5) and faces the shore
    bool WallAtFront;   // the land tile (5, 5) / the hero's own tile closed
    bool EventAtFront;  // an event at the hero's level on the tile left (leaving)
    bool Accepted;
  } cases[] = {
      {"boarding", false, false, false, true},
      {"boarding from a closed tile", false, true, false, false},
      {"leaving", true, false, false, true},
      {"leaving onto a wall", true, true, false, false},
      {"leaving onto an event", true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    coast(world);
    TLcfgParty& hero = world.HeroParty;
    world.PlaceShip(vkBoat, 6, 5);
    // Sets the riding state by hand instead of playing the boarding, so a failure here points to
    // leaving alone.
    if (c.Leaving) {
      hero.X = 6;
      hero.Direction = hero.Facing = dirLeft;
      hero.Aboard = 1;
      hero.VehicleKind = vkBoat;
    }
    if (c.WallAtFront) world.PaintUpper(5, 5, 1, kWall);
    if (c.EventAtFront) {
      world.AddMapEvent(1, 5, 5, "Chara");
      world.RebuildEvents();
    }
    EXPECT_EQ(hero.BoardOrLeave(), c.Accepted);
    // The return value, the step and the flags must agree: a refused call may not leave a step
    // begun or a flag set.
    EXPECT_EQ(hero.StepRemaining > 0, c.Accepted);
    EXPECT_EQ(hero.Boarding || hero.Unboarding, c.Accepted);
  }
}

// Leaving asks the tile ahead for the side facing the hero, boarding asks the hero's own tile for
// the side he goes out by. Facing up from (6, 6), leaving enters (6, 5) from below, bit 1, and
// boarding goes out through the top of (6, 6), bit 8.
TEST(LGD_Ship, OnlyTheSidesFacingTheHeroCount) {
  // Side bits: 1 down, 2 left, 4 right, 8 up; the star keeps the lower tile's say.
  const struct {
    uint8_t Direction;
    uint8_t EntryBit;  // of the tile stepped onto, facing the hero
    uint8_t ExitBit;   // of the tile left
  } cases[] = {{dirUp, 1, 8}, {dirRight, 2, 4}, {dirDown, 8, 1}, {dirLeft, 4, 2}};
  for (const auto& c : cases) {
    for (bool open : {true, false}) {
      SCOPED_TRACE(testing::Message() << "direction " << int(c.Direction) << (open ? " open" : " closed"));
      const int32_t fx = 6 + DirectionDx(c.Direction), fy = 6 + DirectionDy(c.Direction);
      // Leaving the boat at (6, 6) onto the tile ahead.
      THeroWorld leaving;
      // The open case sets the needed bit alone, and the closed case sets the three others: for
      // bit 1 that is 15 & ~1 = 14. Together they prove that no other side has a say.
      leaving.PaintUpper(fx, fy, 1, open ? c.EntryBit : static_cast<uint8_t>(15 & ~c.EntryBit));
      leaving.PlaceShip(vkBoat, 6, 6);
      TLcfgParty& rider = leaving.HeroParty;
      rider.X = rider.Y = 6;
      rider.Direction = rider.Facing = c.Direction;
      rider.Aboard = 1;
      rider.VehicleKind = vkBoat;
      EXPECT_EQ(rider.BoardOrLeave(), open);
      // Boarding the boat ahead from (6, 6).
      THeroWorld boarding;
      // Here the tile under the hero is painted, not the boat's, since boarding depends on the way
      // out.
      boarding.PaintUpper(6, 6, 1, open ? c.ExitBit : static_cast<uint8_t>(15 & ~c.ExitBit));
      boarding.PlaceShip(vkBoat, fx, fy);
      TLcfgParty& walker = boarding.HeroParty;
      walker.X = walker.Y = 6;
      walker.Direction = walker.Facing = c.Direction;
      EXPECT_EQ(walker.BoardOrLeave(), open);
    }
  }
}

// Both vessels share one tile, so only the order in which BoardOrLeave prefers them can decide.
TEST(LGD_Ship, TheShipWinsWhenBothLieAhead) {
  THeroWorld world;
  coast(world);
  world.PlaceShip(vkBoat, 6, 5);
  world.PlaceShip(vkShip, 6, 5);
  ASSERT_TRUE(world.HeroParty.BoardOrLeave());
  EXPECT_EQ(world.HeroParty.VehicleKind, vkShip);
  // Nothing ahead, nothing to board.
  THeroWorld other;
  coast(other);
  EXPECT_FALSE(other.HeroParty.BoardOrLeave());
  // (6, 6) is diagonal to the hero at (5, 5), who faces right; being near is not enough, the boat
  // must lie on the tile straight ahead.
  other.PlaceShip(vkBoat, 6, 6);
  EXPECT_FALSE(other.HeroParty.BoardOrLeave());
}

TEST(LGD_Ship, VehiclesGoWhereTheirTerrainAndWaterAllow) {
  const struct {
    const char* Name;
    int32_t Kind;
    uint8_t BoatPass, ShipPass, AirshipPass;
    // 31 is the four side bits (15) plus the star bit (16). Boat and ship need the star on the
    // upper tile, or it hides the water beneath; the airship passes even with 0.
    uint8_t UpperFlags;  // of the target tile
    bool TileEventWithoutStar, Occupant, OutsideMap, Through;
    bool CanMove;
  } cases[] = {
      {"boat on boat water", vkBoat, 1, 0, 1, 31, false, false, false, false, true},
      {"boat on ship water", vkBoat, 0, 1, 1, 31, false, false, false, false, false},
      {"ship on ship water", vkShip, 0, 1, 1, 31, false, false, false, false, true},
      {"water needs the star flag", vkShip, 1, 1, 1, 15, false, false, false, false, false},
      {"a tile event covers the water", vkBoat, 1, 1, 1, 31, true, false, false, false, false},
      {"a character on the water", vkShip, 1, 1, 1, 31, false, true, false, false, false},
      {"outside the map", vkBoat, 1, 1, 1, 31, false, false, true, false, false},
      {"through everything", vkBoat, 0, 0, 0, 0, false, true, false, true, true},
      {"the airship flies over walls and people", vkAirship, 0, 0, 1, 0, true, true, false, false, true},
      {"but not over forbidden terrain", vkAirship, 1, 1, 0, 31, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    TLcfGroundItem& terrain = world.Terrain(kWater);
    terrain.BoatPass = c.BoatPass;
    terrain.ShipPass = c.ShipPass;
    terrain.AirshipPass = c.AirshipPass;
    // The usual move goes from (6, 5) to (7, 5). The outside case starts in the last column, 19,
    // and aims at 20, so the water is painted under the vehicle instead.
    const int32_t x = c.OutsideMap ? 19 : 6;
    world.PaintTerrain(x + 1 < 20 ? x + 1 : x, 5, kWater);
    world.PaintUpper(7, 5, 2, c.UpperFlags);
    if (c.TileEventWithoutStar || c.Occupant) {
      world.AddMapEvent(1, 7, 5, c.Occupant ? "Chara" : "", 3);
      world.RebuildEvents();
      // Tile 3 is the graphic given to the event above. With 15 it lacks the star, so as a tile
      // event it covers the water like a plain upper tile would.
      world.ChipSet().UpperFlags[3] = 15;
    }
    // Keeps the hero away from the tiles under test, so that he cannot be what blocks the vehicle.
    world.HeroParty.X = 0;
    TLcfgShip& ship = world.Ship(c.Kind);
    world.PlaceShip(c.Kind, x, 5);
    ship.Through = c.Through;
    // The target column comes last, after the two rows, so the arguments are not two plain x, y
    // pairs. Both rows are 5 here.
    EXPECT_EQ(ship.CanMove(x, 5, 5, x + 1), c.CanMove);
  }
  // An erased tile event no longer covers the water.
  THeroWorld world;
  world.Terrain(kWater).BoatPass = 1;
  world.PaintTerrain(7, 5, kWater);
  world.PaintUpper(7, 5, 2, 31);
  world.AddMapEvent(1, 7, 5, "", 3);
  world.RebuildEvents();
  world.ChipSet().UpperFlags[3] = 15;
  world.HeroParty.X = 0;
  world.PlaceShip(vkBoat, 6, 5);
  EXPECT_FALSE(world.Ship(vkBoat).CanMove(6, 5, 5, 7));
  // No RebuildEvents follows, so CanMove has to look at Active itself for the move to become
  // possible.
  world.Event(1).Active = 0;
  EXPECT_TRUE(world.Ship(vkBoat).CanMove(6, 5, 5, 7));
}

TEST(LGD_Ship, TheHeroWalksOverTheGroundedAirshipButNotIntoABoat) {
  for (int32_t kind : {vkBoat, vkShip, vkAirship}) {
    THeroWorld world;
    world.PlaceShip(kind, 6, 5);
    world.HeroParty.X = world.HeroParty.Y = 5;
    // The hero must be able to stand on the airship's tile to board it, while boat and ship are
    // boarded from beside them and block his way.
    EXPECT_EQ(world.HeroParty.CanMove(5, 5, 5, 6), kind == vkAirship) << kind;
  }
}

// ---- the airship

TEST(LGD_Ship, TheAirshipTakesOffFliesAndLands) {
  THeroWorld world;
  coast(world);
  TLcfgParty& hero = world.HeroParty;
  TLcfgShip& airship = world.Ship(vkAirship);
  world.PlaceShip(vkAirship, 5, 5);
  world.FrameWith({vk::kReturn});
  EXPECT_EQ(hero.VehicleKind, vkAirship);
  // Aboard is set on the key's frame: the hero already stands on the airship's tile, so there is
  // no boarding step as with a boat.
  EXPECT_EQ(hero.Aboard, 1);
  EXPECT_TRUE(hero.Aloft && airship.Aloft);
  EXPECT_EQ(hero.MoveSpeed, 5);
  EXPECT_EQ(world.Musics, std::vector<std::string>{"Vehicle3"});

  // Thirty-two frames of climbing, the keys ignored.
  frames(world, 32, {vk::kRight});
  EXPECT_EQ(hero.X, 5);
  // The climb counts kAltitudeSteps, 256, down by 8 a frame, which takes 32 frames. Until it
  // reaches 0 the held right key must not move the hero.
  EXPECT_EQ(airship.AscentRemaining, 0);
  EXPECT_FALSE(hero.ChangingVehicle());
  world.FrameWith({vk::kUp});
  EXPECT_EQ(hero.Y, 4);
  world.FinishStep();
  // Over a wall, with no encounters up here.
  world.PaintUpper(5, 3, 1, kWall);
  // A rate of 1 would show up quickly if steps in the air were counted; EncounterSteps has to stay
  // at 0.
  world.Map.EncounterRate = 1;
  world.FrameWith({vk::kUp});
  world.FinishStep();
  EXPECT_EQ(hero.Y, 3);
  EXPECT_EQ(hero.EncounterSteps, 0);
  EXPECT_EQ(airship.Y, 3);
  // Goes back to (5, 4), since landing on the closed tile at (5, 3) would be refused.
  world.FrameWith({vk::kDown});
  world.FinishStep();

  world.FrameWith({vk::kReturn});
  EXPECT_EQ(airship.DescentRemaining, kAltitudeSteps);
  EXPECT_FALSE(hero.BoardOrLeave());  // not while landing
  // The descent also takes 32 frames: after 31 the hero is still aboard, and the next frame sets
  // him down.
  frames(world, 31);
  EXPECT_EQ(hero.Aboard, 1);
  world.FrameWith({});
  EXPECT_EQ(hero.Aboard, 0);
  EXPECT_EQ(hero.VehicleKind, vkNone);
  EXPECT_FALSE(hero.Aloft || airship.Aloft);
  EXPECT_EQ(hero.Facing, dirDown);
  EXPECT_EQ(hero.MoveSpeed, 4);
  EXPECT_EQ(airship.Facing, dirLeft);
  EXPECT_EQ(world.Musics.back(), "Town");
  world.FrameWith({vk::kLeft});
  EXPECT_EQ(hero.X, 4);
  // The airship stays where it landed, so the tie between the two positions ended with the
  // landing.
  EXPECT_EQ(airship.X, 5);
}

TEST(LGD_Ship, ARefusedLandingClimbsAgain) {
  const struct {
    const char* Name;
    int32_t X;  // where the airship tries to land
    bool Event, Boat;
    // Both layers are asked. 16 is the star without side bits and refuses although the lower tile
    // is open; a lower tile of 0 refuses although the upper one is open.
    uint8_t UpperFlags, LowerFlags;
    bool Lands;
  } cases[] = {
      {"open ground", 3, false, false, 15, 15, true},
      {"water forbids landing", 8, false, false, 15, 15, false},
      {"an event stands there", 3, true, false, 15, 15, false},
      {"the boat lies there", 3, false, true, 15, 15, false},
      {"a closed upper tile", 3, false, false, 16, 15, false},
      {"a closed lower tile", 3, false, false, 15, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    coast(world);
    world.Terrain(1);
    world.PaintTerrain(3, 5, 2);
    world.ChipSet().LowerFlags[static_cast<size_t>(ChipSetTileIndex(5002))] = c.LowerFlags;
    world.PaintUpper(3, 5, 4, c.UpperFlags);
    world.PaintUpper(8, 5, 4, c.UpperFlags);
    if (c.Event) {
      world.AddMapEvent(1, c.X, 5, "Chara");
      world.RebuildEvents();
    }
    if (c.Boat) world.PlaceShip(vkBoat, c.X, 5);
    TLcfgParty& hero = world.HeroParty;
    TLcfgShip& airship = world.Ship(vkAirship);
    world.PlaceShip(vkAirship, c.X, 5);
    hero.X = c.X;
    hero.VehicleKind = vkAirship;
    // Starts in full flight: all three flags are set and neither altitude counter is running.
    hero.Aboard = hero.Aloft = airship.Aloft = 1;
    world.FrameWith({vk::kReturn});
    // A refusal shows only when the descent has run out: the hero stays aboard and the whole climb
    // of 256 starts over.
    frames(world, 32);
    EXPECT_EQ(hero.Aboard, c.Lands ? 0 : 1);
    EXPECT_EQ(airship.AscentRemaining, c.Lands ? 0 : kAltitudeSteps);
    if (c.Lands) continue;
    // The new climb ignores the keys just as a take-off does; the first frame after it obeys them
    // again.
    frames(world, 32, {vk::kLeft});
    EXPECT_EQ(hero.X, c.X);
    EXPECT_EQ(airship.AscentRemaining, 0);
    world.FrameWith({vk::kLeft});
    EXPECT_EQ(hero.X, c.X - 1);
  }
}

// LeaveVehicleNow before the move leaves the vehicle behind at column 8. Without it the boat goes
// along to the new place, column 2, and the hero is still aboard.
TEST(LGD_Ship, ATeleportAboardDismountsFirst) {
  const struct {
    int32_t Kind;
    bool Leave;  // LeaveVehicleNow before the move
    int32_t VehicleX;
  } cases[] = {{vkBoat, true, 8}, {vkBoat, false, 2}, {vkAirship, true, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Kind << c.Leave);
    THeroWorld world;
    coast(world);
    TLcfgParty& hero = world.HeroParty;
    TLcfgShip& vehicle = world.Ship(c.Kind);
    world.PlaceShip(c.Kind, 8, 5);
    hero.X = 8;
    // Not the usual 4, so the later check proves that the speed is restored from this field and
    // not from a fixed number.
    hero.WalkingSpeed = 3;
    hero.VehicleKind = c.Kind;
    hero.Aboard = 1;
    if (c.Kind == vkAirship) {
      hero.Aloft = vehicle.Aloft = 1;
      // Half way through a landing. Leaving must drop this counter too, or the airship would go on
      // descending with nobody aboard.
      vehicle.DescentRemaining = 128;
    }
    if (c.Leave) hero.LeaveVehicleNow();
    hero.SetPosition(1, 2, 2);
    EXPECT_EQ(vehicle.X, c.VehicleX);
    EXPECT_EQ(hero.Aboard, c.Leave ? 0 : 1);
    if (!c.Leave) continue;
    EXPECT_EQ(hero.VehicleKind, vkNone);
    EXPECT_EQ(hero.MoveSpeed, 3);
    EXPECT_FALSE(hero.Aloft || vehicle.Aloft);
    EXPECT_EQ(vehicle.DescentRemaining, 0);
    EXPECT_EQ(vehicle.Facing, dirLeft);
    EXPECT_FALSE(hero.UpdateAirshipAltitude());
  }
}

TEST(LGD_Ship, NoTriggersFromTheAirship) {
  THeroWorld world;
  world.AddMapEvent(1, 5, 5, "");
  world.AddMapEvent(2, 6, 5, "Chara");
  world.RebuildEvents();
  TLcfgParty& hero = world.HeroParty;
  hero.X = hero.Y = 5;
  hero.Direction = dirRight;
  // Neither Aboard nor Aloft is set, so the vehicle kind alone has to silence the event under the
  // hero and the one ahead.
  hero.VehicleKind = vkAirship;
  EXPECT_FALSE(hero.TriggerHere(trActionKey, true));
  EXPECT_FALSE(hero.TriggerAhead(trActionKey, true));
  hero.VehicleKind = vkBoat;
  EXPECT_TRUE(hero.TriggerHere(trActionKey, true));
  EXPECT_TRUE(hero.TriggerAhead(trActionKey, true));
}

// ---- pattern, sprite, record

TEST(LGD_Ship, PatternsOfVehicles) {
  // The pattern starts at 1 and moves on after 12 frames in motion or 16 at rest, where StopCount
  // is above 0. 36 frames in motion are three changes, 1 to 2 to 3 to 0. A jumping vehicle or a
  // grounded airship stays at 1.
  const struct {
    const char* Name;
    int32_t Kind;
    bool Aloft, Jumping;
    int32_t StopCount, Frames;
    int32_t Pattern;  // from 1
  } cases[] = {
      {"moving boat, 12 frames a pattern", vkBoat, false, false, 0, 12, 2},
      {"moving boat, not yet", vkBoat, false, false, 0, 11, 1},
      {"resting ship, 16 frames a pattern", vkShip, false, false, 5, 16, 2},
      {"resting ship, not yet", vkShip, false, false, 5, 15, 1},
      {"the cycle wraps", vkShip, false, false, 0, 36, 0},
      {"flying airship", vkAirship, true, false, 0, 24, 3},
      {"grounded airship", vkAirship, false, false, 0, 40, 1},
      {"jumping", vkBoat, false, true, 0, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    TLcfgShip& ship = world.Ship(c.Kind);
    ship.Aloft = c.Aloft;
    ship.Jumping = c.Jumping;
    ship.StopCount = c.StopCount;
    for (int32_t i = 0; i < c.Frames; ++i) ship.UpdateAnimation();
    EXPECT_EQ(ship.AnimFrame, c.Pattern);
  }
}

TEST(LGD_Ship, ResetPlacesAndDressesEachVehicle) {
  THeroWorld world;
  TLcfSystem& system = world.DataBase.System;
  for (int32_t kind = 1; kind <= 3; ++kind) {
    const size_t k = static_cast<size_t>(kind - 1);
    system.VehicleCharSet[k] = "Set" + std::to_string(kind);
    system.VehicleCharIndex[k] = kind + 4;
    // Start positions are indexed by the kind itself, the charset arrays by kind - 1. The numbers
    // differ per field, so a mix-up shows: the ship gets map 3 and (4, 6).
    world.Tree.StartPosition.Positions[static_cast<size_t>(kind)] = {kind + 1, kind * 2, kind * 3};
  }
  for (int32_t kind = 1; kind <= 3; ++kind) {
    SCOPED_TRACE(kind);
    TLcfgShip& ship = world.Ship(kind);
    // Leftovers of an earlier game, which Reset must not let through to the flight state or the
    // sprite.
    ship.Aloft = 1;
    ship.GraphicName = "Painted";
    ship.Reset();
    EXPECT_EQ(ship.MapId, kind + 1);
    EXPECT_EQ(ship.X, kind * 2);
    EXPECT_EQ(ship.Y, kind * 3);
    EXPECT_EQ(ship.MoveSpeed, kind == vkAirship ? 5 : 4);
    EXPECT_EQ(ship.Direction, dirLeft);
    EXPECT_EQ(ship.Facing, dirLeft);
    EXPECT_EQ(ship.Aloft, 0);
    EXPECT_EQ(ship.CharsetName, "Set" + std::to_string(kind));
    EXPECT_EQ(ship.CharsetIndex, kind + 4);
    EXPECT_EQ(ship.VehicleKind, kind);
  }
  TLcfgShip& boat = world.Ship(vkBoat);
  boat.SetGraphicOverride("Raft", 1);
  EXPECT_EQ(boat.CharsetName, "Raft");
  EXPECT_EQ(boat.GraphicName, "Raft");
  // "Set1" with index 5 is the boat's own graphic in the database (kind 1 + 4), so the override is
  // stored as an empty name.
  boat.SetGraphicOverride("Set1", 5);
  EXPECT_EQ(boat.GraphicName, "");
  EXPECT_EQ(boat.CharsetName, "Set1");
  EXPECT_EQ(boat.CharsetIndex, 5);
}

// The rows of columns 76..100 of the screen that hold a drawn pixel, as a
// string: '#' drawn, '.' not, rows 40..99.
std::string drawnRows(const TNimbusBoard& board) {
  std::string rows;
  for (int32_t y = 40; y < 100; ++y) {
    bool drawn = false;
    // A cleared board holds 0, so a pixel other than 0 counts as drawn.
    for (int32_t x = 76; x <= 100; ++x) drawn = drawn || board.Row(y)[x] != 0;
    rows += drawn ? '#' : '.';
  }
  return rows;
}

// Builds the expected counterpart of drawnRows; both bounds must lie within 40 to 100, or the
// index leaves the 60 characters.
std::string span(int32_t from, int32_t to) {  // rows [from, to) drawn among 40..99
  std::string rows(60, '.');
  for (int32_t y = from; y < to; ++y) rows[static_cast<size_t>(y - 40)] = '#';
  return rows;
}

TEST(LGD_Ship, TheFlyingAirshipRisesAboveItsShadow) {
  test::TGameFolder folder;
  test::WriteXyz(folder.Path() + "CharSet/Coded.xyz", test::CodedCharSet());
  TNimbusBitmap skin;
  skin.Reset(160, 80, 8, true);
  skin.Palette[1] = {200, 200, 200, 0};
  // Nothing else in the skin is filled, so shadow pixels found on the screen must come from this
  // block.
  for (int32_t y = 32; y < 48; ++y)
    for (int32_t x = 128; x < 160; ++x) skin.Row(y)[x] = 1;
  test::WriteXyz(folder.Path() + "System/Skin.xyz", skin);
  std::unique_ptr<platform::Platform> os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  // SetOs gets a bare pointer while os keeps the ownership, hence the SetOs(nullptr) at the end,
  // before os is destroyed.
  SetOs(os.get());
  TRunOptions options;
  TFormLcfGameMain form(*os, *os->Input, options);
  form.FormCreate();
  TNimbusBoard& screen = form.NimbusDraw->ScreenBoard;
  screen.Brightness = 100;
  {
    THeroWorld world;
    world.DataBase.System.SystemGraphic = "Skin";
    world.SystemState->AfterLoad();
    world.Graphics.CharSetGraphic.Transparent = true;
    TLcfgShip& airship = world.Ship(vkAirship);
    world.PlaceShip(vkAirship, 5, 5);  // screen x 88, bottom 96
    airship.CharsetName = "Coded";
    // The lift is 16 pixels at full height and shrinks with the counters. The sprite covers rows
    // 64 to 95 on the ground and 48 to 79 at full height, with the shadow at 80 to 95. At 128 of
    // 256 the lift is 8, so drawing starts at row 56. A take-off with 256 still to climb has no
    // lift yet.
    const struct {
      const char* Name;
      bool Aloft;
      int32_t Ascent, Descent;
      std::string Rows;
    } cases[] = {
        {"on the ground", false, 0, 0, span(64, 96)},
        {"taking off", true, kAltitudeSteps, 0, span(64, 96)},
        {"at full height over its shadow", true, 0, 0, span(48, 96)},
        {"half way down", true, 0, 128, span(56, 96)},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      airship.Aloft = c.Aloft;
      airship.AscentRemaining = c.Ascent;
      airship.DescentRemaining = c.Descent;
      screen.Clear();
      airship.Draw(screen);
      EXPECT_EQ(drawnRows(screen), c.Rows);
    }
    // At full height the rows below the sprite are the shadow's alone, 16 pixels wide.
    airship.Aloft = 1;
    airship.AscentRemaining = airship.DescentRemaining = 0;
    screen.Clear();
    airship.Draw(screen);
    EXPECT_NE(screen.Row(90)[80], 0);
    EXPECT_NE(screen.Row(90)[95], 0);
    EXPECT_EQ(screen.Row(90)[79], 0);
    EXPECT_EQ(screen.Row(90)[96], 0);
  }
  SetOs(nullptr);
}

TEST(LGD_Ship, AVehicleShowsOnlyOnTheHerosMap) {
  THeroWorld world;
  TLcfgShip& ship = world.Ship(vkShip);
  world.PlaceShip(vkShip, 6, 5);
  EXPECT_TRUE(ship.IsNearScreen());
  // Only the map changes, not the tile, so the position cannot be what hides the ship.
  ship.MapId = 2;
  EXPECT_FALSE(ship.IsNearScreen());
}

TEST(LGD_Ship, TheRecordSurvivesASaveAndItsCountersAreMadeFinite) {
  THeroWorld world;
  TLcfgShip& airship = world.Ship(vkAirship);
  world.DataBase.System.VehicleCharSet[2] = "Zeppelin";
  airship.X = 9;
  airship.Aloft = 1;
  airship.AscentRemaining = 128;
  airship.GraphicName = "Balloon";
  airship.GraphicIndex = 2;
  // Takes over the override set just above; otherwise CharsetName would not yet follow
  // GraphicName.
  airship.RefreshGraphic();
  const std::vector<uint8_t> bytes = test::SavedBytes(airship);
  TLcfgShip copy(vkAirship);
  test::LoadBytes(copy, bytes);
  EXPECT_EQ(test::SavedBytes(copy), bytes);
  EXPECT_EQ(copy.X, 9);
  EXPECT_EQ(copy.AscentRemaining, 128);
  EXPECT_EQ(copy.CharsetName, "Balloon");  // the sprite follows the override
  EXPECT_EQ(copy.CharsetIndex, 2);

  // Loading limits the counters to 0 to 256 and rounds them down to a multiple of 8: 300 gives
  // 256, 255 gives 248, 13 gives 8. As they fall by 8 a frame, such values reach 0 exactly.
  const struct {
    int32_t Stored, Read;
  } counters[] = {{0, 0}, {256, 256}, {13, 8}, {7, 0}, {300, 256}, {-5, 0}, {255, 248}};
  for (const auto& c : counters) {
    airship.AscentRemaining = airship.DescentRemaining = c.Stored;
    test::LoadBytes(copy, test::SavedBytes(airship));
    EXPECT_EQ(copy.AscentRemaining, c.Read) << c.Stored;
    EXPECT_EQ(copy.DescentRemaining, c.Read) << c.Stored;
  }
  // The kind is the object's own, whatever the record says.
  TLcfgShip boat(vkBoat);
  // These bytes were saved from an airship, yet the boat must stay a boat.
  test::LoadBytes(boat, bytes);
  EXPECT_EQ(boat.VehicleKind, vkBoat);
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// The chunk `id` of a save file's top level, or nothing.
std::vector<uint8_t> saveChunk(const std::string& path, int32_t id) {
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  ReadStream in(bytes);
  // Has to come first, as the chunks start right after the signature.
  ReadSignature(in, kSaveDataSignature);
  while (in.Remaining() > 0) {
    const int32_t chunk = ReadPackedInt(in);
    const size_t length = ReadPackedLength(in);
    // Chunk takes the whole payload off the stream, so a chunk with another id is skipped and the
    // next read starts at the following header.
    ReadStream payload = in.Chunk(length);
    if (chunk == id) {
      std::vector<uint8_t> out(length);
      payload.Read(out.data(), length);
      return out;
    }
  }
  return {};
}

TEST(LGD_Ship, TheHeroAndVehiclesOfRealSavesReadAndWriteBackTheSame) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t saves = 0;
  for (const std::string& game : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + game + "/";
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      if (file.path().extension() != ".lsd") continue;
      SCOPED_TRACE(file.path().string());
      ++saves;
      THeroWorld world;
      // The database of the same game is loaded before its records are read into the hero and the
      // vehicles.
      world.DataBase.LoadDataBase(folder);
      TLcfgParty& hero = world.HeroParty;
      const std::vector<uint8_t> heroBytes = saveChunk(file.path().string(), 104);
      ASSERT_FALSE(heroBytes.empty());
      test::LoadBytes(hero, heroBytes);
      EXPECT_GT(hero.MapId, 0);
      // Fills the map number up to four digits: 7 gives Map0007.lmu and 42 gives Map0042.lmu.
      EXPECT_TRUE(std::filesystem::exists(folder + "Map" + (hero.MapId < 10 ? "000" : "00") +
                                          std::to_string(hero.MapId) + ".lmu"));
      EXPECT_GE(hero.PanSpeed, 1);
      EXPECT_GE(hero.VehicleKind, vkNone);
      EXPECT_LE(hero.VehicleKind, vkAirship);
      // The counters written are those of the files the game was saved with.
      world.Unit.SaveCount = hero.MapSaveCount;
      world.DataBase.System.SaveCount = hero.DatabaseSaveCount;
      EXPECT_EQ(test::SavedBytes(hero), heroBytes);
      for (int32_t kind = vkBoat; kind <= vkAirship; ++kind) {
        SCOPED_TRACE(kind);
        // The vehicles follow the hero's chunk 104 in order of kind: 105 boat, 106 ship, 107
        // airship.
        const std::vector<uint8_t> bytes = saveChunk(file.path().string(), 104 + kind);
        ASSERT_FALSE(bytes.empty());
        TLcfgShip& ship = world.Ship(kind);
        test::LoadBytes(ship, bytes);
        EXPECT_EQ(ship.VehicleKind, kind);
        EXPECT_EQ(ship.AscentRemaining % 8, 0);
        EXPECT_EQ(ship.DescentRemaining % 8, 0);
        // Equal bytes also show that the rounding of the altitude counters changed nothing in a
        // real save.
        EXPECT_EQ(test::SavedBytes(ship), bytes);
      }
    }
  }
  // Guards against a search that finds no saves and so checks nothing. The number must be changed
  // along with the .lsd files in the fixture folders.
  EXPECT_EQ(saves, 5);
}

}  // namespace
}  // namespace veldra
