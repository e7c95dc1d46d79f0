/*
 * Checks how LoadImageBytes turns PNG files of many kinds into 8-bit paletted bitmaps, with the
 * platform extensions switched on or off for the length of a test. A test picture is made as plain
 * colours, packed into the rows of one PNG kind and written by libpng, so the expected pixels are
 * known apart from the decoder. For damaged or unusual files the written bytes are split into
 * chunks, changed and joined again before loading. The tests then compare indices, palette entries
 * or error messages.
 */
#include "engine/NimbusPngExtra.h"

#include <png.h>

#include <map>
#include <set>

#include "base/Errors.h"
#include "engine/NimbusPng.h"
#include "engine/NimbusSheet.h"
#include "engine/PngOracle.h"
#include "platform/Compatibility.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

struct Rgba {
  uint8_t r, g, b, a;
};

// A picture as its pixels' colours, to be stored in any PNG kind.
struct Logical {
  int32_t width, height;
  std::vector<Rgba> pixels;
  std::vector<uint16_t> samples;  // 16-bit files: the full values (low bytes noise the decoder must drop)
};

// 13 x 11 (so that every Adam7 pass has odd sizes), few colours, alpha on both
// sides of half for the kinds that have it.
Logical logicalPicture(int colorType, int depth) {
  Logical p{13, 11, {}, {}};
  const bool grey = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA;
  // Below 8 bits each level the depth can hold is used. Deeper kinds stay at 40 colours, which fit
  // in the 255 entries left beside the transparent index 0.
  const uint32_t levels = depth < 8 ? (1u << depth) : 40;
  // 127 and 128 are the values on either side of the limit: the first must load as transparent,
  // the second as drawn.
  const uint8_t alphas[4] = {0, 127, 128, 255};
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      // The sum reaches at most 12 * 7 + 10 * 3 = 114, so it also fits a byte where it serves as a
      // palette index.
      const uint32_t n = static_cast<uint32_t>(x * 7 + y * 3) % levels;
      // Spreads the levels over 0 to 255: at 2 bits they become 0, 85, 170 and 255. The divisions
      // for 1, 2 and 4 bits have no remainder, so pack can get the level back exactly.
      uint8_t v = static_cast<uint8_t>(depth < 8 ? n * 255 / (levels - 1) : n * 6);
      Rgba c = grey ? Rgba{v, v, v, 255} : Rgba{v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 255};
      if (colorType & PNG_COLOR_MASK_ALPHA) c.a = alphas[(x + y) % 4];
      p.pixels.push_back(c);
    }
  return p;
}

// Packs the picture as the PNG kind stores it (palette kinds: the pixel's level is its index).
test::PngPicture pack(const Logical& l, int colorType, int depth, bool interlaced) {
  test::PngPicture p;
  p.width = l.width, p.height = l.height, p.colorType = colorType, p.bitDepth = depth, p.interlaced = interlaced;
  const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGBA ? 4
                       : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
  // Rounded up to whole bytes: 13 pixels of 1 bit take 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(l.width) * channels * depth + 7) / 8;
  p.rows.assign(rowBytes * l.height, 0);
  for (int32_t y = 0; y < l.height; ++y) {
    // Starts again at 0 because each PNG row begins on a byte boundary.
    size_t bit = 0;
    for (int32_t x = 0; x < l.width; ++x) {
      const Rgba& c = l.pixels[y * l.width + x];
      std::vector<uint8_t> values;
      if (colorType == PNG_COLOR_TYPE_PALETTE)
        values = {static_cast<uint8_t>(x * 7 + y * 3)};
      else if (channels <= 2)
        values = {c.r};
      else
        values = {c.r, c.g, c.b};
      if (colorType & PNG_COLOR_MASK_ALPHA) values.push_back(c.a);
      for (uint8_t v : values) {
        uint8_t* row = p.rows.data() + y * rowBytes;
        if (depth == 16) {
          // 16-bit samples are stored high byte first, so the colour a sheet keeps comes before
          // the noise.
          row[bit / 8] = v;
          row[bit / 8 + 1] = static_cast<uint8_t>(x * 31 + y);  // below the 8 bits a sheet keeps
        } else if (depth == 8) {
          row[bit / 8] = v;
        } else {
          // Undoes the scaling of logicalPicture: 85 at 2 bits is 85 * 3 / 255 = 1. Palette kinds
          // carry an index instead, which is only cut to the depth.
          const uint32_t sample = colorType == PNG_COLOR_TYPE_PALETTE ? v % (1u << depth) : v * ((1u << depth) - 1) / 255;
          // The leftmost pixel takes the highest bits: at 2 bits the second pixel is shifted by 8
          // - 2 - 2 = 4. The OR relies on the rows having been filled with zeros.
          row[bit / 8] |= static_cast<uint8_t>(sample << (8 - depth - bit % 8));
        }
        bit += depth;
      }
    }
  }
  // Green equals the index, so no two entries are alike even where the red value wraps past 255.
  // Entry 10 is 30, 10, 195.
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    for (uint32_t i = 0; i < (1u << depth) && i < 256; ++i)
      p.palette.insert(p.palette.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), static_cast<uint8_t>(200 - i / 2)});
  return p;
}

