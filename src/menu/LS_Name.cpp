/*
 * Runs the name entry as a scene driven by Update and Draw. The first Update copies the host's
 * request, builds the windows and fades in; later ones turn the decision and cancel buttons into
 * changes to the text held by the name window. The actor is written to only when the done cell is
 * chosen with a non-empty name, after which the scene resets itself and hands control to the
 * field.
 */
#include "menu/LS_Name.h"

#include "game/GR_System.h"
#include "game/GamePictures.h"
#include "game/LGD_System.h"
#include "game/SceneRequests.h"
#include "input/MultiInput.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {
constexpr int32_t kFadeStep = 20;
constexpr size_t kAppendLimit = 10;  // a name longer than this takes nothing more
}  // namespace

TLcfNameScene::TLcfNameScene(TNameHost& host)
    : host_(host),
      faceWindow_(host.Windows()),
      name_(host.Windows(), [&host](std::string_view text) { return host.CharacterLength(text); }),
      grid_(host.Windows()) {
  face_.Transparent = true;
}

void TLcfNameScene::Reset() {
  TLcfScene::Reset();
  faceWindow_.Release();
  name_.Release();
  grid_.Release();
  face_.Clear();
  TNameRequest& request = host_.Request();
  // The request is wiped too, so it has to be filled in after a reset and before the first Update.
  request.ActorId = request.Page = request.ShowCurrentName = 0;
  actorId_ = page_ = 0;
}

void TLcfNameScene::enter() {
  const TNameRequest& request = host_.Request();
  actorId_ = request.ActorId;
  // Anything but 1 becomes page 0, which keeps the switch 1 - page_ within 0 and 1.
  page_ = request.Page == 1 ? 1 : 0;
  const TLcfgPlayerItem& actor = host_.Actors().ActorById(actorId_);
  // A face the game does not have, or a cell beyond its picture, shows none.
  face_.Clear();
  const int32_t index = actor.GetFaceIndex();
  // Faces lie four to a row in 48-pixel cells: index 6 is cut from x 96, y 48.
  if (index >= 0) LoadGamePicture(face_, actor.GetFaceSetName(), "FaceSet", index % 4 * 48, index / 4 * 48);

  host_.Windows().Screen().Clear();
  host_.Present();
  Entered = true;
  faceWindow_.Setup(32, 8, false, 64, 64);
  name_.SetupWindow();
  grid_.SetupWindow();
  grid_.SetPage(page_);
  name_.SetName(request.ShowCurrentName != 0 ? actor.GetName() : std::string());
  FadeIn(kFadeStep);
}

void TLcfNameScene::leave() {
  FadeOut(kFadeStep);
  host_.Windows().Screen().Clear();
  host_.Present();
  Reset();
  host_.System().Scene = kSceneField;
}

bool TLcfNameScene::pressed(int32_t button) { return (host_.PressedButtons() & ButtonBit(button)) != 0; }

void TLcfNameScene::Update() {
  if (!Entered) enter();
  faceWindow_.Update();
  name_.Update();
  grid_.Update();
  TLcfgSystem& system = host_.System();
  if (pressed(ibDecision)) {
    const int32_t column = grid_.Column(), row = grid_.Row();
    const std::string& name = name_.Name();
    if (row == TLcfNameInputWindow::kCommandRow && column == TLcfNameInputWindow::kDoneColumn) {
      system.PlaySystemSound(ssDecision);
      TLcfgPlayerItem& actor = host_.Actors().ActorById(actorId_);
      if (!name.empty()) {
        actor.SetName(name);
        leave();
        // The windows are released by now, so the cancel check below must not run.
        return;
      }
      name_.SetName(actor.GetName());  // an empty name is refused: the current one comes back
    } else if (row == TLcfNameInputWindow::kCommandRow && column == TLcfNameInputWindow::kPageSwitchColumn) {
      system.PlaySystemSound(ssDecision);
      page_ = 1 - page_;
      grid_.SetPage(page_);
    } else if (name.size() > kAppendLimit) {
      system.PlaySystemSound(ssBuzzer);
    } else {
      system.PlaySystemSound(ssDecision);
      name_.SetName(name + std::string(grid_.CurrentText()));
      // A full name moves the cursor to the done cell.
      if (name_.Name().size() == kMaxNameBytes)
        grid_.SetCell(TLcfNameInputWindow::kDoneColumn, TLcfNameInputWindow::kCommandRow);
    }
  }
  if (pressed(ibCancel)) {
    system.PlaySystemSound(ssCancel);
    name_.SetName(NameAfterCancel(name_.Name(), [this](std::string_view text) { return host_.CharacterLength(text); }));
  }
}

void TLcfNameScene::Draw() {
  if (!Entered) return;
  TNimbusBoard& screen = host_.Windows().Screen();
  const TPaletteEntry back = host_.Windows().SystemGraphic().BackgroundColor();
  screen.FillColor(screen.Bounds(), back.Red, back.Green, back.Blue);
  faceWindow_.Draw();
  name_.Draw();
  grid_.Draw();
  // Centres the 48-pixel face in the 64-pixel window at 32, 8, leaving 8 pixels on each side.
  screen.DrawSheet(40, 16, face_.Bounds(), face_);
}

}  // namespace veldra
