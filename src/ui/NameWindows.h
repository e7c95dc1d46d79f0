// The windows of the name entry: the name being typed, in six places of two
// bytes, and the grid of letters on two pages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/GameWindows.h"

namespace veldra {

// Bytes of the game-text character at the start of a text (not empty): 1 or 2.
using TCharacterLength = std::function<int32_t(std::string_view)>;

// The byte lengths of a name's units, in order: a two-byte character, a "$"
// and the letter after it (drawn as one glyph), or a single byte. A lead
// byte or a "$" at the very end stands alone.
template <class Visit>
void ForEachNameUnit(std::string_view name, const TCharacterLength& characterLength, Visit visit) {
  size_t at = 0;
  while (at < name.size()) {
    size_t length = name[at] == '$' ? 2 : static_cast<size_t>(std::max(1, characterLength(name.substr(at))));
    length = std::min(length, name.size() - at);
    visit(at, length);
    at += length;
  }
}

// The name after a cancel: the last two bytes go, and with them a lead byte
// or a "$" they would leave alone. A name of one byte stays.
std::string NameAfterCancel(const std::string& name, const TCharacterLength& characterLength);

class TLcfNameViewWindow : public TLcfWindow {
 public:
  TLcfNameViewWindow(TWindowHost& host, TCharacterLength characterLength);

  // Set up at its place, the cursor shown but not blinking, the name empty.
  void SetupWindow();
  // The cursor moves to the place after the name.
  void SetName(const std::string& text);
  const std::string& Name() const { return name_; }
  void Refresh() override;

 private:
  TCharacterLength characterLength_;
  std::string name_;
};

class TLcfNameInputWindow : public TLcfWindow {
 public:
  static constexpr int32_t kColumns = 10, kRows = 9;
  static constexpr int32_t kPageSwitchColumn = 6, kDoneColumn = 8, kCommandRow = 8;

  using TLcfWindow::TLcfWindow;

  // The text of a cell: a letter, a "$" and letter pair, a space, a command
  // word or nothing. Cells outside the grid hold nothing.
  static std::string_view CellText(int32_t page, int32_t column, int32_t row);

  // Set up at its place, active, on cell (0, 0) of page 0.
  void SetupWindow();
  void SetCell(int32_t column, int32_t row);
  // Pages other than 0 and 1 show page 0.
  void SetPage(int32_t page);
  void Refresh() override;
  // Moves the cursor from cell to cell by the repeated view of the input.
  void Update() override;

  int32_t Column() const { return column_; }
  int32_t Row() const { return row_; }
  int32_t Page() const { return page_; }
  std::string_view CurrentText() const { return CellText(page_, column_, row_); }

 private:
  int32_t column_ = 0, row_ = 0, page_ = 0;
};

}  // namespace veldra
