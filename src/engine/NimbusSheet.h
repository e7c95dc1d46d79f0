// 16-bit boards (the logical screen and the transition buffers) and 8-bit
// paletted sheets (every game picture), with the blits that put sheets onto boards.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/NimbusBitmap.h"

namespace veldra {

// A rectangle from (Left, Top) to (Right, Bottom), right and bottom exclusive.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// sin and cos of a byte angle, 256 steps to a full turn.
double Sin256(uint8_t angle);
double Cos256(uint8_t angle);

class TNimbusSheet;

// One set of colour effects of a sheet: tone and saturation in percent
// (0..200, 100 neutral), a flash colour (0..31 a channel) and its level (0..32).
class TNimbusColorControl {
 public:
  explicit TNimbusColorControl(TNimbusSheet& owner) : owner_(owner) {}
  TNimbusColorControl(const TNimbusColorControl&) = delete;
  TNimbusColorControl& operator=(const TNimbusColorControl&) = delete;

  void ResetColor(bool rebuild);
  void SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool rebuild);
  // Values outside their ranges are clamped.
  void SetFlash(int32_t red, int32_t green, int32_t blue, int32_t level, bool rebuild);
  void SetColor(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t flashRed, int32_t flashGreen,
                int32_t flashBlue, int32_t flashLevel, bool rebuild);

  int32_t Red() const { return v_.red; }
  int32_t Green() const { return v_.green; }
  int32_t Blue() const { return v_.blue; }
  int32_t Saturation() const { return v_.saturation; }
  int32_t FlashRed() const { return v_.flashRed; }
  int32_t FlashGreen() const { return v_.flashGreen; }
  int32_t FlashBlue() const { return v_.flashBlue; }
  int32_t FlashLevel() const { return v_.flashLevel; }

 private:
  struct Values {
    int32_t red = 100, green = 100, blue = 100, saturation = 100;
    int32_t flashRed = 0, flashGreen = 0, flashBlue = 0, flashLevel = 0;
    bool operator==(const Values&) const = default;
  };
  void assign(Values v, bool rebuild);

  TNimbusSheet& owner_;
  Values v_;
};

// An 8-bit paletted picture; drawing goes through ColorTable(), the palette
// after the colour effects and brightness.
class TNimbusSheet {
 public:
  TNimbusSheet() = default;
  TNimbusSheet(int32_t width, int32_t height) { SetSize(width, height); }
  TNimbusSheet(const TNimbusSheet&) = delete;
  TNimbusSheet& operator=(const TNimbusSheet&) = delete;

  // Reallocates zeroed pixels when the size differs.
  void SetSize(int32_t width, int32_t height);
  // Releases the pixels: size 0 x 0.
  void Free() { SetSize(0, 0); }
  // Zero pixels, palette and colour table.
  void Clear();
  void RebuildColorTable();

  // Decodes the file (LoadImageFile) and copies it in from the origin. Any
  // failure leaves the sheet cleared, and is raised when `raiseErrors` is set.
  void LoadImage(const std::string& fileName, bool raiseErrors);
  void LoadImage(const std::string& fileName, int32_t originX, int32_t originY, bool raiseErrors);
  // Requires an 8-bit paletted bitmap, else raises "Inavlid image format".
  void LoadFromBitmap(const TNimbusBitmap& bitmap, int32_t originX = 0, int32_t originY = 0);
  // As LoadImage, from the bitmap (type "BMP") or XYZ picture built into the program.
  void LoadFromResource(const std::string& name, bool raiseErrors);
  void LoadFromXyzResource(const std::string& name, bool raiseErrors);

