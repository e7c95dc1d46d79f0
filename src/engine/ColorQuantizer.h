// Colours of a truecolour picture to the 255 opaque entries of a sheet's
// palette (index 0 stays the transparent one). Pictures are seen twice: first
// every opaque colour is counted (Add), then Finish builds the palette and Index
// gives each colour its entry. Up to 255 colours keep their exact values, in the
// order they first appear; more go through median cut over a histogram of
// 5 bits a channel (each bucket keeps the mean of its colours), without
// dithering, so that pixel art keeps flat areas flat. Memory stays about 1 MB
// whatever the picture's size.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/NimbusBitmap.h"

namespace veldra {

class TColorQuantizer {
 public:
  TColorQuantizer();

  // rgb is red << 16 | green << 8 | blue.
  void Add(uint32_t rgb);
  // Entries 1.. of `palette` get the colours; entry 0 is black.
  void Finish(TPalette& palette);
  // After Finish: the entry (1..255) for a colour that was added.
  uint8_t Index(uint32_t rgb);

  bool Exact() const { return histogram_.empty(); }
  int32_t ColorCount() const { return colorCount_; }

 private:
  static constexpr size_t kSlots = 1024;  // open addressing, at most 255 used
  static constexpr int32_t kExactLimit = 255;
  struct Bucket {
    uint32_t count = 0;
    uint64_t red = 0, green = 0, blue = 0;
  };

  size_t find(uint32_t rgb) const;
  void toHistogram();
  void medianCut(TPalette& palette);
  static uint32_t bucketOf(uint32_t rgb) { return (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x3E0) | (rgb >> 3 & 0x1F); }

  std::array<uint32_t, kSlots> keys_{};  // rgb + 1; 0 marks an empty slot
  std::array<uint32_t, kSlots> counts_{};
  std::array<uint8_t, kSlots> index_{};  // order of first appearance, then the palette entry
  std::vector<uint32_t> order_;          // slots in order of first appearance
  int32_t colorCount_ = 0;
  std::vector<Bucket> histogram_;        // 32768 buckets once there are too many colours
  std::vector<uint8_t> bucketIndex_;
  uint32_t lastRgb_ = 0xFFFFFFFF;
  uint8_t lastIndex_ = 0;
};

}  // namespace veldra
