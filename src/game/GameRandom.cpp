/*
 * Supplies random integers from one shared generator, or from the innermost live TRandomScript
 * while its draws last. Scripts nest through outer_, so they must be destroyed in reverse order of
 * creation.
 */
#include "game/GameRandom.h"

#include <algorithm>
#include <random>
#include <string>

#include "base/Errors.h"

namespace veldra {

namespace {
std::mt19937& generator() {
  static std::mt19937 g(1);
  return g;
}

TRandomScript* gScript = nullptr;
}  // namespace

void SeedRandom(uint32_t seed) { generator().seed(seed); }

int32_t Random(int32_t n) {
  if (gScript) {
    // Recorded even once the draws run out and the generator takes over.
    gScript->ranges_.push_back(n);
    if (gScript->next_ < gScript->draws_.size()) {
      int32_t v = gScript->draws_[gScript->next_++];
      if (v < 0 || v >= std::max(n, 1))
        throw Exception("Scripted random draw " + std::to_string(v) + " is outside 0.." + std::to_string(n - 1));
      return v;
    }
  }
  // Returns without advancing the generator. Otherwise the raw 32-bit value is scaled: 0x80000000
  // with n = 6 gives 3.
  if (n < 1) return 0;
  // Multiply-shift keeps the result the same on every standard library.
  return static_cast<int32_t>((static_cast<uint64_t>(generator()()) * static_cast<uint32_t>(n)) >> 32);
}

TRandomScript::TRandomScript(std::vector<int32_t> draws) : draws_(std::move(draws)), outer_(gScript) {
  gScript = this;
}

TRandomScript::~TRandomScript() { gScript = outer_; }

void TRandomScript::Add(std::initializer_list<int32_t> draws) { draws_.insert(draws_.end(), draws); }

}  // namespace veldra
