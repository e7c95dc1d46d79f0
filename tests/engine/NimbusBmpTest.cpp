/*
 * Builds bitmap files in memory from a short description and checks what the decoder makes of
 * them. A BmpShape goes through writeBmp to become file bytes, which DecodeBmp or LoadImageBytes
 * turns into a TNimbusBitmap; the tests then compare size, depth, palette and pixels. Valid files
 * cover depths, header kinds, row orders and run-length data, and the malformed ones are made by
 * changing the shape or patching finished bytes. The last test goes through real files to show
 * which pictures a sheet accepts.
 */
#include "engine/NimbusBmp.h"

#include "base/Errors.h"
#include "engine/NimbusSheet.h"
#include "engine/PngWriter.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

void put16(std::vector<uint8_t>& o, uint32_t v) { o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void put32(std::vector<uint8_t>& o, uint32_t v) { o.insert(o.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}); }

// A bitmap file as Windows writes it. `values` are indices (paletted) or
// 0xAARRGGBB-style pixel words already in the file's bit layout (16/32 bits)
// or 0xRRGGBB (24 bits), rows top first; `data` replaces the pixel rows (RLE).
struct BmpShape {
  // 12 selects the old short header, 40 the usual one; larger sizes such as 108 and 124 extend the
  // 40-byte layout.
  uint32_t headerSize = 40;
  int32_t width = 0, height = 0;
  uint16_t bpp = 8;
  // 0 is uncompressed, 1 is RLE8, 2 is RLE4, 3 is bit fields and 4 is JPEG.
  uint32_t compression = 0;
  bool topDown = false;
  // 0 means a full palette of 2^bpp entries, in the file's header as well as in writeBmp.
  uint32_t paletteCount = 0;
  std::vector<uint32_t> masks{};  // written after a 40-byte header, or inside a longer one
  std::vector<uint32_t> values{};
  std::vector<uint8_t> data{};
};

// The channels wrap at 256 and differ from each other, so swapped channels or a shifted palette
// show up: entry 3 is 9, 16, 252 and entry 255 is 253, 252, 0.
std::vector<uint8_t> paletteColor(uint32_t i) { return {uint8_t(i * 3), uint8_t(i * 5 + 1), uint8_t(255 - i)}; }  // R G B

// Lays the parts out as file header, info header, masks, palette and pixels. Nothing is validated,
// so tests can also ask for impossible combinations. Unless `data` is given, `values` must hold
// width * height items that fit the depth.
std::vector<uint8_t> writeBmp(const BmpShape& s) {
  std::vector<uint8_t> info;
  if (s.headerSize == 12) {
    // The old header stores width and height in 16 bits and has no compression or palette count,
    // so those fields of the shape are lost.
    put32(info, 12), put16(info, s.width), put16(info, s.height), put16(info, 1), put16(info, s.bpp);
  } else {
    // A negative height is how the format marks rows stored top first.
    put32(info, s.headerSize), put32(info, s.width), put32(info, s.topDown ? -s.height : s.height);
    put16(info, 1), put16(info, s.bpp), put32(info, s.compression), put32(info, 0), put32(info, 2835),
        put32(info, 2835), put32(info, s.paletteCount), put32(info, 0);
    if (s.headerSize > 40) {
      // Four mask slots follow the first 40 bytes, with 0 for those not given; the rest of the
      // longer header is zero.
      for (size_t i = 0; i < 4; ++i) put32(info, i < s.masks.size() ? s.masks[i] : 0);
      info.resize(s.headerSize, 0);
    } else {
      // Masks after a 40-byte header become part of `info`, so the data offset computed below
      // counts them.
      for (uint32_t m : s.masks) put32(info, m);
    }
  }
  for (uint32_t i = 0; i < (s.bpp <= 8 ? (s.paletteCount ? s.paletteCount : 1u << s.bpp) : 0); ++i) {
    auto c = paletteColor(i);
    // Colours are stored blue first. The old header uses three bytes for an entry and the others
    // four, which changes where the pixels start.
    info.insert(info.end(), {c[2], c[1], c[0]});
    if (s.headerSize != 12) info.push_back(0);
  }
  std::vector<uint8_t> pixels = s.data;
  if (pixels.empty()) {
    // Rows are padded to a multiple of four bytes: 13 pixels of 4 bits are 52 bits, and (52 + 31)
    // / 32 * 4 gives 8 bytes.
    const size_t rowBytes = (static_cast<size_t>(s.width) * s.bpp + 31) / 32 * 4;
    for (int32_t r = 0; r < s.height; ++r) {
      // r counts rows in the file and y rows of the picture, so in a bottom-up file the first row
      // written is y = height - 1.
      const int32_t y = s.topDown ? r : s.height - 1 - r;
      std::vector<uint8_t> row(rowBytes, 0);
      for (int32_t x = 0; x < s.width; ++x) {
        uint32_t v = s.values[y * s.width + x];
        switch (s.bpp) {
          // The leftmost pixel takes the highest bit, and at 4 bits the high half of the byte.
          case 1: row[x / 8] |= uint8_t(v << (7 - x % 8)); break;
          case 4: row[x / 2] |= uint8_t(x % 2 ? v : v << 4); break;
          case 8: row[x] = uint8_t(v); break;
          case 16: row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8); break;
          case 24: row[3 * x] = uint8_t(v), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v >> 16); break;
          case 32: for (int k = 0; k < 4; ++k) row[4 * x + k] = uint8_t(v >> (8 * k)); break;
        }
      }
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  }
  std::vector<uint8_t> file = {'B', 'M'};
  // The 14 bytes are this file header: signature, file size, a zero field and the offset of the
  // pixels.
  put32(file, static_cast<uint32_t>(14 + info.size() + pixels.size())), put32(file, 0),
      put32(file, static_cast<uint32_t>(14 + info.size()));
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Gives repeatable indices below `mod`, so they fit the depth. For width 3, height 2 and 256 they
// are 0, 7, 14, 22, 29, 36.
std::vector<uint32_t> indices(int32_t w, int32_t h, uint32_t mod) {
  std::vector<uint32_t> v(w * h);
  for (size_t i = 0; i < v.size(); ++i) v[i] = (i * 7 + i / w) % mod;
  return v;
}

