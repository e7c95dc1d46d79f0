/*
 * Drives the hero's party through a small test world and compares what it did with fixed
 * expectations. Most tests build a THeroWorld, put the hero on a tile with place(), run frames
 * with a set of held keys through FrameWith, and let FinishStep run a step or jump to its end. The
 * results are read from the hero, from the map's scroll and from what the world records: sounds,
 * flashes, scrolls, event starts and battle starts. Test play is a switch in Startup(), outside
 * the world, so a test that sets it must also clear it. Tests that depend on chance seed the
 * random numbers first.
 */
#include "field/LGD_Party.h"

#include <gtest/gtest.h>

#include "game/GameRandom.h"
#include "field/FieldPictures.h"
#include "field/HeroWorldSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using test::THeroWorld;
using test::TWalker;

constexpr uint8_t kWall = 0;           // upper-tile flags: no side passable
constexpr uint8_t kCounter = 64 | 15;  // a counter one may stand beside

// The map's one live event (rebuilding the list ends any other).
TWalker& addEvent(THeroWorld& world, int32_t id, int32_t x, int32_t y, int32_t trigger, uint8_t layer) {
  world.AddMapEvent(id, x, y, layer == layerBelow ? "" : "Chara", 0);
  world.RebuildEvents();
  // Fetched after the rebuild, because a rebuild ends the objects that existed before it. Trigger
  // and layer are written on this live object, so another rebuild would lose them.
  TWalker& e = world.Event(id);
  e.PageTrigger = trigger;
  e.Layer = layer;
  return e;
}

// Writes the position directly instead of calling SetPosition, so none of a teleport's side
// effects, such as resetting the encounter steps, enter the test.
void place(THeroWorld& world, int32_t x, int32_t y, uint8_t facing) {
  TLcfgParty& hero = world.HeroParty;
  hero.X = x;
  hero.Y = y;
  hero.Direction = hero.Facing = facing;
  // A tile is 256 units and the hero's usual column in the view is 9 (2304 units), so x 20 gives a
  // scroll of 5120 - 2304 = 2816. At x 8 the sum is -256, which the map holds at its edge, 0,
  // unless it loops. Set without this, the view would start out of step with the hero and the
  // camera tests would compare the wrong values.
  world.Map.SetScrollX(x * 256 - TLcfgMap::kHeroViewX);
  world.Map.SetScrollY(y * 256 - TLcfgMap::kHeroViewY);
}

int keyOf(uint8_t direction) {
  static constexpr int kKeys[4] = {vk::kUp, vk::kRight, vk::kDown, vk::kLeft};
  return kKeys[direction];
}

// ---- walking and triggers

