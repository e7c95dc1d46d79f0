#include "data/RecordPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Event.h"

namespace veldra {
namespace {

struct Place {
  void* Memory;
  size_t Bytes;
  uint8_t Mark;
};

// Records of many sizes, made and freed in a shuffled order, never overlap and
// keep what was written into them; a size freed is reused for that size.
TEST(RecordPool, PlacesOfEverySizeStayApartAndAreReused) {
  std::vector<Place> live;
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    if (!live.empty() && next() % 3 == 0) {
      size_t at = next() % live.size();
      Place p = live[at];
      const auto* bytes = static_cast<const uint8_t*>(p.Memory);
      ASSERT_TRUE(std::all_of(bytes, bytes + p.Bytes, [&](uint8_t b) { return b == p.Mark; })) << p.Bytes;
      FreeRecord(p.Memory, p.Bytes);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    const size_t bytes = 1 + next() % 700;  // past the pooled sizes too
    Place p{AllocateRecord(bytes), bytes, static_cast<uint8_t>(next())};
    ASSERT_EQ(reinterpret_cast<uintptr_t>(p.Memory) % alignof(std::max_align_t), 0u);
    std::memset(p.Memory, p.Mark, bytes);
    live.push_back(p);
  }
  for (const Place& p : live) {
    const auto* bytes = static_cast<const uint8_t*>(p.Memory);
    EXPECT_TRUE(std::all_of(bytes, bytes + p.Bytes, [&](uint8_t b) { return b == p.Mark; })) << p.Bytes;
    FreeRecord(p.Memory, p.Bytes);
  }
#if !defined(__SANITIZE_ADDRESS__)
  void* first = AllocateRecord(40);
  FreeRecord(first, 40);
  void* again = AllocateRecord(48);  // the same rounded size
  EXPECT_EQ(again, first);
  FreeRecord(again, 48);
#endif
}

// Lists filled and emptied on several threads at once: every record keeps its
// own contents (a race in the pool hands one place to two records).
TEST(RecordPool, ListsOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> faults(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &faults] {
      for (int round = 0; round < 200; ++round) {
        TLcfAnimationPatternItem frame(1);
        TLcfEventScriptList script;
        for (int32_t id = 1; id <= 50; ++id) {
          frame.Cells.Obtain(id).X = t * 1000 + id;
          script.AddLine().Code = t * 1000 + id;
        }
        for (int32_t id = 1; id <= 50; ++id) {
          if (frame.Cells.Find(id)->X != t * 1000 + id) ++faults[static_cast<size_t>(t)];
          if (script.GetLine(id - 1).Code != t * 1000 + id) ++faults[static_cast<size_t>(t)];
        }
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(faults, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace veldra
