/*
 * A BMP is decoded in two stages: header, masks and palette are read and checked first, then the
 * pixel rows are expanded into the bitmap. The bitmap is touched only once the header has passed,
 * the size is within the limit and, for uncompressed data, the file holds every row. Running out
 * of bytes in either stage is reported as an invalid image. The sign of the header's height is
 * kept until the rows are placed, as it decides their order.
 */
#include "engine/NimbusBmp.h"

#include <bit>

#include "base/Errors.h"

namespace veldra {

namespace {

[[noreturn]] void invalid() { throw EInvalidGraphic("Invalid Bitmap Image."); }

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct Header {
  int64_t width = 0, height = 0;  // height < 0: rows stored top first
  uint32_t bpp = 0, compression = kRgb, colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  size_t paletteOffset = 0, paletteEntrySize = 4;
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask, shift, max;
  // A zero mask gets shift 0, since shifting by its 32 trailing zeros would be undefined. Mask
  // 0x7C00 gives shift 10 and max 31, so a stored 16 becomes (16 * 255 + 15) / 31 = 132.
  explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m ? m >> shift : 0) {}
  uint8_t operator()(uint32_t pixel) const {
    if (max == 0) return 0;
    uint32_t v = (pixel & mask) >> shift;
    return static_cast<uint8_t>((static_cast<uint64_t>(v) * 255 + max / 2) / max);
  }
};

// Starts just past the 14-byte file header, which the palette offsets therefore include. The
// 12-byte header has unsigned 16-bit sizes and three-byte palette entries.
Header readHeader(TByteReader& in) {
  Header h;
  uint32_t size = in.U32LE();
  if (size == 12) {
    h.width = in.U16LE();
    h.height = in.U16LE();
    in.Skip(2);  // planes
    h.bpp = in.U16LE();
    h.paletteEntrySize = 3;
    h.paletteOffset = 14 + size;
    return h;
  }
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124) invalid();
  h.width = static_cast<int32_t>(in.U32LE());
  h.height = static_cast<int32_t>(in.U32LE());
  in.Skip(2);  // planes
  h.bpp = in.U16LE();
  h.compression = in.U32LE();
  in.Skip(12);  // image size, resolution
  h.colorsUsed = in.U32LE();
  in.Skip(4);  // important colours
  size_t maskCount = 0;
  // After a 40-byte header the masks are extra data that pushes the palette back: three of them
  // put it at 14 + 40 + 12 = 66. In longer headers they lie inside the header's own size, so
  // nothing is added.
  if (h.compression == kBitFields || h.compression == kAlphaBitFields)
    maskCount = size > 40 ? 0 : (h.compression == kBitFields ? 3 : 4);
  if (size > 40 || maskCount > 0)
    for (uint32_t& m : h.masks) m = in.U32LE();
  h.paletteOffset = 14 + size + 4 * maskCount;
  in.Seek(h.paletteOffset);  // past the alpha mask and the rest of a longer header
  return h;
}

void validate(const Header& h) {
  // INT32_MIN is refused because its magnitude does not fit the bitmap's 32-bit height.
  if (h.width < 0 || h.height == INT32_MIN) invalid();
  switch (h.compression) {
    case kRgb:
      if (h.bpp != 1 && h.bpp != 4 && h.bpp != 8 && h.bpp != 16 && h.bpp != 24 && h.bpp != 32) invalid();
      break;
    case kRle8:
    case kRle4:
      // Run-length data must match its depth, and top-first rows are refused because readRunLength
      // always fills from the bottom.
      if (h.bpp != (h.compression == kRle8 ? 8u : 4u) || h.height < 0) invalid();
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (h.bpp != 16 && h.bpp != 32) invalid();
      break;
    default:
      invalid();
  }
}

void readPalette(TPalette& palette, const Header& h, TByteReader& in) {
  if (h.bpp > 8) return;
  // Zero or too many means the full palette: 300 colours claimed at 4 bits become 16. This also
  // keeps i within the 256 entries.
  uint32_t count = h.colorsUsed == 0 || h.colorsUsed > (1u << h.bpp) ? 1u << h.bpp : h.colorsUsed;
  in.Seek(h.paletteOffset);
  for (uint32_t i = 0; i < count; ++i) {
    auto e = in.Read(h.paletteEntrySize);
    palette[i] = {e[2], e[1], e[0], 0};
  }
}

// Rows are padded to four bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes.
uint64_t rowBytesOf(const Header& h) { return (static_cast<uint64_t>(h.width) * h.bpp + 31) / 32 * 4; }

