// What the battle scene asks of the running game: the form's battle request,
// the save data's party, actors and battle interpreter, the field scene's
// teleport and show, and the trace.
#pragma once

#include "battle/LS_Battle.h"

namespace veldra {

class TGameBattleHost : public TBattleHost {
 public:
  TBattleRequest& Request() override;
  bool TakeNewBattle() override;
  TLcfgPartyInfo& Party() override;
  TLcfgPlayer& Actors() override;
  TLcfgSystem& System() override;
  TLcfgScreen& Screen() override;
  TLcfgBattleScripter& Interpreter() override;
  TWindowHost& Windows() override;
  TLcfMessageWindow& MessageWindow() override;
  TMultiInput& Input() override;
  bool IsBattleTest() override;
  bool IsTestPlay() override;
  void RunDebugScene() override;
  void RefreshMapEvents() override;
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override;
  void StartCommonEvent(int32_t id) override;
  void ShowField(int32_t transition) override;
  void Note(const std::string& text) override;
};

}  // namespace veldra
