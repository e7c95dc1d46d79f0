/*
 * Builds PNG files in memory and writes byte buffers to disk. RGB565 input is first widened to
 * packed 8-bit RGB and then takes the same path as RGB input: filter bytes are added, the rows are
 * deflated as one stream, and the result is wrapped in chunks. The file always has a single IDAT
 * chunk between IHDR and IEND.
 */
#include "engine/PngWriter.h"

#include <zlib.h>

#include <fstream>

#include "base/Errors.h"

namespace veldra {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG requires: 0x12345678 is stored as 12 34 56 78.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // The length field counts only the data, while the CRC covers type and data, so `start` is taken
  // after the length. For the empty IEND chunk the CRC therefore runs over just the four type
  // letters.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePngRgb(int32_t width, int32_t height, const uint8_t* rgb) {
  std::vector<uint8_t> raw;
  // One filter byte per row plus three bytes per pixel: a 2 x 2 picture needs 2 x (1 + 6) = 14
  // bytes.
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const uint8_t* row = rgb + static_cast<size_t>(y) * width * 3;
    raw.insert(raw.end(), row, row + static_cast<size_t>(width) * 3);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw EOutOfResources("PNG compression failed");
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, no filter set, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> EncodePngRgb565(int32_t width, int32_t height, const uint16_t* pixels, int32_t stride) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint8_t* o = rgb.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int32_t x = 0; x < width; ++x) {
      uint16_t c = row[x];
      // The top bits of each channel are repeated in its low bits so that the full range is
      // reached: red 31 becomes 248 | 7 = 255, and red 16 becomes 128 | 4 = 132.
      uint8_t r = c >> 11, g = (c >> 5) & 63, b = c & 31;
      *o++ = static_cast<uint8_t>(r << 3 | r >> 2);
      *o++ = static_cast<uint8_t>(g << 2 | g >> 4);
      *o++ = static_cast<uint8_t>(b << 3 | b >> 2);
    }
  }
  return EncodePngRgb(width, height, rgb.data());
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw EFileOpenError(path);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw EFileOpenError(path);
}

}  // namespace veldra
