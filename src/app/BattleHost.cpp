/*
 * Answers the battle scene by passing each call on to the form, its save data, the field scene or
 * the start-up flags. The host keeps no state: the references it returns lead into the running
 * game's own objects, so a change made through them changes the game at once. GameForm() asserts
 * that a form exists, so calls are valid only while the form lives.
 */
#include "app/BattleHost.h"

#include "app/GameMain.h"
#include "app/SaveData.h"
#include "field/LGD_CmnEvent.h"
#include "field/LS_Field.h"
#include "game/GameGlobals.h"

namespace veldra {

namespace {

// The cast is unchecked; it holds because FormShow puts a TLcfFieldScene in this slot before any
// scene runs.
TLcfFieldScene& fieldScene() { return static_cast<TLcfFieldScene&>(*GameForm().Scenes[kSceneField]); }

}  // namespace

TBattleRequest& TGameBattleHost::Request() { return GameForm().BattleRequest; }
// Reads the flag and clears it together, so one request starts one battle: after SetUpBattleTest
// sets it, the first call answers true and the next false.
bool TGameBattleHost::TakeNewBattle() {
  const bool requested = GameForm().BattleStartRequested;
  GameForm().BattleStartRequested = false;
  return requested;
}
TLcfgPartyInfo& TGameBattleHost::Party() { return GameSaveData().Party; }
TLcfgPlayer& TGameBattleHost::Actors() { return GameSaveData().Actors; }
TLcfgSystem& TGameBattleHost::System() { return GameSaveData().System; }
TLcfgScreen& TGameBattleHost::Screen() { return GameSaveData().Screen; }
TLcfgBattleScripter& TGameBattleHost::Interpreter() { return GameSaveData().BattleInterpreter; }
TWindowHost& TGameBattleHost::Windows() { return GameForm().WindowHost; }
TLcfMessageWindow& TGameBattleHost::MessageWindow() { return *GameForm().MessageWindow; }
TMultiInput& TGameBattleHost::Input() { return *GameForm().Input; }
bool TGameBattleHost::IsBattleTest() { return Startup().IsBattleTest; }
bool TGameBattleHost::IsTestPlay() { return Startup().IsTestPlay; }
void TGameBattleHost::RunDebugScene() { GameForm().RunDebugScene(); }
void TGameBattleHost::RefreshMapEvents() { GameSaveData().Map.Events.RefreshAll(); }
void TGameBattleHost::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  fieldScene().RequestTeleport(map, x, y, direction);
}
void TGameBattleHost::StartCommonEvent(int32_t id) {
  // An id the database lacks starts nothing. The script goes to the save data's Interpreter, not
  // to the BattleInterpreter that the battle is given.
  if (const TLcfCommonEventItem* common = GameDataBase().CommonEvents.Find(id))
    GameSaveData().Interpreter.Push(0, common->Script);
}
void TGameBattleHost::ShowField(int32_t transition) {
  fieldScene().ShowScreen(transition);
}
void TGameBattleHost::Note(const std::string& text) {
  // With no TraceNote hook set, the text is dropped.
  if (GameForm().TraceNote) GameForm().TraceNote(text);
}

}  // namespace veldra
