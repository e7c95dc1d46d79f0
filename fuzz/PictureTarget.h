// The picture targets share the path a game's picture takes: the file's bytes
// through LoadImageBytes, then into a sheet (which gives "Inavlid image format"
// for pictures that are not 8-bit paletted).
#pragma once

#include "FuzzSupport.h"
#include "engine/NimbusBitmap.h"
#include "engine/NimbusSheet.h"

namespace veldra::fuzz {

inline constexpr uint8_t kPngSignature[4] = {137, 'P', 'N', 'G'};
inline constexpr uint8_t kXyzSignature[4] = {'X', 'Y', 'Z', '1'};

inline void LoadPicture(std::span<const uint8_t> bytes) {
  Refusing([&] {
    TNimbusBitmap bitmap;
    LoadImageBytes(bitmap, bytes);
    Require(!bitmap.Empty(), "a loaded picture has pixels");
    Require(bitmap.Pixels.size() == static_cast<size_t>(bitmap.Width) * bitmap.Height * bitmap.BytesPerPixel(),
            "the pixels fill the picture exactly");
    TNimbusSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(bitmap);
    Require(sheet.Width() == bitmap.Width && sheet.Height() == bitmap.Height, "the sheet takes the picture's size");
  });
}

}  // namespace veldra::fuzz
