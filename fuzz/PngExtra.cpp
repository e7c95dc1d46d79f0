// The PNG kinds the kit refuses (grey, alpha, 16 bits, indexed below 8 bits,
// interlaced), as a game with the compatibility extensions loads them.
#include "PictureTarget.h"
#include "engine/NimbusPngExtra.h"
#include "platform/Compatibility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (!veldra::IsPngBeyondKit(bytes)) return -1;
  veldra::platform::SetExtensionsOn(true);
  veldra::fuzz::LoadPicture(bytes);
  return 0;
}
