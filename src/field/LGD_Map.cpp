/*
 * Keeps the state of the current map on top of the stored map unit: scroll, tile substitutions,
 * chipset and panorama overrides, and the live events. Load brings in the hero's map in an order
 * that matters, from unit and graphics through hero and scroll to the events, while LoadFromStream
 * takes saved values and then works out chipset and panorama from them. Tile queries wrap the
 * coordinates and apply the substitution tables before TilePassable weighs chipset flags and
 * tile-like events. The unit, the hero and the vehicles are reached through the field world, which
 * must be set beforehand.
 */
#include "field/LGD_Map.h"

#include <algorithm>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Screen.h"
#include "field/MapGenerator.h"

namespace veldra {

namespace {

// Borrowed, not owned: SetFieldWorld only stores the pointer, and after a null HasFieldWorld
// answers false while FieldWorld asserts.
TFieldWorld* gWorld = nullptr;

const char kNoEvent[] = "Event script referenced an event that does not exist.";
const char kNoMap[] = "Event script referenced a map that does not exist.";

constexpr int32_t kLowerBase = 5000;
constexpr int32_t kUpperBase = 10000;
// Number of ids each table covers: lower tiles 5000 to 5143 and upper tiles 10000 to 10143.
constexpr int32_t kSubstituted = 144;

// Lower patterns (id mod 50) that let a square-flagged star tile be entered.
bool isOpenPattern(int32_t tile) {
  // Ids 50 apart get the same answer: 4070 and 4120 both have pattern 20 and are open. The -1 of a
  // cell outside the layer stays -1 and is not.
  switch (tile % 50) {
    case 20: case 21: case 22: case 23: case 33: case 34: case 35: case 36: case 37:
    case 42: case 43: case 45: case 46:
      return true;
  }
  return false;
}

// Only ids of the substituted range change; everything else, including the
// -1 of a cell outside the layer, is returned as it is.
int32_t substitute(int32_t tile, int32_t base, const std::array<uint8_t, 144>& table) {
  if (tile < base || tile >= base + kSubstituted) return tile;
  // Table entries are offsets from the base, not whole ids: if entry 7 of the lower table holds
  // 12, tile 5007 becomes 5012.
  return base + table[static_cast<size_t>(tile - base)];
}

int32_t wrap(int32_t v, int32_t size) {
  // The remainder keeps the sign of v, so with size 20 a v of -1 stays -1 and needs the correction
  // to 19, while 20 becomes 0.
  v %= size;
  return v < 0 ? v + size : v;
}

// Asking for a positive width keeps wrap from dividing by zero when the unit has no size.
bool loopsHorizontally(const TLcfMap& map) {
  return (map.LoopMode == TLcfMap::kLoopHorizontal || map.LoopMode == TLcfMap::kLoopBoth) && map.Width > 0;
}
bool loopsVertically(const TLcfMap& map) {
  return (map.LoopMode == TLcfMap::kLoopVertical || map.LoopMode == TLcfMap::kLoopBoth) && map.Height > 0;
}
int32_t wrapX(const TLcfMap& map, int32_t x) { return loopsHorizontally(map) ? wrap(x, map.Width) : x; }
int32_t wrapY(const TLcfMap& map, int32_t y) { return loopsVertically(map) ? wrap(y, map.Height) : y; }

// Along an axis where the map is smaller than the screen the scroll is always
// 0 (the map at the screen's top or left edge): bounding by the largest scroll
// first would give a negative value for one request and 0 for the next, and
// the map would jump to and fro with every step of the hero.
int32_t clampScroll(int32_t v, int32_t span, int32_t view) { return std::clamp(v, 0, std::max(0, span - view)); }

}  // namespace

TFieldWorld& FieldWorld() {
  VELDRA_ASSERT(gWorld != nullptr);
  return *gWorld;
}

void SetFieldWorld(TFieldWorld* world) { gWorld = world; }

bool HasFieldWorld() { return gWorld != nullptr; }

// ---- the live events

TLcfgMapEvent& TLcfgEventList::ByIndex(int32_t index) const {
  if (TLcfgMapEvent* event = GetItem(index)) return *event;
  throw Exception(kNoEvent);
}

TLcfgMapEvent& TLcfgEventList::ById(int32_t id) const {
  if (TLcfgMapEvent* event = Find(id)) return *event;
  throw Exception(kNoEvent);
}

void TLcfgEventList::RefreshAll() {
  // A page change never adds or removes events, so indexing stays valid.
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->RefreshPage();
}

void TLcfgEventList::Rebuild(const TLcfMap& unit) {
  Clear();
  if (!hasFactory_) return;
  for (const auto& event : unit.Events.Items()) Obtain(event->Id);
}

void TLcfgEventList::LoadFromStream(ReadStream& s) {
  if (!hasFactory_) {
    Clear();
    return;
  }
  TCatalog::LoadFromStream(s);
}

// ---- the map state

TLcfgMap::TLcfgMap(TCatalog::ItemFactory eventFactory) : Events(eventFactory) { Clear(); }

void TLcfgMap::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindInt("ScrollX", ScrollX, 0);
    case 2: return var.BindInt("ScrollY", ScrollY, 0);
    case 3: return var.BindInt("EncounterRate", EncounterRate, -1);
    case 5: return var.BindInt("ChipsetId", ChipsetId, 0);
    case 11:
      // Saved events only fit the map file they were saved with.
      if (!reading || FieldWorld().HeroMapSaveCount() == SaveCount()) var.BindList("Events", Events);
      return;
    case 21: return var.BindFixedBlock("LowerTileMap", LowerTileMap);
    case 22: return var.BindFixedBlock("UpperTileMap", UpperTileMap);
    case 32: return var.BindString("PanoramaName", PanoramaName, true);
    case 33: return var.BindByte("PanoramaLoopH", PanoramaLoopH);
    case 34: return var.BindByte("PanoramaLoopV", PanoramaLoopV);
    case 35: return var.BindByte("PanoramaAutoScrollH", PanoramaAutoScrollH);
    case 36: return var.BindInt("PanoramaSpeedH", PanoramaSpeedH);
    case 37: return var.BindByte("PanoramaAutoScrollV", PanoramaAutoScrollV);
    case 38: return var.BindInt("PanoramaSpeedV", PanoramaSpeedV);
  }
}

