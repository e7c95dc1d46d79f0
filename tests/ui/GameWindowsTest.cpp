/*
 * Drives list windows and a help window frame by frame and checks their layout, cursor movement,
 * scrolling, opening and closing animation, blinking and translucency. A test opens a window on a
 * fake host, hands it buttons for single updates, then reads its state or the pixels of its sheets
 * and of a 320 by 240 screen. Windows that share the fixture also share that host, so its settings
 * and sound count carry over from one window to the next within a test. Many expected numbers
 * follow from 16-pixel rows and a 16-pixel total border: height 64 shows (64 - 16) / 16 = 3 rows.
 */
#include "ui/GameWindows.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/UiTestSupport.h"
#include "input/MultiInput.h"
#include "game/GR_System.h"
#include "game/GameFont.h"

namespace veldra {
namespace {

// A list whose item n reads "Item n".
class ListWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Columns has to be set before Setup, which derives the column and cursor widths from it.
  // ItemCount has to follow Setup, which gives it a value of its own, and Refresh comes last so
  // that it draws the final number of items.
  void Open(int32_t columns, int32_t items, int32_t height, int32_t width = 160, bool animate = false) {
    Columns = columns;
    Setup(10, 20, animate, height, width);
    ItemCount = items;
    Refresh();
  }
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override {
    DrawText(x, y, false, index % 5, "Item " + std::to_string(index));
  }
};

// Supplies a fresh screen, skin and host to each test, so settings such as Compact or Translucent
// cannot leak into another test.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : graphic_(screen_, &GameFont()), host_(graphic_, screen_) { test::PaintTestSkin(graphic_.Skin); }

  // One frame with `buttons` repeated.
  void update(TLcfWindow& w, uint32_t buttons = 0) {
    // The buttons are cleared again after one Update, so a later frame sees a press only if the
    // test passes it again.
    host_.Repeated = buttons;
    w.Update();
    host_.Repeated = 0;
  }
  // Rows of the screen the window covers after a Draw onto a cleared screen.
  int32_t visibleRows(TLcfWindow& w) {
    screen_.Clear();
    w.Draw();
    int32_t rows = 0;
    // Samples the window's middle column, so a row counts when that one pixel is not zero. This
    // needs the screen cleared first and a window that lies within the 240 screen rows.
    for (int32_t y = 0; y < 240; ++y) rows += screen_.Row(y)[w.X + w.Width / 2] != 0 ? 1 : 0;
    return rows;
  }

  // Members are constructed in declaration order: the graphic needs the screen, and the host needs
  // both.
  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
  test::TestWindowHost host_;
};

TEST_F(WindowTest, SetupDerivesTheLayout) {
  ListWindow w(host_);
  w.Columns = 2;
  w.Setup(0, 0, false, 80, 200);
  EXPECT_EQ(w.VisibleRows, 4);
  EXPECT_EQ(w.ItemCount, 4);
  EXPECT_EQ(w.ColumnWidth, 100);
  EXPECT_EQ(w.CursorWidth, 84);
  // The contents sheet is one row taller than the window, 80 + 16, which leaves room for the row
  // that is partly in view during a scroll.
  EXPECT_EQ(w.Contents.Height(), 96);
  // Item 3 sits in column 1, row 1: left is 100 + 4 and top is 8 + 16.
  EXPECT_EQ(w.ItemRect(3), (TRect{104, 24, 196, 40}));
  EXPECT_TRUE(w.IsReady());

  host_.Compact = true;
  w.Setup(0, 0, false, 68, 200);
  EXPECT_EQ(w.RowHeight, 15);
  // (68 - 16) / 15 is 3 with a remainder, and the remainder gives no partial row.
  EXPECT_EQ(w.VisibleRows, 3);
  EXPECT_EQ(w.TopMargin, 3);
  EXPECT_EQ(w.CursorHeight, 14);
  EXPECT_EQ(w.Contents.Height(), 83);

  // Lower than a row: no rows, and nothing divides by zero.
  host_.Compact = false;
  w.Columns = 1;
  w.Setup(0, 0, false, 10, 40);
  EXPECT_EQ(w.VisibleRows, 0);
  w.Refresh();
  w.SetActive(true);
  update(w, ButtonBit(ibDown));
  w.Draw();
}

