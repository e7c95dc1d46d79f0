// A field world for the character and map tests: a map unit built in memory,
// a database with one chipset, and walkers — the smallest map-event class,
// which follows its forced route and otherwise stands; it takes its place and
// graphic from the map unit's event of its id and counts its page choices.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <vector>

#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "game/BattleRequest.h"
#include "game/SceneRequests.h"
#include "party/LGD_PartyInfo.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Map.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "input/MultiInput.h"
#include "platform/InputDevices.h"
#include "platform/MovieDecoder.h"
#include "script/LGD_Scripter.h"
#include "game/GR_System.h"
#include "ui/GameMessage.h"

namespace veldra::test {

class TWalker : public TLcfgMapEvent {
 public:
  explicit TWalker(int32_t id);
  void DecideMove() override { RunMoveRoute(ForcedRoute, ForcedRouteIndex, true); }
  void RefreshPage() override { ++PageRefreshes; }
  bool HasPage() const override { return PageTrigger != trNoPage; }
  int32_t Trigger() const override { return PageTrigger; }
  void Start() override {
    if (!Active || Started || !HasPage()) return;
    Started = 1;
    ++Starts;
  }
  int32_t PageRefreshes = 0;
  int32_t PageTrigger = trActionKey;  // as the walker's page stood
  int32_t Starts = 0;
};

// Keys held by a test (virtual-key codes of platform/KeyCodes.h); no joystick, no mouse.
class TTestKeys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int vk) override { return Down.count(vk) != 0; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
  std::set<int> Down;
};

// Encoded move-route commands, all without parameters except switches.
std::vector<uint8_t> EncodeRoute(const std::vector<int32_t>& codes, int32_t switchId = 0);

class TTestWorld : public TFieldWorld {
 public:
  // A width x height map of lower tile 5000 and upper tile 10000 (both
  // passable on every side), `loopMode` as stored.
  TTestWorld(int32_t width = 20, int32_t height = 15, uint8_t loopMode = TLcfMap::kNoLoop);
  ~TTestWorld() override;

  TLcfgMap& MapState() override { return Map; }
  TLcfMap& MapUnit() override { return Unit; }
  TLcfMapGraphics& MapGraphics() override { return Graphics; }
  const TLcfMapTree& MapTree() override { return Tree; }
  TLcfgSystem& System() override { return *SystemState; }
  TLcfgCharacter& Hero() override { return HeroWalker; }
  TLcfgCharacter* Vehicle(int32_t kind) override {
    return kind >= 1 && kind <= 3 ? Vehicles[static_cast<size_t>(kind - 1)].get() : nullptr;
  }
  int32_t HeroMapSaveCount() override { return SavedMapSaveCount; }
  void PrepareHeroForMap() override { ++HeroPreparations; }
  void ConfigurePanorama(bool reload) override { PanoramaConfigs.push_back(reload); }
  void MapScrolled(TScrollDirection direction, int32_t delta) override { Scrolls.push_back({direction, delta}); }
  bool InterpreterRunning() override { return Interpreting; }
  int32_t ShakeX() override { return ScreenState.ShakeX; }
  int32_t ShakeY() override { return ScreenState.ShakeY; }
  void ApplyScreenTone(TNimbusSheet& sheet) override { ScreenState.ApplyScreenColor(sheet); }
  TLcfgScreen& Screen() override { return ScreenState; }
  TLcfgPicture& Pictures() override { return PictureState; }
  TLcfgPanorama& Panorama() override { return PanoramaState; }
  void PlaySound(const TLcfSound& sound) override { Sounds.push_back(sound.FileName); }
  TLcfgPartyInfo& Party() override { return PartyState; }
  TMultiInput& Input() override { return Buttons; }
  bool MessageWindowOpen() override { return MessageOpen; }
  bool CommonEventAutoStartPending() override { return AutoStartPending; }
  int32_t HeroVehicleKind() override { return VehicleKind; }
  bool HeroChangingVehicle() override { return ChangingVehicle; }
  TBattleRequest& BattleRequest() override { return Request; }
  TShopRequest& ShopRequest() override { return Shop; }
  TNameRequest& NameRequest() override { return Name; }
  void StartBattle() override { ++BattleStarts; }
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override {
    Flashes.push_back({red, green, blue, strength, frames});
  }
  void PanoramaTakeScroll() override { ++PanoramaScrollTakes; }
  void PlayMusic(const TLcfMusic& music) override {
    Musics.push_back(music.FileName);
    LastMusicFadeIn = music.FadeIn;
  }

