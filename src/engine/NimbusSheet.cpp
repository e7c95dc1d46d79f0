/*
 * Turns 8-bit palette indices into RGB565 pixels and puts them onto boards, clipped and, on
 * request, scaled, turned, waved, keyed on index 0 or blended. Loading clears the sheet, decodes
 * into a bitmap, copies indices and palette, then builds the colour table. That table is a cache
 * of the palette after both colour controls and the brightness, and the drawing loops read it, not
 * the palette. A palette edit, or a control change with rebuild false, therefore shows after the
 * next RebuildColorTable. Boards bring the sheet's brightness in line with their own before
 * drawing, which may rebuild the table, so they take sheets non-const.
 */
#include "engine/NimbusSheet.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <numbers>
#include <type_traits>

#include "base/Errors.h"
#include "engine/BuiltInResources.h"
#include "engine/NimbusBmp.h"
#include "engine/NimbusXyz.h"

namespace veldra {

// ---------------------------------------------------------------------------
// Tables and helpers

namespace {

struct TrigTables {
  std::array<double, 256> sin, cos;
  TrigTables() {
    // The quarter turns get exact zeros (sin(pi) is 1.2e-16 in doubles), so
    // that turning by 64 maps pixels exactly instead of a hair beside them.
    auto exact = [](double v) { return std::abs(v) < 1e-12 ? 0.0 : v; };
    // Step i stands for i * pi / 128 radians, so 64 is a quarter turn and 128 a half turn.
    for (int i = 0; i < 256; ++i) {
      sin[i] = exact(std::sin(i * std::numbers::pi / 128));
      cos[i] = exact(std::cos(i * std::numbers::pi / 128));
    }
  }
};

// The tables are built on the first call, so callers do not depend on the order in which static
// objects are initialised.
const TrigTables& trig() {
  static const TrigTables tables;
  return tables;
}

// Real coordinates become integers through these, kept far from the limits of
// int32_t so that absurd zooms cannot overflow.
int64_t truncClamped(double v, double limit = 1e9) {
  // std::clamp passes NaN through, and converting NaN to an integer is undefined. The cast below
  // drops the fraction toward zero, so -1.5 becomes -1.
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -limit, limit));
}
// Rounds to the nearest integer, with halves going to the even neighbour in the default rounding
// mode: 2.5 gives 2 and 3.5 gives 4. The limit of 1e9 fits int32_t.
int32_t roundClamped(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}

// Channel c with percentage p (0..200) toward 0 or toward max.
int32_t scaleChannel(int32_t c, int32_t p, int32_t max) {
  // With c = 10, max = 31 and p = 150 this is 10 + 50 * 21 / 100 = 20; p = 200 reaches max
  // exactly.
  if (p > 100) return c + (p - 100) * (max - c) / 100;
  if (p < 100) return p * c / 100;
  return c;
}

