/*
 * Keeps a window as layered sheets and shows them on the screen. Setup computes the layout and
 * fills Background with the frame; item text goes to Contents, and DrawItem joins both with the
 * cursor in Picture, which Draw stretches to the screen. Contents is a ring with one row more than
 * is visible, so a scroll can prepare the incoming row out of sight. Update runs the opening and
 * closing counters, cursor movement, blinking and scrolling. The help and gold windows extend
 * Refresh with text of their own.
 */
#include "ui/GameWindows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "input/MultiInput.h"
#include "game/GR_System.h"

namespace veldra {

namespace {

// dst := src, pixels and palette, whatever the transparency of either.
void copyWhole(TNimbusSheet& dst, const TNimbusSheet& src) {
  dst.SetSize(src.Width(), src.Height());
  const size_t bytes = static_cast<size_t>(src.Width()) * src.Height();
  if (bytes > 0) std::memcpy(dst.Pixels(), src.Pixels(), bytes);  // a window not laid out yet has no pixels
  // Copied pixels are palette indexes, so the palette must match too. The comparison avoids
  // rebuilding the colour table on copies that leave it unchanged.
  if (dst.Palette != src.Palette) {
    dst.Palette = src.Palette;
    dst.RebuildColorTable();
  }
}

void usePalette(TNimbusSheet& sheet, const TNimbusSheet& skin) {
  sheet.Palette = skin.Palette;
  sheet.RebuildColorTable();
}

}  // namespace

// Contents is laid over the background and cursor, and Picture over Back, so both must let the
// layer below show through.
TLcfWindow::TLcfWindow(TWindowHost& host) : host_(host) {
  Picture.Transparent = true;
  Contents.Transparent = true;
}

// Where an item appears in Picture, counted from TopRow. With TopRow 2, rows of 16 and a top
// margin of 8, row 5 lies at 3 * 16 + 8 = 56.
TRect TLcfWindow::ItemRect(int32_t index) {
  const int32_t left = index % Columns * ColumnWidth + LeftMargin - 4;
  const int32_t top = (index / Columns - TopRow) * RowHeight + TopMargin;
  return {left, top, left + CursorWidth + 8, top + CursorHeight};
}

// Where an item is stored in Contents, whatever TopRow is. With 4 visible rows the ring has 5
// slots, so row 5 reuses the slot of row 0.
TRect TLcfWindow::ContentRect(int32_t index) {
  const int32_t left = index % Columns * ColumnWidth + LeftMargin - 4;
  const int32_t top = index / Columns % (VisibleRows + 1) * RowHeight + TopMargin;
  return {left, top, left + CursorWidth + 8, top + CursorHeight};
}

void TLcfWindow::DrawItemContent(int32_t, int32_t, int32_t) {}

void TLcfWindow::redrawContent(int32_t index) {
  const TRect r = ContentRect(index);
  Contents.FillIndex(r, 0);
  // An index past the end just leaves its cell blank, as in a last row that is not full.
  if (index >= 0 && index < ItemCount) DrawItemContent(r.Left + 4, r.Top, index);
}

// The incoming row is drawn into the spare slot before TopRow changes. The offset of one row makes
// the picture start where it was, and Update then brings it to 0 in steps of up to 4 pixels.
void TLcfWindow::ScrollDown() {
  for (int32_t k = 0; k < Columns; ++k) redrawContent((TopRow + VisibleRows) * Columns + k);
  ++TopRow;
  ScrollOffset = -RowHeight;
}

// Row TopRow - 1 falls into the same spare slot that ScrollDown would use, so no visible row is
// overwritten.
void TLcfWindow::ScrollUp() {
  for (int32_t k = 0; k < Columns; ++k) redrawContent((TopRow - 1) * Columns + k);
  --TopRow;
  ScrollOffset = RowHeight;
}

void TLcfWindow::MoveCursor() {
  const uint32_t repeated = host_.RepeatedButtons();
  auto repeatedButton = [repeated](int32_t button) { return (repeated & ButtonBit(button)) != 0; };
  // An empty list has nowhere to go (and nothing to divide by).
  if (ItemCount > 0) {
    if (Columns > 1) {
      // The second condition lets the cursor enter a short last row still below the window: with 5
      // items in 2 columns, 2 visible rows and the cursor on 3, down gives min(4, 5) = 4.
      if (repeatedButton(ibDown) &&
          (CursorIndex < ItemCount - Columns || (TopRow + VisibleRows) * Columns < ItemCount))
        CursorIndex = std::min(ItemCount - 1, CursorIndex + Columns);
      if (repeatedButton(ibUp) && CursorIndex >= Columns) CursorIndex -= Columns;
      if (repeatedButton(ibRight)) CursorIndex = std::min(ItemCount - 1, CursorIndex + 1);
      if (repeatedButton(ibLeft)) CursorIndex = std::max(0, CursorIndex - 1);
    } else if (CustomCursor) {
      CustomCursorMove();
    } else if (VisibleRows < ItemCount) {
      // A list longer than the window stops at its ends. Wrapping would put the cursor many rows
      // away, while the code below scrolls one row per call.
      if (repeatedButton(ibDown)) CursorIndex = std::min(ItemCount - 1, CursorIndex + 1);
      if (repeatedButton(ibUp)) CursorIndex = std::max(0, CursorIndex - 1);
    } else {
      if (repeatedButton(ibDown)) CursorIndex = (CursorIndex + 1) % ItemCount;
      if (repeatedButton(ibUp)) CursorIndex = (CursorIndex + ItemCount - 1) % ItemCount;
    }
  }
  if (CursorIndex < 0) CursorIndex = 0;
  const int32_t row = CursorIndex / Columns;
  if (row < TopRow)
    ScrollUp();
  else if (row >= TopRow + VisibleRows && VisibleRows > 0)
    ScrollDown();
}

void TLcfWindow::ComposeScrolled() {
  // Starting from the bare background also removes the cursor, which Update draws again when the
  // scroll ends.
  copyWhole(Picture, Background);
  // The visible strip starts TopRow rows plus the offset into the list; the
  // ring holds VisibleRows + 1 rows, so the strip comes in one or two pieces.
  const int32_t ring = RowHeight * (VisibleRows + 1);
  const int32_t visible = RowHeight * VisibleRows;
  if (ring <= 0 || visible <= 0) return;
  // Adding `ring` turns a negative start into a valid one: with a ring of 80, slot 0 and offset
  // -16 give 64. The first piece is then 16 pixels high, and the other 48 of the visible 64 come
  // from the top of the ring.
  const int32_t start = ((TopRow % (VisibleRows + 1) * RowHeight + ScrollOffset) % ring + ring) % ring;
  const int32_t first = std::min(ring - start, visible);
  Picture.CopySheet(0, TopMargin, {0, TopMargin + start, Contents.Width(), TopMargin + start + first}, Contents);
  if (first < visible)
    Picture.CopySheet(0, TopMargin + first, {0, TopMargin, Contents.Width(), TopMargin + visible - first}, Contents);
}

void TLcfWindow::CustomCursorMove() {}

void TLcfWindow::Refresh() {
  copyWhole(Picture, Background);
  Contents.FillIndex(Contents.Bounds(), 0);
  // Items are composed without the cursor, which Update paints back at a later blink step. A
  // window that needs it sooner must draw it after this call.
  for (int32_t position = 0; position < VisibleRows * Columns; ++position) {
    const int32_t item = TopRow * Columns + position;
    if (item < ItemCount) {
      const TRect r = ContentRect(item);
      DrawItemContent(r.Left + 4, r.Top, item);
    }
    DrawItem(item, false);
  }
}

// Frees the sheets, so Setup has to run before the window can be drawn again.
void TLcfWindow::Release() {
  CursorVisible = false;
  Active = false;
  OpenState = 0;
  CloseState = 0;
  Picture.Free();
  Background.Free();
  Contents.Free();
  Back.Free();
}

void TLcfWindow::Close() {
  if (!IsOpen()) return;
  // Rebuilds the picture from the items, so text drawn outside DrawItemContent is gone during the
  // closing animation. OpenState 0 below tells Update to release the window at its end.
  Refresh();
  CursorVisible = false;
  Active = false;
  OpenState = 0;
  CloseState = 1;
}

void TLcfWindow::Update() {
  ++FrameCounter;
  if (CloseState >= 1 && CloseState <= 8)
    ++CloseState;
  else if (OpenState >= 1 && OpenState <= 7)
    ++OpenState;
  // A window set up again while closing has a nonzero OpenState. Its closing count still runs out,
  // but the window is then kept instead of released.
  if (CloseState >= 8) {
    if (OpenState == 0) Release();
    CloseState = 0;
  }
  if (!IsReady() || !CursorVisible) return;
  // Input waits until a scroll has finished, because another one would overwrite the offset
  // halfway.
  if (ScrollOffset == 0) {
    if (Active) {
      const int32_t old = CursorIndex;
      MoveCursor();
      if (CursorIndex != old) {
        host_.PlayCursorSound();
        DrawItem(old, false);
        BlinkCounter = 0;
      }
    }
    // A new cursor image is needed once in 10 frames. Setting BlinkCounter to 0 elsewhere forces a
    // redraw here at once.
    if (BlinkCounter % 10 == 0) DrawItem(CursorIndex, true);
    ++BlinkCounter;
  }
  // Tested again rather than as an else, so a scroll begun by MoveCursor takes its first step in
  // the same frame. A row of 16 takes 4 frames, and so does one of 15, with a last step of 3.
  if (ScrollOffset != 0) {
    ScrollOffset += ScrollOffset > 0 ? -std::min(4, ScrollOffset) : std::min(4, -ScrollOffset);
    if (ScrollOffset == 0) {
      ComposeScrolled();
      BlinkCounter = 0;
      DrawItem(CursorIndex, true);
    }
  }
}

void TLcfWindow::Draw() {
  if (!IsOpen()) return;
  if (ScrollOffset != 0) ComposeScrolled();
  // The share of the height cut from the top and again from the bottom: 0.5 shows nothing, 0 the
  // full window. At OpenState 4 and height 80 it is about 0.286, so 22 pixels go at each end and
  // 36 remain.
  double f;
  if (CloseState == 8)
    f = 0.5;
  else if (CloseState >= 1)
    f = CloseState / 7.0 * 0.5;
  else if (OpenState >= 1)
    f = (1 - (OpenState - 1) / 7.0) * 0.5;
  else
    f = 0.5;
  const int32_t squeeze = static_cast<int32_t>(Height * f);
  const TRect dest{X, Y + squeeze, X + Width, Y + Height - squeeze};
  TNimbusBoard& screen = host_.Screen();
  if (!TransparentBack) screen.StretchSheet(dest, Back, Back.Bounds());
  screen.StretchSheet(dest, Picture, Picture.Bounds());
  if (FrameCounter / 20 % 2 == 0) {
    TLcfSystemGraphic& skin = host_.SystemGraphic();
    if (TopRow > 0) skin.DrawUpArrow(X + Width / 2 - 8, Y);
    if ((TopRow + VisibleRows) * Columns < ItemCount) skin.DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
}

void TLcfWindow::DrawText(int32_t x, int32_t y, bool refreshNow, int32_t color, std::string_view text) {
  host_.SystemGraphic().DrawText(Contents, x, y, color, text);
  // Contents and Picture share coordinates only while the list is at its top, so text can be
  // copied straight across just then. Otherwise it stays in Contents until the picture is composed
  // again.
  if (refreshNow && TopRow == 0) {
    const int32_t width = 6 * static_cast<int32_t>(text.size()) + 1;
    Picture.CopySheet(x, y + 2, {x, y + 2, x + width, y + 15}, Contents);
  }
}

void TLcfWindow::Setup(int32_t x, int32_t y, bool animate, int32_t height, int32_t width) {
  const bool compact = host_.CompactBattleLayout();
  // The caller sets Columns before this call. At least 1 is needed because the widths and row
  // numbers are divided by it.
  Columns = std::max(Columns, 1);
  X = x, Y = y, Width = std::max(width, 0), Height = std::max(height, 0);
  RowHeight = compact ? 15 : 16;
  TopMargin = compact ? 3 : 8;
  CursorHeight = compact ? 14 : 16;
  LeftMargin = 8;
  ColumnWidth = Width / Columns;
  // A window lower than one row has no rows (and the ring keeps one).
  VisibleRows = std::max(0, (Height - 16) / RowHeight);
  CursorWidth = ColumnWidth - 16;
  // A default that callers replace after Setup when their list has another length.
  ItemCount = VisibleRows;
  CursorIndex = 0;
  TopRow = 0;
  ScrollOffset = 0;
  CursorVisible = false;
  Active = false;
  BlinkCounter = 0;
  FrameCounter = 0;
  TransparentBack = host_.MessageTransparent();

  Picture.SetSize(Width, Height);
  Background.SetSize(Width, Height);
  Back.SetSize(Width, Height);
  // The extra row is the ring's spare slot: at height 80 with rows of 16, 4 rows are visible and
  // Contents is 96 high.
  Contents.SetSize(Width, Height + RowHeight);

  TLcfSystemGraphic& skin = host_.SystemGraphic();
  const bool translucent = host_.TranslucentWindows();
  usePalette(Picture, skin.Skin);
  Picture.FillIndex(Picture.Bounds(), 0);
  if (translucent)
    skin.BuildWindowFrame(Picture, 0, 0, Width, Height);
  else
    skin.BuildWindow(Picture, 0, 0, Width, Height);
  // Taken while Picture holds nothing but the frame, since Background is what later erases items
  // and cursor.
  copyWhole(Background, Picture);
  Contents.FillIndex(Contents.Bounds(), 0);
  if (translucent) {
    usePalette(Back, skin.Skin);
    Back.Opacity = 160;
    skin.BuildWindowBack(Back, 0, 0, Width, Height);
  } else {
    Back.Clear();
    Back.Opacity = 255;
  }
  OpenState = animate ? 1 : 8;
  // Cancels a close that no Update has advanced yet. A later stage keeps counting, and Update then
  // leaves the reopened window in place.
  if (CloseState == 1) CloseState = 0;
}

void TLcfWindow::SetupAndRefresh(int32_t x, int32_t y, bool animate, int32_t height, int32_t width) {
  Setup(x, y, animate, height, width);
  Refresh();
}

void TLcfWindow::DrawItem(int32_t index, bool withCursor) {
  const TRect r = ItemRect(index);
  // The order makes the layers: the background wipes the old cell, the cursor goes on it, and the
  // text comes last so the cursor cannot cover it. An inactive window keeps one cursor image and
  // does not blink.
  Picture.CopySheet(r.Left, r.Top, r, Background);
  if (CursorVisible && withCursor)
    host_.SystemGraphic().BuildCursor(Picture, r, Active ? BlinkCounter / 10 % 2 : 1);
  Picture.CopySheet(r.Left, r.Top, ContentRect(index), Contents);
}

void TLcfWindow::SetCursor(int32_t index) {
  DrawItem(CursorIndex, false);
  // An empty list gives index 0, since the outer max wins over ItemCount - 1. Unlike MoveCursor,
  // this jumps without a scroll: with 4 visible rows, row 9 below the window makes TopRow 6.
  CursorIndex = std::max(0, std::min(index, ItemCount - 1));
  const int32_t row = CursorIndex / Columns;
  if (row < TopRow)
    SetTopRow(row);
  else if (row >= TopRow + VisibleRows)
    SetTopRow(std::max(0, row - VisibleRows + 1));
}

void TLcfWindow::SetTopRow(int32_t row) {
  TopRow = row;
  Refresh();
}

void TLcfWindow::SetCursorVisible(bool flag) {
  CursorVisible = flag;
  // A hidden cursor must not react to input either. The DrawItem below then wipes it, because
  // CursorVisible is already false.
  if (!flag) Active = false;
  BlinkCounter = 0;
  DrawItem(CursorIndex, true);
}

void TLcfWindow::SetActive(bool flag) {
  Active = flag;
  // Deactivating leaves the cursor visible but still, so the chosen item stays marked.
  if (flag) CursorVisible = true;
  BlinkCounter = 0;
  DrawItem(CursorIndex, true);
}

// ---------------------------------------------------------------------------
// TLcfHelpWindow

void TLcfHelpWindow::SetText(std::string_view text) {
  // Called every frame by the lists: compare before building anything.
  auto narrow = [](char c) { return c == ' ' ? '\x01' : c; };
  // text_ holds the narrowed form, so the new text is narrowed during the comparison. Comparing it
  // raw would make a text with spaces look changed on each call.
  if (std::equal(text.begin(), text.end(), text_.begin(), text_.end(),
                 [&narrow](char a, char b) { return narrow(a) == b; }))
    return;
  text_.assign(text);
  std::transform(text_.begin(), text_.end(), text_.begin(), narrow);
  Refresh();
}

void TLcfHelpWindow::Refresh() {
  // The base call clears Contents, so the text has to be drawn after it.
  TLcfWindow::Refresh();
  DrawText(8, 8, true, 0, text_);
}

void TLcfHelpWindow::Release() {
  TLcfWindow::Release();
  // Without this, setting the same text after reopening would count as unchanged and the new
  // window would stay blank.
  text_.clear();
}

// ---------------------------------------------------------------------------
// TLcfGoldWindow

TLcfGoldWindow::TLcfGoldWindow(TWindowHost& host, std::function<int32_t()> gold,
                               std::function<std::string()> currency)
    : TLcfWindow(host), gold_(std::move(gold)), currency_(std::move(currency)) {}

void TLcfGoldWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsReady()) return;
  const std::string word = currency_();
  const int32_t wordWidth = 6 * static_cast<int32_t>(word.size());
  char amount[16];
  std::snprintf(amount, sizeof amount, "%6d", gold_());
  // The six-character amount is 36 pixels wide and ends where the word begins: at width 88 with a
  // one-byte word it starts at 38, and the word at 74.
  DrawText(Width - wordWidth - 44, 8, true, 0, amount);
  DrawText(Width - wordWidth - 8, 8, true, 1, word);
}

void TLcfGoldWindow::Update() {
  TLcfWindow::Update();
  // Refresh leaves out the amount until IsReady is true, so it is repeated once when that changes.
  // The amount is not read again in between.
  if (IsReady() != wasReady_) {
    wasReady_ = IsReady();
    if (IsOpen()) Refresh();
  }
}

}  // namespace veldra
