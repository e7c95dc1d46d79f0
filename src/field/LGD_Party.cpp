/*
 * Runs the hero frame by frame: held keys become steps, and steps lead to terrain effects,
 * encounter rolls, event starts and map scrolling. DecideMove is the hub, where airship altitude,
 * a forced route, a pending encounter and a requested menu come before the direction keys. Flags
 * carry work over to a later moment: CheckEncounter sets EncounterPending and Update sets
 * MenuRequested, both for DecideMove, while BoardOrLeave sets Boarding, which Update turns into
 * Aboard when the step is done. Positions are in tiles, scroll and pan in 1/16 pixel, so 256 is
 * one tile.
 */
#include "field/LGD_Party.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "game/BattleRequest.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "input/MultiInput.h"

namespace veldra {

namespace {

// Bits of a chipset tile's flags: 64 marks an upper tile that the decision key reaches across, and
// the low four bits (15) are tested together when the airship lands.
constexpr int32_t kCounterFlag = 64;
constexpr int32_t kPassSides = 15;
// A counter reaches at most this many tiles ahead in all.
constexpr int32_t kTriggerReach = 4;

// Assigns these five fields alone; whatever else the target record holds is left as it was.
void copyMusic(TLcfMusic& to, const TLcfMusic& from) {
  to.FileName = from.FileName;
  to.FadeIn = from.FadeIn;
  to.Volume = from.Volume;
  to.Tempo = from.Tempo;
  to.Balance = from.Balance;
}

// Null when the world's vehicle of that kind is missing or is not a TLcfgShip, so callers test the
// result.
TLcfgShip* shipOf(int32_t kind) { return dynamic_cast<TLcfgShip*>(FieldWorld().Vehicle(kind)); }

void flashRed() { FieldWorld().FlashScreen(31, 10, 10, 20, 6); }

// Into [-span/2, span/2) on a looping axis of `span` (1/16 pixel).
int32_t nearestOnLoop(int32_t d, int32_t span) {
  // A span of 5120 (20 tiles) turns 5000 into -120 and -3000 into 2120; exactly half, 2560,
  // becomes -2560. Without a span there is no loop, and the remainder below would divide by zero.
  if (span <= 0) return d;
  d %= span;
  if (d < -span / 2) d += span;
  if (d >= span / 2) d -= span;
  return d;
}

// Halfway cases go to the even tile in the default rounding mode: 384 (1.5 tiles) gives 512, 128
// (half a tile) gives 0.
int32_t roundToTile(int32_t v) { return static_cast<int32_t>(std::nearbyint(v / 256.0)) * 256; }

}  // namespace

// Each speed doubles the one before: 1 gives 4, 4 gives 32; 0 is taken as 1 and 9 as 6.
int32_t PanSpeedFor(int32_t speed) {
  static constexpr int32_t kSpeeds[6] = {4, 8, 16, 32, 64, 128};
  return kSpeeds[std::clamp(speed, 1, 6) - 1];
}

// The chance grows in bands as steps add up, the limits being multiples of the rate. With rate 25
// and weight 100, a count of 100 is below 20 x 25 = 500, so the factor is 1/16 and the chance 100
// x (0.0625 / 25) / 100 = 0.0025. From 2500 the factor is 2 and the chance 0.08. A count of 180 x
// 25 = 4500 or more passes every band and keeps the factor 16. A rate of 0 would divide by zero.
double EncounterChance(int32_t steps, int32_t rate, int32_t weight) {
  double factor = 16;
  const struct {
    int32_t Below;  // times the rate
    double Factor;
  } kBands[] = {{20, 1.0 / 16}, {40, 1.0 / 8}, {60, 1.0 / 4}, {100, 1.0 / 2}, {140, 2}, {160, 4}, {180, 8}};
  for (const auto& band : kBands) {
    if (steps < band.Below * rate) {
      factor = band.Factor;
      break;
    }
  }
  return weight * (factor / rate) / 100;
}

TLcfgParty::TLcfgParty() : TLcfgCharacter(0) { Clear(); }

// An id that is not listed goes on to the character's own chunks. The defaults given here for
// speeds, camera and pan repeat the values Clear sets, so change both together.
void TLcfgParty::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 101: return var.BindByte("Boarding", Boarding);
    case 102: return var.BindByte("Aboard", Aboard);
    case 103: return var.BindInt("VehicleKind", VehicleKind, 0);
    case 104: return var.BindByte("Unboarding", Unboarding);
    case 105: return var.BindInt("WalkingSpeed", WalkingSpeed, 4);
    case 108: return var.BindByte("MenuRequested", MenuRequested);
    case 111: return var.BindByte("CameraFollows", CameraFollows, 1);
    case 112: return var.BindInt("PanX", PanX, TLcfgMap::kHeroViewX);
    case 113: return var.BindInt("PanY", PanY, TLcfgMap::kHeroViewY);
    case 114: return var.BindInt("PanTargetX", PanTargetX, TLcfgMap::kHeroViewX);
    case 115: return var.BindInt("PanTargetY", PanTargetY, TLcfgMap::kHeroViewY);
    case 121: return var.BindInt("PanSpeed", PanSpeed, kDefaultPanSpeed);
    case 124: return var.BindInt("EncounterSteps", EncounterSteps, 0);
    case 125: return var.BindByte("EncounterPending", EncounterPending);
    case 131: return var.BindInt("MapSaveCount", MapSaveCount, 0);
    case 132: return var.BindInt("DatabaseSaveCount", DatabaseSaveCount, 0);
  }
  TLcfgCharacter::BindChunk(id, var, reading);
}

