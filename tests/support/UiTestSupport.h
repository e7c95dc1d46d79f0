// Pictures and a window host for the window and text tests: a window skin and
// a second system picture drawn here in the skin layout, a BMP writer for
// them, and Shift-JIS text from UTF-8 literals.
#pragma once

#include <cstdint>
#include <string>

#include "engine/NimbusSheet.h"
#include "ui/GameWindows.h"

namespace veldra::test {

// A 160 x 80 skin: gradient background, a light frame, yellow cursors, arrows,
// icons, timer digits, shadow cells and 20 swatches (swatch n uses indices
// 32 + 8n .. 39 + 8n, one per two rows). Background colour index 13, shadow index 1.
void PaintTestSkin(TNimbusSheet& skin);
// An 80 x 96 second system picture: pointer icons, gauges (green, blue, gold) and digits.
void PaintTestSystem2(TNimbusSheet& sheet);
// An 8-bit BMP of the sheet's pixels and palette.
void WriteBmp8(const std::string& path, const TNimbusSheet& sheet);
// UTF-8 as Shift-JIS (CP932) bytes.
std::string Sjis(const std::string& utf8);

class TestWindowHost : public TWindowHost {
 public:
  TestWindowHost(TLcfSystemGraphic& graphic, TNimbusBoard& screen) : graphic_(graphic), screen_(screen) {}
  TLcfSystemGraphic& SystemGraphic() override { return graphic_; }
  TNimbusBoard& Screen() override { return screen_; }
  uint32_t RepeatedButtons() override { return Repeated; }
  void PlayCursorSound() override { ++CursorSounds; }
  bool MessageTransparent() override { return Transparent; }
  bool TranslucentWindows() override { return Translucent; }
  bool CompactBattleLayout() override { return Compact; }

  uint32_t Repeated = 0;
  int32_t CursorSounds = 0;
  bool Transparent = false, Translucent = false, Compact = false;

 private:
  TLcfSystemGraphic& graphic_;
  TNimbusBoard& screen_;
};

}  // namespace veldra::test
