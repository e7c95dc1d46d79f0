/*
 * Runs a shop visit as a small state machine. An Update that finds the scene not yet entered reads
 * the request, lays out the windows and picks the starting state. From then on Update feeds the
 * active window and moves from the command menu to a list, to the quantity window, to a timed
 * message and back to the list. The functions that change the state also redraw what the new state
 * needs, so Draw mostly picks windows by state_. The trade itself happens in buying() and
 * selling(), which also write the request's outcome, while CompareEquipment supplies the marks of
 * the party line.
 */
#include "menu/LS_Shop.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "field/GR_CharSet.h"
#include "game/GR_System.h"
#include "game/LGD_System.h"
#include "game/SceneRequests.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {

constexpr int32_t kPossessedTerm = 92, kEquippedTerm = 93, kCurrencyTerm = 95;
constexpr int32_t kLabelColor = 1;
constexpr int32_t kFadeStep = 20;
constexpr int32_t kMessageFrames = 30;
// The shop's texts by position in a set.
enum : int32_t {
  // The numbers follow the order of the texts in the set, from 1 for tGreeting to 11 for tSold, so
  // a name put in the middle would shift the later texts.
  tGreeting = 1, tFollowUp, tBuyCommand, tSellCommand, tLeaveCommand, tBuyPrompt, tBuyQuantity, tBought,
  tSellPrompt, tSellQuantity, tSold
};

// The request's kind and message set: anything outside 0..2 counts as 0.
int32_t inRange(int32_t value) { return value >= 0 && value <= 2 ? value : 0; }

int32_t parameterSum(const TLcfgPlayerItem& member) {
  return member.GetAttack() + member.GetDefense() + member.GetSpirit() + member.GetAgility();
}

}  // namespace

// Without an item the answer is a plain yes and no mark. A permitted item that is not equipment
// also returns early, so only equipment is tried on.
TEquipComparison CompareEquipment(TLcfgPlayerItem& member, const TLcfItemItem* item) {
  TEquipComparison result;
  if (!item) {
    result.MayEquip = true;
    return result;
  }
  result.MayEquip = member.IsPermitted(item->Id) && !(item->Kind == ikShield && member.TwoWeapons);
  if (!result.MayEquip || !item->IsEquipment()) return result;
  result.HasMark = true;
  // A copy, not a reference: a trial overwrites the member's equipment and is undone from this.
  const auto worn = member.Equipment;
  result.Mark = std::find(worn.begin(), worn.end(), item->Id) != worn.end() ? emEquipped : emSame;
  const int32_t before = parameterSum(member);
  // Tries the item in a slot and compares; the equipment comes back unchanged.
  auto trial = [&](int32_t slot) {
    member.PlaceEquipment(slot, item->Id);
    const int32_t after = parameterSum(member);
    member.Equipment = worn;
    return after;
  };
  const int32_t after = trial(item->EquipmentSlot());
  if (after > before) result.Mark = emStronger;
  if (after < before) result.Mark = emWeaker;
  // A gain in the second hand outranks the first result: with a sum of 120 now, 115 in the first
  // hand and 125 in the second, the mark goes from emWeaker to emStronger.
  if (item->Kind == ikWeapon && member.TwoWeapons && trial(1) > before) result.Mark = emStronger;
  return result;
}

// The gold window gets functions instead of values, so it can ask for the current gold. They refer
// to the host, which must therefore outlive the scene.
TLcfShopScene::TLcfShopScene(TShopHost& host)
    : host_(host),
      main_(host.Windows()),
      message_(host.Windows()),
      help_(host.Windows()),
      buy_(host.Windows(), host.DataBase(), host.Party()),
      sell_(host.Windows(), host.DataBase(), host.Party()),
      number_(host.Windows(), host.DataBase()),
      partyWindow_(host.Windows()),
      possession_(host.Windows()),
      gold_(host.Windows(), [&host] { return host.Party().Gold; },
            [&host] { return host.DataBase().Vocabulary.Term(kCurrencyTerm); }) {}

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  for (TLcfWindow* window : std::array<TLcfWindow*, 9>{&main_, &message_, &help_, &buy_, &sell_, &number_,
                                                       &partyWindow_, &possession_, &gold_})
    window->Release();
}

const std::string& TLcfShopScene::shopText(int32_t i) const {
  return host_.DataBase().Vocabulary.Shop(messageSet_).Text(i);
}

