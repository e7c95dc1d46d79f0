/*
 * Binds each field of a terrain record to its chunk id and resets the record to its defaults. Most
 * defaults appear twice, as the last argument of a bind call and as the assignment in Clear, and
 * the two must agree. A new field therefore needs a line in both methods.
 */
#include "data/LD_Ground.h"

namespace veldra {

void TLcfGroundItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  // The case numbers are the ids of the stored chunks and cannot be renumbered without losing
  // existing data. An id without a case binds nothing.
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindInt("Damage", Damage, 0);
    case 3: return var.BindInt("EncounterWeight", EncounterWeight, 100);
    case 4: return var.BindString("Backdrop", Backdrop, true);
    case 5: return var.BindByte("BoatPass", BoatPass, 0);
    case 6: return var.BindByte("ShipPass", ShipPass, 0);
    case 7: return var.BindByte("AirshipPass", AirshipPass, 1);
    case 9: return var.BindByte("AirshipLand", AirshipLand, 1);
    // No default is passed here; the starting value 0 comes from Clear alone.
    case 11: return var.BindFixedBlock("BushMode", BushMode);
    // A nested record that binds its own chunks and is reset through its own Clear.
    case 15: return var.BindRecord("StepSound", StepSound);
    case 16: return var.BindByte("SoundOnDamageOnly", SoundOnDamageOnly, 0);
    case 17: return var.BindInt("BackgroundKind", BackgroundKind, 0);
    case 21: return var.BindString("Layer1", Layer1, true);
    case 22: return var.BindByte("Layer1WrapX", Layer1WrapX, 0);
    case 23: return var.BindByte("Layer1WrapY", Layer1WrapY, 0);
    case 24: return var.BindInt("Layer1SpeedX", Layer1SpeedX, 0);
    case 25: return var.BindInt("Layer1SpeedY", Layer1SpeedY, 0);
    case 30: return var.BindByte("Layer2Shown", Layer2Shown, 0);
    case 31: return var.BindString("Layer2", Layer2, true);
    case 32: return var.BindByte("Layer2WrapX", Layer2WrapX, 0);
    case 33: return var.BindByte("Layer2WrapY", Layer2WrapY, 0);
    case 34: return var.BindInt("Layer2SpeedX", Layer2SpeedX, 0);
    case 35: return var.BindInt("Layer2SpeedY", Layer2SpeedY, 0);
    case 40: return var.BindInt("SpecialBattles", SpecialBattles, 0);
    case 41: return var.BindInt("InitiativeChance", InitiativeChance, 15);
    case 42: return var.BindInt("BackAttackChance", BackAttackChance, 10);
    case 43: return var.BindInt("SurroundChance", SurroundChance, 10);
    case 44: return var.BindInt("PincerChance", PincerChance, 5);
    // Bound under its id so that a loaded value is kept when the record is saved.
    case 45: return var.BindInt("Stored45", Stored45, 0);
    case 46: return var.BindInt("PlacementBase", PlacementBase, 120);
    case 47: return var.BindInt("PlacementAngle", PlacementAngle, 392);
    case 48: return var.BindInt("PlacementSpread", PlacementSpread, 16000);
  }
}

void TLcfGroundItem::Clear() {
  TCatalogItem::Clear();
  Damage = 0;
  EncounterWeight = 100;
  Backdrop.clear();
  BoatPass = 0;
  ShipPass = 0;
  // Unlike the boat and ship flags, both airship flags start at 1, so a blank terrain lets the
  // airship pass and land.
  AirshipPass = 1;
  AirshipLand = 1;
  BushMode = 0;
  StepSound.Clear();
  SoundOnDamageOnly = 0;
  BackgroundKind = 0;
  Layer1.clear();
  Layer1WrapX = Layer1WrapY = 0;
  Layer1SpeedX = Layer1SpeedY = 0;
  Layer2Shown = 0;
  Layer2.clear();
  Layer2WrapX = Layer2WrapY = 0;
  Layer2SpeedX = Layer2SpeedY = 0;
  SpecialBattles = 0;
  // The four chances start above zero even though SpecialBattles starts at 0.
  InitiativeChance = 15;
  BackAttackChance = 10;
  SurroundChance = 10;
  PincerChance = 5;
  Stored45 = 0;
  // These three match the last arguments of chunks 46 to 48.
  PlacementBase = 120;
  PlacementAngle = 392;
  PlacementSpread = 16000;
}

}  // namespace veldra
