/*
 * Prepares one animation record for showing: Load fetches its picture, makes the mirrored copy and
 * spreads the timings over per-frame tables, which DrawFrame and the lookups then read. The record
 * is only pointed to, so it must outlive its use here or be dropped with Clear. Callers count
 * frames from 0 while the timings count from 1, hence the shifts by one. Before a Load the drawing
 * and sound calls do nothing.
 */
#include "game/GR_Animation.h"

#include <algorithm>
#include <cstring>

#include "data/LD_Animation.h"
#include "game/GamePictures.h"
#include "game/LGD_System.h"

namespace veldra {

namespace {

constexpr int32_t kCellsPerRow = 5;

}  // namespace

void TLcfAnimationGraphic::Load(const TLcfAnimationItem& animation, bool mirrored, bool withoutTimings) {
  animation_ = &animation;
  Mirrored = mirrored;
  const bool large = animation.LargeCells != 0;
  // The picture is kept when the next animation uses the same one; a width of 0 forces a load when
  // nothing is held yet.
  if (graphicName_ != animation.FileName || largeCells_ != large || cells_.Width() == 0) {
    graphicName_ = animation.FileName;
    largeCells_ = large;
    cellSize_ = large ? 128 : 96;
    cells_.AutoSize = true;
    cells_.Transparent = mirroredCells_.Transparent = true;
    LoadGamePicture(cells_, graphicName_, large ? "Battle2" : "Battle");
    mirrorCells();
  }
  // Emptied even without timings, so that no flash or shake of the previous animation remains.
  screenFlash_.clear();
  targetFlash_.clear();
  shake_.clear();
  if (!withoutTimings) buildTables();
}

void TLcfAnimationGraphic::Clear() {
  animation_ = nullptr;
  graphicName_.clear();
  Mirrored = false;
  cells_.Free();
  mirroredCells_.Free();
  screenFlash_.clear();
  targetFlash_.clear();
  shake_.clear();
}

void TLcfAnimationGraphic::mirrorCells() {
  const int32_t w = cells_.Width(), h = cells_.Height();
  mirroredCells_.SetSize(w, h);
  mirroredCells_.Palette = cells_.Palette;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* from = cells_.RowPointer(y);
    uint8_t* to = mirroredCells_.RowPointer(y);
    // Each cell is reversed within its own bounds, so cell numbers stay valid on the mirrored
    // sheet. A last cell cut off by the picture's edge is reversed over the width it has.
    for (int32_t left = 0; left < w; left += cellSize_) {
      const int32_t right = std::min(w, left + cellSize_);
      std::reverse_copy(from + left, from + right, to + left);
    }
  }
  cells_.RebuildColorTable();
  mirroredCells_.RebuildColorTable();
}

void TLcfAnimationGraphic::buildTables() {
  // Ten spare entries let a flash near the end fade out past the last frame; whatever falls beyond
  // them is skipped.
  const size_t length = static_cast<size_t>(FrameCount()) + 10;
  screenFlash_.assign(length, {});
  targetFlash_.assign(length, {});
  shake_.assign(length, 0);
  for (int32_t i = 0; i < animation_->Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& t = *animation_->Timings.GetItem(i);
    // A flash starts at its frame with 7/6 of its strength (capped) and fades over six frames.
    for (int64_t j = int64_t{t.Frame} - 1; j <= int64_t{t.Frame} + 4; ++j) {
      if (j < 0 || j >= static_cast<int64_t>(length)) continue;
      const size_t k = static_cast<size_t>(j);
      // Frame 5 with strength 24 fills entries 4 to 9 with 28, 24, 20, 16, 12 and 8. A strength of
      // 31 would start at 36 and is capped to 31.
      const int64_t strength = std::clamp<int64_t>(int64_t{t.FlashStrength} * (t.Frame - j + 6) / 6, 0, 31);
      const TAnimationFlash flash{t.FlashRed, t.FlashGreen, t.FlashBlue, static_cast<int32_t>(strength)};
      if (t.FlashScope == 1) targetFlash_[k] = flash;
      if (t.FlashScope == 2) screenFlash_[k] = flash;
      // Written for the same six entries whatever the flash scope. Where timings overlap, the
      // later record wins, even with a shake of 0.
      shake_[k] = t.Shake;
    }
  }
}

