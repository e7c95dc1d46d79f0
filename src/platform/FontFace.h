// One bitmap font file, read through FreeType, as a source of one-bit glyph
// pictures looked up by the font's own character codes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace veldra::platform {

// A glyph as the font draws it: Width x Rows pixels, one byte each (0 or 1),
// rows top first. Left is the offset from the pen position, Top the number of
// rows above the baseline; Advance is how far the pen moves.
struct GlyphBitmap {
  int32_t Left = 0, Top = 0;
  int32_t Width = 0, Rows = 0;
  int32_t Advance = 0;
  std::vector<uint8_t> Bits;
  bool Pixel(int32_t x, int32_t y) const { return Bits[static_cast<size_t>(y) * Width + x] != 0; }
};

class FontFace {
 public:
  // The font in the file (compressed PCF files too), at its first bitmap size
  // or else scaled to `pixelSize`; nullptr when the file cannot be read as a font.
  static std::unique_ptr<FontFace> Open(const std::string& path, int32_t pixelSize);
  virtual ~FontFace() = default;

  // The character set the font declares, "REGISTRY-ENCODING" in upper case
  // ("JISX0208.1990-0", "ISO8859-1"); empty when it declares none.
  virtual const std::string& Charset() const = 0;
  // Rows from the top of a line to the baseline.
  virtual int32_t Ascent() const = 0;
  // Renders the glyph of `code`, a code of the font's own set: Unicode for
  // ISO 8859-1 and ISO 10646 fonts, row byte * 256 + cell byte (0x2121..0x7E7E)
  // for JIS X 0208, the byte for JIS X 0201. False, `out` untouched, when the
  // font has no glyph for it.
  virtual bool Glyph(uint32_t code, GlyphBitmap& out) = 0;
};

}  // namespace veldra::platform
