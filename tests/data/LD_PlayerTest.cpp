/*
 * Loads actors from hand-built chunk records and checks the defaults, then the ranks, starting
 * equipment and battle commands, including indexes beyond what is stored. Strict lookups are tried
 * on both sides of the valid ids. Actors from two fixture games confirm the same reading on real
 * data.
 */
#include "data/LD_Player.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfPlayer, RecordWithoutChunksHoldsTheDefaults) {
  TLcfPlayerItem a(1);
  test::LoadBytes(a, RecordOf({}));
  EXPECT_EQ(a.InitialLevel, 1);
  EXPECT_EQ(a.MaxLevel, 99);
  EXPECT_EQ(a.CanCritical, 1);
  EXPECT_EQ(a.CriticalChance, 30);
  EXPECT_EQ(a.ExpBase, 300);
  EXPECT_EQ(a.ExpExtra, 300);
  EXPECT_EQ(a.UnarmedAnimation, 1);
  EXPECT_EQ(a.BattleX, 220);
  EXPECT_EQ(a.BattleY, 120);
  EXPECT_EQ(a.BattlerAnimation, 1);
  // The first, a middle and the last level of the default range. Curve 1 starts out as 0 and the
  // other five as 1.
  for (int32_t level : {1, 50, 99}) {
    EXPECT_EQ(a.Curve(0, level), 1);
    EXPECT_EQ(a.Curve(1, level), 0);  // maximum SP
    for (int32_t t = 2; t <= 5; ++t) EXPECT_EQ(a.Curve(t, level), 1);
  }
  // Level 100 is past the default maximum of 99 and gives 0, not the curve's default of 1.
  EXPECT_EQ(a.Curve(2, 100), 0);
  // -1 stands for no command, since 0 is itself a value that can be stored.
  for (int32_t i = 0; i <= 6; ++i) EXPECT_EQ(a.BattleCommand(i), -1);
  for (int32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(a.InitialEquipment(slot), 0);
  EXPECT_EQ(a.ConditionRank(1), kRankC);
  EXPECT_EQ(a.AttributeRank(1), kRankC);
}

TEST(LcfPlayer, RanksEquipmentAndCommandsReadFromTheirChunks) {
  TLcfPlayerItem a(1);
  // Chunk 51 is five 16-bit numbers, low byte first: 1, 0x1234, 0, 0 and 0xFFFF. Chunk 80 is
  // 32-bit numbers: 5, -1, four zeros and 9. The counts in 71 and 73 match the rank bytes that
  // follow them.
  test::LoadBytes(a, RecordOf({{51, {1, 0, 0x34, 0x12, 0, 0, 0, 0, 0xFF, 0xFF}},
                               {71, PackedInt(3)},
                               {72, {0, 4, 2}},
                               {73, PackedInt(2)},
                               {74, {1, 3}},
                               {80, {5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0}}}));
  EXPECT_EQ(a.ConditionRank(1), kRankA);
  EXPECT_EQ(a.ConditionRank(2), kRankE);
  // Condition 3 is stored as 2, which is C, while condition 10 is beyond the set and gets C as the
  // default.
  EXPECT_EQ(a.ConditionRank(3), kRankC);
  EXPECT_EQ(a.ConditionRank(10), kRankC);
  EXPECT_EQ(a.AttributeRank(2), kRankD);
  EXPECT_EQ(a.AttributeRank(3), kRankC);
  EXPECT_EQ(a.InitialEquipment(0), 1);
  EXPECT_EQ(a.InitialEquipment(1), 0x1234);
  EXPECT_EQ(a.InitialEquipment(4), 65535);  // unsigned
  // Slots run from 0 to 4; outside them the lookup gives 0, the same as an empty slot.
  EXPECT_EQ(a.InitialEquipment(5), 0);
  EXPECT_EQ(a.InitialEquipment(-1), 0);
  EXPECT_EQ(a.BattleCommand(0), 5);
  EXPECT_EQ(a.BattleCommand(1), -1);
  EXPECT_EQ(a.BattleCommand(6), -1);  // stored 9, but beyond the commands an actor has
}

TEST(LcfPlayer, StrictLookupNamesTheHero) {
  TLcfPlayer actors;
  // Resize creates ids 1 and 2, so 3 is just past the end and 0 just before the start.
  actors.Resize(2);
  EXPECT_EQ(actors.Get(2).Id, 2);
  EXPECT_EQ(test::ErrorOf([&] { actors.Get(3); }), "Event script referenced a hero that does not exist.");
  EXPECT_EQ(test::ErrorOf([&] { actors.Get(0); }), "Event script referenced a hero that does not exist.");
}

TEST(LcfPlayer, RealGamesActors) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfPlayer daisies;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("three-daisies"), 11, daisies));
  EXPECT_EQ(daisies.Count(), 20);
  TLcfPlayerItem& meggy = daisies.Get(1);
  EXPECT_EQ(meggy.Name, "Meggy");
  EXPECT_EQ(meggy.InitialLevel, 1);
  EXPECT_EQ(meggy.MaxLevel, 16);
  EXPECT_EQ(meggy.Curve(0, 1), 100);
  EXPECT_EQ(meggy.Curve(1, 2), 22);
  ASSERT_EQ(meggy.Learning.Count(), 2);
  // Learned skills are read by index from 0, so this is the second entry.
  EXPECT_EQ(meggy.Learning.GetItem(1)->Level, 1);
  EXPECT_EQ(meggy.Learning.GetItem(1)->SkillId, 2);
  EXPECT_EQ(daisies.Get(3).Name, "Save  1");

  TLcfPlayer dream;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 11, dream));
  ASSERT_EQ(dream.Count(), 1);
  TLcfPlayerItem& sumireko = dream.Get(1);
  EXPECT_EQ(sumireko.Name, "Sumireko");
  EXPECT_EQ(sumireko.InitialLevel, 1);
  EXPECT_EQ(sumireko.Curve(0, 1), 40);
  // The first argument picks the curve, the second is the level, counted from 1.
  EXPECT_EQ(sumireko.Curve(5, 11), 21);
  EXPECT_EQ(sumireko.InitialEquipment(2), 55);
  EXPECT_EQ(sumireko.InitialEquipment(3), 67);
}

}  // namespace
}  // namespace veldra