  // Resizes the map unit and its layers (tiles 5000 and 10000) and sets its looping.
  void Shape(int32_t width, int32_t height, uint8_t loopMode);
  // An event of the map unit at (x, y), live after RebuildEvents.
  void AddMapEvent(int32_t id, int32_t x, int32_t y, const std::string& charSet = "", int32_t index = 0);
  void RebuildEvents() { Map.Events.Rebuild(Unit); }
  TWalker& Event(int32_t id) { return static_cast<TWalker&>(Map.Events.ById(id)); }
  TLcfChipSetItem& ChipSet() { return *DataBase.ChipSets.Find(1); }
  // Every character's frame: the update marks cleared, then each updated.
  void Frame();

  TLcfDataBase DataBase;
  TLcfMap Unit;
  TLcfMapGraphics Graphics;
  TLcfMapTree Tree;
  std::unique_ptr<TLcfgSystem> SystemState;
  TLcfgMap Map;
  TWalker HeroWalker{0};
  std::array<std::unique_ptr<TWalker>, 3> Vehicles;
  int32_t SavedMapSaveCount = 0;
  int32_t HeroPreparations = 0;
  std::vector<bool> PanoramaConfigs;
  struct Scroll {
    TScrollDirection Direction;
    int32_t Delta;
  };
  std::vector<Scroll> Scrolls;
  bool Interpreting = false;
  std::vector<std::string> Sounds;
  TLcfgPartyInfo PartyState;
  // The game buttons read Keys at each Buttons.Sample() and Buttons.Update().
  TTestKeys Keys;
  TMultiInput Buttons{Keys};
  bool MessageOpen = false;
  bool AutoStartPending = false;
  int32_t VehicleKind = 0;
  bool ChangingVehicle = false;
  TBattleRequest Request;
  TShopRequest Shop;
  TNameRequest Name;
  int32_t BattleStarts = 0;
  std::vector<std::array<int32_t, 5>> Flashes;
  int32_t PanoramaScrollTakes = 0;
  std::vector<std::string> Musics;  // the pieces played, in order
  int32_t LastMusicFadeIn = 0;
  TLcfgScreen ScreenState;
  TLcfgPicture PictureState;
  TLcfgPanorama PanoramaState;


  // ---- For the interpreters.
  // A world whose map makes its live events with `eventFactory`.
  TTestWorld(TCatalog::ItemFactory eventFactory, int32_t width = 20, int32_t height = 15,
             uint8_t loopMode = TLcfMap::kNoLoop);
  TLcfgScripter& Interpreter() override { return Foreground; }
  TLcfgCommonEvent& CommonEvents() override { return Common; }
  TLcfMessageWindow& MessageWindow() override { return *Window; }
  TLcfMessagePool& MessagePool() override { return Pool; }
  int32_t HeroDatabaseSaveCount() override { return SavedDatabaseSaveCount; }
  bool BattleContinues() override { return BattleGoesOn; }
  void FadeOutScene(uint8_t scene, double step) override { Fades.push_back({scene, step}); }
  void RequestReset() override { throw TResetRequested(); }
  void CheckGameOver() override { ++GameOverChecks; }
  void OpenSaveScene() override { ++SaveSceneOpenings; }
  // This world's hero and vehicles are plain walkers; THeroWorld has the real ones.
  TLcfgParty& FieldHero() override { throw std::logic_error("this test world has no party hero"); }
  TLcfgShip& Ship(int32_t) override { throw std::logic_error("this test world has no vehicles"); }
  void RequestNewBattle() override { ++BattleStarts; }
  TLcfgTeleport& Teleports() override { return TeleportList; }
  void RefreshHeroGraphic() override { ++HeroGraphicRefreshes; }
  void RestAtInn() override { ++InnRests; }
  void Note(const std::string& text) override { Notes.push_back(text); }
  // Runs the message window for a frame with the buttons as they are.
  void UpdateMessage() { Window->Update(); }