// Mixes s over t channel by channel with weights a and d in 256ths. The weights from withInk add
// up to 257, not 256, which makes up for the truncating shift: full red on full red gives 257 * 31
// >> 8 = 31, still within its 5 bits. At opacity 0 the weights are 1 and 256, and the single share
// of s is too small to change t.
uint16_t blend565(uint16_t s, uint16_t t, uint32_t a, uint32_t d) {
  uint32_t r = (a * (s >> 11) + d * (t >> 11)) >> 8;
  uint32_t g = (a * ((s >> 5) & 63) + d * ((t >> 5) & 63)) >> 8;
  uint32_t b = (a * (s & 31) + d * (t & 31)) >> 8;
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

// How a sheet puts its pixels: colour table, transparency, opacity weights.
struct Ink {
  // Points into the sheet's own table, so the sheet must outlive the ink.
  const uint16_t* table;
  uint32_t a, d;
};

template <bool kTransparent, bool kBlend>
inline void put(uint16_t* p, uint8_t index, const Ink& ink) {
  // For index 0 the mask is 0xFFFF and the old pixel is written back; for other indices it is 0
  // and the table colour replaces it. The destination is thus read and written for both kinds of
  // pixel.
  if constexpr (kTransparent && !kBlend) {
    // Without a branch: tiles and pictures mix both kinds of pixel in no
    // pattern a branch predictor learns.
    const auto keep = static_cast<uint16_t>(-static_cast<int32_t>(index == 0));  // all ones over index 0
    *p = static_cast<uint16_t>((*p & keep) | (ink.table[index] & ~keep));
    return;
  }
  // A blended pixel costs several multiplications, so here skipping index 0 by a branch saves that
  // work.
  if constexpr (kTransparent)
    if (index == 0) return;
  if constexpr (kBlend)
    *p = blend565(ink.table[index], *p, ink.a, ink.d);
  else
    *p = ink.table[index];
}

// Calls f(ink, transparent, blend) with the two flags as compile-time constants.
template <class F>
void withInk(const TNimbusSheet& sheet, F&& f) {
  // Opacity is a public field that can hold values out of range; unclamped, the weights below
  // could wrap around as unsigned numbers.
  int32_t opacity = std::clamp(sheet.Opacity, 0, 255);
  Ink ink{sheet.ColorTable().data(), static_cast<uint32_t>(opacity + 1), static_cast<uint32_t>(256 - opacity)};
  // At 255 the plain copy is chosen, because the weights 256 and 1 would do the same at a higher
  // cost.
  bool blend = opacity < 255;
  if (sheet.Transparent) {
    if (blend)
      f(ink, std::true_type{}, std::true_type{});
    else
      f(ink, std::true_type{}, std::false_type{});
  } else {
    if (blend)
      f(ink, std::false_type{}, std::true_type{});
    else
      f(ink, std::false_type{}, std::false_type{});
  }
}

// A blit of w x h pixels from (sx, sy) of the source to (dx, dy) of the destination.
struct Blit {
  int32_t dx, dy, sx, sy, w, h;
};

// Clips srcRect to the source picture, then the destination position to the
// destination picture; false when nothing remains.
bool clipBlit(int32_t x, int32_t y, const TRect& srcRect, int32_t srcW, int32_t srcH, int32_t dstW, int32_t dstH,
              Blit& out) {
  // 64-bit sums keep rectangles with extreme coordinates from overflowing; the casts at the end
  // are made after everything has been cut to the pictures.
  int64_t sx = srcRect.Left, sy = srcRect.Top;
  int64_t w = int64_t{srcRect.Right} - srcRect.Left, h = int64_t{srcRect.Bottom} - srcRect.Top;
  int64_t dx = x, dy = y;
  // Cutting the source on the left moves the destination right by as much: sx = -3, w = 10, dx = 5
  // become sx = 0, w = 7, dx = 8.
  if (sx < 0) w += sx, dx -= sx, sx = 0;
  if (sy < 0) h += sy, dy -= sy, sy = 0;
  w = std::min(w, srcW - sx);
  h = std::min(h, srcH - sy);
  // The reverse of the source cut: dx = -4, w = 7, sx = 0 become dx = 0, w = 3, sx = 4. The
  // source's right edge, sx + w, stays put, so the source bounds set above still hold.
  if (dx < 0) w += dx, sx -= dx, dx = 0;
  if (dy < 0) h += dy, sy -= dy, dy = 0;
  w = std::min(w, dstW - dx);
  h = std::min(h, dstH - dy);
  // Also rejects empty and inverted source rectangles, whose width or height was not positive to
  // begin with.
  if (w <= 0 || h <= 0) return false;
  out = {static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(sx),
         static_cast<int32_t>(sy), static_cast<int32_t>(w), static_cast<int32_t>(h)};
  return true;
}

// Disjoint inputs give an inverted rectangle, which isEmpty reports as empty: columns 0..5 and
// 8..10 yield Left 8 and Right 5.
TRect intersect(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

bool isEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Destination positions [first, last) of a nearest-neighbour axis whose source
// position source(i) must fall in [0, limit); the mapping never decreases.
template <class Source>
void validRange(int64_t& first, int64_t& last, int64_t limit, Source source) {
  while (first < last && source(first) < 0) ++first;
  while (last > first && source(last - 1) >= limit) --last;
}

}  // namespace

double Sin256(uint8_t angle) { return trig().sin[angle]; }
double Cos256(uint8_t angle) { return trig().cos[angle]; }

// ---------------------------------------------------------------------------
// TNimbusColorControl

void TNimbusColorControl::assign(Values v, bool rebuild) {
  // The flash values are clamped when stored. Tone and saturation are kept as given and limited in
  // RebuildColorTable, after the sheet's own and the screen's values have been added.
  v.flashRed = std::clamp(v.flashRed, 0, 31);
  v.flashGreen = std::clamp(v.flashGreen, 0, 31);
  v.flashBlue = std::clamp(v.flashBlue, 0, 31);
  v.flashLevel = std::clamp(v.flashLevel, 0, 32);
  // Setting the current values again returns without a rebuild even when `rebuild` is set. A
  // change stored earlier with rebuild false therefore stays pending until a different value is
  // set with rebuild true or RebuildColorTable is called.
  if (v == v_) return;
  v_ = v;
  if (rebuild) owner_.RebuildColorTable();
}

void TNimbusColorControl::ResetColor(bool rebuild) { assign(Values{}, rebuild); }

void TNimbusColorControl::SetTone(int32_t red, int32_t green, int32_t blue, int32_t saturation, bool rebuild) {
  // Starts from the current values so that the flash survives a change of tone; SetFlash keeps the
  // tone in the same way.
  Values v = v_;
  v.red = red, v.green = green, v.blue = blue, v.saturation = saturation;
  assign(v, rebuild);
}

void TNimbusColorControl::SetFlash(int32_t red, int32_t green, int32_t blue, int32_t level, bool rebuild) {
  Values v = v_;
  v.flashRed = red, v.flashGreen = green, v.flashBlue = blue, v.flashLevel = level;
  assign(v, rebuild);
}

void TNimbusColorControl::SetColor(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t flashRed,
                                   int32_t flashGreen, int32_t flashBlue, int32_t flashLevel, bool rebuild) {
  // The braces fill Values in the order its fields are declared, so reordering those fields would
  // silently swap effects here.
  assign({red, green, blue, saturation, flashRed, flashGreen, flashBlue, flashLevel}, rebuild);
}

// ---------------------------------------------------------------------------
// TNimbusSheet

void TNimbusSheet::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size keeps the pixels; callers that want a blank sheet use Clear as well.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  // The cast comes before the product so that width times height is computed in size_t, not in 32
  // bits.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

// The size, the drawing flags, the brightness and the colour controls are left as they are.
void TNimbusSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  Palette = {};
  colorTable_ = {};
}

