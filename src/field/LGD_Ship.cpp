/*
 * Adds to the ordinary map character what a boat, ship or airship needs: a replaceable sprite,
 * terrain rules and the drawing of a flying airship. The kind given at construction stays fixed
 * and picks the database entries; Clear and loading copy it back into the saved field. Resetting,
 * loading and overriding the sprite end in RefreshGraphic, which fills the character's sprite
 * fields. While the vehicle is ridden, FollowHero copies the hero's place and step onto it.
 */
#include "field/LGD_Ship.h"

#include <algorithm>
#include <cmath>

#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "game/GR_System.h"

namespace veldra {

namespace {

// A counter that is not a multiple of 8 in 0..256 would step past 0 and never end.
int32_t validAltitude(int32_t v) {
  v = std::clamp(v, 0, kAltitudeSteps);
  // A count of 13 becomes 8, and 300, clamped first, becomes 256. The clamp also keeps negative
  // counts out of the remainder.
  return v - v % 8;
}

// Kinds start at 1 and the arrays at 0, so `kind` must be 1..3.
bool isDefaultGraphic(int32_t kind, const std::string& name, int32_t index) {
  const TLcfSystem& system = GameDataBase().System;
  const size_t k = static_cast<size_t>(kind - 1);
  return name == system.VehicleCharSet[k] && index == system.VehicleCharIndex[k];
}

}  // namespace

const TLcfGroundItem& TerrainAt(int32_t x, int32_t y) {
  // Static, so that the returned reference stays valid after the call.
  static const TLcfGroundItem kDefaults(0);
  const TLcfgMap& map = FieldWorld().MapState();
  const TLcfGroundItem* terrain = GameDataBase().Terrain.Find(map.ChipSet().TerrainOf(map.LowerTileAt(x, y)));
  return terrain ? *terrain : kDefaults;
}

TLcfgShip::TLcfgShip(int32_t kind) : TLcfgCharacter(0), VehicleKind(kind), kind_(kind) {
  VELDRA_ASSERT(kind >= vkBoat && kind <= vkAirship);
  Clear();
}

void TLcfgShip::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 101: return var.BindInt("VehicleKind", VehicleKind, 0);
    case 106: return var.BindInt("AscentRemaining", AscentRemaining, 0);
    case 107: return var.BindInt("DescentRemaining", DescentRemaining, 0);
    case 111: return var.BindString("GraphicName", GraphicName, true);
    case 112: return var.BindInt("GraphicIndex", GraphicIndex, 0);
  }
  TLcfgCharacter::BindChunk(id, var, reading);
}

void TLcfgShip::Clear() {
  TLcfgCharacter::Clear();
  VehicleKind = kind_;
  MoveSpeed = kind_ == vkAirship ? 5 : 4;
  Direction = Facing = dirLeft;
  AscentRemaining = DescentRemaining = 0;
  GraphicName.clear();
  GraphicIndex = 0;
}

void TLcfgShip::Reset() {
  Clear();
  const TLcfMapStartPosition& start = FieldWorld().MapTree().StartPosition;
  MapId = start.MapId(kind_);
  X = start.X(kind_);
  Y = start.Y(kind_);
  RefreshGraphic();
}

void TLcfgShip::LoadFromStream(ReadStream& s) {
  TLcfgCharacter::LoadFromStream(s);
  // The record may hold another kind. IsAirship reads this field while the terrain choice reads
  // kind_, so the two must agree.
  VehicleKind = kind_;
  AscentRemaining = validAltitude(AscentRemaining);
  DescentRemaining = validAltitude(DescentRemaining);
  RefreshGraphic();
}

void TLcfgShip::RefreshGraphic() {
  if (!GraphicName.empty()) {
    CharsetName = GraphicName;
    CharsetIndex = GraphicIndex;
    return;
  }
  const TLcfSystem& system = GameDataBase().System;
  CharsetName = system.VehicleCharSet[static_cast<size_t>(kind_ - 1)];
  CharsetIndex = system.VehicleCharIndex[static_cast<size_t>(kind_ - 1)];
}

void TLcfgShip::SetGraphicOverride(const std::string& name, int32_t index) {
  GraphicName = name;
  GraphicIndex = index;
  // Name and index must both match; with the override cleared, the vehicle follows the database
  // again.
  if (isDefaultGraphic(kind_, name, index)) {
    GraphicName.clear();
    GraphicIndex = 0;
  }
  RefreshGraphic();
}

