// A map unit played: the bytes are map 1 of a small fixed game, which starts a
// new game on it and plays 300 frames headless with keys that walk, decide and
// cancel in turn, as the main loop does (drawing only every tenth frame). Its events, their pages, move routes and command lists are
// the fuzzed part: they run through the field scene and the interpreters as
// in a real game. A map the loader refuses, and the program's own errors
// (a reset to the title among them), end a run normally. A play still on the
// map then opens the main menu, saves (the save must load back) and fights
// troop 1.
#include <cstdio>
#include <memory>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "app/SaveData.h"

namespace {

std::unique_ptr<veldra::fuzz::TFuzzGame> gGame;

bool onTheMap() { return veldra::GameSystem().Scene == veldra::kSceneField && veldra::GameSaveData().Hero.MapId != 0; }

}  // namespace

// The game starts before the first input, outside the per-input limits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gGame = std::make_unique<veldra::fuzz::TFuzzGame>("play", 1, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  gGame->Folder.Write("Map0001.lmu", data, size);
  TFormLcfGameMain& form = *gGame->Form;
  bool played = false;
  Refusing([&] {
    form.ResetGame();
    GameSystem().Scene = kSceneField;
    form.SaveData->NewGame(*form.MapTree);
    gGame->Play(300);
    if (onTheMap()) gGame->PlayMenu(60);
    played = true;
  });
  if (!played || !onTheMap()) return 0;
  try {
    form.SaveData->SaveGame(1);
    Require(form.SaveData->LoadGame(1), "the game's own save is found");
  } catch (const Exception& e) {
    const auto* read = dynamic_cast<const EStreamReadError*>(&e);
    std::fprintf(stderr, "%s\n", read ? read->Place().c_str() : e.what());
    Require(false, "the game's own save loads back");
  }
  Refusing([&] {
    GameSystem().Scene = kSceneField;
    if (onTheMap()) gGame->PlayBattle(180);
  });
  return 0;
}
