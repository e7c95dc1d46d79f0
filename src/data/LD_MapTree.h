// The map tree (VELDRA.lmt): every map of the game with the settings its
// children inherit, the areas with their own encounters, the order the editor
// lists the maps in, and the start positions of a new game.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace veldra {

inline constexpr const char* kMapTreeSignature = "LcfMapTree";
inline constexpr const char* kMapTreeFileName = "VELDRA.lmt";

// A troop that can be met.
class TLcfEncountItem : public TCatalogItem {
 public:
  explicit TLcfEncountItem(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t TroopId = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

class TLcfMapTreeItem : public TCatalogItem {
 public:
  enum : uint8_t { kArea = 2 };
  // Music, battle background and permission modes.
  enum : uint8_t { kInherit = 0, kKeepMusic = 1, kOwnMusic = 2 };
  enum : uint8_t { kTerrainBackground = 1, kOwnBackground = 2 };
  enum : uint8_t { kAllowed = 1, kForbidden = 2 };

  explicit TLcfMapTreeItem(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  bool IsArea() const { return Type == kArea; }
  // Whether the tile lies in the area: left <= x < right, top <= y < bottom.
  bool AreaContains(int32_t x, int32_t y) const { return x >= Area[0] && x < Area[2] && y >= Area[1] && y < Area[3]; }

  int32_t ParentId = 0;  // 0 ends the upward walk
  int32_t Unused3 = 0;
  uint8_t Type = 0;      // 2 an area of the parent map, anything else a map
  int32_t Unused5 = 0;
  int32_t Unused6 = 0;
  uint8_t Unused7 = 0;
  uint8_t MusicMode = kInherit;
  TLcfMusic Music;
  uint8_t BackgroundMode = kInherit;
  std::string Background;
  uint8_t TeleportPermission = kInherit;
  uint8_t EscapePermission = kInherit;
  uint8_t SavePermission = kInherit;
  TLcfEncount Encounters;
  int32_t EncounterRate = 25;  // average steps between encounters
  std::array<int32_t, 4> Area{};  // left, top, right, bottom in tiles
};

// Where the party (entry 0) and the three vehicles (1 to 3) start a new game.
class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  TLcfMapStartPosition() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // Entry 0 to 3; 0 for any other entry.
  int32_t MapId(int32_t entry) const { return at(entry, 0); }
  int32_t X(int32_t entry) const { return at(entry, 1); }
  int32_t Y(int32_t entry) const { return at(entry, 2); }

  std::array<std::array<int32_t, 3>, 4> Positions{};  // map, x, y per entry

 private:
  int32_t at(int32_t entry, int i) const {
    return entry >= 0 && entry < 4 ? Positions[static_cast<size_t>(entry)][static_cast<size_t>(i)] : 0;
  }
};

class TLcfMapTree : public TCatalogOf<TLcfMapTreeItem> {
 public:
  // Loads `folder`/VELDRA.lmt (folder with a trailing '/'). EFileOpenError when
  // it cannot be read, EStreamReadError on a wrong signature or a short file,
  // veldra::Exception when the tree order names a map that does not exist.
  void LoadMapTree(const std::string& folder);
  void LoadFromFile(const std::string& path);
  // The whole file: signature, items, tree order, the stored value, start positions.
  void LoadFile(ReadStream& s);
  void SaveFile(WriteStream& s);

  // Strict lookups: "Event script referenced a map that does not exist."
  TLcfMapTreeItem& ItemByIndex(int32_t index) const;
  TLcfMapTreeItem& ItemById(int32_t id) const;

  // From the map `mapId` up through the parents (while the id is above 0), the
  // first item for which `stop` answers true, or nullptr. A walk never takes
  // more steps than there are items, so a cycle of parents ends.
  template <class F>
  const TLcfMapTreeItem* WalkUp(int32_t mapId, F&& stop) const {
    for (int32_t steps = 0; mapId > 0 && steps < Count(); ++steps) {
      const TLcfMapTreeItem* item = Find(mapId);
      if (!item) return nullptr;
      if (stop(*item)) return item;
      mapId = item->ParentId;
    }
    return nullptr;
  }

  std::vector<int32_t> TreeOrder;  // map ids in the editor's order
  int32_t StoredValue = 0;         // kept for writing the file back
  TLcfMapStartPosition StartPosition;
};

}  // namespace veldra