void TLcfgShip::FaceLeft() { Direction = Facing = dirLeft; }

void TLcfgShip::FollowHero(const TLcfgCharacter& hero) {
  MapId = hero.MapId;
  X = hero.X;
  Y = hero.Y;
  Direction = hero.Direction;
  Facing = hero.Facing;
  StepRemaining = hero.StepRemaining;
  UpdatedThisFrame = 1;
  UpdateAnimation();
  EndForcedRoute();
}

bool TLcfgShip::IsNearScreen() {
  return MapId == FieldWorld().Hero().MapId && TLcfgCharacter::IsNearScreen();
}

bool TLcfgShip::CollidesWith(TLcfgCharacter& other, bool belowTileBlocks) {
  // A ridden vehicle shares the hero's tile, so the hero must not count as an obstacle.
  if (&other == &FieldWorld().Hero()) return false;
  return TLcfgCharacter::CollidesWith(other, belowTileBlocks);
}

// The target's y comes before its x. Through skips every test but the bounds; an airship ignores
// characters and tiles and asks only the terrain.
bool TLcfgShip::CanMove(int32_t, int32_t, int32_t toY, int32_t toX) {
  TLcfgMap& map = FieldWorld().MapState();
  if (!map.InBounds(toX, toY)) return false;
  if (Through) return true;
  // Occupants are compared by plain equality below, so the target is wrapped into the map first.
  toX = map.WrapX(toX);
  toY = map.WrapY(toY);
  if (!IsAirship()) {
    for (int32_t i = 0; i < map.CharacterCount(); ++i) {
      TLcfgCharacter* other = map.CharacterAt(i);
      if (!other || other == this || other->X != toX || other->Y != toY) continue;
      other->Update();  // an occupant about to leave this frame leaves first
      if (other->X == toX && other->Y == toY && CollidesWith(*other, false)) return false;
    }
  }
  const TLcfGroundItem& terrain = TerrainAt(toX, toY);
  const uint8_t allowed = kind_ == vkBoat ? terrain.BoatPass : kind_ == vkShip ? terrain.ShipPass : terrain.AirshipPass;
  if (!allowed) return false;
  if (IsAirship()) return true;
  // Water for boat and ship is marked by the star flag; a tile event drawn
  // without it covers the water.
  const TLcfChipSetItem& chipSet = map.ChipSet();
  int32_t upper = map.UpperTileAt(toX, toY);
  const int32_t tileEvent = map.TileEventAt(toX, toY, Id);
  // A tile event that has the flag leaves the map's own upper tile to decide; one without it takes
  // that tile's place, and the move is refused.
  if (tileEvent > 0 && !(chipSet.UpperFlagsOf(tileEvent) & TLcfChipSetItem::kAbove)) upper = tileEvent;
  return (chipSet.UpperFlagsOf(upper) & TLcfChipSetItem::kAbove) != 0;
}

void TLcfgShip::UpdateAnimation() {
  if (Jumping || (IsAirship() && !Aloft)) {
    AnimFrame = 1;
    AnimCount = 0;
    return;
  }
  ++AnimCount;
  // The counter is raised before the test, so a pattern lasts 12 calls while StopCount is 0 and 16
  // otherwise.
  if (AnimCount > (StopCount == 0 ? 11 : 15)) {
    AnimFrame = (AnimFrame + 1) % 4;
    AnimCount = 0;
  }
}

void TLcfgShip::DecideMove() { RunMoveRoute(ForcedRoute, ForcedRouteIndex, true); }

void TLcfgShip::Draw(TNimbusBoard& board) {
  if (!Aloft) return TLcfgCharacter::Draw(board);
  if (!Active) return;
  TFieldWorld& world = FieldWorld();
  const int32_t x = ScreenX() + world.ShakeX();
  const int32_t y = ScreenY() + world.ShakeY() - JumpHeight();
  // The shadow grows and the sprite rises as the airship climbs.
  const int32_t height = DescentRemaining > 0 ? DescentRemaining : kAltitudeSteps - AscentRemaining;
  // With AscentRemaining at 128 the height is 128 and the sprite sits 8 pixels up; at 0 it is 256,
  // the full 16 pixels. A running descent takes precedence: 64 left gives 4 pixels. The shadow
  // keeps the ground position.
  world.System().SkinGraphic().DrawShadow(x - 8, y - 16, height);
  if (!CharsetName.empty()) drawSprite(board, x, y - height / 16);
}

}  // namespace veldra
