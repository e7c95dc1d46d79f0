/*
 * Gives the shop and name entry scenes access to the running form's windows, party or actors,
 * input and drawing. Both hosts look everything up again on each call and keep nothing, so they
 * follow whatever form and save container are current at that moment.
 */
#include "app/ShopHosts.h"

#include "app/GameMain.h"
#include "game/GameFont.h"
#include "game/GameGlobals.h"

namespace veldra {

namespace {

class TGameShopHost : public TShopHost {
 public:
  TWindowHost& Windows() override { return GameForm().WindowHost; }
  TLcfgSystem& System() override { return GameSystem(); }
  TLcfgPartyInfo& Party() override { return GameForm().SaveData->Party; }
  const TLcfDataBase& DataBase() override { return GameDataBase(); }
  TLcfCharSetGraphic& CharSets() override { return GameForm().MapGraphics.CharSetGraphic; }
  uint32_t PressedButtons() override { return GameForm().Input->Pressed(); }
  int32_t CharacterLength(std::string_view text) override { return GameFont().CharacterLength(text); }
  void Present() override { GameForm().NimbusDraw->Present(); }
  TShopRequest& Request() override { return GameForm().ShopRequest; }
};

class TGameNameHost : public TNameHost {
 public:
  TWindowHost& Windows() override { return GameForm().WindowHost; }
  TLcfgSystem& System() override { return GameSystem(); }
  TLcfgPlayer& Actors() override { return GameForm().SaveData->Actors; }
  uint32_t PressedButtons() override { return GameForm().Input->Pressed(); }
  int32_t CharacterLength(std::string_view text) override { return GameFont().CharacterLength(text); }
  void Present() override { GameForm().NimbusDraw->Present(); }
  TNameRequest& Request() override { return GameForm().NameRequest; }
};

}  // namespace

// The host is made on the first call and lives to the end of the program, so the reference may be
// kept; its methods still need a running form when called.
TShopHost& GameShopHost() {
  static TGameShopHost host;
  return host;
}

TNameHost& GameNameHost() {
  static TGameNameHost host;
  return host;
}

}  // namespace veldra
