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
  // The local date and time of day, in seconds counted as if local time were
  // UTC from 1 January 1970 (what a save's time stamp shows). The headless
  // clock starts at midnight of 1 January 2000 and moves with its virtual
  // time, so a headless run stamps the same times every time.
  virtual int64_t LocalSeconds();
};

}  // namespace veldra::platform
