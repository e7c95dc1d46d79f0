/*
 * Colours are counted one by one in a hash table until a 256th distinct one arrives; then all
 * counts move into a histogram of colour buckets. From then on a non-empty histogram_ is the
 * switch that every later step tests. Finish fills the palette and the table that Index reads, so
 * all Add calls come before Finish and Index comes after it. Both ways number the entries from 1.
 */
#include "engine/ColorQuantizer.h"

#include <algorithm>

namespace veldra {

namespace {
constexpr size_t kBuckets = 32768;

uint8_t channel(uint32_t rgb, int shift) { return static_cast<uint8_t>(rgb >> shift); }
}  // namespace

TColorQuantizer::TColorQuantizer() { order_.reserve(kExactLimit); }

// Returns the slot holding the colour, or the empty slot where it would go. The probing ends
// because at most 255 of the 1024 slots are ever filled. Keys are stored as rgb + 1 so that black,
// 0, differs from an empty slot.
size_t TColorQuantizer::find(uint32_t rgb) const {
  size_t slot = (rgb * 2654435761u) >> 22;  // the top 10 bits of a multiplicative hash
  while (keys_[slot] != 0 && keys_[slot] != rgb + 1) slot = (slot + 1) % kSlots;
  return slot;
}

void TColorQuantizer::Add(uint32_t rgb) {
  if (!histogram_.empty()) {
    Bucket& b = histogram_[bucketOf(rgb)];
    ++b.count;
    b.red += channel(rgb, 16);
    b.green += channel(rgb, 8);
    b.blue += channel(rgb, 0);
    return;
  }
  const size_t slot = find(rgb);
  if (keys_[slot] == 0) {
    // The table is full at 255 colours. The repeated call lands in the histogram branch, so it
    // recurses only once and this pixel is counted once.
    if (colorCount_ == kExactLimit) {
      toHistogram();
      Add(rgb);
      return;
    }
    keys_[slot] = rgb + 1;
    order_.push_back(static_cast<uint32_t>(slot));
    ++colorCount_;
  }
  ++counts_[slot];
}

// Replays the exact counts as if every pixel so far had gone to the histogram. The products are
// widened to 64 bits because a count times 255 can exceed 32.
void TColorQuantizer::toHistogram() {
  histogram_.assign(kBuckets, Bucket{});
  for (uint32_t slot : order_) {
    const uint32_t rgb = keys_[slot] - 1, n = counts_[slot];
    Bucket& b = histogram_[bucketOf(rgb)];
    b.count += n;
    b.red += uint64_t{n} * channel(rgb, 16);
    b.green += uint64_t{n} * channel(rgb, 8);
    b.blue += uint64_t{n} * channel(rgb, 0);
  }
  order_.clear();
  // Stays at 256 from here on, meaning "more than 255"; further colours are no longer told apart.
  colorCount_ = kExactLimit + 1;
}

void TColorQuantizer::Finish(TPalette& palette) {
  palette = {};
  // Forgets an answer remembered before this palette existed. The value is no 24-bit colour, so it
  // matches no real pixel.
  lastRgb_ = 0xFFFFFFFF;
  if (!histogram_.empty()) {
    medianCut(palette);
    return;
  }
  for (size_t i = 0; i < order_.size(); ++i) {
    const uint32_t rgb = keys_[order_[i]] - 1;
    // At most 255 colours are held, so i + 1 ends at 255 and fits the byte.
    index_[order_[i]] = static_cast<uint8_t>(i + 1);
    palette[i + 1] = {channel(rgb, 16), channel(rgb, 8), channel(rgb, 0), 0};
  }
}

uint8_t TColorQuantizer::Index(uint32_t rgb) {
  if (rgb == lastRgb_) return lastIndex_;
  lastRgb_ = rgb;
  if (!histogram_.empty())
    lastIndex_ = bucketIndex_[bucketOf(rgb)];
  else {
    const size_t slot = find(rgb);
    lastIndex_ = keys_[slot] == 0 ? 0 : index_[slot];  // 0 only for a colour never added
  }
  return lastIndex_;
}

void TColorQuantizer::medianCut(TPalette& palette) {
  // One entry per used bucket: its mean colour and its pixel count.
  struct Entry {
    uint32_t bucket, count;
    uint8_t c[3];
  };
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < kBuckets; ++i) {
    const Bucket& b = histogram_[i];
    if (b.count == 0) continue;
    entries.push_back({i, b.count,
                       {static_cast<uint8_t>(b.red / b.count), static_cast<uint8_t>(b.green / b.count),
                        static_cast<uint8_t>(b.blue / b.count)}});
  }
  struct Box {
    size_t begin, end;
    uint64_t pixels = 0;
    int axis = 0, range = 0;
  };
  // Finds a box's pixel total and its widest channel. On equal ranges the earlier channel wins,
  // red before green before blue.
  auto measure = [&](Box& box) {
    uint8_t lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    box.pixels = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      box.pixels += entries[i].count;
      for (int k = 0; k < 3; ++k) {
        lo[k] = std::min(lo[k], entries[i].c[k]);
        hi[k] = std::max(hi[k], entries[i].c[k]);
      }
    }
    box.axis = 0;
    for (int k = 1; k < 3; ++k)
      if (hi[k] - lo[k] > hi[box.axis] - lo[box.axis]) box.axis = k;
    box.range = hi[box.axis] - lo[box.axis];
  };
  std::vector<Box> boxes{{0, entries.size()}};
  measure(boxes[0]);
  while (boxes.size() < static_cast<size_t>(kExactLimit)) {
    // The box whose colours spread widest, weighed by how many pixels it holds.
    size_t pick = boxes.size();
    uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      // 300 pixels over a range of 10 score 3000 and go before 10 pixels over a range of 200,
      // which score 2000.
      const uint64_t score = boxes[i].pixels * static_cast<uint64_t>(boxes[i].range);
      if (boxes[i].end - boxes[i].begin >= 2 && score > best) best = score, pick = i;
    }
    if (pick == boxes.size()) break;  // every box holds one colour
    Box& box = boxes[pick];
    const int axis = box.axis;
    std::sort(entries.begin() + box.begin, entries.begin() + box.end, [axis](const Entry& a, const Entry& b) {
      // The bucket number settles ties, so equal pictures give equal palettes although std::sort
      // is not stable.
      return a.c[axis] != b.c[axis] ? a.c[axis] < b.c[axis] : a.bucket < b.bucket;
    });
    // Split at the weighted median, leaving at least one entry on each side.
    uint64_t seen = 0;
    size_t cut = box.begin + 1;
    // Counts 5, 1, 1 cut after the first entry, as 5 * 2 >= 7. Counts 1, 1, 6 never reach half
    // before the last entry, so the loop's end leaves that one alone in the upper box.
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += entries[i].count;
      cut = i + 1;
      if (seen * 2 >= box.pixels) break;
    }
    Box upper{cut, box.end};
    box.end = cut;
    measure(box);
    measure(upper);
    // Last, because growing the vector may move the boxes and leave `box` dangling.
    boxes.push_back(upper);
  }
  bucketIndex_.assign(kBuckets, 0);
  for (size_t n = 0; n < boxes.size(); ++n) {
    uint64_t sum[3] = {0, 0, 0}, pixels = 0;
    for (size_t i = boxes[n].begin; i < boxes[n].end; ++i) {
      // Averages the full sums, not the entries' means, which were already rounded down.
      const Bucket& b = histogram_[entries[i].bucket];
      sum[0] += b.red, sum[1] += b.green, sum[2] += b.blue;
      pixels += b.count;
      bucketIndex_[entries[i].bucket] = static_cast<uint8_t>(n + 1);
    }
    // Rounds to nearest: a sum of 11 over 4 pixels gives (11 + 2) / 4 = 3. A box has at least one
    // used bucket, so pixels is not 0.
    auto mean = [&](uint64_t s) { return static_cast<uint8_t>((s + pixels / 2) / pixels); };
    palette[n + 1] = {mean(sum[0]), mean(sum[1]), mean(sum[2]), 0};
  }
}

}  // namespace veldra
