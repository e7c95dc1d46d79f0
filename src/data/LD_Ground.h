// The terrains of the database: what stepping on a tile does, which vehicles may
// enter it, and how a battle fought there looks.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"
#include "data/LD_System.h"

namespace veldra {

inline constexpr char kMissingGround[] = "Event script referenced terrain that does not exist.";

// Special battle conditions a terrain allows (chunk 40).
enum : int32_t { gsInitiative = 1, gsBackAttack = 2, gsSurround = 4, gsPincer = 8 };

class TLcfGroundItem : public TCatalogItem {
 public:
  explicit TLcfGroundItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Damage;          // per step; below 0 heals
  int32_t EncounterWeight;
  std::string Backdrop;    // "Backdrop" folder
  uint8_t BoatPass;
  uint8_t ShipPass;
  uint8_t AirshipPass;
  uint8_t AirshipLand;
  uint8_t BushMode;        // 0 none, 1 bottom 11 rows, 2 bottom 16 rows, 3 half opacity
  TLcfSound StepSound;
  uint8_t SoundOnDamageOnly;
  int32_t BackgroundKind;  // 1 two scrolling layers, otherwise the backdrop
  std::string Layer1;      // "Frame" folder
  uint8_t Layer1WrapX;
  uint8_t Layer1WrapY;
  int32_t Layer1SpeedX;
  int32_t Layer1SpeedY;
  uint8_t Layer2Shown;
  std::string Layer2;
  uint8_t Layer2WrapX;
  uint8_t Layer2WrapY;
  int32_t Layer2SpeedX;
  int32_t Layer2SpeedY;
  int32_t SpecialBattles;  // gs... bits
  int32_t InitiativeChance;
  int32_t BackAttackChance;
  int32_t SurroundChance;
  int32_t PincerChance;
  int32_t Stored45;
  int32_t PlacementBase;   // base line y0
  int32_t PlacementAngle;  // thousandths of a radian
  int32_t PlacementSpread; // thousandths of a pixel
};

class TLcfGround : public TLcfStrictCatalog<TLcfGroundItem, kMissingGround> {};

}  // namespace veldra
