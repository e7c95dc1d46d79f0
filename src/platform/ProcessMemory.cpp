#include "platform/ProcessMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <fstream>

namespace veldra::platform {

uint64_t ResidentKilobytes() {
  // statm: the sizes in pages, the whole program first, then what is resident.
  std::ifstream statm("/proc/self/statm");
  uint64_t total = 0, resident = 0;
  if (!(statm >> total >> resident)) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? resident * static_cast<uint64_t>(page) / 1024 : 0;
}

void* AllocatePresentBlock(size_t bytes) {
  void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  return block == MAP_FAILED ? nullptr : block;
}

}  // namespace veldra::platform
