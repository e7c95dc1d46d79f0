// 16-bit boards (the logical screen and the transition buffers).
#pragma once

#include <cstdint>
#include <vector>

namespace veldra {

// An RGB565 pixel buffer: red in bits 15..11, green 10..5, blue 4..0.
class TNimbusBoard {
 public:
  explicit TNimbusBoard(int32_t width = 0, int32_t height = 0) { SetSize(width, height); }

  void SetSize(int32_t width, int32_t height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Distance in pixels from one row to the next.
  int32_t Stride() const { return width_; }
  uint16_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Pixels() const { return pixels_.data(); }
  void Clear(uint16_t color = 0) { std::fill(pixels_.begin(), pixels_.end(), color); }

  // 0 black .. 100 normal .. 200 white; applied when sheets and fills are drawn onto the board.
  int32_t Brightness = 100;

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint16_t> pixels_;
};

}  // namespace veldra
