/*
 * Shows a name as it is entered and a grid of cells to pick its parts from. The name is handled
 * throughout as the units ForEachNameUnit reports, so a two-byte character or a "$" pair is
 * measured, drawn and removed whole. The grid tracks a page and a cell and answers the cell's
 * text, but it does not touch the name: its user must read CurrentText and pass the new name to
 * SetName. Both windows place their cursor through the margins, so these change with each move.
 */
#include "ui/NameWindows.h"

#include <algorithm>
#include <array>

#include "input/MultiInput.h"

namespace veldra {

namespace {

constexpr int32_t kPlaces = 6, kPlaceWidth = 16, kNameLeft = 48;

using TPage = std::array<std::array<const char*, TLcfNameInputWindow::kColumns>, TLcfNameInputWindow::kRows>;

// The command words must stay in columns 6 and 8 of the last row on both pages, because
// kPageSwitchColumn, kDoneColumn and kCommandRow in the header name those cells separately.
constexpr TPage kLetters = {{
    {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
    {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
    {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
    {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
    {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
    {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Symbol>", "", "<Done>", ""},
}};

constexpr TPage kSymbols = {{
    {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
    {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
    {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
    {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
    {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
    {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
    {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
    {"$w", "$x", "$y", "$z", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Letter>", "", "<Done>", ""},
}};

// Columns are 24 pixels apart, with 6 more between the two blocks of five: column 4 starts at 104,
// column 5 at 134.
int32_t cellX(int32_t column) { return 24 * column + (column < 5 ? 8 : 14); }
int32_t cellY(int32_t row) { return 16 * row + 8; }

}  // namespace

std::string NameAfterCancel(const std::string& name, const TCharacterLength& characterLength) {
  // The early return also keeps the unsigned size() - 2 below from wrapping around.
  if (name.size() <= 1) return name;
  // The last unit boundary that drops at least two bytes: a character the
  // two bytes would cut goes as a whole.
  const size_t limit = name.size() - 2;
  // For "a", a two-byte character and "b" the size is 4 and the limit 2. The units end at 1, 3 and
  // 4, so keep stays at 1 and "a" remains: three bytes go.
  size_t keep = 0;
  ForEachNameUnit(name, characterLength, [&](size_t at, size_t length) {
    if (at + length <= limit) keep = at + length;
  });
  return name.substr(0, keep);
}

// ---- the name

TLcfNameViewWindow::TLcfNameViewWindow(TWindowHost& host, TCharacterLength characterLength)
    : TLcfWindow(host), characterLength_(std::move(characterLength)) {}

void TLcfNameViewWindow::SetupWindow() {
  Setup(96, 40, false, 32, 192);
  SetCursorVisible(true);
  LeftMargin = kNameLeft;
  TopMargin = 8;
  CursorWidth = 12;
  CursorHeight = 16;
  ItemCount = 1;
  name_.clear();
}

void TLcfNameViewWindow::SetName(const std::string& text) {
  name_ = text;
  // Places of up to two bytes each; a unit never straddles two places, so a
  // two-byte character after an odd number of letters starts a place of its own.
  int32_t places = 0, lastBytes = 2;
  // lastBytes starts at 2, as if a full place came before, so the first unit opens place 1.
  ForEachNameUnit(name_, characterLength_, [&](size_t, size_t length) {
    if (lastBytes + static_cast<int32_t>(length) > 2) {
      ++places;
      lastBytes = 0;
    }
    lastBytes += static_cast<int32_t>(length);
  });
  // A half-filled last place keeps the cursor, since one more byte still fits there. Both "ab"
  // (one full place) and "abc" (two places, the second half full) give cursorPlace 1 and a margin
  // of 64.
  const int32_t cursorPlace = places > 0 && lastBytes < 2 ? places - 1 : places;
  LeftMargin = kPlaceWidth * cursorPlace + kNameLeft;
  Refresh();
}

// Packs units into places by the same rule as SetName; the two loops must change together, or the
// cursor would no longer match the drawn text.
void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  int32_t place = -1, lastBytes = 2;
  size_t start = 0;
  std::string_view name(name_);
  // Draws the bytes from start up to end as one place. The first call comes while place is still
  // -1 and draws nothing; places from the seventh on are left out.
  auto drawPlace = [&](size_t end) {
    if (place >= 0 && place < kPlaces) DrawText(kNameLeft + kPlaceWidth * place, 8, true, 0, name.substr(start, end - start));
  };
  ForEachNameUnit(name, characterLength_, [&](size_t at, size_t length) {
    if (lastBytes + static_cast<int32_t>(length) > 2) {
      drawPlace(at);
      ++place;
      start = at;
      lastBytes = 0;
    }
    lastBytes += static_cast<int32_t>(length);
  });
  // A place is otherwise drawn only when the next one opens, so the last one needs this call.
  drawPlace(name.size());
}

// ---- the grid

std::string_view TLcfNameInputWindow::CellText(int32_t page, int32_t column, int32_t row) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return {};
  const TPage& cells = page == 1 ? kSymbols : kLetters;
  return cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void TLcfNameInputWindow::SetupWindow() {
  Setup(32, 72, false, 160, 256);
  SetActive(true);
  // These are cellX(0) and cellY(0), the margins SetCell(0, 0) would set.
  LeftMargin = 8;
  TopMargin = 8;
  CursorWidth = 12;
  CursorHeight = 16;
  ItemCount = 1;
  column_ = row_ = 0;
  page_ = 0;
}

// The cell and the cursor's width can stay as they are, because both pages hold their command
// words in the same cells.
void TLcfNameInputWindow::SetPage(int32_t page) {
  page_ = page == 1 ? 1 : 0;
  Refresh();
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  for (int32_t row = 0; row < kRows; ++row)
    for (int32_t column = 0; column < kColumns; ++column)
      DrawText(cellX(column), cellY(row), true, 0, CellText(page_, column, row));
}

void TLcfNameInputWindow::SetCell(int32_t column, int32_t row) {
  column_ = column;
  row_ = row;
  // The old cursor has to be erased while the margins and CursorWidth still describe the old cell.
  // column_ and row_ may change first, and must be set before CurrentText is asked for the new
  // width.
  CursorIndex = -1;
  DrawItem(0, false);  // erases the old cursor
  LeftMargin = cellX(column);
  TopMargin = cellY(row);
  // Only command words begin with "<". A cell offering that sign as a character would get the wide
  // cursor too.
  CursorWidth = CurrentText().starts_with("<") ? 36 : 12;
  CursorIndex = 0;
  BlinkCounter = 0;
  DrawItem(0, true);
}

void TLcfNameInputWindow::Update() {
  TLcfWindow::Update();
  const uint32_t repeated = host_.RepeatedButtons();
  auto held = [repeated](int32_t button) { return (repeated & ButtonBit(button)) != 0; };
  // Both axes can move in one update, and opposite keys cancel out. Adding the count less one
  // steps back without a negative remainder: up from row 0 gives 8 % 9 = 8.
  int32_t c = column_, r = row_;
  if (held(ibDown)) r = (r + 1) % kRows;
  if (held(ibUp)) r = (r + kRows - 1) % kRows;
  if (held(ibRight)) c = (c + 1) % kColumns;
  if (held(ibLeft)) c = (c + kColumns - 1) % kColumns;
  // In the last row, right from column 6 reaches 7 and goes on to 8; left from column 0 reaches 9
  // and goes on to 8. Down from column 7 has neither key held and falls back to 6.
  if (CellText(page_, c, r).empty()) {
    // Moving right skips an empty cell; moving onto one otherwise lands on its left.
    if (held(ibRight)) c = (c + 1) % kColumns;
    if (held(ibLeft)) c = (c + kColumns - 1) % kColumns;
    if (CellText(page_, c, r).empty()) c = (c + kColumns - 1) % kColumns;
  }
  if (c == column_ && r == row_) return;
  host_.PlayCursorSound();
  SetCell(c, r);
}

}  // namespace veldra