std::string errorOf(const std::vector<uint8_t>& file) {
  try {
    TNimbusBitmap b;
    LoadImageBytes(b, file);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(decoded)";
}

TEST(NimbusBmp, PalettedDepthsHeadersAndRowOrders) {
  for (uint16_t bpp : {1, 4, 8})
    for (uint32_t header : {12u, 40u, 124u})
      for (bool topDown : {false, true}) {
        if (header == 12 && topDown) continue;  // the old header has no sign
        SCOPED_TRACE(testing::Message() << bpp << " bits, header " << header << (topDown ? ", top-down" : ""));
        BmpShape s{.headerSize = header, .width = 13, .height = 5, .bpp = bpp, .topDown = topDown};
        s.values = indices(13, 5, 1u << bpp);
        TNimbusBitmap b;
        DecodeBmp(b, writeBmp(s));
        ASSERT_EQ(b.Width, 13);
        ASSERT_EQ(b.Height, 5);
        EXPECT_EQ(b.BitsPerPixel, bpp);
        EXPECT_TRUE(b.Paletted);
        // The decoder unpacks to one byte for each pixel at any depth and puts the top row first,
        // whatever the order in the file.
        EXPECT_EQ(std::vector<uint32_t>(b.Pixels.begin(), b.Pixels.end()), s.values);
        // The last entry is the one to check: reading entries with the wrong width moves it
        // furthest.
        auto last = paletteColor((1u << bpp) - 1);
        EXPECT_EQ(b.Palette[(1u << bpp) - 1], (TPaletteEntry{last[0], last[1], last[2], 0}));
      }
}

TEST(NimbusBmp, ShortPaletteLeavesTheRestBlack) {
  BmpShape s{.width = 3, .height = 1, .bpp = 8, .paletteCount = 4};
  s.values = {0, 3, 200};
  TNimbusBitmap b;
  DecodeBmp(b, writeBmp(s));
  // Index 200 has no stored colour, yet the pixel keeps it; only its palette entry is black.
  EXPECT_EQ(b.Palette[3], (TPaletteEntry{9, 16, 252, 0}));
  EXPECT_EQ(b.Palette[4], TPaletteEntry{});
  EXPECT_EQ(b.Pixels[2], 200);
}

TEST(NimbusBmp, TruecolourDepthsStayTruecolour) {
  struct Case {
    const char* name;
    BmpShape shape;
    // Three bytes a pixel, blue first, top row first and without row padding. Channels of 5 bits
    // are stretched to 8, so 31 becomes 255, 16 becomes 132 and 1 becomes 8. In the V4 case the
    // masks put red in the lowest byte, so 0x00C08040 has red 0x40 and blue 0xC0.
    std::vector<uint8_t> expectedBgr;
  } cases[] = {
      {"24-bit", {.width = 2, .height = 2, .bpp = 24, .values = {0x102030, 0x405060, 0x708090, 0xA0B0C0}},
       {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0}},
      {"24-bit top-down", {.width = 2, .height = 2, .bpp = 24, .topDown = true, .values = {0x102030, 0x405060, 0x708090, 0xA0B0C0}},
       {0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0x90, 0x80, 0x70, 0xC0, 0xB0, 0xA0}},
      {"32-bit", {.width = 1, .height = 2, .bpp = 32, .values = {0xFF112233, 0x00445566}},
       {0x33, 0x22, 0x11, 0x66, 0x55, 0x44}},
      {"16-bit 5-5-5", {.width = 2, .height = 1, .bpp = 16, .values = {0x7C00, 0x0001 | 0x0200}},
       {0, 0, 255, 8, 132, 0}},
      {"16-bit 5-6-5 bit fields", {.width = 2, .height = 1, .bpp = 16, .compression = 3,
                                   .masks = {0xF800, 0x07E0, 0x001F}, .values = {0x07E0, 0xF81F}},
       {0, 255, 0, 255, 0, 255}},
      {"32-bit bit fields in a V4 header", {.headerSize = 108, .width = 1, .height = 1, .bpp = 32, .compression = 3,
                                            .masks = {0x000000FF, 0x0000FF00, 0x00FF0000}, .values = {0x00C08040}},
       {0xC0, 0x80, 0x40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TNimbusBitmap b;
    DecodeBmp(b, writeBmp(c.shape));
    // The fourth byte of a 32-bit pixel is dropped: 0xFF and 0x00 there give the same kind of
    // result.
    EXPECT_FALSE(b.Paletted);
    EXPECT_EQ(b.BitsPerPixel, c.shape.bpp);
    EXPECT_EQ(b.Pixels, c.expectedBgr);
  }
}

TEST(NimbusBmp, RunLengthEncoded) {
  BmpShape rle8{.width = 5, .height = 3, .bpp = 8, .compression = 1};
  rle8.data = {3, 5,                 // bottom row: 5 5 5
               0, 3, 1, 2, 3, 0,     // absolute: 1 2 (3 falls off the row), padded
               0, 0,                 // end of line
               0, 2, 2, 1,           // delta: right 2, up 1
               2, 9,                 // top row from x 2: 9 9
               0, 1};                // end of bitmap
  TNimbusBitmap b;
  DecodeBmp(b, writeBmp(rle8));
  EXPECT_EQ(b.BitsPerPixel, 8);
  // Pixels that no code touches stay 0. The delta starts at the left of the middle row and lands
  // at x 2 of the top row, so the middle row is skipped whole.
  EXPECT_EQ(b.Pixels, (std::vector<uint8_t>{0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 5, 5, 5, 1, 2}));

  BmpShape rle4{.width = 5, .height = 1, .bpp = 4, .compression = 2};
  rle4.data = {3, 0xAB, 0, 3, 0xCD, 0xE0, 0, 1};
  // The run of 3 alternates the two halves of 0xAB: 10, 11, 10. The absolute run then brings 12,
  // 13 and 14, of which 14 falls off the row. As `b` is reused, the exact comparison also shows
  // that the earlier 15 pixels are gone.
  DecodeBmp(b, writeBmp(rle4));
  EXPECT_EQ(b.BitsPerPixel, 4);
  EXPECT_EQ(b.Pixels, (std::vector<uint8_t>{10, 11, 10, 12, 13}));

  // Ends without an end-of-bitmap code once every row is done.
  rle8.data = {5, 1, 0, 0, 5, 2, 0, 0, 5, 3, 0, 0};
  DecodeBmp(b, writeBmp(rle8));
  // The rows were stored bottom first, so the 3s written last are the top row.
  EXPECT_EQ(b.Pixels[0], 3);
  EXPECT_EQ(b.Pixels[14], 1);
}

TEST(NimbusBmp, MalformedFilesAreInvalidBitmaps) {
  BmpShape good{.width = 6, .height = 4, .bpp = 8};
  good.values = indices(6, 4, 256);
  const auto file = writeBmp(good);
  // Rebuilds the file from an altered shape, so sizes and offsets stay consistent with the change.
  auto changed = [&](auto change) {
    BmpShape s = good;
    change(s);
    return writeBmp(s);
  };
  // Overwrites four bytes of a copy of the finished file and leaves everything else as it was.
  // Offset 10 is the start of the pixels, 14 the header size, 18 the width and 22 the height.
  auto patched = [&](size_t at, uint32_t v) {
    auto f = file;
    for (int k = 0; k < 4; ++k) f[at + k] = uint8_t(v >> (8 * k));
    return f;
  };
  // The base file has 1110 bytes: 14 + 40 of headers, 1024 of palette and 32 of pixels. A cut at
  // 30 thus falls in the info header and one at 100 in the palette. The extreme sizes aim at the
  // arithmetic: 0x80000000 has no positive 32-bit counterpart, and 100000 * 100000 exceeds 32
  // bits.
  struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"signature", [&] { auto f = file; f[1] = 'X'; return f; }()},
      {"pixel data cut short", std::vector<uint8_t>(file.begin(), file.end() - 1)},
      {"cut inside the palette", std::vector<uint8_t>(file.begin(), file.begin() + 100)},
      {"cut inside the header", std::vector<uint8_t>(file.begin(), file.begin() + 30)},
      {"header size 20", patched(14, 20)},
      {"data offset beyond the file", patched(10, 100000)},
      {"7 bits a pixel", changed([](BmpShape& s) { s.bpp = 7; s.data = {0}; })},
      {"RLE8 with 4 bits", changed([](BmpShape& s) { s.bpp = 4; s.compression = 1; s.data = {0, 1}; })},
      {"RLE top-down", changed([](BmpShape& s) { s.compression = 1; s.topDown = true; s.data = {0, 1}; })},
      {"RLE running out", changed([](BmpShape& s) { s.compression = 1; s.data = {2, 1, 0, 0}; })},
      {"RLE absolute run past the end", changed([](BmpShape& s) { s.compression = 1; s.data = {0, 9, 1, 2}; })},
      {"JPEG compression", changed([](BmpShape& s) { s.compression = 4; })},
      {"negative width", patched(18, uint32_t(-6))},
      {"most negative height", patched(22, 0x80000000u)},
      {"100000 x 100000 in a small file", [&] { auto f = patched(18, 100000); for (int k = 0; k < 4; ++k) f[22 + k] = f[18 + k]; return f; }()},
      {"zero width", patched(18, 0)},
      {"empty file", {}},
  };
  for (const auto& c : cases) {
    // Only the empty file is this short; it fails while the first bytes are read, before a decoder
    // is chosen.
    const std::string expected = c.file.size() < 4 ? "Stream read error" : "Invalid Bitmap Image.";
    EXPECT_EQ(errorOf(c.file), expected) << c.name;
  }
  // The unchanged file decodes, so the failures above come from the changes and not from the base.
  EXPECT_EQ(errorOf(file), "(decoded)");
}

TEST(NimbusBmp, SheetsTakeOnly8BitPictures) {
  test::TempFolder dir;
  BmpShape eight{.width = 3, .height = 2, .bpp = 8};
  eight.values = indices(3, 2, 256);
  BmpShape four = eight;
  four.bpp = 4;
  // The indices must be made anew below 16, as a larger one would spill into the neighbouring
  // pixel's half of the byte.
  four.values = indices(3, 2, 16);
  BmpShape truecolour{.width = 3, .height = 2, .bpp = 24, .values = std::vector<uint32_t>(6, 0x123456)};
  WriteFileBytes(dir.Path() + "8.bmp", writeBmp(eight));
  WriteFileBytes(dir.Path() + "4.bmp", writeBmp(four));
  WriteFileBytes(dir.Path() + "24.bmp", writeBmp(truecolour));

  TNimbusSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadImage(dir.Path() + "8.bmp", true);
  EXPECT_EQ(sheet.Width(), 3);
  EXPECT_EQ(std::vector<uint32_t>(sheet.Pixels(), sheet.Pixels() + 6), eight.values);
  for (const char* name : {"4.bmp", "24.bmp"}) {
    try {
      sheet.LoadImage(dir.Path() + name, true);
      // Records the failure and goes on, so the second file is still tried.
      ADD_FAILURE() << name << " accepted";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Inavlid image format") << name;
    }
  }
}

}  // namespace
}  // namespace veldra
