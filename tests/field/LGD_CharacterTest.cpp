/*
 * Drives one walking character through small worlds built in memory and checks where it goes, how
 * long it takes and where it appears. The tests place HeroWalker and then either call an operation
 * directly, such as MoveStep or TurnTowards, or give it a coded route and advance the world with
 * Frame. A step changes X and Y at once and sets StepRemaining to 256, which the frames bring down
 * to 0, so the tile tells where it went and StepRemaining whether it is still moving. In the route
 * codes 0 to 3 walk up, right, down and left, and 24 and 25 enclose the body of a jump. Events
 * added to the map become live characters through RebuildEvents, so that call comes before
 * Event(id) is used.
 */
#include "field/LGD_Character.h"

#include <algorithm>
#include <set>

#include "game/GameRandom.h"
#include "field/FieldPictures.h"
#include "field/FieldWorldSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::EncodeRoute;
using test::TTestWorld;
using test::TWalker;

// Puts the character on a forced route. By default a blocked step is retried and the route starts
// over at its end, so tests that count steps pass repeat as false; switchId serves the switch
// commands 32 and 33.
void route(TLcfgCharacter& c, const std::vector<int32_t>& codes, bool skippable = false, bool repeat = true,
           int32_t frequency = 8, int32_t switchId = 0) {
  std::vector<uint8_t> bytes = EncodeRoute(codes, switchId);
  c.StartForcedRoute(bytes.data(), bytes.size(), skippable, repeat, frequency);
}

// Frames until the hero's step ends (its StepRemaining back at 0).
int32_t framesOfStep(TTestWorld& world) {
  // The loop runs a frame before it looks, because StepRemaining is still 0 until the route's
  // first step begins. The bound of 1000 makes a step that never ends fail the comparison instead
  // of hanging the test, and a step that never begins gives 1.
  int32_t frames = 0;
  do {
    world.Frame();
    ++frames;
  } while (world.HeroWalker.StepRemaining > 0 && frames < 1000);
  return frames;
}

// A tile is 256 units, so a walk at speed 4 covers 32 a frame on average and each further speed
// halves the frames. Jumps have their own table: 256 does not divide evenly by 22 or 11, so their
// last frame cannot cover as much as the others.
TEST(LGD_Character, StepsAndJumpsTakeTheFramesOfTheirSpeed) {
  const struct {
    int32_t Speed, WalkFrames, JumpFrames;
  } cases[] = {{1, 64, 32}, {2, 32, 22}, {3, 16, 16}, {4, 8, 11}, {5, 4, 8}, {6, 2, 4}};
  for (const auto& c : cases) {
    TTestWorld world;
    TWalker& hero = world.HeroWalker;
    hero.SetPosition(1, 5, 5);
    hero.MoveSpeed = c.Speed;
    route(hero, {1}, false, false);
    EXPECT_EQ(framesOfStep(world), c.WalkFrames) << "speed " << c.Speed;
    EXPECT_EQ(hero.X, 6);
    // The single move inside the jump body sets the landing one tile to the right, from 6 to 7. At
    // frequency 8 there is no pause after the walk, so the jump begins in the first frame counted.
    route(hero, {24, 1, 25}, false, false);
    EXPECT_EQ(framesOfStep(world), c.JumpFrames) << "speed " << c.Speed;
    EXPECT_EQ(hero.X, 7);
    EXPECT_FALSE(hero.Jumping);
  }
}

TEST(LGD_Character, AWalkerWaitsItsFrequencyBetweenRouteSteps) {
  // Speed 4, frequency 3: 8 frames a tile, then 64 frames of waiting.
  TTestWorld world;
  TWalker& hero = world.HeroWalker;
  hero.SetPosition(1, 2, 5);
  hero.MoveSpeed = 4;
  route(hero, {1, 1}, false, false, 3);
  std::vector<int32_t> moves;
  for (int32_t frame = 1; frame <= 100; ++frame) {
    const int32_t x = hero.X;
    world.Frame();
    // X changes in the frame a step begins, not when it ends, so the list holds starting frames.
    // The second step starts at 1 + 8 + 64 = 73, and the remaining frames up to 100 show that a
    // route without repeat makes no third move.
    if (hero.X != x) moves.push_back(frame);
  }
  EXPECT_EQ(moves, (std::vector<int32_t>{1, 1 + 8 + 64}));
  EXPECT_EQ(hero.X, 4);
}

