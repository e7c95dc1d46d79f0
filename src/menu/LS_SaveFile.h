// The save and load scene: fifteen slots, each summarised from its header,
// three to a screen under a help line; in save mode the game is written into
// the chosen slot at once, in load mode the chosen slot's game replaces the
// running one and play goes on on its map.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/NimbusSheet.h"
#include "game/LS_Base.h"
#include "game/SaveHeader.h"
#include "ui/GameWindows.h"

namespace veldra {

// What the save and load scene asks of the running game.
class TSaveHost {
 public:
  virtual ~TSaveHost() = default;
  // What the scene's windows need.
  virtual TWindowHost& Windows() = 0;
  // The slot's header, valid until the next call; a cleared one (time 0)
  // when the slot holds no game that can be read.
  virtual const TLcfgSaveHeader& SlotHeader(int32_t slot) = 0;
  // Writes the running game into the slot; raises when it cannot, the slot's
  // old file then as it was.
  virtual void SaveSlot(int32_t slot) = 0;
  // Replaces the running game by the slot's: false when the slot has no file;
  // raises when it cannot be read, the game then half read.
  virtual bool LoadSlot(int32_t slot) = 0;
  // After a load: the map's events choose their pages anew and the field
  // fades in by `step` a frame.
  virtual void EnterLoadedGame(double step) = 0;
  // A failure the player was told of, for the trace of an automated run.
  virtual void Report(const std::string& text) = 0;
};

// One slot: the "file" label and number, the leader's name, level and hit
// points, and up to four faces.
class TLcfSaveFileWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;

  // Sets the window up at (0, 0) for the slot whose header is given.
  void ShowSlot(int32_t slot, bool saveMode, const TLcfgSaveHeader& header);
  // The window, then the faces over it.
  void Draw() override;

  int32_t Slot() const { return slot_; }
  // Greater than 0 when the slot holds a game.
  double SaveTime() const { return saveTime_; }
  const TNimbusSheet& Face(int32_t member) const { return faces_[static_cast<size_t>(member)]; }

 private:
  int32_t slot_ = 0;
  std::array<TNimbusSheet, 4> faces_;
  double saveTime_ = 0;
};

class TLcfSaveFileScene : public TLcfScene {
 public:
  static constexpr int32_t kSlotHeight = 64;

  explicit TLcfSaveFileScene(TSaveHost& host);
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Set by whoever opens the scene: save (true) or load; after a save or a
  // cancelled one, back to the main menu instead of the map.
  bool SaveMode = false;
  bool ReturnToMenu = false;

  int32_t TopSlot = 1;      // 1..13: the slot in the first of the three places
  int32_t CurrentSlot = 1;  // 1..15
  int32_t FrameCounter = 0;
  int32_t ScrollOffset = 0;  // -64..64 pixels while the list glides, else 0

  bool IsEntered() const { return Entered; }
  const TLcfHelpWindow& HelpWindow() const { return help_; }
  const TLcfSaveFileWindow& SlotWindow(int32_t slot) const { return *slots_[static_cast<size_t>(slot - 1)]; }

 private:
  void enter();
  void leave();
  void moveCursor();
  void save();
  void load();
  // A load that failed after the running game was given up: the player reads
  // `line` until a key or some seconds pass, then the game starts again at
  // the title.
  [[noreturn]] void abandonLoad(const std::string& line);
  TLcfSaveFileWindow& slot(int32_t n) { return *slots_[static_cast<size_t>(n - 1)]; }

  TSaveHost& host_;
  TLcfHelpWindow help_;
  std::vector<std::unique_ptr<TLcfSaveFileWindow>> slots_;
};

}  // namespace veldra