void TLcfgMap::Clear() {
  ScrollX = ScrollY = 0;
  // -1 means no override, so EffectiveEncounterRate asks the map tree; a stored 0 is a real rate
  // of 0.
  EncounterRate = -1;
  ChipsetId = 0;
  // Each entry names itself, so substitute changes nothing until ReplaceTiles is used.
  for (size_t i = 0; i < 144; ++i) LowerTileMap[i] = UpperTileMap[i] = static_cast<uint8_t>(i);
  PanoramaName.clear();
  PanoramaLoopH = PanoramaLoopV = PanoramaAutoScrollH = PanoramaAutoScrollV = 0;
  PanoramaSpeedH = PanoramaSpeedV = 0;
}

// Clear leaves the events and chipSet_ alone; Reset drops them too, and ChipSet then answers with
// the default record until resolveChipSet runs.
void TLcfgMap::Reset() {
  Clear();
  Events.Clear();
  chipSet_ = nullptr;
}

void TLcfgMap::LoadFromStream(ReadStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  resolveChipSet();
  FieldWorld().ConfigurePanorama(false);
}

void TLcfgMap::Load(bool reset) {
  // Without a reset the substitutions, encounter rate, chipset override and panorama stay in
  // force; scroll and events are replaced either way.
  if (reset) Clear();
  TFieldWorld& world = FieldWorld();
  TLcfgCharacter& hero = world.Hero();
  if (hero.MapId == 0) throw Exception(kNoMap);
  TLcfMap& map = world.MapUnit();
  map.LoadMap(Startup().GameDir, hero.MapId, GameDataBase());
  TLcfMapGraphics& graphics = world.MapGraphics();
  graphics.TakeMap(map, GameDataBase());
  if (map.GeneratorOn) {
    // The generator needs the autotile partners of the chipset graphic, so the graphics take the
    // map first. A non-empty answer is noted and loading goes on.
    const std::string problem = GenerateMap(map, world.MapTree().StartPosition, {hero.X, hero.Y},
                                            graphics.ChipSetGraphic.AutotilePartners());
    if (!problem.empty()) world.Note("map " + std::to_string(hero.MapId) + " kept as stored: " + problem);
  }
  graphics.CharSetGraphic.Transparent = true;
  graphics.ChipSetGraphic.SetColorKey(true);
  world.PrepareHeroForMap();
  // Scroll is in 1/256 tile: a hero at x 10 asks for 2560 less kHeroViewX. The setter wraps or
  // bounds this by the map's width, so the unit has to be loaded by now.
  SetScrollX(hero.X * 256 - kHeroViewX);
  SetScrollY(hero.Y * 256 - kHeroViewY);
  world.ConfigurePanorama(true);
  resolveChipSet();
  world.Screen().ForgetAnimationTarget();
  // Events come last because a new one looks up its place and chooses its page while it is being
  // made. The animation target is forgotten before that, since the old event objects are replaced
  // here.
  Events.Rebuild(map);
}

