// The window base every window of the game derives from: a rectangle of the
// logical screen drawn from the window skin, holding a grid of items with a
// blinking selection cursor, smooth one-row scrolling with arrows and a
// seven-frame opening and closing squeeze; and the one-line help window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfSystemGraphic;

// What a window needs of the running game; the owner of the windows supplies it.
class TWindowHost {
 public:
  virtual ~TWindowHost() = default;
  virtual TLcfSystemGraphic& SystemGraphic() = 0;
  // The logical screen.
  virtual TNimbusBoard& Screen() = 0;
  // The repeated view of the input (bits of TInputButton).
  virtual uint32_t RepeatedButtons() = 0;
  virtual void PlayCursorSound() = 0;
  // The message-window transparency option of the global state.
  virtual bool MessageTransparent() = 0;
  // The database's translucent-window flag is set and the current scene is
  // the field or the battle: windows then draw only their frame over a
  // translucent background layer.
  virtual bool TranslucentWindows() = 0;
  // The battle scene in the database's compact battle layout (15-pixel rows).
  virtual bool CompactBattleLayout() = 0;
};

class TLcfWindow {
 public:
  explicit TLcfWindow(TWindowHost& host);
  virtual ~TLcfWindow() = default;
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // The cursor rectangle of an item in Picture.
  virtual TRect ItemRect(int32_t index);
  // The item's rectangle in the Contents ring.
  virtual TRect ContentRect(int32_t index);
  // Writes the item's texts into Contents with DrawText (x and y in Contents).
  virtual void DrawItemContent(int32_t x, int32_t y, int32_t index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves the cursor by the repeated view of the input.
  virtual void MoveCursor();
  // Picture from Background and the Contents ring at the current scroll position.
  virtual void ComposeScrolled();
  // Cursor movement of a single-column window with CustomCursor set.
  virtual void CustomCursorMove();
  virtual void Refresh();
  virtual void Release();
  virtual void Close();
  // Once per frame while the window is shown.
  virtual void Update();
  // Onto the logical screen.
  virtual void Draw();
  // Text into Contents; with `refreshNow`, and the list at its top, onto Picture at once.
  virtual void DrawText(int32_t x, int32_t y, bool refreshNow, int32_t color, std::string_view text);

  void Setup(int32_t x, int32_t y, bool animate, int32_t height, int32_t width);
  void SetupAndRefresh(int32_t x, int32_t y, bool animate, int32_t height, int32_t width);
  bool IsOpen() const { return Picture.Width() > 0; }
  bool IsReady() const { return IsOpen() && CloseState == 0 && OpenState == 8; }
  void DrawItem(int32_t index, bool withCursor);
  void SetCursor(int32_t index);
  void SetTopRow(int32_t row);
  void SetCursorVisible(bool flag);
  void SetActive(bool flag);

  int32_t Columns = 1;
  TNimbusSheet Picture;     // the composed window: skin, visible texts, cursor
  TNimbusSheet Background;  // the clean skin image
  TNimbusSheet Contents;    // item texts: a ring of VisibleRows + 1 rows
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t ColumnWidth = 0;
  int32_t RowHeight = 16;
  int32_t VisibleRows = 0;
  int32_t LeftMargin = 8;
  int32_t TopMargin = 8;
  int32_t CursorWidth = 0;
  int32_t CursorHeight = 16;
  int32_t ItemCount = 0;
  int32_t CursorIndex = 0;
  int32_t TopRow = 0;
  int32_t ScrollOffset = 0;
  bool CursorVisible = false;
  bool Active = false;
  int32_t BlinkCounter = 0;
  int32_t OpenState = 0;   // 0 closed, 1..7 opening, 8 open
  int32_t CloseState = 0;  // 0 none, 1..7 closing, 8 closed
  int32_t FrameCounter = 0;
  TNimbusSheet Back;  // background layer under the picture
  bool TransparentBack = false;
  bool CustomCursor = false;

 protected:
  TWindowHost& host_;

 private:
  // Clears the item's content rectangle and writes the item into it when it exists.
  void redrawContent(int32_t index);
};

// One line of help text; single-byte spaces are drawn narrow.
class TLcfHelpWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;

  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  void Refresh() override;
  void Release() override;

 private:
  std::string text_;
};

// The party's gold followed by the currency word, right-aligned on one row.
class TLcfGoldWindow : public TLcfWindow {
 public:
  // `gold` and `currency` are asked at each refresh.
  TLcfGoldWindow(TWindowHost& host, std::function<int32_t()> gold, std::function<std::string()> currency);

  void Refresh() override;
  // Refreshes whenever readiness changes, so the texts appear when the opening ends.
  void Update() override;

 private:
  std::function<int32_t()> gold_;
  std::function<std::string()> currency_;
  bool wasReady_ = false;
};

}  // namespace veldra
