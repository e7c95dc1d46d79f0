// Memory for records made one by one (the items of keyed lists). A database
// holds some hundred thousand small records; taking each from the general heap
// was a third of the time start-up spent reading one. Records are carved in
// order from blocks of their own, one free list per size: a record freed goes
// to its size's list and the next record of that size takes its place. Blocks
// stay with the program until it ends. Any thread may make and free records.
// Under AddressSanitizer every record comes from the general heap, so that a
// use after freeing is still caught.
#pragma once

#include <cstddef>

namespace veldra {

void* AllocateRecord(size_t bytes);
// `bytes` as given when the memory was allocated.
void FreeRecord(void* memory, size_t bytes) noexcept;

}  // namespace veldra
