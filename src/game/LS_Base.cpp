/*
 * Paces a scene's frames and moves the screen's brightness. The fades and the flash set
 * Brightness, call DrawFrame for each step and finishEffect once, so the final picture appears
 * even if lag skipped drawing. DrawFrame waits in either case, so lag costs pictures, not steps.
 */
#include "game/LS_Base.h"

#include <algorithm>

#include "platform/Display.h"
#include "game/GameGlobals.h"
#include "engine/NimbusDraw.h"
#include "input/MultiInput.h"

namespace veldra {

TLcfScene::TLcfScene()
    : OldScreen(platform::kScreenWidth, platform::kScreenHeight),
      NewScreen(platform::kScreenWidth, platform::kScreenHeight) {}

void TLcfScene::Reset() {
  OldScreen.Clear();
  NewScreen.Clear();
  Entered = false;
}

void TLcfScene::DrawFrame() {
  TNimbusDraw& draw = GameDisplay();
  if (draw.Lag() < draw.MaxLag() / 2) {
    Draw();
    draw.Present();
  }
  draw.WaitFrame();
}

void TLcfScene::finishEffect() {
  Draw();
  GameDisplay().Present();
  GameInput().Flush();
}

void TLcfScene::FadeIn(double step) {
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  if (step <= 0) screen.Brightness = 100;  // a step that never arrives would loop for ever
  // Kept as a double so that fractional steps add up: with step 0.5 from 0 the brightness goes 0,
  // 1, 1, 2, while adding to the integer would never leave 0.
  double level = screen.Brightness;
  while (screen.Brightness < 100) {
    level += step;
    screen.Brightness = std::min(static_cast<int32_t>(level), 100);
    DrawFrame();
  }
  finishEffect();
}

void TLcfScene::FadeOut(double step) {
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  if (step <= 0) screen.Brightness = 0;
  double level = screen.Brightness;
  while (screen.Brightness > 0) {
    level -= step;
    screen.Brightness = std::max(static_cast<int32_t>(level), 0);
    DrawFrame();
  }
  finishEffect();
}

void TLcfScene::Flash() {
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  for (int run = 0; run < 2; ++run)
    for (int32_t b = 200; b > 100; b -= 10) {
      screen.Brightness = b;
      DrawFrame();
    }
  screen.Brightness = 100;
  finishEffect();
}

}  // namespace veldra
