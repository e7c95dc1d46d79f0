/*
 * Reads and writes the map tree file, which holds four parts in a fixed sequence after its
 * signature: the map items, the tree order as a list of item ids, a single stored integer, and the
 * start positions. LoadFile and SaveFile must keep the same sequence, since nothing between the
 * parts marks where one begins. The items have to be loaded first, because each id of the tree
 * order is looked up among them. The strict lookups at the end serve that check as well as outside
 * callers.
 */
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"

namespace veldra {

void TLcfEncountItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  if (id == 1) var.BindInt("TroopId", TroopId, 1);
}

void TLcfEncountItem::Clear() {
  TCatalogItem::Clear();
  TroopId = 1;
}

void TLcfMapTreeItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindInt("ParentId", ParentId, 0);
    case 3: return var.BindInt("Unused3", Unused3, 0);
    case 4: return var.BindFixedBlock("Type", Type);
    case 5: return var.BindInt("Unused5", Unused5, 0);
    case 6: return var.BindInt("Unused6", Unused6, 0);
    case 7: return var.BindByte("Unused7", Unused7, 0);
    case 11: return var.BindFixedBlock("MusicMode", MusicMode);
    case 12: return var.BindRecord("Music", Music);
    case 21: return var.BindFixedBlock("BackgroundMode", BackgroundMode);
    case 22: return var.BindString("Background", Background, true);
    case 31: return var.BindFixedBlock("TeleportPermission", TeleportPermission);
    case 32: return var.BindFixedBlock("EscapePermission", EscapePermission);
    case 33: return var.BindFixedBlock("SavePermission", SavePermission);
    case 41: return var.BindList("Encounters", Encounters);
    // The default of 25 is repeated in Clear; the two have to stay equal.
    case 44: return var.BindInt("EncounterRate", EncounterRate, 25);
    case 51: return var.BindFixedBlock("Area", Area);
  }
}

void TLcfMapTreeItem::Clear() {
  TCatalogItem::Clear();
  ParentId = Unused3 = 0;
  Type = 0;
  Unused5 = Unused6 = 0;
  Unused7 = 0;
  MusicMode = kInherit;
  Music.Clear();
  BackgroundMode = kInherit;
  Background.clear();
  TeleportPermission = EscapePermission = SavePermission = kInherit;
  Encounters.Clear();
  EncounterRate = 25;
  Area.fill(0);
}

void TLcfMapStartPosition::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  static const char* const kNames[4][3] = {{"PartyMap", "PartyX", "PartyY"},
                                           {"Vehicle1Map", "Vehicle1X", "Vehicle1Y"},
                                           {"Vehicle2Map", "Vehicle2X", "Vehicle2Y"},
                                           {"Vehicle3Map", "Vehicle3X", "Vehicle3Y"}};
  // The tens digit picks the party or a vehicle, the units digit the map, x or y. Id 23 gives
  // entry 2 and field 2, "Vehicle2Y"; ids 1 to 3 are the party's.
  int32_t entry = id / 10, field = id % 10 - 1;
  // Ids such as 10 (field -1) or 14 (field 3) fall between the groups and are left unbound instead
  // of indexing outside the tables.
  if (entry < 0 || entry > 3 || field < 0 || field > 2) return;
  var.BindInt(kNames[entry][field], Positions[static_cast<size_t>(entry)][static_cast<size_t>(field)], 0);
}

void TLcfMapStartPosition::Clear() {
  for (auto& p : Positions) p.fill(0);
}

// The name is appended directly, so `folder` needs its trailing separator.
void TLcfMapTree::LoadMapTree(const std::string& folder) { LoadFromFile(folder + kMapTreeFileName); }

void TLcfMapTree::LoadFromFile(const std::string& path) {
  ParseFileBytes(path, platform::ReadFileBytes(path), [this](ReadStream& in) { LoadFile(in); });
}

void TLcfMapTree::LoadFile(ReadStream& s) {
  ReadSignature(s, kMapTreeSignature);
  LoadFromStream(s);
  TreeOrder.clear();
  TreeOrder.resize(ReadPackedLength(s));
  // An id that no loaded item has raises the exception of ItemById and ends the load, with the
  // remaining entries still 0 and the start positions unread.
  for (int32_t& id : TreeOrder) id = ItemById(ReadPackedInt(s)).Id;
  StoredValue = ReadPackedInt(s);
  StartPosition.LoadFromStream(s);
}

void TLcfMapTree::SaveFile(WriteStream& s) {
  WritePackedString(s, kMapTreeSignature);
  SaveToStream(s);
  // The count goes before the ids because LoadFile sizes the list from it.
  WritePackedInt(s, static_cast<int32_t>(TreeOrder.size()));
  for (int32_t id : TreeOrder) WritePackedInt(s, id);
  WritePackedInt(s, StoredValue);
  StartPosition.SaveToStream(s);
}

// Takes a position in the list, not a map id; the two differ as soon as ids have gaps.
TLcfMapTreeItem& TLcfMapTree::ItemByIndex(int32_t index) const {
  if (TLcfMapTreeItem* item = GetItem(index)) return *item;
  throw Exception("Event script referenced a map that does not exist.");
}

TLcfMapTreeItem& TLcfMapTree::ItemById(int32_t id) const {
  if (TLcfMapTreeItem* item = Find(id)) return *item;
  throw Exception("Event script referenced a map that does not exist.");
}

}  // namespace veldra
