// The keyboard, the first joystick and the mouse buttons as one set of 25
// game buttons, with the held, newly pressed and repeat views and a direction.
#pragma once

#include <array>
#include <cstdint>

#include "platform/InputDevices.h"

namespace veldra {

// Button numbers (bit n of the button sets).
enum TInputButton : int32_t {
  ibDown = 0, ibLeft, ibRight, ibUp, ibDecision, ibCancel, ibMouseLeft, ibMouseRight, ibShift, ibControl,
  ibDigit0 = 10,  // ibDigit0 + d for digit d
  ibPlus = 20, ibMinus, ibMultiply, ibDivide, ibDecimal,
  ibCount = 25
};

constexpr uint32_t ButtonBit(int32_t button) { return 1u << button; }

class TMultiInput {
 public:
  static constexpr int32_t kKeySlots = 8;

  explicit TMultiInput(platform::InputDevices& devices);

  // A reading of the devices. Runs at least every 10 ms while a frame waits,
  // so presses shorter than a frame are caught.
  void Sample();
  // A key went down (a window key event): it counts as pressed at the next
  // Update even when it is released before the next sample.
  void KeyPressed(int32_t vk, bool altHeld);
  // The window gained or lost the input focus; losing it clears every state.
  void SetActive(bool active);

  // Once per frame: takes the samples into the held, pressed and repeated views.
  void Update();
  // Two updates: afterwards nothing counts as newly pressed or repeated.
  void Flush();

  uint32_t Held() const { return held_; }
  uint32_t Pressed() const { return pressed_; }
  uint32_t Repeated() const { return repeated_; }
  bool IsHeld(int32_t button) const { return (held_ & ButtonBit(button)) != 0; }
  bool IsPressed(int32_t button) const { return (pressed_ & ButtonBit(button)) != 0; }
  bool IsRepeated(int32_t button) const { return (repeated_ & ButtonBit(button)) != 0; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int32_t Direction() const { return direction_; }
  // A key checked directly, as test play does for F9 and F10 (virtual-key code).
  bool IsKeyDown(int32_t vk) { return devices_.IsKeyDown(vk); }

  int32_t RepeatStep = 4;

 private:
  uint32_t readDevices();
  uint32_t buttonsOfKey(int32_t vk) const;

  platform::InputDevices& devices_;
  std::array<std::array<int32_t, kKeySlots>, ibCount> keyTable_{};
  bool active_ = true;
  bool noJoystick_ = true;
  uint32_t xLow_ = 0, xHigh_ = 0, yLow_ = 0, yHigh_ = 0;
  uint32_t sampled_ = 0, accumulator_ = 0;
  uint32_t held_ = 0, pressed_ = 0, repeated_ = 0;
  int32_t repeatButton_ = 0, repeatCounter_ = 0;
  int32_t lastAxis_ = 0;  // 0 vertical, 1 horizontal: the axis held alone most recently
  int32_t direction_ = 0;
};

}  // namespace veldra
