/*
 * Checks job class records: the defaults of an empty record, the error for a missing id, and the
 * battle commands of a class from a real game.
 */
#include "data/LD_Job.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

TEST(LcfJob, RecordWithoutChunksHoldsTheDefaults) {
  TLcfJobItem j(1);
  test::LoadBytes(j, test::RecordOf({}));
  EXPECT_EQ(j.Curve(0, 1), 0);  // unlike an actor's, a class's curves start at 0
  EXPECT_EQ(j.Curve(5, 99), 0);
  EXPECT_EQ(j.ExpBase, 300);
  EXPECT_EQ(j.ExpExtra, 300);
  EXPECT_EQ(j.ExpCorrection, 0);
  EXPECT_EQ(j.BattlerAnimation, 1);
  EXPECT_EQ(j.BattleCommand(0), -1);
  // The set is empty, so id 4 answers its default rank.
  EXPECT_EQ(j.ConditionRank(4), kRankC);
  EXPECT_EQ(j.Learning.Count(), 0);
}

TEST(LcfJob, StrictLookupNamesTheJobClass) {
  TLcfJob jobs;
  EXPECT_EQ(test::ErrorOf([&] { jobs.Get(1); }), "Event script referenced a job class that does not exist.");
}

TEST(LcfJob, RealGameClass) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfJob jobs;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 30, jobs));
  TLcfJobItem& us = jobs.Get(1);
  EXPECT_EQ(us.Name, "Us");
  const int32_t expected[] = {1, 2, 7, 3, 4, 5, -1};
  // The loop goes one past the last index the accessor serves, so the seventh answer has to be -1.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(us.BattleCommand(i), expected[i]) << i;
}

}  // namespace
}  // namespace veldra
