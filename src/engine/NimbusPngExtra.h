// The PNG kinds beyond the kit's subset, for games made for newer players:
// grey, grey with alpha, truecolour with or without alpha (8 or 16 bits a
// channel), indexed below 8 bits, and interlaced pictures of every kind. Each
// becomes an 8-bit paletted picture that a sheet takes: indexed ones keep their
// indices and palette; the others keep index 0 for pixels whose alpha is below
// half (tRNS colour keys included) and give their opaque colours entries 1..255
// (TColorQuantizer). CRCs are not checked.
//
// Memory: the image data is inflated twice, row by row (once to count the
// colours, once to write the indices), so a picture costs its width x height
// bytes of indices, two rows of image data and about 1 MB of colour tables; a
// 5120 x 5120 truecolour picture with alpha takes some 27 MB, not the 105 MB
// of its RGBA form.
#pragma once

#include <cstdint>
#include <span>

#include "engine/NimbusBitmap.h"

namespace veldra {

// Whether the kit's decoder and sheets would refuse this PNG for its kind (any
// colour type, depth or interlace other than 8-bit indexed, not interlaced),
// judged from the IHDR chunk that must come first. A file without one is left
// to the kit's decoder and its errors.
bool IsPngBeyondKit(std::span<const uint8_t> bytes);

// Fills `bitmap` with an 8-bit paletted picture. Raises EInvalidGraphic "Invalid
// PNG Image" for broken chunks or image data and "Unsupported PNG Image" for a
// colour type and depth PNG does not define, and EStreamReadError when the file
// ends before its IEND chunk. Image data that ends at a row boundary leaves the
// missing rows at index 0.
void DecodePngExtra(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes);

}  // namespace veldra
