// A screen of windows, text, icons and gauges, compared with a stored picture.
// The picture was rendered with the fonts of Debian's xfonts-shinonome
// 1:0.9.11-7 (bookworm); other font versions may differ and then fail here.
// To render it anew on purpose: VELDRA_WRITE_PICTURES=1 ui_tests --gtest_filter='WindowScene*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/UiTestSupport.h"
#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/StreamUtils.h"
#include "engine/NimbusBitmap.h"
#include "engine/NimbusPng.h"
#include "engine/PngWriter.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"
#include "game/GR_System.h"
#include "game/GameFont.h"
#include "ui/GameWindows.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// Color goes to DrawText as it stands; the lists in renderScene use indexes from 0 up to 19.
struct Item {
  std::string Text;
  int32_t Color;
};

// A list window with fixed lines, leaving cells, cursor and frame to TLcfWindow. DrawItemContent
// indexes items_ without a bounds check, so ItemCount must not exceed items_.size().
class ListWindow : public TLcfWindow {
 public:
  ListWindow(TWindowHost& host, std::vector<Item> items, int32_t columns) : TLcfWindow(host), items_(std::move(items)) {
    Columns = columns;
  }
  // Setup takes the height before the width, so the last two arguments change places here.
  // ItemCount has to be set before Refresh, which works on the list as it then stands.
  void Open(int32_t x, int32_t y, int32_t width, int32_t height) {
    Setup(x, y, false, height, width);
    ItemCount = static_cast<int32_t>(items_.size());
    Refresh();
  }
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override {
    DrawText(x, y, false, items_[index].Color, items_[index].Text);
  }

 private:
  std::vector<Item> items_;
};

// Paints back to front: the background, the four windows, then the gauges, icons, number and timer
// straight onto the screen. Moving a call can change which pixels end on top, and with them the
// stored picture.
void renderScene(TLcfSystemGraphic& graphic, TNimbusBoard& screen) {
  using test::Sjis;
  test::TestWindowHost host(graphic, screen);
  const TPaletteEntry background = graphic.BackgroundColor();
  // The windows leave gaps, such as the strip from y 120 to 144; the fill gives those pixels a
  // known colour.
  screen.FillColor(screen.Bounds(), background.Red, background.Green, background.Blue);

  TLcfHelpWindow help(host);
  help.SetupAndRefresh(0, 0, false, 32, 320);
  help.SetText(Sjis("Restores 50 HP. 体力を５０回復する。"));

  ListWindow command(host, {{"New Game", 0}, {"Continue", 0}, {Sjis("はじめから"), 1}, {"Quit", 3}}, 1);
  command.Open(8, 40, 112, 80);
  command.SetActive(true);
  command.SetCursor(1);
  command.Update();

  // Twelve entries in two columns make six rows. They mix Latin, full-width and half-width text
  // with $ glyph pairs, and run through colours 0 to 9, then 12 and 13.
  ListWindow items(host,
                   {{"Potion", 0}, {Sjis("薬草"), 1}, {Sjis("ﾊｲﾎﾟｰｼｮﾝ"), 2}, {"Ether", 3}, {"$A$B$C$D charms", 4},
                    {Sjis("毒消し"), 5}, {"Elixir", 6}, {Sjis("「鍵」、。"), 7}, {"Tent", 8}, {"$a$b$$ 100", 9},
                    {"Phoenix", 12}, {"Rope", 13}},
                   2);
  items.Open(0, 144, 320, 96);
  items.SetCursorVisible(true);
  items.SetCursor(3);
  items.Update();

  ListWindow colours(host, {{"Colour 10", 10}, {"Colour 14", 14}, {"Colour 17", 17}, {"Colour 19", 19}}, 1);
  colours.Open(128, 40, 184, 80);

  help.Draw();
  command.Draw();
  items.Draw();
  colours.Draw();

  // These come after the windows because most of them lie over one: the gauges and the number are
  // inside the colour list (x 128 to 312, y 40 to 120), and the animated icon is over the command
  // window.
  graphic.DrawGauge(232, 48, 0, 18);
  graphic.DrawGauge(232, 64, 1, 25);
  graphic.DrawGaugeTranslucent(232, 80, 10);
  graphic.DrawNumber(264, 96, 1234);
  // Walks through all sixteen pairs of 0 to 3, ten pixels apart: i = 6 draws pair (2, 1) at x =
  // 68.
  for (int32_t i = 0; i < 16; ++i) graphic.DrawIcon(8 + 10 * i, 128, i % 4, i / 4);
  graphic.DrawTimer(200, 124, 3600 + 23 * 60 + 45);
  graphic.DrawAnimatedIcon(108, 64, 20, 1);
}

TEST(WindowScene, LooksAsStored) {
  auto fonts = std::make_unique<TGameFont>(TGameFont::kDefaultFolder);
  if (!fonts->Complete()) GTEST_SKIP() << "xfonts-shinonome is not installed";
  TNimbusBoard screen(320, 240);
  TLcfSystemGraphic graphic(screen, fonts.get());
  test::PaintTestSkin(graphic.Skin);
  test::PaintTestSystem2(graphic.System2Sheet);
  // The source rectangle runs from (0, 64) to (80, 80), so it fills the 80 by 16 sheet exactly.
  // The palette is copied separately, and the colour table is rebuilt after it because it derives
  // from the palette.
  graphic.GaugeSheet.SetSize(80, 16);
  graphic.GaugeSheet.CopySheet(0, 0, {0, 64, 80, 80}, graphic.System2Sheet);
  graphic.GaugeSheet.Palette = graphic.System2Sheet.Palette;
  graphic.GaugeSheet.RebuildColorTable();
  renderScene(graphic, screen);

  const std::vector<uint8_t> png = EncodePngRgb565(320, 240, screen.Pixels(), screen.Stride());
  // Written on each run that gets this far, before any comparison, so a failing test leaves its
  // picture behind to look at.
  WriteFileBytes(std::string(VELDRA_BUILD_DIR) + "/ui-WindowScene.png", png);
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/ui/pictures/WindowScene.png";
  // Replaces the stored picture before it is read below, so such a run compares the new picture
  // with itself. The variable only has to exist; its value is not looked at.
  if (std::getenv("VELDRA_WRITE_PICTURES")) WriteFileBytes(stored, png);

  TNimbusBitmap expected;
  ASSERT_NO_THROW(DecodePng(expected, platform::ReadFileBytes(stored))) << "no stored picture " << stored;
  ASSERT_EQ(expected.Width, 320);
  ASSERT_EQ(expected.Height, 240);
  ASSERT_FALSE(expected.Paletted);
  int32_t differing = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) {
      const uint16_t p = screen.Row(y)[x];
      // Splits a pixel into 5 bits of red, 6 of green and 5 of blue: 0x8410 gives 16, 32 and 16.
      const int32_t r = p >> 11, g = p >> 5 & 63, b = p & 31;
      const uint8_t* e = expected.Row(y) + 3 * x;  // blue, green, red
      // Widens each channel to 8 bits by repeating its top bits at the bottom, so 0 stays 0 and 31
      // becomes 255; the 16, 32, 16 above become 132, 130, 132. Differences are counted rather
      // than ending the loop, so the failure tells how large the change is.
      if (e[2] != (r << 3 | r >> 2) || e[1] != (g << 2 | g >> 4) || e[0] != (b << 3 | b >> 2)) ++differing;
    }
  EXPECT_EQ(differing, 0) << "the screen differs from " << stored << "; see build/.../ui-WindowScene.png";
}

}  // namespace
}  // namespace veldra