  // The field scene's part: a teleport waits in PendingTeleport until
  // ProcessTeleport puts the hero there; transitions are recorded and leave
  // the screen black or lit.
  struct Teleport {
    int32_t Map, X, Y, Direction;
  };
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override {
    PendingTeleport = Teleport{map, x, y, direction};
  }
  void ProcessTeleport() override;
  void EraseScreen(int32_t type) override {
    Transitions.push_back({false, type});
    Black = true;
  }
  void ShowScreen(int32_t type) override {
    Transitions.push_back({true, type});
    Black = false;
  }
  bool ScreenBlack() override { return Black; }
  // Movies are recorded, not played; with MovieFails set one fails as a damaged file does.
  struct Movie {
    std::string Path;
    int32_t Left, Top, Width, Height;
    bool operator==(const Movie&) const = default;
  };
  int32_t PlayMovie(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t height) override {
    Movies.push_back({path, left, top, width, height});
    if (MovieFails) throw platform::EMovieError("damaged");
    return 1;
  }
  std::vector<Movie> Movies;
  bool MovieFails = false;
  struct Transition {
    bool Show;
    int32_t Type;
  };
  std::optional<Teleport> PendingTeleport;
  std::vector<Teleport> TeleportsDone;  // carried out, in order
  std::vector<Transition> Transitions;
  bool Black = false;

  struct TResetRequested {};
  struct Fade {
    uint8_t Scene;
    double Step;
  };
  // What the message window asks of the game: this world's state and buttons.
  class TMessageGame : public TMessageHost {
   public:
    explicit TMessageGame(TTestWorld& world);
    TLcfSystemGraphic& SystemGraphic() override { return Graphic; }
    TNimbusBoard& Screen() override { return Board; }
    uint32_t RepeatedButtons() override { return world_.Buttons.Repeated(); }
    void PlayCursorSound() override { SystemSounds.push_back(ssCursor); }
    bool MessageTransparent() override { return world_.System().MessageTransparency != 0; }
    bool TranslucentWindows() override { return false; }
    bool CompactBattleLayout() override { return false; }
    TLcfgSystem& System() override { return world_.System(); }
    void PlaySound(TSystemSound which) override { SystemSounds.push_back(which); }
    int32_t CharacterLength(std::string_view text) override;
    TLcfgPartyInfo& Party() override { return world_.PartyState; }
    // The actors of the save data a test has made.
    TLcfgPlayer& Actors() override;
    std::string CurrencyWord() override { return "G"; }
    bool SceneIsField() override { return world_.System().Scene == kSceneField; }
    bool SceneIsBattle() override { return world_.System().Scene == kSceneBattle; }
    int32_t HeroScreenY() override { return world_.HeroWalker.ScreenY(); }
    bool IsTestPlay() override { return Startup().IsTestPlay; }
    uint32_t HeldButtons() override { return world_.Buttons.Held(); }
    uint32_t PressedButtons() override { return world_.Buttons.Pressed(); }

    TNimbusBoard Board{320, 240};
    TLcfSystemGraphic Graphic;
    std::vector<TSystemSound> SystemSounds;

   private:
    TTestWorld& world_;
  };

  TLcfgScripter Foreground;
  TLcfgCommonEvent Common;
  std::unique_ptr<TMessageGame> MessageGame = std::make_unique<TMessageGame>(*this);
  std::unique_ptr<TLcfMessageWindow> Window = std::make_unique<TLcfMessageWindow>(*MessageGame);
  TLcfMessagePool Pool;
  int32_t SavedDatabaseSaveCount = 0;
  bool BattleGoesOn = true;
  std::vector<Fade> Fades;
  int32_t GameOverChecks = 0;
  TLcfgTeleport TeleportList;
  int32_t HeroGraphicRefreshes = 0;
  int32_t InnRests = 0;
  std::vector<std::string> Notes;
  int32_t SaveSceneOpenings = 0;
};

}  // namespace veldra::test
