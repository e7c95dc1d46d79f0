// The runtime map: what a running game changes on top of the loaded map unit
// (scroll, encounter rate, chipset, tile substitutions, panorama, the live
// events) and the spatial questions the characters ask (size, looping,
// wrapping, tile ids, passability, who stands where). Saved as one record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/GR_ChipSet.h"
#include "field/LGD_Character.h"
#include "field/MapGraphics.h"

namespace veldra {

class TLcfgMap;
class TLcfgParty;
class TLcfgShip;
class TLcfgTeleport;
class TLcfgSystem;
class TLcfgPartyInfo;
class TLcfSound;
class TLcfMusic;
class TMultiInput;
struct TBattleRequest;
struct TShopRequest;
struct TNameRequest;
class TLcfgScripter;
class TLcfgCommonEvent;
class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;

// The scroll directions passed on to the panorama, pictures and screen effects.
enum class TScrollDirection { Right, Left, Down, Up };

// What starts an event page's commands; trNoPage for an event without a page.
enum TEventTrigger : int32_t {
  trActionKey, trTouchByHero, trTouchByHeroOrEvent, trAutoStart, trParallel, trNoPage
};

// A live event of the map, made from the map unit's event with the same id.
class TLcfgMapEvent : public TLcfgCharacter {
 public:
  using TLcfgCharacter::TLcfgCharacter;
  // Chooses the page from the game state and applies it.
  virtual void RefreshPage() = 0;
  // Without a selected page the event is inactive: unseen, no obstacle, never triggered.
  virtual bool HasPage() const = 0;
  // The selected page's trigger (TEventTrigger); trNoPage without a page.
  virtual int32_t Trigger() const = 0;
  // Asks the foreground interpreter to run the page's commands.
  virtual void Start() = 0;

  uint8_t Started = 0;             // started, and waiting for the foreground interpreter
  uint8_t StartedByActionKey = 0;  // the last start came from the decision key
};

// The live events, keyed by event id in the map unit's order. The factory
// makes the event class (a TLcfgMapEvent); without one the map has no live
// events and a saved list is skipped.
class TLcfgEventList : public TCatalog {
 public:
  explicit TLcfgEventList(ItemFactory factory) : TCatalog(factory), hasFactory_(factory != nullptr) {}

  TLcfgMapEvent* GetItem(int32_t index) const { return static_cast<TLcfgMapEvent*>(TCatalog::GetItem(index)); }
  TLcfgMapEvent* Find(int32_t id) const { return static_cast<TLcfgMapEvent*>(TCatalog::Find(id)); }
  // Strict lookups: "Event script referenced an event that does not exist."
  TLcfgMapEvent& ByIndex(int32_t index) const;
  TLcfgMapEvent& ById(int32_t id) const;
  // Every event chooses its page anew, in list order.
  void RefreshAll();
  // One live event per event of the map unit, same ids, same order.
  void Rebuild(const TLcfMap& unit);
  bool HasEventClass() const { return hasFactory_; }
  void LoadFromStream(ReadStream& s) override;

 private:
  bool hasFactory_;
};

// What the map and its characters need of the field around them: the form's
// map unit and map tree, the global state, the hero and vehicles, and the
// screen, panorama, pictures and foreground interpreter. The running game
// supplies one through SetFieldWorld; tests supply their own.
class TFieldWorld {
 public:
  virtual ~TFieldWorld() = default;
  virtual TLcfgMap& MapState() = 0;
  // The loaded map unit (filled by TLcfgMap::Load) and its pictures.
  virtual TLcfMap& MapUnit() = 0;
  virtual TLcfMapGraphics& MapGraphics() = 0;
  virtual const TLcfMapTree& MapTree() = 0;
  virtual TLcfgSystem& System() = 0;
  virtual TLcfgCharacter& Hero() = 0;
  // Boat, ship or airship (kind 1 to 3); null when there is none.
  virtual TLcfgCharacter* Vehicle(int32_t kind) = 0;
  // The map unit's save count the hero recorded when the game was saved.
  virtual int32_t HeroMapSaveCount() = 0;
  // Entering a map: the hero's graphic from the party leader, its camera
  // offset and target at the centre of the view.
  virtual void PrepareHeroForMap() = 0;
  // The panorama takes the map's effective panorama settings, size and
  // looping; with `reload` it also reloads its picture and takes the map scroll.
  virtual void ConfigurePanorama(bool reload) = 0;
  // The map origin moved by a relative scroll: panorama, pictures and screen
  // effects follow, in that order.
  virtual void MapScrolled(TScrollDirection direction, int32_t delta) = 0;
  virtual bool InterpreterRunning() = 0;
  // The screen shake in pixels, and the screen tone given to a sprite sheet.
  virtual int32_t ShakeX() = 0;
  virtual int32_t ShakeY() = 0;
  virtual void ApplyScreenTone(TNimbusSheet& sheet) = 0;
  virtual void PlaySound(const TLcfSound& sound) = 0;

