// The scenes that read what a save holds: the bytes are slot 1 of the small
// fixed game of SaveFile (a party of two), chosen in the load screen (which
// reads every slot's header and faces, then loads the newest), then the main
// menu on the loaded party and inventory, the save screen writing the game
// into the slot it offers (which must load back), and a battle of the loaded
// party against troop 1. The program's own errors end a run normally.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "app/SaveData.h"
#include "app/SaveHost.h"
#include "menu/LS_SaveFile.h"

namespace {

std::unique_ptr<veldra::fuzz::TFuzzGame> gGame;

bool onTheMap() { return veldra::GameSystem().Scene == veldra::kSceneField && veldra::GameSaveData().Hero.MapId != 0; }

}  // namespace

// The game starts before the first input, outside the per-input limits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  veldra::TLcfMap map;
  gGame = std::make_unique<veldra::fuzz::TFuzzGame>("savescenes", 2, &map);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  namespace vk = platform::vk;
  gGame->Folder.Write("Save01.lsd", data, size);
  // Only this input's slots: the load screen would choose a newer one of an earlier input.
  for (int32_t other = 2; other <= kSaveSlotCount; ++other) {
    char name[16];
    std::snprintf(name, sizeof name, "Save%.2d.lsd", other);
    std::filesystem::remove(gGame->Folder.Path() + name);
  }
  TFormLcfGameMain& form = *gGame->Form;
  TLcfgSaveData& save = *form.SaveData;

  bool played = false;
  Refusing([&] {
    form.ResetGame();
    OpenSaveFileScene(false, false);
    if (!gGame->Tap(0, 2) || !gGame->Tap(vk::kReturn, 40)) return;
    if (onTheMap()) gGame->PlayMenu(60);
    played = true;
  });
  if (!played || !onTheMap()) return 0;

  // The save screen offers the last slot saved (slot 1 when the save names none).
  bool saved = false;
  int32_t slot = 0;
  Refusing([&] {
    OpenSaveFileScene(true, false);
    if (!gGame->Tap(0, 2)) return;
    slot = static_cast<TLcfSaveFileScene&>(*form.Scenes[kSceneSaveFile]).CurrentSlot;
    saved = gGame->Tap(vk::kReturn, 40) && onTheMap();
  });
  if (saved) {
    try {
      Require(save.LoadGame(slot), "the save screen's save is found");
    } catch (const Exception& e) {
      const auto* read = dynamic_cast<const EStreamReadError*>(&e);
      std::fprintf(stderr, "%s\n", read ? read->Place().c_str() : e.what());
      Require(false, "the save screen's save loads back");
    }
    GameSystem().Scene = kSceneField;
  }
  Refusing([&] {
    if (onTheMap()) gGame->PlayBattle(180);
  });
  return 0;
}
