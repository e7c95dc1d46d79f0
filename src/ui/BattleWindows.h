// The windows of a battle: a list of coloured text lines (the party command,
// an actor's commands, the target, skill and item lists), the status window
// with the party's HP, SP, conditions and active-time gauges, and the
// four-line battle message window at the top of the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

namespace veldra {

class TLcfgPartyInfo;

// The fill (0..25) of an HP or SP bar; an empty bar when the maximum is 0.
int32_t BarFill(int32_t value, int32_t maximum);

// One line of a list: a text on the left, an optional text on the right
// (a count, a cost), both in the line's colour.
struct TBattleListLine {
  std::string Text;
  int32_t Color = 0;
  std::string Right;
  int32_t Value = 0;  // what the line stands for (a command, skill, item or troop index)
};

class TLcfBattleListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;

  // Opens the window with its lines; the cursor goes to `cursor` (clamped).
  void Open(int32_t x, int32_t y, int32_t width, int32_t height, std::vector<TBattleListLine> lines,
            int32_t cursor = 0);
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  void Release() override;
  const std::vector<TBattleListLine>& Lines() const { return lines_; }
  // The line under the cursor, or nullptr for an empty list.
  const TBattleListLine* Current() const;

 private:
  std::vector<TBattleListLine> lines_;
};

// The party members with name, condition, HP (and SP outside the traditional
// layout) and their active-time gauge; in the gauge layout, without a window,
// each member's face with HP, SP and time bars in a column of its own.
class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  TLcfBattleStatusWindow(TWindowHost& host, TLcfgPartyInfo& party) : TLcfWindow(host), party_(party) {}

  // `layout`: 0 traditional, 1 alternative, 2 gauge.
  void Open(int32_t layout, bool compact);
  // One row per member again, after the party changed in the battle; the
  // cursor stays within the rows.
  void Refill();
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // Rebuilds the texts every 8 frames, so HP and SP changes show soon.
  void Update() override;
  // The window, then the gauges over it.
  void Draw() override;
  // Up and down go round the members whose gauge is full.
  void CustomCursorMove() override;

 private:
  void drawGaugeLayout();

  TLcfgPartyInfo& party_;
  int32_t layout_ = 0;
  int32_t rowStart_ = 8;
  int32_t rowDistance_ = 16;
};

// The conditions of the battler a target choice points at, in one line at
// the top of the screen: up to five names, each in its colour.
class TLcfBattleConditionLine : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  struct TLabel {
    std::string Name;
    int32_t Color = 0;
    bool operator==(const TLabel&) const = default;
  };
  // Opens the line with these labels, or closes it when there are none.
  void Show(const std::vector<TLabel>& labels);
  void Release() override;

 private:
  std::vector<TLabel> labels_;
};

// Four lines at the top of the screen.
class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  static constexpr int32_t kLines = 4;

  // The text into `line` (0..3); the lines below it are cleared.
  void ShowLine(int32_t line, const std::string& text);
  // Lines from `line` on are cleared; the window closes when none is left.
  void ClearFrom(int32_t line);
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }
  void Release() override;

 private:
  void redraw();
  std::vector<std::string> lines_;
};

}  // namespace veldra
