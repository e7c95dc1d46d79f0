/*
 * Turns the system pictures into windows, cursors, text and small screen symbols. Windows, cursors
 * and text are written as palette indices of the skin into a sheet the caller supplies, so that
 * sheet needs the skin's palette to show the right colours. Arrows, timers, icons, gauges and
 * numbers are drawn straight onto the screen board instead. LoadSkin has to run before any of
 * these, as they read their pixels from the loaded pictures.
 */
#include "game/GR_System.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "base/Errors.h"
#include "game/GamePictures.h"
#include "game/GameFont.h"

namespace veldra {

namespace {

// Glyphs are 12 x 12 pixels, both on the glyph sheet and in the font's masks; the text advances 6
// pixels per byte, so a two-byte character takes the full width.
constexpr int32_t kGlyph = 12;

bool isLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The four full-width punctuation marks that may hang into the last position of a line.
bool isHangingPunctuation(std::string_view character) {
  return character.size() == 2 && static_cast<uint8_t>(character[0]) == 0x81 &&
         static_cast<uint8_t>(character[1]) >= 0x41 && static_cast<uint8_t>(character[1]) <= 0x44;
}

void loadPicture(TNimbusSheet& sheet, const std::string& name, const char* folder, int32_t originY = 0) {
  LoadGamePicture(sheet, name, folder, 0, originY);
}

}  // namespace

// Without a font of its own the object shares the game's. Screen and font are held by reference
// and must outlive it.
TLcfSystemGraphic::TLcfSystemGraphic(TNimbusBoard& screen, TGameFont* font)
    : screen_(screen), font_(font ? *font : GameFont()) {
  GlyphSheet.LoadFromResource("EXFONT", true);
  GlyphSheet.Transparent = true;
  Skin.Transparent = true;
  System2Sheet.Transparent = true;
  GaugeSheet.Transparent = true;
  // This sheet holds the same picture as System2Sheet; as a separate one it can stay translucent
  // without its opacity being switched for each gauge.
  GaugeSheet.Opacity = 96;
  FrameOverlay.Transparent = true;
}

void TLcfSystemGraphic::LoadSkin(const std::string& skinName, const std::string& secondName,
                                 const std::string& frameName) {
  // The title's reset asks again for what the start-up loaded.
  std::array<std::string, 3> names{skinName, secondName, frameName};
  // The flag makes the first call load even if the names equal the initial ones.
  if (skinLoaded_ && names == skinNames_) return;
  skinLoaded_ = true;
  skinNames_ = std::move(names);
  loadPicture(Skin, skinName, "System");
  loadPicture(System2Sheet, secondName, "System2");
  loadPicture(GaugeSheet, secondName, "System2", 64);
  loadPicture(FrameOverlay, frameName, "Frame");
}

// The skin's pixel at column 0, row 32 names the palette entry.
TPaletteEntry TLcfSystemGraphic::BackgroundColor() const { return Skin.Palette[Skin.RowPointer(32)[0]]; }

void TLcfSystemGraphic::SetFont(int32_t choice) {
  FontChoice = choice;
  FontName = choice == 0 ? "Orlana" : "Pelmora";
}

// Clips against the target sheet only, so a window may hang over its edge: with dx = -3 the copy
// begins at source column 3. The source cell must lie within the skin.
void TLcfSystemGraphic::copyCell(TNimbusSheet& sheet, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w,
                                 int32_t h, bool transparent) const {
  const int32_t x0 = std::max(0, -dx), y0 = std::max(0, -dy);
  const int32_t x1 = std::min(w, sheet.Width() - dx), y1 = std::min(h, sheet.Height() - dy);
  for (int32_t j = y0; j < y1; ++j) {
    const uint8_t* s = Skin.RowPointer(sy + j) + sx;
    uint8_t* d = sheet.RowPointer(dy + j) + dx;
    for (int32_t i = x0; i < x1; ++i)
      if (!transparent || s[i] != 0) d[i] = s[i];
  }
}

void TLcfSystemGraphic::BuildWindow(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height) {
  BuildWindowBack(sheet, x, y, width, height);
  BuildWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::BuildWindowBack(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  const int32_t i0 = std::max(0, -x), j0 = std::max(0, -y);
  const int32_t i1 = std::min(width, sheet.Width() - x), j1 = std::min(height, sheet.Height() - y);
  for (int32_t j = j0; j < j1; ++j) {
    // Mode 0 stretches the 32 x 32 pattern over the window, so row 40 of 80 reads pattern row 16;
    // other modes repeat it, and row 40 reads row 8.
    const int32_t sy = BackgroundMode == 0 ? j * 32 / height : j % 32;
    const uint8_t* s = Skin.RowPointer(sy);
    uint8_t* d = sheet.RowPointer(y + j) + x;
    for (int32_t i = i0; i < i1; ++i) d[i] = s[BackgroundMode == 0 ? i * 32 / width : i % 32];
  }
}

void TLcfSystemGraphic::BuildWindowFrame(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width < 8 || height < 8) return;
  // The count rounds up, so the last edge piece may reach under the corner. At width 100 pieces
  // run to k = 11 and cover pixels 88 to 95, while the corner starts at 92; this is why the
  // corners are drawn last.
  for (int32_t k = 1; k <= (width + 7) / 8 - 2; ++k) {
    const int32_t offset = k % 2 ? 16 : 8;
    copyCell(sheet, x + 8 * k, y, 32 + offset, 0, 8, 8, true);
    copyCell(sheet, x + 8 * k, y + height - 8, 32 + offset, 24, 8, 8, true);
  }
  for (int32_t k = 1; k <= (height + 7) / 8 - 2; ++k) {
    const int32_t offset = k % 2 ? 16 : 8;
    copyCell(sheet, x, y + 8 * k, 32, offset, 8, 8, true);
    copyCell(sheet, x + width - 8, y + 8 * k, 56, offset, 8, 8, true);
  }
  copyCell(sheet, x, y, 32, 0, 8, 8, true);
  copyCell(sheet, x + width - 8, y, 56, 0, 8, 8, true);
  copyCell(sheet, x, y + height - 8, 32, 24, 8, 8, true);
  copyCell(sheet, x + width - 8, y + height - 8, 56, 24, 8, 8, true);
}

void TLcfSystemGraphic::BuildCursor(TNimbusSheet& sheet, const TRect& rect, int32_t frame) {
  // The two cursor pictures lie side by side in the skin; any frame other than 0 takes the second.
  const int32_t base = 64 + 32 * (frame == 0 ? 0 : 1);
  const int32_t x = rect.Left, y = rect.Top, w = rect.Width(), h = rect.Height();
  if (w < 8 || h < 8) return;
  // At a width or height of 8 to 16 the count is 0 or less and the loops are skipped, leaving only
  // the corners and possibly edges.
  const int32_t columns = (w + 7) / 8 - 2, rows = (h + 7) / 8 - 2;
  for (int32_t i = 1; i <= rows; ++i)
    for (int32_t j = 1; j <= columns; ++j)
      copyCell(sheet, x + 8 * j, y + 8 * i, base + (j % 2 ? 16 : 8), i % 2 ? 16 : 8, 8, 8, true);
  for (int32_t k = 1; k <= columns; ++k) {
    const int32_t offset = k % 2 ? 16 : 8;
    copyCell(sheet, x + 8 * k, y, base + offset, 0, 8, 8, true);
    copyCell(sheet, x + 8 * k, y + h - 8, base + offset, 24, 8, 8, true);
  }
  for (int32_t k = 1; k <= rows; ++k) {
    const int32_t offset = k % 2 ? 16 : 8;
    copyCell(sheet, x, y + 8 * k, base, offset, 8, 8, true);
    copyCell(sheet, x + w - 8, y + 8 * k, base + 24, offset, 8, 8, true);
  }
  copyCell(sheet, x, y, base, 0, 8, 8, true);
  copyCell(sheet, x + w - 8, y, base + 24, 0, 8, 8, true);
  copyCell(sheet, x, y + h - 8, base, 24, 8, 8, true);
  copyCell(sheet, x + w - 8, y + h - 8, base + 24, 24, 8, 8, true);
}

void TLcfSystemGraphic::DrawText(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t color, std::string_view text) {
  font_.UpdateEncoding();
  const int32_t c = std::clamp(color, 0, kColorCount - 1);
  // The colour samples lie ten to a row in 16-pixel cells. Colour 13 is column 3 of the second
  // row, giving sx = 50 and sy = 68.
  const int32_t sx = 16 * (c % 10) + 2, sy = 16 * (c / 10) + 52;
  const uint8_t shadow = Skin.RowPointer(32)[16];
  size_t pos = 0;
  while (pos < text.size()) {
    // A control byte that only moves the pen by 3 pixels and draws nothing.
    if (text[pos] == '\x01') {
      x += 3;
      ++pos;
      continue;
    }
    GlyphBoard.Clear();
    std::string_view character;
    size_t consumed;
    int32_t bytes;
    // A dollar sign ending the text has no partner and is drawn as an ordinary character.
    const bool dollar = text[pos] == '$' && pos + 1 < text.size();
    if (dollar && isLatinLetter(text[pos + 1])) {
      const char letter = text[pos + 1];
      // Capitals take 0 to 25 and small letters 26 to 51, thirteen to a row: b is 27, so column 1
      // of row 2.
      const int32_t index = letter <= 'Z' ? letter - 'A' : 26 + letter - 'a';
      const TRect cell{index % 13 * kGlyph, index / 13 * kGlyph, index % 13 * kGlyph + kGlyph,
                       index / 13 * kGlyph + kGlyph};
      GlyphBoard.DrawSheet(0, 0, cell, GlyphSheet);
      character = text.substr(pos, 2);
      consumed = 2;
      bytes = 2;
    } else {
      // A doubled dollar sign consumes two bytes but draws and advances as one character.
      const bool doubled = dollar && text[pos + 1] == '$';
      character = text.substr(pos, doubled ? 1 : font_.CharacterLength(text.substr(pos)));
      consumed = doubled ? 2 : character.size();
      bytes = static_cast<int32_t>(character.size());
      const TGlyphMask& mask = font_.Glyph(FontChoice, character);
      for (int32_t i = 0; i < kGlyph; ++i)
        for (int32_t j = 0; j < kGlyph; ++j)
          if (mask[i] & (1u << j)) GlyphBoard.Row(i)[j] = 0xFFFF;
    }
    // Six pixels are kept free after the character. On a sheet 100 wide, a two-byte character at x
    // = 81 fits, while at 82 the sum is exactly 100 and only the hanging punctuation is painted.
    // The pen advances either way, so nothing later slips into the gap.
    const int32_t end = x + 6 * bytes + 6;
    if (end < sheet.Width() || (end == sheet.Width() && isHangingPunctuation(character)))
      paintGlyph(sheet, x, y, sx, sy, shadow);
    x += 6 * bytes;
    pos += consumed;
  }
}

void TLcfSystemGraphic::paintGlyph(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t sx, int32_t sy,
                                   uint8_t shadow) const {
  auto put = [&sheet](int32_t px, int32_t py, uint8_t index) {
    if (px >= 0 && py >= 0 && px < sheet.Width() && py < sheet.Height()) sheet.RowPointer(py)[px] = index;
  };
  for (int32_t i = 0; i < kGlyph; ++i) {
    const uint16_t* row = GlyphBoard.Row(i);
    for (int32_t j = 0; j < kGlyph; ++j) {
      if (row[j] == 0) continue;
      // The shadow falls one pixel right and down, onto a row not yet painted, so the glyph's own
      // pixels cover it later and one pass suffices. Index 0 means no shadow.
      if (shadow != 0) put(x + j + 1, y + i + 3, shadow);
      // The colour comes from the same position in the sample cell, so a gradient or pattern there
      // shows through the letter.
      put(x + j, y + i + 2, Skin.RowPointer(sy + i)[sx + j]);
    }
  }
}

void TLcfSystemGraphic::DrawUpArrow(int32_t x, int32_t y) { screen_.DrawSheet(x, y, {40, 8, 56, 16}, Skin); }

void TLcfSystemGraphic::DrawDownArrow(int32_t x, int32_t y) { screen_.DrawSheet(x, y, {40, 16, 56, 24}, Skin); }

void TLcfSystemGraphic::DrawTimer(int32_t x, int32_t y, int32_t frames) {
  frames = std::max(frames, 0);
  char text[16];
  // Counts 60 frames to the second: 3725 frames read 01:02. The remainder of 5 is below 30, so the
  // colon is hidden for that half of the second.
  const int32_t length = std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, frames / 60 % 60);
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == ':') {
      if (frames % 60 >= 30) screen_.DrawSheet(x + 8 * i, y, {112, 32, 120, 48}, Skin);
    } else {
      const int32_t digit = text[i] - '0';
      screen_.DrawSheet(x + 8 * i, y, {32 + 8 * digit, 32, 40 + 8 * digit, 48}, Skin);
    }
  }
}

