/*
 * Converts between XYZ file bytes and an 8-bit paletted bitmap in memory. Decoding checks the
 * signature and the claimed size before it allocates, then inflates palette and pixels into one
 * buffer and splits it at kPaletteBytes. Encoding joins the same two parts in the same order and
 * deflates them behind an 8-byte header.
 */
#include "engine/NimbusXyz.h"

#include <zlib.h>

#include "base/Errors.h"

namespace veldra {

namespace {

constexpr size_t kPaletteBytes = 768;

}  // namespace

void DecodeXyz(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes) {
  TByteReader in(bytes);
  auto magic = in.Read(4);
  if (magic[0] != 'X' || magic[1] != 'Y' || magic[2] != 'Z' || magic[3] != '1')
    throw EInvalidGraphic("Invalid XYZ Image");
  int32_t width = in.U16LE();
  int32_t height = in.U16LE();
  // Taken in 64 bits because 65535 x 65535 overflows int32_t. Even that largest picture gives
  // 4294836993 bytes, which still fits the 32-bit avail_out.
  uint64_t rawSize = kPaletteBytes + static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  auto packed = in.Read(in.Remaining());
  if (!PlausibleInflatedSize(rawSize, packed.size())) throw EInvalidGraphic("Invalid XYZ Image");
  bitmap.Reset(width, height, 8, true);

  // Zero-filled, so a complete stream that holds too few bytes leaves the remaining pixels at
  // index 0.
  std::vector<uint8_t> raw(rawSize, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Exception("Zlib Error");
  z.next_in = const_cast<Bytef*>(packed.data());
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = raw.data();
  z.avail_out = static_cast<uInt>(raw.size());
  // Under Z_FINISH, truncated input or more than rawSize bytes of output ends in Z_BUF_ERROR,
  // which is negative and raises below.
  int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  if (result < 0) throw Exception("Zlib Error");

  for (size_t i = 0; i < 256; ++i)
    bitmap.Palette[i] = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2], 0};
  std::copy(raw.begin() + kPaletteBytes, raw.end(), bitmap.Pixels.begin());
}

std::vector<uint8_t> EncodeXyz(const TNimbusBitmap& bitmap) {
  VELDRA_ASSERT(bitmap.IsPaletted8() && bitmap.Width <= 0xFFFF && bitmap.Height <= 0xFFFF);
  std::vector<uint8_t> raw;
  raw.reserve(kPaletteBytes + bitmap.Pixels.size());
  for (const TPaletteEntry& e : bitmap.Palette) raw.insert(raw.end(), {e.Red, e.Green, e.Blue});
  raw.insert(raw.end(), bitmap.Pixels.begin(), bitmap.Pixels.end());
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out = {'X', 'Y', 'Z', '1', static_cast<uint8_t>(bitmap.Width), static_cast<uint8_t>(bitmap.Width >> 8),
                              static_cast<uint8_t>(bitmap.Height), static_cast<uint8_t>(bitmap.Height >> 8)};
  out.resize(8 + packedSize);
  // packedSize goes in as the room available and comes back as the bytes written, which the second
  // resize trims to.
  if (compress2(out.data() + 8, &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw EOutOfResources("XYZ compression failed");
  out.resize(8 + packedSize);
  return out;
}

}  // namespace veldra
