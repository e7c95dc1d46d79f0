/*
 * Draws two palette-indexed test pictures in code, saves such a picture as a BMP and converts test
 * text to Shift-JIS. Each painter sets the size, clears the sheet, fills in palette entries and
 * then paints pixels by palette index through the small helpers. Index 0 serves as the unpainted
 * value, which the digit painter tests for. Each painter ends by rebuilding the colour table, once
 * all its palette entries are set.
 */
#include "support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TextEncoding.h"
#include "game/GameFont.h"

namespace veldra::test {

namespace {

void setColor(TNimbusSheet& s, int32_t i, int32_t r, int32_t g, int32_t b) {
  s.Palette[i] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
}

void put(TNimbusSheet& s, int32_t x, int32_t y, uint8_t index) { s.RowPointer(y)[x] = index; }

void fill(TNimbusSheet& s, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
  s.FillIndex({x, y, x + w, y + h}, index);
}

// A 32 x 32 frame or cursor cell: rings of the given indices from the outside in,
// the corner pixels left out for a rounded look; the rest `inside`.
void paintFrame(TNimbusSheet& s, int32_t x0, int32_t y0, std::initializer_list<uint8_t> rings, uint8_t inside) {
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      // Distance to the nearest edge, which picks the ring. With rings {2, 3, 4}, pixel (0, 5)
      // gets 2, (1, 5) gets 3 and (10, 10) gets the inside index.
      const int32_t d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const bool corner = (x == 0 || x == 31) && (y == 0 || y == 31);
      uint8_t index = d < static_cast<int32_t>(rings.size()) ? rings.begin()[d] : inside;
      if (corner) index = 0;
      put(s, x0 + x, y0 + y, index);
    }
}

// A digit of the built-in font, doubled in height, into an 8 x 16 cell.
void paintDigit(TNimbusSheet& s, int32_t x0, int32_t y0, char c, uint8_t index, uint8_t edge) {
  // Eight glyph rows are used, starting at the mask's third, and five columns with bit 0 as the
  // leftmost.
  const TGlyphMask& mask = BuiltInGlyph(static_cast<uint8_t>(c));
  for (int32_t row = 0; row < 8; ++row)
    for (int32_t x = 0; x < 5; ++x)
      if (mask[row + 2] & (1u << x)) {
        // Each glyph row is painted on two lines: row 3 covers y0 + 7 and y0 + 8.
        for (int32_t k = 0; k < 2; ++k) {
          put(s, x0 + 1 + x, y0 + 1 + 2 * row + k, index);
          // The edge falls one pixel right and one down, only inside the cell's eight columns and
          // only on pixels still 0. Digit pixels are written without that test, so they win over
          // an edge painted earlier.
          if (x0 + 2 + x < x0 + 8 && s.RowPointer(y0 + 2 + 2 * row + k)[x0 + 2 + x] == 0)
            put(s, x0 + 2 + x, y0 + 2 + 2 * row + k, edge);
        }
      }
}

}  // namespace

