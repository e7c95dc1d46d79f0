/*
 * Loads monster groups, their battle event pages and their triggers from chunk records built by
 * hand, then checks defaults and lookups. RecordOf takes pairs of chunk id and payload, ListOf
 * pairs item ids with such records, and nesting them gives the members and pages inside a group.
 * One test saves a page again to check a size chunk that is computed on writing. The last reads a
 * group table from a fixture game.
 */
#include "data/LD_MonGroup.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfMonGroup, RecordWithoutChunksHasNoMembersAndOneEmptyPage) {
  TLcfMonGroupItem g(1);
  test::LoadBytes(g, RecordOf({}));
  EXPECT_EQ(g.Members.Count(), 0);
  EXPECT_EQ(g.Member(0), nullptr);
  ASSERT_EQ(g.Pages.Count(), 1);
  const TLcfBattleEventPageItem& page = *g.Pages.GetItem(0);
  EXPECT_EQ(page.Id, 1);
  EXPECT_EQ(page.Trigger.Flags, 0);
  ASSERT_EQ(page.Script.Count(), 1);  // one line of code 0
  EXPECT_EQ(page.Script.GetLine(0).Code, 0);
  // With no terrain set stored, a terrain counts as allowed.
  EXPECT_TRUE(g.TerrainAllowed(1));
}

TEST(LcfMonGroup, MembersByIndexAndTerrainsBeyondTheSet) {
  TLcfMonGroupItem g(1);
  // Chunk 2 holds the members, 4 and 5 the size and flags of the terrain set, and 11 the pages.
  // Member 2 stores just its Y and page 2 stores nothing, so their other values must be defaults.
  test::LoadBytes(g, RecordOf({{2, test::ListOf({{1, RecordOf({{1, PackedInt(7)}, {2, PackedInt(30)}, {4, {1}}})},
                                                 {2, RecordOf({{3, PackedInt(99)}})}})},
                               {4, PackedInt(3)},
                               {5, {1, 0, 1}},
                               {11, test::ListOf({{1, RecordOf({{2, RecordOf({{1, {0x41, 0x02}}})}, {11, PackedInt(4)}, {12, {10, 1, 0, 0}}})},
                                                  {2, RecordOf({})}})}}));
  ASSERT_NE(g.Member(0), nullptr);
  EXPECT_EQ(g.Member(0)->MonsterId, 7);
  EXPECT_EQ(g.Member(0)->X, 30);
  EXPECT_EQ(g.Member(0)->Hidden, 1);
  EXPECT_EQ(g.Member(1)->MonsterId, 1);
  EXPECT_EQ(g.Member(1)->Y, 99);
  // Members are looked up by index from 0, not by id, and an index outside the list gives null.
  EXPECT_EQ(g.Member(2), nullptr);
  EXPECT_EQ(g.Member(-1), nullptr);
  // The flags {1, 0, 1} cover terrains 1 to 3. Terrain 4 lies beyond them and is allowed, as in a
  // group without a set.
  EXPECT_TRUE(g.TerrainAllowed(1));
  EXPECT_FALSE(g.TerrainAllowed(2));
  EXPECT_TRUE(g.TerrainAllowed(4));

  ASSERT_EQ(g.Pages.Count(), 2);
  const TLcfBattleEventTrigger& t = g.Pages.GetItem(0)->Trigger;
  // The flag bytes 0x41 and 0x02, low byte first, make 0x0241: bits 0, 6 and 9 are set and the
  // other bits are clear.
  EXPECT_TRUE(t.Has(TLcfBattleEventTrigger::btSwitchA));
  EXPECT_FALSE(t.Has(TLcfBattleEventTrigger::btSwitchB));
  EXPECT_TRUE(t.Has(TLcfBattleEventTrigger::btActorHp));
  EXPECT_TRUE(t.Has(TLcfBattleEventTrigger::btActorCommand));  // bit 9, in the second byte
  EXPECT_FALSE(t.Has(TLcfBattleEventTrigger::btActorTurn));
  EXPECT_FALSE(t.Has(TLcfBattleEventTrigger::btMonsterHp));
  // Bit numbers outside 0 to 15 must read as false.
  EXPECT_FALSE(t.Has(-1));
  EXPECT_FALSE(t.Has(16));
  EXPECT_EQ(g.Pages.GetItem(0)->Script.GetLine(0).Code, 10);
  EXPECT_EQ(g.Pages.GetItem(0)->Script.GetLine(0).Indent, 1);
  EXPECT_EQ(g.Pages.GetItem(1)->Script.GetLine(0).Code, 0);
}

