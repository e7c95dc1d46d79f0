// The shop's windows on a test skin: the quantity's steps and limits, the
// totals of buying and selling, and the selections of the goods and the
// inventory lists, an empty inventory among them.
#include "ui/ShopWindows.h"

#include <gtest/gtest.h>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/GameFont.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

class ShopWindows : public ::testing::Test {
 protected:
  ShopWindows() : graphic_(screen_, &GameFont()), host_(graphic_, screen_) {
    test::PaintTestSkin(graphic_.Skin);
    item(1, "Herb", 25);
    item(2, "Sword", 120);
    item(3, "Cursed", -40);
    db_.Vocabulary.Terms[95] = "G";
  }
  void item(int32_t id, const char* name, int32_t price) {
    TLcfItemItem& it = db_.Items.Obtain(id);
    it.Name = name;
    it.Price = price;
  }
  void update(TLcfWindow& window, uint32_t buttons) {
    host_.Repeated = buttons;
    window.Update();
    host_.Repeated = 0;
  }

  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
  test::TestWindowHost host_;
  TLcfDataBase db_;
  TLcfgPartyInfo party_;
};

TEST_F(ShopWindows, TheQuantityStepsWithinOneAndTheMaximum) {
  TLcfShopItemNumberWindow number(host_, db_);
  number.SetupWindow(0, 32, 128, 184);
  number.ItemId = 2;
  number.Quantity = 1;
  number.Maximum = 2;
  number.Refresh();
  const struct {
    uint32_t buttons;
    int32_t quantity, sounds;
  } steps[] = {
      {ButtonBit(ibLeft), 1, 0},                       // at 1 already: no change, no sound
      {ButtonBit(ibUp), 2, 1},                         // up adds 10 and stops at the maximum
      {ButtonBit(ibUp), 2, 1},
      {ButtonBit(ibDown), 1, 2},
      {ButtonBit(ibRight) | ButtonBit(ibLeft), 1, 2},  // the steps add up
  };
  for (const auto& s : steps) {
    update(number, s.buttons);
    EXPECT_EQ(number.Quantity, s.quantity);
    EXPECT_EQ(host_.CursorSounds, s.sounds);
  }
}

TEST_F(ShopWindows, TotalsOfBuyingAndSelling) {
  TLcfShopItemNumberWindow number(host_, db_);
  number.SetupWindow(0, 32, 128, 184);
  const struct {
    int32_t item, quantity;
    bool selling;
    int64_t total;
  } cases[] = {
      {1, 3, false, 75}, {1, 3, true, 36},  // 25 div 2 = 12 a piece
      {3, 5, false, 0},  {3, 5, true, 0},   // a negative price is free and fetches nothing
      {0, 4, false, 0},
  };
  for (const auto& c : cases) {
    number.ItemId = c.item;
    number.Quantity = c.quantity;
    number.Selling = c.selling;
    EXPECT_EQ(number.Total(), c.total) << c.item << (c.selling ? " sold" : " bought");
  }
  db_.Items.Get(2).Price = 2000000000;
  number.ItemId = 2;
  number.Quantity = 99;
  number.Selling = true;
  EXPECT_EQ(number.Total(), 99 * int64_t{1000000000});
}

TEST_F(ShopWindows, TheGoodsListSelectsNothingBeyondTheGoods) {
  TLcfShopBuyItemWindow buy(host_, db_, party_);
  buy.Setup(0, 32, false, 128, 184);
  buy.Refresh();
  EXPECT_EQ(buy.ItemCount, 1);  // an empty list keeps one row
  EXPECT_EQ(buy.SelectedItem(), 0);
  buy.Goods = {2, 1};
  buy.Refresh();
  EXPECT_EQ(buy.ItemCount, 2);
  EXPECT_EQ(buy.SelectedItem(), 2);
  update(buy, ButtonBit(ibDown));
  EXPECT_EQ(buy.SelectedItem(), 1);
}

TEST_F(ShopWindows, TheInventoryListFollowsTheInventory) {
  TLcfShopSellItemWindow sell(host_, db_, party_);
  sell.Setup(0, 32, false, 128, 320);
  sell.Refresh();
  EXPECT_EQ(sell.ItemCount, 0);
  EXPECT_EQ(sell.SelectedItem(), 0);  // an empty inventory selects nothing
  party_.AddItems(1, 2);
  party_.AddItems(2, 1);
  sell.Refresh();
  update(sell, ButtonBit(ibRight));
  EXPECT_EQ(sell.SelectedItem(), 2);
  party_.RemoveItems(2, 1);  // the last entry sold out: the cursor stays on the list
  sell.Refresh();
  EXPECT_EQ(sell.CursorIndex, 0);
  EXPECT_EQ(sell.SelectedItem(), 1);
}

TEST(ShopPrices, NegativePricesAreFreeAndFetchNothing) {
  TLcfItemItem item(1);
  const struct {
    int32_t price, buy, sell;
  } cases[] = {{25, 25, 12}, {1, 1, 0}, {0, 0, 0}, {-40, 0, 0}};
  for (const auto& c : cases) {
    item.Price = c.price;
    EXPECT_EQ(ShopBuyPrice(item), c.buy) << c.price;
    EXPECT_EQ(ShopSellPrice(item), c.sell) << c.price;
  }
}

}  // namespace
}  // namespace veldra