TNimbusBitmap load(const std::vector<uint8_t>& file) {
  TNimbusBitmap b;
  LoadImageBytes(b, file);
  return b;
}

struct Kind {
  const char* name;
  int colorType, depth;
  bool interlaced;
};
// Palette kinds are left out, since they keep their own indices and have tests of their own.
const Kind kKinds[] = {
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false},        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey 4", PNG_COLOR_TYPE_GRAY, 4, true},         {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey 16", PNG_COLOR_TYPE_GRAY, 16, true},       {"grey+alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"grey+alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true}, {"rgb 16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgba 8", PNG_COLOR_TYPE_RGBA, 8, false},        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
    {"rgba 16", PNG_COLOR_TYPE_RGBA, 16, true},
};

TEST(NimbusPngExtra, EveryKindGivesEachOpaqueColourItsOwnEntryAndTheRestIndexZero) {
  platform::ScopedExtensions on(true);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const Logical l = logicalPicture(k.colorType, k.depth);
    const TNimbusBitmap b = load(test::WritePngWithLibpng(pack(l, k.colorType, k.depth, k.interlaced), 0));
    ASSERT_TRUE(b.IsPaletted8());
    ASSERT_EQ(b.Width, l.width);
    ASSERT_EQ(b.Height, l.height);
    EXPECT_EQ(b.Palette[0], (TPaletteEntry{0, 0, 0, 0}));
    std::map<uint8_t, uint32_t> colourOf;
    for (size_t i = 0; i < l.pixels.size(); ++i) {
      const Rgba& c = l.pixels[i];
      const uint8_t index = b.Pixels[i];
      if (c.a < 128) {
        ASSERT_EQ(index, 0) << "pixel " << i;
        continue;
      }
      // Holds for opaque black too: it has the same colour as entry 0 but needs another entry, or
      // it would not be drawn.
      ASSERT_NE(index, 0) << "pixel " << i;
      // For the 16-bit kinds this compares with the high bytes alone, so a low byte leaking into
      // the colour fails here.
      ASSERT_EQ(b.Palette[index], (TPaletteEntry{c.r, c.g, c.b, 0})) << "pixel " << i;
      const uint32_t rgb = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
      // emplace keeps the first colour seen for an index, so a later pixel with the same index and
      // another colour is caught by the next line.
      auto [it, fresh] = colourOf.emplace(index, rgb);
      ASSERT_EQ(it->second, rgb) << "two colours share entry " << int{index};
    }
  }
}

