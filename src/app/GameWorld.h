// The field world of the running game: the form's map unit, map tree and
// message window, the state objects of the save data, and the field scene's
// hand-overs. Set as the field world while the form lives.
#pragma once

#include "field/LGD_Map.h"

namespace veldra {

// Holds no data of its own: the references and pointers it hands out belong to the form or the
// save data, and callers must not delete them.
class TGameFieldWorld : public TFieldWorld {
 public:
  // Registers this object as the current field world. It touches neither form nor save data, which
  // is why it can be built before the save data exists.
  TGameFieldWorld() { SetFieldWorld(this); }
  // Clears the registration whichever object is set, so two instances must not overlap: destroying
  // one would leave the other unregistered.
  ~TGameFieldWorld() override { SetFieldWorld(nullptr); }
  // Copying is barred because a copy's destructor would clear the registration while the original
  // still lives.
  TGameFieldWorld(const TGameFieldWorld&) = delete;
  TGameFieldWorld& operator=(const TGameFieldWorld&) = delete;

  TLcfgMap& MapState() override;
  TLcfMap& MapUnit() override;
  TLcfgParty& FieldHero() override;
  TLcfgShip& Ship(int32_t kind) override;
  void RequestNewBattle() override;
  TLcfMapGraphics& MapGraphics() override;
  const TLcfMapTree& MapTree() override;
  TLcfgSystem& System() override;
  TLcfgCharacter& Hero() override;
  // Null when `kind` is not a vehicle; the result must be tested before use.
  TLcfgCharacter* Vehicle(int32_t kind) override;
  int32_t HeroMapSaveCount() override;
  void PrepareHeroForMap() override;
  // Pass true when the picture itself may have changed, false when only settings such as scroll
  // speed did.
  void ConfigurePanorama(bool reload) override;
  void MapScrolled(TScrollDirection direction, int32_t delta) override;
  bool InterpreterRunning() override;
  int32_t ShakeX() override;
  int32_t ShakeY() override;
  void ApplyScreenTone(TNimbusSheet& sheet) override;
  void PlaySound(const TLcfSound& sound) override;
  TLcfgPartyInfo& Party() override;
  TMultiInput& Input() override;
  bool MessageWindowOpen() override;
  bool CommonEventAutoStartPending() override;
  int32_t HeroVehicleKind() override;
  bool HeroChangingVehicle() override;
  TBattleRequest& BattleRequest() override;
  void StartBattle() override;
  TShopRequest& ShopRequest() override;
  TNameRequest& NameRequest() override;
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override;
  TLcfgScreen& Screen() override;
  TLcfgPicture& Pictures() override;
  TLcfgPanorama& Panorama() override;
  void PanoramaTakeScroll() override;
  void PlayMusic(const TLcfMusic& music) override;
  TLcfgScripter& Interpreter() override;
  TLcfgCommonEvent& CommonEvents() override;
  TLcfMessageWindow& MessageWindow() override;
  TLcfMessagePool& MessagePool() override;
  int32_t HeroDatabaseSaveCount() override;
  bool BattleContinues() override;
  void FadeOutScene(uint8_t scene, double step) override;
  // Cleanup must be finished before this call, since control does not return to the caller.
  [[noreturn]] void RequestReset() override;
  void CheckGameOver() override;
  TLcfgTeleport& Teleports() override;
  void RefreshHeroGraphic() override;
  void RestAtInn() override;
  void Note(const std::string& text) override;
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) override;
  void ProcessTeleport() override;
  void EraseScreen(int32_t type) override;
  void ShowScreen(int32_t type) override;
  int32_t PlayMovie(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t height) override;
  bool ScreenBlack() override;
  void OpenSaveScene() override;
};

}  // namespace veldra
