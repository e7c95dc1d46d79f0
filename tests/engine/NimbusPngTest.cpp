/*
 * Checks DecodePng from two sides: pictures written by libpng must decode to the rows and palette
 * libpng reads back, and files built or damaged by hand must give fixed pixels or an exact error
 * text. To alter a good file, a test splits it into chunks, edits the list and joins it again.
 * expectSameAsLibpng judges accepted files, while decodeError turns a rejection into a string that
 * tables can hold. The tests share no state, so their order does not matter.
 */
#include "engine/NimbusPng.h"

#include <png.h>
#include <zlib.h>

#include "base/Errors.h"
#include "engine/PngOracle.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::JoinPngChunks;
using test::MakePicture;
using test::PngChunk;
using test::PngPicture;
using test::ReadPngWithLibpng;
using test::ResplitIdat;
using test::SplitPngChunks;
using test::WritePngWithLibpng;

// Our decoding compared with libpng's raw rows and palette.
void expectSameAsLibpng(const std::vector<uint8_t>& file) {
  const PngPicture ref = ReadPngWithLibpng(file);
  TNimbusBitmap bitmap;
  DecodePng(bitmap, file);
  ASSERT_EQ(bitmap.Width, ref.width);
  ASSERT_EQ(bitmap.Height, ref.height);
  if (ref.colorType == PNG_COLOR_TYPE_PALETTE) {
    ASSERT_TRUE(bitmap.IsPaletted8());
    ASSERT_EQ(bitmap.Pixels, ref.rows);
    for (size_t i = 0; i < 256; ++i) {
      TPaletteEntry expected{};
      // A palette of 15 bytes fills entries 0 to 4 (3 * 4 + 2 = 14 is still inside); from entry 5
      // on, black is expected.
      if (3 * i + 2 < ref.palette.size()) expected = {ref.palette[3 * i], ref.palette[3 * i + 1], ref.palette[3 * i + 2], 0};
      ASSERT_EQ(bitmap.Palette[i], expected) << "palette entry " << i;
    }
  } else {
    ASSERT_EQ(bitmap.BitsPerPixel, 24);
    ASSERT_FALSE(bitmap.Paletted);
    std::vector<uint8_t> bgr = ref.rows;
    // libpng gives red first and the bitmap stores blue first, so the outer bytes of each triple
    // change places. Writing the bound as i + 2 < size avoids unsigned wrap-around on an empty
    // vector.
    for (size_t i = 0; i + 2 < bgr.size(); i += 3) std::swap(bgr[i], bgr[i + 2]);
    ASSERT_EQ(bitmap.Pixels, bgr);
  }
}

// Returns the decoder's message, or "(decoded)" when the file is accepted, so a wrongly accepted
// file shows up as a plain text mismatch. Exceptions of other types pass through and fail the
// test.
std::string decodeError(const std::vector<uint8_t>& file) {
  try {
    TNimbusBitmap bitmap;
    DecodePng(bitmap, file);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(decoded)";
}

struct FilterCase {
  const char* name;
  int filters;
};
const FilterCase kFilters[] = {{"none", PNG_FILTER_NONE}, {"sub", PNG_FILTER_SUB},     {"up", PNG_FILTER_UP},
                               {"average", PNG_FILTER_AVG}, {"paeth", PNG_FILTER_PAETH}, {"all", PNG_ALL_FILTERS}};

TEST(NimbusPng, EveryFilterAndKindMatchesLibpng) {
  for (int colorType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB})
    for (const FilterCase& f : kFilters)
      for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{64, 33}, std::pair{201, 3}}) {
        SCOPED_TRACE(testing::Message() << "colour type " << colorType << ", filter " << f.name << ", " << w << "x" << h);
        // A failed ASSERT inside the helper only leaves the helper, so the loops go on and the
        // trace names each failing combination.
        expectSameAsLibpng(WritePngWithLibpng(MakePicture(w, h, colorType, w * 31 + h), f.filters));
      }
}

TEST(NimbusPng, ShortPaletteLeavesTheRestBlack) {
  PngPicture p = MakePicture(9, 4, PNG_COLOR_TYPE_PALETTE, 3);
  // Keeps each index within 0 to 4, the five entries that remain after the palette is cut to 15
  // bytes.
  for (uint8_t& v : p.rows) v %= 5;
  p.palette.resize(15);
  expectSameAsLibpng(WritePngWithLibpng(p, 0));
}

