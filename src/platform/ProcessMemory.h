// What the running process holds in memory, for long runs that watch it grow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veldra::platform {

// The resident memory of this process in kilobytes; 0 when the system does not tell.
uint64_t ResidentKilobytes();

// `bytes` (a multiple of 4096) of zeroed memory, aligned to a page, its pages
// present from the start: the system gives them in one step rather than one
// fault a page as they are first written. For blocks soon filled, kept until
// the program ends (there is no freeing). nullptr when there is no memory.
void* AllocatePresentBlock(size_t bytes);

}  // namespace veldra::platform
