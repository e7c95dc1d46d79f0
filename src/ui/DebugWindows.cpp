/*
 * Draws the lists of switches and variables for debugging and edits a single number. The left
 * window shows ranges of ten numbers, the right one the entries from FirstId on with name and
 * value. The value window keeps only the number: its text is made anew from it for each drawing
 * and each key press, so the two cannot drift apart.
 */
#include "ui/DebugWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "input/MultiInput.h"

namespace veldra {

// ---------------------------------------------------------------------------
// TLcfDebugLeftWindow

void TLcfDebugLeftWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  // A page covers 100 numbers: page 2, row 3 shows 0231-0240.
  const int32_t first = Page * 100 + 10 * index;
  char text[48];
  // Byte 1 is the narrow space.
  std::snprintf(text, sizeof text, "%s\001[\001%.4d-%.4d\001]", Kind == dkSwitches ? "S" : "V", first + 1,
                first + 10);
  DrawText(x, y, false, 0, text);
}

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  if (CursorVisible) DrawItem(CursorIndex, true);
}

// ---------------------------------------------------------------------------
// TLcfDebugRightWindow

void TLcfDebugRightWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const int32_t id = FirstId + index;
  // Rows beyond the last entry stay blank.
  if (id < 1 || id > values_.Count(Kind)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.4d:", id);
  DrawText(x, y, false, 0, std::string(text) + values_.Name(Kind, id));
  if (Kind == dkSwitches) {
    DrawText(x + 172, y, false, 0, values_.Value(Kind, id) != 0 ? "[ ON ]" : "[\001OFF\001]");
  } else {
    std::snprintf(text, sizeof text, "%8d", values_.Value(Kind, id));
    DrawText(x + 160, y, false, 0, text);
  }
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  if (CursorVisible) DrawItem(CursorIndex, true);
}

// ---------------------------------------------------------------------------
// TLcfDebugValueWindow

void TLcfDebugValueWindow::Open(int32_t value) {
  value_ = std::clamp(value, -kLargest, kLargest);
  Setup(120, 104, false, 32, 110);
  // One cell for the sign and seven for digits; the cursor starts on the ones digit.
  Columns = 8;
  ItemCount = 8;
  ColumnWidth = 12;
  CursorWidth = 6;
  CursorIndex = 7;
  Refresh();
  SetActive(true);
}

// Always eight characters for a value within the limits, so a cell's index is also its text
// position: -42 gives "-0000042". Zero has a plus sign.
std::string TLcfDebugValueWindow::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%c%.7d", value_ < 0 ? '-' : '+', std::abs(value_));
  return text;
}

void TLcfDebugValueWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const std::string text = Text();
  DrawText(x, y, false, 0, text.substr(static_cast<size_t>(index), 1));
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen()) return;
  const uint32_t repeated = host_.RepeatedButtons();
  const bool up = (repeated & ButtonBit(ibUp)) != 0;
  const bool down = (repeated & ButtonBit(ibDown)) != 0;
  const int32_t cell = CursorIndex;
  if (cell == 0) {
    if (up || down) {
      host_.PlayCursorSound();
      // On zero this changes nothing, and the plus sign stays.
      value_ = -value_;
    }
    return;
  }
  if (cell < 1 || cell > 7) return;
  std::string text = Text();
  // Turns one digit without a carry: 9 goes up to 0 and leaves its neighbours alone. Down adds 9,
  // so 3 becomes 12 and then 2.
  auto change = [&](int32_t step) {
    host_.PlayCursorSound();
    const int32_t digit = text[static_cast<size_t>(cell)] - '0';
    text[static_cast<size_t>(cell)] = static_cast<char>('0' + (digit + step) % 10);
    // Seven digits and a sign always fit.
    value_ = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  };
  // Both calls share `text`, so up and down together cancel out.
  if (down) change(9);
  if (up) change(1);
}

void TLcfDebugValueWindow::Draw() {
  if (!IsOpen()) return;
  // The cursor's cell last: its cursor reaches into the neighbours' rectangles.
  auto drawCell = [this](int32_t index, bool withCursor) {
    const TRect r = ContentRect(index);
    // Cleared first, so the old digit does not show through the new one.
    Contents.FillIndex(r, 0);
    DrawItemContent(r.Left + 4, r.Top, index);
    DrawItem(index, withCursor);
  };
  for (int32_t i = 0; i < ItemCount; ++i)
    if (i != CursorIndex) drawCell(i, false);
  drawCell(CursorIndex, true);
  TLcfWindow::Draw();
}

}  // namespace veldra