void TNimbusSheet::RebuildColorTable() {
  // Percentages add around the neutral 100: own 120 with screen 50 gives 70, and a neutral partner
  // leaves the other value unchanged.
  auto effective = [](int32_t own, int32_t screen) { return std::clamp(own + screen - 100, 0, 200); };
  const int32_t red = effective(OwnColor.Red(), ScreenColor.Red());
  const int32_t green = effective(OwnColor.Green(), ScreenColor.Green());
  const int32_t blue = effective(OwnColor.Blue(), ScreenColor.Blue());
  const int32_t sat = effective(OwnColor.Saturation(), ScreenColor.Saturation());
  const int32_t brightness = std::clamp(Brightness, 0, 200);
  // The order matters: the sheet's own flash is mixed in first and the screen's flash then covers
  // the result.
  const TNimbusColorControl* flashes[2] = {&OwnColor, &ScreenColor};

  for (size_t i = 0; i < 256; ++i) {
    // Effects are computed on 5-6-5 channels, so green runs to 63 while red and blue run to 31.
    int32_t r = Palette[i].Red / 8, g = Palette[i].Green / 4, b = Palette[i].Blue / 8;
    // Grey is on the 0..31 scale. Green's range is twice as wide, so its factor 3 weighs like 6
    // there: white gives (93 + 189 + 31) / 10 = 31.
    const int32_t grey = (3 * r + 3 * g + b) / 10;
    if (sat < 100) {
      r = (grey * (100 - sat) + sat * r) / 100;
      // Grey is doubled to match green's wider range. At saturation 0 the pixel becomes grey, grey
      // * 2, grey.
      g = ((100 - sat) * 2 * grey + sat * g) / 100;
      b = (grey * (100 - sat) + sat * b) / 100;
    } else if (sat > 100) {
      // Above 100 the colour moves away from grey toward 3 * c - 2 * grey. With r = 20 and grey =
      // 15 that end point is 30, and saturation 150 stops halfway at 25. The result can leave the
      // channel's range, hence the clamps.
      const int32_t w = 200 - sat, k = sat - 100;
      r = std::clamp((w * r + k * (3 * r - 2 * grey)) / 100, 0, 31);
      g = std::clamp((w * g + k * (3 * g - 4 * grey)) / 100, 0, 63);
      b = std::clamp((w * b + k * (3 * b - 2 * grey)) / 100, 0, 31);
    }
    r = scaleChannel(r, red, 31);
    g = scaleChannel(g, green, 63);
    b = scaleChannel(b, blue, 31);
    for (const TNimbusColorControl* f : flashes) {
      const int32_t level = f->FlashLevel();
      if (level <= 0) continue;
      // Level counts 32nds of the flash colour: level 16 with flash 31 over r = 10 gives (496 +
      // 160) / 32 = 20, and level 32 replaces the colour entirely.
      r = (level * f->FlashRed() + (32 - level) * r) / 32;
      g = (level * 2 * f->FlashGreen() + (32 - level) * g) / 32;
      b = (level * f->FlashBlue() + (32 - level) * b) / 32;
    }
    // Brightness comes last so that it acts on the flash too: at 0 the whole table is black,
    // whatever the flash.
    r = scaleChannel(r, brightness, 31);
    g = scaleChannel(g, brightness, 63);
    b = scaleChannel(b, brightness, 31);
    colorTable_[i] = static_cast<uint16_t>(r * 2048 + g * 32 + b);
  }
}

void TNimbusSheet::LoadImage(const std::string& fileName, bool raiseErrors) { LoadImage(fileName, 0, 0, raiseErrors); }

void TNimbusSheet::LoadImage(const std::string& fileName, int32_t originX, int32_t originY, bool raiseErrors) {
  // Clearing comes before the name is looked at, so an empty name blanks the sheet and raises
  // nothing.
  Clear();
  if (fileName.empty()) return;
  try {
    TNimbusBitmap bitmap;
    LoadImageFile(bitmap, fileName);
    LoadFromBitmap(bitmap, originX, originY);
  } catch (const std::exception&) {
    // The copy may have been under way, so the sheet is cleared again. With AutoSize it may
    // already have taken the new picture's size, which stays.
    Clear();
    if (raiseErrors) throw;
  }
}

