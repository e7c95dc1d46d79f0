// The main form: start-up, the singletons it owns, the main loop, the power-on
// reset and the end of the program.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/BattleHost.h"
#include "app/CommandLine.h"
#include "app/GameHosts.h"
#include "app/DebugHost.h"
#include "game/LS_Base.h"
#include "game/LGD_System.h"
#include "game/BattleRequest.h"
#include "game/SceneRequests.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "app/SaveData.h"
#include "app/SaveHost.h"
#include "engine/NimbusDraw.h"
#include "field/MapGraphics.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "ui/GameMessage.h"

namespace veldra {

class TRunControl;
class TGameFieldWorld;

// What the windows, the message window among them, need of the running game.
class TGameWindowHost : public TMessageHost {
 public:
  TLcfSystemGraphic& SystemGraphic() override;
  TNimbusBoard& Screen() override;
  uint32_t RepeatedButtons() override;
  void PlayCursorSound() override;
  bool MessageTransparent() override;
  bool TranslucentWindows() override;
  bool CompactBattleLayout() override;

  TLcfgSystem& System() override;
  void PlaySound(TSystemSound which) override;
  int32_t CharacterLength(std::string_view text) override;
  TLcfgPartyInfo& Party() override;
  TLcfgPlayer& Actors() override;
  std::string CurrencyWord() override;
  bool SceneIsField() override;
  bool SceneIsBattle() override;
  // The hero's screen y once the field exists; the screen's middle before.
  int32_t HeroScreenY() override;
  bool IsTestPlay() override;
  uint32_t HeldButtons() override;
  uint32_t PressedButtons() override;
};

class TFormLcfGameMain {
 public:
  TFormLcfGameMain(platform::Platform& os, platform::InputDevices& input, const TRunOptions& options);
  ~TFormLcfGameMain();  // FormDestroy

  // The four form events, in the order the program runs them.
  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  const TRunOptions& Options() const { return options_; }

  // The main loop, started by the display; returns only when the program ends.
  void NimbusDrawMain();
  // One pass of the main loop: the scenes' updates up to a drawn (unless
  // `draw` is false) and waited frame. False when the program is to end (a
  // finished battle test).
  bool RunFrame(bool draw = true);
  // F9 in a battle: the debug scene in a loop of its own, inside the caller's
  // update, until it leaves (back to the caller's scene).
  void RunDebugScene();
  // Power-on state, at the start of every main loop (also after F12).
  void ResetGame();
  void SetUpBattleTest();

  std::unique_ptr<TNimbusDraw> NimbusDraw;
  std::unique_ptr<TMultiInput> Input;
  std::unique_ptr<TLcfMapTree> MapTree;
  std::unique_ptr<TLcfMap> Map;
  TLcfMapGraphics MapGraphics;
  std::unique_ptr<TLcfDataBase> DataBase;
  // What the field's objects ask of the game; made before the save data, whose
  // new game already places the vehicles by the map tree.
  std::unique_ptr<TGameFieldWorld> World;
  std::unique_ptr<TLcfgSaveData> SaveData;
  TLcfMessagePool MessagePool;
  std::unique_ptr<TLcfMessageWindow> MessageWindow;
  // Scene objects by id; a slot stays empty until its scene exists, and the
  // loop then only counts and waits frames while that id is current.
  std::array<std::unique_ptr<TLcfScene>, kSceneCount> Scenes;
  TGameWindowHost WindowHost;
  TGameMenuHost MenuHost;
  // The skill and item rules' view of the field, set while the form lives.
  TGameFieldQuery FieldQuery;
  TGameSaveHost SaveHost;
  TGameDebugHost DebugHost;
  TGameBattleHost BattleHost;
  TBattleRequest BattleRequest;
  TShopRequest ShopRequest;
  TNameRequest NameRequest;
  bool BattleStartRequested = false;
  // The scene that was current before this one: where a scene that does not
  // exist yet goes back to.
  uint8_t PreviousScene = kSceneTitle;
  // The scene whose Update the main loop is running; a scene that runs
  // another one inside its own update (the battle the debug screen) stays it.
  uint8_t UpdatingScene = kSceneTitle;
  // Writes a note into the trace of an automated run; empty without one.
  std::function<void(const std::string&)> TraceNote;

 private:
  class InputSink;
  bool runScenes(bool draw);

  platform::Platform& os_;
  platform::InputDevices& inputDevices_;
  const TRunOptions& options_;
  std::unique_ptr<InputSink> inputSink_;
  std::string gameTitle_;  // "GameTitle" of the ini, as stored
};

// The running form; valid from its construction to its destruction.
TFormLcfGameMain& GameForm();

// The whole program: options, start-up checks, the game and its exit status.
int RunVeldra(int argc, char** argv);

}  // namespace veldra
