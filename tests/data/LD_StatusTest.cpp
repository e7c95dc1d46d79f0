/*
 * Checks conditions, where id 1 (death) has defaults of its own and loses two of its texts.
 * Because the defaults depend on the id, an item has to know its id before it is cleared, whether
 * it comes from loading, Obtain or Resize. The tests therefore compare condition 1 with another
 * condition made the same way. Saving and reloading, the strict lookup and two fixture games
 * follow.
 */
#include "data/LD_Status.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::RecordOf;

TEST(LcfStatus, ConditionOneHasTheDeathDefaults) {
  TLcfStatus conditions;
  // Both records store just a name, so the differences below come from the id alone.
  test::LoadBytes(conditions, test::ListOf({{1, RecordOf({{1, {'D'}}})}, {2, RecordOf({{1, {'P'}}})}}));
  TLcfStatusItem& death = conditions.Get(1);
  EXPECT_EQ(death.Persistent, 1);
  EXPECT_EQ(death.Color, 5);
  EXPECT_EQ(death.Priority, 100);
  EXPECT_EQ(death.Restriction, 1);
  TLcfStatusItem& other = conditions.Get(2);
  EXPECT_EQ(other.Persistent, 0);
  EXPECT_EQ(other.Color, 6);
  EXPECT_EQ(other.Priority, 50);
  EXPECT_EQ(other.Restriction, 0);
  // These defaults are shared by death and the others. Chance takes a rank from 0 to 4, and 5 is
  // beyond the table and gives 0.
  for (TLcfStatusItem* c : {&death, &other}) {
    EXPECT_EQ(c->Chance(0), 100);
    EXPECT_EQ(c->Chance(1), 80);
    EXPECT_EQ(c->Chance(2), 60);
    EXPECT_EQ(c->Chance(3), 30);
    EXPECT_EQ(c->Chance(4), 0);
    EXPECT_EQ(c->Chance(5), 0);
    EXPECT_EQ(c->HitRate, 100);
    EXPECT_EQ(c->BattlerPose, 6);
  }
}

TEST(LcfStatus, ObtainedItemsClearAfterTheirIdIsSet) {
  TLcfStatus conditions;
  // If the item were cleared before its id was set, condition 1 would get the ordinary priority,
  // 50.
  EXPECT_EQ(conditions.Obtain(1).Priority, 100);
  EXPECT_EQ(conditions.Obtain(3).Priority, 50);
  // Id 2 does not exist yet, so Resize has to create it with the ordinary color, 6.
  conditions.Resize(2);
  EXPECT_EQ(conditions.Get(1).Color, 5);
  EXPECT_EQ(conditions.Get(2).Color, 6);
}

TEST(LcfStatus, StoredChunksOverrideTheDeathDefaultsAndRoundTrip) {
  TLcfStatus conditions;
  // Color 6 and restriction 0 are the ordinary defaults, but not those of death. If saving left
  // them out as defaults, loading would bring back 5 and 1.
  test::LoadBytes(conditions, test::ListOf({{1, RecordOf({{3, test::PackedInt(6)}, {4, test::PackedInt(100)}, {5, {0}}})}}));
  TLcfStatusItem& death = conditions.Get(1);
  EXPECT_EQ(death.Color, 6);
  EXPECT_EQ(death.Priority, 100);
  EXPECT_EQ(death.Restriction, 0);
  TLcfStatus back;
  test::LoadBytes(back, test::SavedBytes(conditions));
  EXPECT_EQ(back.Get(1).Color, 6);
  EXPECT_EQ(back.Get(1).Priority, 100);
  EXPECT_EQ(back.Get(1).Restriction, 0);
  // Persistent was not in the record, so it keeps death's default through both loads.
  EXPECT_EQ(back.Get(1).Persistent, 1);
}

TEST(LcfStatus, DeathKeepsNoTextsThreeAndFour) {
  // The same five texts are loaded as conditions 1 and 2. Chunks 53 and 54 fill the third and
  // fourth messages, which must stay empty for condition 1.
  auto texts = RecordOf({{51, {'a'}}, {52, {'b'}}, {53, {'c'}}, {54, {'d'}}, {55, {'e'}}});
  TLcfStatus conditions;
  test::LoadBytes(conditions, test::ListOf({{1, texts}, {2, texts}}));
  const std::array<std::string, 5> death = {"a", "b", "", "", "e"};
  const std::array<std::string, 5> other = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(conditions.Get(1).Messages, death);
  EXPECT_EQ(conditions.Get(2).Messages, other);
}

TEST(LcfStatus, StrictLookupNamesTheCondition) {
  TLcfStatus conditions;
  conditions.Resize(1);
  EXPECT_EQ(test::ErrorOf([&] { conditions.Get(2); }), "Event script referenced a condition that does not exist.");
}

TEST(LcfStatus, RealGameConditions) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfStatus conditions;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 18, conditions));
  ASSERT_EQ(conditions.Count(), 10);
  // Names and priorities in id order, starting with condition 1.
  const std::pair<const char*, int32_t> expected[] = {{"Death", 100}, {"Poison", 50},  {"Blind", 51},    {"Silence", 52},
                                                      {"Provoke", 53}, {"Confuse", 54}, {"Sleep", 55},   {"Paralyze", 56},
                                                      {"Stun", 40},   {"Shock", 40}};
  for (int32_t id = 1; id <= 10; ++id) {
    EXPECT_EQ(conditions.Get(id).Name, expected[id - 1].first) << id;
    EXPECT_EQ(conditions.Get(id).Priority, expected[id - 1].second) << id;
  }
  EXPECT_EQ(conditions.Get(1).Restriction, 1);
  EXPECT_EQ(conditions.Get(1).Messages[2], "");
  EXPECT_FALSE(conditions.Get(2).Messages[2].empty());  // only condition 1 loses its texts

  TLcfStatus daisies;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("three-daisies"), 18, daisies));
  // This game has death as its sole condition, so its special defaults are checked without a
  // neighbour.
  ASSERT_EQ(daisies.Count(), 1);
  EXPECT_EQ(daisies.Get(1).Name, "Death");
  EXPECT_EQ(daisies.Get(1).Priority, 100);
  EXPECT_EQ(daisies.Get(1).Color, 5);
}

}  // namespace
}  // namespace veldra
