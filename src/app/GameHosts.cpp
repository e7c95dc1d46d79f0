/*
 * Connects the menu scene and the skill and item rules to the running game. Each call looks up the
 * form or its save data at the moment it is made, so the hosts hold no pointers that could go
 * stale when those objects are replaced. A teleport chosen in the menu is applied to the save data
 * first, and the field scene shows the result after it.
 */
#include "app/GameHosts.h"

#include "app/GameMain.h"
#include "app/SaveData.h"
#include "menu/LS_SaveFile.h"
#include "app/SaveHost.h"
#include "field/LGD_Party.h"
#include "field/LS_Field.h"
#include "game/GameGlobals.h"

namespace veldra {

namespace {
TLcfFieldScene& fieldScene() { return static_cast<TLcfFieldScene&>(*GameForm().Scenes[kSceneField]); }
}  // namespace

TWindowHost& TGameMenuHost::Windows() { return GameForm().WindowHost; }
TLcfgSystem& TGameMenuHost::System() { return GameSaveData().System; }
TLcfgPartyInfo& TGameMenuHost::Party() { return GameSaveData().Party; }
TLcfgPlayer& TGameMenuHost::Actors() { return GameSaveData().Actors; }
const TLcfDataBase& TGameMenuHost::DataBase() { return GameDataBase(); }
uint32_t TGameMenuHost::PressedButtons() { return GameForm().Input->Pressed(); }
void TGameMenuHost::Present() { GameForm().NimbusDraw->Present(); }
void TGameMenuHost::PlaySystemSound(TSystemSound which) { System().PlaySystemSound(which); }
void TGameMenuHost::PlaySound(const TLcfSound& sound) { System().PlaySound(sound); }

int32_t TGameMenuHost::TeleportCount() { return GameSaveData().Teleport.Count(); }

std::optional<std::string> TGameMenuHost::TeleportName(int32_t position) {
  const TLcfgTeleportItem* item = GameSaveData().Teleport.GetItem(position);
  if (!item) return std::nullopt;
  // A target map that is not in the map tree has no name to show, so the item is answered like a
  // position that holds none.
  const TLcfMapTreeItem* map = GameForm().MapTree->Find(item->TargetMap);
  if (!map) return std::nullopt;
  return map->Name;
}

void TGameMenuHost::UseLocation(int32_t position) {
  TLcfgTeleport& teleport = GameSaveData().Teleport;
  // Position 0 means the escape location and is not looked up in the list. Another position comes
  // from the list, and one without an item leaves the game as it is.
  const TLcfgTeleportItem* item = position == 0 ? &teleport.EscapeLocation() : teleport.GetItem(position);
  if (!item) return;
  teleport.UseLocation(*item);
  TLcfFieldScene& field = fieldScene();
  field.UpdateEventsOnly();
  field.FadeIn(2);
}

void TGameMenuHost::RefreshEvents() { GameSaveData().Map.Events.RefreshAll(); }
void TGameMenuHost::RefreshHeroGraphic() { GameSaveData().Hero.RefreshGraphic(); }

void TGameMenuHost::OpenSaveScene() { OpenSaveFileScene(true, true); }

bool TGameMenuHost::TakeReturnFromSave() {
  // Reads and clears the save scene's flag, so each return from saving is reported to the menu
  // once. The cast relies on FormShow having put a TLcfSaveFileScene in this slot.
  auto& scene = static_cast<TLcfSaveFileScene&>(*GameForm().Scenes[kSceneSaveFile]);
  const bool returned = scene.ReturnToMenu;
  scene.ReturnToMenu = false;
  return returned;
}

void TGameMenuHost::RequestReset() { GameForm().NimbusDraw->RequestReset(); }

int32_t TGameFieldQuery::TeleportCount() const { return GameSaveData().Teleport.Count(); }
// A map id of 0 or below counts as no escape location.
bool TGameFieldQuery::EscapeTargetSet() const { return GameSaveData().Teleport.EscapeLocation().TargetMap > 0; }
bool TGameFieldQuery::InVehicle() const { return GameSaveData().Hero.VehicleKind != vkNone; }

}  // namespace veldra
