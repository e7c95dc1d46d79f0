// The debug screen, scene 8, opened by F9 in a test play on the map or in a
// battle: every switch and variable in pages of a hundred, a switch flipped
// with one key, a variable typed in digit by digit, and back to the scene
// that opened it. Where the tester was stays for the next visit, even across
// a game reset.
#pragma once

#include <array>
#include <cstdint>

#include "game/LGD_System.h"
#include "game/LS_Base.h"
#include "ui/DebugWindows.h"

namespace veldra {

// What the debug screen may ask of the game.
class TDebugHost : public TDebugValues {
 public:
  virtual TWindowHost& Windows() = 0;
  virtual void SetSwitch(int32_t id, bool on) = 0;
  virtual void SetVariable(int32_t id, int32_t value) = 0;
  // Bits of TInputButton newly pressed this frame.
  virtual uint32_t PressedButtons() = 0;
  virtual void PlaySound(TSystemSound which) = 0;
  // Asked as the screen opens: the scene that opened it.
  virtual uint8_t SceneToReturnTo() = 0;
  // Makes `scene` the current scene.
  virtual void SetScene(uint8_t scene) = 0;
  // The map's events choose their pages anew (switches and variables may have changed).
  virtual void RefreshMapEvents() = 0;
};

class TLcfDebugScene : public TLcfScene {
 public:
  explicit TLcfDebugScene(TDebugHost& host);

  // Closes the windows; the position of the last visit stays.
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Where the tester is: the kind shown, per kind page × 10 + row, and the
  // last cursor row of the list.
  TDebugKind Kind() const { return kind_; }
  int32_t Position(TDebugKind kind) const { return position_[kind]; }
  int32_t ListCursor() const { return listCursor_; }
  bool LaidOut() const { return laidOut_; }

  TLcfDebugLeftWindow RangeWindow;
  TLcfDebugRightWindow ListWindow;
  TLcfDebugValueWindow ValueWindow;

 private:
  void layOut();
  void leave();
  // The last page of the kind: (count − 1) div 100.
  int32_t lastPage(TDebugKind kind) const;
  // The windows show the current kind, page and row.
  void showPosition();
  void updateRange(uint32_t repeated, uint32_t pressed);
  void updateList(uint32_t pressed);
  void updateValue(uint32_t pressed);
  // The id under the list cursor.
  int32_t selectedId() const;

  TDebugHost& host_;
  bool laidOut_ = false;
  uint8_t returnScene_ = kSceneField;
  TDebugKind kind_ = dkSwitches;
  std::array<int32_t, 2> position_{};
  int32_t listCursor_ = 0;
};

}  // namespace veldra
