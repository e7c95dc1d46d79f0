/*
 * Loads skills from hand-built chunk records and checks defaults, the condition and attribute
 * flags, the strict lookup and the skills of two fixture games. Flags are asked for by id from 1,
 * while their bytes are stored from index 0.
 */
#include "data/LD_Skill.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfSkill, RecordWithoutChunksHoldsTheDefaults) {
  TLcfSkillItem s(1);
  test::LoadBytes(s, RecordOf({}));
  EXPECT_EQ(s.Sound.FileName, "(OFF)");  // no sound
  EXPECT_EQ(s.SwitchId, 1);
  EXPECT_EQ(s.AnimationId, 1);
  EXPECT_EQ(s.UsableOnField, 1);
  EXPECT_EQ(s.UsableInBattle, 0);
  EXPECT_EQ(s.SpiritInfluence, 3);
  EXPECT_EQ(s.Variance, 4);
  EXPECT_EQ(s.SuccessRate, 100);
  EXPECT_EQ(s.Stored49, -1);
  // Without a stored set a flag is false, unlike a monster group's terrains, which are then
  // allowed.
  EXPECT_FALSE(s.Condition(1));
  EXPECT_FALSE(s.Attribute(1));
}

TEST(LcfSkill, ConditionAndAttributeFlagsAreFalseBeyondTheirSets) {
  TLcfSkillItem s(1);
  // Conditions have a count of 2 and two bytes, attributes a count of 3 but just one byte.
  // Condition 2 is thus the second byte, 1.
  test::LoadBytes(s, RecordOf({{11, PackedInt(12)}, {41, PackedInt(2)}, {42, {0, 1}}, {43, PackedInt(3)}, {44, {1}}}));
  EXPECT_EQ(s.Cost, 12);
  EXPECT_FALSE(s.Condition(1));
  EXPECT_TRUE(s.Condition(2));
  EXPECT_FALSE(s.Condition(3));
  EXPECT_TRUE(s.Attribute(1));
  EXPECT_FALSE(s.Attribute(2));  // counted, but not in the block
}

TEST(LcfSkill, StrictLookupNamesTheSkill) {
  TLcfSkill skills;
  // Resize makes id 1, so 2 is the first missing id.
  skills.Resize(1);
  EXPECT_EQ(test::ErrorOf([&] { skills.Get(2); }), "Event script referenced a skill that does not exist.");
}

TEST(LcfSkill, RealGamesSkills) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfSkill skills;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 12, skills));
  TLcfSkillItem& pinch = skills.Get(1);
  EXPECT_EQ(pinch.Name, "Pinch Cheeks");
  EXPECT_EQ(pinch.Cost, 0);
  EXPECT_EQ(pinch.AnimationId, 56);
  EXPECT_EQ(pinch.SpiritInfluence, 0);
  EXPECT_FALSE(pinch.Condition(1));
  // Condition 2 set and condition 1 clear shows that ids are not shifted by one on real data.
  EXPECT_TRUE(pinch.Condition(2));
  EXPECT_EQ(pinch.BattlerPresentation.Count(), 32);

  TLcfSkill daisies;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("three-daisies"), 12, daisies));
  ASSERT_EQ(daisies.Count(), 2);
  EXPECT_EQ(daisies.Get(2).Name, "Pinch Cheek");
  EXPECT_EQ(daisies.Get(2).Sound.FileName, "(OFF)");
}

}  // namespace
}  // namespace veldra