void TLcfgParty::Clear() {
  TLcfgCharacter::Clear();
  MoveSpeed = 4;
  Boarding = Aboard = Unboarding = 0;
  VehicleKind = vkNone;
  WalkingSpeed = 4;
  MenuRequested = 0;
  CameraFollows = 1;
  PanX = PanTargetX = TLcfgMap::kHeroViewX;
  PanY = PanTargetY = TLcfgMap::kHeroViewY;
  PanSpeed = kDefaultPanSpeed;
  EncounterSteps = 0;
  EncounterPending = 0;
  MapSaveCount = DatabaseSaveCount = 0;
}

void TLcfgParty::LoadFromStream(ReadStream& s) {
  TLcfgCharacter::LoadFromStream(s);
  if (PanSpeed < 1) PanSpeed = kDefaultPanSpeed;
  if (VehicleKind < vkBoat || VehicleKind > vkAirship) {
    VehicleKind = vkNone;
    // Unboarding is left alone: stepping off a ship sets VehicleKind to none at once, so a save
    // made during that step rightly holds Unboarding without a vehicle.
    Boarding = Aboard = 0;
  }
}

void TLcfgParty::SaveToStream(WriteStream& s) {
  // Both counters are refreshed before the record is written, because writing takes them from
  // these fields.
  MapSaveCount = FieldWorld().MapState().SaveCount();
  DatabaseSaveCount = GameDataBase().System.SaveCount;
  TLcfgCharacter::SaveToStream(s);
}

void TLcfgParty::AfterLoad() { FieldWorld().MapState().Load(true); }

void TLcfgParty::PrepareForMap() {
  RefreshGraphic();
  SetPanBoth(TLcfgMap::kHeroViewX, TLcfgMap::kHeroViewY);
}

// Already set while the hero is still stepping onto a boat or ship; code that needs the hero to be
// riding must test Aboard too.
TLcfgShip* TLcfgParty::CurrentVehicle() const {
  return VehicleKind >= vkBoat && VehicleKind <= vkAirship ? shipOf(VehicleKind) : nullptr;
}

bool TLcfgParty::ChangingVehicle() const {
  if (Boarding || Unboarding) return true;
  const TLcfgShip* vehicle = CurrentVehicle();
  return vehicle && vehicle->IsAirship() && (vehicle->AscentRemaining > 0 || vehicle->DescentRemaining > 0);
}

bool TLcfgParty::testPlayControl() const {
  return Startup().IsTestPlay && FieldWorld().Input().IsHeld(ibControl);
}

// ---- graphic and camera

void TLcfgParty::RefreshGraphic() {
  // The first member is the leader; an empty party leaves an empty sprite name.
  if (const TLcfgPlayerItem* leader = FieldWorld().Party().MemberAt(0)) {
    CharsetName = leader->GetCharSetName();
    CharsetIndex = leader->GetCharSetIndex();
    Transparency = leader->GetCharSetFlags() ? 3 : 0;
  } else {
    CharsetName.clear();
    CharsetIndex = 0;
    Transparency = 0;
  }
}

void TLcfgParty::ResetPattern() {
  AnimFrame = 1;
  AnimCount = 0;
}

