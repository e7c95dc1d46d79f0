/*
 * Turns keyboard, mouse and joystick into one set of button bits and reports them frame by frame.
 * Sample and KeyPressed gather new presses in accumulator_ between frames; Update then publishes
 * them as pressed_, together with the held buttons, the key repeat and a single direction. Queries
 * therefore change only when Update runs, or when SetActive(false) clears the button states.
 */
#include "input/MultiInput.h"

#include "platform/KeyCodes.h"

namespace veldra {

namespace vk = platform::vk;

TMultiInput::TMultiInput(platform::InputDevices& devices) : devices_(devices) {
  auto set = [this](int32_t button, std::initializer_list<int32_t> keys) {
    int32_t slot = 0;
    for (int32_t key : keys) keyTable_[button][slot++] = key;
  };
  set(ibDown, {vk::kDown, vk::kNumpad0 + 2, 'J'});
  set(ibLeft, {vk::kLeft, vk::kNumpad0 + 4, 'H'});
  set(ibRight, {vk::kRight, vk::kNumpad0 + 6, 'L'});
  set(ibUp, {vk::kUp, vk::kNumpad0 + 8, 'K'});
  set(ibDecision, {vk::kSpace, vk::kReturn, 0, 'Z'});
  set(ibCancel, {vk::kEscape, vk::kNumpad0, vk::kInsert, 'X', 'C', 'V', 'B', 'N'});
  for (int32_t d = 0; d <= 9; ++d) set(ibDigit0 + d, {vk::kNumpad0 + d, '0' + d});
  set(ibPlus, {vk::kAdd});
  set(ibMinus, {vk::kSubtract});
  set(ibMultiply, {vk::kMultiply});
  set(ibDivide, {vk::kDivide});
  set(ibDecimal, {vk::kDecimal});

  platform::JoystickCaps caps;
  platform::JoystickState state;
  if (devices_.JoystickCaps(caps) && devices_.ReadJoystick(state)) {
    // The dead zone is a quarter of the half range on either side of the centre: an axis of
    // 0..65535 gives centre 32767, low 24576 and high 40958.
    auto thresholds = [](uint32_t min, uint32_t max, uint32_t& low, uint32_t& high) {
      uint32_t centre = (max + min) / 2;
      uint32_t dead = ((max - min) / 2) * 25 / 100;
      low = centre - dead;
      high = centre + dead;
    };
    thresholds(caps.XMin, caps.XMax, xLow_, xHigh_);
    thresholds(caps.YMin, caps.YMax, yLow_, yHigh_);
    noJoystick_ = false;
  }
}

// One key may serve several buttons: keypad 4 sets both left and digit 4. Key 0 marks an unused
// slot and matches nothing.
uint32_t TMultiInput::buttonsOfKey(int32_t key) const {
  uint32_t bits = 0;
  for (int32_t b = 0; b < ibCount; ++b)
    for (int32_t k : keyTable_[b])
      if (k != 0 && k == key) bits |= ButtonBit(b);
  return bits;
}

uint32_t TMultiInput::readDevices() {
  uint32_t state = 0;
  platform::JoystickState joy;
  if (!noJoystick_ && devices_.ReadJoystick(joy)) {
    if (joy.Y > yHigh_) state |= ButtonBit(ibDown);
    if (joy.X < xLow_) state |= ButtonBit(ibLeft);
    if (joy.X > xHigh_) state |= ButtonBit(ibRight);
    if (joy.Y < yLow_) state |= ButtonBit(ibUp);
    auto button = [&](int n) { return (joy.Buttons & (1u << (n - 1))) != 0; };
    if (button(1) || button(3)) state |= ButtonBit(ibDecision);
    if (button(2)) state |= ButtonBit(ibCancel);
    if (button(4) || button(5) || button(6)) state |= ButtonBit(ibShift);
  }
  devices_.Refresh();
  // While Alt is down the key table is skipped, but joystick, mouse, Shift and Control still
  // count.
  if (!devices_.IsKeyDown(vk::kMenu)) {
    for (int32_t b = 0; b < ibCount; ++b)
      for (int32_t k : keyTable_[b])
        if (k != 0 && devices_.IsKeyDown(k)) {
          state |= ButtonBit(b);
          break;
        }
  }
  uint32_t mouse = devices_.MouseButtons();
  if (mouse & 1) state |= ButtonBit(ibMouseLeft);
  if (mouse & 2) state |= ButtonBit(ibMouseRight);
  if (devices_.IsKeyDown(vk::kShift)) state |= ButtonBit(ibShift);
  if (devices_.IsKeyDown(vk::kControl)) state |= ButtonBit(ibControl);
  return state;
}

void TMultiInput::Sample() {
  if (!active_) return;
  uint32_t state = readDevices();
  // Only buttons that were up at the last sample are added, and they stay until Update even if
  // released meanwhile.
  accumulator_ |= state & ~sampled_;
  sampled_ = state;
}

void TMultiInput::KeyPressed(int32_t key, bool altHeld) {
  if (active_ && !altHeld) accumulator_ |= buttonsOfKey(key);
}

void TMultiInput::SetActive(bool active) {
  active_ = active;
  if (!active) {
    // With sampled_ at 0, a key still down on reactivation counts as a new press.
    sampled_ = accumulator_ = 0;
    held_ = pressed_ = repeated_ = 0;
  }
}

void TMultiInput::Update() {
  held_ = sampled_;
  pressed_ = accumulator_;
  accumulator_ = 0;

  if (pressed_ != 0) {
    repeatCounter_ = 1;
    // Of several new presses, the highest-numbered button takes over the repeat.
    for (int32_t b = ibCount - 1; b >= 0; --b)
      if (pressed_ & ButtonBit(b)) {
        repeatButton_ = b;
        break;
      }
  }
  repeated_ = 0;
  if (repeatCounter_ > 0 && (held_ & ButtonBit(repeatButton_))) {
    // Fires at once, then after a longer wait at a steady pace: a RepeatStep of 4 would give
    // counts 1, 24, 28, 32.
    if (repeatCounter_ == 1 || (repeatCounter_ >= 6 * RepeatStep && repeatCounter_ % RepeatStep == 0))
      repeated_ = ButtonBit(repeatButton_);
    ++repeatCounter_;
  }

  int32_t v = (IsHeld(ibDown) ? 1 : 0) - (IsHeld(ibUp) ? 1 : 0);
  int32_t h = (IsHeld(ibRight) ? 1 : 0) - (IsHeld(ibLeft) ? 1 : 0);
  if (h != 0 && v != 0) {
    // On a diagonal the axis that was last held alone gives way: holding down and adding right
    // yields right, and releasing right returns to down.
    if (lastAxis_ == 0)
      v = 0;
    else
      h = 0;
  } else if (h != 0) {
    lastAxis_ = 1;
  } else if (v != 0) {
    lastAxis_ = 0;
  }
  direction_ = 0;
  if (v > 0) direction_ = 2;
  if (h < 0) direction_ = 4;
  if (h > 0) direction_ = 6;
  if (v < 0) direction_ = 8;
}

void TMultiInput::Flush() {
  // The first call takes any waiting presses and the second finds none, which leaves pressed_ at
  // 0; buttons still down remain in held_.
  Update();
  Update();
}

}  // namespace veldra