// The map is 20 by 15, so its last column is 19 and its last row 14. A loop opens only its own
// axis: with kLoopHorizontal a step left from column 0 lands on 19, while a step up from row 0 is
// still refused. A diagonal needs both parts to stay on the map, which is why up-left from 0,5
// fails on a plain map.
TEST(LGD_Character, MovesAtTheEdgesOfPlainAndLoopingMaps) {
  const struct {
    uint8_t Loop;
    int32_t X, Y, Direction;
    bool Moves;
    int32_t ToX, ToY;
  } cases[] = {
      {TLcfMap::kNoLoop, 0, 5, dirLeft, false, 0, 5},
      {TLcfMap::kNoLoop, 19, 5, dirRight, false, 19, 5},
      {TLcfMap::kNoLoop, 5, 0, dirUp, false, 5, 0},
      {TLcfMap::kNoLoop, 5, 14, dirDown, false, 5, 14},
      {TLcfMap::kNoLoop, 0, 0, dirUpLeft, false, 0, 0},
      {TLcfMap::kNoLoop, 0, 5, dirUpLeft, false, 0, 5},
      {TLcfMap::kNoLoop, 1, 1, dirUpLeft, true, 0, 0},
      {TLcfMap::kLoopHorizontal, 0, 5, dirLeft, true, 19, 5},
      {TLcfMap::kLoopHorizontal, 19, 5, dirRight, true, 0, 5},
      {TLcfMap::kLoopHorizontal, 5, 0, dirUp, false, 5, 0},
      {TLcfMap::kLoopVertical, 5, 0, dirUp, true, 5, 14},
      {TLcfMap::kLoopVertical, 0, 5, dirLeft, false, 0, 5},
      {TLcfMap::kLoopBoth, 19, 14, dirDownRight, true, 0, 0},
      {TLcfMap::kLoopBoth, 0, 0, dirUpLeft, true, 19, 14},
  };
  for (const auto& c : cases) {
    TTestWorld world(20, 15, c.Loop);
    TWalker& hero = world.HeroWalker;
    hero.SetPosition(1, c.X, c.Y);
    hero.MoveStep(c.Direction);
    // No frame has run since MoveStep, so a step that began still has its full distance left and a
    // refused one has none.
    EXPECT_EQ(hero.StepRemaining > 0, c.Moves) << int(c.Loop) << " " << c.X << "," << c.Y << " dir " << c.Direction;
    EXPECT_EQ(hero.X, c.ToX);
    EXPECT_EQ(hero.Y, c.ToY);
  }
}

// Upper tile 10000 + n takes its passability from UpperFlags[n], with one bit for each of the four
// sides; 15 opens them all.
TEST(LGD_Character, WallsAndDiagonalsFollowTheSidesOfTiles) {
  TTestWorld world;
  TLcfChipSetItem& chips = world.ChipSet();
  chips.UpperFlags[1] = 0;  // 10001 blocks every side
  chips.UpperFlags[2] = 15 & ~TLcfChipSetItem::kPassRight;  // 10002 cannot be crossed at its right side
  // The hero at 5,5 then stands between a full wall on its right and, on its left, a tile closed
  // only on the side that faces it.
  world.Unit.Upper.SetTile(6, 5, 10001);
  world.Unit.Upper.SetTile(4, 5, 10002);
  TWalker& hero = world.HeroWalker;
  // Entering 10002 from the right means crossing its right side, which it lacks.
  hero.SetPosition(1, 5, 5);
  hero.MoveStep(dirLeft);
  EXPECT_EQ(hero.StepRemaining, 0);
  hero.MoveStep(dirRight);
  EXPECT_EQ(hero.StepRemaining, 0);
  // The free direction comes last because it moves the hero off 5,5; the two refused steps before
  // it leave the hero in place.
  hero.MoveStep(dirUp);
  EXPECT_EQ(hero.StepRemaining, 256);
  // Diagonals pass when either L-shaped path does.
  const struct {
    int32_t X, Y, Direction;
    bool Moves;
  } diagonals[] = {
      {5, 4, dirDownRight, false},  // both paths end in the wall
      {7, 4, dirDownLeft, false},
      {5, 6, dirUpRight, false},
      {7, 6, dirUpLeft, false},
      {5, 4, dirDownLeft, true},  // through 4,4 then down into 4,5 from above
      {7, 5, dirUpLeft, true},    // up to 7,4, then left to 6,4
  };
  for (const auto& c : diagonals) {
    // Each case needs StepRemaining to start from 0 again, since the check reads nothing else and
    // the step up above left it at 256.
    hero.SetPosition(1, c.X, c.Y);
    hero.MoveStep(c.Direction);
    EXPECT_EQ(hero.StepRemaining > 0, c.Moves) << c.X << "," << c.Y << " dir " << c.Direction;
  }
}

