// The name entry's windows on a test skin: the grid's pages and cells, and
// where the name window's cursor stands after a name of letters, glyph pairs
// or two-byte characters.
#include "ui/NameWindows.h"

#include <gtest/gtest.h>

#include "game/GR_System.h"
#include "game/GameFont.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

int32_t sjisLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  return text.size() >= 2 && ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

class NameWindows : public ::testing::Test {
 protected:
  NameWindows() : graphic_(screen_, &GameFont()), host_(graphic_, screen_) { test::PaintTestSkin(graphic_.Skin); }

  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
  test::TestWindowHost host_;
};

TEST_F(NameWindows, TheGridHoldsTwoPages) {
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 0, 0), "A");
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 9, 6), "9");
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 6, 8), "<Symbol>");
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 7, 8), "");
  EXPECT_EQ(TLcfNameInputWindow::CellText(1, 5, 0), "$F");
  EXPECT_EQ(TLcfNameInputWindow::CellText(1, 0, 4), "`");
  EXPECT_EQ(TLcfNameInputWindow::CellText(1, 3, 5), "\\");
  EXPECT_EQ(TLcfNameInputWindow::CellText(1, 6, 8), "<Letter>");
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 10, 0), "");  // outside the grid
  EXPECT_EQ(TLcfNameInputWindow::CellText(0, 0, -1), "");

  TLcfNameInputWindow grid(host_);
  grid.SetupWindow();
  grid.SetPage(7);
  EXPECT_EQ(grid.Page(), 0);
  grid.SetCell(8, 8);
  EXPECT_EQ(grid.CursorWidth, 36);  // a command word
  EXPECT_EQ(grid.LeftMargin, 24 * 8 + 14);
  EXPECT_EQ(grid.TopMargin, 16 * 8 + 8);
  grid.SetCell(2, 1);
  EXPECT_EQ(grid.CursorWidth, 12);
  EXPECT_EQ(grid.LeftMargin, 24 * 2 + 8);
}

TEST_F(NameWindows, TheCursorStandsAtThePlaceAfterTheName) {
  TLcfNameViewWindow view(host_, sjisLength);
  view.SetupWindow();
  const struct {
    std::string name;
    int32_t place;
  } cases[] = {
      {"", 0}, {"A", 0}, {"AB", 1}, {"ABC", 1}, {"$F", 1}, {"A$F", 2},  // a pair never shares a place with a letter
      {test::Sjis("アレ"), 2}, {test::Sjis("Aア"), 2}, {"ABCDEFGHIJKL", 6},
  };
  for (const auto& c : cases) {
    view.SetName(c.name);
    EXPECT_EQ(view.Name(), c.name);
    EXPECT_EQ(view.LeftMargin, 48 + 16 * c.place) << c.name;
  }
}

}  // namespace
}  // namespace veldra