TEST(NimbusPng, ImageDataSplitAnywhereDecodesTheSame) {
  for (int colorType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_RGB}) {
    const auto file = WritePngWithLibpng(MakePicture(50, 20, colorType, 9), PNG_ALL_FILTERS, 9);
    TNimbusBitmap whole;
    DecodePng(whole, file);
    // A first chunk of 1 byte cuts even the two-byte zlib header apart. 51 and 151 equal one
    // unpacked row with its filter byte (50 + 1 and 3 * 50 + 1), though the cuts fall in the
    // compressed stream.
    const std::vector<size_t> cuts[] = {{1}, {2, 3, 5, 7}, {50}, {51}, {151}, {1000, 1}, {4096}};
    for (const auto& sizes : cuts) {
      SCOPED_TRACE(testing::Message() << "first chunk size " << sizes[0]);
      const auto split = ResplitIdat(file, sizes);
      TNimbusBitmap bitmap;
      DecodePng(bitmap, split);
      EXPECT_EQ(bitmap.Pixels, whole.Pixels);
      expectSameAsLibpng(split);
    }
  }
}

TEST(NimbusPng, WrongCrcsDecodeLikeTheirCorrectTwin) {
  const auto file = WritePngWithLibpng(MakePicture(20, 10, PNG_COLOR_TYPE_PALETTE, 4), PNG_ALL_FILTERS);
  const auto twin = JoinPngChunks(SplitPngChunks(file), true);
  // Without this check the test would prove nothing if joining gave back identical bytes.
  ASSERT_NE(file, twin);
  TNimbusBitmap a, b;
  DecodePng(a, file);
  DecodePng(b, twin);
  EXPECT_EQ(a.Pixels, b.Pixels);
  EXPECT_EQ(a.Palette, b.Palette);
}

TEST(NimbusPng, OtherChunksAreSkippedAndUnknownFiltersLeaveRowsAsTheyAre) {
  // Built by hand: a filter byte of 7 is no filter to us (libpng refuses it).
  const std::vector<uint8_t> raw = {0, 1, 2, 3, 7, 4, 5, 6, 1, 1, 1, 1};  // rows: none; "7"; sub
  std::vector<uint8_t> packed(compressBound(raw.size()));
  // compress reads n as the room available and overwrites it with the packed length, hence the
  // resize afterwards.
  uLongf n = packed.size();
  compress(packed.data(), &n, raw.data(), raw.size());
  packed.resize(n);
  const std::vector<uint8_t> ihdr = {0, 0, 0, 3, 0, 0, 0, 3, 8, 3, 0, 0, 0};
  const auto file = JoinPngChunks({{"IHDR", ihdr},
                                   {"gAMA", {0, 0, 177, 143}},
                                   {"PLTE", {9, 8, 7}},
                                   {"tRNS", {0}},
                                   {"IDAT", packed},
                                   {"tEXt", {'a', 0, 'b'}},
                                   {"IEND", {}}});
  TNimbusBitmap bitmap;
  DecodePng(bitmap, file);
  // The sub row 1 1 1 adds up from the left to 1, 2, 3; the row with filter 7 keeps its bytes 4,
  // 5, 6.
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(bitmap.Palette[0], (TPaletteEntry{9, 8, 7, 0}));
}