// The hero is stopped by an event on its own layer, but walks onto one on another layer or one
// whose Through is set.
TEST(LGD_Character, CharactersOnTheSameLayerBlockEachOther) {
  TTestWorld world;
  world.AddMapEvent(1, 6, 5, "Folk", 0);  // same level as the hero
  world.AddMapEvent(2, 4, 5, "", 3);      // a tile below the hero
  world.RebuildEvents();
  TWalker& hero = world.HeroWalker;
  hero.SetPosition(1, 5, 5);
  hero.MoveStep(dirRight);
  EXPECT_EQ(hero.StepRemaining, 0);
  hero.MoveStep(dirLeft);
  EXPECT_EQ(hero.StepRemaining, 256);
  // The step left took the hero to 4,5, so it is put back to try the same step right against an
  // event that now lets it through.
  hero.SetPosition(1, 5, 5);
  world.Event(1).Through = 1;
  hero.MoveStep(dirRight);
  EXPECT_EQ(hero.StepRemaining, 256);
  // Events that forbid overlap collide with any event whatever the layer.
  TWalker& tile = world.Event(2);
  // The tile event first walks over free ground, which shows that it can move at all; the refusal
  // further down then comes from the event in its way.
  tile.SetPosition(1, 7, 7);
  tile.MoveStep(dirLeft);
  EXPECT_EQ(tile.StepRemaining, 256);
  world.Event(1).SetPosition(1, 5, 8);
  // Through was set earlier in the test and would let the two events pass each other, so it is
  // cleared before overlap is forbidden.
  world.Event(1).Through = 0;
  world.Event(1).OverlapForbidden = 1;
  tile.SetPosition(1, 5, 7);
  tile.MoveStep(dirDown);
  EXPECT_EQ(tile.StepRemaining, 0);
}

TEST(LGD_Character, BlockedRoutesRetryOrSkip) {
  TTestWorld world;
  world.ChipSet().UpperFlags[1] = 0;
  // The order matters little between the passes, because each one rebuilds the wall and places the
  // hero anew before starting its route of right, then down.
  for (bool skippable : {false, true}) {
    world.Unit.Upper.SetTile(6, 5, 10001);
    TWalker& hero = world.HeroWalker;
    hero.SetPosition(1, 5, 5);
    // Looking left, away from both moves of the route, makes every outcome visible: right means
    // the blocked step turned the hero, down means the second step ran.
    hero.Direction = hero.Facing = dirLeft;
    route(hero, {1, 2}, skippable, false, 8);
    world.Frame();
    if (skippable) {
      // The blocked step is skipped, the old direction kept; the next one runs.
      EXPECT_EQ(hero.Y, 6);
      EXPECT_EQ(hero.Facing, dirDown);
      EXPECT_EQ(hero.ForcedRouteIndex, 2);
    } else {
      // A step that must be retried keeps its index, yet the hero already looks towards the wall.
      EXPECT_EQ(hero.ForcedRouteIndex, 0);
      EXPECT_EQ(hero.Facing, dirRight);
      for (int i = 0; i < 50; ++i) world.Frame();
      EXPECT_EQ(hero.ForcedRouteIndex, 0);  // still trying
      // Opening the tile is enough for the waiting step to succeed in the very next frame, without
      // starting the route again.
      world.Unit.Upper.SetTile(6, 5, 10000);
      world.Frame();
      EXPECT_EQ(hero.X, 6);
    }
    hero.EndForcedRoute();
  }
  // A skippable route that meets the wall keeps its direction and facing.
  TWalker& hero = world.HeroWalker;
  world.Unit.Upper.SetTile(6, 5, 10001);
  hero.SetPosition(1, 5, 5);
  hero.Direction = hero.Facing = dirUp;
  // The route holds nothing but the blocked step, so no later move can hide a change of direction.
  route(hero, {1}, true, false);
  world.Frame();
  EXPECT_EQ(hero.Direction, dirUp);
  EXPECT_EQ(hero.Facing, dirUp);
}