void readUncompressed(TNimbusBitmap& bitmap, const Header& h, std::span<const uint8_t> data) {
  const uint64_t rowBytes = rowBytesOf(h);
  uint32_t masks[3] = {h.masks[0], h.masks[1], h.masks[2]};
  // Without bit fields the masks are fixed, and replace whatever a longer header held in their
  // place.
  if (h.compression == kRgb && h.bpp == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (h.compression == kRgb && h.bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int32_t fileRow = 0; fileRow < bitmap.Height; ++fileRow) {
    const uint8_t* s = data.data() + rowBytes * fileRow;
    uint8_t* d = bitmap.Row(h.height < 0 ? fileRow : bitmap.Height - 1 - fileRow);
    const int32_t w = bitmap.Width;
    switch (h.bpp) {
      case 1:
        // The leftmost pixel is the highest bit of its byte.
        for (int32_t x = 0; x < w; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
        break;
      case 4:
        for (int32_t x = 0; x < w; ++x) d[x] = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        break;
      case 8:
        std::copy(s, s + w, d);
        break;
      case 24:
        // The file's blue, green, red order is already that of Pixels; only the row padding is
        // left out.
        std::copy(s, s + 3 * static_cast<size_t>(w), d);
        break;
      default:
        for (int32_t x = 0; x < w; ++x) {
          uint32_t p = h.bpp == 16 ? uint32_t{s[2 * x]} | uint32_t{s[2 * x + 1]} << 8
                                   : uint32_t{s[4 * x]} | uint32_t{s[4 * x + 1]} << 8 | uint32_t{s[4 * x + 2]} << 16 |
                                         uint32_t{s[4 * x + 3]} << 24;
          d[3 * x] = blue(p);
          d[3 * x + 1] = green(p);
          d[3 * x + 2] = red(p);
        }
    }
  }
}

// Run-length data; rows are stored bottom first. Pixels outside the picture are dropped.
void readRunLength(TNimbusBitmap& bitmap, const Header& h, std::span<const uint8_t> data) {
  TByteReader in(data);
  const bool four = h.compression == kRle4;
  int64_t x = 0, y = 0;
  // x advances even for a dropped pixel, so the rest of a run keeps its place.
  auto put = [&](uint8_t index) {
    if (x < bitmap.Width && y < bitmap.Height) bitmap.Row(static_cast<int32_t>(bitmap.Height - 1 - y))[x] = index;
    ++x;
  };
  try {
    while (y < bitmap.Height) {
      uint8_t count = in.U8(), value = in.U8();
      if (count > 0) {
        // At 4 bits the two halves of the byte alternate, high half first: count 5 with 0x12 gives
        // 1, 2, 1, 2, 1.
        for (int i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
      } else if (value == 0) {
        x = 0, ++y;
      } else if (value == 1) {
        return;
      } else if (value == 2) {
        // Jumps right and up in the picture; the pixels passed over keep the 0 from Reset.
        x += in.U8();
        y += in.U8();
      } else {
        // Literal pixels, padded to an even number of bytes: 5 pixels at 4 bits take 3 bytes and
        // one to skip.
        size_t bytes = four ? (value + 1u) / 2 : value;
        auto run = in.Read(bytes);
        for (int i = 0; i < value; ++i) put(four ? (i & 1 ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
        if (bytes & 1) in.Skip(1);
      }
    }
  } catch (const EStreamReadError&) {
    invalid();
  }
}

}  // namespace

void DecodeBmp(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes) {
  TByteReader in(bytes);
  Header h;
  uint32_t dataOffset = 0;
  int64_t height = 0;
  TPalette palette{};
  try {
    if (in.U8() != 'B' || in.U8() != 'M') invalid();
    in.Skip(8);  // file size, reserved
    dataOffset = in.U32LE();
    h = readHeader(in);
    validate(h);
    height = h.height < 0 ? -h.height : h.height;
    // validate has ruled out a negative width, so the casts keep the value. The size counted is
    // that of the decoded picture, one or three bytes a pixel.
    if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(height) * (h.bpp <= 8 ? 1 : 3) > kMaxPictureBytes) invalid();
    readPalette(palette, h, in);
  } catch (const EStreamReadError&) {
    invalid();
  }
  // With no offset given, the pixels are taken to follow directly: the reader stands after the
  // palette, or after the header and masks when there is none.
  if (dataOffset == 0) dataOffset = static_cast<uint32_t>(in.Position());
  // Must come before subspan, which is undefined for an offset past the end.
  if (dataOffset > bytes.size()) invalid();
  auto data = bytes.subspan(dataOffset);
  const bool runLength = h.compression == kRle8 || h.compression == kRle4;
  // Rows the file does not hold are refused before the picture is allocated.
  if (!runLength && rowBytesOf(h) * static_cast<uint64_t>(height) > data.size()) invalid();
  bitmap.Reset(static_cast<int32_t>(h.width), static_cast<int32_t>(height), static_cast<int32_t>(h.bpp), h.bpp <= 8);
  // Only after Reset, which blackens the palette.
  bitmap.Palette = palette;
  if (bitmap.Empty()) return;  // no pixels to read; the caller refuses it
  if (runLength)
    readRunLength(bitmap, h, data);
  else
    readUncompressed(bitmap, h, data);
}

}  // namespace veldra
