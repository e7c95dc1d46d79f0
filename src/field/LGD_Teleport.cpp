/*
 * Keeps the list of destinations by map id and moves the party to a chosen one. Construction,
 * reset, loading and removal all leave item 0 in place, so the escape location can be read at any
 * time. UseLocation moves the hero at once instead of queuing a request.
 */
#include "field/LGD_Teleport.h"

#include "game/LGD_System.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"

namespace veldra {

void TLcfgTeleportItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("TargetMap", TargetMap);
    case 2: return var.BindInt("TargetX", TargetX);
    case 3: return var.BindInt("TargetY", TargetY);
    case 4: return var.BindByte("SetsSwitch", SetsSwitch);
    case 5: return var.BindInt("SwitchId", SwitchId);
  }
}

void TLcfgTeleportItem::Clear() {
  TCatalogItem::Clear();
  TargetMap = TargetX = TargetY = 0;
  SetsSwitch = 0;
  SwitchId = 0;
}

void TLcfgTeleport::Reset() {
  Clear();
  Obtain(0);
}

void TLcfgTeleport::LoadFromStream(ReadStream& s) {
  try {
    TCatalog::LoadFromStream(s);
  } catch (...) {
    Obtain(0);  // the list was emptied; the escape location must still exist
    throw;
  }
  Obtain(0);
}

void TLcfgTeleport::SetTeleportLocation(int32_t map, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  TLcfgTeleportItem& item = Obtain(map);
  item.TargetMap = map;
  item.TargetX = x;
  item.TargetY = y;
  item.SetsSwitch = setsSwitch ? 1 : 0;
  item.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTeleportLocation(int32_t map) {
  if (map != 0) Remove(map);
}

void TLcfgTeleport::UseLocation(const TLcfgTeleportItem& item) {
  TFieldWorld& world = FieldWorld();
  // The game's hero is the party; only it teleports by skill.
  TLcfgParty& hero = static_cast<TLcfgParty&>(world.Hero());
  // Done before the move, since a vehicle still ridden would follow the hero to the new place.
  hero.LeaveVehicleNow();
  int32_t map = item.TargetMap;
  // Only the map number changes: area 12 under map 5 leads to map 5 with the same coordinates. An
  // id the tree lacks is used as it is.
  if (const TLcfMapTreeItem* entry = world.MapTree().Find(map); entry && entry->IsArea()) map = entry->ParentId;
  hero.SetPosition(map, item.TargetX, item.TargetY);
  hero.Direction = hero.Facing = dirDown;
  // Set before the refresh, so that the events choose their pages with the switch already on.
  if (item.SetsSwitch) world.System().SetSwitch(item.SwitchId, 1);
  world.MapState().Events.RefreshAll();
}

}  // namespace veldra
