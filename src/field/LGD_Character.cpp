/*
 * Moves, animates and draws one character on the tile map. Update runs at most once per frame: it
 * lets DecideMove start something when no step is running, then advances the step or counts
 * standing time, and last turns the animation. A step or jump puts X and Y on the target tile at
 * once; StepRemaining then runs down to 0, and ScreenX and ScreenY use it to slide the picture
 * there. RunMoveRoute feeds commands into these same moves and paces them by comparing StopCount
 * with MoveWait. Direction is where the character moves, Facing is what is drawn, and the two may
 * differ.
 */
#include "field/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "field/LGD_Map.h"

namespace veldra {

namespace {

// Move wait by frequency, pattern time moving and standing, spin time, walk
// and jump progress by speed.
constexpr int32_t kMotion[38] = {
    256, 128, 64, 32, 16, 8, 4, 0,  //
    12, 10, 8, 6, 5, 4,              //
    16, 12, 10, 8, 7, 6,             //
    24, 16, 12, 8, 6, 4,             //
    4, 8, 16, 32, 64, 128,           //
    8, 12, 16, 24, 32, 64,
};

// Each offset is one less than the start of its row, because speeds count from 1: speed 1 with
// offset 7 reads entry 8, the first of the second row. Clamping keeps a speed outside 1 to 6
// within its row.
int32_t speedEntry(int32_t speed, int32_t offset) { return kMotion[std::clamp(speed, 1, 6) + offset]; }

// A bind default no real value takes: the chunk is always written.
constexpr int32_t kAlways = std::numeric_limits<int32_t>::min();

// The order matters. Codes 0 to 7 are cast straight to a Direction, the four plain face codes
// become one by subtracting rcFaceUp, and RunMoveRoute sorts commands by ranges of these values.
enum TRouteCode : int32_t {
  rcMoveUp = 0, rcMoveUpLeft = 7, rcMoveRandom = 8, rcMoveTowardHero, rcMoveAwayFromHero, rcMoveForward,
  rcFaceUp, rcFaceRight, rcFaceDown, rcFaceLeft, rcTurnRight90, rcTurnLeft90, rcTurn180, rcTurnRandom90,
  rcFaceRandom, rcFaceHero, rcFaceAwayFromHero, rcWait, rcBeginJump, rcEndJump, rcLockFacing, rcUnlockFacing,
  rcSpeedUp, rcSpeedDown, rcFrequencyUp, rcFrequencyDown, rcSwitchOn, rcSwitchOff, rcChangeGraphic, rcPlaySound,
  rcPhasingOn, rcPhasingOff, rcStopAnimation, rcResumeAnimation, rcTransparencyUp, rcTransparencyDown,
};

// Rounds up for r of 0 or more: 1 gives 1, 16 gives 1, 17 gives 2.
int32_t ceilDiv16(int32_t r) { return (r + 15) / 16; }

}  // namespace

// Frequency 1 waits 256 counts of StopCount, frequency 3 waits 64, and frequency 8 does not wait
// at all.
int32_t MoveWaitFor(int32_t frequency) { return kMotion[std::clamp(frequency, 1, 8) - 1]; }
int32_t MovingPatternTime(int32_t speed) { return speedEntry(speed, 7); }
int32_t StandingPatternTime(int32_t speed) { return speedEntry(speed, 13); }
int32_t SpinTime(int32_t speed) { return speedEntry(speed, 19); }
int32_t WalkProgress(int32_t speed) { return speedEntry(speed, 25); }
int32_t JumpProgress(int32_t speed) { return speedEntry(speed, 31); }

int32_t DirectionDx(int32_t direction) {
  switch (direction) {
    case dirRight: case dirUpRight: case dirDownRight: return 1;
    case dirLeft: case dirDownLeft: case dirUpLeft: return -1;
  }
  return 0;
}

int32_t DirectionDy(int32_t direction) {
  switch (direction) {
    case dirUp: case dirUpRight: case dirUpLeft: return -1;
    case dirDown: case dirDownRight: case dirDownLeft: return 1;
  }
  return 0;
}

// Walks the commands before the index to see whether it would land inside a jump. With BeginJump,
// MoveUp, EndJump, the indices 0 and 3 are valid, 1 and 2 are not. The index just past the end is
// valid even with an open jump, since routeJump stops there when it finds no EndJump.
bool IsValidRouteIndex(const TLcfMoveRoute& route, int32_t index) {
  if (index < 0 || index > route.Count()) return false;
  bool inJump = false;
  for (int32_t i = 0; i < index; ++i) {
    const int32_t code = route.GetCommand(i).Code;
    if (code == rcBeginJump) inJump = true;
    else if (code == rcEndJump) inJump = false;
  }
  // Right after an unfinished BeginJump, or on the EndJump that closes one.
  return !inJump || index == route.Count();
}

TLcfgCharacter::TLcfgCharacter(int32_t id) : TCatalogItem(id) { Clear(); }

// The defaults given here equal the values Clear sets, for example 1 for AnimFrame and 100 for the
// flash colours, so change both together.
void TLcfgCharacter::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindByte("Active", Active, 1);
    case 11: return var.BindInt("MapId", MapId, kAlways);
    case 12: return var.BindInt("X", X, kAlways);
    case 13: return var.BindInt("Y", Y, kAlways);
    case 21: return var.BindFixedBlock("Direction", Direction);
    case 22: return var.BindFixedBlock("Facing", Facing);
    case 23: return var.BindInt("AnimFrame", AnimFrame, 1);
    case 24: return var.BindInt("Transparency", Transparency, 0);
    case 31: return var.BindInt("StepRemaining", StepRemaining, 0);
    case 32: return var.BindInt("MoveFrequency", MoveFrequency, 2);
    case 33: return var.BindFixedBlock("Layer", Layer);
    case 34: return var.BindByte("OverlapForbidden", OverlapForbidden);
    case 35: return var.BindFixedBlock("AnimationType", AnimationType);
    case 36: return var.BindByte("DirectionFixed", DirectionFixed);
    case 37: return var.BindInt("MoveSpeed", MoveSpeed, kAlways);
    case 41: return var.BindRecord("ForcedRoute", ForcedRoute);
    case 42: return var.BindByte("ForcedRouteActive", ForcedRouteActive);
    case 43: return var.BindInt("ForcedRouteIndex", ForcedRouteIndex, 0);
    case 44: return var.BindByte("ForcedRouteDone", ForcedRouteDone);
    case 46: return var.BindByte("Hidden", Hidden);
    case 47: return var.BindByte("Phasing", Phasing);
    case 48: return var.BindByte("AnimationStopped", AnimationStopped);
    case 51: return var.BindByte("Through", Through);
    case 52: return var.BindInt("StopCount", StopCount, 0);
    case 53: return var.BindInt("AnimCount", AnimCount, 0);
    case 54: return var.BindInt("MoveWait", MoveWait, 0);
    case 61: return var.BindByte("Jumping", Jumping);
    case 62: return var.BindInt("JumpStartX", JumpStartX, 0);
    case 63: return var.BindInt("JumpStartY", JumpStartY, 0);
    case 71: return var.BindByte("Locked", Locked);
    case 72: return var.BindByte("Aloft", Aloft);
    case 73: return var.BindString("CharsetName", CharsetName, true);
    case 74: return var.BindInt("CharsetIndex", CharsetIndex, 0);
    case 75: return var.BindByte("UpdatedThisFrame", UpdatedThisFrame);
    case 81: return var.BindInt("FlashRed", FlashRed, 100);
    case 82: return var.BindInt("FlashGreen", FlashGreen, 100);
    case 83: return var.BindInt("FlashBlue", FlashBlue, 100);
    case 84: return var.BindDouble("FlashStrength", FlashStrength, 0.0);
    case 85: return var.BindInt("FlashFrames", FlashFrames, 0);
  }
}

