/*
 * Checks the battle settings record with its command list, and the functions that compute where
 * actors and monsters stand and which way they face. The settings are loaded from hand-made bytes
 * and from real games. The placement functions are called directly with a battle condition, a
 * layout, a member's index, the size of its side and an optional terrain, and their results are
 * compared with worked positions.
 */
#include "data/LD_Battle.h"

#include <cmath>

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfBattle, RecordWithoutChunksHoldsTheDefaults) {
  TLcfBattle b;
  test::LoadBytes(b, RecordOf({}));
  EXPECT_EQ(b.DefeatHandling, 0);
  EXPECT_EQ(b.Stored9, 1);
  EXPECT_EQ(b.DefeatCommonEvent, 1);
  EXPECT_EQ(b.DefeatMap, 1);
  // A record without a command list still offers one command, attack, under id 1.
  ASSERT_EQ(b.Commands.Count(), 1);
  EXPECT_EQ(b.Commands.Get(1).Kind, bcAttack);
}

// Chunks 4 and 15 bind the same field, so the one stored later wins: 4 then 15 leaves 0, and the
// reverse order leaves 1.
TEST(LcfBattle, DefeatHandlingKeepsTheLaterOfItsTwoChunks) {
  TLcfBattle b;
  test::LoadBytes(b, RecordOf({{4, PackedInt(1)}, {15, PackedInt(0)}}));
  EXPECT_EQ(b.DefeatHandling, 0);
  test::LoadBytes(b, RecordOf({{15, PackedInt(0)}, {4, PackedInt(1)}}));
  EXPECT_EQ(b.DefeatHandling, 1);
  test::LoadBytes(b, RecordOf({{15, PackedInt(3)}}));
  EXPECT_EQ(b.DefeatHandling, 3);
}

TEST(LcfBattle, BattleCommandLookupsByIndexAndById) {
  TLcfBattleCMD commands;
  // Ids 2 and 5 leave gaps so that an id cannot pass for an index: index 1 is id 5, while id 1
  // does not exist.
  test::LoadBytes(commands, test::ListOf({{2, RecordOf({{1, {'A'}}, {2, PackedInt(bcSkill)}})}, {5, RecordOf({})}}));
  EXPECT_EQ(commands.Get(2).Name, "A");
  EXPECT_EQ(commands.GetByIndex(0).Kind, bcSkill);
  EXPECT_EQ(commands.GetByIndex(1).Id, 5);
  const char* message = "Event script referenced a battle command that does not exist.";
  EXPECT_EQ(test::ErrorOf([&] { commands.Get(1); }), message);
  EXPECT_EQ(test::ErrorOf([&] { commands.GetByIndex(2); }), message);
  // The name is written even when empty.
  EXPECT_EQ(test::SavedBytes(*commands.Find(5)), RecordOf({{1, {}}}));
}

TEST(LcfBattle, RealGamesBattleSettings) {
  VELDRA_REQUIRE_FIXTURES();
  for (const char* game : {"three-daisies", "you-may-not"}) {
    SCOPED_TRACE(game);
    TLcfBattle b;
    ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath(game), 29, b));
    EXPECT_EQ(b.Layout, 2);
    EXPECT_EQ(b.AutoPlaceActors, 1);
    ASSERT_EQ(b.Commands.Count(), 12);
    EXPECT_EQ(b.Commands.Get(2).Name, "Holy Magic");
    EXPECT_EQ(b.Commands.Get(2).Kind, bcSkill);
    EXPECT_EQ(b.Commands.Get(10).Kind, bcSpecial);
  }
}

TEST(BattlePlacement, PartyOfFourWithoutTerrain) {
  const int32_t x[] = {256, 262, 267, 272};
  // The line slopes evenly: the fourth actor stands 45 below the first, with 15 between
  // neighbours.
  const int32_t y[] = {112, 127, 142, 157};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(ActorX(0, 0, 24, k, 4, nullptr), x[k]) << k;
    EXPECT_EQ(ActorY(0, 0, k, 4, nullptr), y[k]) << k;
  }
  EXPECT_EQ(ActorX(0, 0, 0, 0, 4, nullptr), 280);  // back row
}