void TNimbusSheet::LoadFromBitmap(const TNimbusBitmap& bitmap, int32_t originX, int32_t originY) {
  if (!bitmap.IsPaletted8()) throw Exception("Inavlid image format");
  if (AutoSize) SetSize(bitmap.Width, bitmap.Height);
  // w and h are exclusive ends in sheet coordinates, not counts: a bitmap 50 wide read from
  // originX = 10 into a sheet 32 wide gives min(40, 32) = 32.
  const int64_t w = std::min<int64_t>(int64_t{bitmap.Width} - originX, width_);
  const int64_t h = std::min<int64_t>(int64_t{bitmap.Height} - originY, height_);
  // A negative origin leaves a margin: originX = -4 makes the copy start at sheet column 4, which
  // reads bitmap column 0. Pixels outside the copied area are not written here; the loaders clear
  // them beforehand.
  const int64_t x0 = std::max<int64_t>(0, -int64_t{originX}), y0 = std::max<int64_t>(0, -int64_t{originY});
  for (int64_t y = y0; y < h; ++y)
    if (x0 < w) std::memcpy(RowPointer(static_cast<int32_t>(y)) + x0, bitmap.Row(static_cast<int32_t>(originY + y)) + originX + x0, w - x0);
  Palette = bitmap.Palette;
  RebuildColorTable();
}

void TNimbusSheet::LoadFromResource(const std::string& name, bool raiseErrors) { loadFromBytes(name, false, raiseErrors); }

void TNimbusSheet::LoadFromXyzResource(const std::string& name, bool raiseErrors) {
  loadFromBytes(name, true, raiseErrors);
}

void TNimbusSheet::loadFromBytes(const std::string& name, bool xyz, bool raiseErrors) {
  Clear();
  if (name.empty()) return;
  try {
    const TBuiltInResource* resource = FindBuiltInResource(name, xyz ? "XYZ" : "BMP");
    // Raised inside the try block, so a missing resource obeys `raiseErrors` just like a picture
    // that fails to decode.
    if (!resource) throw Exception("Resource " + name + " not found");
    TNimbusBitmap bitmap;
    if (xyz)
      DecodeXyz(bitmap, resource->Bytes());
    else
      DecodeBmp(bitmap, resource->Bytes());
    if (bitmap.Empty()) throw EInvalidGraphic("Invalid Bitmap Image.");
    LoadFromBitmap(bitmap);
  } catch (const std::exception&) {
    Clear();
    if (raiseErrors) throw;
  }
}

// Goes from RGB to hue, saturation and value and back, entry by entry. It overwrites Palette, so
// successive shifts add up along with their rounding. Pure red turned by 120 degrees has h = 120,
// k = 2 and f = 0, which gives pure green.
void TNimbusSheet::ShiftHue(int32_t degrees) {
  if (degrees == 0) return;
  for (size_t i = 1; i < 256; ++i) {
    TPaletteEntry& e = Palette[i];
    const int32_t r = e.Red, g = e.Green, b = e.Blue;
    const int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    const int32_t v = max;
    const int32_t s = max == 0 ? 0 : (max - min) * 255 / max;
    if (s == 0) continue;  // grey stays grey: R = G = B = V
    const double delta = max - min;
    double hue;
    if (r == max)
      hue = 60 * (g - b) / delta;
    else if (g == max)
      hue = 60 * (2 + (b - r) / delta);
    else
      hue = 60 * (4 + (r - g) / delta);
    if (hue < 0) hue += 360;
    const int64_t shifted = static_cast<int64_t>(std::nearbyint(hue + degrees));
    // The remainder of a negative number is negative in C++, so 360 is added and the remainder
    // taken again: -30 becomes 330.
    const int32_t h = static_cast<int32_t>((shifted % 360 + 360) % 360);
    const int32_t k = h / 60;
    const double f = h / 60.0 - k;
    // The distance between the largest and smallest channel, recovered from saturation and value.
    // Within a 60 degree sector one channel stays at v, one at low, and the third moves between
    // them by m.
    const double span = s * v / 255.0;
    const double m = std::nearbyint(f * span);
    const double low = v - span;
    double rgb[3];
    switch (k) {
      case 0: rgb[0] = v, rgb[1] = m + low, rgb[2] = low; break;
      case 1: rgb[0] = v - m, rgb[1] = v, rgb[2] = low; break;
      case 2: rgb[0] = low, rgb[1] = v, rgb[2] = m + low; break;
      case 3: rgb[0] = low, rgb[1] = v - m, rgb[2] = v; break;
      case 4: rgb[0] = m + low, rgb[1] = low, rgb[2] = v; break;
      default: rgb[0] = v, rgb[1] = low, rgb[2] = v - m; break;
    }
    auto toByte = [](double c) { return static_cast<uint8_t>(std::clamp(std::nearbyint(c), 0.0, 255.0)); };
    e.Red = toByte(rgb[0]);
    e.Green = toByte(rgb[1]);
    e.Blue = toByte(rgb[2]);
  }
  RebuildColorTable();
}

void TNimbusSheet::Mirror() {
  for (int32_t y = 0; y < height_; ++y) std::reverse(RowPointer(y), RowPointer(y) + width_);
}

