/*
 * Opens bitmap fonts at 12 dots and checks their charset names, metrics and glyphs, and that files
 * which are no fonts give null. The faces come from an installed font package, so those tests skip
 * without it, while the last test writes its own files. Characters are asked for by the font's own
 * codes, not by Unicode.
 */
#include "platform/FontFace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

const std::string kFolder = "/usr/share/fonts/X11/misc/";

// Returns null for an absent file and leaves the skip to the caller, because GTEST_SKIP returns
// from the function it stands in and so must be in the test body.
std::unique_ptr<FontFace> openOrSkip(const std::string& file) {
  if (!std::filesystem::exists(kFolder + file)) return nullptr;
  return FontFace::Open(kFolder + file, 12);
}

// Bits holds one byte for each dot, so the sum counts the set dots.
int32_t inkCount(const GlyphBitmap& g) {
  int32_t n = 0;
  for (uint8_t b : g.Bits) n += b;
  return n;
}

struct FaceCase {
  const char* File;
  const char* Charset;
  uint32_t Code;  // a character the face has
  int32_t Advance;
  uint32_t Missing;  // a code it lacks
};

TEST(FontFace, ReadsTheShinonomeFacesByTheirOwnCodes) {
  // In JIS X 0208 the high byte less 0x20 is the row, so 0x2F21 asks for row 15.
  const FaceCase cases[] = {
      {"shnmk12.pcf.gz", "JISX0208.1990-0", 0x3021, 12, 0x2F21},     // 亜; row 15 is empty
      {"shnmk12min.pcf.gz", "JISX0208.1990-0", 0x2422, 12, 0x2F21},  // あ
      {"shnm6x12a.pcf.gz", "ISO8859-1", 0xE9, 6, 0x3042},            // é; no kana in Latin-1
      {"shnm6x12r.pcf.gz", "JISX0201.1976-0", 0xB1, 6, 0x100},       // ｱ; codes are bytes
  };
  for (const FaceCase& c : cases) {
    auto face = openOrSkip(c.File);
    if (!face) GTEST_SKIP() << "xfonts-shinonome is not installed";
    EXPECT_EQ(face->Charset(), c.Charset) << c.File;
    EXPECT_EQ(face->Ascent(), 10) << c.File;
    GlyphBitmap glyph;
    ASSERT_TRUE(face->Glyph(c.Code, glyph)) << c.File;
    EXPECT_EQ(glyph.Advance, c.Advance) << c.File;
    EXPECT_EQ(glyph.Rows, 12) << c.File;
    EXPECT_EQ(glyph.Bits.size(), static_cast<size_t>(glyph.Width * glyph.Rows));
    EXPECT_GT(inkCount(glyph), 8) << c.File;
    // A failed lookup must leave the caller's glyph as it was; the width of 99 shows whether it
    // was touched.
    GlyphBitmap untouched;
    untouched.Width = 99;
    EXPECT_FALSE(face->Glyph(c.Missing, untouched)) << c.File;
    EXPECT_EQ(untouched.Width, 99);
  }
}

TEST(FontFace, TheTwoFullWidthFacesDiffer) {
  auto gothic = openOrSkip("shnmk12.pcf.gz");
  auto mincho = openOrSkip("shnmk12min.pcf.gz");
  if (!gothic || !mincho) GTEST_SKIP() << "xfonts-shinonome is not installed";
  GlyphBitmap a, b;
  // The kana differ; at 12 dots the kanji are shared.
  ASSERT_TRUE(gothic->Glyph(0x2422, a));
  ASSERT_TRUE(mincho->Glyph(0x2422, b));
  EXPECT_NE(a.Bits, b.Bits);
}

// Content that is no font, a missing file and an empty one all end in null, not in an exception.
TEST(FontFace, FilesThatAreNotFontsGiveNothing) {
  test::TempFolder folder;
  std::ofstream(folder.Path() + "junk.pcf.gz") << "not a font at all";
  EXPECT_EQ(FontFace::Open(folder.Path() + "junk.pcf.gz", 12), nullptr);
  EXPECT_EQ(FontFace::Open(folder.Path() + "missing.pcf.gz", 12), nullptr);
  std::ofstream(folder.Path() + "empty");
  EXPECT_EQ(FontFace::Open(folder.Path() + "empty", 12), nullptr);
}

}  // namespace
}  // namespace veldra::platform