void TLcfgParty::SetGraphic(const std::string& name, int32_t index) {
  // With a vehicle set, the new graphic goes to the vehicle and the hero's own sprite stays
  // unchanged.
  if (TLcfgShip* vehicle = CurrentVehicle())
    vehicle->SetGraphic(name, index);
  else
    TLcfgCharacter::SetGraphic(name, index);
}

// The pan is the hero's distance from the left and top edges of the view, so looking right or down
// makes it smaller: two tiles to the right take PanTargetX from 2304 to 1792. Targets add up over
// several calls, and Update moves towards them. A direction not listed changes the speed alone.
void TLcfgParty::PanBy(int32_t direction, int32_t tiles, int32_t speed) {
  // Targets far beyond any map are held there: the distance to go and the
  // frames it takes stay in range however many pans add up.
  static constexpr int64_t kFarthest = int64_t{1} << 28;
  const auto move = [](int32_t& target, int64_t d) {
    target = static_cast<int32_t>(std::clamp(target + d, -kFarthest, kFarthest));
  };
  // Multiplied in 64 bits, so a huge tile count cannot overflow before the clamp.
  const int64_t d = int64_t{tiles} * 256;
  switch (direction) {
    case dirUp: move(PanTargetY, d); break;
    case dirRight: move(PanTargetX, -d); break;
    case dirDown: move(PanTargetY, -d); break;
    case dirLeft: move(PanTargetX, d); break;
  }
  PanSpeed = PanSpeedFor(speed);
}

void TLcfgParty::PanReset(int32_t speed) {
  PanTargetX = TLcfgMap::kHeroViewX;
  PanTargetY = TLcfgMap::kHeroViewY;
  PanSpeed = PanSpeedFor(speed);
}

// Rounds up, since a last short piece still takes a frame: 512 to go at speed 16 is 32 frames, 520
// is 33. Both axes pan at once, so the longer one counts.
int32_t TLcfgParty::PanFramesLeft() const {
  const int32_t speed = std::max(PanSpeed, 1);
  const int32_t x = (std::abs(PanTargetX - PanX) + speed - 1) / speed;
  const int32_t y = (std::abs(PanTargetY - PanY) + speed - 1) / speed;
  return std::max(x, y);
}

void TLcfgParty::SetPanBoth(int32_t x, int32_t y) {
  PanX = PanTargetX = x;
  PanY = PanTargetY = y;
}

// Scrolls by the progress of the hero's step, and only towards the hero, so the view waits near a
// map edge until the hero is back at the pan position. With ScrollX 0 and PanX 2304, a hero at X 3
// gives dx = 768 - 2304 = -1536, and walking right scrolls nothing; at X 10 dx is 256 and the
// scroll starts.
void TLcfgParty::followCamera(int32_t amount, bool wasJumping) {
  TLcfgMap& map = FieldWorld().MapState();
  int32_t dx = X * 256 - map.ScrollX - PanX;
  int32_t dy = Y * 256 - map.ScrollY - PanY;
  // On a looping axis a hero who crosses the seam would seem a whole map away; the shorter way
  // round keeps the sign of the distance right.
  if (map.LoopsHorizontally()) dx = nearestOnLoop(dx, map.Width() * 256);
  if (map.LoopsVertically()) dy = nearestOnLoop(dy, map.Height() * 256);
  // A jump covers its whole distance in one step's progress, so the scroll is multiplied by the
  // tiles jumped: three tiles with an amount of 16 scroll 48.
  if (wasJumping) {
    if (dy > 0 && JumpStartY < Y) map.ScrollDown(amount * (Y - JumpStartY));
    if (dx < 0 && X < JumpStartX) map.ScrollLeft(amount * (JumpStartX - X));
    if (dx > 0 && JumpStartX < X) map.ScrollRight(amount * (X - JumpStartX));
    if (dy < 0 && Y < JumpStartY) map.ScrollUp(amount * (JumpStartY - Y));
    // The jump has just landed; the scroll is put on a whole tile so that no remainder is carried
    // into the next step.
    if (!Jumping) {
      map.SetScrollX(roundToTile(map.ScrollX));
      map.SetScrollY(roundToTile(map.ScrollY));
    }
    return;
  }
  const int32_t h = DirectionDx(Direction), v = DirectionDy(Direction);
  if (h > 0 && dx > 0) map.ScrollRight(amount);
  if (h < 0 && dx < 0) map.ScrollLeft(amount);
  if (v < 0 && dy < 0) map.ScrollUp(amount);
  if (v > 0 && dy > 0) map.ScrollDown(amount);
}

// ---- the frame