// Counts bytes and stops before the character that would pass textLength_. With a limit of 38 and
// 37 bytes taken, a two-byte character is left out and the result has 37 bytes.
std::string TLcfShopScene::cut(std::string_view text) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = static_cast<size_t>(std::max(1, host_.CharacterLength(text.substr(end))));
    if (end + length > static_cast<size_t>(textLength_)) break;
    end += length;
  }
  return std::string(text.substr(0, end));
}

void TLcfShopScene::enter() {
  TShopRequest& request = host_.Request();
  kind_ = inRange(request.Kind);
  messageSet_ = inRange(request.MessageSet);
  // Goods the database does not hold are not offered.
  buy_.Goods.clear();
  for (int32_t id : request.Goods)
    if (ShopItem(host_.DataBase(), id)) buy_.Goods.push_back(id);

  host_.Windows().Screen().Clear();
  main_.Setup(0, 32, false, 128, 320);
  message_.Setup(0, 160, false, 80, 320);
  help_.Setup(0, 0, false, 32, 320);
  buy_.Setup(0, 32, false, 128, 184);
  sell_.Setup(0, 32, false, 128, 320);
  number_.SetupWindow(0, 32, 128, 184);
  partyWindow_.Setup(184, 32, false, 48, 136);
  possession_.Setup(184, 80, false, 48, 136);
  gold_.SetupAndRefresh(184, 128, false, 32, 136);

  const TLcfgSystem& system = host_.System();
  // Set before the first state is entered, since commandState and showMessage draw with them. A
  // face on the left pushes the text to x 80; one on the right leaves it at 8 but still shortens
  // the line to 38 bytes.
  textX_ = system.FaceShown() && !system.FaceRight ? 80 : 8;
  textLength_ = system.FaceShown() ? 38 : 50;
  Entered = true;

  switch (kind_) {
    case 0: commandState(true); break;
    case 1: buyList(); break;
    case 2: sellList(); break;
  }
  // One trade is enough to change this: nothing later in the visit sets it back to 1.
  request.Outcome.Write(1);

  // Asks for the members' character sets now, because drawPartyLine skips a sprite whose set it
  // cannot find.
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t k = 0; k < party.MemberCount(); ++k)
    if (const TLcfgPlayerItem* member = party.MemberAt(k)) host_.CharSets().UseCharSet(member->GetCharSetName());
  FadeIn(kFadeStep);
}

void TLcfShopScene::leave() {
  FadeOut(kFadeStep);
  host_.Windows().Screen().Clear();
  host_.Present();
  Reset();
  host_.System().Scene = kSceneField;
}

void TLcfShopScene::showMessage(int32_t text) {
  // The same window serves as the command menu, whose cursor would otherwise stay over the
  // message.
  if (message_.CursorVisible) message_.SetCursorVisible(false);
  message_.Refresh();
  messageText_ = cut(shopText(text));
  message_.DrawText(textX_, 8, true, 0, messageText_);
}

void TLcfShopScene::commandState(bool greeting) {
  state_ = stCommand;
  help_.SetText("");
  message_.Refresh();
  messageText_ = cut(shopText(greeting ? tGreeting : tFollowUp));
  message_.DrawText(textX_, 8, true, 0, messageText_);
  message_.DrawText(textX_, 24, true, 0, cut("  " + shopText(tBuyCommand)));
  message_.DrawText(textX_, 40, true, 0, cut("  " + shopText(tSellCommand)));
  message_.DrawText(textX_, 56, true, 0, cut("  " + shopText(tLeaveCommand)));
  message_.LeftMargin = textX_ + 6;
  message_.CursorWidth = host_.System().FaceShown() ? 220 : 292;
  // Starts the cursor below the message line. The three items match what Update reads from
  // CursorIndex: 0 buys, 1 sells, 2 leaves.
  message_.TopMargin = message_.CursorHeight + 8;
  message_.ItemCount = 3;
  message_.SetActive(true);
}

void TLcfShopScene::showItemInfo(int32_t item) {
  const TLcfItemItem* record = ShopItem(host_.DataBase(), item);
  help_.SetText(record ? std::string_view(record->Description) : std::string_view());
  possession_.Refresh();
  const TLcfVocabulary& words = host_.DataBase().Vocabulary;
  possession_.DrawText(8, 8, true, kLabelColor, words.Term(kPossessedTerm));
  possession_.DrawText(8, 24, true, kLabelColor, words.Term(kEquippedTerm));
  const TLcfgPartyInfo& party = host_.Party();
  char count[16];
  std::snprintf(count, sizeof count, "%2d", item > 0 ? party.CountItem(item) : 0);
  possession_.DrawText(116, 8, true, 0, count);
  std::snprintf(count, sizeof count, "%2d", item > 0 ? party.CountEquipped(item) : 0);
  possession_.DrawText(116, 24, true, 0, count);
}

