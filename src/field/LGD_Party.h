// The hero: the map character that stands for the whole party, drawn with the
// leader's sprite. It turns the direction and decision keys into steps and
// event triggers, carries the camera (the map scroll follows it, offset by a
// pan that event commands move), applies terrain damage and step sounds,
// counts steps towards random encounters, asks for the main menu, and boards,
// steers and leaves the three vehicles.
#pragma once

#include <cstdint>
#include <string>

#include "field/LGD_Character.h"
#include "field/LGD_Ship.h"

namespace veldra {

// The pan progress per frame (1/16 pixel) of the pan commands' speed 1..6;
// others are taken at the nearest bound.
int32_t PanSpeedFor(int32_t speed);
// The chance that a step starts an encounter: `steps` the weighted steps
// counted so far (this step's included), `rate` the map's encounter rate
// (above 0), `weight` the encounter weight of the terrain stepped on.
double EncounterChance(int32_t steps, int32_t rate, int32_t weight);

class TLcfgParty : public TLcfgCharacter {
 public:
  static constexpr int32_t kDefaultPanSpeed = 16;

  TLcfgParty();

  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The record's defaults (camera at the centre of the view, speed 4).
  void Clear() override;
  // The record; a pan speed below 1 (a pan that would never end) becomes the
  // default, a vehicle kind outside 1..3 means on foot.
  void LoadFromStream(ReadStream& s) override;
  // The save counters of the current map unit and the database, then the record.
  void SaveToStream(WriteStream& s) override;
  // After a save has been read: the hero's map is loaded with reset.
  void AfterLoad();
  // Entering a map (called by the map's Load through the field world): the
  // leader's sprite, the camera at the centre of the view.
  void PrepareForMap();

  bool CollidesWith(TLcfgCharacter& other, bool belowTileBlocks) override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) override;
  void MoveStep(int32_t direction) override;
  void AdvanceStep(int32_t amount) override;
  void DecideMove() override;
  void SetGraphic(const std::string& name, int32_t index) override;
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  void Draw(TNimbusBoard& board) override;

  void RefreshGraphic();
  void ResetPattern();
  // Direction 0 up, 1 right, 2 down, 3 left; speed 1..6.
  void PanBy(int32_t direction, int32_t tiles, int32_t speed);
  void PanReset(int32_t speed);
  int32_t PanFramesLeft() const;
  // Current and target together.
  void SetPanBoth(int32_t x, int32_t y);
  // Dismounts at once, before a teleport; the vehicle stays where it is.
  void LeaveVehicleNow();
  // Starts the events of `trigger` on the hero's tile (not at its level), or
  // ahead of it (at its level, and through counters); true when any started.
  bool TriggerHere(int32_t trigger, bool byActionKey);
  bool TriggerAhead(int32_t trigger, bool byActionKey);
  // The decision key: boards the vehicle ahead or underfoot, or leaves the
  // one ridden; false when there is nothing to board or leave.
  bool BoardOrLeave();
  // The airship's take-off or landing, one frame of it; true while one runs.
  bool UpdateAirshipAltitude();
  bool CanLandAirship() const;
  // After a step the player made: counts it and perhaps rolls an encounter.
  void CheckEncounter();
  // A troop of the hero's map or area that may appear on this terrain, into
  // the battle request, and the battle starts; none, no battle.
  void StartEncounter();

  // The vehicle of VehicleKind, or null.
  TLcfgShip* CurrentVehicle() const;
  // Stepping on or off a boat or ship, or the airship climbing or landing.
  bool ChangingVehicle() const;

  uint8_t Boarding = 0;
  uint8_t Aboard = 0;
  int32_t VehicleKind = vkNone;
  uint8_t Unboarding = 0;
  int32_t WalkingSpeed = 4;
  uint8_t MenuRequested = 0;
  uint8_t CameraFollows = 1;
  int32_t PanX = 2304;
  int32_t PanY = 1792;
  int32_t PanTargetX = 2304;
  int32_t PanTargetY = 1792;
  int32_t PanSpeed = kDefaultPanSpeed;
  int32_t EncounterSteps = 0;
  uint8_t EncounterPending = 0;
  int32_t MapSaveCount = 0;
  int32_t DatabaseSaveCount = 0;

 private:
  // Starts the events of `trigger` at (x, y): those at the hero's level, or those not at it.
  bool startEventsAt(int32_t x, int32_t y, int32_t trigger, bool byActionKey, bool sameLevel);
  void terrainEffects();
  void followCamera(int32_t amount, bool wasJumping);
  void enterMapTree();
  // Saves the map's music and plays the vehicle's.
  void startVehicleMusic(int32_t kind);
  void resumeMapMusic();
  bool testPlayControl() const;
};

}  // namespace veldra
