// Keyboard, joystick and mouse state as the input object samples it.
#pragma once

#include <cstdint>

namespace veldra::platform {

struct JoystickState {
  uint32_t X = 0, Y = 0;  // positions within the ranges of JoystickCaps
  uint32_t Buttons = 0;   // bit n set: button n + 1 held
};

struct JoystickCaps {
  uint32_t XMin = 0, XMax = 65535, YMin = 0, YMax = 65535;
};

class InputDevices {
 public:
  virtual ~InputDevices() = default;
  // Takes a new reading of the keyboard; IsKeyDown answers from the last reading.
  virtual void Refresh() = 0;
  // True while the key with this virtual-key code (KeyCodes.h) is held.
  virtual bool IsKeyDown(int vk) = 0;
  // Ranges of the first joystick; false when there is none.
  virtual bool JoystickCaps(platform::JoystickCaps& caps) = 0;
  // Position and buttons of the first joystick; false when it cannot be read.
  virtual bool ReadJoystick(JoystickState& state) = 0;
  // Bit 0: left mouse button held, bit 1: right mouse button held.
  virtual uint32_t MouseButtons() = 0;
};

}  // namespace veldra::platform
