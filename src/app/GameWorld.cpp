/*
 * Answers the field code's questions about the running game by forwarding them at the moment of
 * each call. Map, hero, vehicle, panorama, picture and interpreter state comes from
 * GameSaveData(), while the map unit, map tree, message window, requests and input come from
 * GameForm(). Battle start, teleports, screen transitions and the inn go through fieldScene() to
 * the field scene object. Nothing is cached here, so the form and its save data must exist before
 * these methods are called. Two methods do more than forward: ConfigurePanorama builds a full
 * configuration, and MapScrolled passes one scroll step to three layers.
 */
#include "app/GameWorld.h"

#include "app/GameMain.h"
#include "app/SaveData.h"
#include "app/SaveHost.h"
#include "field/LGD_CmnEvent.h"
#include "field/LS_Field.h"
#include "script/LGD_Scripter.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// The cast is unchecked, so the kSceneField slot must already hold a TLcfFieldScene. Slots start
// out empty, and calling this before the slot is filled would dereference a null pointer.
TLcfFieldScene& fieldScene() { return static_cast<TLcfFieldScene&>(*GameForm().Scenes[kSceneField]); }

}  // namespace

TLcfgMap& TGameFieldWorld::MapState() { return GameSaveData().Map; }
TLcfMap& TGameFieldWorld::MapUnit() { return *GameForm().Map; }
TLcfgParty& TGameFieldWorld::FieldHero() { return GameSaveData().Hero; }
TLcfgShip& TGameFieldWorld::Ship(int32_t kind) { return GameSaveData().Vehicle(kind); }
// Only raises a flag on the form; StartBattle, by contrast, calls the field scene at once.
void TGameFieldWorld::RequestNewBattle() { GameForm().BattleStartRequested = true; }
TLcfMapGraphics& TGameFieldWorld::MapGraphics() { return GameForm().MapGraphics; }
const TLcfMapTree& TGameFieldWorld::MapTree() { return *GameForm().MapTree; }
TLcfgSystem& TGameFieldWorld::System() { return GameSaveData().System; }
TLcfgCharacter& TGameFieldWorld::Hero() { return GameSaveData().Hero; }
// A kind outside vkBoat to vkAirship gives null instead of reaching the save data, so callers can
// pass a kind that means no vehicle and test the result. Ship makes no such check and needs a
// valid kind.
TLcfgCharacter* TGameFieldWorld::Vehicle(int32_t kind) {
  return kind >= vkBoat && kind <= vkAirship ? &GameSaveData().Vehicle(kind) : nullptr;
}
int32_t TGameFieldWorld::HeroMapSaveCount() { return GameSaveData().Hero.MapSaveCount; }
int32_t TGameFieldWorld::HeroDatabaseSaveCount() { return GameSaveData().Hero.DatabaseSaveCount; }
void TGameFieldWorld::PrepareHeroForMap() { GameSaveData().Hero.PrepareForMap(); }

// Rebuilds the panorama's settings from the map's effective panorama plus the map's own looping
// and size. With `reload` false the work ends after Configure, leaving picture and offsets to
// whatever Configure itself does; with true the picture is loaded and the position is set again
// from the map.
void TGameFieldWorld::ConfigurePanorama(bool reload) {
  TLcfgMap& map = GameSaveData().Map;
  TLcfgPanorama& panorama = GameSaveData().Panorama;
  const TPanoramaSettings settings = map.EffectivePanorama();
  TPanoramaConfig config;
  config.File = settings.Name;
  config.Used = settings.Used;
  config.LoopH = settings.LoopH;
  config.LoopV = settings.LoopV;
  config.AutoScrollH = settings.AutoScrollH;
  config.AutoScrollV = settings.AutoScrollV;
  config.SpeedH = settings.SpeedH;
  config.SpeedV = settings.SpeedV;
  config.MapLoopsH = map.LoopsHorizontally();
  config.MapLoopsV = map.LoopsVertically();
  config.FollowsMap = true;
  config.MapWidth = map.Width();
  config.MapHeight = map.Height();
  panorama.Configure(config);
  if (!reload) return;
  // Comes after Configure because the file name travels in the configuration. A failed load is not
  // fatal: its text goes to the trace and positioning carries on.
  const std::string problem = panorama.LoadPicture();
  if (!problem.empty()) Note(problem);
  panorama.SetOffsetX(map.ScrollX);
  panorama.SetOffsetY(map.ScrollY);
  panorama.FollowMap(map.ScrollX, map.ScrollY);
}

void TGameFieldWorld::PanoramaTakeScroll() {
  const TLcfgMap& map = GameSaveData().Map;
  GameSaveData().Panorama.FollowMap(map.ScrollX, map.ScrollY);
}

// Keeps the layers in step with a map scroll of `delta`. The panorama also receives the map's
// scroll position, while pictures and screen need only the distance. A new layer that must move
// with the map has to be added to all four cases.
void TGameFieldWorld::MapScrolled(TScrollDirection direction, int32_t delta) {
  TLcfgPanorama& panorama = GameSaveData().Panorama;
  TLcfgPicture& pictures = GameSaveData().Pictures;
  TLcfgScreen& screen = GameSaveData().Screen;
  const int32_t x = GameSaveData().Map.ScrollX, y = GameSaveData().Map.ScrollY;
  switch (direction) {
    case TScrollDirection::Right:
      panorama.ScrolledRight(delta, x, y);
      pictures.ScrolledRight(delta);
      screen.ScrolledRight(delta);
      break;
    case TScrollDirection::Left:
      panorama.ScrolledLeft(delta, x, y);
      pictures.ScrolledLeft(delta);
      screen.ScrolledLeft(delta);
      break;
    case TScrollDirection::Down:
      panorama.ScrolledDown(delta, x, y);
      pictures.ScrolledDown(delta);
      screen.ScrolledDown(delta);
      break;
    case TScrollDirection::Up:
      panorama.ScrolledUp(delta, x, y);
      pictures.ScrolledUp(delta);
      screen.ScrolledUp(delta);
      break;
  }
}

