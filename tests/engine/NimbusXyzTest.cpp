/*
 * Builds XYZ files in memory and checks that the reader and writer agree on them. rawPicture makes
 * the unpacked body, xyzFile compresses it behind an eight-byte header, and the result goes to
 * DecodeXyz or, through LoadImageBytes, to the general loader. Size and body are given separately,
 * so a test can make them disagree and pin down which error comes back.
 */
#include "engine/NimbusXyz.h"

#include <zlib.h>

#include "base/Errors.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

std::vector<uint8_t> xyzFile(uint16_t w, uint16_t h, const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> packed(compressBound(raw.size()));
  uLongf n = packed.size();
  compress(packed.data(), &n, raw.data(), raw.size());
  packed.resize(n);
  // Sizes are stored low byte first: a width of 300 becomes 44, 1.
  const uint8_t header[8] = {'X', 'Y', 'Z', '1', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
  std::vector<uint8_t> f(8 + packed.size());
  std::copy(header, header + 8, f.begin());
  std::copy(packed.begin(), packed.end(), f.begin() + 8);
  return f;
}

// The body is 256 RGB triples, then one byte per pixel. Bytes wrap at 256, so entry 1 is 21, 28,
// 35 and the pixels start 1, 4, 7.
std::vector<uint8_t> rawPicture(int w, int h) {
  std::vector<uint8_t> raw(768 + w * h);
  for (int i = 0; i < 768; ++i) raw[i] = static_cast<uint8_t>(i * 7);
  for (int i = 0; i < w * h; ++i) raw[768 + i] = static_cast<uint8_t>(i * 3 + 1);
  return raw;
}

// A file that loads gives "(decoded)", which equals no expected message, so a missing error fails
// the comparison.
std::string errorOf(const std::vector<uint8_t>& file) {
  try {
    TNimbusBitmap b;
    LoadImageBytes(b, file);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(decoded)";
}

TEST(NimbusXyz, DecodesPaletteAndRows) {
  const auto raw = rawPicture(300, 2);  // width above 255: both size bytes matter
  TNimbusBitmap b;
  DecodeXyz(b, xyzFile(300, 2, raw));
  ASSERT_EQ(b.Width, 300);
  ASSERT_EQ(b.Height, 2);
  EXPECT_TRUE(b.IsPaletted8());
  EXPECT_EQ(b.Palette[1], (TPaletteEntry{21, 28, 35, 0}));
  EXPECT_EQ(b.Palette[255], (TPaletteEntry{uint8_t(765 * 7), uint8_t(766 * 7), uint8_t(767 * 7), 0}));
  EXPECT_EQ(std::vector<uint8_t>(b.Pixels.begin(), b.Pixels.end()), std::vector<uint8_t>(raw.begin() + 768, raw.end()));
}

TEST(NimbusXyz, EncodeRoundTrips) {
  TNimbusBitmap b;
  b.Reset(5, 4, 8, true);
  for (size_t i = 0; i < b.Pixels.size(); ++i) b.Pixels[i] = static_cast<uint8_t>(i * 11);
  b.Palette[3] = {1, 2, 3, 0};
  TNimbusBitmap back;
  LoadImageBytes(back, EncodeXyz(b));
  EXPECT_EQ(back.Pixels, b.Pixels);
  EXPECT_EQ(back.Palette, b.Palette);
}

TEST(NimbusXyz, ShortStreamLeavesBlackTail) {
  auto raw = rawPicture(4, 4);
  raw.resize(768 + 6);
  TNimbusBitmap b;
  DecodeXyz(b, xyzFile(4, 4, raw));
  EXPECT_EQ(b.Pixels, (std::vector<uint8_t>{1, 4, 7, 10, 13, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(NimbusXyz, BrokenFilesGiveTheirErrors) {
  auto truncated = xyzFile(4, 4, rawPicture(4, 4));
  // A zlib stream ends in a four-byte checksum, so this cuts into the checksum and leaves the
  // pixel data whole.
  truncated.resize(truncated.size() - 3);
  auto corrupt = xyzFile(4, 4, rawPicture(4, 4));
  // Byte 10 follows the file header and the two zlib header bytes. It opens the first deflate
  // block, and the flip changes its type bits.
  corrupt[10] ^= 0x55;
  struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* error;
  } cases[] = {
      {"zero width", xyzFile(0, 4, rawPicture(0, 4)), "Invalid Bitmap Image."},
      {"zero height", xyzFile(4, 0, rawPicture(4, 0)), "Invalid Bitmap Image."},
      {"more data than the picture", xyzFile(2, 2, rawPicture(4, 4)), "Zlib Error"},
      {"cut compressed stream", truncated, "Zlib Error"},
      {"corrupt compressed stream", corrupt, "Zlib Error"},
      {"no compressed stream", {'X', 'Y', 'Z', '1', 1, 0, 1, 0}, "Zlib Error"},
      {"header cut short", {'X', 'Y', 'Z', '1', 1, 0}, "Stream read error"},
      {"65535 x 65535 in a few bytes", xyzFile(65535, 65535, rawPicture(1, 1)), "Invalid XYZ Image"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.file), c.error) << c.name;

  TNimbusBitmap b;
  try {
    DecodeXyz(b, std::vector<uint8_t>{'X', 'Y', 'Z', '2', 1, 0, 1, 0});
    FAIL();
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Invalid XYZ Image");
  }
  // Zlib errors are of the base class, not the invalid-graphic one.
  try {
    // errorOf catches the base class and cannot tell the two apart, so the class is checked here,
    // with the derived handler first.
    DecodeXyz(b, corrupt);
    FAIL();
  } catch (const EInvalidGraphic&) {
    FAIL() << "zlib error raised as invalid graphic";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Zlib Error");
  }
}

}  // namespace
}  // namespace veldra
