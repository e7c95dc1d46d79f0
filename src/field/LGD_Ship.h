// The three vehicles: boat (kind 1), ship (kind 2) and airship (kind 3). Each
// is a map character with its own map and position; while the hero rides
// one, it follows the hero every frame and the hero's steps are tested with
// the vehicle's rules (terrain per kind, the star flag for boat and ship).
#pragma once

#include <cstdint>
#include <string>

#include "field/LGD_Character.h"

namespace veldra {

enum TVehicleKind : int32_t { vkNone, vkBoat, vkShip, vkAirship };

class TLcfGroundItem;

// The terrain of the lower tile at (x, y) of the runtime map; a terrain id the
// database lacks answers a record of default values.
const TLcfGroundItem& TerrainAt(int32_t x, int32_t y);

// An airship's take-off and landing run from this down to 0, by 8 a frame.
inline constexpr int32_t kAltitudeSteps = 256;

class TLcfgShip : public TLcfgCharacter {
 public:
  // `kind` 1 boat, 2 ship, 3 airship; a save read later cannot change it.
  explicit TLcfgShip(int32_t kind);

  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The record's defaults: the character's, then speed 4 (5 for the
  // airship), facing left, on the ground, no graphic override.
  void Clear() override;
  // A new game: Clear, then the map tree's start position of this kind and
  // the sprite of the database.
  void Reset();
  // The record; altitude counters that would not count down to 0 in steps of
  // 8 are brought into 0..256 on a multiple of 8; then the sprite refreshed.
  void LoadFromStream(ReadStream& s) override;

  bool IsNearScreen() override;
  bool CollidesWith(TLcfgCharacter& other, bool belowTileBlocks) override;
  // Only the target tile counts.
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) override;
  void UpdateAnimation() override;
  void DecideMove() override;
  void Draw(TNimbusBoard& board) override;

  // CharsetName and CharsetIndex from the override, else the database's.
  void RefreshGraphic();
  // An event's choice of sprite; one equal to the database's clears the override.
  void SetGraphicOverride(const std::string& name, int32_t index);
  void FaceLeft();
  // Ridden: takes the hero's place, direction and step, counts as updated
  // this frame, animates and drops any forced route.
  void FollowHero(const TLcfgCharacter& hero);
  bool IsAirship() const { return VehicleKind == vkAirship; }

  int32_t VehicleKind;
  int32_t AscentRemaining = 0;
  int32_t DescentRemaining = 0;
  std::string GraphicName;
  int32_t GraphicIndex = 0;

 private:
  const int32_t kind_;
};

}  // namespace veldra
