/*
 * Converts text between game code pages and UTF-8 in both directions, with an empty optional as
 * the answer to text or code pages that can't be converted.
 */
#include "platform/TextEncoding.h"

#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

// The trail byte 0x5C is also the ASCII backslash, so a byte-by-byte reading would take it for a
// path separator.
TEST(TextEncoding, DecodesShiftJisWithBackslashTrailBytes) {
  EXPECT_EQ(DecodeToUtf8("\x83\x5C\x95\x5C.png", kDefaultGameEncoding), "ソ表.png");
  EXPECT_EQ(EncodeFromUtf8("ソ表.png", kDefaultGameEncoding), "\x83\x5C\x95\x5C.png");
  EXPECT_EQ(DecodeToUtf8("", kDefaultGameEncoding), "");
}

TEST(TextEncoding, InvalidTextAndUnknownCodePagesGiveNothing) {
  EXPECT_FALSE(DecodeToUtf8("\x81", kDefaultGameEncoding));        // lead byte without trail
  EXPECT_FALSE(EncodeFromUtf8("\xE3\x81", kDefaultGameEncoding));  // cut UTF-8
  EXPECT_FALSE(EncodeFromUtf8("한", kDefaultGameEncoding));         // not in the code page
  EXPECT_FALSE(DecodeToUtf8("abc", "NO-SUCH-CODE-PAGE"));
  EXPECT_FALSE(IsKnownEncoding("NO-SUCH-CODE-PAGE"));
  EXPECT_TRUE(IsKnownEncoding("CP1252"));
  EXPECT_EQ(DecodeToUtf8("caf\xE9", "CP1252"), "café");
}

TEST(TextEncoding, LongTextConvertsWhole) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "\x83\x5C";
  auto utf8 = DecodeToUtf8(text, kDefaultGameEncoding);
  ASSERT_TRUE(utf8);
  // Each two-byte character becomes three bytes of UTF-8, so 10000 bytes in give 15000 out.
  EXPECT_EQ(utf8->size(), 5000u * 3);
  EXPECT_EQ(EncodeFromUtf8(*utf8, kDefaultGameEncoding), text);
}

}  // namespace
}  // namespace veldra::platform
