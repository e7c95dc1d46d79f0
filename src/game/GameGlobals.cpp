/*
 * Keeps the start-up record and plain pointers to the platform, database, display and input. The
 * setters take no ownership, so each object must outlive its use here. Accessors assert that their
 * pointer is set, so the setter has to come first; HasGameDataBase lets a caller ask beforehand.
 */
#include "game/GameGlobals.h"

#include "base/Errors.h"

namespace veldra {

namespace {
platform::Platform* gPlatform = nullptr;
TLcfDataBase* gDataBase = nullptr;
}

TStartupState& Startup() {
  // Constructed on first use, which avoids depending on static initialisation order.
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

bool HasGameDataBase() { return gDataBase != nullptr; }

namespace {
TNimbusDraw* gDisplay = nullptr;
TMultiInput* gInput = nullptr;
}  // namespace

TNimbusDraw& GameDisplay() {
  VELDRA_ASSERT(gDisplay != nullptr);
  return *gDisplay;
}

void SetGameDisplay(TNimbusDraw* display) { gDisplay = display; }

TMultiInput& GameInput() {
  VELDRA_ASSERT(gInput != nullptr);
  return *gInput;
}

void SetGameInput(TMultiInput* input) { gInput = input; }

}  // namespace veldra
