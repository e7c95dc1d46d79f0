// The shop on the demo game: the inn's shopkeeper opens it, the keys buy and
// sell, and the event's branch after it follows what happened; the party
// line's comparison marks; and requests and prices a game should not hold.
#include "menu/LS_Shop.h"

#include "data/DataBaseObj.h"
#include "game/GameFont.h"
#include "game/GameGlobals.h"
#include "menu/DemoGameFixture.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;

constexpr int32_t kTonic = 1, kShortSword = 4, kOakStaff = 5, kLeatherVest = 6, kBuckler = 8;

class Shop : public test::DemoGameFixture {
 protected:
  // In front of the shopkeeper, across the counter.
  void talkToTheShopkeeper() {
    startInInn(4, 6);
    press(vk::kReturn);
    ASSERT_FALSE(nextMessage().empty());
    pressUntilScene(kSceneShop);  // the greeting closes; the shop opens
  }
  // Opens the shop as a shop command would, from the field.
  void openShop(int32_t kind, int32_t messageSet, std::vector<int32_t> goods) {
    form_->ShopRequest = TShopRequest{kind, messageSet, std::move(goods), {}};
    GameSystem().Scene = kSceneShop;
    frames(1);
  }
  void waitForScene(uint8_t scene) {
    for (int32_t i = 0; i < 60 && GameSystem().Scene != scene; ++i) frames(1);
    ASSERT_EQ(GameSystem().Scene, scene);
  }
  TLcfShopScene& shop() { return static_cast<TLcfShopScene&>(*form_->Scenes[kSceneShop]); }
  TLcfItemItem& item(int32_t id) { return GameDataBase().Items.Get(id); }
  const std::string& shopText(int32_t set, int32_t i) { return GameDataBase().Vocabulary.Shop(set).Text(i); }
};

TEST_F(Shop, BuysTwoTonicsSellsOneAndTheEventTakesTheTradedBranch) {
  startInInn(4, 6);
  party().Gold = 100;
  const int32_t tonics = party().CountItem(kTonic);
  press(vk::kReturn);

  EXPECT_EQ(nextMessage(), "Tonics and trinkets, fresh today!");
  pressUntilScene(kSceneShop);
  ASSERT_EQ(shop().State(), TLcfShopScene::stCommand);
  EXPECT_EQ(shop().MessageText(), shopText(0, 1));
  expectScreenAsStored("shop-commands.png");

  press(vk::kReturn);  // buy
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyList);
  EXPECT_EQ(shop().BuyWindow().SelectedItem(), kTonic);
  EXPECT_EQ(shop().HelpWindow().Text(), "Restores\x01" "50\x01health.");
  press(vk::kReturn);
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyQuantity);
  EXPECT_EQ(shop().NumberWindow().Maximum, 5);  // 100 gold at 20 a piece
  press(vk::kRight);
  EXPECT_EQ(shop().NumberWindow().Quantity, 2);
  expectScreenAsStored("shop-quantity.png");
  press(vk::kReturn);
  EXPECT_EQ(shop().State(), TLcfShopScene::stBought);
  EXPECT_EQ(party().Gold, 60);
  EXPECT_EQ(party().CountItem(kTonic), tonics + 2);
  frames(31);
  EXPECT_EQ(shop().State(), TLcfShopScene::stBuyList);
  for (int i = 0; i < 3; ++i) press(vk::kDown);
  EXPECT_EQ(shop().BuyWindow().SelectedItem(), kShortSword);
  expectScreenAsStored("shop-marks.png");

  press(vk::kEscape);  // back to the commands, with the follow-up question
  ASSERT_EQ(shop().State(), TLcfShopScene::stCommand);
  EXPECT_EQ(shop().MessageText(), shopText(0, 2));
  press(vk::kDown);
  press(vk::kReturn);  // sell
  ASSERT_EQ(shop().State(), TLcfShopScene::stSellList);
  ASSERT_EQ(shop().SellWindow().SelectedItem(), kTonic);
  press(vk::kReturn);
  ASSERT_EQ(shop().State(), TLcfShopScene::stSellQuantity);
  EXPECT_EQ(shop().NumberWindow().Maximum, tonics + 2);
  press(vk::kReturn);
  EXPECT_EQ(party().Gold, 70);  // half of 20
  EXPECT_EQ(party().CountItem(kTonic), tonics + 1);
  frames(31);
  EXPECT_EQ(shop().State(), TLcfShopScene::stSellList);

  press(vk::kEscape);
  press(vk::kEscape);  // leave
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(nextMessage(), "Pleasure doing business.");
}

