// The three windows of the debug screen: the ranges of ten switch or variable
// ids on a page of a hundred, the ten ids of the chosen range with their names
// and values, and the sign-and-seven-digit field a variable is typed into.
#pragma once

#include <cstdint>
#include <string>

#include "ui/GameWindows.h"

namespace veldra {

// What the debug screen lists: 0 switches, 1 variables.
enum TDebugKind : int32_t { dkSwitches = 0, dkVariables = 1 };

// The switches and variables the debug windows show.
class TDebugValues {
 public:
  virtual ~TDebugValues() = default;
  // The highest id of the kind the database defines (0: none).
  virtual int32_t Count(TDebugKind kind) = 0;
  // The database's name of the id; empty when it has none.
  virtual std::string Name(TDebugKind kind, int32_t id) = 0;
  // A switch as 0 or 1, or a variable's value.
  virtual int32_t Value(TDebugKind kind, int32_t id) = 0;
};

// Ten rows of id ranges, "S [0001-0010]" and so on, for one page of a kind.
class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;

  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // Keeps the cursor drawn across a refresh.
  void Refresh() override;

  TDebugKind Kind = dkSwitches;
  int32_t Page = 0;
};

// The ten ids from FirstId with their names, switches as "[ ON ]" or "[OFF]",
// variables as their value; ids above the count stay blank.
class TLcfDebugRightWindow : public TLcfWindow {
 public:
  TLcfDebugRightWindow(TWindowHost& host, TDebugValues& values) : TLcfWindow(host), values_(values) {}

  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // Keeps the cursor drawn across a refresh.
  void Refresh() override;

  TDebugKind Kind = dkSwitches;
  int32_t FirstId = 1;

 private:
  TDebugValues& values_;
};

// A value as a sign and seven digits, one cell each; left and right pick the
// cell, up and down change it. Values the cells cannot hold are clamped.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  static constexpr int32_t kLargest = 9999999;

  using TLcfWindow::TLcfWindow;

  // Opens the window on `value` (clamped), the cursor on the last digit.
  void Open(int32_t value);
  int32_t Value() const { return value_; }
  // The sign and the seven digits, "+0000042".
  std::string Text() const;
  // The character of cell `index`.
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // The base movement, then up and down change the cursor's cell.
  void Update() override;
  // Every cell anew, the cursor's last, then the window.
  void Draw() override;

 private:
  int32_t value_ = 0;
};

}  // namespace veldra
