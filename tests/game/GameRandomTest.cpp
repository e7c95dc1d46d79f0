/*
 * Checks that Random(n) stays within 0 to n - 1, repeats its values for a seed, and can be steered
 * by a TRandomScript, whose queued values are handed out before the generator is asked again.
 */
#include "game/GameRandom.h"

#include "base/Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace veldra {
namespace {

TEST(GameRandom, AnEmptyOrNegativeRangeGivesZero) {
  SeedRandom(3);
  for (int32_t n : {0, -1, -65536, INT32_MIN})
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(n), 0) << n;
}

TEST(GameRandom, ValuesCoverTheRangeAndRepeatForASeed) {
  const int32_t sizes[] = {1, 2, 7, 32, 65536, INT32_MAX};
  for (int32_t n : sizes) {
    SeedRandom(11);
    std::set<int32_t> seen;
    std::vector<int32_t> first;
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = Random(n);
      ASSERT_GE(v, 0);
      ASSERT_LT(v, n);
      seen.insert(v);
      first.push_back(v);
    }
    // 2000 draws are plenty to hit each value of a range up to 32; the larger ranges hold more
    // values than draws, so only the bounds are checked there.
    if (n <= 32) EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << n;
    SeedRandom(11);
    for (int32_t v : first) ASSERT_EQ(Random(n), v);
  }
}

TEST(GameRandom, AScriptAnswersDrawsInOrderThenTheGeneratorGoesOn) {
  SeedRandom(5);
  std::vector<int32_t> plain;
  for (int i = 0; i < 3; ++i) plain.push_back(Random(50));
  // Going back to the seed makes plain[0] the generator's next value, so the checks below show
  // that three scripted answers used up none of its draws.
  SeedRandom(5);
  {
    TRandomScript script({4, 0});
    script.Add({9});
    EXPECT_EQ(Random(5), 4);
    EXPECT_EQ(Random(1), 0);
    EXPECT_EQ(Random(10), 9);
    EXPECT_EQ(script.Remaining(), 0);
    // Used up: the generator answers, from where it stood.
    EXPECT_EQ(Random(50), plain[0]);
    EXPECT_EQ(script.Ranges(), (std::vector<int32_t>{5, 1, 10, 50}));
    {
      TRandomScript inner({1});  // the innermost script answers first
      EXPECT_EQ(Random(2), 1);
    }
    // The inner script kept its draw to itself: the range 2 was not added here.
    EXPECT_EQ(script.Ranges().size(), 4u);
  }
  EXPECT_EQ(Random(50), plain[1]);  // no script left
}

TEST(GameRandom, AScriptedDrawOutsideItsRangeIsAnError) {
  TRandomScript script({3, -1});
  EXPECT_THROW(Random(3), Exception);
  EXPECT_THROW(Random(3), Exception);
}

}  // namespace
}  // namespace veldra
