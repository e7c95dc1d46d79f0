// The program's own paletted picture format: "XYZ1", width and height
// (little-endian 16-bit), then one zlib stream holding 256 RGB palette entries
// followed by the pixel indices, rows top first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/NimbusBitmap.h"

namespace veldra {

// Fills `bitmap` with an 8-bit paletted picture. Raises EInvalidGraphic
// "Invalid XYZ Image" for a wrong signature or an impossible size, and
// Exception "Zlib Error" when the data does not inflate.
void DecodeXyz(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes);
// The file for an 8-bit paletted picture (tools and test pictures).
std::vector<uint8_t> EncodeXyz(const TNimbusBitmap& bitmap);

}  // namespace veldra