TLcfgScreen& TGameFieldWorld::Screen() { return GameSaveData().Screen; }
TLcfgPicture& TGameFieldWorld::Pictures() { return GameSaveData().Pictures; }
TLcfgPanorama& TGameFieldWorld::Panorama() { return GameSaveData().Panorama; }
int32_t TGameFieldWorld::ShakeX() { return GameSaveData().Screen.ShakeX; }
int32_t TGameFieldWorld::ShakeY() { return GameSaveData().Screen.ShakeY; }
void TGameFieldWorld::ApplyScreenTone(TNimbusSheet& sheet) { GameSaveData().Screen.ApplyScreenColor(sheet); }
void TGameFieldWorld::FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  GameSaveData().Screen.StartFlash(red, green, blue, strength, frames, 0);
}

bool TGameFieldWorld::InterpreterRunning() { return GameSaveData().Interpreter.IsRunning(); }
void TGameFieldWorld::PlaySound(const TLcfSound& sound) { GameSaveData().System.PlaySound(sound); }
void TGameFieldWorld::PlayMusic(const TLcfMusic& music) { GameSaveData().System.PlayMusic(music, false); }
TLcfgPartyInfo& TGameFieldWorld::Party() { return GameSaveData().Party; }
TMultiInput& TGameFieldWorld::Input() { return *GameForm().Input; }
bool TGameFieldWorld::MessageWindowOpen() { return GameForm().MessageWindow->IsOpen(); }
// Only looks for an active auto-start common event; finding one does not start it.
bool TGameFieldWorld::CommonEventAutoStartPending() {
  return GameSaveData().CommonEvents.FirstActiveAutoStart() != nullptr;
}
int32_t TGameFieldWorld::HeroVehicleKind() { return GameSaveData().Hero.VehicleKind; }
bool TGameFieldWorld::HeroChangingVehicle() { return GameSaveData().Hero.ChangingVehicle(); }
TBattleRequest& TGameFieldWorld::BattleRequest() { return GameForm().BattleRequest; }
TShopRequest& TGameFieldWorld::ShopRequest() { return GameForm().ShopRequest; }
TNameRequest& TGameFieldWorld::NameRequest() { return GameForm().NameRequest; }
void TGameFieldWorld::StartBattle() { fieldScene().StartBattle(); }
TLcfgScripter& TGameFieldWorld::Interpreter() { return GameSaveData().Interpreter; }
TLcfgCommonEvent& TGameFieldWorld::CommonEvents() { return GameSaveData().CommonEvents; }
TLcfMessageWindow& TGameFieldWorld::MessageWindow() { return *GameForm().MessageWindow; }
TLcfMessagePool& TGameFieldWorld::MessagePool() { return GameForm().MessagePool; }
// The battle scene's flee command is the only thing that clears it.
bool TGameFieldWorld::BattleContinues() { return true; }
// An id of kSceneCount or more, or a slot without a scene, is ignored, so the bounds test has to
// come before the array access.
void TGameFieldWorld::FadeOutScene(uint8_t scene, double step) {
  if (TLcfScene* s = scene < kSceneCount ? GameForm().Scenes[scene].get() : nullptr) s->FadeOut(step);
}
// Declared [[noreturn]], so the call it forwards to must not come back, and callers can't rely on
// any code placed after it.
void TGameFieldWorld::RequestReset() { GameForm().NimbusDraw->RequestReset(); }
void TGameFieldWorld::CheckGameOver() { fieldScene().CheckGameOver(); }
TLcfgTeleport& TGameFieldWorld::Teleports() { return GameSaveData().Teleport; }
void TGameFieldWorld::RefreshHeroGraphic() { GameSaveData().Hero.RefreshGraphic(); }
void TGameFieldWorld::RestAtInn() { fieldScene().RestAtInn(); }
// Without a trace function the text is dropped, so callers need not check for one first.
void TGameFieldWorld::Note(const std::string& text) {
  if (GameForm().TraceNote) GameForm().TraceNote(text);
}
void TGameFieldWorld::RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  fieldScene().RequestTeleport(map, x, y, direction);
}
void TGameFieldWorld::ProcessTeleport() { fieldScene().ProcessTeleport(); }
void TGameFieldWorld::EraseScreen(int32_t type) { fieldScene().EraseScreen(type); }
void TGameFieldWorld::ShowScreen(int32_t type) { fieldScene().ShowScreen(type); }
int32_t TGameFieldWorld::PlayMovie(const std::string& path, int32_t left, int32_t top, int32_t width,
                                   int32_t height) {
  return GameForm().NimbusDraw->PlayMovie(path, left, top, width, height);
}
// Judges by brightness alone, which a finished fade-out leaves at 0; a picture that is merely
// painted black at a higher brightness does not count.
bool TGameFieldWorld::ScreenBlack() { return GameForm().NimbusDraw->ScreenBoard.Brightness == 0; }
void TGameFieldWorld::OpenSaveScene() { OpenSaveFileScene(true, false); }

}  // namespace veldra
