/*
 * Runs the title screen from entry to the chosen command. On each visit the first Update() enters
 * the scene, which plays the logo if it is due, looks for a save and builds the command window;
 * from then on Update() waits for a decision and acts on the cursor row. What differs between
 * visits hangs on fresh_ and Startup().ShowLogo, so a return from the load screen skips the logo
 * and the slow fade. Draw() puts the window over a cached backdrop.
 */
#include "app/LS_Title.h"

#include <algorithm>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "app/SaveHost.h"
#include "game/GamePictures.h"
#include "game/GR_System.h"

namespace veldra {

namespace {
constexpr int32_t kNewGameTerm = 114, kContinueTerm = 115, kShutDownTerm = 117;
constexpr int32_t kUnavailableColor = 3;
}  // namespace

TLcfTitleScene::TLcfTitleScene() : window_(GameForm().WindowHost) {}

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  fresh_ = true;
  picture_.Free();
  backdropBrightness_ = -1;
  window_.Release();
}

// Ten frames pass before the logo loads. It then stays for 20 frames whatever is held and for up
// to 60 more, which a held decision key cuts short: 20 to 80 frames between the two fades.
void TLcfTitleScene::showLogo() {
  for (int i = 0; i < 10; ++i) DrawFrame();
  picture_.LoadFromXyzResource("LOGO1", true);
  backdropBrightness_ = -1;
  FadeIn(10);
  TNimbusDraw& draw = *GameForm().NimbusDraw;
  draw.ResetTiming();
  for (int i = 0; i < 20; ++i) DrawFrame();
  TMultiInput& input = *GameForm().Input;
  for (int i = 0; i < 60; ++i) {
    input.Update();
    if (input.IsHeld(ibDecision)) break;
    DrawFrame();
  }
  input.Flush();
  FadeOut(10);
  // Cleared only after the fade-out, because Draw() shows the picture while ShowLogo or ShowTitle
  // is set; with the title off, clearing it earlier would hide the logo.
  Startup().ShowLogo = false;
}

void TLcfTitleScene::enter() {
  Entered = true;
  picture_.SetSize(320, 240);
  backdropBrightness_ = -1;
  if (fresh_ && Startup().ShowLogo) showLogo();

  TLcfgSaveData& saves = *GameForm().SaveData;
  continueEnabled_ = false;
  // Stops at the first slot whose header reads and has a time above 0, so one usable save is
  // enough to enable continue.
  for (int32_t slot = 1; slot <= kSaveSlotCount && !continueEnabled_; ++slot)
    continueEnabled_ = saves.LoadHeader(slot) && saves.Header.SaveTime > 0;

  LoadGamePicture(picture_, GameDataBase().System.TitlePicture, "Title");
  backdropBrightness_ = -1;
  const bool showTitle = Startup().ShowTitle;
  TLcfgSystem& system = GameSystem();
  if (showTitle) system.PlayMusic(system.GetMusic(smTitle), false);

  const TLcfVocabulary& words = GameDataBase().Vocabulary;
  const std::string* texts[3] = {&words.Term(kNewGameTerm), &words.Term(kContinueTerm), &words.Term(kShutDownTerm)};
  size_t longest = 0;
  for (const std::string* t : texts) longest = std::max(longest, t->size());
  // Six pixels a byte plus 8 on each side: a longest term of 8 bytes gives 6 * 8 + 16 = 64, and
  // left = 160 - 32 = 128 centres it on a 320-wide screen.
  const int32_t width = 6 * static_cast<int32_t>(longest) + 16;
  const int32_t left = 160 - width / 2;

  if (showTitle && fresh_) FadeIn(3);
  window_.Setup(left, showTitle ? 148 : 88, showTitle && fresh_, 64, width);
  for (int32_t row = 0; row < 3; ++row)
    window_.DrawText(8, 8 + 16 * row, true, row == 1 && !continueEnabled_ ? kUnavailableColor : 0, *texts[row]);
  window_.SetActive(true);
  if (!fresh_) window_.SetCursor(1);
  FadeIn(20);
}

void TLcfTitleScene::leave() {
  FadeOut(20);
  TNimbusDraw& draw = *GameForm().NimbusDraw;
  draw.ScreenBoard.Clear();
  draw.Present();
  Reset();
  // Must follow Reset(), which sets fresh_ back to true.
  fresh_ = false;  // back from the load screen: no logo, no slow fade, the cursor on continue
}

void TLcfTitleScene::Update() {
  if (!Entered) enter();
  window_.Update();
  TMultiInput& input = *GameForm().Input;
  if (!window_.IsReady() || !input.IsPressed(ibDecision)) return;

  TLcfgSystem& system = GameSystem();
  TNimbusDraw& draw = *GameForm().NimbusDraw;
  switch (window_.CursorIndex) {
    case 0:  // new game
      system.PlaySystemSound(ssDecision);
      system.FadeOutMusic(800);
      leave();
      for (int i = 0; i < 48; ++i) draw.WaitFrame();
      system.StopMusic();
      for (int i = 0; i < 16; ++i) draw.WaitFrame();
      system.Scene = kSceneField;
      GameForm().SaveData->NewGame(*GameForm().MapTree);
      if (TLcfScene* field = GameForm().Scenes[kSceneField].get()) field->FadeIn(3);
      break;
    case 1:  // continue
      // The greyed row can still be chosen, so the refusal happens here.
      if (!continueEnabled_) {
        system.PlaySystemSound(ssBuzzer);
        break;
      }
      system.PlaySystemSound(ssDecision);
      leave();
      OpenSaveFileScene(false, false);
      break;
    case 2:  // shut down
      if (GameForm().Options().NoShutDown) {  // a long run of random input ends at its frame limit only
        system.PlaySystemSound(ssBuzzer);
        break;
      }
      system.PlaySystemSound(ssDecision);
      system.FadeOutMusic(400);
      FadeOut(4);
      draw.Terminate();
      break;
  }
}

void TLcfTitleScene::Draw() {
  if (!Entered) return;
  TNimbusBoard& screen = GameForm().NimbusDraw->ScreenBoard;
  const bool showPicture = Startup().ShowLogo || Startup().ShowTitle;
  // The test covers brightness, size and the picture flag but not the picture's content, so code
  // that changes picture_ must set backdropBrightness_ to -1 itself.
  if (backdropBrightness_ != screen.Brightness || backdropPicture_ != showPicture ||
      backdrop_.Width() != screen.Width() || backdrop_.Height() != screen.Height()) {
    backdrop_.SetSize(screen.Width(), screen.Height());
    backdrop_.Brightness = screen.Brightness;
    // The background colour shows only where the picture does not cover the screen.
    if (!showPicture || picture_.Transparent || picture_.Opacity < 255 || picture_.Width() < screen.Width() ||
        picture_.Height() < screen.Height()) {
      TPaletteEntry back = GameSystem().SkinGraphic().BackgroundColor();
      backdrop_.FillColor(backdrop_.Bounds(), back.Red, back.Green, back.Blue);
    }
    if (showPicture) backdrop_.DrawSheet(0, 0, picture_.Bounds(), picture_);
    backdropBrightness_ = screen.Brightness;
    backdropPicture_ = showPicture;
  }
  screen.CopyBoard(0, 0, backdrop_.Bounds(), backdrop_);
  window_.Draw();
}

}  // namespace veldra
