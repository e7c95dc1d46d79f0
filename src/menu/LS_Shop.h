// The shop: the player buys the goods an event offers for gold and sells
// inventory items for half their price, while the party's sprites show who
// could equip the goods and whether it would make them stronger. The event's
// outcome byte then says whether anything was traded (0) or not (1).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/ShopWindows.h"

namespace veldra {

class TLcfCharSetGraphic;
class TLcfDataBase;
class TLcfgPartyInfo;
class TLcfgSystem;
class TLcfgPlayerItem;
class TLcfItemItem;
struct TShopRequest;

// What the shop may ask of the game.
class TShopHost {
 public:
  virtual ~TShopHost() = default;
  // The windows' skin, the logical screen, the repeated input and the cursor sound.
  virtual TWindowHost& Windows() = 0;
  // The face, the frame counter, the system sounds and the scene id.
  virtual TLcfgSystem& System() = 0;
  // The members, the inventory and the gold.
  virtual TLcfgPartyInfo& Party() = 0;
  virtual const TLcfDataBase& DataBase() = 0;
  // The map's character-set pictures, for the members' sprites.
  virtual TLcfCharSetGraphic& CharSets() = 0;
  // Bits of TInputButton newly pressed this frame.
  virtual uint32_t PressedButtons() = 0;
  // Bytes of the game-text character at the start of `text` (not empty): 1 or 2.
  virtual int32_t CharacterLength(std::string_view text) = 0;
  // Presents the logical screen.
  virtual void Present() = 0;
  // What the shop command asked for, and where its outcome goes.
  virtual TShopRequest& Request() = 0;
};

// The comparison mark of a member for an item of equipment, a row of the skin's icons.
enum TEquipMark : int32_t { emStronger, emSame, emWeaker, emEquipped };

// How the party line shows a member for an item.
struct TEquipComparison {
  bool MayEquip = false;  // drawn walking; else standing in grey
  bool HasMark = false;   // equipment the member may equip
  TEquipMark Mark = emSame;
};

// The member and the item (0: none, everybody walks). The mark compares the
// sum of attack, defence, spirit and agility with the item in its slot (or,
// for a member with two weapons, in either hand) against the sum now; the
// member's equipment is left as it was.
TEquipComparison CompareEquipment(TLcfgPlayerItem& member, const TLcfItemItem* item);

class TLcfShopScene : public TLcfScene {
 public:
  enum TState : int32_t { stCommand, stBuyList, stBuyQuantity, stBought, stSellList, stSellQuantity, stSold };

  explicit TLcfShopScene(TShopHost& host);

  void Reset() override;
  void Update() override;
  void Draw() override;

  TState State() const { return state_; }
  int32_t Kind() const { return kind_; }
  const TLcfWindow& MessageWindow() const { return message_; }
  const TLcfShopBuyItemWindow& BuyWindow() const { return buy_; }
  const TLcfShopSellItemWindow& SellWindow() const { return sell_; }
  const TLcfShopItemNumberWindow& NumberWindow() const { return number_; }
  const TLcfHelpWindow& HelpWindow() const { return help_; }
  // The message line as last drawn (after the cut to the text length).
  const std::string& MessageText() const { return messageText_; }

 private:
  void enter();
  void leave();
  // The eleven texts of the request's set: 1 greeting ... 11 after selling.
  const std::string& shopText(int32_t i) const;
  // The text cut to the text length, never inside a two-byte character.
  std::string cut(std::string_view text);
  void showMessage(int32_t text);
  void commandState(bool greeting);
  void showItemInfo(int32_t item);
  void buyList();
  void buyQuantity();
  void buying();
  void sellList();
  void sellQuantity();
  void selling();
  void drawPartyLine(int32_t item);
  bool decisionPressed();
  bool cancelPressed();

  TShopHost& host_;
  TLcfWindow main_;
  TLcfWindow message_;
  TLcfHelpWindow help_;
  TLcfShopBuyItemWindow buy_;
  TLcfShopSellItemWindow sell_;
  TLcfShopItemNumberWindow number_;
  TLcfWindow partyWindow_;
  TLcfWindow possession_;
  TLcfGoldWindow gold_;
  int32_t kind_ = 0;
  int32_t messageSet_ = 0;
  int32_t countdown_ = 0;
  int32_t soldItem_ = 0;
  int32_t textX_ = 8;
  int32_t textLength_ = 50;
  TState state_ = stCommand;
  std::string messageText_;
};

}  // namespace veldra