void TLcfSystemGraphic::DrawIcon(int32_t x, int32_t y, int32_t column, int32_t row) {
  const int32_t left = 128 + 8 * column, top = 8 * row;
  screen_.DrawSheet(x, y, {left, top, left + 8, top + 8}, Skin);
}

void TLcfSystemGraphic::DrawShadow(int32_t x, int32_t y, int32_t level) {
  // The skin is shared with the other drawing calls, so its full opacity has to be restored
  // afterwards.
  Skin.Opacity = level / 4;
  screen_.DrawSheet(x, y, {128, 32, 144, 48}, Skin);
  screen_.DrawSheet(x, y, {144, 32, 160, 48}, Skin);
  Skin.Opacity = 255;
}

void TLcfSystemGraphic::drawGauge(TNimbusSheet& source, int32_t row, int32_t x, int32_t y, int32_t fill) {
  // A fill beyond the gauge (a value above its maximum) would run over the right cap.
  fill = std::min(fill, 25);
  // The x given is where the bar starts; the left cap lies in the 16 pixels before it and the bar
  // itself is 25 pixels long.
  screen_.DrawSheet(x - 16, y, {0, row, 16, row + 16}, source);
  screen_.StretchSheet({x, y, x + 25, y + 16}, source, {16, row, 32, row + 16});
  screen_.DrawSheet(x + 25, y, {32, row, 48, row + 16}, source);
  if (fill > 0) {
    // A completely full gauge uses a different piece of the picture from a partly filled one.
    const int32_t left = fill < 25 ? 48 : 64;
    screen_.StretchSheet({x, y, x + fill, y + 16}, source, {left, row, left + 16, row + 16});
  }
}