void TLcfgCharacter::Clear() {
  TCatalogItem::Clear();
  Active = 1;
  MapId = X = Y = 0;
  Direction = Facing = dirDown;
  AnimFrame = 1;
  Transparency = 0;
  StepRemaining = 0;
  MoveFrequency = 2;
  Layer = layerSame;
  OverlapForbidden = 0;
  AnimationType = animStandard;
  DirectionFixed = 0;
  MoveSpeed = 3;
  ForcedRoute.Clear();
  ForcedRouteActive = 0;
  ForcedRouteIndex = 0;
  ForcedRouteDone = 0;
  Hidden = Phasing = AnimationStopped = Through = 0;
  StopCount = AnimCount = MoveWait = 0;
  Jumping = 0;
  JumpStartX = JumpStartY = 0;
  Locked = Aloft = 0;
  CharsetName.clear();
  CharsetIndex = 0;
  UpdatedThisFrame = 0;
  FlashRed = FlashGreen = FlashBlue = 100;
  FlashStrength = 0;
  FlashFrames = 0;
  SavedFrequency = MoveFrequency;
}

void TLcfgCharacter::LoadFromStream(ReadStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // Resuming in the middle of a jump would run its inner commands as ordinary steps, so such an
  // index starts the route again.
  if (!IsValidRouteIndex(ForcedRoute, ForcedRouteIndex)) ForcedRouteIndex = 0;
  SavedFrequency = MoveFrequency;
}

