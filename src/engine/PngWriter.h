// Writes pictures as PNG files (screenshots, rendered maps, tool output).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veldra {

// 8-bit RGB rows, top row first, no padding. Returns the PNG file's bytes.
std::vector<uint8_t> EncodePngRgb(int32_t width, int32_t height, const uint8_t* rgb);
// RGB565 pixels with `stride` pixels from row to row, expanded to 8 bits a channel.
std::vector<uint8_t> EncodePngRgb565(int32_t width, int32_t height, const uint16_t* pixels, int32_t stride);
// Writes the bytes to `path`; throws EFileOpenError when it cannot.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace veldra
