// PNG pictures as a game loads them with the kit's own decoder (the
// compatibility extensions off: PngExtra takes the kinds they add).
#include "PictureTarget.h"
#include "platform/Compatibility.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (!veldra::fuzz::StartsWith(bytes, veldra::fuzz::kPngSignature)) return -1;
  veldra::platform::SetExtensionsOn(false);
  veldra::fuzz::LoadPicture(bytes);
  return 0;
}