void TLcfgParty::AdvanceStep(int32_t amount) {
  // Read before the base call, which may end the jump; the landing frame must still scroll as a
  // jump.
  const bool wasJumping = Jumping;
  TLcfgCharacter::AdvanceStep(amount);
  if (CameraFollows) followCamera(amount, wasJumping);
  // Touch events start when the step is complete, not when it begins; a forced route passes over
  // them.
  if (!ForcedRouteActive && StepRemaining == 0) {
    TriggerHere(trTouchByHero, false);
    TriggerHere(trTouchByHeroOrEvent, false);
  }
}

void TLcfgParty::Update() {
  if (!Active || UpdatedThisFrame) return;
  TLcfgCharacter::Update();
  TFieldWorld& world = FieldWorld();
  TLcfgShip* vehicle = CurrentVehicle();
  // The step onto the vehicle is walked at walking speed; the vehicle's speed takes over once that
  // step has ended.
  if (Boarding && StepRemaining == 0) {
    Boarding = 0;
    Aboard = 1;
    Facing = dirLeft;
    if (vehicle) MoveSpeed = vehicle->MoveSpeed;
  }
  if (Unboarding && StepRemaining == 0) Unboarding = 0;
  if (Aboard && vehicle) vehicle->FollowHero(*this);

  // A pan that meets a map edge stops there; its target stays.
  TLcfgMap& map = world.MapState();
  // Pan and scroll change by the same amount in opposite senses (PanX 2304 to 2288 with ScrollX 16
  // up), so followCamera sees no distance to make up. PanX changes only when the map did scroll,
  // or the two would drift apart.
  if (PanTargetX < PanX) {
    const int32_t next = std::max(PanX - PanSpeed, PanTargetX);
    if (map.ScrollRight(PanX - next)) PanX = next;
  } else if (PanX < PanTargetX) {
    const int32_t next = std::min(PanX + PanSpeed, PanTargetX);
    if (map.ScrollLeft(next - PanX)) PanX = next;
  }
  if (PanTargetY < PanY) {
    const int32_t next = std::max(PanY - PanSpeed, PanTargetY);
    if (map.ScrollDown(PanY - next)) PanY = next;
  } else if (PanY < PanTargetY) {
    const int32_t next = std::min(PanY + PanSpeed, PanTargetY);
    if (map.ScrollUp(next - PanY)) PanY = next;
  }

  // The key press is only noted here, since it may fall in the middle of a step; DecideMove opens
  // the menu when the hero is free.
  if (world.Input().IsPressed(ibCancel) && world.System().MainMenuAllowed && !world.MessageWindowOpen() &&
      !world.InterpreterRunning())
    MenuRequested = 1;
}