bool TNimbusSheet::SameContent(const TRect& a, const TRect& b) const {
  const TRect ca = intersect(a, Bounds()), cb = intersect(b, Bounds());
  const bool emptyA = isEmpty(ca), emptyB = isEmpty(cb);
  // Two rectangles wholly off the sheet count as the same; one on and one off do not.
  if (emptyA || emptyB) return emptyA && emptyB;
  // Sizes are compared after clipping, so a rectangle reaching past the edge can match a smaller
  // one lying inside.
  if (ca.Width() != cb.Width() || ca.Height() != cb.Height()) return false;
  for (int32_t y = 0; y < ca.Height(); ++y)
    if (std::memcmp(RowPointer(ca.Top + y) + ca.Left, RowPointer(cb.Top + y) + cb.Left, ca.Width()) != 0) return false;
  return true;
}

bool TNimbusSheet::IsRectClear(const TRect& r) const {
  const TRect c = intersect(r, Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    for (int32_t x = c.Left; x < c.Right; ++x)
      if (RowPointer(y)[x] != 0) return false;
  return true;
}

// Nothing left after clipping counts as solid, and IsRectClear likewise answers true, so a
// rectangle off the sheet is both at once.
bool TNimbusSheet::IsRectSolid(const TRect& r) const {
  const TRect c = intersect(r, Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y)
    for (int32_t x = c.Left; x < c.Right; ++x)
      if (RowPointer(y)[x] == 0) return false;
  return true;
}

void TNimbusSheet::FillIndex(const TRect& r, uint8_t index) {
  const TRect c = intersect(r, Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y) std::fill(RowPointer(y) + c.Left, RowPointer(y) + c.Right, index);
}

void TNimbusSheet::CopySheet(int32_t x, int32_t y, const TRect& srcRect, const TNimbusSheet& src) {
  Blit b;
  if (!clipBlit(x, y, srcRect, src.width_, src.height_, width_, height_, b)) return;
  // Within one sheet the rectangles may overlap: go through a copy.
  std::vector<uint8_t> copy;
  const uint8_t* from = nullptr;
  size_t fromStride = src.width_;
  if (&src == this) {
    copy.resize(static_cast<size_t>(b.w) * b.h);
    for (int32_t row = 0; row < b.h; ++row) std::memcpy(&copy[static_cast<size_t>(row) * b.w], src.RowPointer(b.sy + row) + b.sx, b.w);
    from = copy.data();
    // The copy holds just the clipped rows back to back, so its stride is the blit's width and not
    // the sheet's.
    fromStride = b.w;
  } else {
    from = src.RowPointer(b.sy) + b.sx;
  }
  for (int32_t row = 0; row < b.h; ++row) {
    const uint8_t* s = from + row * fromStride;
    uint8_t* d = RowPointer(b.dy + row) + b.dx;
    // The source's flag decides; the destination's Transparent has no say. Opacity is not
    // considered, since indices cannot be blended.
    if (!src.Transparent) {
      std::memcpy(d, s, b.w);
    } else {
      for (int32_t i = 0; i < b.w; ++i)
        if (s[i] != 0) d[i] = s[i];
    }
  }
}

// ---------------------------------------------------------------------------
// TNimbusBoard

void TNimbusBoard::SetSize(int32_t width, int32_t height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  }
  // Needed when the size is unchanged, because the pixels are then not reassigned above.
  Clear();
}

void TNimbusBoard::FillColor(const TRect& rect, uint8_t red, uint8_t green, uint8_t blue) {
  const int32_t brightness = std::clamp(Brightness, 0, 200);
  auto adjust = [brightness](int32_t c) {
    if (brightness < 100) return c * brightness / 100;
    if (brightness > 100) return c + (brightness - 100) * (255 - c) / 100;
    return c;
  };
  // Brightness is applied to 8-bit values before they are cut to 5-6-5, whereas sheets cut first.
  // The last bit can differ: red 100 at brightness 150 becomes 177 and then 22 here, but 12 and
  // then 21 in a colour table.
  const uint16_t color = static_cast<uint16_t>((adjust(red) >> 3) << 11 | (adjust(green) >> 2) << 5 | adjust(blue) >> 3);
  const TRect c = intersect(rect, Bounds());
  for (int32_t y = c.Top; y < c.Bottom; ++y) std::fill(Row(y) + c.Left, Row(y) + c.Right, color);
}

void TNimbusBoard::CopyBoard(int32_t x, int32_t y, const TRect& srcRect, const TNimbusBoard& src) {
  Blit b;
  if (!clipBlit(x, y, srcRect, src.width_, src.height_, width_, height_, b)) return;
  const size_t bytes = static_cast<size_t>(b.w) * sizeof(uint16_t);
  // Copying within one board downward must start at the bottom row.
  if (&src == this && b.dy > b.sy) {
    for (int32_t row = b.h - 1; row >= 0; --row) std::memmove(Row(b.dy + row) + b.dx, src.Row(b.sy + row) + b.sx, bytes);
  } else {
    // When source and destination rows coincide, the two spans may overlap sideways, which memmove
    // allows and memcpy does not.
    for (int32_t row = 0; row < b.h; ++row) std::memmove(Row(b.dy + row) + b.dx, src.Row(b.sy + row) + b.sx, bytes);
  }
}