TEST(LGD_Character, FacingRulesOfRouteCommands) {
  TTestWorld world;
  TWalker& hero = world.HeroWalker;
  // MoveForward keeps the facing, even into a diagonal.
  hero.SetPosition(1, 5, 5);
  // Direction is the way the character moves and Facing the way it looks; they are set apart here
  // so that a mix-up between them would show.
  hero.Direction = dirDownRight;
  hero.Facing = dirLeft;
  route(hero, {11}, false, false);
  world.Frame();
  EXPECT_EQ(hero.X, 6);
  EXPECT_EQ(hero.Y, 6);
  EXPECT_EQ(hero.Facing, dirLeft);
  // A turn turns a character whose direction is fixed; walking does not.
  hero.EndForcedRoute();
  // Lets the diagonal step finish, so that the next route starts from rest at 6,6.
  for (int i = 0; i < 20; ++i) world.Frame();
  hero.DirectionFixed = 1;
  hero.Facing = hero.Direction = dirDown;
  // Code 16 turns right by 90 degrees and 0 walks up. The turn takes no time, so both happen in a
  // single frame.
  route(hero, {16, 0}, false, false);
  world.Frame();
  EXPECT_EQ(hero.Facing, dirLeft);  // turned right from down
  EXPECT_EQ(hero.Direction, dirUp);  // then walked up, facing unchanged
  EXPECT_EQ(hero.Y, 5);
  // Diagonal walking turns a facing that is not one of its parts.
  const struct {
    uint8_t Direction, Facing, Expected;
  } diagonals[] = {
      {dirUpRight, dirDown, dirUp},   {dirUpRight, dirLeft, dirRight}, {dirUpRight, dirUp, dirUp},
      {dirDownRight, dirUp, dirDown}, {dirDownRight, dirLeft, dirRight}, {dirDownLeft, dirRight, dirLeft},
      {dirDownLeft, dirUp, dirDown},  {dirUpLeft, dirRight, dirLeft},  {dirUpLeft, dirDown, dirUp},
  };
  hero.DirectionFixed = 0;
  for (const auto& c : diagonals) {
    hero.Direction = c.Direction;
    hero.Facing = c.Facing;
    // A facing that is one part of the diagonal stays; otherwise it flips to its opposite.
    // Up-right while looking down gives up, and while looking left gives right.
    hero.UpdateFacing();
    EXPECT_EQ(hero.Facing, c.Expected) << int(c.Direction) << " from " << int(c.Facing);
  }
}

TEST(LGD_Character, TurningOperations) {
  TTestWorld world(20, 15, TLcfMap::kLoopHorizontal);
  TWalker& c = world.HeroWalker;
  c.SetPosition(1, 1, 5);
  // The character stands at 1,5. The longer distance decides the axis, and a tie goes to the
  // vertical one: 3,7 is two tiles away both ways and gives down. Column 18 is 17 tiles to the
  // right but only 3 to the left across the seam.
  const struct {
    int32_t X, Y;
    uint8_t Expected;
  } towards[] = {
      {1, 5, dirDown},   // the same tile
      {1, 2, dirUp},     {4, 5, dirRight}, {3, 7, dirDown},  // equal distances: up or down
      {18, 5, dirLeft},  // nearer across the seam
      {5, 4, dirRight},
  };
  for (const auto& t : towards) {
    c.TurnTowards(t.X, t.Y);
    EXPECT_EQ(c.Direction, t.Expected) << t.X << "," << t.Y;
  }
  // The tables are indexed by the old direction, numbered clockwise from up: a right turn adds
  // one, a left turn takes one away and a half turn adds two, all modulo 4.
  const uint8_t right[] = {1, 2, 3, 0}, left[] = {3, 0, 1, 2}, back[] = {2, 3, 0, 1};
  for (uint8_t d = 0; d < 4; ++d) {
    c.Direction = d;
    c.TurnRight90();
    EXPECT_EQ(c.Direction, right[d]);
    c.Direction = d;
    c.TurnLeft90();
    EXPECT_EQ(c.Direction, left[d]);
    c.Direction = d;
    c.Turn180();
    EXPECT_EQ(c.Direction, back[d]);
  }
  // FaceRandom's draws 0 to 3 mean up, right, left, down.
  SeedRandom(7);
  std::vector<int32_t> draws;
  for (int i = 0; i < 16; ++i) draws.push_back(Random(4));
  // Seeding again with the same value replays the draws just recorded. This works only while
  // FaceRandom takes exactly one Random(4) per call.
  SeedRandom(7);
  const uint8_t faces[4] = {dirUp, dirRight, dirLeft, dirDown};
  for (int32_t draw : draws) {
    c.FaceRandom();
    EXPECT_EQ(c.Direction, faces[draw]);
  }
}