TEST_F(Shop, LeavingWithoutATradeTakesTheOtherBranch) {
  talkToTheShopkeeper();
  press(vk::kReturn);  // buy, then straight back out
  press(vk::kEscape);
  press(vk::kEscape);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(nextMessage(), "Come back any time.");
}

TEST_F(Shop, TheLeaveCommandLeaves) {
  talkToTheShopkeeper();
  press(vk::kUp);  // the cursor wraps to leave
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(nextMessage(), "Come back any time.");
}

TEST_F(Shop, CancelInABuyOnlyShopLeavesAtOnce) {
  startInInn(9, 10);
  openShop(1, 0, {kTonic});
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyList);
  press(vk::kEscape);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(Shop, WhatCannotBeBoughtOrSoldOnlyBuzzes) {
  startInInn(4, 6);
  party().Gold = 10;
  while (party().ItemKindCount() > 0) party().RemoveItems(party().ItemAt(0), kMaxItemCount);
  openShop(0, 0, {kTonic, kShortSword});
  press(vk::kReturn);
  press(vk::kReturn);  // 20 gold for a tonic: too dear
  EXPECT_EQ(shop().State(), TLcfShopScene::stBuyList);
  press(vk::kEscape);
  press(vk::kDown);
  press(vk::kReturn);  // sell, from an empty inventory
  ASSERT_EQ(shop().State(), TLcfShopScene::stSellList);
  EXPECT_EQ(shop().SellWindow().SelectedItem(), 0);
  press(vk::kReturn);
  EXPECT_EQ(shop().State(), TLcfShopScene::stSellList);

  party().AddItems(kTonic, kMaxItemCount);
  item(kShortSword).Price = 0;
  party().Gold = 1000;
  press(vk::kEscape);
  press(vk::kUp);
  press(vk::kReturn);  // buy: 99 tonics are held
  press(vk::kReturn);
  EXPECT_EQ(shop().State(), TLcfShopScene::stBuyList);
  press(vk::kDown);  // a free sword: as many as may be held
  press(vk::kReturn);
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyQuantity);
  EXPECT_EQ(shop().NumberWindow().Maximum, kMaxItemCount);
}

TEST_F(Shop, TheQuantityIsLimitedByTheGoldAndByWhatMayBeHeld) {
  startInInn(9, 10);
  party().Gold = 500;
  item(kShortSword).Price = 120;
  party().AddItems(kShortSword, 97 - party().CountItem(kShortSword));
  openShop(1, 0, {kShortSword});
  press(vk::kReturn);
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyQuantity);
  EXPECT_EQ(shop().NumberWindow().Maximum, 2);  // min(500 div 120, 99 - 97)
  press(vk::kEscape);
  EXPECT_EQ(shop().State(), TLcfShopScene::stBuyList);
}

TEST_F(Shop, GoodsTheDatabaseDoesNotHoldAreLeftOutAndOddRequestsAreShopZero) {
  startInInn(4, 6);
  openShop(7, -3, {999, kTonic, 0, kBuckler, -5});
  EXPECT_EQ(shop().Kind(), 0);
  EXPECT_EQ(shop().State(), TLcfShopScene::stCommand);
  EXPECT_EQ(shop().MessageText(), shopText(0, 1));
  EXPECT_EQ(shop().BuyWindow().Goods, (std::vector<int32_t>{kTonic, kBuckler}));
}

TEST_F(Shop, PricesBelowZeroAreFreeToBuyAndFetchNothing) {
  startInInn(4, 6);
  party().Gold = 50;
  item(kTonic).Price = -40;
  const int32_t tonics = party().CountItem(kTonic);
  openShop(0, 0, {kTonic});
  press(vk::kReturn);
  press(vk::kReturn);
  ASSERT_EQ(shop().State(), TLcfShopScene::stBuyQuantity);
  press(vk::kUp);
  press(vk::kReturn);
  EXPECT_EQ(party().Gold, 50);  // free, not a gain
  EXPECT_EQ(party().CountItem(kTonic), tonics + 11);
  frames(31);
  press(vk::kEscape);
  press(vk::kDown);
  press(vk::kReturn);
  ASSERT_EQ(shop().SellWindow().SelectedItem(), kTonic);
  press(vk::kReturn);  // a tonic fetches nothing: the buzzer
  EXPECT_EQ(shop().State(), TLcfShopScene::stSellList);
  EXPECT_EQ(party().Gold, 50);
}

