// The places the escape and teleport skills of the menu take the party to:
// item 0 is the escape location and always exists; every other item is keyed
// by the id of the map it belongs to. Saved as one list of the save file.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

namespace veldra {

class TLcfgTeleportItem : public TCatalogItem {
 public:
  explicit TLcfgTeleportItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t TargetMap = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  uint8_t SetsSwitch = 0;
  int32_t SwitchId = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  TLcfgTeleport() { Reset(); }
  // A new game: only the escape location, at map 0.
  void Reset();
  // Item 0 is made again when the save lacks it.
  void LoadFromStream(ReadStream& s) override;

  TLcfgTeleportItem& EscapeLocation() { return Obtain(0); }
  // Adds the location of `map`, or overwrites it.
  void SetTeleportLocation(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  void RemoveTeleportLocation(int32_t map);
  // The escape and teleport skills: the party leaves its vehicle and goes
  // there (to the map an area belongs to), facing down; the location's switch
  // goes on, and the events choose their pages again.
  void UseLocation(const TLcfgTeleportItem& item);
};

}  // namespace veldra