TEST(NimbusPngExtra, IndexedPicturesKeepTheirIndicesAndPalette) {
  platform::ScopedExtensions on(true);
  for (const Kind& k : std::vector<Kind>{{"indexed 1", PNG_COLOR_TYPE_PALETTE, 1, false},
                                         {"indexed 2", PNG_COLOR_TYPE_PALETTE, 2, true},
                                         {"indexed 4", PNG_COLOR_TYPE_PALETTE, 4, false},
                                         {"indexed 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, true}}) {
    SCOPED_TRACE(k.name);
    const test::PngPicture p = pack(logicalPicture(k.colorType, k.depth), k.colorType, k.depth, k.interlaced);
    const TNimbusBitmap b = load(test::WritePngWithLibpng(p, 0));
    ASSERT_TRUE(b.IsPaletted8());
    // The stored index must arrive unscaled: at 2 bits pixel (1, 0) is 7 % 4 = 3, not 255. Index 0
    // has no special meaning here.
    for (int32_t y = 0; y < b.Height; ++y)
      for (int32_t x = 0; x < b.Width; ++x)
        ASSERT_EQ(b.Row(y)[x], static_cast<uint8_t>(x * 7 + y * 3) % (1u << k.depth)) << x << "," << y;
    for (size_t i = 0; i * 3 < p.palette.size(); ++i)
      EXPECT_EQ(b.Palette[i], (TPaletteEntry{p.palette[3 * i], p.palette[3 * i + 1], p.palette[3 * i + 2], 0}));
    if (k.depth < 8) EXPECT_EQ(b.Palette[255], (TPaletteEntry{})) << "entries the file lacks stay black";
  }
}

// tRNS of a grey or truecolour picture names the one colour that is not drawn.
TEST(NimbusPngExtra, ColourKeysBecomeIndexZero) {
  platform::ScopedExtensions on(true);
  for (const Kind& k : std::vector<Kind>{{"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
                                         {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false},
                                         {"rgb 8", PNG_COLOR_TYPE_RGB, 8, true}}) {
    SCOPED_TRACE(k.name);
    const Logical l = logicalPicture(k.colorType, k.depth);
    test::PngPicture p = pack(l, k.colorType, k.depth, k.interlaced);
    auto chunks = test::SplitPngChunks(test::WritePngWithLibpng(p, 0));
    // The key is pixel (2, 0)'s colour; in 16 bits with its low byte, so pixels of the same
    // high byte but another low byte stay drawn.
    const Rgba key = l.pixels[2];
    std::vector<uint8_t> trns;
    // The low byte pack gives to pixel (2, 0), where x * 31 + y is 62.
    const uint8_t low = k.depth == 16 ? static_cast<uint8_t>(2 * 31) : 0;
    // tRNS holds two bytes per channel, high byte first, at 8 bits as well. A grey of 84 is stored
    // as 0, 84 in the 8-bit file and as 84, 62 in the 16-bit one.
    for (uint8_t v : k.colorType == PNG_COLOR_TYPE_GRAY ? std::vector<uint8_t>{key.r} : std::vector<uint8_t>{key.r, key.g, key.b})
      trns.insert(trns.end(), {static_cast<uint8_t>(k.depth == 16 ? v : 0), static_cast<uint8_t>(k.depth == 16 ? low : v)});
    // Goes directly behind IHDR, because tRNS has to come before the image data.
    chunks.insert(chunks.begin() + 1, test::PngChunk{"tRNS", trns});
    const TNimbusBitmap b = load(test::JoinPngChunks(chunks));
    int keyed = 0;
    for (int32_t y = 0; y < l.height; ++y)
      for (int32_t x = 0; x < l.width; ++x) {
        const Rgba& c = l.pixels[y * l.width + x];
        // In grey 16, pixel (6, 4) also has the high byte 84, since 54 % 40 = 14, but its low byte
        // is 190. It must stay drawn.
        const bool same = c.r == key.r && c.g == key.g && c.b == key.b && (k.depth != 16 || static_cast<uint8_t>(x * 31 + y) == low);
        EXPECT_EQ(b.Row(y)[x] == 0, same) << x << "," << y;
        keyed += same;
      }
    EXPECT_GT(keyed, 0);
  }
}

// With the extensions on, the kind the kit loads loads as the kit's decoder loads it (tRNS ignored).
TEST(NimbusPngExtra, EightBitIndexedPicturesStayTheKitsOwn) {
  platform::ScopedExtensions on(true);
  const test::PngPicture p = test::MakePicture(17, 9, PNG_COLOR_TYPE_PALETTE, 3);
  auto chunks = test::SplitPngChunks(test::WritePngWithLibpng(p, 0));
  // For an indexed picture tRNS lists one alpha per palette entry and must follow PLTE. These four
  // zeros would make entries 0 to 3 transparent if they were heeded.
  chunks.insert(chunks.begin() + 2, test::PngChunk{"tRNS", {0, 0, 0, 0}});
  const auto file = test::JoinPngChunks(chunks);
  // The file must count as the kit's own kind in spite of the added chunk. DecodePng is then
  // called directly to give the result to compare with.
  EXPECT_FALSE(IsPngBeyondKit(file));
  TNimbusBitmap kit;
  DecodePng(kit, file);
  const TNimbusBitmap b = load(file);
  EXPECT_EQ(b.Pixels, kit.Pixels);
  EXPECT_EQ(b.Palette, kit.Palette);
}

TEST(NimbusPngExtra, WithTheExtensionsOffTheKitsRejectionsStand) {
  platform::ScopedExtensions off(false);
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const auto file = test::WritePngWithLibpng(pack(logicalPicture(k.colorType, k.depth), k.colorType, k.depth, k.interlaced), 0);
    TNimbusSheet sheet;
    sheet.AutoSize = true;
    const std::string error = test::ErrorOf([&] { sheet.LoadImage("", true); TNimbusBitmap b; LoadImageBytes(b, file); sheet.LoadFromBitmap(b); });
    // Plain 8-bit RGB gets through the decoder and is refused only when the sheet takes the
    // bitmap, hence the different message. Its spelling is the program's own and is compared
    // letter for letter.
    const bool kitDecodes = k.colorType == PNG_COLOR_TYPE_RGB && k.depth == 8 && !k.interlaced;
    EXPECT_EQ(error, kitDecodes ? "Inavlid image format" : "Unsupported PNG Image");
  }
}

TEST(NimbusPngExtra, BrokenFilesAreRefusedWithTheProgramsOwnErrors) {
  platform::ScopedExtensions on(true);
  const Logical l = logicalPicture(PNG_COLOR_TYPE_RGBA, 8);
  const auto file = test::WritePngWithLibpng(pack(l, PNG_COLOR_TYPE_RGBA, 8, true), 0);
  // Cut anywhere: an error of ours, or (cut after IEND's data) a picture.
  for (size_t n = 4; n < file.size(); ++n) {
    std::vector<uint8_t> cut(file.begin(), file.begin() + n);
    std::string error = test::ErrorOf([&] { load(cut); });
    EXPECT_TRUE(error == "Stream read error" || error == "Invalid PNG Image") << n << ": " << error;
  }
  // Splits the intact file afresh on each call, so one damage never carries over into the next
  // check.
  auto with = [&](auto change) {
    auto chunks = test::SplitPngChunks(file);
    change(chunks);
    return test::ErrorOf([&] { load(test::JoinPngChunks(chunks)); });
  };
  // Returns a reference into the list, so that assigning to the result changes the chunk which is
  // joined again. A missing type throws instead of leaving the file undamaged unnoticed.
  auto find = [](std::vector<test::PngChunk>& c, const char* type) -> test::PngChunk& {
    for (auto& chunk : c)
      if (chunk.type == type) return chunk;
    throw std::runtime_error("no chunk");
  };
  // A huge size promised by a few bytes of data.
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data = {0, 0, 0x14, 0, 0, 0, 0x14, 0, 8, 6, 0, 0, 0}; }), "Invalid PNG Image");
  // A width of 2 to the power of 31, one more than a signed 32-bit number can hold.
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data = {0x80, 0, 0, 0, 0, 0, 0, 1, 8, 6, 0, 0, 0}; }), "Invalid PNG Image");
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data[8] = 4; }), "Unsupported PNG Image");  // RGBA at 4 bits
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data[12] = 2; }), "Unsupported PNG Image");  // no such interlace
  // IHDR is exactly 13 bytes long; this makes it 14.
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data.push_back(0); }), "Invalid PNG Image");
  EXPECT_EQ(with([&](auto& c) { find(c, "IDAT").data[5] ^= 0xFF; }), "Invalid PNG Image");  // damaged deflate data
  // IEND must carry no data.
  EXPECT_EQ(with([&](auto& c) { find(c, "IEND").data = {1}; }), "Invalid PNG Image");
  // 771 bytes are 257 colours, one more than a palette can have.
  EXPECT_EQ(with([&](auto& c) { c.insert(c.begin() + 1, test::PngChunk{"PLTE", std::vector<uint8_t>(771, 1)}); }), "Invalid PNG Image");
  // The width of 13 sits in the last of its four bytes, so clearing that byte makes it 0. The
  // message differs from those above.
  EXPECT_EQ(with([&](auto& c) { find(c, "IHDR").data[3] = 0; }), "Invalid Bitmap Image.");  // no columns
  // Data that ends at a row boundary leaves the missing rows transparent.
  const Logical plain = logicalPicture(PNG_COLOR_TYPE_RGBA, 8);
  // Not interlaced, so that the rows are stored from top to bottom and the data can stop cleanly
  // after the fifth.
  test::PngPicture half = pack(plain, PNG_COLOR_TYPE_RGBA, 8, false);
  half.height = 5;
  // Keeps 5 of the 11 rows: 13 pixels of 4 bytes are 52 a row, so 572 bytes become 260.
  half.rows.resize(half.rows.size() * 5 / 11);
  auto chunks = test::SplitPngChunks(test::WritePngWithLibpng(half, 0));
  // Byte 7 is the lowest byte of the height. The header now promises 11 rows while the data holds
  // 5.
  find(chunks, "IHDR").data[7] = 11;
  const TNimbusBitmap b = load(test::JoinPngChunks(chunks));
  EXPECT_EQ(b.Height, 11);
  for (int32_t x = 0; x < b.Width; ++x) EXPECT_EQ(b.Row(10)[x], 0);
}

}  // namespace
}  // namespace veldra