TEST_F(Shop, SellingAtAHugePriceStopsAtTheGoldLimit) {
  startInInn(4, 6);
  party().Gold = 0;
  item(kShortSword).Price = 2000000000;
  while (party().ItemKindCount() > 0) party().RemoveItems(party().ItemAt(0), kMaxItemCount);
  party().AddItems(kShortSword, kMaxItemCount);
  openShop(2, 0, {});
  ASSERT_EQ(shop().State(), TLcfShopScene::stSellList);
  press(vk::kReturn);
  frames(1, {vk::kUp});  // 1 + 10 per repeat up to the maximum
  for (int i = 0; i < 12; ++i) press(vk::kUp);
  EXPECT_EQ(shop().NumberWindow().Quantity, kMaxItemCount);
  press(vk::kReturn);
  EXPECT_EQ(party().Gold, kMaxGold);
  EXPECT_EQ(party().CountItem(kShortSword), 0);
}

TEST_F(Shop, MessagesAreCutWithoutSplittingATwoByteCharacter) {
  startInInn(4, 6);
  ASSERT_EQ(GameFont().CharacterLength(test::Sjis("あ")), 2) << "the demo's text is read as Shift-JIS";
  // One byte, then two-byte characters: the 50th byte is the first half of one.
  std::string greeting = "A";
  for (int i = 0; i < 30; ++i) greeting += test::Sjis("あ");
  GameDataBase().Vocabulary.Terms[41] = greeting;
  GameSystem().FaceName.clear();
  openShop(0, 0, {kTonic});
  EXPECT_EQ(shop().MessageText(), greeting.substr(0, 49));

  press(vk::kEscape);
  finishEvents();
  GameSystem().FaceName = "Faces";
  GameSystem().MessageInUse = 1;  // a face shown: 38 bytes
  openShop(0, 0, {kTonic});
  EXPECT_EQ(shop().MessageText(), greeting.substr(0, 37));
}

// ---- the comparison marks

class ShopMarks : public test::DemoGameFixture {
 protected:
  void SetUp() override {
    test::DemoGameFixture::SetUp();
    if (IsSkipped()) return;
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
  }
  TLcfgPlayerItem& aren() { return form_->SaveData->Actors.ActorById(1); }
};

TEST_F(ShopMarks, MarksCompareTheFourParametersAndLeaveTheEquipmentAlone) {
  TLcfgPlayerItem& actor = aren();
  actor.Equipment = {kOakStaff, 0, 0, 0, 0};  // attack 4 and spirit 6
  actor.TwoWeapons = 0;
  const auto worn = actor.Equipment;
  struct Case {
    int32_t item;
    bool hasMark;
    TEquipMark mark;
  } cases[] = {
      {0, false, emSame},                 // nothing selected: everybody walks
      {kTonic, false, emSame},            // no equipment: no mark
      {kOakStaff, true, emEquipped},      // worn already
      {kShortSword, true, emWeaker},      // attack 8 against 4 + 6
      {kLeatherVest, true, emStronger},   // defence 5 on an empty slot
      {kBuckler, true, emStronger},
  };
  for (const Case& c : cases) {
    const TLcfItemItem* item = c.item ? &GameDataBase().Items.Get(c.item) : nullptr;
    const TEquipComparison result = CompareEquipment(actor, item);
    EXPECT_TRUE(result.MayEquip) << c.item;
    EXPECT_EQ(result.HasMark, c.hasMark) << c.item;
    if (c.hasMark) EXPECT_EQ(result.Mark, c.mark) << c.item;
    EXPECT_EQ(actor.Equipment, worn) << c.item;
  }
}

TEST_F(ShopMarks, TwoWeaponsTakeNoShieldAndCompareTheSecondHand) {
  TLcfgPlayerItem& actor = aren();
  actor.TwoWeapons = 1;
  actor.Equipment = {kOakStaff, 0, 0, 0, 0};
  const auto worn = actor.Equipment;
  EXPECT_FALSE(CompareEquipment(actor, &GameDataBase().Items.Get(kBuckler)).MayEquip);
  // The sword is weaker than the staff in the first hand, but adds to it in the second.
  const TEquipComparison sword = CompareEquipment(actor, &GameDataBase().Items.Get(kShortSword));
  EXPECT_TRUE(sword.HasMark);
  EXPECT_EQ(sword.Mark, emStronger);
  EXPECT_EQ(actor.Equipment, worn);
}

TEST_F(ShopMarks, AMemberWhoMayNotEquipTheGoodsGetsNoMark) {
  TLcfItemItem& sword = GameDataBase().Items.Get(kShortSword);
  GameDataBase().System.EquipByClass = 0;
  sword.ActorPermissions.Count = 1;
  sword.ActorPermissions.Entries = {0};
  const TEquipComparison result = CompareEquipment(aren(), &sword);
  EXPECT_FALSE(result.MayEquip);
  EXPECT_FALSE(result.HasMark);
}

}  // namespace
}  // namespace veldra
