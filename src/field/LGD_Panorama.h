// The panorama: a background picture shown through the see-through parts of
// the lower tiles. It wraps around along an axis that loops (and then scrolls
// at half the map's speed, or on its own), or follows the map's scroll in
// proportion, so that a picture smaller or larger than the map spans it from
// edge to edge. The sheet holds the picture with a 16-pixel wrap margin on the
// right and at the bottom, so that any 16 x 16 piece starting inside the
// picture is one copy, however it wraps.
//
// Its saved record is empty: what survives a save is the configuration, which
// the map state restores; the picture is then loaded again and the offset
// starts anew from the map scroll.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "engine/NimbusSheet.h"

namespace veldra {

struct TPanoramaConfig {
  std::string File;
  bool Used = false;
  bool LoopH = false, LoopV = false;
  bool AutoScrollH = false, AutoScrollV = false;
  bool MapLoopsH = false, MapLoopsV = false;
  bool Transparent = false;
  // A non-looping axis follows the map scroll (the field's panorama).
  bool FollowsMap = false;
  int32_t SpeedH = 0, SpeedV = 0;
  // The map in tiles.
  int32_t MapWidth = 0, MapHeight = 0;
};

class TLcfgPanorama : public TCatalogBaseItem {
 public:
  // Auto-scroll speeds beyond this are taken as this: the square of a speed
  // is the step of a frame.
  static constexpr int32_t kMaxSpeed = 46340;
  static constexpr int32_t kMargin = 16;

  TLcfgPanorama() = default;

  // No chunks of its own (unknown ones are kept and written back).
  void BindChunk(int32_t, TCatalogVarData&, bool) override {}
  // Offsets and sizes to 0, no kept chunks (a new game); the configuration stays.
  void Reset();

  // Stores the configuration (speeds limited to kMaxSpeed); loads nothing.
  void Configure(const TPanoramaConfig& config);
  const TPanoramaConfig& Config() const { return config_; }
  // Builds the sheet from the "Panorama" folder, then FollowMap. A picture
  // that is missing or cannot be shown leaves a black panorama (as a used
  // one without a file); the answer is then why, else empty.
  std::string LoadPicture();
  // A battle background layer: the sheet is emptied, then built from `file`
  // of the "Frame" folder (black without a name), then FollowMap. A picture
  // that is missing or cannot be shown leaves the layer empty (nothing is
  // drawn); the answer is then why, else empty.
  std::string LoadFramePicture(const std::string& file);

  void SetOffsetX(int64_t v);
  void SetOffsetY(int64_t v);
  // Each non-looping axis takes its offset from the map scroll (`scrollX`,
  // `scrollY` in 1/16 pixel).
  void FollowMap(int32_t scrollX, int32_t scrollY);
  // A frame: the auto scroll.
  void Update();
  // The map moved by d (1/16 pixel); the current map scroll after the move.
  void ScrolledRight(int32_t d, int32_t scrollX, int32_t scrollY);
  void ScrolledLeft(int32_t d, int32_t scrollX, int32_t scrollY);
  void ScrolledDown(int32_t d, int32_t scrollX, int32_t scrollY);
  void ScrolledUp(int32_t d, int32_t scrollX, int32_t scrollY);

  // The 16 x 16 piece for the cell at (x, y) of the board; the shake moves the
  // tiles, not the panorama. The sheet has the screen tone already.
  void DrawCell(TNimbusBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY);

  TNimbusSheet& Sheet() { return sheet_; }
  const TNimbusSheet& Sheet() const { return sheet_; }

  // 1/32 pixel; 0 <= offset < size x 32 after SetOffset (a following axis of
  // a map smaller than the screen may hold a negative one).
  int32_t OffsetX = 0, OffsetY = 0;
  int32_t PictureWidth = 0, PictureHeight = 0;

 private:
  void showBlack();
  // The picture `file` of `folder` into the sheet with its margin; the sizes
  // and the sheet stay as they were when it cannot be, and the answer says
  // why (else it is empty).
  std::string loadSheet(const std::string& file, const char* folder);

  TPanoramaConfig config_;
  TNimbusSheet sheet_;
};

}  // namespace veldra
