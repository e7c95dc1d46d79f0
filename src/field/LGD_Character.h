// Everything that stands and walks on a map at run time: the hero, the
// vehicles and the map events derive from TLcfgCharacter. It carries the
// position, the smooth step between tiles, turning, jumps, the walking
// animation, the move-route interpreter, passability and collision tests and
// the drawing of the sprite. Subclasses choose each move in DecideMove.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "engine/NimbusSheet.h"

namespace veldra {

// Directions; facings use only the first four.
enum TDirection : uint8_t { dirUp, dirRight, dirDown, dirLeft, dirUpRight, dirDownRight, dirDownLeft, dirUpLeft };
// Layers relative to the hero.
enum TCharacterLayer : uint8_t { layerBelow, layerSame, layerAbove };
// Animation types.
enum TAnimationType : uint8_t {
  animStandard, animContinuous, animStandardFixed, animContinuousFixed, animFixedGraphic, animSpin
};

// CanMove without a source tile (the landing test of a jump).
inline constexpr int32_t kNoSource = std::numeric_limits<int32_t>::max();
// One tile in 1/256 tile.
inline constexpr int32_t kFullStep = 256;

// The motion timing table, by speed 1..6 and frequency 1..8 (values outside
// are taken at the nearest bound).
int32_t MoveWaitFor(int32_t frequency);
int32_t MovingPatternTime(int32_t speed);
int32_t StandingPatternTime(int32_t speed);
int32_t SpinTime(int32_t speed);
int32_t WalkProgress(int32_t speed);
int32_t JumpProgress(int32_t speed);

// The column and row change of one step in a direction (diagonals on both axes).
int32_t DirectionDx(int32_t direction);
int32_t DirectionDy(int32_t direction);

// Whether `index` is a place a route may go on from: 0 to the command count,
// and not inside a jump (after a BeginJump, up to and with its EndJump).
bool IsValidRouteIndex(const TLcfMoveRoute& route, int32_t index);

class TLcfgCharacter : public TCatalogItem {
 public:
  explicit TLcfgCharacter(int32_t id);

  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The reset values; the forced route emptied (repeat on).
  void Clear() override;
  // The record; then a forced-route index that cannot be gone on from
  // restarts the route, and the frequency to restore is the current one.
  void LoadFromStream(ReadStream& s) override;

  virtual bool IsNearScreen();
  virtual bool CollidesWith(TLcfgCharacter& other, bool belowTileBlocks);
  // From (fromX, fromY) to (toX, toY); fromX kNoSource for no source.
  virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX);
  virtual void MoveStep(int32_t direction);
  virtual void AdvanceStep(int32_t amount);
  virtual void UpdateAnimation();
  // Chooses and starts the next move; called while no step is in progress.
  virtual void DecideMove() = 0;
  virtual void UpdateFacing();
  virtual void SetGraphic(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  // Once per frame.
  virtual void Update();
  virtual void Draw(TNimbusBoard& board);

  void StartForcedRoute(const uint8_t* bytes, size_t length, bool skippable, bool repeat, int32_t frequency);
  void EndForcedRoute();
  // Runs commands of `route` from `index` until one takes time.
  void RunMoveRoute(const TLcfMoveRoute& route, int32_t& index, bool forced);
  void Jump(int32_t targetX, int32_t targetY);

  void TurnTowards(int32_t x, int32_t y);
  void TurnTowardsHero();
  void TurnAwayFromHero();
  void TurnLeft90();
  void TurnRight90();
  void Turn180();
  void TurnRandom90();
  void FaceRandom();
  // The passability side code (0 down, 1 left, 2 right, 3 up, 4 stand) of
  // the move from one tile to the other.
  int32_t DirectionTo(int32_t fromX, int32_t fromY, int32_t toY, int32_t toX) const;

  // Centre x and bottom y on the screen.
  int32_t ScreenX() const;
  int32_t ScreenY() const;
  int32_t JumpHeight() const;
  // The bush mode the sprite is drawn with (0 whole).
  int32_t BushDepth() const;
  // The terrain id of the lower tile under the character.
  int32_t TerrainUnder() const;
  bool IsOnSameTile(const TLcfgCharacter& vehicle) const;
  void Flash(int32_t red, int32_t green, int32_t blue, double strength, int32_t frames);
  void SetHidden(bool hidden);

  uint8_t Active = 1;
  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  uint8_t Direction = dirDown;
  uint8_t Facing = dirDown;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
  int32_t StepRemaining = 0;
  int32_t MoveFrequency = 2;
  uint8_t Layer = layerSame;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = animStandard;
  uint8_t DirectionFixed = 0;
  int32_t MoveSpeed = 3;
  TLcfMoveRoute ForcedRoute;
  uint8_t ForcedRouteActive = 0;
  int32_t ForcedRouteIndex = 0;
  uint8_t ForcedRouteDone = 0;
  uint8_t Hidden = 0;
  uint8_t Phasing = 0;
  uint8_t AnimationStopped = 0;
  uint8_t Through = 0;
  int32_t StopCount = 0;
  int32_t AnimCount = 0;
  int32_t MoveWait = 0;
  uint8_t Jumping = 0;
  int32_t JumpStartX = 0;
  int32_t JumpStartY = 0;
  uint8_t Locked = 0;
  uint8_t Aloft = 0;
  std::string CharsetName;
  int32_t CharsetIndex = 0;
  uint8_t UpdatedThisFrame = 0;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  // MoveFrequency to restore when the forced route ends; not saved.
  int32_t SavedFrequency = 2;

 protected:
  // The sprite of CharsetName with its centre x and bottom y at (x, y), with
  // the character's flash, the screen tone and its transparency.
  void drawSprite(TNimbusBoard& board, int32_t x, int32_t y);

 private:
  // One route step in Direction; `direction` and `facing` are those before
  // the command. MoveForward keeps the facing.
  void routeStep(const TLcfMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing, bool keepFacing);
  void routeTurn(int32_t code, int32_t& index);
  // False when the route ends before the jump's EndJump.
  bool routeJump(const TLcfMoveRoute& route, int32_t& index);
  // Sets Direction for a movement or turning code (0..10, 12..22).
  void applyDirectionCode(int32_t code);
  void drawAt(TNimbusBoard& board, int32_t x, int32_t y);
};

}  // namespace veldra
