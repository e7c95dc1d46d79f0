// Millisecond clock the frame schedule runs on.
#pragma once

#include <cstdint>

namespace veldra::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the clock was created; never goes backwards.
  virtual uint32_t ElapsedMs() = 0;
  // Blocks for about `ms` milliseconds. The headless clock advances its
  // virtual time by exactly `ms` instead of blocking.
  virtual void SleepMs(uint32_t ms) = 0;
};

}  // namespace veldra::platform
