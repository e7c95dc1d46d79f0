#include "menu/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "engine/NimbusDraw.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "game/GR_System.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"

namespace veldra {

namespace {

constexpr int32_t kLevelTerm = 128, kHpTerm = 129, kSavePromptTerm = 146, kLoadPromptTerm = 147, kFileTerm = 148;
constexpr int32_t kNormalColor = 0, kLabelColor = 1, kUnavailableColor = 3;
constexpr int32_t kFaceSize = 48;
// How long a failed load's line stays up unless a key is pressed first.
constexpr int32_t kFailureLineFrames = 180;

std::string formatted(const char* format, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const std::string& term(int32_t id) { return GameDataBase().Vocabulary.Term(id); }

// Errors that end the visit rather than the save or load: F12 and the end of
// the program go on to the main loop.
bool endsTheProgramOrTheGame(const std::exception& e) {
  return dynamic_cast<const ENimbusDrawReset*>(&e) != nullptr || dynamic_cast<const ESilentAbort*>(&e) != nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// TLcfSaveFileWindow

void TLcfSaveFileWindow::ShowSlot(int32_t slot, bool saveMode, const TLcfgSaveHeader& header) {
  Setup(0, 0, false, 64, 320);
  ItemCount = 1;
  // The cursor covers the label and the slot number only.
  CursorWidth = 6 * static_cast<int32_t>(term(kFileTerm).size()) + 15;

  slot_ = slot;
  saveTime_ = header.SaveTime;
  const bool holdsGame = saveTime_ > 0;
  DrawText(8, 8, true, holdsGame || saveMode ? kNormalColor : kUnavailableColor,
           term(kFileTerm) + '\x01' + formatted("%2d", slot));

  for (TNimbusSheet& face : faces_) {
    face.SetSize(kFaceSize, kFaceSize);
    face.Transparent = true;
    face.Clear();
  }
  if (!holdsGame) return;
  DrawText(8, 24, true, kNormalColor, header.LeaderName);
  DrawText(8, 40, true, kLabelColor, term(kLevelTerm));
  DrawText(20, 40, true, kNormalColor, formatted("%2d", header.LeaderLevel));
  DrawText(50, 40, true, kLabelColor, term(kHpTerm));
  DrawText(62, 40, true, kNormalColor, formatted("%3d", header.LeaderHp));

  for (size_t i = 0; i < faces_.size(); ++i) {
    const int32_t n = header.FaceIndex[i];
    // Only the sixteen cells of the face picture: a cell beyond it would be
    // cut from whatever else a larger picture holds.
    if (n < 0 || n >= TLcfgSaveHeader::kFaceCellCount) continue;
    LoadGamePicture(faces_[i], header.FaceName[i], "FaceSet", n % 4 * kFaceSize, n / 4 * kFaceSize);
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsOpen()) return;
  TNimbusBoard& screen = host_.Screen();
  for (size_t i = 0; i < faces_.size(); ++i)
    screen.DrawSheet(X + 96 + 56 * static_cast<int32_t>(i), Y + 8, faces_[i].Bounds(), faces_[i]);
}

// ---------------------------------------------------------------------------
// TLcfSaveFileScene

TLcfSaveFileScene::TLcfSaveFileScene(TSaveHost& host) : host_(host), help_(host.Windows()) {
  for (int32_t k = 1; k <= kSaveSlotCount; ++k)
    slots_.push_back(std::make_unique<TLcfSaveFileWindow>(host.Windows()));
}

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  help_.Release();
  SaveMode = false;
  ReturnToMenu = false;
  TopSlot = 1;
  CurrentSlot = 1;
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::enter() {
  TNimbusDraw& display = GameDisplay();
  display.ScreenBoard.Clear();
  display.Present();
  Entered = true;

  help_.Setup(0, 0, false, 32, 320);
  help_.SetText(term(SaveMode ? kSavePromptTerm : kLoadPromptTerm));
  for (int32_t k = 1; k <= kSaveSlotCount; ++k) slot(k).ShowSlot(k, SaveMode, host_.SlotHeader(k));

  if (SaveMode) {
    // The slot comes from a save file, which may hold anything.
    CurrentSlot = std::clamp(GameSystem().LastSaveSlot, 1, kSaveSlotCount);
  } else {
    // The newest game; the first of equal times, slot 1 when there is none.
    double best = -1;
    CurrentSlot = 1;
    for (int32_t k = 1; k <= kSaveSlotCount; ++k)
      if (slot(k).SaveTime() > best) {
        best = slot(k).SaveTime();
        CurrentSlot = k;
      }
  }
  TopSlot = std::max(1, CurrentSlot - 2);
  slot(CurrentSlot).SetActive(true);
  FrameCounter = 0;
  FadeIn(20);
}

void TLcfSaveFileScene::leave() {
  FadeOut(20);
  TNimbusDraw& display = GameDisplay();
  display.ScreenBoard.Clear();
  display.Present();
  Entered = false;
  help_.Release();
  FrameCounter = 0;
  ScrollOffset = 0;
}

void TLcfSaveFileScene::moveCursor() {
  TMultiInput& input = GameInput();
  TLcfgSystem& system = GameSystem();
  if (input.IsRepeated(ibDown) && CurrentSlot < kSaveSlotCount) {
    system.PlaySystemSound(ssCursor);
    slot(CurrentSlot).SetCursorVisible(false);
    ++CurrentSlot;
    slot(CurrentSlot).SetActive(true);
    if (CurrentSlot - 3 >= TopSlot) {
      ++TopSlot;
      ScrollOffset = -kSlotHeight;
    }
  }
  if (input.IsRepeated(ibUp) && CurrentSlot > 1) {
    system.PlaySystemSound(ssCursor);
    slot(CurrentSlot).SetCursorVisible(false);
    --CurrentSlot;
    slot(CurrentSlot).SetActive(true);
    if (CurrentSlot < TopSlot) {
      --TopSlot;
      ScrollOffset = kSlotHeight;
    }
  }
}

void TLcfSaveFileScene::save() {
  TLcfgSystem& system = GameSystem();
  system.PlaySystemSound(ssDecision);
  const int32_t oldSlot = system.LastSaveSlot, oldCount = system.SaveCount;
  // The file carries the new count and slot (and this scene's id).
  system.LastSaveSlot = CurrentSlot;
  ++system.SaveCount;
  try {
    host_.SaveSlot(CurrentSlot);
  } catch (const std::exception& e) {
    if (endsTheProgramOrTheGame(e)) throw;
    // Nothing was saved: the game goes on as it was, and the player may pick another slot.
    system.LastSaveSlot = oldSlot;
    system.SaveCount = oldCount;
    system.PlaySystemSound(ssBuzzer);
    help_.SetText("The game could not be saved in slot " + std::to_string(CurrentSlot) + ".");
    host_.Report("saving slot " + std::to_string(CurrentSlot) + " failed: " + e.what());
    return;
  }
  leave();
  system.Scene = ReturnToMenu ? kSceneMenu : kSceneField;
}

void TLcfSaveFileScene::load() {
  TLcfgSystem& system = GameSystem();
  if (slot(CurrentSlot).SaveTime() <= 0) {
    system.PlaySystemSound(ssBuzzer);
    return;
  }
  system.PlaySystemSound(ssDecision);
  system.FadeOutMusic(800);
  leave();
  // F12 or the end of the program during these frames gives the load up
  // before anything of it has happened.
  TNimbusDraw& display = GameDisplay();
  for (int32_t i = 0; i < 48; ++i) display.WaitFrame();
  system.StopMusic();
  for (int32_t i = 0; i < 16; ++i) display.WaitFrame();

  const int32_t chosen = CurrentSlot;
  std::string problem;
  try {
    if (!host_.LoadSlot(chosen)) problem = "the file is gone";
  } catch (const std::exception& e) {
    if (endsTheProgramOrTheGame(e)) throw;
    problem = e.what();
  }
  if (!problem.empty()) {
    host_.Report("loading slot " + std::to_string(chosen) + " failed: " + problem);
    abandonLoad("The save in slot " + std::to_string(chosen) + " could not be read.");
  }
  // The loaded state holds the id of the moment of saving, this scene's.
  system.Scene = kSceneField;
  // The saved piece starts again at once.
  system.CurrentMusic.FadeIn = 0;
  TLcfMusic music;
  music.Assign(system.CurrentMusic);
  system.PlayMusic(music, true);
  host_.EnterLoadedGame(3);
}

void TLcfSaveFileScene::abandonLoad(const std::string& line) {
  TNimbusDraw& display = GameDisplay();
  TMultiInput& input = GameInput();
  help_.Setup(0, 0, false, 32, 320);
  help_.SetText(line);
  display.ScreenBoard.Brightness = 100;
  input.Flush();
  for (int32_t i = 0; i < kFailureLineFrames; ++i) {
    display.ScreenBoard.Clear();
    help_.Draw();
    display.Present();
    display.WaitFrame();
    input.Update();
    if (input.IsPressed(ibDecision) || input.IsPressed(ibCancel)) break;
  }
  help_.Release();
  // The game was half replaced: only a fresh start is safe.
  display.RequestReset();
}

void TLcfSaveFileScene::Update() {
  if (!Entered) enter();
  help_.Update();
  for (auto& window : slots_) window->Update();
  ++FrameCounter;
  if (ScrollOffset > 0)
    ScrollOffset -= 8;
  else if (ScrollOffset < 0)
    ScrollOffset += 8;
  if (ScrollOffset == 0) moveCursor();

  TMultiInput& input = GameInput();
  TLcfgSystem& system = GameSystem();
  if (input.IsPressed(ibDecision)) {
    if (SaveMode)
      save();
    else
      load();
    if (!Entered) return;
  }
  if (input.IsPressed(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    leave();
    system.Scene = SaveMode ? (ReturnToMenu ? kSceneMenu : kSceneField) : kSceneTitle;
  }
}

void TLcfSaveFileScene::Draw() {
  if (!Entered) return;
  for (int32_t k = 1; k <= kSaveSlotCount; ++k) {
    TLcfSaveFileWindow& window = slot(k);
    window.X = 0;
    window.Y = (k - TopSlot) * kSlotHeight + 40 - ScrollOffset;
    window.Draw();
  }
  help_.Draw();
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  TLcfSystemGraphic& skin = GameSystem().SkinGraphic();
  const TPaletteEntry back = skin.BackgroundColor();
  screen.FillColor({0, 32, 320, 40}, back.Red, back.Green, back.Blue);
  screen.FillColor({0, 232, 320, 240}, back.Red, back.Green, back.Blue);
  if (FrameCounter / 20 % 2 == 0) {
    if (TopSlot > 1) skin.DrawUpArrow(152, 32);
    if (TopSlot < kSaveSlotCount - 2) skin.DrawDownArrow(152, 232);
  }
}

}  // namespace veldra
