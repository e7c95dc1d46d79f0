/*
 * Carries the save and load scene's requests to the form and the save container, and opens that
 * scene. Loading a slot and entering its game are separate steps: EnterLoadedGame works on the
 * state a successful LoadSlot has put in place.
 */
#include "app/SaveHost.h"

#include <cstdio>

#include "app/GameMain.h"
#include "app/SaveData.h"

namespace veldra {

TWindowHost& TGameSaveHost::Windows() { return GameForm().WindowHost; }

// The header returned is the container's one shared object: the next call overwrites it, so read
// it before asking for another slot.
const TLcfgSaveHeader& TGameSaveHost::SlotHeader(int32_t slot) {
  TLcfgSaveData& saves = GameSaveData();
  saves.LoadHeader(slot);  // a slot it cannot read leaves the header cleared
  return saves.Header;
}

void TGameSaveHost::SaveSlot(int32_t slot) { GameSaveData().SaveGame(slot); }

bool TGameSaveHost::LoadSlot(int32_t slot) { return GameSaveData().LoadGame(slot); }

void TGameSaveHost::EnterLoadedGame(double step) {
  GameSaveData().Map.Events.RefreshAll();
  GameForm().Scenes[kSceneField]->FadeIn(step);
}

void TGameSaveHost::Report(const std::string& text) {
  std::fprintf(stderr, "veldra: %s\n", text.c_str());
  if (GameForm().TraceNote) GameForm().TraceNote(text);
}

void OpenSaveFileScene(bool saveMode, bool returnToMenu) {
  TFormLcfGameMain& form = GameForm();
  auto& scene = static_cast<TLcfSaveFileScene&>(*form.Scenes[kSceneSaveFile]);
  scene.SaveMode = saveMode;
  scene.ReturnToMenu = returnToMenu;
  GameSaveData().System.Scene = kSceneSaveFile;
}

}  // namespace veldra