// Code 32 turns switch 4 on and 33 turns it off. No command here takes time, so a repeating route
// has to stop for the frame when it returns to its start, or the frame would never end.
TEST(LGD_Character, ASwitchRouteRunsEachCommandOncePerPass) {
  TTestWorld world;
  world.AddMapEvent(1, 2, 2, "Folk", 0);
  world.RebuildEvents();
  TWalker& hero = world.HeroWalker;
  route(hero, {32, 33, 32}, false, true, 8, 4);
  world.Frame();
  EXPECT_EQ(world.Event(1).PageRefreshes, 3);
  EXPECT_EQ(world.System().GetSwitch(4), 1);
  EXPECT_EQ(hero.ForcedRouteIndex, 0);  // back at its start: the pass ends
  world.Frame();
  // The second pass begins by turning on a switch that is already on, and that still refreshes the
  // event's pages.
  EXPECT_EQ(world.Event(1).PageRefreshes, 6);
}

TEST(LGD_Character, CostFreeCommands) {
  TTestWorld world;
  TWalker& hero = world.HeroWalker;
  hero.AnimationType = animStandardFixed;
  // None of these sixteen commands moves the hero, so a single frame runs them all and ends the
  // route.
  route(hero, {26, 27, 28, 28, 28, 28, 29, 30, 31, 31, 36, 38, 40, 40, 41, 35}, false, false, 8);
  world.Frame();
  EXPECT_TRUE(hero.DirectionFixed);  // an animation type with fixed direction keeps it locked
  EXPECT_EQ(hero.MoveSpeed, 5);       // 3 up to the bound 6, then one down
  // The changes made by 30 and 31 act on the route's own frequency of 8 and are dropped with it.
  EXPECT_EQ(hero.MoveFrequency, 2);  // restored when the route ended
  EXPECT_TRUE(hero.Phasing);
  EXPECT_TRUE(hero.Through);
  EXPECT_TRUE(hero.AnimationStopped);
  // Two times 40 and one time 41 leave one level.
  EXPECT_EQ(hero.Transparency, 1);
  EXPECT_EQ(world.Sounds.size(), 1u);
  EXPECT_FALSE(hero.ForcedRouteActive);
}