// The order of the checks is the order of priority, and an early return leaves the player's keys
// unread for this frame. A running interpreter also drops a menu request, so the menu does not pop
// up after the event.
void TLcfgParty::DecideMove() {
  if (UpdateAirshipAltitude()) return;
  RunMoveRoute(ForcedRoute, ForcedRouteIndex, true);
  TFieldWorld& world = FieldWorld();
  if (world.InterpreterRunning()) {
    MenuRequested = 0;
    return;
  }
  if (Locked || ForcedRouteActive || world.MessageWindowOpen()) return;
  TLcfgSystem& system = world.System();
  if (EncounterPending) {
    MenuRequested = 0;
    StartEncounter();
    // StartEncounter may find no fitting troop; then no battle begins and the frame goes on as
    // usual.
    if (system.Scene == kSceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = 0;
    system.Scene = kSceneMenu;
    ResetPattern();
    world.PlaySound(system.GetSound(ssDecision));
    return;
  }
  // Starts touch events on the hero's tile before any key is read. If one has started here or
  // elsewhere, the checks below keep the hero from walking off.
  TriggerHere(trTouchByHeroOrEvent, false);
  if (world.CommonEventAutoStartPending()) return;
  const TLcfgEventList& events = world.MapState().Events;
  for (int32_t i = 0; i < events.Count(); ++i)
    if (events.GetItem(i)->Started) return;

  TMultiInput& input = world.Input();
  int32_t direction = -1;
  // Directions come as on a numeric keypad; any other value means that no step is asked for.
  switch (input.Direction()) {
    case 2: direction = dirDown; break;
    case 4: direction = dirLeft; break;
    case 6: direction = dirRight; break;
    case 8: direction = dirUp; break;
  }
  // Passing through obstacles holds for this one step; afterwards Through goes back to Phasing.
  Through = testPlayControl() ? 1 : Phasing;
  if (direction >= 0) MoveStep(direction);
  Through = Phasing;
  // Steps left over mean that the move was accepted. The step is counted now, at its start, while
  // touch events wait for its end in AdvanceStep.
  if (StepRemaining > 0) {
    TLcfgPartyInfo& party = world.Party();
    party.CountStep();
    for (int32_t i = 0; i < party.MemberCount(); ++i)
      if (party.MemberAt(i)->ProcessConditionStep(party.Steps)) flashRed();
    CheckEncounter();
    return;
  }
  // The way was blocked, so the hero bumped into something: touch events ahead get their chance.
  if (direction >= 0) {
    TriggerAhead(trTouchByHero, false);
    TriggerAhead(trTouchByHeroOrEvent, false);
  }
  // Boarding or leaving uses up the key press. Otherwise touch events answer the key as well,
  // marked as started by it.
  if (input.IsPressed(ibDecision) && !BoardOrLeave()) {
    TriggerAhead(trTouchByHero, true);
    TriggerAhead(trTouchByHeroOrEvent, true);
    TriggerHere(trActionKey, true);
    TriggerAhead(trActionKey, true);
  }
}

void TLcfgParty::Draw(TNimbusBoard& board) {
  // Aboard is set only after the boarding step, so the hero stays visible while stepping on.
  if (Aboard || Hidden) return;
  TLcfgCharacter::Draw(board);
}

// ---- moving

bool TLcfgParty::CollidesWith(TLcfgCharacter& other, bool belowTileBlocks) {
  // The airship never blocks the hero, who must be able to stand on its tile, since BoardOrLeave
  // boards it from there.
  if (&other == shipOf(vkAirship)) return false;
  return TLcfgCharacter::CollidesWith(other, belowTileBlocks);
}

// The target is passed as Y before X, here and in the calls; swapping them compiles without a
// warning.
bool TLcfgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) {
  TLcfgShip* vehicle = Aboard ? CurrentVehicle() : nullptr;
  if (!vehicle) return TLcfgCharacter::CanMove(fromX, fromY, toY, toX);
  // The test-play walk through obstacles works aboard too.
  if (Through && FieldWorld().MapState().InBounds(toX, toY)) return true;
  return vehicle->CanMove(fromX, fromY, toY, toX);
}

void TLcfgParty::MoveStep(int32_t direction) {
  if (StepRemaining > 0) return;
  TLcfgCharacter::MoveStep(direction);
  // Steps are left only if the move was accepted, so a blocked move neither hurts nor sounds.
  // Flying has no terrain effects.
  if (StepRemaining > 0 && VehicleKind != vkAirship) terrainEffects();
}

// Positive damage hurts and negative damage heals: -5 gives each member 5 HP. Healing leaves
// `damaged` false, as does a party whose members all ignore the damage, so a sound meant for
// damage only stays silent.
void TLcfgParty::terrainEffects() {
  TFieldWorld& world = FieldWorld();
  const TLcfGroundItem& terrain = TerrainAt(X, Y);
  bool damaged = false;
  if (terrain.Damage != 0) {
    TLcfgPartyInfo& party = world.Party();
    for (int32_t i = 0; i < party.MemberCount(); ++i) {
      TLcfgPlayerItem& member = *party.MemberAt(i);
      if (terrain.Damage > 0) {
        if (member.IgnoresTerrainDamage()) continue;
        member.TakeDamage(terrain.Damage, false);
        damaged = true;
        flashRed();
      } else {
        member.GainHp(-terrain.Damage);
      }
    }
  }
  if (terrain.StepSound.FileName != "(OFF)" && (!terrain.SoundOnDamageOnly || damaged))
    world.PlaySound(terrain.StepSound);
}

// The base call comes first because loading the map and reading its tree entry rely on the new
// MapId. On the same map the pan is kept and the scroll computed from it: X 20 with PanX 2304
// gives 5120 - 2304 = 2816. A vehicle in use goes along.
void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  const int32_t oldMap = MapId;
  TLcfgCharacter::SetPosition(mapId, x, y);
  EncounterSteps = 0;
  MenuRequested = 0;
  if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->SetPosition(mapId, x, y);
  TFieldWorld& world = FieldWorld();
  TLcfgMap& map = world.MapState();
  if (mapId == oldMap) {
    map.SetScrollX(X * 256 - PanX);
    map.SetScrollY(Y * 256 - PanY);
    world.PanoramaTakeScroll();
  } else {
    ResetPattern();
    map.Load(true);
    enterMapTree();
  }
  RefreshGraphic();
}

