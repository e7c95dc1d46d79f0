#include "game/GameFont.h"

#include <gtest/gtest.h>

#include <set>

#include "support/UiTestSupport.h"
#include "game/ResourceLookup.h"
#include "platform/Compatibility.h"
#include "platform/FontFace.h"
#include "platform/TextEncoding.h"

namespace veldra {
namespace {

bool blank(const TGlyphMask& m) {
  for (uint16_t row : m)
    if (row) return false;
  return true;
}

// The mask a face gives for one of its codes, placed as the game font places it.
TGlyphMask faceMask(const char* file, uint32_t code) {
  auto face = platform::FontFace::Open(std::string(TGameFont::kDefaultFolder) + file, 12);
  TGlyphMask mask{};
  platform::GlyphBitmap g;
  if (!face || !face->Glyph(code, g)) return mask;
  // Within the 12 x 12 cell: larger faces (WenQuanYi) reach beyond it.
  for (int32_t y = 0; y < g.Rows; ++y) {
    const int32_t row = face->Ascent() - g.Top + y;
    for (int32_t x = 0; x < g.Width; ++x)
      if (row >= 0 && row < 12 && g.Left + x >= 0 && g.Left + x < 12 && g.Pixel(x, y))
        mask[row] |= static_cast<uint16_t>(1u << (g.Left + x));
  }
  return mask;
}

class GameFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!font_.Complete()) GTEST_SKIP() << "xfonts-shinonome is not installed";
  }
  void TearDown() override {
    platform::SetGameEncoding(platform::kDefaultGameEncoding);
    font_.UpdateEncoding();
  }
  TGameFont font_{TGameFont::kDefaultFolder};
};

TEST_F(GameFontTest, ShiftJisCharactersMapToTheirJisCells) {
  const struct {
    const char* Sjis;
    uint32_t Jis;
  } cases[] = {
      {"\x81\x40", 0x2121}, {"\x81\x80", 0x2160}, {"\x82\x9F", 0x2421}, {"\x82\xF1", 0x2473}, {"\x88\x9F", 0x3021},
      {"\x89\x40", 0x3121}, {"\x9F\xFC", 0x5E7E}, {"\xE0\x40", 0x5F21}, {"\xEA\xA4", 0x7426}, {"\x83\x5C", 0x253D},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(font_.CharacterLength(c.Sjis), 2) << c.Jis;
    EXPECT_EQ(font_.Glyph(0, c.Sjis), faceMask("shnmk12.pcf.gz", c.Jis)) << std::hex << c.Jis;
    EXPECT_EQ(font_.Glyph(1, c.Sjis), faceMask("shnmk12min.pcf.gz", c.Jis)) << std::hex << c.Jis;
  }
  EXPECT_FALSE(blank(font_.Glyph(0, "\x88\x9F")));
  EXPECT_NE(font_.Glyph(0, "\x82\xA0"), font_.Glyph(1, "\x82\xA0"));  // the kana differ
  // Lead bytes beyond JIS X 0208 (user-defined area) and unassigned cells are blank.
  EXPECT_TRUE(blank(font_.Glyph(0, "\xF0\x40")));
  EXPECT_TRUE(blank(font_.Glyph(0, "\x85\x40")));
}

TEST_F(GameFontTest, SingleBytesInShiftJis) {
  EXPECT_EQ(font_.Glyph(0, "A"), faceMask("shnm6x12a.pcf.gz", 'A'));
  EXPECT_EQ(font_.Glyph(1, "A"), font_.Glyph(0, "A"));
  EXPECT_EQ(font_.Glyph(0, "\xB1"), faceMask("shnm6x12r.pcf.gz", 0xB1));  // half-width katakana
  EXPECT_FALSE(blank(font_.Glyph(0, "\xDF")));
  EXPECT_TRUE(blank(font_.Glyph(0, "\x80")));
  EXPECT_TRUE(blank(font_.Glyph(0, "\xFD")));
  EXPECT_TRUE(blank(font_.Glyph(0, "\x88")));  // a lone lead byte
  // A lead byte takes the next byte only when that can be a trail byte.
  EXPECT_EQ(font_.CharacterLength("\x88"), 1);
  EXPECT_EQ(font_.CharacterLength("\x88 "), 1);
  EXPECT_EQ(font_.CharacterLength("\x88\x7F"), 1);
  EXPECT_EQ(font_.CharacterLength("\xB1\x40"), 1);
  EXPECT_EQ(font_.CharacterLength("A\x40"), 1);
}

