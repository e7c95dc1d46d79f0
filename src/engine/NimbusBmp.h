// Windows bitmap files: 1-, 4- and 8-bit paletted (RLE4 and RLE8 too),
// 16-, 24- and 32-bit (plain or with bit-field masks), bottom-up and top-down.
#pragma once

#include <cstdint>
#include <span>

#include "engine/NimbusBitmap.h"

namespace veldra {

// Fills `bitmap`; anything that is not a well-formed bitmap file raises
// EInvalidGraphic "Invalid Bitmap Image.".
void DecodeBmp(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes);

}  // namespace veldra