TEST(LcfMonGroup, TriggerDefaults) {
  TLcfBattleEventTrigger t;
  test::LoadBytes(t, RecordOf({}));
  EXPECT_EQ(t.SwitchA, 1);
  EXPECT_EQ(t.SwitchB, 1);
  EXPECT_EQ(t.VariableId, 1);
  EXPECT_EQ(t.ExhaustionHigh, 100);
  EXPECT_EQ(t.MonsterHpHigh, 100);
  EXPECT_EQ(t.ActorId, 1);
  EXPECT_EQ(t.ActorHpHigh, 100);
  EXPECT_EQ(t.ActorTurnId, 1);
  EXPECT_EQ(t.CommandActorId, 1);
  EXPECT_EQ(t.CommandId, 1);
  // No condition is on by default, whatever ids and ranges are held beside the flags.
  for (int32_t bit = 0; bit < 16; ++bit) EXPECT_FALSE(t.Has(bit));
}

TEST(LcfMonGroup, PageCommandBlockSizeIsWrittenFromTheBlock) {
  TLcfBattleEventPageItem page(1);
  // Chunk 11 claims 40 bytes, but the block in chunk 12 has 8, which are two script lines of four
  // bytes. Both lines must load despite the wrong size.
  test::LoadBytes(page, RecordOf({{11, PackedInt(40)}, {12, {5, 6, 0, 0, 0, 0, 0, 0}}}));
  test::Bytes saved = test::SavedBytes(page);
  TLcfBattleEventPageItem back(1);
  test::LoadBytes(back, saved);
  ASSERT_EQ(back.Script.Count(), 2);
  EXPECT_EQ(back.Script.GetLine(0).Code, 5);
  EXPECT_EQ(back.Script.GetLine(0).Indent, 6);
  // Chunk 11 follows the command list, whatever was stored.
  test::Bytes expected =
      RecordOf({{2, RecordOf({{1, {0, 0}}})}, {11, PackedInt(8)}, {12, {5, 6, 0, 0, 0, 0, 0, 0}}});
  // The trigger was absent from the input, yet it is written with two zero flag bytes.
  EXPECT_EQ(saved, expected);
}

TEST(LcfMonGroup, StrictLookupNamesTheMonsterGroup) {
  TLcfMonGroup troops;
  // The table is empty, so Get raises even for id 1 instead of returning nothing.
  EXPECT_EQ(test::ErrorOf([&] { troops.Get(1); }), "Event script referenced a monster group that does not exist.");
}

TEST(LcfMonGroup, RealGameTroops) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfMonGroup troops;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 15, troops));
  EXPECT_EQ(troops.Count(), 88);
  TLcfMonGroupItem& grass = troops.Get(1);
  EXPECT_EQ(grass.Name, "Grassland 1");
  // Each row is a monster id, X and Y, in member order.
  const int32_t members[][3] = {{1, 124, 88}, {1, 148, 120}, {1, 80, 124}, {9, 60, 60}, {9, 28, 104}};
  ASSERT_EQ(grass.Members.Count(), 5);
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(grass.Member(i)->MonsterId, members[i][0]) << i;
    EXPECT_EQ(grass.Member(i)->X, members[i][1]) << i;
    EXPECT_EQ(grass.Member(i)->Y, members[i][2]) << i;
    EXPECT_EQ(grass.Member(i)->Hidden, 0) << i;
  }
  EXPECT_EQ(grass.Member(5), nullptr);
  EXPECT_EQ(troops.Get(6).Members.Count(), 7);
  EXPECT_EQ(troops.Get(2).Members.Count(), 3);
  // Index 2 is the third and last member of this group.
  EXPECT_EQ(troops.Get(2).Member(2)->MonsterId, 18);
}

}  // namespace
}  // namespace veldra