void TLcfgParty::enterMapTree() {
  TFieldWorld& world = FieldWorld();
  const TLcfMapTree& tree = world.MapTree();
  TLcfgSystem& system = world.System();
  using Item = TLcfMapTreeItem;
  // The first entry on the way up that does not inherit decides. If there is none, or it has no
  // music of its own, what is playing goes on.
  if (const Item* e = tree.WalkUp(MapId, [](const Item& i) { return i.MusicMode != Item::kInherit; })) {
    if (e->MusicMode == Item::kOwnMusic) {
      // The vehicle's music keeps playing; the map's is only stored, for resumeMapMusic to play
      // when the hero gets off.
      if (Aboard)
        copyMusic(system.MapMusic, e->Music);
      else
        world.PlayMusic(e->Music);
    }
  }
  // One lookup serves the three permissions, each naming its setting by member pointer. When
  // nothing but inheriting entries is found, the flag keeps its value.
  const auto permission = [&](uint8_t Item::*setting, uint8_t& allowed) {
    if (const Item* e = tree.WalkUp(MapId, [&](const Item& i) { return i.*setting != Item::kInherit; }))
      allowed = e->*setting == Item::kAllowed;
  };
  permission(&Item::TeleportPermission, system.TeleportAllowed);
  permission(&Item::EscapePermission, system.EscapeAllowed);
  permission(&Item::SavePermission, system.SaveAllowed);
  if (const Item* e = tree.WalkUp(MapId, [](const Item& i) { return i.BackgroundMode != Item::kInherit; })) {
    // An empty name makes StartEncounter use the backdrop of the terrain instead.
    system.MapBattleBackdrop.clear();
    if (e->BackgroundMode == Item::kOwnBackground) system.MapBattleBackdrop = e->Background;
    system.MapBattleTerrain = 0;
  }
}

// ---- triggers

bool TLcfgParty::startEventsAt(int32_t x, int32_t y, int32_t trigger, bool byActionKey, bool sameLevel) {
  bool started = false;
  const TLcfgEventList& events = FieldWorld().MapState().Events;
  for (int32_t i = 0; i < events.Count(); ++i) {
    TLcfgMapEvent& e = *events.GetItem(i);
    if (!e.Active || !e.HasPage() || e.X != x || e.Y != y || (e.Layer == layerSame) != sameLevel ||
        e.Trigger() != trigger)
      continue;
    e.Start();
    e.StartedByActionKey = byActionKey;
    // An encounter rolled at the start of this step is dropped, so that the event runs instead of
    // a battle.
    EncounterPending = 0;
    started = true;
  }
  return started;
}

bool TLcfgParty::TriggerHere(int32_t trigger, bool byActionKey) {
  if (VehicleKind == vkAirship) return false;
  return startEventsAt(X, Y, trigger, byActionKey, false);
}

// The decision key reaches across counters: with counters on the three tiles ahead, an event on
// the fourth still starts. Events on a nearer tile, a counter included, answer first and end the
// search. Touch triggers look at the next tile only.
bool TLcfgParty::TriggerAhead(int32_t trigger, bool byActionKey) {
  if (VehicleKind == vkAirship) return false;
  const TLcfgMap& map = FieldWorld().MapState();
  int32_t x = X, y = Y;
  for (int32_t tile = 0; tile < kTriggerReach; ++tile) {
    x = map.WrapX(x + DirectionDx(Direction));
    y = map.WrapY(y + DirectionDy(Direction));
    if (startEventsAt(x, y, trigger, byActionKey, true)) return true;
    if (trigger != trActionKey || !(map.ChipSet().UpperFlagsOf(map.UpperTileAt(x, y)) & kCounterFlag)) break;
  }
  return false;
}

// ---- vehicles

void TLcfgParty::startVehicleMusic(int32_t kind) {
  TLcfgSystem& system = FieldWorld().System();
  copyMusic(system.MapMusic, system.CurrentMusic);
  FieldWorld().PlayMusic(system.GetMusic(static_cast<TSystemMusic>(smVehicle1 + kind - 1)));
}

void TLcfgParty::resumeMapMusic() {
  // Works on a copy, so that dropping the fade-in leaves the stored map music as it was.
  TLcfMusic music;
  copyMusic(music, FieldWorld().System().MapMusic);
  music.FadeIn = 0;
  FieldWorld().PlayMusic(music);
}

