/*
 * Fills and draws the battle windows on top of TLcfWindow. The list and status windows draw row by
 * row in DrawItemContent, while the condition and message lines set ItemCount to 0 and write their
 * text straight after Refresh. The status window keeps no copy of the party: it reads the members
 * each time it draws. Its gauges are drawn to the screen on every Draw, so they can move between
 * the slower rebuilds of the text.
 */
#include "ui/BattleWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "game/GR_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {

constexpr int32_t kHpLabelTerm = 129, kSpLabelTerm = 130;
constexpr int32_t kLabelColor = 1;

std::string formatNumber(const char* format, int32_t n) {
  char text[24];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace

// Multiplied in 64 bits so that large values cannot overflow. 150 of 400 gives 9, rounded down, so
// a small value above zero can show an empty bar; a value over the maximum stops at 25.
int32_t BarFill(int32_t value, int32_t maximum) {
  if (maximum <= 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) * 25 / maximum, 0, 25));
}

// ---- list

void TLcfBattleListWindow::Open(int32_t x, int32_t y, int32_t width, int32_t height,
                                std::vector<TBattleListLine> lines, int32_t cursor) {
  // Stored first, because ItemCount is taken from the lines and DrawItemContent reads them.
  lines_ = std::move(lines);
  Setup(x, y, false, height, width);
  ItemCount = static_cast<int32_t>(lines_.size());
  Refresh();
  if (ItemCount > 0) SetCursor(cursor);
}

void TLcfBattleListWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(lines_.size())) return;
  const TBattleListLine& line = lines_[static_cast<size_t>(index)];
  DrawText(x, y, false, line.Color, line.Text);
  // Right-aligned at 6 pixels per byte: with a cursor width of 100, a three-byte text starts at x
  // + 82.
  if (!line.Right.empty())
    DrawText(x + CursorWidth - 6 * static_cast<int32_t>(line.Right.size()), y, false, line.Color, line.Right);
}

void TLcfBattleListWindow::Release() {
  TLcfWindow::Release();
  lines_.clear();
}

// The pointer leads into `lines_`, so it is good only until the next Open or Release.
const TBattleListLine* TLcfBattleListWindow::Current() const {
  if (CursorIndex < 0 || CursorIndex >= static_cast<int32_t>(lines_.size())) return nullptr;
  return &lines_[static_cast<size_t>(CursorIndex)];
}

// ---- status

void TLcfBattleStatusWindow::Open(int32_t layout, bool compact) {
  layout_ = layout;
  rowStart_ = compact ? 2 : 8;
  rowDistance_ = compact ? 15 : 16;
  // Both layouts reach to x 320 and both heights to y 240, so a change of position needs a
  // matching change of size.
  const int32_t x = layout == 0 ? 104 : 76;
  const int32_t width = layout == 0 ? 216 : 244;
  Setup(x, compact ? 172 : 160, false, compact ? 68 : 80, width);
  ItemCount = std::min(party_.MemberCount(), kMaxPartySize);
  CustomCursor = true;
  Refresh();
}

void TLcfBattleStatusWindow::Refill() {
  ItemCount = std::min(party_.MemberCount(), kMaxPartySize);
  // The inner max keeps the upper bound at 0 for an empty party; std::clamp requires bounds in
  // order.
  CursorIndex = std::clamp(CursorIndex, 0, std::max(ItemCount - 1, 0));
  Refresh();
}

void TLcfBattleStatusWindow::CustomCursorMove() {
  const uint32_t repeated = host_.RepeatedButtons();
  // Down wins when both directions are held.
  const int32_t step = (repeated & ButtonBit(ibDown)) ? 1 : (repeated & ButtonBit(ibUp)) ? -1 : 0;
  if (step == 0 || ItemCount <= 0) return;
  // Tries each other row once, nearest first in the direction of travel. If no other member is
  // ready, the cursor stays.
  for (int32_t n = 1; n < ItemCount; ++n) {
    // The second remainder brings negative results back into range: from row 0 of 4 going up, -1
    // becomes 3.
    const int32_t index = ((CursorIndex + step * n) % ItemCount + ItemCount) % ItemCount;
    const TLcfgPlayerItem* actor = party_.MemberAt(index);
    if (actor && actor->Gauge >= kFullGauge) {
      CursorIndex = index;
      return;
    }
  }
}

void TLcfBattleStatusWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const TLcfgPlayerItem* actor = party_.MemberAt(index);
  if (!actor) return;
  DrawText(x, y, false, 0, actor->GetName());
  DrawText(x + 76, y, false, actor->GetConditionColour(), actor->GetConditionLabel());
  if (layout_ == 0) {
    DrawText(x + 132, y, false, actor->HpColour(), formatNumber("%4d", actor->Hp));
    return;
  }
  // The columns follow from 6-pixel characters: four HP digits from 144 end at 168, where the
  // slash starts, and its five characters end at 198, where the SP label starts.
  const TLcfVocabulary& words = GameDataBase().Vocabulary;
  DrawText(x + 132, y, false, kLabelColor, words.Term(kHpLabelTerm));
  DrawText(x + 144, y, false, actor->HpColour(), formatNumber("%4d", actor->Hp));
  DrawText(x + 168, y, false, 0, formatNumber("/%4d", actor->GetMaxHp()));
  DrawText(x + 198, y, false, kLabelColor, words.Term(kSpLabelTerm));
  DrawText(x + 210, y, false, actor->SpColour(), formatNumber("%3d", actor->Sp));
}