  // The party the hero stands for, and the game buttons.
  virtual TLcfgPartyInfo& Party() = 0;
  virtual TMultiInput& Input() = 0;
  // The message window is open (in any state but closed).
  virtual bool MessageWindowOpen() = 0;
  // Some common event is an active auto-start: the hero waits for it.
  virtual bool CommonEventAutoStartPending() = 0;
  // The hero's vehicle (0 none, 1 boat, 2 ship, 3 airship), and whether it is
  // stepping on or off one or the airship is climbing or descending.
  virtual int32_t HeroVehicleKind() = 0;
  virtual bool HeroChangingVehicle() = 0;
  // The battle request an encounter or a battle command fills before StartBattle.
  virtual TBattleRequest& BattleRequest() = 0;
  // Hands over to the battle scene.
  virtual void StartBattle() = 0;
  // What the shop and name entry commands fill in before they switch scenes.
  virtual TShopRequest& ShopRequest() = 0;
  virtual TNameRequest& NameRequest() = 0;
  // Flashes the whole screen: colours 0..31, strength 0..31, for `frames` frames.
  virtual void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) = 0;
  // The screen effects (tone, flash, shake, weather) and the fifty pictures.
  virtual TLcfgScreen& Screen() = 0;
  virtual TLcfgPicture& Pictures() = 0;
  // The field's panorama, drawn behind see-through lower tiles.
  virtual TLcfgPanorama& Panorama() = 0;

  // The hero's: the panorama takes the map scroll as it now stands (the hero
  // moved within the map), and music played through the global state
  // (PlayMusic without force: a piece already playing goes on).
  virtual void PanoramaTakeScroll() = 0;
  virtual void PlayMusic(const TLcfMusic& music) = 0;

  // ---- What the event interpreters need of the game.
  // The map's foreground interpreter and the live common events.
  virtual TLcfgScripter& Interpreter() = 0;
  virtual TLcfgCommonEvent& CommonEvents() = 0;
  // The one message window and its queue of texts.
  virtual TLcfMessageWindow& MessageWindow() = 0;
  virtual TLcfMessagePool& MessagePool() = 0;
  // The database's save count the hero recorded when the game was saved.
  virtual int32_t HeroDatabaseSaveCount() = 0;
  // The battle scene's continue flag (cleared by the battle's flee command):
  // the foreground interpreter rests while it is clear.
  virtual bool BattleContinues() = 0;
  // FadeOut of the scene `scene` (kSceneBattle or kSceneField) by `step` a frame.
  virtual void FadeOutScene(uint8_t scene, double step) = 0;
  // The display's reset request (an exception): the program starts again at
  // its power-on state.
  virtual void RequestReset() = 0;
  // The field's check after commands that can kill the party: with every
  // member dead the game-over scene follows.
  virtual void CheckGameOver() = 0;
  // The save scene in save mode, opened by an event: back to the map after it.
  virtual void OpenSaveScene() = 0;

  // ---- What the field scene needs besides: the hero and the vehicles as
  // their own classes, and the hand-over to a new battle.
  virtual TLcfgParty& FieldHero() = 0;
  // Boat, ship or airship by kind 1 to 3.
  virtual TLcfgShip& Ship(int32_t kind) = 0;
  // The battle scene is to set up the battle the request describes.
  virtual void RequestNewBattle() = 0;

  // ---- What the game-state commands need besides.
  // The escape location (item 0) and the teleport destinations.
  virtual TLcfgTeleport& Teleports() = 0;
  // The hero takes the graphic of the party's leader anew.
  virtual void RefreshHeroGraphic() = 0;
  // The inn's rest: the party recovers while the inn music plays (the fee is paid already).
  virtual void RestAtInn() = 0;
  // A line "note=TEXT" in the trace of an automated run; nothing otherwise.
  virtual void Note(const std::string& text) = 0;
  // The commands already noted in this run as passed over without being carried out.
  std::set<int32_t> CodesNotCarriedOut;
  // ---- What the map commands need of the field scene: the teleport
  // (direction 0 keep, 1 up, 2 right, 3 down, 4 left), carried out later or
  // now, and the screen's erase and show transitions (types as stored).
  virtual void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) = 0;
  virtual void ProcessTeleport() = 0;
  virtual void EraseScreen(int32_t type) = 0;
  virtual void ShowScreen(int32_t type) = 0;
  // The screen is black (erased or faded out).
  virtual bool ScreenBlack() = 0;
  // The display plays the movie file (a path found already) in the rectangle
  // of the screen and answers the pictures shown; it throws what the display
  // throws for a file it cannot play.
  virtual int32_t PlayMovie(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t height) = 0;
};

