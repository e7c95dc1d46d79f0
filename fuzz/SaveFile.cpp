// A whole save file loaded into a running game: the bytes are slot 1 of a
// small fixed game (a party of two, one map with two events, two common
// events), read by `LoadGame` as the load screen reads it. A save it refuses
// with one of the program's own errors ends a run normally. A save that put
// the hero on the map plays 60 headless frames; when those end without an
// error, the game as it then stands must save into slot 2 and load back.
#include <fstream>
#include <memory>

#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "app/GameGlobals.h"
#include "app/GameMain.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/SaveData.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace veldra::fuzz {
namespace {

constexpr int32_t kFrames = 60;

// One key at a time, changing every eight frames.
class TTurnKeys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int vk) override { return vk == Held; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
  int Held = 0;
};

void writeGame(const TWorkFolder& folder) {
  TLcfDataBase db;
  db.Actors.Resize(2);
  db.Actors.GetItem(0)->Name = "Hero";
  db.Actors.GetItem(1)->Name = "Friend";
  db.ChipSets.Resize(1);
  db.System.PartySize = 2;
  db.System.Party = {1, 2};
  db.CommonEvents.Resize(2);
  TLcfCommonEventItem& parallel = *db.CommonEvents.GetItem(0);
  parallel.Trigger = 4;
  parallel.SwitchCondition = 1;
  parallel.SwitchId = 1;
  WriteStream data;
  db.SaveToStream(data);
  WriteFileBytes(folder.Path() + "VELDRA.ldb", data.Bytes());

  TLcfMapTree tree;
  tree.Obtain(0);
  tree.Obtain(1);
  tree.StartPosition.Positions[0] = {1, 2, 2};
  WriteStream treeData;
  tree.SaveFile(treeData);
  WriteFileBytes(folder.Path() + "VELDRA.lmt", treeData.Bytes());

  TLcfMap map;
  map.Events.Resize(2);
  for (int32_t i = 0; i < 2; ++i) {
    TLcfEventItem& event = *map.Events.GetItem(i);
    event.X = 4 + i;
    event.Y = 3;
    event.Pages.Resize(1);
    event.Pages.GetItem(0)->Trigger = static_cast<uint8_t>(i == 0 ? 0 : 4);
  }
  map.SaveToFile(folder.Path() + "Map0001.lmu");
  std::ofstream(folder.Path() + "VELDRA.ini") << "[VELDRA]\nFullPackageFlag=1\n";
}

struct TGame {
  TGame() : folder("savefile") {
    writeGame(folder);
    Startup() = TStartupState{};
    Startup().GameDir = folder.Path();
    Startup().ShowLogo = false;
    os = platform::CreateHeadlessPlatform();
    os->Settings = platform::CreateMemorySettingsStore();
    SetOs(os.get());
    options.Seed = 1;
    form = std::make_unique<TFormLcfGameMain>(*os, keys, options);
    form->FormCreate();
    form->FormShow();
  }
  TWorkFolder folder;
  std::unique_ptr<platform::Platform> os;
  TTurnKeys keys;
  TRunOptions options;
  std::unique_ptr<TFormLcfGameMain> form;
};

std::unique_ptr<TGame> gGame;

}  // namespace
}  // namespace veldra::fuzz

// The game starts before the first input, outside the per-input allocation
// limit: the form's start loads the General MIDI sound font when one is
// installed, a single allocation far above that limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  veldra::fuzz::gGame = std::make_unique<veldra::fuzz::TGame>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static const int kKeys[] = {platform::vk::kDown, platform::vk::kReturn, platform::vk::kRight, 0,
                              platform::vk::kUp,   platform::vk::kReturn, platform::vk::kLeft,  platform::vk::kEscape};
  TGame& game = *gGame;
  game.folder.Write("Save01.lsd", data, size);
  TFormLcfGameMain& form = *game.form;
  TLcfgSaveData& save = *form.SaveData;

  bool loaded = false;
  Refusing([&] {
    form.ResetGame();
    loaded = save.LoadGame(1);
  });
  // A save without the hero's record loads as a reset game, on no map.
  if (!loaded || save.Hero.MapId == 0) return 0;

  bool played = false;
  Refusing([&] {
    GameSystem().Scene = kSceneField;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      game.keys.Held = kKeys[(frame / 8) % std::size(kKeys)];
      if (!form.RunFrame(frame % 10 == 0)) break;
    }
    played = true;
  });
  if (!played || save.Hero.MapId == 0) return 0;

  try {
    save.SaveGame(2);
    Require(save.LoadGame(2), "the game's own save is found");
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Require(false, "the game's own save loads back");
  }
  return 0;
}