const TLcfMap& TLcfgMap::unit() const { return FieldWorld().MapUnit(); }

void TLcfgMap::resolveChipSet() {
  const TLcfChipSet& chipSets = GameDataBase().ChipSets;
  // An override of 0 stands for the map's own chipset, and an override the database lacks falls
  // back to it as well. If that is missing too, chipSet_ stays null.
  chipSet_ = chipSets.Find(ChipsetId != 0 ? ChipsetId : unit().ChipSetId);
  if (!chipSet_) chipSet_ = chipSets.Find(unit().ChipSetId);
  FieldWorld().MapGraphics().ChipSetGraphic.SetChipSet(chipSet_);
}

void TLcfgMap::SetChipsetOverride(int32_t id) {
  ChipsetId = id;
  resolveChipSet();
}

const TLcfChipSetItem& TLcfgMap::ChipSet() const {
  static const TLcfChipSetItem kDefaults(0);
  return chipSet_ ? *chipSet_ : kDefaults;
}

// ---- scroll

void TLcfgMap::SetScrollX(int32_t v) {
  // Twenty tiles make a span of 5120: a request of -256 becomes 4864 on a looping map and 0 on a
  // bounded one.
  const int32_t span = Width() * 256;
  if (LoopsHorizontally())
    ScrollX = wrap(v, span);
  else
    ScrollX = clampScroll(v, span, kViewWidth);
}

void TLcfgMap::SetScrollY(int32_t v) {
  const int32_t span = Height() * 256;
  if (LoopsVertically())
    ScrollY = wrap(v, span);
  else
    ScrollY = clampScroll(v, span, kViewHeight);
}

bool TLcfgMap::ScrollRight(int32_t d) {
  const int32_t old = ScrollX;
  SetScrollX(ScrollX + d);
  // The comparison comes after wrapping or bounding, so at the edge of a bounded map nothing is
  // reported and the caller learns that the view stood still. The other three directions work
  // alike.
  if (ScrollX == old) return false;
  FieldWorld().MapScrolled(TScrollDirection::Right, d);
  return true;
}

bool TLcfgMap::ScrollLeft(int32_t d) {
  const int32_t old = ScrollX;
  SetScrollX(ScrollX - d);
  if (ScrollX == old) return false;
  FieldWorld().MapScrolled(TScrollDirection::Left, d);
  return true;
}

bool TLcfgMap::ScrollDown(int32_t d) {
  const int32_t old = ScrollY;
  SetScrollY(ScrollY + d);
  if (ScrollY == old) return false;
  FieldWorld().MapScrolled(TScrollDirection::Down, d);
  return true;
}

bool TLcfgMap::ScrollUp(int32_t d) {
  const int32_t old = ScrollY;
  SetScrollY(ScrollY - d);
  if (ScrollY == old) return false;
  FieldWorld().MapScrolled(TScrollDirection::Up, d);
  return true;
}