void TLcfBattleStatusWindow::Update() {
  TLcfWindow::Update();
  if (IsReady() && FrameCounter % 8 == 0) {
    TLcfWindow::Refresh();
    if (CursorVisible) DrawItem(CursorIndex, true);
  }
}

void TLcfBattleStatusWindow::Draw() {
  if (layout_ == 2) return drawGaugeLayout();
  TLcfWindow::Draw();
  if (!IsReady()) return;
  TLcfSystemGraphic& skin = host_.SystemGraphic();
  const int32_t gaugeX = X + (layout_ == 0 ? 176 : 212);
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TLcfgPlayerItem* actor = party_.MemberAt(i);
    if (!actor) continue;
    // One step of fill per 12000 gauge units: 150000 gives 12.
    const int32_t fill = std::clamp(actor->Gauge / 12000, 0, 25);
    const int32_t y = Y + rowStart_ + i * rowDistance_;
    // Only the alternative layout with window option 0 gets the translucent gauge.
    if (layout_ == 0 || GameDataBase().BattleSettings.WindowOption != 0)
      skin.DrawGauge(gaugeX, y, 2, fill);
    else
      skin.DrawGaugeTranslucent(gaugeX, y, fill);
  }
}

// Skips the base Draw, so no window appears behind the faces. Each member has a column 80 pixels
// wide, with the HP, SP and time bars on rows 1 to 3 below `r`.
void TLcfBattleStatusWindow::drawGaugeLayout() {
  if (!IsOpen()) return;
  TLcfSystemGraphic& skin = host_.SystemGraphic();
  const int32_t r = Y + rowStart_;
  for (int32_t i = 0; i < ItemCount; ++i) {
    const TLcfgPlayerItem* actor = party_.MemberAt(i);
    if (!actor) continue;
    const int32_t x = X + 80 * i;
    party_.DrawFace(i, host_.Screen(), x, r + rowDistance_);
    // Keeps the last digit at x + 64 by moving the start left 8 pixels for each extra digit: 250
    // starts at x + 48. `widest` limits that shift, and negative numbers count as one digit.
    auto digitsAt = [x](int32_t n, int32_t widest) {
      const int32_t digits = static_cast<int32_t>(std::to_string(std::max(n, 0)).size());
      return x + 64 - 8 * (std::min(digits, widest) - 1);
    };
    skin.DrawGauge(x + 48, r + rowDistance_, 0, BarFill(actor->Hp, actor->GetMaxHp()));
    skin.DrawNumber(digitsAt(actor->Hp, 4), r + rowDistance_, actor->Hp);
    skin.DrawGauge(x + 48, r + 2 * rowDistance_, 1, BarFill(actor->Sp, actor->GetMaxSp()));
    skin.DrawNumber(digitsAt(actor->Sp, 3), r + 2 * rowDistance_, actor->Sp);
    skin.DrawGauge(x + 48, r + 3 * rowDistance_, 2, BarFill(actor->Gauge, kFullGauge));
  }
}

// ---- condition line

void TLcfBattleConditionLine::Show(const std::vector<TLabel>& labels) {
  if (labels.empty()) return Release();
  if (IsOpen() && labels == labels_) return;  // asked every frame
  labels_ = labels;
  Setup(0, 0, false, 32, 320);
  ItemCount = 0;
  Refresh();
  // Five slots of 54 pixels, starting at 8 and ending with one at 224; further labels are not
  // drawn.
  for (size_t slot = 0; slot < labels_.size() && slot < 5; ++slot)
    DrawText(8 + 54 * static_cast<int32_t>(slot), 8, true, labels_[slot].Color, labels_[slot].Name);
}

void TLcfBattleConditionLine::Release() {
  TLcfWindow::Release();
  labels_.clear();
}

// ---- message lines

void TLcfBattleMessageWindow::ShowLine(int32_t line, const std::string& text) {
  line = std::clamp(line, 0, kLines - 1);
  lines_.resize(static_cast<size_t>(line) + 1);
  lines_[static_cast<size_t>(line)] = text;
  redraw();
}

// A negative line clears everything; one past the last keeps the text as it is.
void TLcfBattleMessageWindow::ClearFrom(int32_t line) {
  if (line < 0) line = 0;
  if (static_cast<size_t>(line) < lines_.size()) lines_.resize(static_cast<size_t>(line));
  if (lines_.empty())
    Release();
  else
    redraw();
}

void TLcfBattleMessageWindow::Release() {
  TLcfWindow::Release();
  lines_.clear();
}

void TLcfBattleMessageWindow::redraw() {
  // Set up only when closed, so new text reuses the open window. Four lines of 16 pixels from 8
  // end at 72, inside the height of 80.
  if (!IsOpen()) Setup(0, 0, false, 80, 320);
  ItemCount = 0;
  Refresh();
  for (size_t i = 0; i < lines_.size(); ++i) DrawText(8, 8 + 16 * static_cast<int32_t>(i), true, 0, lines_[i]);
}

}  // namespace veldra