TEST(LGD_Party, KeysWalkBumpAndTrigger) {
  const struct {
    const char* Name;
    int Key;
    bool Wall;         // the tile to the right is a wall
    int32_t Trigger;   // of an event on the tile to the right (same level); trNoPage none
    bool Moved, Started, ByActionKey;
    bool TestPlay = false;  // and Ctrl held
  } cases[] = {
      {"held direction steps", vk::kRight, false, trNoPage, true, false, false},
      {"test play with Ctrl walks through walls", vk::kRight, true, trNoPage, true, false, false, true},
      {"but Ctrl alone is no test play", vk::kRight, true, trNoPage, false, false, false, false},
      {"wall stops the step", vk::kRight, true, trNoPage, false, false, false},
      {"touch event ahead blocks and starts", vk::kRight, false, trTouchByHero, false, true, false},
      {"touch-by-any event ahead starts", vk::kRight, false, trTouchByHeroOrEvent, false, true, false},
      {"action event ahead waits for the key", vk::kRight, false, trActionKey, false, false, false},
      {"decision starts the action event", vk::kReturn, false, trActionKey, false, true, true},
      {"decision starts a touch event too", vk::kReturn, false, trTouchByHero, false, true, true},
      {"decision before a wall does nothing", vk::kReturn, true, trNoPage, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    place(world, 5, 5, dirRight);
    if (c.Wall) world.PaintUpper(6, 5, 1, kWall);
    // An event is created only for cases that name a trigger; otherwise the tile ahead stays empty
    // and the event checks below are skipped.
    TWalker* event = c.Trigger != trNoPage ? &addEvent(world, 1, 6, 5, c.Trigger, layerSame) : nullptr;
    // Set for this one frame and cleared straight after it, since the switch outlives the world
    // and would let the hero of a later case walk through walls.
    Startup().IsTestPlay = c.TestPlay;
    // Control is held in all cases, not just the test play one, so the other rows also show that
    // the key changes nothing outside test play.
    world.FrameWith({c.Key, vk::kControl});
    Startup().IsTestPlay = false;
    // X and the step count change as soon as the step begins, while StepRemaining is still
    // counting down the visible movement. One frame is therefore enough to see all three.
    EXPECT_EQ(world.HeroParty.StepRemaining > 0, c.Moved);
    // Passing the wall in test play must not leave the hero's own Through flag set, or he would go
    // on passing walls after the key is released.
    EXPECT_EQ(world.HeroParty.Through, 0);
    EXPECT_EQ(world.HeroParty.X, c.Moved ? 6 : 5);
    EXPECT_EQ(world.PartyState.Steps, c.Moved ? 1 : 0);
    if (event) {
      EXPECT_EQ(event->Starts, c.Started ? 1 : 0);
      EXPECT_EQ(event->StartedByActionKey != 0, c.ByActionKey);
    }
  }
}

TEST(LGD_Party, AStartedEventOrRunningScriptHoldsTheHero) {
  THeroWorld world;
  place(world, 5, 5, dirRight);
  world.PaintUpper(6, 5, 1, kWall);
  TWalker& event = addEvent(world, 1, 5, 4, trTouchByHero, layerSame);
  // Against the wall, then up into the touch event.
  world.FrameWith({vk::kUp});
  EXPECT_EQ(event.Starts, 1);
  // While it waits for the interpreter, and then while the interpreter runs, keys do nothing.
  world.FrameWith({vk::kLeft});
  EXPECT_EQ(world.HeroParty.X, 5);
  // Clearing Started by hand takes away the first reason for holding the hero, so that from here
  // on Interpreting alone has to do it.
  event.Started = 0;
  world.Interpreting = true;
  world.FrameWith({vk::kUp});
  world.FrameWith({vk::kLeft});
  EXPECT_EQ(event.Starts, 1);
  EXPECT_EQ(world.HeroParty.X, 5);
  world.Interpreting = false;
  // The same key on the same tile now works, which proves that the earlier failures came from the
  // hold and not from an obstacle on the left.
  world.FrameWith({vk::kLeft});
  EXPECT_EQ(world.HeroParty.X, 4);
}

TEST(LGD_Party, WhatHoldsTheHeroStill) {
  const struct {
    const char* Name;
    bool Locked, MessageOpen, AutoStart, ForcedWait;
  } cases[] = {
      {"locked by its event", true, false, false, false},
      {"a message is open", false, true, false, false},
      {"a common event starts by itself", false, false, true, false},
      {"its own forced route", false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    place(world, 5, 5, dirDown);
    TLcfgParty& hero = world.HeroParty;
    // Each case switches on a single cause, so a failure points to the check that is missing.
    hero.Locked = c.Locked;
    world.MessageOpen = c.MessageOpen;
    world.AutoStartPending = c.AutoStart;
    if (c.ForcedWait) {
      const std::vector<uint8_t> wait = test::EncodeRoute({17});
      hero.StartForcedRoute(wait.data(), wait.size(), false, true, 8);
    }
    world.FrameWith({vk::kRight});
    // The tile to the right is open, so a hero still at 5 was held. The step count is checked too,
    // because an attempt that is refused must not count as a step.
    EXPECT_EQ(hero.X, 5);
    EXPECT_EQ(world.PartyState.Steps, 0);
  }
}

TEST(LGD_Party, TriggersByDirectionAndLayer) {
  const uint8_t layers[] = {layerBelow, layerSame, layerAbove};
  for (uint8_t direction = dirUp; direction <= dirLeft; ++direction) {
    for (uint8_t layer : layers) {
      SCOPED_TRACE(testing::Message() << "direction " << int(direction) << " layer " << int(layer));
      THeroWorld world;
      place(world, 5, 5, direction);
      // One event stands on the tile the hero faces and one on his own. Neither sets a trigger
      // here, so the checks rely on AddMapEvent giving the action key trigger by default.
      world.AddMapEvent(1, 5 + DirectionDx(direction), 5 + DirectionDy(direction), "Chara");
      world.AddMapEvent(2, 5, 5, "Chara");
      world.RebuildEvents();
      TWalker& ahead = world.Event(1);
      TWalker& here = world.Event(2);
      // Both events share the layer, so in each round exactly one of them may start: the one ahead
      // on the hero's layer, the one underfoot on the two others.
      ahead.Layer = here.Layer = layer;
      // Ahead only at the hero's level; underfoot only off it.
      EXPECT_EQ(world.HeroParty.TriggerAhead(trActionKey, true), layer == layerSame);
      EXPECT_EQ(ahead.Starts, layer == layerSame ? 1 : 0);
      EXPECT_EQ(world.HeroParty.TriggerHere(trActionKey, true), layer != layerSame);
      EXPECT_EQ(here.Starts, layer != layerSame ? 1 : 0);
      // Another trigger, a missing page or an inactive event start nothing.
      ahead.Started = here.Started = 0;
      EXPECT_FALSE(world.HeroParty.TriggerAhead(trParallel, false));
      EXPECT_FALSE(world.HeroParty.TriggerHere(trAutoStart, false));
      // The calls below ask for the very value the events now hold. They must still fail: trNoPage
      // means there is nothing to run, so it may not count as a match.
      ahead.PageTrigger = here.PageTrigger = trNoPage;
      EXPECT_FALSE(world.HeroParty.TriggerAhead(trNoPage, false));
      EXPECT_FALSE(world.HeroParty.TriggerHere(trNoPage, false));
    }
  }
}

// A counter passes the reach on to the next tile, and at most three in a row do so. With 1 counter
// on tile 6 the event on 7 is reached, but one on 8 is not, as 7 is no counter. With 3 counters
// the event on 9 starts; with 4 the one on 10 is too far. A touch trigger does not reach across at
// all.
TEST(LGD_Party, DecisionReachesOverCounters) {
  const struct {
    int32_t Counters;  // counter tiles right of the hero
    int32_t Distance;  // of the action event
    int32_t Trigger;
    bool Started;
  } cases[] = {
      {0, 2, trActionKey, false},       {1, 2, trActionKey, true},  {1, 3, trActionKey, false},
      {3, 4, trActionKey, true},        {4, 5, trActionKey, false}, {1, 2, trTouchByHero, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Counters << " counters, event at " << c.Distance);
    THeroWorld world(30, 15);
    place(world, 5, 5, dirRight);
    for (int32_t i = 1; i <= c.Counters; ++i) world.PaintUpper(5 + i, 5, 1, kCounter);
    TWalker& event = addEvent(world, 1, 5 + c.Distance, 5, c.Trigger, layerSame);
    EXPECT_EQ(world.HeroParty.TriggerAhead(c.Trigger == trActionKey ? trActionKey : trTouchByHero, true), c.Started);
    EXPECT_EQ(event.Starts, c.Started ? 1 : 0);
  }
}

TEST(LGD_Party, ATriggerClearsAPendingEncounterAndStepsEndOnTouchEvents) {
  THeroWorld world;
  place(world, 5, 5, dirRight);
  TWalker& below = addEvent(world, 1, 6, 5, trTouchByHero, layerBelow);
  world.HeroParty.EncounterPending = 1;
  // The step is made directly rather than by a key in a frame, because a frame could take up the
  // pending encounter before the hero moves.
  world.HeroParty.MoveStep(dirRight);
  EXPECT_EQ(below.Starts, 0);
  // The event under the target tile starts when the step ends, not when it begins. Its start also
  // drops the pending encounter, so the event goes ahead of the battle.
  world.FinishStep();
  EXPECT_EQ(below.Starts, 1);
  EXPECT_EQ(world.HeroParty.EncounterPending, 0);
}

// ---- camera

TEST(LGD_Party, TheMapScrollsWithTheHeroUpToItsEdges) {
  // The expected scroll is the new column times 256, less 2304, kept between 0 and the map's width
  // less the view's 20 tiles. From 20 to the left: 19 * 256 - 2304 = 2560. From 30 to the right
  // the sum is 5632, but a map of 40 ends at 5120. On the looping map the hero goes from column 0
  // to 19, which gives 2560 again.
  const struct {
    int32_t Width;
    uint8_t Loop;
    int32_t X;
    int Key;
    int32_t ScrollX;  // after the step
  } cases[] = {
      {40, TLcfMap::kNoLoop, 9, vk::kRight, 256},   // centred: follows
      {40, TLcfMap::kNoLoop, 8, vk::kRight, 0},     // left of centre: the view stays
      {40, TLcfMap::kNoLoop, 30, vk::kRight, 5120}, // at the right edge
      {40, TLcfMap::kNoLoop, 9, vk::kLeft, 0},      // at the left edge
      {40, TLcfMap::kNoLoop, 20, vk::kLeft, 2560},
      {20, TLcfMap::kLoopHorizontal, 0, vk::kLeft, 2560},  // across the seam
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.Width << " x " << c.X);
    THeroWorld world(c.Width, 15, c.Loop);
    place(world, c.X, 7, dirDown);
    world.FrameWith({c.Key});
    world.FinishStep();
    EXPECT_EQ(world.Map.ScrollX, c.ScrollX);
    // The map is 15 tiles high, just as high as the view, so there is nothing to scroll
    // vertically.
    EXPECT_EQ(world.Map.ScrollY, 0);
  }
}

TEST(LGD_Party, AMapSmallerThanTheScreenStaysStill) {
  const struct {
    int32_t Width, Height;
  } cases[] = {{12, 15}, {20, 10}, {12, 10}};
  // The view is 20 by 15 tiles, so these maps are smaller in width, in height, or in both. The
  // side that fits exactly must stay still as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    THeroWorld world(c.Width, c.Height);
    place(world, c.Width / 2, c.Height / 2, dirDown);
    EXPECT_EQ(world.Map.ScrollX, 0);
    EXPECT_EQ(world.Map.ScrollY, 0);
    // Walking in every direction and jumping: the view never moves.
    for (int key : {vk::kRight, vk::kDown, vk::kLeft, vk::kUp, vk::kRight, vk::kDown}) {
      for (int32_t n = 0; n < 40; ++n) {
        world.FrameWith({key});
        // Checked after each frame, as a view that drifts during a step and returns by its end
        // would pass a check made only afterwards. The assertion stops at the first bad frame
        // instead of reporting all that follow.
        ASSERT_EQ(world.Map.ScrollX, 0) << "frame " << n;
        ASSERT_EQ(world.Map.ScrollY, 0) << "frame " << n;
      }
      world.FinishStep();
    }
    world.HeroParty.Jump(world.HeroParty.X + 2, world.HeroParty.Y + 1);
    world.FinishStep();
    EXPECT_EQ(world.Map.ScrollX, 0);
    EXPECT_EQ(world.Map.ScrollY, 0);
    // The scroll values alone are not enough: no scroll may have been recorded either, or whatever
    // follows the map's scrolling would move while the view stands.
    EXPECT_TRUE(world.Scrolls.empty());
  }
}