// ---- settings

int32_t TLcfgMap::EffectiveEncounterRate() const {
  if (EncounterRate != -1) return EncounterRate;
  const TLcfMapTreeItem* entry = FieldWorld().MapTree().Find(FieldWorld().Hero().MapId);
  return entry ? entry->EncounterRate : 0;
}

void TLcfgMap::SetPanorama(const std::string& name, bool loopH, bool loopV, bool autoH, int32_t speedH, bool autoV,
                           int32_t speedV) {
  PanoramaLoopH = loopH;
  PanoramaLoopV = loopV;
  PanoramaAutoScrollH = autoH;
  PanoramaSpeedH = speedH;
  PanoramaAutoScrollV = autoV;
  PanoramaSpeedV = speedV;
  // An empty name hands the panorama back to the map unit: EffectivePanorama then takes every
  // setting from there and ignores the ones stored above.
  PanoramaName = name;
  FieldWorld().ConfigurePanorama(true);
}

TPanoramaSettings TLcfgMap::EffectivePanorama() const {
  if (!PanoramaName.empty())
    return {PanoramaName, true, PanoramaLoopH != 0, PanoramaLoopV != 0, PanoramaAutoScrollH != 0,
            PanoramaAutoScrollV != 0, PanoramaSpeedH, PanoramaSpeedV};
  const TLcfMap& map = unit();
  return {map.Panorama, map.PanoramaShown != 0, map.PanoramaHScroll != 0, map.PanoramaVScroll != 0,
          map.PanoramaHAuto != 0, map.PanoramaVAuto != 0, map.PanoramaHSpeed, map.PanoramaVSpeed};
}

void TLcfgMap::ReplaceTiles(int32_t layer, int32_t oldIndex, int32_t newIndex) {
  if (layer != 0 && layer != 1) return;
  auto& table = layer == 0 ? LowerTileMap : UpperTileMap;
  // An entry names a tile of the table; any other index would name one that is not there.
  if (newIndex < 0 || newIndex >= static_cast<int32_t>(table.size())) return;
  // Entries are matched by their present value, so replacements add up: after 5 to 9, a change of
  // 9 to 12 moves both tile 5 and tile 9 to 12.
  for (uint8_t& entry : table)
    if (entry == oldIndex) entry = static_cast<uint8_t>(newIndex);
}

// ---- geometry

int32_t TLcfgMap::Width() const { return unit().Width; }
int32_t TLcfgMap::Height() const { return unit().Height; }

bool TLcfgMap::LoopsHorizontally() const { return loopsHorizontally(unit()); }

bool TLcfgMap::LoopsVertically() const { return loopsVertically(unit()); }

int32_t TLcfgMap::SaveCount() const { return unit().SaveCount; }

int32_t TLcfgMap::WrapX(int32_t x) const { return wrapX(unit(), x); }
int32_t TLcfgMap::WrapY(int32_t y) const { return wrapY(unit(), y); }

bool TLcfgMap::InBounds(int32_t x, int32_t y) const {
  // A looping axis accepts any coordinate, since wrapping brings it back onto the map.
  return (LoopsHorizontally() || (x >= 0 && x < Width())) && (LoopsVertically() || (y >= 0 && y < Height()));
}

// The map unit is asked for once: the field's drawing takes four tiles of every cell on the screen.
int32_t TLcfgMap::LowerTileAt(int32_t x, int32_t y) const {
  const TLcfMap& map = unit();
  return substitute(map.Lower.GetTile(wrapX(map, x), wrapY(map, y)), kLowerBase, LowerTileMap);
}

int32_t TLcfgMap::UpperTileAt(int32_t x, int32_t y) const {
  const TLcfMap& map = unit();
  return substitute(map.Upper.GetTile(wrapX(map, x), wrapY(map, y)), kUpperBase, UpperTileMap);
}

