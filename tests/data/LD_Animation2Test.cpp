/*
 * Checks battler animation sets: the defaults left when a record stores nothing, the way a stored
 * list displaces the default one, the errors of failed lookups, and known values of a real game.
 * The small cases are written as bytes and loaded, so they pass through the same reading code as a
 * database file.
 */
#include "data/LD_Animation2.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfAnimation2, ClearedSetHasThirtyTwoPosesAndWeapons) {
  TLcfAnimation2Item a(1);
  test::LoadBytes(a, RecordOf({}));
  EXPECT_EQ(a.Speed, 20);
  ASSERT_EQ(a.Poses.Count(), 32);
  ASSERT_EQ(a.Weapons.Count(), 32);
  const char* names[] = {"Idle Stance", "Right Hand", "Left Hand",    "Skill",         "Dead",    "Damage",
                         "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item"};
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(a.Poses.GetByIndex(i).Name, names[i]) << i;
  // Only the first twelve poses have default names; the other twenty exist but are unnamed.
  EXPECT_EQ(a.Poses.GetByIndex(12).Name, "");
  // Indexes count from 0 and ids from 1, so index 31 holds id 32 and index 32 is the first one out
  // of range.
  EXPECT_EQ(a.Poses.GetByIndex(31).Id, 32);
  EXPECT_EQ(a.Poses.GetByIndex(0).AnimationId, 1);
  EXPECT_EQ(test::ErrorOf([&] { a.Poses.GetByIndex(32); }), "Event script referenced a battle pose that does not exist.");
  EXPECT_EQ(test::ErrorOf([&] { a.Weapons.GetByIndex(32); }), "Event script referenced a weapon animation that does not exist.");
}

TEST(LcfAnimation2, StoredPosesReplaceTheDefaults) {
  TLcfAnimation2Item a(1);
  // Chunk 10 stores a single pose, which replaces all 32 defaults instead of merging with them.
  // The pose has no chunk 1, so its name is empty and not "Idle Stance". The weapons have no chunk
  // here and keep their 32 entries.
  test::LoadBytes(a, RecordOf({{10, test::ListOf({{1, RecordOf({{2, {'H'}}, {3, PackedInt(2)}, {4, PackedInt(1)}, {5, PackedInt(9)}})}})}}));
  ASSERT_EQ(a.Poses.Count(), 1);
  EXPECT_EQ(a.Poses.GetByIndex(0).Name, "");
  EXPECT_EQ(a.Poses.GetByIndex(0).FileName, "H");
  EXPECT_EQ(a.Poses.GetByIndex(0).Index, 2);
  EXPECT_EQ(a.Poses.GetByIndex(0).Kind, 1);
  EXPECT_EQ(a.Poses.GetByIndex(0).AnimationId, 9);
  EXPECT_EQ(a.Weapons.Count(), 32);
}

TEST(LcfAnimation2, PresentationEntriesAndLookups) {
  TLcfCBAData data;
  test::LoadBytes(data, test::ListOf({{3, RecordOf({{7, PackedInt(4)}, {8, {1}}, {12, PackedInt(2)}})}}));
  TLcfCBADataItem& entry = data.Get(3);
  EXPECT_EQ(entry.WeaponIndex, 4);
  EXPECT_EQ(entry.MoveToTarget, 1);
  EXPECT_EQ(entry.MoveSpeed, 2);
  // Neither this setting nor the next is in the record, so 1 and 3 are their defaults.
  EXPECT_EQ(entry.Setting13, 1);
  EXPECT_EQ(entry.Setting14, 3);
  // Lookup goes by id, not position: the list has one entry, but its id is 3.
  EXPECT_EQ(test::ErrorOf([&] { data.Get(1); }), "Event script referenced a battle animation that does not exist.");
  TLcfAnimation2 sets;
  EXPECT_EQ(test::ErrorOf([&] { sets.Get(1); }), "Event script referenced a battle animation that does not exist.");
}

TEST(LcfAnimation2, RealGameBattlers) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfAnimation2 sets;
  // The load is asserted because the lookups below raise an error on an empty table.
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 32, sets));
  EXPECT_EQ(sets.Count(), 32);
  TLcfAnimation2Item& hero = sets.Get(1);
  EXPECT_EQ(hero.Name, "Hero");
  EXPECT_EQ(hero.Speed, 20);
  EXPECT_EQ(hero.Poses.GetByIndex(0).Name, "Basic (Idle)");
  EXPECT_EQ(hero.Poses.GetByIndex(0).FileName, "Male Hero B");
  EXPECT_EQ(hero.Poses.GetByIndex(0).Index, 2);
  EXPECT_EQ(hero.Poses.GetByIndex(4).Name, "Dead");
  EXPECT_EQ(hero.Weapons.GetByIndex(1).Name, "Spear");
  EXPECT_EQ(hero.Weapons.GetByIndex(1).FileName, "Weapon");
  EXPECT_EQ(hero.Weapons.GetByIndex(1).Index, 1);
  EXPECT_EQ(sets.Get(2).Name, "Heroine");
}

}  // namespace
}  // namespace veldra
