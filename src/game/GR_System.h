// The window skin and its companions: the "System" picture (windows, cursors,
// arrows, icons, timer digits, text colours), the "System2" picture (animated
// icons, gauges, digits) and the "Frame" picture, with the window and cursor
// building and the text drawing every window uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/NimbusSheet.h"

namespace veldra {

class TGameFont;

class TLcfSystemGraphic {
 public:
  static constexpr int32_t kColorCount = 20;

  // Draws onto `screen`, the logical screen. Loads the glyph picture "EXFONT"
  // built into the program (raises when it cannot). `font` defaults to the
  // program's GameFont().
  explicit TLcfSystemGraphic(TNimbusBoard& screen, TGameFont* font = nullptr);
  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  // Looks the names up in "System", "System2" and "Frame" and loads them; an
  // empty name, a picture the game does not have or one the loader rejects
  // leaves that sheet empty. The names of the call before keep their pictures.
  void LoadSkin(const std::string& skinName, const std::string& secondName, const std::string& frameName);
  // The screen background colour: the palette colour of skin pixel (0, 32).
  TPaletteEntry BackgroundColor() const;
  // 0: the font "Orlana"; otherwise "Pelmora".
  void SetFont(int32_t choice);

  // Window background and frame into the rectangle of `sheet`, as skin indices;
  // everything is clipped to the sheet.
  void BuildWindow(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height);
  void BuildWindowBack(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height);
  void BuildWindowFrame(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t width, int32_t height);
  // A selection cursor of the rectangle's size, frame 0 or 1.
  void BuildCursor(TNimbusSheet& sheet, const TRect& rect, int32_t frame);
  // Game text in text colour `color` (0..19; others are clamped) with the
  // skin's shadow. "$" and a letter draws a glyph of the glyph picture.
  void DrawText(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t color, std::string_view text);

  // Onto the screen.
  void DrawUpArrow(int32_t x, int32_t y);
  void DrawDownArrow(int32_t x, int32_t y);
  // "MM:SS" of a time in frames; the colon blinks once a second.
  void DrawTimer(int32_t x, int32_t y, int32_t frames);
  void DrawIcon(int32_t x, int32_t y, int32_t column, int32_t row);
  // The flying vehicle's shadow at strength `level` (0..255 times 4).
  void DrawShadow(int32_t x, int32_t y, int32_t level);
  // A gauge of kind `kind` filled `fill` of 25 pixels, its body starting at x.
  void DrawGauge(int32_t x, int32_t y, int32_t kind, int32_t fill);
  void DrawGaugeTranslucent(int32_t x, int32_t y, int32_t fill);
  void DrawAnimatedIcon(int32_t x, int32_t y, int32_t counter, int32_t row);
  void DrawNumber(int32_t x, int32_t y, int32_t n);
  void DrawFrameOverlay();

  TNimbusSheet Skin{160, 80};
  TNimbusSheet GlyphSheet{156, 48};
  TNimbusBoard GlyphBoard{12, 12};
  TNimbusSheet System2Sheet{80, 96};
  TNimbusSheet GaugeSheet{80, 16};
  TNimbusSheet FrameOverlay{320, 240};
  // 0: the skin background is stretched into windows; otherwise tiled.
  int32_t BackgroundMode = 0;
  int32_t FontChoice = 0;
  std::string FontName = "MS Gothic";

 private:
  // Cell (sx, sy, w, h) of the skin to (dx, dy) of the sheet, clipped to it.
  void copyCell(TNimbusSheet& sheet, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t w, int32_t h,
                bool transparent) const;
  void drawGauge(TNimbusSheet& source, int32_t row, int32_t x, int32_t y, int32_t fill);
  // The glyph board holds the character's mask; paints it at (x, y).
  void paintGlyph(TNimbusSheet& sheet, int32_t x, int32_t y, int32_t sx, int32_t sy, uint8_t shadow) const;

  TNimbusBoard& screen_;
  TGameFont& font_;
  // The names of the last LoadSkin.
  bool skinLoaded_ = false;
  std::array<std::string, 3> skinNames_;
};

}  // namespace veldra
