// The game's two fonts as 12 x 12 glyph masks: "Orlana" (a gothic) and
// "Pelmora" (a mincho). Both share one half-width face; they differ in the
// full-width characters. Glyphs come from the 12-dot Shinonome bitmap fonts,
// rendered once and kept; without the font files, ASCII comes from a small
// font of our own and every other character is blank.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>
#include "platform/TextEncoding.h"

namespace veldra {

namespace platform {
class FontFace;
}

// Row y of the glyph in entry y, pixel x in bit x.
using TGlyphMask = std::array<uint16_t, 12>;

// The ASCII glyph of the built-in 6 x 12 font; blank outside 0x20..0x7E.
const TGlyphMask& BuiltInGlyph(uint8_t c);

class TGameFont {
 public:
  // The default folder of the font files (the Debian paths of xfonts-shinonome).
  static constexpr const char* kDefaultFolder = "/usr/share/fonts/X11/misc/";

  // Opens the font files in `folder` (the large ones on their first glyph);
  // the files it lacks are named in one warning on stderr.
  explicit TGameFont(const std::string& folder);
  ~TGameFont();
  TGameFont(const TGameFont&) = delete;
  TGameFont& operator=(const TGameFont&) = delete;

  // Follows the game's code page (platform::GameEncoding()): in Shift-JIS, a lead byte
  // and its trail byte form one character; in any other code page every byte is
  // one half-width character. With the compatibility extensions, GBK, Big5 and
  // the Korean code page are double-byte too (their own lead and trail bytes;
  // 0xA1..0xDF are single-byte kana only in Shift-JIS), their characters drawn
  // full-width from WenQuanYi, Baekmuk and the Japanese fonts, and the letters
  // of single-byte code pages that the Latin font lacks (Cyrillic, Central
  // European) come from the Unicode 6 x 12 font.
  void UpdateEncoding();
  bool DoubleByte() const { return codePage_ != 0; }
  // Bytes of the character at the start of `text` (not empty): 2 for a lead
  // byte followed by a trail byte in a double-byte code page, else 1.
  int32_t CharacterLength(std::string_view text) const;
  // The mask of one character (1 or 2 bytes, as CharacterLength says) in the
  // gothic (choice 0) or the mincho. Characters no font has are blank.
  const TGlyphMask& Glyph(int32_t choice, std::string_view character);
  // True when every font file was found.
  bool Complete() const;

 private:
  struct Cache {
    std::vector<TGlyphMask> masks;
    std::vector<uint8_t> done;
  };
  const TGlyphMask& cached(Cache& cache, size_t slot, platform::FontFace* face, uint32_t code);
  // Draws the glyph into `mask`; false, mask untouched, when the face lacks it.
  bool render(platform::FontFace* face, uint32_t code, TGlyphMask& mask);
  const TGlyphMask& halfWidth(uint8_t byte);
  const TGlyphMask& wideGlyph(int32_t choice, std::string_view pair);

  // A face opened on its first use: each large one (the kanji, WenQuanYi,
  // Baekmuk) takes milliseconds to open, and a game needs few of them.
  class LazyFace {
   public:
    LazyFace() = default;
    explicit LazyFace(std::string path);
    ~LazyFace();
    LazyFace& operator=(LazyFace&&) noexcept;
    bool Found() const { return found_; }
    // nullptr when the file is missing or cannot be opened.
    platform::FontFace* Get();

   private:
    std::string path_;
    bool found_ = false, tried_ = false;
    std::unique_ptr<platform::FontFace> face_;
  };

  std::unique_ptr<platform::FontFace> latin_, kana_;
  LazyFace gothic_, mincho_, chinese_, korean_, unicode6x12_;
  std::string encoding_;
  bool extensions_ = true;
  int codePage_ = 932;  // the double-byte code page of the text; 0 for a single-byte one
  std::array<uint32_t, 256> codePoints_{};  // Unicode of each byte in a single-byte code page; 0 none
  Cache singles_, gothic12_, mincho12_;
  std::unordered_map<uint32_t, TGlyphMask> wide_;  // by Unicode value * 2 + font choice
};

// The fonts of the running program, opened at first use from $VELDRA_FONT_DIR
// when set, else from the default folder.
TGameFont& GameFont();

}  // namespace veldra