// The whole body is read when the jump begins: the two moves right add up to a landing at 7,5, and
// X holds that tile while the hero is still in the air.
TEST(LGD_Character, JumpsLandWhereTheBodyLeads) {
  TTestWorld world;
  world.ChipSet().UpperFlags[1] = 0;
  TWalker& hero = world.HeroWalker;
  hero.SetPosition(1, 5, 5);
  route(hero, {24, 1, 1, 12, 25}, false, false);
  world.Frame();
  EXPECT_TRUE(hero.Jumping);
  EXPECT_EQ(hero.X, 7);
  EXPECT_EQ(hero.Y, 5);  // FaceUp turned it; the face codes move nothing
  EXPECT_EQ(hero.JumpStartX, 5);
  EXPECT_EQ(hero.JumpStartY, 5);
  // The parabola: 16 pixels at mid-jump.
  hero.StepRemaining = 128;
  EXPECT_EQ(hero.JumpHeight(), 16);
  hero.StepRemaining = 256;
  EXPECT_EQ(hero.JumpHeight(), 0);
  hero.StepRemaining = 64;
  EXPECT_EQ(hero.JumpHeight(), 12);
  hero.StepRemaining = 0;
  hero.Jumping = 0;
  hero.EndForcedRoute();

  // A blocked landing: skippable does nothing, non-skippable retries from its BeginJump.
  world.Unit.Upper.SetTile(9, 5, 10001);
  for (bool skippable : {true, false}) {
    hero.SetPosition(1, 7, 5);
    // Looking down, which is no part of the body, shows whether the refused jump gives the old
    // direction back.
    hero.Direction = hero.Facing = dirDown;
    route(hero, {24, 1, 1, 25}, skippable, false);
    world.Frame();
    EXPECT_EQ(hero.X, 7);
    EXPECT_FALSE(hero.Jumping);
    if (skippable) {
      EXPECT_FALSE(hero.ForcedRouteActive);  // ran through to its end
      EXPECT_EQ(hero.Direction, dirDown);
    } else {
      EXPECT_EQ(hero.ForcedRouteIndex, 0);
      EXPECT_TRUE(hero.ForcedRouteActive);
    }
    hero.EndForcedRoute();
  }
  // A jump body without its end does nothing.
  hero.SetPosition(1, 5, 5);
  for (int i = 0; i < 10; ++i) world.Frame();
  // Without the closing 25 the two moves are not walked as ordinary steps either, so X stays 5.
  route(hero, {24, 1, 1}, false, true);
  world.Frame();
  EXPECT_EQ(hero.X, 5);
  EXPECT_FALSE(hero.Jumping);
}

TEST(LGD_Character, AStandardWalkerComesToRestOnAStandingPose) {
  TTestWorld world;
  TWalker& hero = world.HeroWalker;
  hero.SetPosition(1, 2, 5);
  hero.MoveSpeed = 1;
  route(hero, {1, 1, 1}, false, false);
  std::vector<int32_t> patterns;
  // Three tiles at speed 1 take 3 * 64 = 192 frames, which leaves ample time to come to rest.
  // Patterns 1 and 3 are the standing ones, 0 and 2 the strides.
  for (int i = 0; i < 600; ++i) {
    world.Frame();
    patterns.push_back(hero.AnimFrame);
  }
  EXPECT_NE(std::count(patterns.begin(), patterns.end(), 0), 0);  // it did step
  EXPECT_NE(std::count(patterns.begin(), patterns.end(), 2), 0);
  EXPECT_TRUE(hero.AnimFrame == 1 || hero.AnimFrame == 3);
  for (int i = 0; i < 100; ++i) {
    const int32_t frame = hero.AnimFrame;
    world.Frame();
    EXPECT_EQ(hero.AnimFrame, frame);
  }
  // A continuous one goes on stepping where it stands.
  hero.AnimationType = animContinuous;
  std::set<int32_t> seen;
  for (int i = 0; i < 100; ++i) {
    world.Frame();
    seen.insert(hero.AnimFrame);
  }
  EXPECT_EQ(seen.size(), 4u);
}