int32_t TLcfgMap::TileEventAt(int32_t x, int32_t y, int32_t exceptId) const {
  // 0 means no such event. The loop runs to the end, so the last match in the list wins; a
  // CharsetIndex of 5 gives tile 10005. Positions are compared as given, without wrapping, and
  // exceptId keeps a character from being blocked by its own tile.
  int32_t tile = 0;
  for (int32_t i = 0; i < Events.Count(); ++i) {
    const TLcfgMapEvent& e = *Events.GetItem(i);
    // An erased event is gone: it neither blocks nor carries.
    if (e.Active && e.X == x && e.Y == y && !e.Through && e.Layer == layerBelow && e.CharsetName.empty() &&
        e.Id != exceptId)
      tile = e.CharsetIndex + kUpperBase;
  }
  return tile;
}

int32_t TLcfgMap::EventIdAt(int32_t x, int32_t y) const {
  // Searching from the end returns the last event in the list on that tile. Layer, Active and
  // Through play no part here.
  for (int32_t i = Events.Count() - 1; i >= 0; --i) {
    const TLcfgMapEvent& e = *Events.GetItem(i);
    if (e.X == x && e.Y == y) return e.Id;
  }
  return 0;
}

bool TLcfgMap::TilePassable(int32_t x, int32_t y, int32_t characterId, int32_t side) const {
  const TLcfChipSetItem& chipSet = ChipSet();
  const int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  const int32_t t = TileEventAt(x, y, characterId);
  // An event's tile takes the place of the map's upper tile unless it is flagged kAbove; in that
  // case the map's own upper tile still counts.
  if (t > 0 && !(chipSet.UpperFlagsOf(t) & TLcfChipSetItem::kAbove)) upper = t;
  const uint8_t l = chipSet.LowerFlagsOf(lower);
  const uint8_t u = chipSet.UpperFlagsOf(upper);
  constexpr uint8_t kSides = 15;
  // Standing needs only one open side. The upper tile is asked first: closed, it refuses; open and
  // not kAbove, it settles the matter; open and kAbove, it leaves the decision to the lower tile.
  if (side == 4) {
    if (!(u & kSides)) return false;
    if (!(u & TLcfChipSetItem::kAbove)) return true;
    if (l & kSides) return true;
  } else if (side >= 0 && side < 4) {
    // Side 3 tests bit 8, so an upper tile with side flags 7 refuses whatever lies below it.
    const uint8_t bit = static_cast<uint8_t>(1 << side);
    if (!(u & bit)) return false;
    if (!(u & TLcfChipSetItem::kAbove)) return true;
    if (l & bit) return true;
  } else {
    return false;
  }
  // Reached only under an open kAbove tile when the lower tile's sides refuse; a kSpecial tile may
  // still be entered by its pattern.
  return (l & TLcfChipSetItem::kSpecial) && isOpenPattern(lower);
}

// ---- characters on the map

int32_t TLcfgMap::CharacterCount() const {
  // The one added is the hero. CharacterAt must number the same characters: events, then hero,
  // then the vehicles on the hero's map.
  int32_t count = Events.Count() + 1;
  const int32_t heroMap = FieldWorld().Hero().MapId;
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (TLcfgCharacter* v = FieldWorld().Vehicle(kind); v && v->MapId == heroMap) ++count;
  return count;
}

TLcfgCharacter* TLcfgMap::CharacterAt(int32_t index) const {
  if (index < 0) return nullptr;
  if (index < Events.Count()) return Events.GetItem(index);
  index -= Events.Count();
  TLcfgCharacter& hero = FieldWorld().Hero();
  if (index == 0) return &hero;
  // The index drops only for vehicles on this map, so absent ones leave no gap: with 5 events and
  // vehicles 2 and 3 present, 5 is the hero, 6 is vehicle 2 and 7 is vehicle 3.
  for (int32_t kind = 1; kind <= 3; ++kind)
    if (TLcfgCharacter* v = FieldWorld().Vehicle(kind); v && v->MapId == hero.MapId && --index == 0) return v;
  return nullptr;
}

}  // namespace veldra