void TNimbusBoard::syncBrightness(TNimbusSheet& sheet) const {
  // The sheet remembers the brightness its table was built for, so the rebuild is paid on a
  // change. A sheet drawn in turn on boards of different brightness is rebuilt at each switch.
  if (sheet.Brightness == Brightness) return;
  sheet.Brightness = Brightness;
  sheet.RebuildColorTable();
}

void TNimbusBoard::DrawSheet(int32_t x, int32_t y, const TRect& srcRect, TNimbusSheet& sheet) {
  Blit b;
  if (!clipBlit(x, y, srcRect, sheet.Width(), sheet.Height(), width_, height_, b)) return;
  // Must come before withInk, whose ink reads the sheet's table directly.
  syncBrightness(sheet);
  withInk(sheet, [&](const Ink& ink, auto transparent, auto blend) {
    for (int32_t row = 0; row < b.h; ++row) {
      const uint8_t* s = sheet.RowPointer(b.sy + row) + b.sx;
      uint16_t* d = Row(b.dy + row) + b.dx;
      int32_t i = 0;
      if constexpr (!decltype(blend)::value) {
        // Four pixels a store (the title, panoramas and tiles cover the screen
        // every frame); the first pixel is the lowest address.
        static_assert(std::endian::native == std::endian::little);
        // The bound keeps the eight-byte access within the row; what is left over goes to the loop
        // below.
        for (; i + 4 <= b.w; i += 4) {
          uint64_t four = uint64_t{ink.table[s[i]]} | uint64_t{ink.table[s[i + 1]]} << 16 |
                          uint64_t{ink.table[s[i + 2]]} << 32 | uint64_t{ink.table[s[i + 3]]} << 48;
          if constexpr (decltype(transparent)::value) {
            // All ones over the pixels of index 0, which keep what is under them.
            const uint64_t keep = (uint64_t{s[i] == 0} * 0xFFFF) | (uint64_t{s[i + 1] == 0} * 0xFFFF) << 16 |
                                  (uint64_t{s[i + 2] == 0} * 0xFFFF) << 32 | (uint64_t{s[i + 3] == 0} * 0xFFFF) << 48;
            uint64_t under;
            // memcpy allows the eight bytes to start at an address that is not a multiple of
            // eight.
            std::memcpy(&under, d + i, sizeof under);
            four = (under & keep) | (four & ~keep);
          }
          std::memcpy(d + i, &four, sizeof four);
        }
      }
      // Finishes the last 0 to 3 pixels, for example 2 of a row of 10, and draws the whole row
      // when blending.
      for (; i < b.w; ++i) put<decltype(transparent)::value, decltype(blend)::value>(d + i, s[i], ink);
    }
  });
}

// Nothing is checked here: the caller must have clipped the row and the span to the board and the
// source columns to the sheet.
void TNimbusBoard::drawMappedRow(int32_t y, int32_t x0, const uint8_t* srcRow, const int32_t* columns, int32_t count,
                                 const TNimbusSheet& sheet) {
  uint16_t* d = Row(y) + x0;
  withInk(sheet, [&](const Ink& ink, auto transparent, auto blend) {
    for (int32_t i = 0; i < count; ++i)
      put<decltype(transparent)::value, decltype(blend)::value>(d + i, srcRow[columns[i]], ink);
  });
}

void TNimbusBoard::StretchSheet(const TRect& destRect, TNimbusSheet& sheet, const TRect& srcRect) {
  const int64_t dw = int64_t{destRect.Right} - destRect.Left, dh = int64_t{destRect.Bottom} - destRect.Top;
  const int64_t sw = int64_t{srcRect.Right} - srcRect.Left, sh = int64_t{srcRect.Bottom} - srcRect.Top;
  // Equal sizes need no mapping and take the faster plain blit, whose clipping also copes with
  // empty rectangles.
  if (dw == sw && dh == sh) {
    DrawSheet(destRect.Left, destRect.Top, srcRect, sheet);
    return;
  }
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // x never lies left of destRect.Left, and both factors are below 2^32.
  auto sourceX = [&](int64_t x) { return srcRect.Left + int64_t(uint64_t(x - destRect.Left) * uint64_t(sw) / uint64_t(dw)); };
  // Rounds down, so stretching 2 rows to 4 reads source rows 0, 0, 1, 1.
  auto sourceY = [&](int64_t y) { return srcRect.Top + int64_t(uint64_t(y - destRect.Top) * uint64_t(sh) / uint64_t(dh)); };
  // Cutting to the board first bounds the work: validRange moves its ends one step at a time, and
  // a hugely enlarged rectangle would otherwise take very many steps.
  int64_t x0 = std::max<int64_t>(destRect.Left, 0), x1 = std::min<int64_t>(destRect.Right, width_);
  int64_t y0 = std::max<int64_t>(destRect.Top, 0), y1 = std::min<int64_t>(destRect.Bottom, height_);
  validRange(x0, x1, sheet.Width(), sourceX);
  validRange(y0, y1, sheet.Height(), sourceY);
  if (x0 >= x1 || y0 >= y1) return;
  syncBrightness(sheet);
  columns_.resize(x1 - x0);
  // The division is done once per column here instead of once per pixel in the rows below.
  for (int64_t x = x0; x < x1; ++x) columns_[x - x0] = static_cast<int32_t>(sourceX(x));
  rows_.resize(y1 - y0);
  for (int64_t y = y0; y < y1; ++y) rows_[y - y0] = static_cast<int32_t>(sourceY(y));
  for (int64_t y = y0; y < y1; ++y)
    drawMappedRow(static_cast<int32_t>(y), static_cast<int32_t>(x0), sheet.RowPointer(rows_[y - y0]), columns_.data(),
                  static_cast<int32_t>(x1 - x0), sheet);
}