TEST(NimbusPng, UnsupportedKindsAreRejected) {
  struct {
    const char* name;
    int colorType, bitDepth;
    bool interlaced;
  } cases[] = {{"interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
               {"4-bit indexed", PNG_COLOR_TYPE_PALETTE, 4, false},
               {"greyscale", PNG_COLOR_TYPE_GRAY, 8, false},
               {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
               {"truecolour with alpha", PNG_COLOR_TYPE_RGBA, 8, false},
               {"16-bit truecolour", PNG_COLOR_TYPE_RGB, 16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PngPicture p = MakePicture(8, 8, c.colorType, 1);
    p.bitDepth = c.bitDepth;
    p.interlaced = c.interlaced;
    // 512 zero bytes cover the largest layout, four channels of 16 bits; the 16-bit truecolour
    // case needs only 384. Zeros are also valid indices for any palette.
    p.rows.assign((8 * 8 * 4 * 16 / 8), 0);
    // A 4-bit image may have at most 16 entries, which is 3 << 4 = 48 bytes.
    if (c.bitDepth < 8) p.palette.resize(3 << c.bitDepth);
    EXPECT_EQ(decodeError(WritePngWithLibpng(p, 0)), "Unsupported PNG Image");
  }
}

// Broken files end with the decoder's own error, never a hang, a crash or a huge allocation.
TEST(NimbusPng, BrokenFilesGiveTheirErrors) {
  const auto good = WritePngWithLibpng(MakePicture(40, 30, PNG_COLOR_TYPE_PALETTE, 2), PNG_ALL_FILTERS);
  const auto chunks = SplitPngChunks(good);
  // Each case edits its own copy of the chunk list, so damage never carries over to the next case.
  auto with = [&](auto change) {
    auto c = chunks;
    change(c);
    return JoinPngChunks(c);
  };
  // Returns a reference into the caller's list so that edits reach the joined file, and throws
  // when the chunk is absent so that a case cannot silently change nothing.
  auto find = [](std::vector<PngChunk>& c, const char* type) -> PngChunk& {
    for (PngChunk& k : c)
      if (k.type == type) return k;
    throw std::runtime_error("no chunk");
  };
  const std::vector<uint8_t> hugeIhdr = {0, 0, 255, 255, 0, 0, 255, 255, 8, 2, 0, 0, 0};

  // The sizes are chosen at the limits: 771 bytes of PLTE are 257 entries, one too many. Cutting
  // 12 bytes removes exactly the IEND chunk (length, type and CRC), so the next read finds
  // nothing; cutting 20 also takes 8 bytes from the chunk before it, whose length then reaches
  // past the end. The garbage case keeps the two zlib header bytes, so the failure comes from the
  // deflate data itself.
  struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;
  } cases[] = {
      {"signature", [&] { auto f = good; f[1] = 'p'; return f; }(), "Invalid PNG Image"},
      {"IHDR too long", with([&](auto& c) { find(c, "IHDR").data.push_back(0); }), "Invalid PNG Image"},
      {"IHDR too short", with([&](auto& c) { find(c, "IHDR").data.pop_back(); }), "Invalid PNG Image"},
      {"second IHDR", with([&](auto& c) { c.insert(c.begin() + 1, c[0]); }), "Invalid PNG Image"},
      {"IDAT before IHDR", with([&](auto& c) { std::swap(c[0], c[c.size() - 2]); }), "Invalid PNG Image"},
      {"PLTE too long", with([&](auto& c) { find(c, "PLTE").data.resize(771); }), "Invalid PNG Image"},
      {"IEND with data", with([&](auto& c) { find(c, "IEND").data.push_back(1); }), "Invalid PNG Image"},
      {"corrupt image data", with([&](auto& c) { find(c, "IDAT").data[0] = 0xFF; }), "Invalid PNG Image"},
      {"garbage inside the data", with([&](auto& c) { auto& d = find(c, "IDAT").data; std::fill(d.begin() + 2, d.end(), 0xFF); }),
       "Invalid PNG Image"},
      {"data stops inside a row", with([&](auto& c) { auto& d = find(c, "IDAT").data; d.resize(d.size() / 2); }),
       "Invalid PNG Image"},
      {"truecolour of 65535 x 65535 in a small file", with([&](auto& c) { find(c, "IHDR").data = hugeIhdr; }),
       "Invalid PNG Image"},
      {"4-bit depth", with([&](auto& c) { find(c, "IHDR").data[8] = 4; }), "Unsupported PNG Image"},
      {"file cut before IEND", std::vector<uint8_t>(good.begin(), good.end() - 12), "Stream read error"},
      {"chunk longer than the file", std::vector<uint8_t>(good.begin(), good.end() - 20), "Invalid PNG Image"},
      {"only the signature", std::vector<uint8_t>(good.begin(), good.begin() + 8), "Stream read error"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeError(c.file), c.error) << c.name;
}

TEST(NimbusPng, StreamEndingAtARowBoundaryLeavesTheRestBlack) {
  PngPicture p = MakePicture(4, 3, PNG_COLOR_TYPE_PALETTE, 5);
  std::vector<uint8_t> raw = {0, 1, 2, 3, 4};  // only the first row
  std::vector<uint8_t> packed(compressBound(raw.size()));
  uLongf n = packed.size();
  compress(packed.data(), &n, raw.data(), raw.size());
  packed.resize(n);
  // A 4 x 3 picture needs 15 unpacked bytes and the stream ends properly after 5, so two rows stay
  // 0. The second IDAT lies after the stream's end, and the missing PLTE is accepted too.
  const auto file = JoinPngChunks(
      {{"IHDR", {0, 0, 0, 4, 0, 0, 0, 3, 8, 3, 0, 0, 0}}, {"IDAT", packed}, {"IDAT", {1, 2, 3}}, {"IEND", {}}});
  TNimbusBitmap bitmap;
  DecodePng(bitmap, file);
  EXPECT_EQ(bitmap.Pixels, (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(NimbusPng, EmptyImageDataChunksAndSurplusDataAreHarmless) {
  const auto file = WritePngWithLibpng(MakePicture(10, 6, PNG_COLOR_TYPE_RGB, 6), PNG_ALL_FILTERS);
  auto chunks = SplitPngChunks(file);
  std::vector<PngChunk> out;
  for (const PngChunk& c : chunks) {
    // An empty chunk gives inflate no input, and zlib reports a lack of progress as Z_BUF_ERROR;
    // the decoder must not take that for damage.
    if (c.type == "IDAT") out.push_back({"IDAT", {}});
    out.push_back(c);
    if (c.type == "IDAT") out.push_back({"IDAT", {0xDE, 0xAD}});  // after the stream's end: ignored
  }
  TNimbusBitmap a, b;
  DecodePng(a, file);
  DecodePng(b, JoinPngChunks(out));
  EXPECT_EQ(a.Pixels, b.Pixels);
}

}  // namespace
}  // namespace veldra
