/*
 * Loads monsters from hand-built chunk records and checks their defaults, ranks and actions. The
 * rank test also saves and reloads, because default ranks at the end of a set are dropped on
 * writing and have to come back through the lookup. A monster from a fixture game is checked last.
 */
#include "data/LD_Monster.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfMonster, RecordWithoutChunksHoldsTheDefaults) {
  TLcfMonsterItem m(1);
  test::LoadBytes(m, RecordOf({}));
  for (int32_t v : {m.MaxHp, m.MaxSp, m.Attack, m.Defence, m.Spirit, m.Agility}) EXPECT_EQ(v, 10);
  EXPECT_EQ(m.DropChance, 100);
  EXPECT_EQ(m.CriticalChance, 30);
  EXPECT_EQ(m.CanCritical, 0);
  // A monster without an action chunk still has one action, itself made of defaults.
  ASSERT_EQ(m.Actions.Count(), 1);
  const TLcfMonsterActItem& act = *m.Actions.GetItem(0);
  EXPECT_EQ(act.Id, 1);
  EXPECT_EQ(act.Kind, 0);
  EXPECT_EQ(act.SkillId, 1);
  EXPECT_EQ(act.TransformId, 1);
  EXPECT_EQ(act.ConditionSwitch, 1);
  EXPECT_EQ(act.SwitchOnId, 1);
  EXPECT_EQ(act.SwitchOffId, 1);
  EXPECT_EQ(act.Rating, 50);
}

TEST(LcfMonster, ConditionRanksDefaultToBAndAttributeRanksToC) {
  TLcfMonsterItem m(1);
  // Conditions 1 to 3 are stored as 0, 1, 1 and attributes 1 and 2 as 4, 2. Ids past these sets
  // fall back to B for conditions and C for attributes.
  test::LoadBytes(m, RecordOf({{31, PackedInt(3)}, {32, {0, 1, 1}}, {33, PackedInt(2)}, {34, {4, 2}}}));
  EXPECT_EQ(m.ConditionRank(1), kRankA);
  EXPECT_EQ(m.ConditionRank(2), kRankB);
  EXPECT_EQ(m.ConditionRank(4), kRankB);
  EXPECT_EQ(m.AttributeRank(1), kRankE);
  EXPECT_EQ(m.AttributeRank(3), kRankC);
  // Trailing B conditions and trailing C attributes are not written back.
  EXPECT_EQ(m.ConditionRanks.Count, 3);
  TLcfMonsterItem back(1);
  test::LoadBytes(back, test::SavedBytes(m));
  // B is stored as 1 and C as 2, so {0, 1, 1} shrinks to {0} and {4, 2} to {4}.
  EXPECT_EQ(back.ConditionRanks.Entries, (std::vector<uint8_t>{0}));
  EXPECT_EQ(back.AttributeRanks.Entries, (std::vector<uint8_t>{4}));
  // Ids 1 to 4 run past both shortened sets, so this shows that the dropped ranks lose nothing.
  for (int32_t id = 1; id <= 4; ++id) {
    EXPECT_EQ(back.ConditionRank(id), m.ConditionRank(id)) << id;
    EXPECT_EQ(back.AttributeRank(id), m.AttributeRank(id)) << id;
  }
}

TEST(LcfMonster, StoredActionsReplaceTheDefaultOne) {
  TLcfMonsterItem m(1);
  test::LoadBytes(m, RecordOf({{42, test::ListOf({{2, RecordOf({{1, {1}}, {3, PackedInt(4)}, {13, PackedInt(7)}})}})}}));
  // The stored list has one action, with id 2. A count of 2 would mean that the default action was
  // kept beside it.
  ASSERT_EQ(m.Actions.Count(), 1);
  EXPECT_EQ(m.Actions.GetItem(0)->Id, 2);
  EXPECT_EQ(m.Actions.GetItem(0)->Kind, 1);
  EXPECT_EQ(m.Actions.GetItem(0)->SkillId, 4);
  EXPECT_EQ(m.Actions.GetItem(0)->Rating, 7);
}

TEST(LcfMonster, StrictLookupNamesTheMonster) {
  TLcfMonster monsters;
  EXPECT_EQ(test::ErrorOf([&] { monsters.Get(1); }), "Event script referenced a monster that does not exist.");
}

TEST(LcfMonster, RealGameMonster) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfMonster monsters;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 14, monsters));
  TLcfMonsterItem& slime = monsters.Get(1);
  EXPECT_EQ(slime.Name, "Slime");
  EXPECT_EQ(slime.FileName, "Slime");
  EXPECT_EQ(slime.MaxHp, 26);
  EXPECT_EQ(slime.Attack, 26);
  EXPECT_EQ(slime.Exp, 28);
  EXPECT_EQ(slime.Gold, 5);
  const int32_t ranks[] = {2, 2, 2, 2, 1, 1, 2, 3, 1, 1, 2};
  // Ids start at 1 and the array at 0, hence the shift.
  for (int32_t id = 1; id <= 11; ++id) EXPECT_EQ(slime.AttributeRank(id), ranks[id - 1]) << id;
  EXPECT_EQ(slime.ConditionRank(1), kRankB);
}

}  // namespace
}  // namespace veldra
