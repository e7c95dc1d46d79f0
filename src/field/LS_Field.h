// The map screen, scene 0: one frame of the field world per update in a fixed
// order (common events, characters, message window, timers, the screen
// effects and pictures, the foreground interpreter, the pending teleport), the
// drawing of the map with its characters by layer and row, the weather and
// the pictures, and the hand-overs to battle, the inn rest and game over.
#pragma once

#include <cstdint>

#include "game/LS_Base.h"

namespace veldra {

class TLcfFieldScene : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Directions after a teleport: 0 keep, 1 up, 2 right, 3 down, 4 left.
  void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction);
  // Carries out a pending teleport, with its erase and show transitions.
  void ProcessTeleport();
  void StartBattle();
  // The inn: the fee has been paid already.
  void RestAtInn();
  // A party whose every member is down ends the game.
  void CheckGameOver();
  // One frame of the map events and common events, without the hero.
  void UpdateEventsOnly();

  bool TeleportPending() const { return teleportPending_; }
  // Draw this frame even when the loop is late.
  bool MustDraw = false;

 protected:
  void TransitionCentre(int32_t& x, int32_t& y) const override;

 private:
  void drawMap();
  void drawTimers();

  bool teleportPending_ = false;
  int32_t teleportMap_ = 0, teleportX_ = 0, teleportY_ = 0;
  int32_t teleportDirection_ = 0;
  // Set while ProcessTeleport runs: a teleport an event asks for meanwhile is
  // taken by the running loop instead of a nested one.
  bool teleporting_ = false;
};

}  // namespace veldra