TEST_F(GameFontTest, SingleByteCodePagesUseTheirOwnLetters) {
  platform::ScopedExtensions kitOnly(false);
  ASSERT_TRUE(platform::SetGameEncoding("CP1252"));
  font_.UpdateEncoding();
  EXPECT_FALSE(font_.DoubleByte());
  EXPECT_EQ(font_.CharacterLength("\xE9\x40"), 1);
  EXPECT_EQ(font_.Glyph(0, "\xE9"), faceMask("shnm6x12a.pcf.gz", 0xE9));  // é
  EXPECT_FALSE(blank(font_.Glyph(0, "\xE9")));
  EXPECT_TRUE(blank(font_.Glyph(0, "\x80")));  // the euro sign: not in the face
  ASSERT_TRUE(platform::SetGameEncoding("CP1251"));
  font_.UpdateEncoding();
  EXPECT_TRUE(blank(font_.Glyph(0, "\xC0")));  // Cyrillic A: not in the face, blank
  EXPECT_EQ(font_.Glyph(0, "A"), faceMask("shnm6x12a.pcf.gz", 'A'));
  platform::SetGameEncoding(platform::kDefaultGameEncoding);
  font_.UpdateEncoding();
  EXPECT_TRUE(font_.DoubleByte());
  EXPECT_EQ(font_.CharacterLength("\xE9\x40"), 2);
}

// With the extensions: GBK, Big5 and the Korean code page by their own lead
// and trail bytes, full-width from WenQuanYi and Baekmuk; the letters of
// single-byte code pages the Latin face lacks from the Unicode 6 x 12 font.
TEST_F(GameFontTest, WithTheExtensionsOtherCodePagesDrawTheirCharacters) {
  platform::ScopedExtensions on(true);
  if (blank(faceMask("wenquanyi_9pt.pcf", 0x4E2D)) || blank(faceMask("../75dpi/gulim12.pcf.gz", 0x3021)))
    GTEST_SKIP() << "xfonts-wqy or xfonts-baekmuk is not installed";
  const struct {
    const char* Encoding;
    const char* Bytes;
    const char* Face;
    uint32_t Code;
  } cases[] = {
      {"CP950", "\xA4\xA4", "wenquanyi_9pt.pcf", 0x4E2D},        // 中 in Big5
      {"CP950", "\xB3\x5C", "wenquanyi_9pt.pcf", 0x8A31},        // 許: its trail byte is 0x5C
      {"CP936", "\xD6\xD0", "wenquanyi_9pt.pcf", 0x4E2D},        // 中 in GBK
      {"CP936", "\x81\x40", "wenquanyi_9pt.pcf", 0x4E02},        // a GBK extension character
      {"CP949", "\xB0\xA1", "../75dpi/gulim12.pcf.gz", 0x3021},  // 가, KS X 1001 cell 0x3021
      {"CP949", "\x8C\x63", "wenquanyi_9pt.pcf", 0xB620},        // 똠: only in the Korean code page, not KS X 1001
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    ASSERT_TRUE(platform::SetGameEncoding(c.Encoding));
    font_.UpdateEncoding();
    EXPECT_TRUE(font_.DoubleByte());
    EXPECT_EQ(font_.CharacterLength(c.Bytes), 2);
    EXPECT_EQ(font_.Glyph(0, c.Bytes), faceMask(c.Face, c.Code));
    EXPECT_EQ(font_.Glyph(1, c.Bytes), font_.Glyph(0, c.Bytes));
  }
  ASSERT_TRUE(platform::SetGameEncoding("CP950"));
  font_.UpdateEncoding();
  EXPECT_FALSE(blank(font_.Glyph(0, "\xA4\xA4")));
  EXPECT_EQ(font_.CharacterLength("\xB1"), 1);
  EXPECT_TRUE(blank(font_.Glyph(0, "\xB1"))) << "0xA1..0xDF are no kana outside Shift-JIS";
  EXPECT_EQ(font_.CharacterLength("\xA4\x7F"), 1) << "0x7F is no Big5 trail byte";
  EXPECT_EQ(font_.Glyph(0, "A"), faceMask("shnm6x12a.pcf.gz", 'A'));
  ASSERT_TRUE(platform::SetGameEncoding("CP1251"));
  font_.UpdateEncoding();
  EXPECT_FALSE(font_.DoubleByte());
  EXPECT_EQ(font_.Glyph(0, "\xC0"), faceMask("6x12.pcf.gz", 0x410));  // Cyrillic A
  EXPECT_FALSE(blank(font_.Glyph(0, "\xC0")));
  ASSERT_TRUE(platform::SetGameEncoding("CP1252"));
  font_.UpdateEncoding();
  EXPECT_EQ(font_.Glyph(0, "\xE9"), faceMask("shnm6x12a.pcf.gz", 0xE9)) << "the Latin face first";
  EXPECT_EQ(font_.Glyph(0, "\x80"), faceMask("6x12.pcf.gz", 0x20AC));  // the euro sign
  // Without the extensions Big5 is single bytes, as the kit has it.
  {
    platform::ScopedExtensions off(false);
    ASSERT_TRUE(platform::SetGameEncoding("CP950"));
    font_.UpdateEncoding();
    EXPECT_FALSE(font_.DoubleByte());
  }
}