// Note the parameter order: half the height comes before half the width.
void TNimbusBoard::DrawSheetZoomed(int32_t cx, int32_t cy, double zoom, int32_t halfHeight, int32_t halfWidth,
                                   const TRect& srcRect, TNimbusSheet& sheet) {
  if (!std::isfinite(zoom)) return;
  // At zoom 1 the drawn size comes from srcRect, and the half sizes merely place its top-left
  // corner. At other zooms the half sizes also set the destination's size.
  if (zoom != 1) {
    StretchSheet({roundClamped(cx - zoom * halfWidth), roundClamped(cy - zoom * halfHeight),
                  roundClamped(cx + zoom * halfWidth), roundClamped(cy + zoom * halfHeight)},
                 sheet, srcRect);
  } else {
    DrawSheet(roundClamped(double(cx) - halfWidth), roundClamped(double(cy) - halfHeight), srcRect, sheet);
  }
}

void TNimbusBoard::DrawSheetRotated(int32_t cx, int32_t cy, double zoom, uint8_t angle, int32_t pivotY, int32_t pivotX,
                                    const TRect& srcRect, TNimbusSheet& sheet) {
  // Written as a negation so that NaN is rejected along with zero and negative zooms.
  if (!(zoom > 0) || !std::isfinite(zoom)) return;
  // Limits which pixels may be read; the pivot and the corners still refer to the unclipped
  // srcRect, so cutting the source does not move the picture.
  const TRect visible = intersect(srcRect, sheet.Bounds());
  if (isEmpty(visible)) return;
  syncBrightness(sheet);
  const double s = Sin256(angle), c = Cos256(angle), z = zoom;
  const double w = double(srcRect.Right) - srcRect.Left, h = double(srcRect.Bottom) - srcRect.Top;
  // Where the source rectangle's top-left lands. With zoom 2, pivot (8, 8) and cx = 100, p0x is 84
  // at angle 0 and 116 at angle 64.
  const double p0x = cx - z * (pivotX * c - pivotY * s), p0y = cy - z * (pivotX * s + pivotY * c);
  // From that point the others follow: w along the turned top edge, h along the turned left edge,
  // and both. Their bounding box is the area to scan.
  const double cornersX[4] = {p0x, p0x + z * w * c, p0x - z * h * s, p0x - z * h * s + z * w * c};
  const double cornersY[4] = {p0y, p0y + z * w * s, p0y + z * h * c, p0y + z * h * c + z * w * s};
  int64_t minX = INT64_MAX, maxX = INT64_MIN, minY = INT64_MAX, maxY = INT64_MIN;
  for (int i = 0; i < 4; ++i) {
    minX = std::min(minX, truncClamped(cornersX[i]));
    maxX = std::max(maxX, truncClamped(cornersX[i]));
    minY = std::min(minY, truncClamped(cornersY[i]));
    maxY = std::max(maxY, truncClamped(cornersY[i]));
  }
  minX = std::max<int64_t>(minX, 0), maxX = std::min<int64_t>(maxX, width_ - 1);
  minY = std::max<int64_t>(minY, 0), maxY = std::min<int64_t>(maxY, height_ - 1);
  if (minX > maxX || minY > maxY) return;

  // 16.16 fixed point; the limits keep absurd zooms from overflowing.
  const int64_t du = truncClamped(c * 65536 / z, 4294967296.0), dv = truncClamped(-s * 65536 / z, 4294967296.0);
  withInk(sheet, [&](const Ink& ink, auto transparent, auto blend) {
    for (int64_t y = minY; y <= maxY; ++y) {
      // Maps the row's first board pixel back into the source by the inverse turn. Starting afresh
      // in doubles on each row keeps the fixed-point error of stepping from building up down the
      // picture.
      const double u = ((minX - cx) * c + (y - cy) * s) / z + pivotX + srcRect.Left;
      const double v = (-(minX - cx) * s + (y - cy) * c) / z + pivotY + srcRect.Top;
      int64_t fu = truncClamped(u * 65536, 1e15), fv = truncClamped(v * 65536, 1e15);
      uint16_t* d = Row(static_cast<int32_t>(y));
      // One step right on the board moves (du, dv) in the source: at zoom 2 and angle 0, du is
      // 32768, so each source column covers two board columns.
      for (int64_t x = minX; x <= maxX; ++x, fu += du, fv += dv) {
        // The shift rounds down for negative values too: half a pixel left of the source, -32768,
        // gives -1 and is skipped, where division would give 0 and draw an extra edge pixel.
        const int64_t sx = fu >> 16, sy = fv >> 16;
        // The bounding box of a turned rectangle contains corners outside it, so each pixel is
        // tested.
        if (sx < visible.Left || sx >= visible.Right || sy < visible.Top || sy >= visible.Bottom) continue;
        put<decltype(transparent)::value, decltype(blend)::value>(
            d + x, sheet.RowPointer(static_cast<int32_t>(sy))[sx], ink);
      }
    }
  });
}