TEST(LGD_Party, TheViewFollowsAJumpAndSettlesOnATile) {
  const struct {
    int32_t ToX, ToY;
    int32_t ScrollX, ScrollY;
  } cases[] = {{22, 10, 512, 0}, {18, 10, -512, 0}, {20, 12, 0, 512}, {21, 8, 256, -512}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ToX << "," << c.ToY);
    // Large enough that none of the jumps brings the view to an edge, so each expected scroll is
    // simply the jump's distance times 256: from 20,10 to 21,8 gives 256 and -512.
    THeroWorld world(60, 40);
    place(world, 20, 10, dirDown);
    const int32_t x0 = world.Map.ScrollX, y0 = world.Map.ScrollY;
    world.HeroParty.Jump(c.ToX, c.ToY);
    // Makes sure a jump really began; otherwise FinishStep would have nothing to run and the
    // differences below would say little about the camera.
    ASSERT_EQ(world.HeroParty.Jumping, 1);
    world.FinishStep();
    EXPECT_EQ(world.Map.ScrollX - x0, c.ScrollX);
    EXPECT_EQ(world.Map.ScrollY - y0, c.ScrollY);
  }
}

TEST(LGD_Party, APanMovesTheViewAndStopsAtTheEdge) {
  THeroWorld world(60, 15);
  place(world, 20, 7, dirDown);
  TLcfgParty& hero = world.HeroParty;
  const int32_t scroll = world.Map.ScrollX;
  hero.PanBy(dirRight, 3, 4);  // 32 a frame
  // 3 tiles are 768 units, and at 32 a frame they take 24 frames.
  EXPECT_EQ(hero.PanFramesLeft(), 24);
  for (int32_t i = 0; i < 24; ++i) world.FrameWith({});
  // PanX is the hero's place within the view, so it shrinks while the view moves right: the map's
  // scroll grows by the same 768.
  EXPECT_EQ(hero.PanX, TLcfgMap::kHeroViewX - 768);
  EXPECT_EQ(world.Map.ScrollX, scroll + 768);
  EXPECT_EQ(hero.PanFramesLeft(), 0);
  hero.PanReset(6);
  // The way back is the same 768 units, but speed 6 moves 128 a frame, hence 6 frames.
  EXPECT_EQ(hero.PanFramesLeft(), 6);
  for (int32_t i = 0; i < 6; ++i) world.FrameWith({});
  EXPECT_EQ(hero.PanX, TLcfgMap::kHeroViewX);
  EXPECT_EQ(world.Map.ScrollX, scroll);

  // Left towards the edge: the view stops at 0, the target stays beyond it.
  hero.PanBy(dirLeft, 30, 6);
  // The full pan of 7680 units would take 60 frames at 128 each, so 200 leave no doubt that the
  // edge stopped it. The view had only 2816 units to go before reaching 0, so PanX stops at 2304 +
  // 2816 = 5120, short of its target of 9984.
  for (int32_t i = 0; i < 200; ++i) world.FrameWith({});
  EXPECT_EQ(world.Map.ScrollX, 0);
  EXPECT_EQ(hero.PanX, TLcfgMap::kHeroViewX + scroll);
  EXPECT_EQ(hero.PanTargetX, TLcfgMap::kHeroViewX + 30 * 256);
  // Vertically the map is a screen high: nothing moves either way.
  for (uint8_t direction : {dirDown, dirUp}) {
    hero.PanReset(3);
    hero.PanBy(direction, 2, 3);
    world.FrameWith({});
    EXPECT_EQ(hero.PanY, TLcfgMap::kHeroViewY);
  }
}

