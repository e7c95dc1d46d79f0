/*
 * Feeds colours to a TColorQuantizer with Add, lets Finish fill the palette, and only then asks
 * Index for the entry of each colour. One test stays at the 255 colours that fit beside entry 0
 * and expects exact results; the other exceeds them and bounds the error instead.
 */
#include "engine/ColorQuantizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace veldra {
namespace {

uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

TEST(ColorQuantizer, UpTo255ColoursStayExactInTheOrderTheyAppear) {
  TColorQuantizer q;
  // The repeated passes must not claim new entries or disturb the order. The first colour added, i
  // = 254, gets index 1 and the last, i = 0, gets 255.
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 254; i >= 0; --i) q.Add(rgb(i, 255 - i, i / 3));
  TPalette palette;
  q.Finish(palette);
  EXPECT_TRUE(q.Exact());
  EXPECT_EQ(palette[0], (TPaletteEntry{}));
  for (int i = 254; i >= 0; --i) {
    const uint8_t index = q.Index(rgb(i, 255 - i, i / 3));
    EXPECT_EQ(index, 255 - i);
    EXPECT_EQ(palette[index], (TPaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i / 3), 0}));
  }
}

TEST(ColorQuantizer, MoreColoursShareTheEntriesByMedianCut) {
  // A smooth gradient of 64 x 64 colours over most of the picture, and three flat colours on large areas.
  TColorQuantizer q;
  std::vector<uint32_t> colours;
  for (int r = 0; r < 64; ++r)
    for (int g = 0; g < 64; ++g) colours.push_back(rgb(r * 4, g * 4, 128));
  const uint32_t flat[3] = {rgb(255, 0, 0), rgb(0, 0, 255), rgb(250, 250, 250)};
  for (uint32_t c : colours) q.Add(c);
  // The weight of 2000 uses each matters: a gradient colour is counted once.
  for (uint32_t c : flat)
    for (int n = 0; n < 2000; ++n) q.Add(c);
  TPalette palette;
  q.Finish(palette);
  EXPECT_FALSE(q.Exact());
  std::set<uint8_t> used;
  int worst = 0;
  for (uint32_t c : colours) {
    const uint8_t i = q.Index(c);
    // Index 0 is kept out of use for picture colours here as in the exact case.
    ASSERT_GE(i, 1);
    used.insert(i);
    const TPaletteEntry& e = palette[i];
    worst = std::max({worst, std::abs(e.Red - int(c >> 16)), std::abs(e.Green - int(c >> 8 & 255)), std::abs(e.Blue - int(c & 255))});
  }
  EXPECT_LE(worst, 20) << "a 64 x 64 gradient over 255 entries is off by about 8 at most";
  // Guards against a cut that wastes entries on empty or tiny groups while still meeting the error
  // bound.
  EXPECT_GT(used.size(), 200u);
  // Colours far from the rest keep an entry of their own, exactly.
  for (uint32_t c : flat) {
    const TPaletteEntry& e = palette[q.Index(c)];
    EXPECT_EQ(e, (TPaletteEntry{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 0}));
  }
}

}  // namespace
}  // namespace veldra