bool TLcfgParty::BoardOrLeave() {
  TFieldWorld& world = FieldWorld();
  const TLcfgMap& map = world.MapState();
  // Beyond the four straight directions the tables below have no entry and there is no single tile
  // ahead; the facing is used instead.
  if (Direction > dirLeft) Direction = Facing;
  const int32_t frontX = map.WrapX(X + DirectionDx(Direction));
  const int32_t frontY = map.WrapY(Y + DirectionDy(Direction));
  TLcfgShip* vehicle = CurrentVehicle();

  // In the air the key only begins the descent; UpdateAirshipAltitude decides at the bottom
  // whether the hero gets off.
  if (Aboard && vehicle && vehicle->IsAirship()) {
    if (vehicle->AscentRemaining != 0 || vehicle->DescentRemaining != 0) return false;
    Facing = dirLeft;
    vehicle->DescentRemaining = kAltitudeSteps;
    return true;
  }

  if (Aboard && vehicle) {
    // The side of the front tile that faces the hero.
    static constexpr int32_t kEntrySide[4] = {0, 1, 3, 2};  // by direction up, right, down, left
    // Side codes here are 0 bottom, 1 left, 2 right and 3 top: moving up enters the front tile at
    // its bottom, 0, and leaves the hero's tile by its top, 3.
    if (!map.TilePassable(frontX, frontY, Id, kEntrySide[Direction])) return false;
    for (int32_t i = 0; i < map.Events.Count(); ++i) {
      const TLcfgMapEvent& e = *map.Events.GetItem(i);
      if (e.Active && e.HasPage() && e.Layer == layerSame && e.X == frontX && e.Y == frontY) return false;
    }
    vehicle->FaceLeft();
    // Aboard is cleared before the step so that the hero's own movement rules apply, and Through
    // lets the step pass, as the front tile was checked above.
    Aboard = 0;
    Unboarding = 1;
    MoveSpeed = WalkingSpeed;
    Through = 1;
    MoveStep(Direction);
    Through = Phasing;
    VehicleKind = vkNone;
    resumeMapMusic();
    return true;
  }

  TLcfgShip* airship = shipOf(vkAirship);
  if (airship && airship->MapId == MapId && IsOnSameTile(*airship)) {
    VehicleKind = vkAirship;
    Aboard = 1;
    Facing = dirLeft;
    airship->AscentRemaining = kAltitudeSteps;
    Aloft = airship->Aloft = 1;
    // The walking speed must be saved before the airship's speed replaces it.
    WalkingSpeed = MoveSpeed;
    MoveSpeed = airship->MoveSpeed;
    startVehicleMusic(vkAirship);
    return true;
  }

  // The side of the hero's own tile it leaves through.
  static constexpr int32_t kExitSide[4] = {3, 2, 0, 1};
  if (!map.TilePassable(X, Y, Id, kExitSide[Direction])) return false;
  int32_t kind = vkNone;
  for (int32_t k : {vkBoat, vkShip}) {
    const TLcfgShip* ship = shipOf(k);
    if (ship && ship->MapId == MapId && ship->X == frontX && ship->Y == frontY) kind = k;
  }
  if (kind == vkNone) return false;
  VehicleKind = kind;
  // The hero's walking rules could refuse the ship's tile, so the step is forced; Update completes
  // the boarding when it ends.
  Through = 1;
  MoveStep(Direction);
  Through = Hidden || Phasing;
  Boarding = 1;
  WalkingSpeed = MoveSpeed;
  startVehicleMusic(kind);
  return true;
}

// Takes 8 off per frame, never going below 0. True makes DecideMove stop there, so the airship
// cannot be steered while it climbs or sinks.
bool TLcfgParty::UpdateAirshipAltitude() {
  if (!Aloft) return false;
  TLcfgShip* airship = shipOf(vkAirship);
  if (!airship) return false;
  if (airship->AscentRemaining >= 1) {
    airship->AscentRemaining = std::max(airship->AscentRemaining - 8, 0);
    return true;
  }
  if (airship->DescentRemaining < 1) return false;
  airship->DescentRemaining = std::max(airship->DescentRemaining - 8, 0);
  if (airship->DescentRemaining == 0) {
    if (CanLandAirship()) {
      Aboard = 0;
      Facing = dirDown;
      VehicleKind = vkNone;
      MoveSpeed = WalkingSpeed;
      Aloft = airship->Aloft = 0;
      airship->FaceLeft();
      resumeMapMusic();
    } else {
      // Nothing can be left on this tile, so the airship climbs again with the hero still aboard.
      airship->AscentRemaining = kAltitudeSteps;
    }
  }
  return true;
}

