#include "game/GameRandom.h"

#include <random>

namespace veldra {

namespace {
std::mt19937& generator() {
  static std::mt19937 g(1);
  return g;
}
}  // namespace

void SeedRandom(uint32_t seed) { generator().seed(seed); }

int32_t Random(int32_t n) {
  if (n < 1) return 0;
  // Multiply-shift keeps the result the same on every standard library.
  return static_cast<int32_t>((static_cast<uint64_t>(generator()()) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace veldra