// One button press from a given cursor position. Button is an index that ButtonBit turns into a
// mask, and TopRowAfter is the first visible row once any scroll has ended.
struct MoveCase {
  const char* What;
  int32_t Columns, Items, Height;
  int32_t Start;
  int32_t Button;
  int32_t Expected;
  int32_t TopRowAfter;
};

TEST_F(WindowTest, CursorMovement) {
  // In one column the cursor wraps when all the items fit and stops at the ends when they don't.
  // In two columns, down adds 2 if that item exists: with seven items, 4 goes to 6, but 5 stays
  // because there is no item 7.
  const MoveCase cases[] = {
      {"four items, four rows: down wraps", 1, 4, 80, 3, ibDown, 0, 0},
      {"four items, four rows: up wraps", 1, 4, 80, 0, ibUp, 3, 0},
      {"four items, three rows: down scrolls", 1, 4, 64, 2, ibDown, 3, 1},
      {"four items, three rows: down stops at the end", 1, 4, 64, 3, ibDown, 3, 1},
      {"four items, three rows: up stops at the top", 1, 4, 64, 0, ibUp, 0, 0},
      {"two columns, full last row: down from the item before last stays", 2, 6, 80, 4, ibDown, 4, 0},
      {"two columns, short last row: down moves there", 2, 7, 80, 4, ibDown, 6, 0},
      {"two columns, short last row: down from beside it stays", 2, 7, 80, 5, ibDown, 5, 0},
      {"two columns: right on the last item stays", 2, 7, 80, 6, ibRight, 6, 0},
      {"two columns: right", 2, 7, 80, 2, ibRight, 3, 0},
      {"two columns: left at the first stays", 2, 7, 80, 0, ibLeft, 0, 0},
      {"two columns: up from the first row stays", 2, 7, 80, 1, ibUp, 1, 0},
      {"two columns: up", 2, 7, 80, 3, ibUp, 1, 0},
      {"two columns: down past the window scrolls", 2, 12, 48, 3, ibDown, 5, 1},
      {"no items: down", 1, 0, 80, 0, ibDown, 0, 0},
      {"no items: up", 1, 0, 80, 0, ibUp, 0, 0},
      {"no items, two columns", 2, 0, 80, 0, ibDown, 0, 0},
  };
  for (const MoveCase& c : cases) {
    ListWindow w(host_);
    w.Open(c.Columns, c.Items, c.Height);
    w.SetActive(true);
    w.SetCursor(c.Start);
    // The host's count keeps growing over the cases, so each case compares against its own
    // starting value. A press that leaves the cursor in place must make no sound.
    const int32_t sounds = host_.CursorSounds;
    update(w, ButtonBit(c.Button));
    // A scrolling press leaves the offset 12 pixels from rest and each update takes off 4, so
    // these idle frames bring it to 0 before the checks.
    for (int32_t i = 0; i < 4; ++i) update(w);
    EXPECT_EQ(w.CursorIndex, c.Expected) << c.What;
    EXPECT_EQ(w.TopRow, c.TopRowAfter) << c.What;
    EXPECT_EQ(w.ScrollOffset, 0) << c.What;
    EXPECT_EQ(host_.CursorSounds - sounds, c.Expected != c.Start ? 1 : 0) << c.What;
  }
}

TEST_F(WindowTest, InactiveOrHiddenCursorsDoNotMove) {
  ListWindow w(host_);
  w.Open(1, 4, 80);
  w.SetCursorVisible(true);
  // A visible cursor is not enough to react to input; the window must be active too.
  update(w, ButtonBit(ibDown));
  EXPECT_EQ(w.CursorIndex, 0);
  w.SetActive(true);
  // Hiding the cursor also deactivates the window, so showing it again does not by itself bring
  // input back.
  w.SetCursorVisible(false);
  EXPECT_FALSE(w.Active);
  update(w, ButtonBit(ibDown));
  EXPECT_EQ(w.CursorIndex, 0);
}