// The field world of the running game (or of a test).
TFieldWorld& FieldWorld();
void SetFieldWorld(TFieldWorld* world);
// True once a field world is set.
bool HasFieldWorld();

// The panorama in force: the override when one is set, else the map unit's.
struct TPanoramaSettings {
  std::string Name;
  bool Used = false;
  bool LoopH = false, LoopV = false;
  bool AutoScrollH = false, AutoScrollV = false;
  int32_t SpeedH = 0, SpeedV = 0;
};

class TLcfgMap : public TCatalogBaseItem, public TTileSource {
 public:
  static constexpr int32_t kViewWidth = 20 * 256;   // the screen, in 1/16 pixel
  static constexpr int32_t kViewHeight = 15 * 256;
  static constexpr int32_t kHeroViewX = 2304;       // where the hero stands in the view
  static constexpr int32_t kHeroViewY = 1792;

  explicit TLcfgMap(TCatalog::ItemFactory eventFactory = nullptr);

  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // Scroll, encounter rate, chipset, tile maps and panorama override; the
  // live events stay (a save whose map changed keeps those of the map load).
  void Clear() override;
  // Clear, and no live events: a new game.
  void Reset();
  // The record; then the chipset in force and the panorama (without reloading it).
  void LoadFromStream(ReadStream& s) override;

  // Enters the map the hero's MapId names.
  void Load(bool reset);

  void SetScrollX(int32_t v);
  void SetScrollY(int32_t v);
  bool ScrollRight(int32_t d);
  bool ScrollLeft(int32_t d);
  bool ScrollDown(int32_t d);
  bool ScrollUp(int32_t d);

  int32_t EffectiveEncounterRate() const;
  void SetEncounterRate(int32_t v) { EncounterRate = v; }
  void SetChipsetOverride(int32_t id);
  const TLcfChipSetItem& ChipSet() const;
  void SetPanorama(const std::string& name, bool loopH, bool loopV, bool autoH, int32_t speedH, bool autoV,
                   int32_t speedV);
  TPanoramaSettings EffectivePanorama() const;
  // Layer 0 lower, 1 upper: every entry now holding oldIndex holds newIndex.
  // Another layer, or a newIndex outside the table, changes nothing.
  void ReplaceTiles(int32_t layer, int32_t oldIndex, int32_t newIndex);

  int32_t Width() const;
  int32_t Height() const;
  // A map of size 0 along an axis does not loop along it.
  bool LoopsHorizontally() const;
  bool LoopsVertically() const;
  // The map unit's save counter.
  int32_t SaveCount() const;

  // Tile ids after substitution; -1 off a non-looping map.
  int32_t LowerTileAt(int32_t x, int32_t y) const override;
  int32_t UpperTileAt(int32_t x, int32_t y) const override;
  bool InBounds(int32_t x, int32_t y) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  // Side 0 down, 1 left, 2 right, 3 up, 4 may stand here.
  bool TilePassable(int32_t x, int32_t y, int32_t characterId, int32_t side) const;
  // The upper tile id of a layer-0 event drawn as a tile on (x, y), or 0.
  int32_t TileEventAt(int32_t x, int32_t y, int32_t exceptId) const;
  int32_t EventIdAt(int32_t x, int32_t y) const;

  // The events in list order, the hero, then the vehicles on the hero's map.
  int32_t CharacterCount() const;
  TLcfgCharacter* CharacterAt(int32_t index) const;

  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t EncounterRate = -1;
  int32_t ChipsetId = 0;
  TLcfgEventList Events;
  std::array<uint8_t, 144> LowerTileMap{};
  std::array<uint8_t, 144> UpperTileMap{};
  std::string PanoramaName;
  uint8_t PanoramaLoopH = 0;
  uint8_t PanoramaLoopV = 0;
  uint8_t PanoramaAutoScrollH = 0;
  int32_t PanoramaSpeedH = 0;
  uint8_t PanoramaAutoScrollV = 0;
  int32_t PanoramaSpeedV = 0;

 private:
  const TLcfMap& unit() const;
  void resolveChipSet();

  const TLcfChipSetItem* chipSet_ = nullptr;
};

}  // namespace veldra
