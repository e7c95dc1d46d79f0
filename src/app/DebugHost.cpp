/*
 * Lets the debug screen list, name, read and change the game's switches and variables. Names and
 * counts come from the database, values from the global system state, so an id without a name can
 * still be read and set.
 */
#include "app/DebugHost.h"

#include "app/GameMain.h"
#include "field/LGD_Map.h"
#include "game/GameGlobals.h"

namespace veldra {

namespace {

const TCatalog& listOf(TDebugKind kind) {
  const TLcfDataBase& db = GameDataBase();
  if (kind == dkSwitches) return db.Switches;
  return db.Variables;
}

}  // namespace

TWindowHost& TGameDebugHost::Windows() { return GameForm().WindowHost; }

int32_t TGameDebugHost::Count(TDebugKind kind) {
  // The editor numbers them 1 to n; the highest id also covers a list with gaps.
  const TCatalog& list = listOf(kind);
  // Takes the id of the last item, so the list must end with its highest id: ids 1, 2 and 5 give
  // 5, and Name answers an empty string for 3 and 4.
  return list.Count() > 0 ? list.GetItem(list.Count() - 1)->Id : 0;
}

std::string TGameDebugHost::Name(TDebugKind kind, int32_t id) {
  const TCatalogItem* item = listOf(kind).Find(id);
  return item ? item->Name : std::string();
}

int32_t TGameDebugHost::Value(TDebugKind kind, int32_t id) {
  return kind == dkSwitches ? GameSystem().GetSwitch(id) : GameSystem().GetVariable(id);
}

void TGameDebugHost::SetSwitch(int32_t id, bool on) { GameSystem().SetSwitch(id, on ? 1 : 0); }
void TGameDebugHost::SetVariable(int32_t id, int32_t value) { GameSystem().SetVariable(id, value); }
uint32_t TGameDebugHost::PressedButtons() { return GameForm().Input->Pressed(); }
void TGameDebugHost::PlaySound(TSystemSound which) { GameSystem().PlaySystemSound(which); }

uint8_t TGameDebugHost::SceneToReturnTo() {
  const TFormLcfGameMain& form = GameForm();
  // runScenes sets UpdatingScene before a scene's update and RunDebugScene leaves it alone, so
  // there it still names the battle. When the main loop runs the debug screen, UpdatingScene is
  // kSceneDebug itself and PreviousScene holds the scene that was left.
  return form.UpdatingScene != kSceneDebug ? form.UpdatingScene : form.PreviousScene;
}

void TGameDebugHost::SetScene(uint8_t scene) { GameSystem().Scene = scene; }

void TGameDebugHost::RefreshMapEvents() {
  if (HasFieldWorld()) FieldWorld().MapState().Events.RefreshAll();
}

}  // namespace veldra