TEST_F(WindowTest, HoldingDownScrollsOneRowInFourFramesWithoutMovingTheCursor) {
  ListWindow w(host_);
  w.Open(1, 10, 64);  // three rows
  w.SetActive(true);
  w.SetCursor(2);
  // The cursor leaves the last visible row, so TopRow jumps to its new value at once. The offset
  // starts at -16 and the same update already moves it to -12.
  update(w, ButtonBit(ibDown));
  EXPECT_EQ(w.CursorIndex, 3);
  EXPECT_EQ(w.TopRow, 1);
  EXPECT_EQ(w.ScrollOffset, -12);
  // Down is still held here, but input is ignored until the offset reaches 0; the next update then
  // takes the press.
  for (int32_t expected : {-8, -4, 0}) {
    update(w, ButtonBit(ibDown));
    EXPECT_EQ(w.CursorIndex, 3);
    EXPECT_EQ(w.ScrollOffset, expected);
  }
  update(w, ButtonBit(ibDown));
  EXPECT_EQ(w.CursorIndex, 4);
  EXPECT_EQ(w.TopRow, 2);
  // Up at the top of the view scrolls the other way.
  for (int32_t i = 0; i < 3; ++i) update(w);
  ASSERT_EQ(w.ScrollOffset, 0);
  // Rows 2 to 4 are in view with the cursor on 4. Two presses reach row 2 without scrolling, and
  // the third goes to row 1 and has to scroll.
  update(w, ButtonBit(ibUp));
  update(w, ButtonBit(ibUp));
  EXPECT_EQ(w.TopRow, 2);
  update(w, ButtonBit(ibUp));
  EXPECT_EQ(w.CursorIndex, 1);
  EXPECT_EQ(w.TopRow, 1);
  EXPECT_EQ(w.ScrollOffset, 12);
}

// Through every step of a scroll from the top of a long list to its end, the
// picture shows the background with the rows of the list at the scroll
// position: compared against a window tall enough to hold the whole list.
TEST_F(WindowTest, ScrollingShowsTheListAtEveryOffset) {
  graphic_.BackgroundMode = 1;  // tiled, so that windows of other heights share their background rows
  const int32_t items = 9;
  ListWindow tall(host_);
  tall.Open(1, items, 16 * items + 16);
  ListWindow w(host_);
  w.Open(1, items, 64);
  w.SetActive(true);  // the cursor is not in the picture while it scrolls
  // Reaching item 8 takes 23 updates: two moves inside the view, five scrolls of four frames and
  // the first frame of a sixth. The limit of 40 ends the loop if the cursor gets stuck.
  for (int32_t step = 0; step < 40 && w.CursorIndex < items - 1; ++step) {
    update(w, w.ScrollOffset == 0 ? ButtonBit(ibDown) : 0);
    if (w.ScrollOffset == 0) continue;
    w.ComposeScrolled();
    // Just after the first scroll starts, TopRow is 1 and the offset is -12, so the view begins 16
    // - 12 = 4 pixels into the list.
    const int32_t start = 16 * w.TopRow + w.ScrollOffset;  // list pixels above the view
    for (int32_t y = w.TopMargin; y < w.TopMargin + 48; ++y)
      for (int32_t x = 0; x < w.Width; ++x) {
        const uint8_t text = tall.Contents.RowPointer(y + start)[x];
        // Text pixels of value 0 are see-through. The background is taken at y, not y + start,
        // because it stays still while the rows move over it.
        const uint8_t expected = text != 0 ? text : w.Background.RowPointer(y)[x];
        ASSERT_EQ(w.Picture.RowPointer(y)[x], expected)
            << "top row " << w.TopRow << " offset " << w.ScrollOffset << " at " << x << "," << y;
      }
  }
  EXPECT_EQ(w.CursorIndex, items - 1);
}