TEST(LGD_Party, APanAtTheRightEdgeDoesNotMove) {
  THeroWorld world(60, 15);
  place(world, 55, 7, dirDown);
  // Confirms the starting point: the hero at column 55 would ask for a scroll of 11776, but the
  // map's right edge holds the view at 10240.
  ASSERT_EQ(world.Map.ScrollX, 60 * 256 - TLcfgMap::kViewWidth);
  world.HeroParty.PanBy(dirRight, 2, 6);
  for (int32_t i = 0; i < 10; ++i) world.FrameWith({});
  EXPECT_EQ(world.HeroParty.PanX, TLcfgMap::kHeroViewX);
  // The count is the distance still to go divided by the speed, not a clock: 512 / 128 = 4, and it
  // remains 4 after ten frames because the edge lets nothing move.
  EXPECT_EQ(world.HeroParty.PanFramesLeft(), 4);
  EXPECT_TRUE(world.Scrolls.empty());
}

TEST(LGD_Party, PanSpeedsOfTheCommand) {
  // The speed doubles with each level, from 4 at level 1 to 128 at level 6. Levels outside that
  // range take the nearest one's value, so 0 acts as 1 and 7 as 6.
  const int32_t expected[] = {4, 4, 8, 16, 32, 64, 128, 128};
  for (int32_t speed = 0; speed <= 7; ++speed) EXPECT_EQ(PanSpeedFor(speed), expected[speed]) << speed;
}

// ---- terrain

