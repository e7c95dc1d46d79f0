// A map unit played: the bytes are map 1 of a small fixed game, which starts a
// new game on it and plays 300 frames headless with keys that walk, decide and
// cancel in turn, as the main loop does (drawing only every tenth frame). Its events, their pages, move routes and command lists are
// the fuzzed part: they run through the field scene and the interpreters as
// in a real game. A map the loader refuses, and the program's own errors
// (a reset to the title among them), end a run normally.
#include <fstream>
#include <iterator>
#include <memory>

#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "app/CommandLine.h"
#include "app/GameGlobals.h"
#include "app/GameMain.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace veldra::fuzz {
namespace {

constexpr int32_t kFrames = 300;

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

// The fixed part of the game: a party of one, a chipset, two common events
// (one parallel on switch 1), the map tree with map 1 and the start on it.
void writeGame(const TWorkFolder& folder) {
  TLcfDataBase db;
  db.Actors.Resize(1);
  db.Actors.GetItem(0)->Name = "Hero";
  db.ChipSets.Resize(1);
  db.System.PartySize = 1;
  db.System.Party = {1};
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
  std::ofstream(folder.Path() + "VELDRA.ini") << "[VELDRA]\nFullPackageFlag=1\n";
}

struct TGame {
  TGame() : folder("play") {
    writeGame(folder);
    Startup() = TStartupState{};
    Startup().GameDir = folder.Path();
    Startup().ShowLogo = false;
    os = platform::CreateHeadlessPlatform();
    os->Settings = platform::CreateMemorySettingsStore();
    // The game carries no music, so the synthesizer gets a sound font it
    // cannot load and stays silent: Debian's general MIDI font alone is one
    // allocation of some 140 MB, far over the per-allocation limit, and it
    // would be made before any input is played.
    os->Settings->WriteString("Audio", "SoundFont", folder.Write("silent.sf2", nullptr, 0));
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

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static const int kKeys[] = {platform::vk::kDown, platform::vk::kReturn, platform::vk::kRight, 0,
                              platform::vk::kUp,   platform::vk::kReturn, platform::vk::kLeft,  platform::vk::kEscape};
  static TGame game;
  game.folder.Write("Map0001.lmu", data, size);
  TFormLcfGameMain& form = *game.form;
  Refusing([&] {
    form.ResetGame();
    GameSystem().Scene = kSceneField;
    form.SaveData->NewGame(*form.MapTree);
    // The main loop's pass, drawing every tenth frame only: drawing is most of
    // a frame's time under the fuzzer's instrumentation, and the same map
    // draws alike from frame to frame.
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      game.keys.Held = kKeys[(frame / 8) % std::size(kKeys)];
      if (!form.RunFrame(frame % 10 == 0)) break;
    }
  });
  return 0;
}