TEST_F(WindowTest, AFinishedScrollLooksLikeAViewSetDirectly) {
  ListWindow scrolled(host_), direct(host_);
  scrolled.Open(2, 20, 64);
  scrolled.SetActive(true);
  scrolled.SetCursor(5);
  for (int32_t i = 0; i < 5; ++i) update(scrolled, i == 0 ? ButtonBit(ibDown) : 0);
  ASSERT_EQ(scrolled.TopRow, 1);
  ASSERT_EQ(scrolled.CursorIndex, 7);
  direct.Open(2, 20, 64);
  direct.SetActive(true);
  direct.SetCursor(7);
  // The cursor's look depends on the blink counter. One less than the current value matches the
  // frame that the last update of the scrolled window drew.
  direct.BlinkCounter = scrolled.BlinkCounter - 1;
  direct.DrawItem(7, true);
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 160; ++x) ASSERT_EQ(scrolled.Picture.RowPointer(y)[x], direct.Picture.RowPointer(y)[x]) << x << "," << y;
}

TEST_F(WindowTest, OpeningAndClosingTakeSevenFrames) {
  ListWindow w(host_);
  w.Open(1, 4, 80, 160, true);
  // Indexed by the number of updates since Open; the window shows nothing at first and its full 80
  // rows after seven.
  const int32_t opening[] = {0, 12, 24, 36, 46, 58, 70, 80};
  for (int32_t n = 0; n <= 7; ++n) {
    EXPECT_EQ(visibleRows(w), opening[n]) << "after " << n << " updates";
    EXPECT_EQ(w.IsReady(), n == 7) << n;
    update(w);
  }
  w.Close();
  EXPECT_FALSE(w.IsReady());
  // Starts at 70, not 80, because Close itself already enters the first closing step before any
  // update runs.
  const int32_t closing[] = {70, 58, 46, 36, 24, 12, 0};  // CloseState 1..7
  for (int32_t n = 0; n < 7; ++n) {
    EXPECT_EQ(visibleRows(w), closing[n]) << "closing, after " << n << " updates";
    update(w);
  }
  EXPECT_FALSE(w.IsOpen());

  // A Setup right after Close cancels the closing.
  w.Open(1, 4, 80);
  w.Close();
  w.Open(1, 4, 80);
  // Ten updates outlast the seven closing frames, so a closing that was still pending would have
  // shut the window by now.
  for (int32_t n = 0; n < 10; ++n) update(w);
  EXPECT_TRUE(w.IsReady());
}

TEST_F(WindowTest, ArrowsBlinkTwentyFramesOnAndTwentyOff) {
  ListWindow w(host_);
  w.Open(1, 10, 64);
  w.SetCursor(5);  // rows above and below
  ASSERT_EQ(w.TopRow, 3);
  // Each arrow pixel is compared with one 20 pixels to its left on the same row, where there is
  // plain frame, so a difference means the arrow is drawn.
  const int32_t arrowX = w.X + w.Width / 2, upY = w.Y + 3, downY = w.Y + w.Height - 5;
  TNimbusBoard plain(320, 240);
  std::vector<int32_t> shown;
  for (int32_t frame = 0; frame < 80; ++frame) {
    screen_.Clear();
    w.Draw();
    const bool up = screen_.Row(upY)[arrowX] != screen_.Row(upY)[arrowX - 20];
    const bool down = screen_.Row(downY)[arrowX] != screen_.Row(downY)[arrowX - 20];
    EXPECT_EQ(up, down) << frame;
    EXPECT_EQ(up, frame / 20 % 2 == 0) << frame;
    update(w);
  }
  // No arrows at the ends of the list.
  w.SetCursor(0);
  // Puts the blink back in its visible half; otherwise a missing up arrow could just be in its off
  // phase.
  w.FrameCounter = 0;
  screen_.Clear();
  w.Draw();
  EXPECT_EQ(screen_.Row(upY)[arrowX], screen_.Row(upY)[arrowX - 20]);
  EXPECT_NE(screen_.Row(downY)[arrowX], screen_.Row(downY)[arrowX - 20]);
}

