/*
 * Keeps the start-up state and two pointers it does not own: what SetOs and SetGameDataBase
 * receive must outlive its use, and each getter throws EAssertionFailure while its pointer is
 * null.
 */
#include "app/GameGlobals.h"

#include "app/Errors.h"

namespace veldra {

namespace {
platform::Platform* gPlatform = nullptr;
TLcfDataBase* gDataBase = nullptr;
}

TStartupState& Startup() {
  // Built on the first call, so initialization order does not matter.
  static TStartupState state;
  return state;
}

platform::Platform& Os() {
  VELDRA_ASSERT(gPlatform != nullptr);
  return *gPlatform;
}

void SetOs(platform::Platform* platform) { gPlatform = platform; }

}  // namespace veldra

namespace veldra {

TLcfDataBase& GameDataBase() {
  VELDRA_ASSERT(gDataBase != nullptr);
  return *gDataBase;
}

void SetGameDataBase(TLcfDataBase* dataBase) { gDataBase = dataBase; }

}  // namespace veldra
