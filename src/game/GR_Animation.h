// One battle animation of the database ready to be shown: its picture (and a
// copy with every cell mirrored in place), and the per-frame flash and shake
// tables built from its timings. The battle and the map both draw with it;
// who steps the frames and where they are drawn is theirs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfAnimationItem;

// A flash of a frame: colour 0..31 a channel, strength 0..31.
struct TAnimationFlash {
  int32_t Red = 0, Green = 0, Blue = 0, Strength = 0;
};

class TLcfAnimationGraphic {
 public:
  // Longest timing length an animation without target members runs for.
  static constexpr int32_t kMaxTimingLength = 20;

  // Keeps the record, loads its picture when the name (or the folder) changed,
  // and unless `withoutTimings` builds the flash and shake tables.
  void Load(const TLcfAnimationItem& animation, bool mirrored, bool withoutTimings);
  void Clear();
  bool Loaded() const { return animation_ != nullptr; }
  const TLcfAnimationItem* Animation() const { return animation_; }

  // Every visible cell of the frame around (x, y); nothing for a frame the
  // animation does not have. `targetFlash`: the frame's target flash is
  // applied to the cells. The cells take the screen colour the caller gave
  // ScreenColor() before.
  void DrawFrame(TNimbusBoard& board, int32_t x, int32_t y, int32_t frame, bool targetFlash = false);
  // The sounds timed at the frame (counted from 0).
  void PlaySoundsOf(int32_t frame) const;
  // The frame number of the last timing, at most 20; 0 without timings.
  int32_t TimingLength() const;
  int32_t FrameCount() const;

  // The tables by frame; frames outside them have no flash and no shake.
  TAnimationFlash ScreenFlash(int32_t frame) const;
  TAnimationFlash TargetFlash(int32_t frame) const;
  // 0 none, 1 the targets, 2 the screen.
  int32_t Shake(int32_t frame) const;

  bool Mirrored = false;
  // The sheets the cells are drawn from (give them the screen colour).
  TNimbusSheet& Cells() { return cells_; }
  TNimbusSheet& MirroredCells() { return mirroredCells_; }
  int32_t CellSize() const { return cellSize_; }

 private:
  void buildTables();
  void mirrorCells();

  const TLcfAnimationItem* animation_ = nullptr;
  std::string graphicName_;
  bool largeCells_ = false;
  int32_t cellSize_ = 96;
  TNimbusSheet cells_, mirroredCells_;
  std::vector<TAnimationFlash> screenFlash_, targetFlash_;
  std::vector<int32_t> shake_;
};

}  // namespace veldra
