// The game's one random generator.
#pragma once

#include <cstdint>

namespace veldra {

void SeedRandom(uint32_t seed);
// Uniform on 0..n-1; 0 when n < 1.
int32_t Random(int32_t n);

}  // namespace veldra
