// Virtual-key codes: the numbering the key table and the game's key checks use.
// Letters are their upper-case ASCII code, main-row digits '0'..'9'.
#pragma once

namespace veldra::platform::vk {

constexpr int kBack = 8, kTab = 9, kReturn = 13, kShift = 16, kControl = 17, kMenu = 18 /* Alt */,
              kPause = 19, kEscape = 27, kSpace = 32, kPrior = 33, kNext = 34, kEnd = 35, kHome = 36,
              kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;
constexpr int kNumpad0 = 96;  // kNumpad0 + d for digit d
constexpr int kMultiply = 106, kAdd = 107, kSubtract = 109, kDecimal = 110, kDivide = 111;
constexpr int kF1 = 112;  // kF1 + n - 1 for Fn
constexpr int kF4 = 115, kF5 = 116, kF9 = 120, kF10 = 121, kF12 = 123;
constexpr int kCount = 256;

}  // namespace veldra::platform::vk