// ---- the frame

void TLcfgCharacter::Update() {
  // CanMove calls Update on whoever occupies the target tile, and that character may test its own
  // way in turn. Setting the flag before DecideMove ends such a chain when it comes back round.
  // The flag must be cleared again before the next frame.
  if (!Active || UpdatedThisFrame) return;
  UpdatedThisFrame = 1;
  if (StepRemaining == 0) DecideMove();
  // Takes an equal share off each frame, so the flash fades linearly to 0: strength 10 over 4
  // frames goes 7.5, 5, 2.5, 0.
  if (FlashFrames > 0) {
    --FlashFrames;
    FlashStrength -= FlashStrength / (FlashFrames + 1);
  }
  // Tested again because DecideMove may just have started a step, which then advances in this same
  // frame.
  if (StepRemaining > 0) {
    AdvanceStep(Jumping ? JumpProgress(MoveSpeed) : WalkProgress(MoveSpeed));
  } else {
    TFieldWorld& world = FieldWorld();
    // While held, StopCount does not grow, so waits do not run out. It is still raised from 0 to
    // 1, because UpdateAnimation takes a count above 0 to mean standing. A forced route is exempt
    // and goes on during events.
    const bool held = !ForcedRouteActive &&
                      (Locked || (world.InterpreterRunning() && !world.System().MessageEventsContinue));
    if (!held)
      ++StopCount;
    else if (StopCount == 0)
      StopCount = 1;
  }
  UpdateAnimation();
}

