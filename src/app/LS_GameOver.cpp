/*
 * Loads and fades in the picture on the first update, then polls for decision or cancel to fade
 * out and restart.
 */
#include "app/LS_GameOver.h"

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "game/GamePictures.h"

namespace veldra {

void TLcfGameOverScene::Reset() {
  TLcfScene::Reset();
  picture_.Free();
}

void TLcfGameOverScene::Update() {
  if (!Entered) {
    picture_.SetSize(320, 240);
    LoadGamePicture(picture_, GameDataBase().System.GameOverPicture, "GameOver");
    // Set before the fade, because Draw shows nothing while it is false.
    Entered = true;
    FadeIn(1);
  }
  TMultiInput& input = *GameForm().Input;
  if (input.IsPressed(ibDecision) || input.IsPressed(ibCancel)) {
    FadeOut(1);
    // Must precede RequestReset, which does not return here.
    Reset();
    GameForm().NimbusDraw->RequestReset();
  }
}

void TLcfGameOverScene::Draw() {
  if (!Entered) return;
  TNimbusBoard& screen = GameForm().NimbusDraw->ScreenBoard;
  screen.FillColor(screen.Bounds(), 0, 0, 0);
  screen.DrawSheet(0, 0, picture_.Bounds(), picture_);
}

}  // namespace veldra