void PaintTestSkin(TNimbusSheet& s) {
  s.SetSize(160, 80);
  s.Clear();
  setColor(s, 1, 16, 16, 24);     // shadow
  setColor(s, 2, 120, 130, 160);  // frame outer
  setColor(s, 3, 240, 240, 250);  // frame light
  setColor(s, 4, 60, 70, 110);    // frame inner
  setColor(s, 5, 250, 220, 90);   // cursor light
  setColor(s, 6, 150, 120, 40);   // cursor body
  setColor(s, 7, 200, 160, 50);   // cursor frame 1
  setColor(s, 8, 120, 90, 30);    // cursor body 1
  setColor(s, 9, 230, 70, 70);    // icons
  setColor(s, 10, 80, 200, 90);
  setColor(s, 11, 90, 140, 240);
  setColor(s, 12, 240, 200, 60);
  setColor(s, 13, 24, 40, 48);  // screen background
  // A ramp of eight shades at indices 16 to 23, from (20, 30, 90) to (48, 72, 174).
  for (int32_t i = 0; i < 8; ++i) setColor(s, 16 + i, 20 + 4 * i, 30 + 6 * i, 90 + 12 * i);

  for (int32_t y = 0; y < 32; ++y) fill(s, 0, y, 32, 1, static_cast<uint8_t>(16 + (31 - y) / 4));
  paintFrame(s, 32, 0, {2, 3, 4}, 0);
  for (int32_t r = 1; r <= 6; ++r) {  // the arrows, inside the frame cell
    fill(s, 48 - r, 8 + r, 2 * r, 1, 3);
    fill(s, 48 - r, 23 - r, 2 * r, 1, 3);
  }
  paintFrame(s, 64, 0, {5, 5}, 6);
  paintFrame(s, 96, 0, {7, 5}, 8);
  // The column picks the shape and the row the colour. Icon 6 lands at (144, 8) as a box in index
  // 10.
  for (int32_t i = 0; i < 16; ++i) {  // icons: a diamond, a disc, a box, a cross per row
    const int32_t x0 = 128 + 8 * (i % 4), y0 = 8 * (i / 4);
    const uint8_t index = static_cast<uint8_t>(9 + i / 4);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        // Doubled coordinates put the centre between pixels 3 and 4: x from 0 to 7 gives -7 to 7
        // in odd steps, so the shapes are symmetric without fractions.
        const int32_t dx = 2 * x - 7, dy = 2 * y - 7;
        bool on = false;
        switch (i % 4) {
          case 0: on = std::abs(dx) + std::abs(dy) <= 7; break;
          // Offsets (5, 3) give 34 and are inside the disc, while (5, 5) gives 50 and is outside.
          case 1: on = dx * dx + dy * dy <= 40; break;
          case 2: on = x >= 1 && x <= 6 && y >= 1 && y <= 6; break;
          case 3: on = std::abs(dx) <= 1 || std::abs(dy) <= 1; break;
        }
        if (on) put(s, x0 + x, y0 + y, index);
      }
  }
  // One pixel each at (0, 32) and (16, 32) carries the background and shadow colours as an index.
  put(s, 0, 32, 13);
  put(s, 16, 32, 1);
  for (int32_t d = 0; d < 10; ++d) paintDigit(s, 32 + 8 * d, 32, static_cast<char>('0' + d), 3, 1);
  paintDigit(s, 112, 32, ':', 3, 1);
  for (int32_t cell = 0; cell < 2; ++cell)
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) {
        // Counts half pixels across and quarter pixels down, which makes an ellipse twice as wide
        // as high around y = 9.5. The limits are 14 and 10 squared, so the second cell holds a
        // smaller shadow.
        const int32_t dx = 2 * x - 15, dy = 4 * y - 38;
        if (dx * dx + dy * dy <= (cell ? 100 : 196)) put(s, 128 + 16 * cell + x, 32 + y, 1);
      }
  // Swatches: 0 white, 1 sky, 2 orange, 3 grey, then a wheel of hues.
  static const int32_t kHues[20][3] = {
      {255, 255, 255}, {140, 200, 255}, {255, 170, 80}, {150, 150, 150}, {255, 240, 120}, {255, 110, 110},
      {120, 240, 140}, {200, 140, 255}, {255, 140, 220}, {100, 230, 230}, {230, 200, 160}, {180, 255, 90},
      {255, 90, 40}, {90, 120, 255}, {240, 240, 180}, {160, 100, 60}, {255, 200, 200}, {200, 255, 255},
      {120, 120, 200}, {255, 255, 0}};
  for (int32_t n = 0; n < 20; ++n) {
    for (int32_t shade = 0; shade < 8; ++shade) {
      // Shades fall from 100 to 58 percent. For swatch 2, shade 7 is (147, 98, 46) at index 55;
      // the last swatch ends at index 191.
      const int32_t percent = 100 - 6 * shade;
      setColor(s, 32 + 8 * n + shade, kHues[n][0] * percent / 100, kHues[n][1] * percent / 100,
               kHues[n][2] * percent / 100);
    }
    // Ten swatches to a row: swatch 13 starts at (48, 64), and y / 2 gives each shade two lines.
    for (int32_t y = 0; y < 16; ++y) fill(s, 16 * (n % 10), 48 + 16 * (n / 10) + y, 16, 1, static_cast<uint8_t>(32 + 8 * n + y / 2));
  }
  s.RebuildColorTable();
}

