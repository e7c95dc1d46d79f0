// The subset of PNG that game pictures use: 8-bit indexed and 8-bit
// truecolour, not interlaced. CRCs are not checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/NimbusBitmap.h"

namespace veldra {

// Fills `bitmap` with an 8-bit paletted picture (indexed) or a 24-bit one
// (truecolour, stored blue, green, red). Raises EInvalidGraphic "Invalid PNG
// Image" or "Unsupported PNG Image", Exception "Zlib Error", and
// EStreamReadError when the file ends before its IEND chunk.
void DecodePng(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes);

// Undoes a PNG row filter in place: row[0] is the filter byte, followed by
// `length` bytes; prev is the row above in the same form (all zero above the
// first row); bpp the bytes of one whole pixel (at least 1). Unknown filters
// leave the row as it is.
void UnfilterPngRow(uint8_t* row, const uint8_t* prev, size_t length, size_t bpp);

}  // namespace veldra
