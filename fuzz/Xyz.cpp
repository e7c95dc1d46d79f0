// XYZ pictures as a game loads them.
#include "PictureTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  if (!veldra::fuzz::StartsWith(bytes, veldra::fuzz::kXyzSignature)) return -1;
  veldra::fuzz::LoadPicture(bytes);
  return 0;
}