int32_t TLcfAnimationGraphic::FrameCount() const { return animation_ ? animation_->FrameCount() : 0; }

int32_t TLcfAnimationGraphic::TimingLength() const {
  if (!animation_ || animation_->Timings.Count() == 0) return 0;
  const int32_t last = animation_->Timings.GetItem(animation_->Timings.Count() - 1)->Frame;
  return std::clamp(last, 0, kMaxTimingLength);
}

TAnimationFlash TLcfAnimationGraphic::ScreenFlash(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < screenFlash_.size() ? screenFlash_[static_cast<size_t>(frame)]
                                                                        : TAnimationFlash{};
}

TAnimationFlash TLcfAnimationGraphic::TargetFlash(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < targetFlash_.size() ? targetFlash_[static_cast<size_t>(frame)]
                                                                        : TAnimationFlash{};
}

int32_t TLcfAnimationGraphic::Shake(int32_t frame) const {
  return frame >= 0 && static_cast<size_t>(frame) < shake_.size() ? shake_[static_cast<size_t>(frame)] : 0;
}

void TLcfAnimationGraphic::PlaySoundsOf(int32_t frame) const {
  if (!animation_) return;
  for (int32_t i = 0; i < animation_->Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& t = *animation_->Timings.GetItem(i);
    // Compared in 64 bits, so that adding 1 to the largest frame number cannot overflow.
    if (int64_t{t.Frame} == int64_t{frame} + 1) GameSystem().PlaySound(t.Sound);
  }
}

void TLcfAnimationGraphic::DrawFrame(TNimbusBoard& board, int32_t x, int32_t y, int32_t frame, bool targetFlash) {
  if (!animation_ || frame < 0 || frame >= animation_->Frames.Count()) return;
  TNimbusSheet& sheet = Mirrored ? mirroredCells_ : cells_;
  if (sheet.Width() == 0) return;
  const TAnimationFlash flash = targetFlash ? TargetFlash(frame) : TAnimationFlash{};
  const int32_t half = cellSize_ / 2;
  const TLcfAnimationPatternItem& pattern = *animation_->Frames.GetItem(frame);
  for (int32_t i = 0; i < pattern.Cells.Count(); ++i) {
    const TLcfAnimationCellItem& cell = *pattern.Cells.GetItem(i);
    if (!cell.Visible || cell.Zoom <= 0 || cell.Cell < 0) continue;
    // A cell beyond the picture shows nothing; one that reaches past its edge is cut there.
    const int64_t left = int64_t{cell.Cell % kCellsPerRow} * cellSize_;
    // Cell 7 at size 96 lies in column 2, row 1, so its corner is (192, 96).
    const int64_t top = int64_t{cell.Cell / kCellsPerRow} * cellSize_;
    if (left >= sheet.Width() || top >= sheet.Height()) continue;
    const TRect source{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left) + cellSize_,
                       static_cast<int32_t>(top) + cellSize_};
    // The colour and opacity belong to the sheet, not to the call, so they are set anew for each
    // cell and put back after the loop.
    sheet.OwnColor.SetColor(cell.Red, cell.Green, cell.Blue, cell.Saturation, flash.Red, flash.Green, flash.Blue,
                            flash.Strength, true);
    // A transparency of 40 gives 60 * 255 / 100 = 153.
    sheet.Opacity = (100 - std::clamp(cell.Transparency, 0, 100)) * 255 / 100;
    // Mirroring takes both halves: the sheet holds flipped cells, and here their offsets from the
    // centre change sides. The sums are made in 64 bits and clamped to half the 32-bit range,
    // which leaves headroom for further offsets.
    const int64_t cx = int64_t{x} + (Mirrored ? -int64_t{cell.X} : int64_t{cell.X}), cy = int64_t{y} + cell.Y;
    board.DrawSheetZoomed(static_cast<int32_t>(std::clamp<int64_t>(cx, INT32_MIN / 2, INT32_MAX / 2)),
                          static_cast<int32_t>(std::clamp<int64_t>(cy, INT32_MIN / 2, INT32_MAX / 2)),
                          cell.Zoom / 100.0, half, half, source, sheet);
  }
  sheet.OwnColor.ResetColor(true);
  sheet.Opacity = 255;
}

}  // namespace veldra