TEST_F(WindowTest, TranslucentWindowsAndTheTransparencyOption) {
  host_.Translucent = true;
  for (bool transparent : {false, true}) {
    host_.Transparent = transparent;
    ListWindow w(host_);
    // With no items there is no text that could cover the sampled pixels.
    w.Open(1, 0, 64);
    EXPECT_TRUE(w.Picture.IsRectClear({8, 8, 150, 56})) << "only the frame in the picture";
    EXPECT_EQ(w.Back.Opacity, 160);
    screen_.Clear(0x1234);
    w.Draw();
    // With the option on, the inside of the window leaves the screen colour untouched; with it
    // off, the background changes it.
    EXPECT_EQ(screen_.Row(w.Y + 30)[w.X + 60] == 0x1234, transparent);
  }
  host_.Translucent = false;
  host_.Transparent = false;
  ListWindow opaque(host_);
  opaque.Open(1, 0, 64);
  EXPECT_FALSE(opaque.Picture.IsRectClear({8, 8, 150, 56}));
  EXPECT_TRUE(opaque.Back.IsRectClear(opaque.Back.Bounds()));
}

TEST_F(WindowTest, CursorBlinksEveryTenFramesWhileActive) {
  ListWindow w(host_);
  w.Open(1, 4, 80);
  w.SetActive(true);
  std::vector<uint8_t> corner;
  for (int32_t frame = 0; frame < 40; ++frame) {
    update(w);
    corner.push_back(w.Picture.RowPointer(w.ItemRect(0).Top)[w.ItemRect(0).Left + 1]);
  }
  // Frames 0 to 9 must match frame 0 and frames 10 to 19 must match frame 10, and then the pattern
  // repeats. The check after the loop makes sure the two phases really differ.
  for (int32_t frame = 0; frame < 40; ++frame)
    EXPECT_EQ(corner[frame], corner[frame / 10 % 2 == 0 ? 0 : 10]) << frame;
  EXPECT_NE(corner[0], corner[10]);
  // A cursor at index -1 is clipped away, not drawn above the sheet.
  w.CursorIndex = -1;
  w.DrawItem(-1, true);
}

TEST_F(WindowTest, SetCursorCapsAndBringsTheItemIntoView) {
  ListWindow w(host_);
  w.Open(1, 10, 64);
  // The index is capped to 9, and the view moves just far enough to show it as the last of three
  // rows: 9 - 3 + 1 = 7.
  w.SetCursor(42);
  EXPECT_EQ(w.CursorIndex, 9);
  EXPECT_EQ(w.TopRow, 7);
  w.SetCursor(1);
  EXPECT_EQ(w.TopRow, 1);
  w.SetCursor(-3);
  EXPECT_EQ(w.CursorIndex, 0);
  EXPECT_EQ(w.TopRow, 0);
}

TEST_F(WindowTest, HelpWindowUsesNarrowSpacesAndForgetsItsTextOnRelease) {
  TLcfHelpWindow help(host_);
  help.SetupAndRefresh(0, 0, false, 32, 320);
  help.SetText("A B");
  // The literal is split because a hex escape takes in every hex digit that follows, so "\x01B"
  // would be one character.
  EXPECT_EQ(help.Text(), "A\x01" "B");
  TNimbusSheet expected(320, 48);
  graphic_.DrawText(expected, 8, 8, 0, "A");
  // B starts 9 pixels after A, which is the width of A plus the narrow space.
  graphic_.DrawText(expected, 17, 8, 0, "B");
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(help.Contents.RowPointer(y)[x], expected.RowPointer(y)[x]);
  // The text is on the picture at once.
  EXPECT_FALSE(help.Picture.SameContent({8, 10, 30, 22}, {40, 10, 62, 22}));
  help.Release();
  EXPECT_EQ(help.Text(), "");
  EXPECT_FALSE(help.IsOpen());
}

}  // namespace
}  // namespace veldra
