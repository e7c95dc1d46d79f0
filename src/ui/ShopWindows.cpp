/*
 * Lists goods to buy and items to sell, and lets a quantity be chosen with its total. The prices
 * drawn, the greying and the total all come from ShopBuyPrice and ShopSellPrice, so a change of
 * pricing belongs there. The windows only read the party and the database; carrying out the trade
 * is left to the code that reads SelectedItem, Quantity and Total.
 */
#include "ui/ShopWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"

namespace veldra {

namespace {

constexpr int32_t kCurrencyTerm = 95;
constexpr int32_t kNormalColor = 0, kLabelColor = 1, kUnavailableColor = 3;

// The pattern must hold exactly one conversion for a long long, such as "%6lld". Text beyond 31
// characters is cut off.
std::string format(const char* pattern, int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, static_cast<long long>(value));
  return text;
}

}  // namespace

const TLcfItemItem* ShopItem(const TLcfDataBase& db, int32_t id) { return id > 0 ? db.Items.Find(id) : nullptr; }

int32_t ShopBuyPrice(const TLcfItemItem& item) { return std::max(item.Price, 0); }

// The half is rounded down: 25 fetches 12, and a price of 1 fetches 0, so such an item is greyed
// in the list for sale.
int32_t ShopSellPrice(const TLcfItemItem& item) { return item.Price > 0 ? item.Price / 2 : 0; }

// ---- goods

TLcfShopBuyItemWindow::TLcfShopBuyItemWindow(TWindowHost& host, const TLcfDataBase& db, const TLcfgPartyInfo& party)
    : TLcfWindow(host), db_(db), party_(party) {}

void TLcfShopBuyItemWindow::Refresh() {
  SetActive(true);
  ItemCount = std::max<int32_t>(1, static_cast<int32_t>(Goods.size()));
  TLcfWindow::Refresh();
}

void TLcfShopBuyItemWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  // With no goods the list still has one row, whose index 0 lies outside Goods.
  if (index < 0 || index >= static_cast<int32_t>(Goods.size())) return;
  const TLcfItemItem* item = ShopItem(db_, Goods[static_cast<size_t>(index)]);
  if (!item) return;
  const int32_t price = ShopBuyPrice(*item);
  // Gold equal to the price is enough; holding kMaxItemCount pieces greys even an item the party
  // can pay for.
  const bool unavailable = party_.Gold < price || party_.CountItem(item->Id) >= kMaxItemCount;
  const int32_t color = unavailable ? kUnavailableColor : kNormalColor;
  DrawText(x, y, false, color, item->Name);
  DrawText(x + 132, y, false, color, format("%6lld", price));
}

int32_t TLcfShopBuyItemWindow::SelectedItem() const {
  return CursorIndex >= 0 && CursorIndex < static_cast<int32_t>(Goods.size()) ? Goods[static_cast<size_t>(CursorIndex)]
                                                                               : 0;
}

// ---- inventory

TLcfShopSellItemWindow::TLcfShopSellItemWindow(TWindowHost& host, const TLcfDataBase& db, const TLcfgPartyInfo& party)
    : TLcfWindow(host), db_(db), party_(party) {
  Columns = 2;
}

void TLcfShopSellItemWindow::Refresh() {
  SetActive(true);
  ItemCount = party_.ItemKindCount();
  // When the last entry is sold out, the cursor steps back onto the new last one: at index 4 with
  // 4 entries left it goes to 3. An emptied inventory gives 0, and a negative index is left alone.
  if (CursorIndex >= ItemCount && CursorIndex > 0) CursorIndex = std::max(ItemCount - 1, 0);
  TLcfWindow::Refresh();
}

void TLcfShopSellItemWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const TLcfItemItem* item = ShopItem(db_, party_.ItemAt(index));
  // An entry the database does not hold has no name to draw, but its count still appears, greyed.
  const int32_t color = item && ShopSellPrice(*item) > 0 ? kNormalColor : kUnavailableColor;
  if (item) DrawText(x, y, false, color, item->Name);
  DrawText(x + 120, y, false, color, format(": %2lld", party_.ItemCountAt(index)));
}

int32_t TLcfShopSellItemWindow::SelectedItem() const {
  return party_.ItemKindCount() == 0 ? 0 : party_.ItemAt(CursorIndex);
}

// ---- quantity

TLcfShopItemNumberWindow::TLcfShopItemNumberWindow(TWindowHost& host, const TLcfDataBase& db)
    : TLcfWindow(host), db_(db) {}

void TLcfShopItemNumberWindow::SetupWindow(int32_t x, int32_t y, int32_t height, int32_t width) {
  Setup(x, y, false, height, width);
  SetActive(true);
  // The cursor's place must match where Refresh draws the quantity, at 158, 40.
  LeftMargin = 158;
  TopMargin = 40;
  CursorWidth = 12;
  ItemCount = 1;
}

int64_t TLcfShopItemNumberWindow::Total() const {
  const TLcfItemItem* item = ShopItem(db_, ItemId);
  if (!item) return 0;
  // Widened before multiplying, so that a large price times the quantity does not overflow 32
  // bits.
  return int64_t{Quantity} * (Selling ? ShopSellPrice(*item) : ShopBuyPrice(*item));
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfItemItem* item = ShopItem(db_, ItemId);
  if (!item) return;
  DrawItem(0, true);
  const std::string& currency = db_.Vocabulary.Term(kCurrencyTerm);
  // Six pixels for each byte of the currency word. The total's eight characters take 48 pixels and
  // end where the word begins, and the word ends at 176: with two bytes, the total runs from 116
  // to 164 and the word from there.
  const int32_t wordWidth = 6 * static_cast<int32_t>(currency.size());
  DrawText(8, 40, true, kNormalColor, item->Name);
  DrawText(140, 40, true, kNormalColor, "x ");
  DrawText(158, 40, true, kNormalColor, format("%2lld", Quantity));
  DrawText(128 - wordWidth, 72, true, kNormalColor, format("%8lld", Total()));
  DrawText(176 - wordWidth, 72, true, kLabelColor, currency);
}

void TLcfShopItemNumberWindow::Update() {
  TLcfWindow::Update();
  const uint32_t repeated = host_.RepeatedButtons();
  auto held = [repeated](int32_t button) { return (repeated & ButtonBit(button)) != 0; };
  int32_t v = Quantity;
  if (held(ibRight)) v += 1;
  if (held(ibLeft)) v -= 1;
  if (held(ibUp)) v += 10;
  if (held(ibDown)) v -= 10;
  // The lower bound is applied last, so the result is at least 1 even if Maximum is 0. From 5,
  // down gives -5 and thus 1; up with a Maximum of 12 gives 15 and thus 12.
  const int32_t next = std::max(1, std::min(v, Maximum));
  // At a limit nothing sounds or redraws. A Quantity set above Maximum is brought back by the next
  // Update even without a key, with the sound.
  if (next == Quantity) return;
  host_.PlayCursorSound();
  Quantity = next;
  Refresh();
}

}  // namespace veldra
