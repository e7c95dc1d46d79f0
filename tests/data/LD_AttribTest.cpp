/*
 * Checks how an attribute turns a rank into a rate, and that looking up a missing id raises an
 * error.
 */
#include "data/LD_Attrib.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

TEST(LcfAttrib, RatesByRank) {
  TLcfAttribItem a(1);
  // Chunk 13 sets the rate of rank 2 alone; ranks 0, 1, 3 and 4 keep the defaults 300, 200, 50 and
  // 0. A rank outside 0 to 4 yields 0 instead of an error.
  test::LoadBytes(a, test::RecordOf({{13, test::PackedInt(120)}}));
  const std::pair<int32_t, int32_t> cases[] = {{0, 300}, {1, 200}, {2, 120}, {3, 50}, {4, 0}, {5, 0}, {-1, 0}};
  for (auto [rank, rate] : cases) EXPECT_EQ(a.Rate(rank), rate) << rank;
  EXPECT_EQ(a.Kind, 0);
}

TEST(LcfAttrib, StrictLookupNamesTheAttribute) {
  TLcfAttrib attribs;
  EXPECT_EQ(test::ErrorOf([&] { attribs.Get(1); }), "Event script referenced an attribute that does not exist.");
}

TEST(LcfAttrib, RealGameAttributes) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfAttrib attribs;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 17, attribs));
  EXPECT_EQ(attribs.Count(), 17);
  EXPECT_EQ(attribs.Get(1).Name, "Sword");
  EXPECT_EQ(attribs.Get(1).Kind, 0);
  EXPECT_EQ(attribs.Get(1).Rate(0), 150);
  // Rank 4 can store a rate too: here it is 50, not the default 0.
  EXPECT_EQ(attribs.Get(1).Rate(4), 50);
  EXPECT_EQ(attribs.Get(5).Name, "Fire");
  EXPECT_EQ(attribs.Get(5).Kind, 1);
  EXPECT_EQ(attribs.Get(5).Rate(1), 150);
}

}  // namespace
}  // namespace veldra