void PaintTestSystem2(TNimbusSheet& s) {
  s.SetSize(80, 96);
  s.Clear();
  setColor(s, 1, 20, 20, 20);
  setColor(s, 2, 250, 250, 250);
  setColor(s, 3, 60, 200, 80);
  setColor(s, 4, 30, 120, 40);
  setColor(s, 5, 70, 130, 250);
  setColor(s, 6, 30, 60, 140);
  setColor(s, 7, 250, 200, 60);
  setColor(s, 8, 140, 100, 20);
  setColor(s, 9, 90, 90, 90);
  setColor(s, 10, 250, 120, 120);
  // Pointers: a triangle that bobs by frame, pointing down (row 0) and right (row 16).
  for (int32_t f = 0; f < 3; ++f)
    for (int32_t k = 0; k < 6; ++k) {
      // Lines shrink from 12 pixels to 2, and frame f starts f pixels lower. The second pointer
      // does the same with columns, moving right instead.
      fill(s, 16 * f + 2 + k, 3 + f + k, 12 - 2 * k, 1, 10);
      fill(s, 16 * f + 3 + f + k, 16 + 2 + k, 1, 12 - 2 * k, 10);
    }
  // Gauges: kinds 0 (green), 1 (blue) and the strip (gold) at rows 32, 48, 64.
  const uint8_t light[3] = {3, 5, 7}, dark[3] = {4, 6, 8};
  for (int32_t kind = 0; kind < 3; ++kind) {
    // Kind 1 starts at row 48 and uses indices 5 and 6 for its filled cells.
    const int32_t row = 32 + 16 * kind;
    fill(s, 8, row + 4, 8, 8, 1);  // left cap
    // The inner fill leaves the outline open on the side that meets the body, so cap and body join
    // without a line between them.
    fill(s, 9, row + 5, 7, 6, 2);
    fill(s, 16, row + 4, 16, 8, 1);  // empty body
    fill(s, 16, row + 5, 16, 6, 9);
    fill(s, 32, row + 4, 8, 8, 1);  // right cap
    fill(s, 32, row + 5, 7, 6, 2);
    for (int32_t cell = 0; cell < 2; ++cell) {  // partly filled, full
      fill(s, 48 + 16 * cell, row + 5, 16, 6, dark[kind]);
      fill(s, 48 + 16 * cell, row + 5, 16, 3, light[kind]);
    }
  }
  for (int32_t d = 0; d < 10; ++d) paintDigit(s, 8 * d, 80, static_cast<char>('0' + d), 2, 1);
  s.RebuildColorTable();
}

void WriteBmp8(const std::string& path, const TNimbusSheet& sheet) {
  const int32_t w = sheet.Width(), h = sheet.Height();
  // BMP rows are padded to a multiple of four bytes: a width of 5 takes 8, while 80 stays 80.
  const int32_t stride = (w + 3) / 4 * 4;
  // File header, info header and 256 palette entries of four bytes come before the pixels, so the
  // palette must have exactly 256 entries.
  const uint32_t offset = 14 + 40 + 1024, size = offset + static_cast<uint32_t>(stride * h);
  std::string out;
  // Writes the low byte first whatever the byte order of the machine, as BMP requires.
  auto u16 = [&out](uint32_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8 & 0xFF); };
  auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  out += "BM";
  u32(size), u32(0), u32(offset);
  u32(40), u32(static_cast<uint32_t>(w)), u32(static_cast<uint32_t>(h)), u16(1), u16(8), u32(0);
  u32(static_cast<uint32_t>(stride * h)), u32(2835), u32(2835), u32(256), u32(0);
  for (const TPaletteEntry& e : sheet.Palette)
    out += static_cast<char>(e.Blue), out += static_cast<char>(e.Green), out += static_cast<char>(e.Red), out += '\0';
  // A positive height in the header means that the bottom row is stored first.
  for (int32_t y = h - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(sheet.RowPointer(y)), static_cast<size_t>(w));
    out.append(static_cast<size_t>(stride - w), '\0');
  }
  std::ofstream(path, std::ios::binary) << out;
}

std::string Sjis(const std::string& utf8) {
  auto text = platform::EncodeFromUtf8(utf8, "CP932");
  // A failed conversion marks the test as failed but lets it go on with an empty string.
  EXPECT_TRUE(text.has_value()) << utf8;
  return text.value_or("");
}

}  // namespace veldra::test
