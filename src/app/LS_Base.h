// The base of the nine scenes: the transition boards and the frame, fade and
// flash operations every scene uses.
#pragma once

#include <algorithm>
#include <cstddef>

#include "engine/NimbusSheet.h"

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

  TNimbusBoard OldScreen;
  TNimbusBoard NewScreen;

 protected:
  // The end of a fade or flash: draw, present and flush the input.
  void finishEffect();
  bool Entered = false;
};

}  // namespace veldra
