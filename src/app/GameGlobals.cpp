#include "app/GameGlobals.h"

#include "app/Errors.h"

namespace veldra {

namespace {
platform::Platform* gPlatform = nullptr;
}

TStartupState& Startup() {
  static TStartupState state;
  return state;
}

platform::Platform& Os() {
  VELDRA_ASSERT(gPlatform != nullptr);
  return *gPlatform;
}

void SetOs(platform::Platform* platform) { gPlatform = platform; }

}  // namespace veldra
