// The base of the nine scenes: the transition boards and the frame, fade and
// flash operations every scene uses.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/NimbusSheet.h"

#include <cstdint>

namespace veldra {

class TLcfScene {
 public:
  TLcfScene();
  virtual ~TLcfScene() = default;

  // Clears both boards; scenes extend it to forget all per-game state.
  virtual void Reset();
  // Called by the main loop while this scene is current.
  virtual void Update() = 0;
  // Draws the scene's complete picture into the logical screen.
  virtual void Draw() = 0;

  // Draws and presents unless the loop lags, then waits for the next frame.
  void DrawFrame();
  // Brightness of the logical screen rises by `step` a frame up to 100.
  void FadeIn(double step);
  // Brightness falls by `step` a frame down to 0.
  void FadeOut(double step);
  // Two runs of ten frames at brightness 200, 190 ... 110, then 100.
  void Flash();
  // Reveals the scene's picture from what the screen shows now, with one of
  // the twenty transition types (0 fade ... 19 instant).
  void ShowScreen(int32_t type);
  // Hides the scene's picture, leaving black.
  void EraseScreen(int32_t type);

  TNimbusBoard OldScreen;
  TNimbusBoard NewScreen;

 protected:
  // The end of a fade or flash: draw, present and flush the input.
  void finishEffect();
  // The point the zoom transition closes on or opens from: the screen's centre,
  // or the hero on the map.
  virtual void TransitionCentre(int32_t& x, int32_t& y) const {
    x = 160;
    y = 120;
  }
  bool Entered = false;

 private:
  void runTransition(int32_t type, bool show);
  void crossFade();
};

}  // namespace veldra
