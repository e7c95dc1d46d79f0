#include "game/GameRandom.h"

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
    if (n <= 32) EXPECT_EQ(seen.size(), static_cast<size_t>(n)) << n;
    SeedRandom(11);
    for (int32_t v : first) ASSERT_EQ(Random(n), v);
  }
}

}  // namespace
}  // namespace veldra
