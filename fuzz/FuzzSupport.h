// What every fuzz target shares. A reader of outside files may refuse its input
// only with the program's own exceptions. Anything else escapes the target and
// aborts it, so that libFuzzer keeps the input: std::bad_alloc, std::out_of_range,
// any other library exception, and EAssertionFailure too, since an assertion
// that input can reach is a check the reader forgot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/Errors.h"
#include "platform/Clock.h"

namespace veldra::fuzz {

// Runs `body`; the program's own errors are a normal end of a run.
template <class Body>
void Refusing(Body&& body) {
  try {
    body();
  } catch (const EAssertionFailure&) {
    throw;
  } catch (const Exception&) {
  }
}

// A property every input must keep; a broken one aborts the target.
inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

inline bool StartsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> prefix) {
  if (bytes.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (bytes[i] != prefix[i]) return false;
  return true;
}

// A clock that moves only when slept on: the players' timing without waiting.
class TManualClock : public platform::Clock {
 public:
  uint32_t ElapsedMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }
  uint32_t Now = 0;
};

}  // namespace veldra::fuzz

// libFuzzer's entry point; answering -1 keeps an input out of the corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
