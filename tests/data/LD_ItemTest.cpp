/*
 * Checks item records: defaults, the permission and effect sets, the equipment slot that follows
 * from the kind, the error for a missing id, and items from two real games. The permission sets
 * answer true for ids they do not hold and the effect sets false, so the default is part of each
 * set's meaning.
 */
#include "data/LD_Item.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfItem, RecordWithoutChunksHoldsTheDefaults) {
  TLcfItemItem i(1);
  test::LoadBytes(i, RecordOf({}));
  EXPECT_EQ(i.Kind, ikCommon);
  EXPECT_EQ(i.Uses, 1);
  EXPECT_EQ(i.HitRate, 90);
  EXPECT_EQ(i.AnimationId, 1);
  EXPECT_EQ(i.SkillId, 1);
  EXPECT_EQ(i.SwitchId, 1);
  EXPECT_EQ(i.UsableOnField, 1);
  EXPECT_EQ(i.Stored69, -1);
  EXPECT_TRUE(i.ActorAllowed(1));
  EXPECT_TRUE(i.JobAllowed(1));
  EXPECT_FALSE(i.Condition(1));
  EXPECT_FALSE(i.Attribute(1));
}

TEST(LcfItem, PermissionsAreTrueAndEffectsFalseBeyondTheirSets) {
  TLcfItemItem i(1);
  // Chunks come in pairs of count and block: 61 and 62 for actors, 63 and 64 for conditions, 72
  // and 73 for jobs. Job 2 lies within the count of 4 but past the one-byte block, so it answers
  // the default, true.
  test::LoadBytes(i, RecordOf({{61, PackedInt(2)}, {62, {0, 1}}, {63, PackedInt(1)}, {64, {1}},
                               {72, PackedInt(4)}, {73, {0}}}));
  EXPECT_FALSE(i.ActorAllowed(1));
  EXPECT_TRUE(i.ActorAllowed(2));
  EXPECT_TRUE(i.ActorAllowed(5));  // beyond the set
  EXPECT_TRUE(i.Condition(1));
  EXPECT_FALSE(i.Condition(2));
  EXPECT_FALSE(i.JobAllowed(1));
  EXPECT_TRUE(i.JobAllowed(2));  // counted, but not in the block
}

TEST(LcfItem, EquipmentSlotsFollowTheKind) {
  const std::pair<uint8_t, int32_t> cases[] = {{ikCommon, -1}, {ikWeapon, 0}, {ikShield, 1}, {ikArmour, 2},
                                               {ikHelmet, 3},  {ikAccessory, 4}, {ikMedicine, -1}, {ikSwitchItem, -1}, {200, -1}};
  for (auto [kind, slot] : cases) {
    TLcfItemItem i(1);
    i.Kind = kind;
    // The cast makes a failure print the number, since a uint8_t would be printed as a character.
    EXPECT_EQ(i.EquipmentSlot(), slot) << int(kind);
    EXPECT_EQ(i.IsEquipment(), slot >= 0) << int(kind);
  }
}

TEST(LcfItem, StrictLookupNamesTheItem) {
  TLcfItem items;
  EXPECT_EQ(test::ErrorOf([&] { items.Get(1); }), "Event script referenced an item that does not exist.");
}

TEST(LcfItem, RealGamesItems) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfItem items;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 13, items));
  TLcfItemItem& ring = items.Get(1);
  EXPECT_EQ(ring.Name, "Ring");
  EXPECT_EQ(ring.Kind, ikSwitchItem);
  EXPECT_EQ(ring.Price, 40);
  // A stored 0 has to win over the default of 1.
  EXPECT_EQ(ring.Uses, 0);
  EXPECT_TRUE(ring.ActorAllowed(1));
  EXPECT_TRUE(ring.ActorAllowed(2));

  TLcfItem daisies;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("three-daisies"), 13, daisies));
  EXPECT_EQ(daisies.Count(), 71);
  EXPECT_EQ(daisies.Get(3).Name, "Frying Pan");
}

}  // namespace
}  // namespace veldra