TEST(LGD_Character, ScreenPositionDuringStepsAndJumps) {
  TTestWorld world(40, 30);
  world.Map.ScrollX = 256;
  world.Map.ScrollY = 512;
  TWalker& c = world.HeroWalker;
  // Scroll values have 256 units to a tile and 16 to a pixel, so the map is shifted by 16 and 32
  // pixels. The point returned is the middle of the tile's bottom edge. Fractions round down on
  // the whole position: right with 100 left is (1280 - 100) / 16 = 73.75, so 73 or 7 behind, and
  // left is 86.25, so 86 or 6 ahead. The jumping case shows that ScreenY leaves out the jump's
  // height.
  const struct {
    int32_t X, Y;
    uint8_t Direction;
    int32_t Remaining;
    bool Jumping;
    int32_t ScreenX, ScreenY;
  } cases[] = {
      {5, 5, dirDown, 0, false, 5 * 16 - 16 + 8, 5 * 16 - 32 + 16},
      {5, 5, dirRight, 100, false, 72 - 7, 64},   // ceil(100 / 16) = 7 behind
      {5, 5, dirLeft, 100, false, 72 + 6, 64},    // floor(100 / 16) = 6
      {5, 5, dirUp, 100, false, 72, 64 + 6},
      {5, 5, dirDownLeft, 100, false, 72 + 6, 64 - 7},
      {5, 5, dirDown, 128, true, 72, 64},  // start on the same tile
  };
  for (const auto& t : cases) {
    c.X = t.X;
    c.Y = t.Y;
    c.Direction = t.Direction;
    c.StepRemaining = t.Remaining;
    c.Jumping = t.Jumping;
    c.JumpStartX = t.X;
    c.JumpStartY = t.Y;
    EXPECT_EQ(c.ScreenX(), t.ScreenX) << int(t.Direction) << " " << t.Remaining;
    EXPECT_EQ(c.ScreenY(), t.ScreenY) << int(t.Direction) << " " << t.Remaining;
  }
  // Halfway through a jump from three tiles to the left.
  c.Jumping = 1;
  c.StepRemaining = 128;
  c.JumpStartX = 2;
  // Start and landing are weighted by the distance left and the distance covered: (640 + 256) / 16
  // = 56, which is tile 3.5, and 56 - 16 + 8 = 48.
  EXPECT_EQ(c.ScreenX(), (128 * 5 + 128 * 2) / 16 - 16 + 8);
  // On a looping map the position is brought into the map's width.
  TTestWorld loop(20, 15, TLcfMap::kLoopBoth);
  loop.Map.ScrollX = 18 * 256;
  loop.Map.ScrollY = 0;
  TWalker& h = loop.HeroWalker;
  h.X = 1;
  // Unwrapped this would be -264; adding the map's 320 pixels gives 56, which is on the screen.
  EXPECT_EQ(h.ScreenX(), 16 - 288 + 8 + 320);
  h.Y = 14;
  // 3824 units are 239 pixels, one short of the map's height, so the last row ends at pixel 1.
  loop.Map.ScrollY = 15 * 256 - 16;
  EXPECT_EQ(h.ScreenY(), (14 * 16 - 239 + 16 + 240) % 240);
}

TEST(LGD_Character, DirectionToGivesTheSideCodes) {
  TTestWorld world(20, 15, TLcfMap::kLoopBoth);
  TWalker& c = world.HeroWalker;
  const struct {
    int32_t FromX, FromY, ToX, ToY, Side;
  } cases[] = {
      {5, 5, 5, 6, 0}, {5, 5, 5, 4, 3}, {5, 5, 6, 5, 2}, {5, 5, 4, 5, 1}, {5, 5, 5, 5, 4}, {5, 5, 6, 6, 4},
      {19, 5, 0, 5, 2},  // across the seam: one column on
      {0, 5, 19, 5, 1}, {5, 0, 5, 14, 3}, {5, 14, 5, 0, 0},
  };
  // The target is passed with its row before its column, the reverse of the starting tile. The
  // results are 0 down, 1 left, 2 right, 3 up and 4 for the same tile or a diagonal one, a
  // numbering unlike that of the directions.
  for (const auto& t : cases)
    EXPECT_EQ(c.DirectionTo(t.FromX, t.FromY, t.ToY, t.ToX), t.Side)
        << t.FromX << "," << t.FromY << " to " << t.ToX << "," << t.ToY;
}

