// A small fixed game, played headless inside a fuzz target: a party, one
// chipset, a monster and troop 1 of two of it, two common events (one parallel
// while switch 1 is on), the map tree with map 1 and the start on it, written
// with the project's writers into a work folder; the form is started on it
// once, before the first input.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "WorkFolder.h"
#include "app/CommandLine.h"
#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "app/GameWorld.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/BattleRequest.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace veldra::fuzz {

// One key at a time.
class TTurnKeys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int vk) override { return vk == Held; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
  int Held = 0;
};

class TFuzzGame {
 public:
  // A party of `partySize` actors; `map`, when given, is written as map 1.
  TFuzzGame(const std::string& kind, int32_t partySize, TLcfMap* map) : Folder(kind) {
    writeGame(partySize, map);
    Startup() = TStartupState{};
    Startup().GameDir = Folder.Path();
    Startup().ShowLogo = false;
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    // The game carries no music, so the synthesizer gets a sound font it
    // cannot load and stays silent: Debian's general MIDI font alone is one
    // allocation of some 140 MB, far over the per-allocation limit.
    os_->Settings->WriteString("Audio", "SoundFont", Folder.Write("silent.sf2", nullptr, 0));
    SetOs(os_.get());
    options_.Seed = 1;
    Form = std::make_unique<TFormLcfGameMain>(*os_, keys_, options_);
    Form->FormCreate();
    Form->FormShow();
  }

  // Passes of the main loop with keys that walk, decide and cancel in turn,
  // eight frames each, drawing only every tenth frame: drawing is most of a
  // frame's time under the fuzzer's instrumentation, and a map draws alike
  // from frame to frame.
  void Play(int32_t frames) {
    static const int kKeys[] = {platform::vk::kDown, platform::vk::kReturn, platform::vk::kRight, 0,
                                platform::vk::kUp,   platform::vk::kReturn, platform::vk::kLeft,  platform::vk::kEscape};
    for (int32_t frame = 0; frame < frames; ++frame) {
      keys_.Held = kKeys[(frame / 8) % std::size(kKeys)];
      if (!Form->RunFrame(frame % 10 == 0)) break;
    }
  }

  // Passes of the main loop with `vk` held for the first four; false when the program ended.
  bool Tap(int vk, int32_t frames) {
    for (int32_t frame = 0; frame < frames; ++frame) {
      keys_.Held = frame < 4 ? vk : 0;
      if (!Form->RunFrame(frame % 10 == 0)) return false;
    }
    return true;
  }
  // The main menu opened from the map, worked with the keys of Play, then
  // left with the cancel key (a few presses, for its sub-screens).
  void PlayMenu(int32_t frames) {
    GameSystem().Scene = kSceneMenu;
    Play(frames);
    for (int32_t press = 0; press < 4 && GameSystem().Scene == kSceneMenu; ++press)
      if (!Tap(platform::vk::kEscape, 30)) return;
  }
  // A battle against troop 1, started as an event starts one, fought with the keys of Play.
  void PlayBattle(int32_t frames) {
    Form->BattleRequest = TBattleRequest{};
    Form->BattleRequest.TroopId = 1;
    Form->World->StartBattle();
    Play(frames);
  }

  TWorkFolder Folder;
  std::unique_ptr<TFormLcfGameMain> Form;

 private:
  void writeGame(int32_t partySize, TLcfMap* map) {
    TLcfDataBase db;
    db.Actors.Resize(partySize);
    for (int32_t i = 0; i < partySize; ++i) {
      db.Actors.GetItem(i)->Name = "Actor" + std::to_string(i + 1);
      db.Actors.GetItem(i)->Curves.fill(50);  // hit points, attack, ... enough for a fight
      db.System.Party.push_back(static_cast<uint16_t>(i + 1));
    }
    db.System.PartySize = partySize;
    db.ChipSets.Resize(1);
    db.Monsters.Resize(1);
    db.Monsters.GetItem(0)->Name = "Slime";
    db.Monsters.GetItem(0)->MaxHp = 30;
    db.Troops.Resize(1);
    db.Troops.GetItem(0)->Members.Resize(2);
    for (int32_t i = 0; i < 2; ++i) {
      TLcfMonGroupMonsterItem& member = *db.Troops.GetItem(0)->Members.GetItem(i);
      member.MonsterId = 1;
      member.X = 100 + 60 * i;
      member.Y = 120;
    }
    db.CommonEvents.Resize(2);
    TLcfCommonEventItem& parallel = *db.CommonEvents.GetItem(0);
    parallel.Trigger = 4;
    parallel.SwitchCondition = 1;
    parallel.SwitchId = 1;
    WriteStream data;
    db.SaveToStream(data);
    WriteFileBytes(Folder.Path() + "VELDRA.ldb", data.Bytes());

    TLcfMapTree tree;
    tree.Obtain(0);
    tree.Obtain(1);
    tree.StartPosition.Positions[0] = {1, 2, 2};
    WriteStream treeData;
    tree.SaveFile(treeData);
    WriteFileBytes(Folder.Path() + "VELDRA.lmt", treeData.Bytes());
    if (map) map->SaveToFile(Folder.Path() + "Map0001.lmu");
    std::ofstream(Folder.Path() + "VELDRA.ini") << "[VELDRA]\nFullPackageFlag=1\n";
  }

  std::unique_ptr<platform::Platform> os_;
  TTurnKeys keys_;
  TRunOptions options_;
};

}  // namespace veldra::fuzz