void TLcfShopScene::buyList() {
  state_ = stBuyList;
  showMessage(tBuyPrompt);
  buy_.Refresh();
  showItemInfo(buy_.SelectedItem());
}

// Update comes here only after checking that the item exists, that the gold covers one piece and
// that there is room for one more, so the record can be dereferenced and Maximum is at least 1.
void TLcfShopScene::buyQuantity() {
  state_ = stBuyQuantity;
  showMessage(tBuyQuantity);
  const int32_t item = buy_.SelectedItem();
  const int32_t price = ShopBuyPrice(*ShopItem(host_.DataBase(), item));
  // A price of 0 would divide by zero, so gold sets no bound there. With 250 gold and a price of
  // 60 the party can afford 4; if there is room for just 2 more, Maximum becomes 2.
  const int32_t affordable = price >= 1 ? host_.Party().Gold / price : kMaxItemCount;
  number_.Selling = false;
  number_.ItemId = item;
  number_.Quantity = 1;
  number_.Maximum = std::min(affordable, kMaxItemCount - host_.Party().CountItem(item));
  number_.Refresh();
}

void TLcfShopScene::buying() {
  TLcfgPartyInfo& party = host_.Party();
  const int32_t item = number_.ItemId;
  // The total is capped in 64 bits before the cast, so a large one cannot wrap around.
  party.LoseGold(static_cast<int32_t>(std::min<int64_t>(number_.Total(), kMaxGold)));
  party.AddItems(item, number_.Quantity);
  state_ = stBought;
  showMessage(tBought);
  gold_.Refresh();
  showItemInfo(item);
  buy_.Refresh();
  host_.Request().Outcome.Write(0);
  number_.ItemId = 0;
  number_.Refresh();
  countdown_ = kMessageFrames;
}

void TLcfShopScene::sellList() {
  state_ = stSellList;
  showMessage(tSellPrompt);
  sell_.Refresh();
  showItemInfo(sell_.SelectedItem());
}

void TLcfShopScene::sellQuantity() {
  state_ = stSellQuantity;
  showMessage(tSellQuantity);
  const int32_t item = sell_.SelectedItem();
  number_.Selling = true;
  number_.ItemId = item;
  number_.Quantity = 1;
  number_.Maximum = host_.Party().CountItem(item);
  number_.Refresh();
  // Kept apart from number_.ItemId, which selling() clears, so the party line can go on showing
  // this item while the sold message is up.
  soldItem_ = item;
}

void TLcfShopScene::selling() {
  TLcfgPartyInfo& party = host_.Party();
  const int32_t item = number_.ItemId;
  // Gold never passes its limit, whatever the price.
  party.AddGold(static_cast<int32_t>(std::min<int64_t>(number_.Total(), kMaxGold)));
  party.RemoveItems(item, number_.Quantity);
  state_ = stSold;
  showMessage(tSold);
  gold_.Refresh();
  host_.Request().Outcome.Write(0);
  showItemInfo(item);
  sell_.Refresh();
  number_.ItemId = 0;
  number_.Refresh();
  countdown_ = kMessageFrames;
}

bool TLcfShopScene::decisionPressed() { return (host_.PressedButtons() & ButtonBit(ibDecision)) != 0; }
bool TLcfShopScene::cancelPressed() { return (host_.PressedButtons() & ButtonBit(ibCancel)) != 0; }