TEST(LGD_Party, TerrainDamageHealingAndStepSounds) {
  const struct {
    const char* Name;
    int32_t Damage;
    bool SoundOnDamageOnly;
    bool SecondIgnores;  // the second member wears armour against terrain damage
    int32_t Hp0, Hp1;    // after the step, from 50 of 100
    size_t Flashes;
    bool Sound;
  } cases[] = {
      {"plain ground", 0, false, false, 50, 50, 0, true},
      {"silent unless it hurts", 0, true, false, 50, 50, 0, false},
      {"poison", 7, true, false, 43, 43, 2, true},
      {"armour keeps one member whole", 7, false, true, 43, 50, 1, true},
      {"damage never kills", 80, false, false, 1, 1, 2, true},
      {"healing", -20, true, false, 70, 70, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    world.MakeParty(2);
    for (int32_t i = 0; i < 2; ++i) world.Member(i).Hp = 50;
    if (c.SecondIgnores) {
      TLcfItemItem& armour = world.DataBase.Items.Obtain(1);
      armour.Kind = ikShield;
      armour.NoTerrainDamage = 1;
      // The flag on the item protects a member only if he wears it, so the item's id goes into his
      // equipment.
      world.Member(1).Equipment[1] = 1;
    }
    // Only the tile the hero steps onto has this terrain; the one he starts from does not, so the
    // effects come from a single step.
    TLcfGroundItem& terrain = world.Terrain(3);
    terrain.Damage = c.Damage;
    terrain.SoundOnDamageOnly = c.SoundOnDamageOnly;
    terrain.StepSound.FileName = "Step";
    world.PaintTerrain(6, 5, 3);
    place(world, 5, 5, dirRight);
    // One frame is enough, without FinishStep: the ground acts when the step begins, not when the
    // hero has arrived.
    world.FrameWith({vk::kRight});
    EXPECT_EQ(world.Member(0).Hp, c.Hp0);
    EXPECT_EQ(world.Member(1).Hp, c.Hp1);
    // There is one flash for each member who is hurt, not one for the step: two for the whole
    // party, one when the armour spares the second member, none for healing. This has to be an
    // assertion, as the next line reads the first entry.
    ASSERT_EQ(world.Flashes.size(), c.Flashes);
    if (c.Flashes) EXPECT_EQ(world.Flashes[0], (std::array<int32_t, 5>{31, 10, 10, 20, 6}));
    EXPECT_EQ(world.Sounds, c.Sound ? std::vector<std::string>{"Step"} : std::vector<std::string>{});
  }
}

TEST(LGD_Party, ConditionsActOnEachStep) {
  THeroWorld world;
  world.MakeParty(2);
  // Ids start at 1, so a size of two is needed for condition 2 to exist.
  world.DataBase.Conditions.Resize(2);
  TLcfStatusItem& poison = *world.DataBase.Conditions.Find(2);
  poison.HpChangeKind = 0;
  poison.HpMapSteps = 2;
  poison.HpMapAmount = 5;
  world.Member(1).AddCondition(2);
  place(world, 5, 5, dirRight);
  const int32_t hp = world.Member(1).Hp;
  for (int32_t step = 1; step <= 4; ++step) {
    world.FrameWith({vk::kRight});
    world.FinishStep();
    EXPECT_EQ(world.PartyState.Steps, step);
    // The whole-number division gives the rhythm: with 5 points lost every 2 steps, the loss after
    // steps 1 to 4 is 0, 5, 5 and 10. The flashes follow the same count.
    EXPECT_EQ(world.Member(1).Hp, hp - 5 * (step / 2));
    EXPECT_EQ(world.Flashes.size(), static_cast<size_t>(step / 2));
  }
  // Both members began with the same points, so this shows that the condition touched only the one
  // who has it.
  EXPECT_EQ(world.Member(0).Hp, hp);
}

TEST(LGD_Party, GraphicFromTheLeader) {
  THeroWorld world;
  TLcfgParty& hero = world.HeroParty;
  hero.CharsetName = "Old";
  hero.RefreshGraphic();
  // An empty party has no leader to take a graphic from, so the old name must be cleared rather
  // than kept.
  EXPECT_EQ(hero.CharsetName, "");
  world.MakeParty(2);
  world.Member(0).SetCharSet("Leader", 5, true);
  world.Member(1).SetCharSet("Second", 2, false);
  hero.RefreshGraphic();
  EXPECT_EQ(hero.CharsetName, "Leader");
  EXPECT_EQ(hero.CharsetIndex, 5);
  // A character set marked as transparent for the leader becomes transparency 3 on the hero, an
  // unmarked one 0.
  EXPECT_EQ(hero.Transparency, 3);
  // Swapping the members changes the leader, but the hero's look is checked only after another
  // RefreshGraphic, which is what copies it over.
  std::swap(world.PartyState.Members[0], world.PartyState.Members[1]);
  hero.RefreshGraphic();
  EXPECT_EQ(hero.CharsetName, "Second");
  EXPECT_EQ(hero.Transparency, 0);
}

// ---- menu

TEST(LGD_Party, CancelAsksForTheMenuWhenNothingElseRuns) {
  const struct {
    bool Allowed, MessageOpen, Interpreting, Opened;
  } cases[] = {
      {true, false, false, true},
      {false, false, false, false},
      {true, true, false, false},
      {true, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Allowed << c.MessageOpen << c.Interpreting);
    THeroWorld world;
    world.SystemState->MainMenuAllowed = c.Allowed;
    world.MessageOpen = c.MessageOpen;
    world.Interpreting = c.Interpreting;
    world.FrameWith({vk::kEscape});
    EXPECT_EQ(world.HeroParty.MenuRequested, c.Opened);
    // Opening takes two frames: the first only notes the request, the second changes the scene and
    // clears the note. Whatever happens in between can still cancel it, as the next test shows.
    world.FrameWith({});
    EXPECT_EQ(world.SystemState->Scene, c.Opened ? kSceneMenu : kSceneField);
    EXPECT_EQ(world.HeroParty.MenuRequested, 0);
    EXPECT_EQ(world.Sounds.size(), c.Opened ? 1u : 0u);
  }
}

TEST(LGD_Party, AScriptOrATeleportDropsTheMenuRequest) {
  THeroWorld world;
  world.FrameWith({vk::kEscape});
  ASSERT_EQ(world.HeroParty.MenuRequested, 1);
  // The script begins between the two frames, after the request was accepted, so the second frame
  // has to check again instead of trusting the first.
  world.Interpreting = true;
  world.FrameWith({});
  EXPECT_EQ(world.HeroParty.MenuRequested, 0);
  world.Interpreting = false;
  world.FrameWith({vk::kEscape});
  ASSERT_EQ(world.HeroParty.MenuRequested, 1);
  // Even a move within the same map drops the request; otherwise the menu would open right after
  // the teleport.
  world.HeroParty.SetPosition(1, 3, 3);
  EXPECT_EQ(world.HeroParty.MenuRequested, 0);
  world.FrameWith({});
  EXPECT_EQ(world.SystemState->Scene, kSceneField);
}

// ---- encounters

TEST(LGD_Party, EncounterChanceRisesWithTheStepsSinceTheLast) {
  // Steps count 100 for each tile of normal weight, so they are compared with Rate * 100. The
  // chance is a factor over the rate, scaled by Weight / 100. At rate 25, 400 steps are 16
  // percent, factor 1/16, chance 1/400; 500 are 20 percent, factor 1/8, chance 1/200. From 2500,
  // the full rate, the factor is 2, and it ends at 16 from 4500 on. A weight of 50 halves 1/400 to
  // 1/800.
  const struct {
    int32_t Steps, Rate, Weight;
    double Chance;
  } cases[] = {
      {100, 25, 100, 1.0 / 400},  {400, 25, 100, 1.0 / 400},  {500, 25, 100, 1.0 / 200},
      {800, 25, 100, 1.0 / 200},  {1000, 25, 100, 1.0 / 100}, {1500, 25, 100, 1.0 / 50},
      {2499, 25, 100, 1.0 / 50},  {2500, 25, 100, 2.0 / 25},  {3500, 25, 100, 4.0 / 25},
      {4000, 25, 100, 8.0 / 25},  {4500, 25, 100, 16.0 / 25}, {99999, 25, 100, 16.0 / 25},
      {100, 25, 50, 1.0 / 800},   {10, 1, 100, 1.0 / 16},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(EncounterChance(c.Steps, c.Rate, c.Weight), c.Chance) << c.Steps << " " << c.Weight;
}

TEST(LGD_Party, StepsCountTowardsAnEncounter) {
  const struct {
    const char* Name;
    int32_t Rate;
    int32_t Weight;
    bool TestPlayControl, Aloft;
    int32_t Steps;  // counted after one step
    bool Pending;
  } cases[] = {
      {"counted", 25, 100, false, false, 100, false},
      {"weighted", 25, 30, false, false, 30, false},
      {"certain at a high factor", 1, 100, false, false, 0, true},
      {"no encounters on the map", 0, 100, false, false, 0, false},
      {"test play with Ctrl", 1, 100, true, false, 0, false},
      {"in the air", 1, 100, false, true, 0, false},
  };
  // The counted cases still have a small chance of an encounter, 1/400 for the first, so the seed
  // keeps the draws the same on each run. Adding or moving rows changes which draw a case gets.
  SeedRandom(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    Startup().IsTestPlay = c.TestPlayControl;
    world.Map.EncounterRate = c.Rate;
    // The weight belongs to the terrain under the hero and is what one step adds to the count: 30
    // here means 30 more, not 100. At rate 1 the usual 100 already reach the full rate, factor 2,
    // so the encounter is certain and the count returns to 0.
    world.Terrain(2).EncounterWeight = c.Weight;
    world.PaintTerrain(5, 5, 2);
    place(world, 5, 5, dirDown);
    world.HeroParty.Aloft = c.Aloft;
    // A frame has to run with the key held first, because CheckEncounter itself is given no keys.
    if (c.TestPlayControl) world.FrameWith({vk::kControl});
    world.HeroParty.CheckEncounter();
    EXPECT_EQ(world.HeroParty.EncounterSteps, c.Steps);
    EXPECT_EQ(world.HeroParty.EncounterPending != 0, c.Pending);
    Startup().IsTestPlay = false;
  }
}

TEST(LGD_Party, EncounterTroopsByMapAreaAndTerrain) {
  const struct {
    const char* Name;
    int32_t HeroX;
    bool ForbidTerrain;  // troop 2 may not appear on the hero's terrain
    int32_t Troop;       // 0: no battle
  } cases[] = {
      {"the area's troop", 2, true, 3},
      {"outside the area the map's", 8, false, 2},
      {"nobody for this terrain", 8, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    THeroWorld world;
    // Troop 2 belongs to the map itself, troop 3 to an area covering its top left corner. In the
    // first case troop 2 is also barred from the terrain, which leaves 3 as the sole result
    // whatever the draw.
    world.Tree.Obtain(1).Encounters.Obtain(1).TroopId = 2;
    TLcfMapTreeItem& area = world.Tree.Obtain(5);
    area.Type = TLcfMapTreeItem::kArea;
    area.ParentId = 1;
    area.Area = {0, 0, 5, 5};
    area.Encounters.Obtain(1).TroopId = 3;
    TLcfMapTreeItem& elsewhere = world.Tree.Obtain(6);  // an area of another map
    elsewhere.Type = TLcfMapTreeItem::kArea;
    elsewhere.ParentId = 4;
    // Covers the hero's tile in all three cases, so only its parent, map 4, keeps its troop out of
    // the choice.
    elsewhere.Area = {0, 0, 20, 15};
    elsewhere.Encounters.Obtain(1).TroopId = 4;
    world.DataBase.Troops.Obtain(2);
    world.DataBase.Troops.Obtain(3);
    world.DataBase.Troops.Obtain(4);
    world.Terrain(2).Backdrop = "Grass";
    world.PaintTerrain(c.HeroX, 2, 2);
    if (c.ForbidTerrain) {
      TLcfByteSet& terrains = world.DataBase.Troops.Find(2)->Terrains;
      // Entry 0 belongs to terrain 1 and entry 1 to terrain 2, so this allows the troop on the
      // first and bars it from the second, where the hero stands.
      terrains.Count = 2;
      terrains.Entries = {1, 0};
    }
    place(world, c.HeroX, 2, dirDown);
    world.HeroParty.EncounterPending = 1;
    world.Request.TroopId = 99;
    world.HeroParty.StartEncounter();
    // Cleared even when no troop fits; a request left pending would be tried again at each later
    // decision.
    EXPECT_EQ(world.HeroParty.EncounterPending, 0);
    EXPECT_EQ(world.BattleStarts, c.Troop ? 1 : 0);
    if (!c.Troop) continue;
    const TBattleRequest& r = world.Request;
    EXPECT_EQ(r.TroopId, c.Troop);
    EXPECT_EQ(r.BackdropName, "Grass");
    EXPECT_EQ(r.TerrainId, 2);
    EXPECT_EQ(r.Condition, 0);
    EXPECT_TRUE(r.EscapeAllowed);
    EXPECT_FALSE(r.DefeatAllowed);
    EXPECT_FALSE(r.FromEvent);
  }
}

TEST(LGD_Party, AMapBackdropWinsOverTheTerrainsAndDuplicatesWeigh) {
  THeroWorld world;
  TLcfMapTreeItem& map = world.Tree.Obtain(1);
  // Two of the three entries name troop 7. Each entry has the same chance, so about 200 of 300
  // battles should bring it. Choosing among the different troops instead would give about 150,
  // which the lower limit is there to catch.
  for (int32_t i = 1; i <= 3; ++i) map.Encounters.Obtain(i).TroopId = i == 3 ? 8 : 7;
  world.DataBase.Troops.Obtain(7);
  world.DataBase.Troops.Obtain(8);
  world.SystemState->MapBattleBackdrop = "Castle";
  int32_t sevens = 0;
  SeedRandom(5);
  for (int32_t i = 0; i < 300; ++i) {
    world.HeroParty.StartEncounter();
    sevens += world.Request.TroopId == 7;
  }
  EXPECT_EQ(world.Request.BackdropName, "Castle");
  // With a backdrop set for the map the terrain is not passed on at all, so its id stays 0.
  EXPECT_EQ(world.Request.TerrainId, 0);
  EXPECT_GT(sevens, 150);
  EXPECT_LT(sevens, 250);
}

TEST(LGD_Party, APendingEncounterStartsAtTheNextDecision) {
  THeroWorld world;
  world.Map.EncounterRate = 1;
  world.Tree.Obtain(1).Encounters.Obtain(1).TroopId = 2;
  world.DataBase.Troops.Obtain(2);
  // For a rate of 1 the highest factor begins at 180 steps, so 1000 makes the encounter certain
  // and the test needs no seed.
  world.HeroParty.EncounterSteps = 1000;
  place(world, 5, 5, dirDown);
  world.FrameWith({vk::kDown});
  EXPECT_EQ(world.HeroParty.EncounterPending, 1);
  // The encounter is decided as the step begins, but the battle waits until the hero has arrived
  // and the next frame runs, so he does not enter it between two tiles.
  EXPECT_EQ(world.BattleStarts, 0);
  world.FinishStep();
  world.FrameWith({});
  EXPECT_EQ(world.BattleStarts, 1);
  EXPECT_EQ(world.Request.TroopId, 2);
}

// ---- teleports and entering maps

TEST(LGD_Party, AMoveWithinTheMapSetsTheScroll) {
  THeroWorld world(60, 40);
  TLcfgParty& hero = world.HeroParty;
  hero.EncounterSteps = 400;
  // Map 1 is the one already loaded, so the hero is only moved: the view and the panorama are set
  // anew and the encounter count restarts, but the preparations for entering a map are not run.
  hero.SetPosition(1, 30, 20);
  EXPECT_EQ(world.Map.ScrollX, 30 * 256 - TLcfgMap::kHeroViewX);
  EXPECT_EQ(world.Map.ScrollY, 20 * 256 - TLcfgMap::kHeroViewY);
  EXPECT_EQ(world.PanoramaScrollTakes, 1);
  EXPECT_EQ(hero.EncounterSteps, 0);
  EXPECT_EQ(world.HeroPreparations, 0);
}

struct TTreeCase {
  const char* Name;
  bool Aboard;
  bool Cycle;  // the maps' parents point at each other
};

TEST(LGD_Party, EnteringAMapTakesWhatTheTreeSays) {
  const TTreeCase cases[] = {{"on foot", false, false}, {"aboard", true, false}, {"a cycle of parents", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    test::TGameFolder folder;
    TLcfMap file;
    file.Width = 30;
    file.Height = 20;
    file.Lower.Resize(30, 20);
    file.Upper.Resize(30, 20);
    // Entering map 2 reads this file, so it has to be written to the game folder before
    // SetPosition is called.
    file.SaveToFile(folder.Path() + "Map0002.lmu");
    THeroWorld world;
    TLcfgSystem& system = *world.SystemState;
    // Map 2 inside map 3: the music and backdrop come from 3, teleporting is
    // forbidden by 2, escaping allowed by 3, saving left as it was.
    TLcfMapTreeItem& inner = world.Tree.Obtain(2);
    inner.ParentId = 3;
    inner.TeleportPermission = TLcfMapTreeItem::kForbidden;
    TLcfMapTreeItem& outer = world.Tree.Obtain(3);
    // In the cycle, 2 leads to 3 and 3 back to 2, with no music, backdrop or escape setting on the
    // way. The search up the parents has to end by itself and leave those values as they were.
    outer.ParentId = c.Cycle ? 2 : 0;
    if (!c.Cycle) {
      outer.MusicMode = TLcfMapTreeItem::kOwnMusic;
      outer.Music.FileName = "Field";
      outer.BackgroundMode = TLcfMapTreeItem::kOwnBackground;
      outer.Background = "Plains";
      outer.EscapePermission = TLcfMapTreeItem::kAllowed;
    }
    // Starts at the opposite of what map 3 allows, so the 1 expected below can only come from the
    // tree.
    system.EscapeAllowed = 0;
    system.SaveAllowed = 0;
    system.MapBattleBackdrop = "Before";
    world.MakeParty(1);
    world.Member(0).SetCharSet("Walker", 1, false);
    TLcfgParty& hero = world.HeroParty;
    hero.Aboard = c.Aboard;
    // Values left over from the previous map; entering has to put the pan back to its home
    // position and the animation back to its standing frame.
    hero.PanX = 1000;
    hero.AnimFrame = 3;
    hero.SetPosition(2, 29, 19);

    EXPECT_EQ(hero.MapId, 2);
    // The hero in column 29 would ask for 5120, but a map 30 wide ends at 30 * 256 - 5120 = 2560.
    EXPECT_EQ(world.Map.ScrollX, 2560);
    EXPECT_EQ(hero.PanX, TLcfgMap::kHeroViewX);
    EXPECT_EQ(hero.AnimFrame, 1);
    EXPECT_EQ(hero.CharsetName, "Walker");
    EXPECT_EQ(system.TeleportAllowed, 0);
    EXPECT_EQ(system.SaveAllowed, 0);
    if (c.Cycle) {
      EXPECT_TRUE(world.Musics.empty());
      EXPECT_EQ(system.EscapeAllowed, 0);
      EXPECT_EQ(system.MapBattleBackdrop, "Before");
      continue;
    }
    // Aboard a vehicle the map's music is not played but is still remembered in MapMusic.
    EXPECT_EQ(world.Musics, c.Aboard ? std::vector<std::string>{} : std::vector<std::string>{"Field"});
    if (c.Aboard) EXPECT_EQ(system.MapMusic.FileName, "Field");
    EXPECT_EQ(system.EscapeAllowed, 1);
    EXPECT_EQ(system.MapBattleBackdrop, "Plains");
  }
}

// ---- the saved record

TEST(LGD_Party, TheRecordSurvivesASave) {
  THeroWorld world;
  world.Unit.SaveCount = 12;
  world.DataBase.System.SaveCount = 34;
  TLcfgParty& hero = world.HeroParty;
  hero.X = 7;
  hero.Boarding = 1;
  hero.VehicleKind = vkShip;
  hero.WalkingSpeed = 3;
  hero.CameraFollows = 0;
  hero.PanX = 100;
  hero.PanTargetY = -300;
  hero.PanSpeed = 64;
  hero.EncounterSteps = 777;
  hero.EncounterPending = 1;
  // Saving also writes to the hero: it takes the save counts of the current map and database into
  // the record, which the two checks below read from the original.
  const std::vector<uint8_t> bytes = test::SavedBytes(hero);
  EXPECT_EQ(hero.MapSaveCount, 12);
  EXPECT_EQ(hero.DatabaseSaveCount, 34);
  TLcfgParty copy;
  test::LoadBytes(copy, bytes);
  EXPECT_EQ(test::SavedBytes(copy), bytes);
  EXPECT_EQ(copy.X, 7);
  EXPECT_EQ(copy.VehicleKind, vkShip);
  EXPECT_EQ(copy.PanSpeed, 64);
  EXPECT_EQ(copy.MapSaveCount, 12);

  // A fresh record writes only what differs from the defaults it reads back as.
  TLcfgParty fresh;
  TLcfgParty back;
  // A value that is not the default, set before loading. The stored record leaves out fields at
  // their default, so reading must reset them; otherwise this 5 would survive.
  back.PanX = 5;
  test::LoadBytes(back, test::SavedBytes(fresh));
  EXPECT_EQ(back.PanX, TLcfgMap::kHeroViewX);
  EXPECT_EQ(back.MoveSpeed, 4);
  EXPECT_EQ(back.CameraFollows, 1);
}

TEST(LGD_Party, ReadingRepairsValuesThatWouldNeverFinish) {
  // A pan speed of 0 or below would never bring the view to its target, so it is read as 16, while
  // 4 and 128 stay as they are. The vehicle kinds 7 and -1 become 0, none.
  const struct {
    int32_t PanSpeed, VehicleKind;
    int32_t WantSpeed, WantKind;
  } cases[] = {{0, 2, 16, 2}, {-8, 0, 16, 0}, {128, 7, 128, 0}, {4, -1, 4, 0}};
  for (const auto& c : cases) {
    THeroWorld world;
    TLcfgParty& hero = world.HeroParty;
    hero.PanSpeed = c.PanSpeed;
    hero.VehicleKind = c.VehicleKind;
    hero.Aboard = 1;
    TLcfgParty copy;
    test::LoadBytes(copy, test::SavedBytes(hero));
    EXPECT_EQ(copy.PanSpeed, c.WantSpeed);
    EXPECT_EQ(copy.VehicleKind, c.WantKind);
    // The hero was saved as aboard in all cases. Without a valid vehicle that must be undone too,
    // or he would be riding nothing.
    EXPECT_EQ(copy.Aboard, c.WantKind ? 1 : 0);
  }
}

}  // namespace
}  // namespace veldra