void TLcfSystemGraphic::DrawGauge(int32_t x, int32_t y, int32_t kind, int32_t fill) {
  drawGauge(System2Sheet, 32 + 16 * kind, x, y, fill);
}

void TLcfSystemGraphic::DrawGaugeTranslucent(int32_t x, int32_t y, int32_t fill) { drawGauge(GaugeSheet, 0, x, y, fill); }

void TLcfSystemGraphic::DrawAnimatedIcon(int32_t x, int32_t y, int32_t counter, int32_t row) {
  static constexpr int32_t kFrames[4] = {0, 1, 2, 1};
  // Each picture lasts 20 counts in the order 0, 1, 2, 1. Adding 4 keeps the index valid for a
  // negative counter: -30 gives -1, then 3, so picture 1.
  const int32_t frame = kFrames[(counter / 20 % 4 + 4) % 4];
  const int32_t top = row == 0 ? 0 : 16;
  screen_.DrawSheet(x, y, {16 * frame, top, 16 * frame + 16, top + 16}, System2Sheet);
}

void TLcfSystemGraphic::DrawNumber(int32_t x, int32_t y, int32_t n) {
  char text[16];
  const int32_t length = std::snprintf(text, sizeof text, "%d", n);
  for (int32_t i = 0; i < length; ++i) {
    // A minus sign is skipped but keeps its place, so the digits of -5 start 8 pixels further
    // right.
    if (text[i] < '0' || text[i] > '9') continue;
    const int32_t digit = text[i] - '0';
    screen_.DrawSheet(x + 8 * i, y, {8 * digit, 80, 8 * digit + 8, 96}, System2Sheet);
  }
}

void TLcfSystemGraphic::DrawFrameOverlay() { screen_.DrawSheet(0, 0, FrameOverlay.Bounds(), FrameOverlay); }

}  // namespace veldra