// When the last command of a forced route was a move, the route ends here as the step finishes
// rather than when the move was issued. A repeating route keeps ForcedRouteDone at 1; for others
// EndForcedRoute clears it again.
void TLcfgCharacter::AdvanceStep(int32_t amount) {
  StepRemaining -= amount;
  if (StepRemaining <= 0) {
    StepRemaining = 0;
    Jumping = 0;
    if (ForcedRouteActive && ForcedRouteIndex >= ForcedRoute.Count()) {
      ForcedRouteDone = 1;
      ForcedRouteIndex = 0;
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Waits are counted from the last frame of movement. At frequency 8 the wait is 0, so the next
  // route command can follow without a pause.
  StopCount = 0;
}

// Relies on Update having settled StopCount for this frame. Walking and standing have separate
// pattern times, at speed 3 for example 8 and 10 counts.
void TLcfgCharacter::UpdateAnimation() {
  const bool standing = StopCount > 0;
  const bool standingPose = AnimFrame == 1 || AnimFrame == 3;
  switch (AnimationType) {
    case animStandard:
    case animStandardFixed:
      if (Jumping) break;
      // A walker that has come to rest keeps its standing pose.
      if (!(standing && standingPose && AnimCount >= MovingPatternTime(MoveSpeed) - 1)) ++AnimCount;
      break;
    case animContinuous:
    case animContinuousFixed:
      if (!Jumping) ++AnimCount;
      break;
    case animSpin:
      // Turns the picture a quarter clockwise, every 12 frames at speed 3, and leaves Direction
      // alone. The early return means neither a jump nor AnimationStopped halts the spin.
      if (++AnimCount >= SpinTime(MoveSpeed)) {
        Facing = static_cast<uint8_t>((Facing + 1) % 4);
        AnimCount = 0;
      }
      return;
    default:
      return;
  }
  if ((!standing && AnimCount >= MovingPatternTime(MoveSpeed)) ||
      (standing && AnimCount >= StandingPatternTime(MoveSpeed))) {
    AnimFrame = (AnimFrame + 1) % 4;
    AnimCount = 0;
  }
  // Comes after the counting so that it overrides any frame change made above.
  if (Jumping || AnimationStopped) {
    AnimFrame = 1;
    AnimCount = 0;
  }
}

// ---- moving

void TLcfgCharacter::MoveStep(int32_t direction) {
  // A blocked move still changes Direction and perhaps Facing, so the character turns to the
  // obstacle. Callers tell success by StepRemaining being above 0 afterwards.
  if (StepRemaining > 0 || direction < 0 || direction > dirUpLeft) return;
  Direction = static_cast<uint8_t>(direction);
  UpdateFacing();
  TLcfgMap& map = FieldWorld().MapState();
  const int32_t dx = DirectionDx(direction), dy = DirectionDy(direction);
  if (direction < 4) {
    if (!CanMove(X, Y, Y + dy, X + dx)) return;
  } else {
    // A diagonal needs one open way round the corner: vertical then horizontal, or horizontal then
    // vertical. Both legs of that way must pass, so a character cannot slip between two blocked
    // tiles.
    const bool verticalFirst = CanMove(X, Y, Y + dy, X) && CanMove(X, Y + dy, Y + dy, X + dx);
    if (!verticalFirst && !(CanMove(X, Y, Y, X + dx) && CanMove(X + dx, Y, Y + dy, X + dx))) return;
  }
  // The new tile is taken at the start of the step, so other characters already collide with this
  // one there.
  X = map.WrapX(X + dx);
  Y = map.WrapY(Y + dy);
  StepRemaining = kFullStep;
}

void TLcfgCharacter::UpdateFacing() {
  if (DirectionFixed || Direction > dirUpLeft) return;
  if (Direction < 4) {
    Facing = Direction;
    return;
  }
  // A diagonal keeps a facing that is one of its parts, else turns to its
  // part on the facing's axis.
  const int32_t dx = DirectionDx(Direction), dy = DirectionDy(Direction);
  const uint8_t horizontal = dx > 0 ? dirRight : dirLeft;
  const uint8_t vertical = dy > 0 ? dirDown : dirUp;
  if (Facing == horizontal || Facing == vertical) return;
  // Going down-right, a character facing up turns down, and one facing left turns right.
  Facing = (Facing == dirUp || Facing == dirDown) ? vertical : horizontal;
}

// Gives the side of a tile, numbered 0 down, 1 left, 2 right, 3 up, which is not the Direction
// numbering; CanMove uses it as a bit position in the tile flags. It gives 4 for the same tile or
// a diagonal. The tiles must be neighbours: a larger gap is read as crossing the map edge, so from
// 19 to 0 on a width of 20 the difference -19 becomes 1, to the right.
int32_t TLcfgCharacter::DirectionTo(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) const {
  const TLcfgMap& map = FieldWorld().MapState();
  int32_t dx = toX - fromX, dy = toY - fromY;
  if (dx < -1) dx += map.Width();
  else if (dx > 1) dx -= map.Width();
  if (dy < -1) dy += map.Height();
  else if (dy > 1) dy -= map.Height();
  if (dx != 0 && dy != 0) return 4;
  if (dy > 0) return 0;
  if (dy < 0) return 3;
  if (dx > 0) return 2;
  if (dx < 0) return 1;
  return 4;
}

// The target is passed as y before x. Bounds are tested even for a character that passes through
// everything; then come leaving the source tile, the occupants, and entering the target. It is not
// a pure query, since occupants may be updated and move. With kNoSource, as in a jump, the source
// tile is not tested and the entering side is 4.
bool TLcfgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) {
  TLcfgMap& map = FieldWorld().MapState();
  if (!map.InBounds(toX, toY)) return false;
  if (Through) return true;
  bool belowTileBlocks = false;
  int32_t enteringSide = 4;
  toX = map.WrapX(toX);
  toY = map.WrapY(toY);
  if (fromX != kNoSource) {
    fromX = map.WrapX(fromX);
    fromY = map.WrapY(fromY);
    const int32_t leavingSide = DirectionTo(fromX, fromY, toY, toX);
    // A character drawn as a tile below the others obeys the flags of its own upper tile: if the
    // side it leaves by is closed, it also collides with characters on the same-as-hero layer.
    if (Layer == layerBelow && CharsetName.empty() && leavingSide < 4)
      belowTileBlocks = !(map.ChipSet().UpperFlagsOf(CharsetIndex + 10000) & (1 << leavingSide));
    if (!map.TilePassable(fromX, fromY, Id, leavingSide)) return false;
    // The same border seen from the target: walking right leaves by side 2 and enters by side 1.
    enteringSide = DirectionTo(toX, toY, fromY, fromX);
  }
  for (int32_t i = 0; i < map.CharacterCount(); ++i) {
    TLcfgCharacter* other = map.CharacterAt(i);
    if (!other || other == this || other->X != toX || other->Y != toY) continue;
    other->Update();  // an occupant about to leave this frame leaves first
    // The position is compared again because the Update above may have moved the occupant away.
    if (other->X == toX && other->Y == toY && CollidesWith(*other, belowTileBlocks)) return false;
  }
  return map.TilePassable(toX, toY, Id, enteringSide);
}

// OverlapForbidden on either one blocks across layers, but only when both ids are above 0.
// Otherwise the layers must match, or the tile rule worked out in CanMove must apply.
bool TLcfgCharacter::CollidesWith(TLcfgCharacter& other, bool belowTileBlocks) {
  if (!Active || !other.Active || Aloft || other.Aloft || Through || other.Through) return false;
  if (Id > 0 && other.Id > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  return other.Layer == Layer || (belowTileBlocks && other.Layer == layerSame);
}

void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  StepRemaining = 0;
}

void TLcfgCharacter::SetGraphic(const std::string& name, int32_t index) {
  // An empty name makes this a tile-shaped character, whose index plus 10000 is an upper tile id,
  // so there is no character set to fetch.
  if (!name.empty()) FieldWorld().MapGraphics().CharSetGraphic.UseCharSet(name);
  CharsetName = name;
  CharsetIndex = index;
}

// ---- turning

void TLcfgCharacter::TurnRight90() { Direction = static_cast<uint8_t>((Direction % 4 + 1) % 4); }
// Directions 0 to 3 run clockwise from up, so adding 3 is one quarter to the left. A diagonal is
// first reduced to a straight direction: 7 becomes 3, left, and then 2, down. Facing is left to
// the caller.
void TLcfgCharacter::TurnLeft90() { Direction = static_cast<uint8_t>((Direction % 4 + 3) % 4); }
void TLcfgCharacter::Turn180() { Direction = static_cast<uint8_t>((Direction % 4 + 2) % 4); }

void TLcfgCharacter::TurnRandom90() {
  if (Random(2) != 0)
    TurnRight90();
  else
    TurnLeft90();
}

void TLcfgCharacter::FaceRandom() {
  static constexpr uint8_t kFaces[4] = {dirUp, dirRight, dirLeft, dirDown};
  Direction = kFaces[Random(4)];
}

// On a looping map the shorter way round counts: on a width of 20, from 1 to 18 is 17, which
// becomes -3, so left. Equal distances choose the vertical, and a target on the own tile gives
// down.
void TLcfgCharacter::TurnTowards(int32_t x, int32_t y) {
  const TLcfgMap& map = FieldWorld().MapState();
  int32_t dx = x - X, dy = y - Y;
  if (map.LoopsHorizontally()) {
    const int32_t w = map.Width();
    if (std::abs(dx - w) < std::abs(dx)) dx -= w;
    else if (std::abs(dx + w) < std::abs(dx)) dx += w;
  }
  if (map.LoopsVertically()) {
    const int32_t h = map.Height();
    if (std::abs(dy - h) < std::abs(dy)) dy -= h;
    else if (std::abs(dy + h) < std::abs(dy)) dy += h;
  }
  if (std::abs(dy) < std::abs(dx))
    Direction = dx > 0 ? dirRight : dirLeft;
  else
    Direction = dy < 0 ? dirUp : dirDown;
}

void TLcfgCharacter::TurnTowardsHero() {
  const TLcfgCharacter& hero = FieldWorld().Hero();
  TurnTowards(hero.X, hero.Y);
}

void TLcfgCharacter::TurnAwayFromHero() {
  TurnTowardsHero();
  Turn180();
}

// A jump on the spot needs no passability test and keeps Facing. A refused jump returns with
// StepRemaining untouched, which is how routeJump notices it.
void TLcfgCharacter::Jump(int32_t targetX, int32_t targetY) {
  TLcfgMap& map = FieldWorld().MapState();
  TurnTowards(targetX, targetY);
  if (targetX != X || targetY != Y) {
    if (!DirectionFixed) Facing = Direction;
    if (!CanMove(kNoSource, kNoSource, targetY, targetX)) return;
  }
  const int32_t landingX = map.WrapX(targetX), landingY = map.WrapY(targetY);
  // Shifts the start by as much as wrapping moved the landing, so the arc stays in one piece
  // across the edge. On a width of 20, from 19 to 21 lands on 1 and starts at -1.
  JumpStartX = landingX + X - targetX;
  JumpStartY = landingY + Y - targetY;
  Jumping = 1;
  StepRemaining = kFullStep;
  X = landingX;
  Y = landingY;
}

// ---- forced routes and the route interpreter

void TLcfgCharacter::StartForcedRoute(const uint8_t* bytes, size_t length, bool skippable, bool repeat,
                                      int32_t frequency) {
  // When one forced route replaces another, MoveFrequency holds the first route's value, so the
  // saved one must not be overwritten.
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
  Locked = 0;
  ForcedRouteDone = 0;
  ForcedRouteIndex = 0;
  ForcedRouteActive = 1;
  // Larger than any wait set here, so the first command need not wait.
  StopCount = 65535;
  MoveFrequency = frequency;
  if (MoveFrequency != SavedFrequency) MoveWait = MoveWaitFor(MoveFrequency);
  ForcedRoute.Repeat = repeat;
  ForcedRoute.Skippable = skippable;
  ForcedRoute.SetEncoded(bytes, length);
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

void TLcfgCharacter::EndForcedRoute() {
  // Without this test, a call with no forced route running would put an old frequency back.
  if (ForcedRouteActive) {
    MoveFrequency = SavedFrequency;
    MoveWait = MoveWaitFor(MoveFrequency);
  }
  ForcedRouteActive = 0;
  ForcedRouteDone = 0;
}

// Changes Direction only; the callers decide about Facing. The code must not be negative, which
// they check, because everything up to 7 is cast unseen. MoveForward has no case and keeps the
// direction.
void TLcfgCharacter::applyDirectionCode(int32_t code) {
  if (code <= rcMoveUpLeft) {
    Direction = static_cast<uint8_t>(code);
    return;
  }
  switch (code) {
    case rcMoveRandom: case rcFaceRandom: return FaceRandom();
    case rcMoveTowardHero: case rcFaceHero: return TurnTowardsHero();
    case rcMoveAwayFromHero: case rcFaceAwayFromHero: return TurnAwayFromHero();
    case rcFaceUp: case rcFaceRight: case rcFaceDown: case rcFaceLeft:
      Direction = static_cast<uint8_t>(code - rcFaceUp);
      return;
    case rcTurnRight90: return TurnRight90();
    case rcTurnLeft90: return TurnLeft90();
    case rcTurn180: return Turn180();
    case rcTurnRandom90: return TurnRandom90();
  }
}

// The direction and facing passed in are those from before the command. A blocked step on a
// skippable route restores them and goes on; on any other route the index stays, so the same
// command is tried again on a later call.
void TLcfgCharacter::routeStep(const TLcfMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing,
                               bool keepFacing) {
  MoveStep(Direction);
  const bool moved = StepRemaining > 0;
  if (moved || route.Skippable) ++index;
  if (!moved && route.Skippable) {
    Direction = direction;
    Facing = facing;
  }
  if (keepFacing) Facing = facing;
  MoveWait = MoveWaitFor(MoveFrequency);
}

void TLcfgCharacter::routeTurn(int32_t code, int32_t& index) {
  // Turns start from what is seen, not from the last movement, which can differ after a move with
  // fixed facing. Facing is then set even when DirectionFixed is on.
  Direction = Facing;
  applyDirectionCode(code);
  Facing = Direction;
  ++index;
  MoveWait = MoveWaitFor(MoveFrequency) / 2;
  StopCount = 0;
}

// Folds the commands up to EndJump into one landing point: right, right, up gives +2, -1. Face
// codes only steer a later MoveForward, and other codes in between are passed over. Without an
// EndJump it returns false with the index at the end of the route, and no jump is made.
bool TLcfgCharacter::routeJump(const TLcfMoveRoute& route, int32_t& index) {
  const uint8_t direction = Direction, facing = Facing;
  const int32_t begin = index;
  ++index;
  int32_t landingX = X, landingY = Y;
  for (;; ++index) {
    if (index >= route.Count()) return false;
    const int32_t code = route.GetCommand(index).Code;
    if (code == rcEndJump) break;
    // The hero-relative codes look from the character's tile, not the landing point.
    if ((code >= 0 && code <= rcMoveAwayFromHero) || (code >= rcFaceUp && code <= rcFaceAwayFromHero))
      applyDirectionCode(code);
    if (code >= 0 && code <= rcMoveForward) {
      landingX += DirectionDx(Direction);
      landingY += DirectionDy(Direction);
    }
  }
  ++index;
  MoveWait = MoveWaitFor(MoveFrequency);
  Jump(landingX, landingY);
  // The jump was refused. A skippable route carries on after EndJump as if nothing had turned;
  // otherwise the index goes back to BeginJump, and the caller stops because it has not advanced.
  if (StepRemaining == 0) {
    if (route.Skippable) {
      Direction = direction;
      Facing = facing;
    } else {
      index = begin;
    }
  }
  return true;
}

// Runs as many commands as fit in one call: those that neither move nor wait follow each other at
// once. The index belongs to the caller and carries the place in the route from call to call.
void TLcfgCharacter::RunMoveRoute(const TLcfMoveRoute& route, int32_t& index, bool forced) {
  if ((forced && !ForcedRouteActive) || route.Count() == 0) return;
  // An index from elsewhere that the route cannot go on from restarts it, so
  // that the loop below always comes round to where it began.
  if (index < 0 || index > route.Count()) index = 0;
  const int32_t start = index;
  for (;;) {
    if (StepRemaining >= 1 || StopCount < MoveWait) return;
    if (index >= route.Count()) {
      if (forced) ForcedRouteDone = 1;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      // A full lap from the first command has passed without a wait. Going on would loop for ever
      // on a repeating route made only of, say, switch commands.
      if (start == 0) return;
    }
    const int32_t before = index;
    const uint8_t direction = Direction, facing = Facing;
    const TLcfMoveRouteItem& command = route.GetCommand(index);
    const int32_t code = command.Code;
    if (code >= 0 && code <= rcMoveAwayFromHero) {
      applyDirectionCode(code);
      routeStep(route, index, direction, facing, false);
    } else if (code == rcMoveForward) {
      routeStep(route, index, direction, facing, true);
    } else if (code >= rcFaceUp && code <= rcFaceAwayFromHero) {
      routeTurn(code, index);
    } else if (code == rcWait) {
      ++index;
      // At frequency 3 this is 64 / 2 + 20 = 52 frames.
      MoveWait = MoveWaitFor(MoveFrequency) / 2 + 20;
      StopCount = 0;
    } else if (code == rcBeginJump) {
      if (!routeJump(route, index)) return;
    } else {
      ++index;
      switch (code) {
        case rcLockFacing: DirectionFixed = 1; break;
        case rcUnlockFacing:
          // For these three animation types the direction stays locked whatever the route says.
          if (AnimationType != animStandardFixed && AnimationType != animContinuousFixed &&
              AnimationType != animFixedGraphic)
            DirectionFixed = 0;
          break;
        case rcSpeedUp: if (MoveSpeed < 6) ++MoveSpeed; break;
        case rcSpeedDown: if (MoveSpeed > 1) --MoveSpeed; break;
        case rcFrequencyUp: if (MoveFrequency < 8) ++MoveFrequency; break;
        case rcFrequencyDown: if (MoveFrequency > 1) --MoveFrequency; break;
        case rcSwitchOn:
        case rcSwitchOff:
          FieldWorld().System().SetSwitch(command.Switch, code == rcSwitchOn ? 1 : 0);
          FieldWorld().MapState().Events.RefreshAll();
          // The index was raised just before, so 0 can only mean that the refresh reset it. The
          // command may then no longer belong to the current route and is not read again.
          if (index == 0) return;  // a page change restarted this route
          break;
        case rcChangeGraphic: SetGraphic(command.FileName, command.Index); break;
        case rcPlaySound: {
          TLcfSound sound;
          sound.FileName = command.FileName;
          sound.Volume = command.Volume;
          sound.Tempo = command.Tempo;
          sound.Balance = command.Balance;
          FieldWorld().PlaySound(sound);
          break;
        }
        // Phasing remembers the route's wish apart from Through, so that SetHidden can put Through
        // back to it.
        case rcPhasingOn: Phasing = Through = 1; break;
        case rcPhasingOff: Phasing = Through = 0; break;
        case rcStopAnimation: AnimationStopped = 1; break;
        case rcResumeAnimation: AnimationStopped = 0; break;
        // Stops at 7, which leaves an opacity of 255 - 210 = 45.
        case rcTransparencyUp: if (Transparency < 7) ++Transparency; break;
        case rcTransparencyDown: if (Transparency > 0) --Transparency; break;
      }
    }
    // An unchanged index is a blocked move to be retried later; the starting index means the route
    // has come full circle in this call.
    if (index == before || index == start) return;
  }
}

// ---- where it shows

int32_t TLcfgCharacter::ScreenX() const {
  const TLcfgMap& map = FieldWorld().MapState();
  const int32_t r = StepRemaining;
  int32_t x;
  if (Jumping) {
    // Blends start and landing tile by the remaining distance: from tile 2 to 4 with r at 128
    // gives 768 / 16 = 48, which is tile 3. The 8 moves to the middle of the tile, and the scroll
    // position is in sixteenths of a pixel.
    x = ((256 - r) * X + r * JumpStartX) / 16 - map.ScrollX / 16 + 8;
  } else {
    x = X * 16 - map.ScrollX / 16 + 8;
    // X is already the target, so the remaining way is taken back. Rounding up to the right and
    // down to the left both round the position towards the left.
    if (DirectionDx(Direction) > 0) x -= ceilDiv16(r);
    else if (DirectionDx(Direction) < 0) x += r / 16;
  }
  if (map.LoopsHorizontally()) {
    const int32_t span = map.Width() * 16;
    while (x < -8) x += span;
    while (x >= span + 8) x -= span;
  }
  return x;
}

int32_t TLcfgCharacter::ScreenY() const {
  const TLcfgMap& map = FieldWorld().MapState();
  const int32_t r = StepRemaining;
  int32_t y;
  if (Jumping) {
    y = ((256 - r) * Y + r * JumpStartY) / 16 - map.ScrollY / 16 + 16;
  } else {
    // The 16 puts the point on the bottom edge of the tile, where the feet are.
    y = Y * 16 - map.ScrollY / 16 + 16;
    if (DirectionDy(Direction) < 0) y += r / 16;
    else if (DirectionDy(Direction) > 0) y -= ceilDiv16(r);
  }
  if (map.LoopsVertically()) {
    const int32_t span = map.Height() * 16;
    while (y < 0) y += span;
    while (y >= span) y -= span;
  }
  return y;
}

bool TLcfgCharacter::IsNearScreen() {
  const int32_t x = ScreenX(), y = ScreenY();
  // The 320 x 240 screen with a margin of 32 pixels on each side.
  return x >= -32 && x <= 352 && y >= -32 && y <= 272;
}

int32_t TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over the jump: 0 at the start with 256 left, 12 pixels at 192, 16 at the middle,
  // and back to 0.
  const int32_t d = std::abs(StepRemaining - 128);
  return 16 - d * d / 1024;
}

int32_t TLcfgCharacter::TerrainUnder() const {
  const TLcfgMap& map = FieldWorld().MapState();
  return map.ChipSet().TerrainOf(map.LowerTileAt(X, Y));
}

int32_t TLcfgCharacter::BushDepth() const {
  // Since X and Y change when a step begins, the depth is already that of the tile being entered.
  if (Jumping || Aloft || Layer != layerSame) return 0;
  const TLcfGroundItem* terrain = GameDataBase().Terrain.Find(TerrainUnder());
  return terrain ? terrain->BushMode : 0;
}

bool TLcfgCharacter::IsOnSameTile(const TLcfgCharacter& vehicle) const {
  // Both must be at rest, because sharing coordinates during a step does not yet mean standing
  // together.
  return X == vehicle.X && Y == vehicle.Y && StepRemaining == 0 && vehicle.StepRemaining == 0;
}

void TLcfgCharacter::Flash(int32_t red, int32_t green, int32_t blue, double strength, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashFrames = frames;
}

void TLcfgCharacter::SetHidden(bool hidden) {
  Hidden = hidden;
  Through = Phasing;
}

void TLcfgCharacter::drawAt(TNimbusBoard& board, int32_t x, int32_t y) {
  TFieldWorld& world = FieldWorld();
  if (CharsetName.empty()) {
    TLcfChipSetGraphic& chips = world.MapGraphics().ChipSetGraphic;
    chips.SetOpacityLevel(Transparency);
    // Turns the foot point into the top-left corner of the tile. The opacity is put back
    // afterwards because the map's own tiles are drawn from the same sheet.
    chips.DrawTile(board, x - 8, y - 16, world.System().FrameCount, CharsetIndex + 10000);
    chips.SetOpacityLevel(0);
    return;
  }
  drawSprite(board, x, y);
}

void TLcfgCharacter::drawSprite(TNimbusBoard& board, int32_t x, int32_t y) {
  TFieldWorld& world = FieldWorld();
  TLcfCharSetGraphic& sets = world.MapGraphics().CharSetGraphic;
  int32_t index = sets.IndexOfCharSet(CharsetName);
  if (index < 0) index = sets.UseCharSet(CharsetName);
  TNimbusSheet& sheet = sets.SheetOf(index);
  // Characters using the same set share its sheet, so flash, tone and opacity are set anew before
  // each drawing.
  sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int32_t>(std::nearbyint(FlashStrength)), true);
  world.ApplyScreenTone(sheet);
  sets.OpacityLevel = Transparency;
  sets.DrawCharacter(board, x, y, BushDepth(), AnimFrame, Facing, CharsetIndex, index);
  sets.OpacityLevel = 0;
}

void TLcfgCharacter::Draw(TNimbusBoard& board) {
  if (!Active) return;
  TFieldWorld& world = FieldWorld();
  const TLcfgMap& map = world.MapState();
  const int32_t x = ScreenX() + world.ShakeX();
  const int32_t y = ScreenY() + world.ShakeY() - JumpHeight();
  drawAt(board, x, y);
  // A small looping map shows the character again one map further on.
  const int32_t w = map.Width() * 16, h = map.Height() * 16;
  // 21 tiles are 336 pixels, little more than the screen's 320, and 16 are 256 against 240, so
  // both ends of the map can show at once. On a map 20 wide, a character at 5 appears again at
  // 325.
  const bool copyX = map.LoopsHorizontally() && map.Width() <= 21;
  const bool copyY = map.LoopsVertically() && map.Height() <= 16;
  if (copyX) drawAt(board, x + w, y);
  if (copyX && copyY) drawAt(board, x + w, y + h);
  if (copyY) drawAt(board, x, y + h);
}

}  // namespace veldra