TEST(LGD_Character, SavedRecordAndRouteIndexes) {
  TTestWorld world;
  TWalker& c = world.HeroWalker;
  c.SetPosition(0, 0, 0);
  WriteStream plain;
  c.SaveToStream(plain);
  // Map, position, direction, facing, layer, animation type and speed are always written.
  ReadStream in(plain.Bytes());
  std::vector<int32_t> ids;
  // A record is a run of id, length and data closed by id 0, so unknown fields can be skipped by
  // their length.
  while (true) {
    int32_t id = ReadPackedInt(in);
    if (id == 0) break;
    ids.push_back(id);
    in.Skip(ReadPackedLength(in));
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{11, 12, 13, 21, 22, 33, 35, 37, 41}));

  route(c, {1, 24, 2, 2, 25, 3}, false, true, 5);
  c.FlashStrength = 12.5;
  c.CharsetName = "Folk";
  c.Direction = dirUpLeft;
  // The route has six commands, and the jump body with its end takes up indexes 2 to 4. An index
  // in there would resume in the middle of a jump and is read as 0, as are 7 and -3. Index 6, just
  // past the last command, is valid and means the route is done.
  const struct {
    int32_t Saved, Read;
  } indexes[] = {{0, 0}, {1, 1}, {2, 0}, {4, 0}, {5, 5}, {6, 6}, {7, 0}, {-3, 0}};
  for (const auto& t : indexes) {
    c.ForcedRouteIndex = t.Saved;
    WriteStream out;
    c.SaveToStream(out);
    TWalker copy(0);
    ReadStream back(out.Bytes());
    copy.LoadFromStream(back);
    EXPECT_EQ(copy.ForcedRouteIndex, t.Read) << "saved " << t.Saved;
    EXPECT_EQ(copy.ForcedRoute.Count(), 6);
    EXPECT_EQ(copy.MoveFrequency, 5);
    EXPECT_EQ(copy.SavedFrequency, 5);
    EXPECT_EQ(copy.FlashStrength, 12.5);
    EXPECT_EQ(copy.CharsetName, "Folk");
    EXPECT_EQ(copy.Direction, dirUpLeft);
  }
  // A route index out of range given directly restarts the route too.
  c.ForcedRouteIndex = 40;
  c.SetPosition(1, 5, 5);
  // More than the wait that frequency 5 asks for, so the restarted route makes its first step, to
  // the right, in this frame.
  c.StopCount = 1000;
  world.Frame();
  EXPECT_EQ(c.X, 6);
}

TEST(LGD_Character, StopCountIsHeldWhileLocked) {
  TTestWorld world;
  TWalker& c = world.HeroWalker;
  c.Locked = 1;
  for (int i = 0; i < 5; ++i) world.Frame();
  // The count reaches 1 and is held there, however many frames the lock lasts.
  EXPECT_EQ(c.StopCount, 1);
  c.Locked = 0;
  world.Interpreting = true;
  for (int i = 0; i < 5; ++i) world.Frame();
  EXPECT_EQ(c.StopCount, 1);
  world.System().MessageEventsContinue = 1;
  for (int i = 0; i < 5; ++i) world.Frame();
  // With the option on, the count goes on from 1 by one a frame, even though commands are still
  // running.
  EXPECT_EQ(c.StopCount, 6);
}

TEST(LGD_Character, FlashFadesOverItsFrames) {
  TTestWorld world;
  TWalker& c = world.HeroWalker;
  c.Flash(31, 0, 0, 20.0, 4);
  std::vector<double> strengths;
  for (int i = 0; i < 5; ++i) {
    world.Frame();
    strengths.push_back(c.FlashStrength);
  }
  // The strength falls by 20 / 4 = 5 a frame and stops at 0 rather than going below it.
  EXPECT_EQ(strengths, (std::vector<double>{15.0, 10.0, 5.0, 0.0, 0.0}));
}

TEST(LGD_Character, ASmallLoopingMapShowsACharacterAgainOneMapOn) {
  test::TGameFolder folder;
  test::WriteXyz(folder.Path() + "CharSet/Coded.xyz", test::CodedCharSet());
  for (bool looping : {true, false}) {
    TTestWorld world(20, 15, looping ? TLcfMap::kLoopHorizontal : TLcfMap::kNoLoop);
    TWalker& c = world.HeroWalker;
    c.SetGraphic("Coded", 2);
    c.SetPosition(1, 0, 5);
    // The map is 320 pixels wide, exactly as wide as the board, so the second copy is centred at
    // -4 + 320 = 316.
    world.Map.ScrollX = 12 * 16;  // 12 pixels: the character stands half off the left edge
    EXPECT_EQ(c.ScreenX(), -4);
    EXPECT_TRUE(c.IsNearScreen());
    TNimbusBoard board(320, 240);
    c.Draw(board);
    bool left = false, right = false;
    for (int32_t y = 0; y < 240; ++y) {
      // Columns 2 and 310 each lie six pixels inward from the centre of one copy. All rows are
      // searched, so the result does not depend on how high the graphic stands.
      left = left || board.Row(y)[2] != 0;
      right = right || board.Row(y)[310] != 0;
    }
    EXPECT_TRUE(left);
    EXPECT_EQ(right, looping);
  }
}

}  // namespace
}  // namespace veldra
