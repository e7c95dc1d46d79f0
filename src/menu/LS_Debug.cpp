/*
 * Drives three windows, of which the active one receives the buttons: the range list, the id list
 * and the value entry. Decision moves the focus one window deeper and cancel one back, except that
 * a switch is flipped in place. position_ holds one number per kind, page times ten plus row, from
 * which both lists are filled. The first Update after a Reset lays the windows out, so Reset must
 * run before the screen can open afresh.
 */
#include "menu/LS_Debug.h"

#include "input/MultiInput.h"
#include "game/GR_System.h"

namespace veldra {

namespace {

TDebugKind otherKind(TDebugKind kind) { return kind == dkSwitches ? dkVariables : dkSwitches; }

}  // namespace

TLcfDebugScene::TLcfDebugScene(TDebugHost& host)
    : RangeWindow(host.Windows()), ListWindow(host.Windows(), host), ValueWindow(host.Windows()), host_(host) {}

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  laidOut_ = false;
  RangeWindow.Release();
  ListWindow.Release();
  // A reset may come while a value is being typed.
  ValueWindow.Release();
}

// 100 entries still fit page 0; 101 give page 1.
int32_t TLcfDebugScene::lastPage(TDebugKind kind) const {
  const int32_t count = host_.Count(kind);
  return count > 0 ? (count - 1) / 100 : 0;
}

// Position 23 with list cursor 4 gives 23 * 10 + 4 + 1 = 235, the fifth id of the block that
// starts at 231.
int32_t TLcfDebugScene::selectedId() const { return position_[kind_] * 10 + ListWindow.CursorIndex + 1; }

void TLcfDebugScene::showPosition() {
  RangeWindow.Kind = kind_;
  RangeWindow.Page = position_[kind_] / 10;
  ListWindow.Kind = kind_;
  ListWindow.FirstId = position_[kind_] * 10 + 1;
}

void TLcfDebugScene::layOut() {
  laidOut_ = true;
  returnScene_ = host_.SceneToReturnTo();
  showPosition();
  RangeWindow.Setup(0, 32, false, 176, 96);
  RangeWindow.SetActive(true);
  RangeWindow.SetCursor(position_[kind_] % 10);
  RangeWindow.Refresh();
  ListWindow.Setup(96, 32, false, 176, 224);
  ListWindow.SetCursor(listCursor_);
  ListWindow.Refresh();
}

void TLcfDebugScene::leave() {
  // Saved before Reset releases the window; layOut puts the cursor back here on the next visit.
  listCursor_ = ListWindow.CursorIndex;
  Reset();
  host_.SetScene(returnScene_);
  host_.RefreshMapEvents();
}

void TLcfDebugScene::Update() {
  if (!laidOut_) layOut();
  RangeWindow.Update();
  ListWindow.Update();
  ValueWindow.Update();
  const uint32_t repeated = host_.Windows().RepeatedButtons();
  const uint32_t pressed = host_.PressedButtons();
  // The else chain lets one window act per frame, so the press that opens a window is not also
  // taken as input to it.
  if (RangeWindow.Active)
    updateRange(repeated, pressed);
  else if (ListWindow.Active)
    updateList(pressed);
  else if (ValueWindow.Active)
    updateValue(pressed);
}

void TLcfDebugScene::updateRange(uint32_t repeated, uint32_t pressed) {
  // This reference stays with the kind shown on entry. Once kind_ has changed below, the new
  // kind's place must be written through position_[kind_].
  int32_t& position = position_[kind_];
  const int32_t row = RangeWindow.CursorIndex;
  if (row != position % 10) {
    position = position / 10 * 10 + row;
    showPosition();
    ListWindow.Refresh();
  }
  const int32_t page = position / 10;
  auto turnPage = [this] {
    showPosition();
    RangeWindow.Refresh();
    ListWindow.Refresh();
    RangeWindow.SetActive(true);
  };
  if (repeated & ButtonBit(ibRight)) {
    host_.PlaySound(ssCursor);
    if (page < lastPage(kind_)) {
      position += 10;
    } else {
      kind_ = otherKind(kind_);
      position_[kind_] = row;
    }
    turnPage();
  } else if (repeated & ButtonBit(ibLeft)) {
    host_.PlaySound(ssCursor);
    if (page > 0) {
      position -= 10;
    } else {
      kind_ = otherKind(kind_);
      // Going left from the first page lands on the other kind's last page in the same row: with
      // 250 entries and row 3, position 23.
      position_[kind_] = lastPage(kind_) * 10 + row;
    }
    turnPage();
  }
  if (pressed & ButtonBit(ibDecision)) {
    host_.PlaySound(ssDecision);
    RangeWindow.SetActive(false);
    ListWindow.SetActive(true);
  } else if (pressed & ButtonBit(ibCancel)) {
    host_.PlaySound(ssCancel);
    leave();
  }
}

void TLcfDebugScene::updateList(uint32_t pressed) {
  if (pressed & ButtonBit(ibDecision)) {
    const int32_t id = selectedId();
    // The last block may run past the count, so ids beyond it are ignored without a sound.
    if (id > host_.Count(kind_)) return;
    host_.PlaySound(ssDecision);
    if (kind_ == dkSwitches) {
      host_.SetSwitch(id, host_.Value(dkSwitches, id) == 0);
      ListWindow.Refresh();
    } else {
      ListWindow.SetActive(false);
      ValueWindow.Open(host_.Value(dkVariables, id));
    }
  } else if (pressed & ButtonBit(ibCancel)) {
    host_.PlaySound(ssCancel);
    RangeWindow.SetActive(true);
    ListWindow.SetCursorVisible(false);
  }
}

void TLcfDebugScene::updateValue(uint32_t pressed) {
  if (pressed & ButtonBit(ibDecision)) {
    host_.PlaySound(ssDecision);
    ValueWindow.Release();
    // The value is read after Release, so the window has to keep its number when closed.
    host_.SetVariable(selectedId(), ValueWindow.Value());
    ListWindow.Refresh();
    ListWindow.SetActive(true);
  } else if (pressed & ButtonBit(ibCancel)) {
    host_.PlaySound(ssCancel);
    ValueWindow.Release();
    ListWindow.SetActive(true);
  }
}

void TLcfDebugScene::Draw() {
  if (!laidOut_) return;
  TNimbusBoard& screen = host_.Windows().Screen();
  const TPaletteEntry background = host_.Windows().SystemGraphic().BackgroundColor();
  screen.FillColor(screen.Bounds(), background.Red, background.Green, background.Blue);
  RangeWindow.Draw();
  ListWindow.Draw();
  ValueWindow.Draw();
}

}  // namespace veldra
