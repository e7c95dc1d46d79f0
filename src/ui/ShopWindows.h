// The shop's own windows: the goods with their prices, the party's inventory
// for sale, and the choice of a quantity with its total.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/GameWindows.h"

namespace veldra {

class TLcfDataBase;
class TLcfItemItem;
class TLcfgPartyInfo;

// The item of a goods or inventory id; null for 0 or an id the database does not hold.
const TLcfItemItem* ShopItem(const TLcfDataBase& db, int32_t id);
// What one piece costs: a negative price counts as free.
int32_t ShopBuyPrice(const TLcfItemItem& item);
// What one piece fetches: half the price, nothing for an item of no price.
int32_t ShopSellPrice(const TLcfItemItem& item);

// One column of goods: name and price, greyed when the party cannot buy one more.
class TLcfShopBuyItemWindow : public TLcfWindow {
 public:
  TLcfShopBuyItemWindow(TWindowHost& host, const TLcfDataBase& db, const TLcfgPartyInfo& party);

  // Active, one item per goods (at least one row).
  void Refresh() override;
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // The goods under the cursor; 0 beyond the goods.
  int32_t SelectedItem() const;

  std::vector<int32_t> Goods;

 private:
  const TLcfDataBase& db_;
  const TLcfgPartyInfo& party_;
};

// Two columns: the party's inventory with the pieces held, greyed when it fetches nothing.
class TLcfShopSellItemWindow : public TLcfWindow {
 public:
  TLcfShopSellItemWindow(TWindowHost& host, const TLcfDataBase& db, const TLcfgPartyInfo& party);

  // Active, one item per inventory entry; the cursor stays on the list.
  void Refresh() override;
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // The inventory item under the cursor; 0 when the inventory is empty.
  int32_t SelectedItem() const;

 private:
  const TLcfDataBase& db_;
  const TLcfgPartyInfo& party_;
};

// The quantity of a purchase or sale, 1 to Maximum, and what it costs or fetches.
class TLcfShopItemNumberWindow : public TLcfWindow {
 public:
  TLcfShopItemNumberWindow(TWindowHost& host, const TLcfDataBase& db);

  // Setup, then the cursor framing the two digits of the quantity.
  void SetupWindow(int32_t x, int32_t y, int32_t height, int32_t width);
  // An empty frame while ItemId is 0.
  void Refresh() override;
  // Right and left step by 1, up and down by 10, within 1 to Maximum.
  void Update() override;
  // Quantity times the price of one piece: ShopBuyPrice, or ShopSellPrice when selling.
  int64_t Total() const;

  int32_t ItemId = 0;
  int32_t Quantity = 1;
  int32_t Maximum = 1;
  bool Selling = false;

 private:
  const TLcfDataBase& db_;
};

}  // namespace veldra