TEST(BattlePlacement, ConditionsMoveTheSides) {
  // Surrounded monsters: actors alternate sides, monsters stand in the middle.
  for (int32_t k = 0; k < 4; ++k) {
    int32_t x = ActorX(3, 0, 24, k, 4, nullptr);
    // 160 is the middle of the 320-wide field, so actors with an odd index stand on the left. The
    // monsters keep 16 to either side of the middle.
    EXPECT_EQ(x < 160, k % 2 == 1) << k;
    EXPECT_EQ(MonsterX(3, 0, 20, k, 4, nullptr), k % 2 ? 176 : 144) << k;
    EXPECT_EQ(ActorY(3, 0, k, 4, nullptr), k < 2 ? 112 : 157) << k;
  }
  // Back attack: the party on the left, the monsters on the right.
  EXPECT_EQ(ActorX(2, 0, 24, 0, 4, nullptr), 16 + 48 - 24);
  // Mirrored across the field: the ordinary position is 16 + 24 + 20 = 60, and here it becomes 320
  // - 60 = 260.
  EXPECT_EQ(MonsterX(2, 0, 20, 0, 2, nullptr), 320 - (16 + 24 + 20));
  EXPECT_EQ(MonsterX(0, 0, 20, 0, 2, nullptr), 16 + 24 + 20);
  // Pincer attack: the party in the middle, monsters on both sides.
  EXPECT_EQ(ActorX(4, 0, 24, 2, 4, nullptr), 148);
  // Monsters alternate sides by index: index 1 stands on the left at 36 and index 0 on the right
  // at 320 - 52 = 268.
  EXPECT_EQ(MonsterX(4, 0, 20, 1, 2, nullptr), 0 + 16 + 20);
  EXPECT_EQ(MonsterX(4, 0, 20, 0, 2, nullptr), 320 - (16 + 16 + 20));
  EXPECT_EQ(MonsterY(4, 0, 0, 3, nullptr), 112);
  EXPECT_EQ(MonsterY(0, 0, 1, 3, nullptr), 112 + 45);  // F2 (3, 1) is 1
}

TEST(BattlePlacement, TerrainAndLayoutChooseTheLine) {
  TLcfGroundItem ground(1);
  ground.PlacementBase = 100;
  ground.PlacementAngle = 0;  // flat
  ground.PlacementSpread = 30000;
  // With angle 0 the sine term vanishes, so even the last actor stands at the base height of 100.
  EXPECT_EQ(ActorY(0, 0, 3, 4, &ground), 100);
  // The spread counts in thousandths: 30000 adds 30, giving 320 - 78 = 242.
  EXPECT_EQ(ActorX(0, 0, 24, 0, 4, &ground), 320 - (24 + 30 + 24));
  // Layout 2 without a terrain: y0 132, angle 0.196, spread 24000.
  EXPECT_EQ(ActorX(0, 2, 24, 0, 2, nullptr), 320 - (24 + 24 + 24));
  // The sine term is about 23.4 and the cast drops the fraction, so the result is 155.
  EXPECT_EQ(ActorY(0, 2, 1, 2, nullptr), 132 + static_cast<int32_t>(std::sin(0.196) * 120));
  // A terrain's own defaults differ from the no-terrain line.
  TLcfGroundItem plain(2);
  // A lone actor stands halfway along the line, hence 60 and not 120: 120 + 22 = 142.
  EXPECT_EQ(ActorY(0, 0, 0, 1, &plain), 120 + static_cast<int32_t>(std::sin(0.392) * 60));
}

TEST(BattlePlacement, SidesLargerThanEightAreClamped) {
  // A troop can hold more members than the tables cover.
  for (int32_t c = 0; c <= 4; ++c) {
    // The side is cut to eight first and the index then to the last place, so member 11 of 12
    // stands where 7 of 8 does. At the low end, index -1 of 0 counts as 0 of 1.
    EXPECT_EQ(MonsterX(c, 0, 10, 11, 12, nullptr), MonsterX(c, 0, 10, 7, 8, nullptr)) << c;
    EXPECT_EQ(MonsterY(c, 0, 11, 12, nullptr), MonsterY(c, 0, 7, 8, nullptr)) << c;
    EXPECT_EQ(ActorX(c, 0, 24, 9, 9, nullptr), ActorX(c, 0, 24, 7, 8, nullptr)) << c;
    EXPECT_EQ(ActorY(c, 0, -1, 0, nullptr), ActorY(c, 0, 0, 1, nullptr)) << c;
    EXPECT_EQ(MonsterY(c, 0, 5, 3, nullptr), MonsterY(c, 0, 2, 3, nullptr)) << c;
  }
}

TEST(BattlePlacement, Facing) {
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(BattlerFacing(0, k), 0);
    for (int32_t c : {1, 2, 3}) EXPECT_EQ(BattlerFacing(c, k), 1);
    // Under condition 4 the facing alternates by index, starting with 1.
    EXPECT_EQ(BattlerFacing(4, k), (k + 1) % 2);
  }
}

}  // namespace
}  // namespace veldra