  // Turns the hue of palette entries 1..255 by `degrees`.
  void ShiftHue(int32_t degrees);
  // Reverses every row.
  void Mirror();
  // Rectangles are clipped to the sheet.
  bool SameContent(const TRect& a, const TRect& b) const;
  bool IsRectClear(const TRect& r) const;
  bool IsRectSolid(const TRect& r) const;
  void FillIndex(const TRect& r, uint8_t index);
  // Copies indices with clipping on both sheets; a transparent source keeps index 0 out.
  void CopySheet(int32_t x, int32_t y, const TRect& srcRect, const TNimbusSheet& src);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }
  uint8_t* Pixels() { return pixels_.data(); }
  const uint8_t* Pixels() const { return pixels_.data(); }
  uint8_t* RowPointer(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* RowPointer(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::array<uint16_t, 256>& ColorTable() const { return colorTable_; }

  // Source colours as loaded; call RebuildColorTable after changing them.
  TPalette Palette{};
  // Index 0 is not drawn.
  bool Transparent = false;
  // 255 opaque; lower values blend with the board (clamped to 0..255 when drawn).
  int32_t Opacity = 255;
  // Loading resizes the sheet to the picture.
  bool AutoSize = false;
  TNimbusColorControl OwnColor{*this};
  TNimbusColorControl ScreenColor{*this};
  // Brightness the colour table was built for (0..200), taken from the board drawn on.
  int32_t Brightness = 100;

 private:
  void loadFromBytes(const std::string& name, bool xyz, bool raiseErrors);

  int32_t width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<uint16_t, 256> colorTable_{};
};

// An RGB565 pixel buffer: red in bits 15..11, green 10..5, blue 4..0.
class TNimbusBoard {
 public:
  explicit TNimbusBoard(int32_t width = 0, int32_t height = 0) { SetSize(width, height); }

  // Resizes when the size differs; always clears.
  void SetSize(int32_t width, int32_t height);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TRect Bounds() const { return {0, 0, width_, height_}; }
  // Distance in pixels from one row to the next.
  int32_t Stride() const { return width_; }
  uint16_t* Row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint16_t* RowPointer(int32_t y) { return Row(y); }
  const uint16_t* RowPointer(int32_t y) const { return Row(y); }
  uint16_t* Pixels() { return pixels_.data(); }
  const uint16_t* Pixels() const { return pixels_.data(); }
  void Clear(uint16_t color = 0) { std::fill(pixels_.begin(), pixels_.end(), color); }

  // Fills the rectangle (clipped) with the 8-bit colour adjusted to the board's brightness.
  void FillColor(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue);
  // Copies pixels with clipping; no brightness, no blending.
  void CopyBoard(int32_t x, int32_t y, const TRect& srcRect, const TNimbusBoard& src);
  void DrawSheet(int32_t x, int32_t y, const TRect& srcRect, TNimbusSheet& sheet);
  // Nearest-neighbour scaling; source pixels outside the sheet are not drawn.
  void StretchSheet(const TRect& destRect, TNimbusSheet& sheet, const TRect& srcRect);
  void DrawSheetZoomed(int32_t cx, int32_t cy, double zoom, int32_t halfHeight, int32_t halfWidth, const TRect& srcRect,
                       TNimbusSheet& sheet);
  // Turns by `angle` (256 a full turn, clockwise on screen) about the pivot, a
  // point relative to the source rectangle's top-left that lands on (cx, cy).
  void DrawSheetRotated(int32_t cx, int32_t cy, double zoom, uint8_t angle, int32_t pivotY, int32_t pivotX,
                        const TRect& srcRect, TNimbusSheet& sheet);
  // Zoomed about (cx, cy), each row shifted sideways along a sine.
  void DrawSheetWaver(int32_t cx, int32_t cy, double zoom, int32_t phase, int32_t periods, int32_t amplitude,
                      int32_t halfHeight, int32_t halfWidth, const TRect& srcRect, TNimbusSheet& sheet);

  // 0 black .. 100 normal .. 200 white; applied when sheets and fills are drawn onto the board.
  int32_t Brightness = 100;

 private:
  void syncBrightness(TNimbusSheet& sheet) const;
  // Columns (source x per destination x, from destination x0 on) of one row.
  void drawMappedRow(int32_t y, int32_t x0, const uint8_t* srcRow, const int32_t* columns, int32_t count,
                     const TNimbusSheet& sheet);

  int32_t width_ = 0, height_ = 0;
  std::vector<uint16_t> pixels_;
  std::vector<int32_t> columns_, rows_;  // stretch tables, kept between calls
};

}  // namespace veldra