TEST(GameFontFallback, WithoutFontFilesAsciiComesFromTheBuiltInFont) {
  ::testing::internal::CaptureStderr();
  TGameFont font("/nonexistent/fonts");
  const std::string warning = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1) << warning;
  EXPECT_NE(warning.find("shnmk12.pcf.gz"), std::string::npos);
  EXPECT_FALSE(font.Complete());
  EXPECT_EQ(font.Glyph(0, "A"), BuiltInGlyph('A'));
  EXPECT_TRUE(blank(font.Glyph(0, "\x88\x9F")));
  EXPECT_TRUE(blank(font.Glyph(1, "\x82\xA0")));
  EXPECT_TRUE(blank(font.Glyph(0, "\xB1")));
  ASSERT_TRUE(platform::SetGameEncoding("CP1252"));
  font.UpdateEncoding();
  EXPECT_EQ(font.Glyph(0, "z"), BuiltInGlyph('z'));
  EXPECT_TRUE(blank(font.Glyph(0, "\xE9")));
  platform::SetGameEncoding(platform::kDefaultGameEncoding);
}

TEST(BuiltInFont, EveryPrintableCharacterHasItsOwnGlyphInsideTheCell) {
  std::set<TGlyphMask> seen;
  for (int32_t c = 0x21; c <= 0x7E; ++c) {
    const TGlyphMask& m = BuiltInGlyph(static_cast<uint8_t>(c));
    EXPECT_FALSE(blank(m)) << char(c);
    EXPECT_TRUE(seen.insert(m).second) << char(c) << " looks like another character";
    for (int32_t row = 0; row < 12; ++row) EXPECT_EQ(m[row] & ~0x1F, 0) << char(c) << " is wider than 5 pixels";
    EXPECT_EQ(m[0] | m[1] | m[11], 0) << char(c);
  }
  EXPECT_TRUE(blank(BuiltInGlyph(' ')));
  EXPECT_TRUE(blank(BuiltInGlyph(0x7F)));
  EXPECT_TRUE(blank(BuiltInGlyph(0xC0)));
}

}  // namespace
}  // namespace veldra
