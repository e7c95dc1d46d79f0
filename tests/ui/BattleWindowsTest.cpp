/*
 * Checks the arithmetic of the battle bars and the behaviour of three battle windows without
 * running a battle. The windows share a test host over a 320 by 240 screen, and the tests drive
 * them by direct calls. Keys reach the list through the host's Repeated field, which is read
 * during Update.
 */
#include "ui/BattleWindows.h"

#include <gtest/gtest.h>

#include "game/GR_System.h"
#include "game/GameFont.h"
#include "input/MultiInput.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

TEST(BattleBars, FillTwentyFivePixelsAndStayEmptyWithoutAMaximum) {
  // The fill is 25 * value / maximum rounded down: 50 of 100 gives 12, and 299999 of 300000 gives
  // 24, so only a full value fills the bar. Values outside the range are clamped. With 2000000000
  // the product no longer fits 32 bits, yet 25 must come out.
  struct Case {
    int32_t Value, Maximum, Fill;
  } cases[] = {{0, 100, 0},    {50, 100, 12},           {100, 100, 25},      {150, 100, 25},      {-5, 100, 0},
               {7, 0, 0},      {0, 0, 0},               {7, -3, 0},          {2000000000, 2000000000, 25},
               {299999, 300000, 24}, {300000, 300000, 25}};
  for (const Case& c : cases) EXPECT_EQ(BarFill(c.Value, c.Maximum), c.Fill) << c.Value << "/" << c.Maximum;
}

class BattleWindowTest : public ::testing::Test {
 protected:
  BattleWindowTest() : graphic_(screen_, &GameFont()), host_(graphic_, screen_) { test::PaintTestSkin(graphic_.Skin); }

  // Members are built in the order of declaration, so the screen must stay before the graphic and
  // the host that take it.
  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
  test::TestWindowHost host_;
};

TEST_F(BattleWindowTest, MessageLinesBelowANewLineAreCleared) {
  TLcfBattleMessageWindow message(host_);
  EXPECT_FALSE(message.IsOpen());
  message.ShowLine(0, "Slime attacks!");
  message.ShowLine(1, "Aren takes 5 damage.");
  message.ShowLine(2, "Aren is hurt.");
  EXPECT_TRUE(message.IsOpen());
  EXPECT_EQ(message.LineCount(), 3);
  message.ShowLine(1, "Aren dodges.");
  EXPECT_EQ(message.LineCount(), 2);
  message.ShowLine(9, "the last line");  // beyond the four lines: the last one
  EXPECT_EQ(message.LineCount(), 4);
  message.ClearFrom(1);
  EXPECT_EQ(message.LineCount(), 1);
  EXPECT_TRUE(message.IsOpen());
  message.ClearFrom(0);
  EXPECT_FALSE(message.IsOpen());
}

TEST_F(BattleWindowTest, TheConditionLineOpensForConditionsOnly) {
  TLcfBattleConditionLine line(host_);
  line.Show({{"Poison", 2}, {"Sleep", 4}});
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Width, 320);
  EXPECT_EQ(line.Height, 32);
  // An empty list closes the line that the call before had opened.
  line.Show({});
  EXPECT_FALSE(line.IsOpen());
}

TEST_F(BattleWindowTest, AListKeepsItsLinesAndTheCursorOnAnEmptyListNamesNothing) {
  TLcfBattleListWindow list(host_);
  // The values 1, 3 and 5 differ from the positions 0, 1 and 2, so a mix-up of the two would show.
  // The cursor asked for, 7, ends on the last item.
  list.Open(0, 160, 76, 80, {{"Attack", 0, "", 1}, {"Defend", 0, "", 3}, {"Run", 3, "", 5}}, 7);
  EXPECT_EQ(list.ItemCount, 3);
  ASSERT_NE(list.Current(), nullptr);
  EXPECT_EQ(list.Current()->Value, 5);  // a cursor beyond the list stops at its end
  list.SetActive(true);
  for (int i = 0; i < 8; ++i) list.Update();  // opened without a squeeze, ready at once
  host_.Repeated = ButtonBit(ibDown);
  list.Update();
  // The key is released after one Update, so that the cursor moves a single step.
  host_.Repeated = 0;
  EXPECT_EQ(list.Current()->Value, 1);  // round to the top
  list.Open(0, 160, 76, 80, {});
  EXPECT_EQ(list.Current(), nullptr);
}

}  // namespace
}  // namespace veldra
