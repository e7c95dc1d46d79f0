/*
 * Opens a font through FreeType and copies its glyphs out as one-byte pixels. FontFace::Open hands
 * out a face after open has chosen a size and a charmap, which Glyph relies on for its lookups.
 * When open fails partway, destroying the object releases what was acquired.
 */
#include "platform/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cctype>

namespace veldra::platform {

namespace {

class FreeTypeFace : public FontFace {
 public:
  ~FreeTypeFace() override {
    // The face goes first: closing the library also frees its faces, which would leave face_
    // dangling.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }

  bool open(const std::string& path, int32_t pixelSize) {
    if (FT_Init_FreeType(&library_) != 0) return false;
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
      face_ = nullptr;
      return false;
    }
    // A font with fixed sizes uses its first one and ignores pixelSize.
    if (face_->num_fixed_sizes > 0) {
      if (FT_Select_Size(face_, 0) != 0) return false;
    } else if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
      return false;
    }
    // Fonts in a national set have one charmap that FreeType leaves unselected.
    if (!face_->charmap && face_->num_charmaps > 0) FT_Set_Charmap(face_, face_->charmaps[0]);
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face_, &encoding, &registry) == 0 && registry && encoding) {
      charset_ = std::string(registry) + "-" + encoding;
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : charset_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // FreeType metrics are in 1/64 pixel: 896 >> 6 is 14 rows.
    ascent_ = static_cast<int32_t>(face_->size->metrics.ascender >> 6);
    return true;
  }

  const std::string& Charset() const override { return charset_; }
  int32_t Ascent() const override { return ascent_; }

  bool Glyph(uint32_t code, GlyphBitmap& out) override {
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    // Index 0 is the missing-glyph picture; returning here keeps `out` unchanged.
    if (index == 0) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    out.Left = slot->bitmap_left;
    out.Top = slot->bitmap_top;
    out.Width = static_cast<int32_t>(bitmap.width);
    out.Rows = static_cast<int32_t>(bitmap.rows);
    out.Advance = static_cast<int32_t>(slot->advance.x >> 6);
    // A blank glyph such as a space can have no pixels; Bits is then empty, yet the call succeeds
    // and Advance still counts.
    out.Bits.assign(static_cast<size_t>(out.Width) * out.Rows, 0);
    for (int32_t y = 0; y < out.Rows; ++y) {
      const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
      for (int32_t x = 0; x < out.Width; ++x) {
        // One-bit rows store the leftmost pixel in the top bit: x = 10 tests byte 1 with mask
        // 0x20. Other bitmaps are read as a byte per pixel and split at 128.
        const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                               : row[x] >= 128;
        out.Bits[static_cast<size_t>(y) * out.Width + x] = on ? 1 : 0;
      }
    }
    return true;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string charset_;
  int32_t ascent_ = 0;
};

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, int32_t pixelSize) {
  auto face = std::make_unique<FreeTypeFace>();
  if (!face->open(path, pixelSize)) return nullptr;
  return face;
}

}  // namespace veldra::platform