// Unlike stepping off a ship, landing is refused by an event on any layer. Both tile layers must
// also have at least one passable side, or the hero would be shut in.
bool TLcfgParty::CanLandAirship() const {
  const TLcfgMap& map = FieldWorld().MapState();
  if (!TerrainAt(X, Y).AirshipLand) return false;
  for (int32_t i = 0; i < map.Events.Count(); ++i) {
    const TLcfgMapEvent& e = *map.Events.GetItem(i);
    if (e.Active && e.HasPage() && e.X == X && e.Y == Y) return false;
  }
  for (int32_t k : {vkBoat, vkShip}) {
    const TLcfgShip* ship = shipOf(k);
    if (ship && ship->MapId == MapId && ship->X == X && ship->Y == Y) return false;
  }
  const TLcfChipSetItem& chipSet = map.ChipSet();
  return (chipSet.LowerFlagsOf(map.LowerTileAt(X, Y)) & kPassSides) &&
         (chipSet.UpperFlagsOf(map.UpperTileAt(X, Y)) & kPassSides);
}

void TLcfgParty::LeaveVehicleNow() {
  if (!Aboard) return;
  TLcfgShip* airship = shipOf(vkAirship);
  if (airship) {
    // A teleport during take-off or landing ends it on the ground.
    airship->AscentRemaining = airship->DescentRemaining = 0;
    airship->Aloft = 0;
  }
  Aboard = 0;
  // The vehicle is looked up through VehicleKind, so this must come before the kind is cleared.
  if (TLcfgShip* vehicle = CurrentVehicle()) vehicle->FaceLeft();
  VehicleKind = vkNone;
  MoveSpeed = WalkingSpeed;
  Aloft = 0;
  resumeMapMusic();
}

// ---- encounters

void TLcfgParty::CheckEncounter() {
  if (testPlayControl() || Aloft) return;
  const int32_t rate = FieldWorld().MapState().EffectiveEncounterRate();
  if (rate <= 0) return;
  const int32_t weight = TerrainAt(X, Y).EncounterWeight;
  EncounterSteps += weight;
  // The comparison is strict, so terrain of weight 0 never starts an encounter: its chance is 0,
  // and 0 is not above a draw of 0.
  if (EncounterChance(EncounterSteps, rate, weight) * 65536 > Random(65536)) {
    EncounterSteps = 0;
    EncounterPending = 1;
  }
}

void TLcfgParty::StartEncounter() {
  EncounterPending = 0;
  TFieldWorld& world = FieldWorld();
  const TLcfMapTree& tree = world.MapTree();
  const TLcfDataBase& db = GameDataBase();
  const int32_t terrainId = TerrainUnder();
  std::vector<int32_t> troops;
  for (int32_t index = 0; index < tree.Count(); ++index) {
    const TLcfMapTreeItem* entry = tree.GetItem(index);
    // Takes the map's own entry and those of its areas that contain the hero. A troop listed in
    // several of them is added several times and is that much likelier to be drawn.
    if (entry->Id != MapId && !(entry->IsArea() && entry->ParentId == MapId && entry->AreaContains(X, Y))) continue;
    for (int32_t i = 0; i < entry->Encounters.Count(); ++i) {
      const int32_t troopId = entry->Encounters.GetItem(i)->TroopId;
      const TLcfMonGroupItem* troop = db.Troops.Find(troopId);
      if (troop && troop->TerrainAllowed(terrainId)) troops.push_back(troopId);
    }
  }
  if (troops.empty()) return;
  TBattleRequest& request = world.BattleRequest();
  // Starts from a fresh request, so that no setting of an earlier battle remains.
  request = TBattleRequest{};
  request.TroopId = troops[static_cast<size_t>(Random(static_cast<int32_t>(troops.size())))];
  const TLcfgSystem& system = world.System();
  if (!system.MapBattleBackdrop.empty()) {
    request.BackdropName = system.MapBattleBackdrop;
    request.TerrainId = 0;
  } else {
    request.BackdropName = TerrainAt(X, Y).Backdrop;
    request.TerrainId = terrainId;
  }
  // One battle in 32 on average begins with a first strike.
  request.FirstStrike = Random(32) == 0;
  world.StartBattle();
}

}  // namespace veldra
