// The test field world with the real hero and the three vehicles in it, a
// party of actors, terrains to paint onto the map, and frames driven by held
// or pressed keys.
#pragma once

#include <initializer_list>
#include <memory>

#include "app/SaveData.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"
#include "platform/KeyCodes.h"

namespace veldra::test {

class THeroWorld : public TTestWorld {
 public:
  // The hero on map 1 at (x, y), facing down; the vehicles on no map.
  THeroWorld(int32_t width = 20, int32_t height = 15, uint8_t loopMode = TLcfMap::kNoLoop);
  ~THeroWorld() override;

  TLcfgCharacter& Hero() override { return HeroParty; }
  TLcfgParty& FieldHero() override { return HeroParty; }
  TLcfgCharacter* Vehicle(int32_t kind) override;
  void RefreshHeroGraphic() override {
    TTestWorld::RefreshHeroGraphic();
    HeroParty.RefreshGraphic();
  }
  void PrepareHeroForMap() override {
    TTestWorld::PrepareHeroForMap();
    HeroParty.PrepareForMap();
  }

  // Actors 1.. with `hp` max HP each, in the party.
  void MakeParty(int32_t members, int32_t hp = 100);
  TLcfgPlayerItem& Member(int32_t index) { return *PartyState.MemberAt(index); }
  // Terrain `id` (made when missing) and the lower tile (5000 + id) that has it at (x, y).
  TLcfGroundItem& Terrain(int32_t id);
  void PaintTerrain(int32_t x, int32_t y, int32_t id);
  // Upper tile 10000 + index at (x, y) with these flags.
  void PaintUpper(int32_t x, int32_t y, int32_t index, uint8_t flags);
  TLcfgShip& Ship(int32_t kind) override { return *Ships[static_cast<size_t>(kind - 1)]; }
  void PlaceShip(int32_t kind, int32_t x, int32_t y);
  // One frame with exactly these virtual keys down (newly down ones count as pressed).
  void FrameWith(std::initializer_list<int> keys);
  // Frames until the hero's step ends (at most 64), keys released.
  void FinishStep();

  TLcfgParty HeroParty;
  std::array<std::unique_ptr<TLcfgShip>, 3> Ships;
  std::unique_ptr<TLcfgSaveData> State;
};

}  // namespace veldra::test
