// The battle animations of the database: frames of picture cells, with timed
// sounds, flashes and shakes.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"
#include "data/LD_System.h"

namespace veldra {

inline constexpr char kMissingAnimation[] = "Event script referenced a battle animation that does not exist.";

// Frames of an animation stored without any.
inline constexpr int32_t kDefaultAnimationFrames = 20;

class TLcfAnimationTimingItem : public TCatalogItem {
 public:
  explicit TLcfAnimationTimingItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Frame;  // counted from 1
  TLcfSound Sound;
  uint8_t FlashScope;  // 0 none, 1 the targets, 2 the screen
  int32_t FlashRed;
  int32_t FlashGreen;
  int32_t FlashBlue;
  int32_t FlashStrength;
  int32_t Shake;  // 0 none, 1 the targets, 2 the screen
};

class TLcfAnimationCellItem : public TCatalogItem {
 public:
  explicit TLcfAnimationCellItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  uint8_t Visible;
  int32_t Cell;  // column Cell mod 5, row Cell div 5
  int32_t X;
  int32_t Y;
  int32_t Zoom;
  int32_t Red;
  int32_t Green;
  int32_t Blue;
  int32_t Saturation;
  int32_t Transparency;
};

// One frame: the cells drawn in it, in id order.
class TLcfAnimationPatternItem : public TCatalogItem {
 public:
  explicit TLcfAnimationPatternItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  TCatalogOf<TLcfAnimationCellItem> Cells;
};

class TLcfAnimationItem : public TCatalogItem {
 public:
  explicit TLcfAnimationItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t FrameCount() const { return Frames.Count(); }

  std::string FileName;  // "Battle" folder, or "Battle2" with large cells
  uint8_t LargeCells;    // 128 x 128 rather than 96 x 96
  TCatalogOf<TLcfAnimationTimingItem> Timings;
  uint8_t Placement;     // 0 on each target, 1 once on the screen
  uint8_t Anchor;        // on a target: 0 top, 1 middle, 2 bottom
  TCatalogOf<TLcfAnimationPatternItem> Frames;
};

class TLcfAnimation : public TLcfStrictCatalog<TLcfAnimationItem, kMissingAnimation> {};

}  // namespace veldra