void TLcfShopScene::Update() {
  // Entering goes straight on to the state switch, so buttons pressed in this same frame already
  // count.
  if (!Entered) enter();
  TLcfgSystem& system = host_.System();
  const TLcfDataBase& db = host_.DataBase();
  TLcfgPartyInfo& party = host_.Party();
  switch (state_) {
    case stCommand:
      message_.Update();
      if (decisionPressed()) {
        system.PlaySystemSound(ssDecision);
        switch (message_.CursorIndex) {
          case 0: buyList(); break;
          case 1: sellList(); break;
          default: leave(); break;
        }
      } else if (cancelPressed()) {
        system.PlaySystemSound(ssCancel);
        leave();
      }
      break;
    case stBuyList:
    case stSellList: {
      const bool buyingList = state_ == stBuyList;
      TLcfWindow& list = buyingList ? static_cast<TLcfWindow&>(buy_) : sell_;
      auto selected = [&] { return buyingList ? buy_.SelectedItem() : sell_.SelectedItem(); };
      const int32_t before = selected();
      list.Update();
      if (selected() != before) showItemInfo(selected());
      if (decisionPressed()) {
        const TLcfItemItem* item = ShopItem(db, selected());
        // Buying needs the gold for one piece and room below kMaxItemCount; selling needs a price
        // above 0. Otherwise the buzzer sounds and the list stays open.
        const bool possible =
            item && (buyingList ? party.Gold >= ShopBuyPrice(*item) && party.CountItem(item->Id) < kMaxItemCount
                                : ShopSellPrice(*item) > 0);
        if (!possible) {
          system.PlaySystemSound(ssBuzzer);
        } else {
          system.PlaySystemSound(ssDecision);
          buyingList ? buyQuantity() : sellQuantity();
        }
      } else if (cancelPressed()) {
        system.PlaySystemSound(ssCancel);
        // Only kind 0 has a command menu to go back to; for kinds 1 and 2 the list is the first
        // state, so cancel leaves the shop.
        if (kind_ == 0)
          commandState(false);
        else
          leave();
      }
      break;
    }
    case stBuyQuantity:
    case stSellQuantity:
      number_.Update();
      if (decisionPressed()) {
        system.PlaySystemSound(ssDecision);
        state_ == stBuyQuantity ? buying() : selling();
      } else if (cancelPressed()) {
        system.PlaySystemSound(ssCancel);
        state_ == stBuyQuantity ? buyList() : sellList();
      }
      break;
    case stBought:
    case stSold:
      // Buttons are ignored here. The trade loads 30, so the thirtieth Update after it brings the
      // list back.
      if (countdown_ > 0) --countdown_;
      if (countdown_ == 0) state_ == stBought ? buyList() : sellList();
      break;
  }
}

void TLcfShopScene::drawPartyLine(int32_t itemId) {
  TLcfgPartyInfo& party = host_.Party();
  TLcfCharSetGraphic& sets = host_.CharSets();
  TNimbusBoard& screen = host_.Windows().Screen();
  const int32_t frameCount = host_.System().FrameCount;
  const TLcfItemItem* item = ShopItem(host_.DataBase(), itemId);
  for (int32_t k = 0; k < std::min(party.MemberCount(), kMaxPartySize); ++k) {
    TLcfgPlayerItem* member = party.MemberAt(k);
    if (!member) continue;
    const TEquipComparison comparison = CompareEquipment(*member, item);
    const int32_t index = sets.IndexOfCharSet(member->GetCharSetName());
    if (index >= 0) {
      sets.Transparent = true;
      sets.Grey = !comparison.MayEquip;
      sets.OpacityLevel = member->GetCharSetFlags() ? 3 : 0;  // a see-through member, as on the map
      sets.SheetOf(index).ScreenColor.ResetColor(true);
      const int32_t frame = comparison.MayEquip ? frameCount / 12 % 4 : 1;
      sets.DrawCharacter(screen, 200 + 32 * k, 68, 0, frame, 2, member->GetCharSetIndex(), index);
    }
    if (comparison.HasMark)
      host_.Windows().SystemGraphic().DrawIcon(208 + 32 * k, 60, frameCount / 8 % 4, comparison.Mark);
  }
  // The character sets are shared with the map, so grey and opacity are cleared after the last
  // member.
  sets.Grey = false;
  sets.OpacityLevel = 0;
}

void TLcfShopScene::Draw() {
  if (!Entered) return;
  help_.Draw();
  if (state_ == stCommand) {
    main_.Draw();
    message_.Draw();
  } else {
    message_.Draw();
    switch (state_) {
      case stBuyList: buy_.Draw(); break;
      case stSellList: sell_.Draw(); break;
      default: number_.Draw(); break;
    }
    // The selling list is 320 wide and covers the area of these three windows, so they and the
    // party line are left out while it is open.
    if (state_ != stSellList) {
      partyWindow_.Draw();
      possession_.Draw();
      gold_.Draw();
      // number_.ItemId is 0 once the sale is done, so the selling states take the item from
      // soldItem_.
      drawPartyLine(state_ == stSellQuantity || state_ == stSold ? soldItem_ : buy_.SelectedItem());
    }
  }
  const TLcfgSystem& system = host_.System();
  if (system.FaceShown()) {
    TNimbusSheet& face = host_.System().FaceSheet;
    host_.Windows().Screen().DrawSheet(system.FaceRight ? 256 : 16, 176, face.Bounds(), face);
  }
}

}  // namespace veldra
