#include "data/RecordPool.h"

#include <array>
#include <atomic>
#include <new>
#include <thread>

#include "platform/ProcessMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define VELDRA_POOL_RECORDS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELDRA_POOL_RECORDS 0
#endif
#endif
#ifndef VELDRA_POOL_RECORDS
#define VELDRA_POOL_RECORDS 1
#endif

namespace veldra {

#if VELDRA_POOL_RECORDS

namespace {

constexpr size_t kGrain = 16;     // sizes round up to this, and records are aligned to it
constexpr size_t kLargest = 512;  // larger records come from the general heap
constexpr size_t kFirstBlock = 4 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;

static_assert(alignof(std::max_align_t) <= kGrain);

struct FreeRecordPlace {
  FreeRecordPlace* Next;
};

struct SizeClass {
  FreeRecordPlace* Free = nullptr;
  std::byte* Next = nullptr;  // the uncarved rest of the newest block
  std::byte* End = nullptr;
  size_t BlockBytes = kFirstBlock;  // doubles with each block, up to kLargestBlock
};

class TRecordPool {
 public:
  void* Allocate(size_t bytes) {
    SizeClass& c = classes_[bytes / kGrain];
    lock();
    void* place;
    if (c.Free) {
      place = c.Free;
      c.Free = c.Free->Next;
    } else {
      if (static_cast<size_t>(c.End - c.Next) < bytes && !grow(c)) {
        unlock();
        throw std::bad_alloc();
      }
      place = c.Next;
      c.Next += bytes;
    }
    unlock();
    return place;
  }

  void Free(void* memory, size_t bytes) noexcept {
    SizeClass& c = classes_[bytes / kGrain];
    lock();
    c.Free = ::new (memory) FreeRecordPlace{c.Free};
    unlock();
  }

 private:
  bool grow(SizeClass& c) {
    // Present at once: faulting in a large list's pages one by one cost a
    // new process more than carving its records.
    auto* block = static_cast<std::byte*>(platform::AllocatePresentBlock(c.BlockBytes));
    if (!block) return false;
    c.Next = block;
    c.End = block + c.BlockBytes;
    c.BlockBytes = std::min(c.BlockBytes * 2, kLargestBlock);
    return true;
  }

  // Held for a few instructions at a time: spinning beats sleeping.
  void lock() noexcept {
    while (busy_.exchange(true, std::memory_order_acquire))
      while (busy_.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() noexcept { busy_.store(false, std::memory_order_release); }

  std::atomic<bool> busy_{false};
  std::array<SizeClass, kLargest / kGrain + 1> classes_{};
};

// Never destroyed: records in objects of static storage may be freed after any
// destructor of that storage has run.
TRecordPool& pool() {
  alignas(TRecordPool) static std::byte place[sizeof(TRecordPool)];
  static TRecordPool* const made = ::new (place) TRecordPool;
  return *made;
}

constexpr size_t rounded(size_t bytes) { return (bytes + kGrain - 1) / kGrain * kGrain; }

}  // namespace

void* AllocateRecord(size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  return pool().Allocate(rounded(bytes));
}

void FreeRecord(void* memory, size_t bytes) noexcept {
  if (!memory) return;
  if (bytes > kLargest) return ::operator delete(memory);
  pool().Free(memory, rounded(bytes));
}

#else

void* AllocateRecord(size_t bytes) { return ::operator new(bytes); }
void FreeRecord(void* memory, size_t) noexcept { ::operator delete(memory); }

#endif

}  // namespace veldra