void TNimbusBoard::DrawSheetWaver(int32_t cx, int32_t cy, double zoom, int32_t phase, int32_t periods,
                                  int32_t amplitude, int32_t halfHeight, int32_t halfWidth, const TRect& srcRect,
                                  TNimbusSheet& sheet) {
  if (periods <= 0 || !std::isfinite(zoom)) return;
  const int64_t sw = int64_t{srcRect.Right} - srcRect.Left, sh = int64_t{srcRect.Bottom} - srcRect.Top;
  if (sw <= 0 || sh <= 0) return;
  const int64_t zhw = truncClamped(zoom * halfWidth), zhh = truncClamped(zoom * halfHeight);
  const int64_t dw = truncClamped(zoom * sw), dh = truncClamped(zoom * sh);
  if (zhw <= 0 || zhh <= 0 || dw <= 0 || dh <= 0) return;
  const int64_t x0 = cx - zhw, y0 = cy - zhh;
  // The destination width that the source width is spread over. It can differ from dw, which
  // derives from srcRect and not from halfWidth.
  const uint64_t across = 2 * static_cast<uint64_t>(zhw);
  // The minimum repeats the last column when dw exceeds `across`: with sw = 33, halfWidth = 16 and
  // zoom 1, i = 32 would map to column 33, one past the end.
  auto sourceX = [&](int64_t i) {
    return srcRect.Left + std::min<int64_t>(sw - 1, static_cast<int64_t>(uint64_t(sw) * uint64_t(i) / across));
  };
  auto sourceY = [&](int64_t j) { return srcRect.Top + std::min(sh - 1, sh * j / (2 * zhh)); };
  // The sine makes a full turn per `periods` source rows. With periods = 64, zoom 1 and phase 0,
  // row 16 gives step 64, a quarter turn, and so a shift by the whole amplitude.
  auto shift = [&](int64_t j) {
    // sh * j * 256 can exceed 64 bits with large rectangles and zooms, hence the 128-bit product.
    const auto step = static_cast<int64_t>(static_cast<unsigned __int128>(sh) * j * 256 / dh / periods);
    // The cast to uint8_t wraps the angle at a full turn, so phase may grow past 255 and the wave
    // continues smoothly.
    return truncClamped(zoom * amplitude * Sin256(static_cast<uint8_t>(phase + step)));
  };

  // j counts rows from the picture's top at y0, so the board's first and last rows become -y0 and
  // height_ - y0.
  int64_t j0 = std::max<int64_t>(0, -y0), j1 = std::min<int64_t>(dh, height_ - y0);
  validRange(j0, j1, sheet.Height(), sourceY);
  if (j0 >= j1) return;
  syncBrightness(sheet);
  withInk(sheet, [&](const Ink& ink, auto transparent, auto blend) {
    for (int64_t j = j0; j < j1; ++j) {
      const int64_t left = x0 + shift(j);
      // Clipped per row because the shift differs from row to row; a row pushed off the board is
      // skipped while others still draw.
      int64_t first = std::max<int64_t>(0, -left), last = std::min<int64_t>(dw, width_ - left);
      validRange(first, last, sheet.Width(), sourceX);
      if (first >= last) continue;
      // Source columns sw * i div across, stepped without dividing per pixel.
      uint64_t q = uint64_t(sw) * uint64_t(first) / across, r = uint64_t(sw) * uint64_t(first) % across;
      // q and r are the quotient and remainder of sw * i / across. With sw = 3 and across = 8,
      // starting at i = 0, r runs 0, 3, 6, 9; the 9 carries into q = 1 with r = 1, matching 3 * 3
      // / 8.
      const uint64_t stepQ = uint64_t(sw) / across, stepR = uint64_t(sw) % across;
      const uint8_t* src = sheet.RowPointer(static_cast<int32_t>(sourceY(j)));
      uint16_t* d = Row(static_cast<int32_t>(y0 + j));
      for (int64_t i = first; i < last; ++i) {
        put<decltype(transparent)::value, decltype(blend)::value>(d + (left + i), src[srcRect.Left + std::min<int64_t>(q, sw - 1)],
                                                                  ink);
        q += stepQ;
        r += stepR;
        // Both r and stepR are below `across`, so their sum is below twice that and one
        // subtraction is enough.
        if (r >= across) r -= across, ++q;
      }
    }
  });
}

}  // namespace veldra
