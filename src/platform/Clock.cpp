/*
 * Re-encodes the broken-down local time with timegm, or returns plain UTC seconds when the
 * conversion fails.
 */
#include "platform/Clock.h"

#include <ctime>

namespace veldra::platform {

int64_t Clock::LocalSeconds() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return static_cast<int64_t>(now);
  return static_cast<int64_t>(timegm(&local));
}

}  // namespace veldra::platform
