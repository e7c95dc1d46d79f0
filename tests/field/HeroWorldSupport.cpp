/*
 * Sets up a test world with a hero party, ships and save data, and drives it a frame at a time. A
 * test makes the party, paints cells and places ships, then feeds held keys through the frame
 * calls.
 */
#include "field/HeroWorldSupport.h"

namespace veldra::test {

THeroWorld::THeroWorld(int32_t width, int32_t height, uint8_t loopMode) : TTestWorld(width, height, loopMode) {
  for (int32_t kind = vkBoat; kind <= vkAirship; ++kind)
    Ships[static_cast<size_t>(kind - 1)] = std::make_unique<TLcfgShip>(kind);
  HeroParty.MapId = 1;
  DataBase.Actors.Clear();
  State = std::make_unique<TLcfgSaveData>();
}

THeroWorld::~THeroWorld() { State.reset(); }

TLcfgCharacter* THeroWorld::Vehicle(int32_t kind) {
  return kind >= vkBoat && kind <= vkAirship ? Ships[static_cast<size_t>(kind - 1)].get() : nullptr;
}

void THeroWorld::MakeParty(int32_t members, int32_t hp) {
  for (int32_t id = 1; id <= members; ++id) {
    TLcfPlayerItem& actor = DataBase.Actors.Obtain(id);
    for (int32_t level = 0; level < 99; ++level) actor.Curves[static_cast<size_t>(level)] = static_cast<uint16_t>(hp);
  }
  // The curves are written first, so what the actors read from the database after the reset is the
  // given value.
  State->Actors.Reset();
  PartyState.Members.clear();
  for (int32_t id = 1; id <= members; ++id) PartyState.Members.push_back(static_cast<uint16_t>(id));
}

TLcfGroundItem& THeroWorld::Terrain(int32_t id) { return DataBase.Terrain.Obtain(id); }

void THeroWorld::PaintTerrain(int32_t x, int32_t y, int32_t id) {
  Terrain(id);
  // Terrain belongs to the tile, not the cell: id 0 would change tile 5000, which fills the map by
  // default.
  ChipSet().Terrain[static_cast<size_t>(ChipSetTileIndex(5000 + id))] = static_cast<int16_t>(id);
  Unit.Lower.SetTile(x, y, static_cast<int16_t>(5000 + id));
}

void THeroWorld::PaintUpper(int32_t x, int32_t y, int32_t index, uint8_t flags) {
  ChipSet().UpperFlags[static_cast<size_t>(index)] = flags;
  Unit.Upper.SetTile(x, y, static_cast<int16_t>(10000 + index));
}

void THeroWorld::PlaceShip(int32_t kind, int32_t x, int32_t y) {
  TLcfgShip& ship = Ship(kind);
  ship.MapId = HeroParty.MapId;
  ship.X = x;
  ship.Y = y;
}

void THeroWorld::FrameWith(std::initializer_list<int> keys) {
  // The held keys are replaced, not added to, and must be sampled before the characters move.
  Keys.Down = std::set<int>(keys);
  Buttons.Sample();
  Buttons.Update();
  Frame();
}

void THeroWorld::FinishStep() {
  // The limit of 64 frames ends the loop if a step never finishes.
  for (int32_t i = 0; i < 64 && HeroParty.StepRemaining > 0; ++i) FrameWith({});
}

}  // namespace veldra::test
