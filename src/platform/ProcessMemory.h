// What the running process holds in memory, for long runs that watch it grow.
#pragma once

#include <cstdint>

namespace veldra::platform {

// The resident memory of this process in kilobytes; 0 when the system does not tell.
uint64_t ResidentKilobytes();

}  // namespace veldra::platform
