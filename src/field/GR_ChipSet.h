// The chipset picture of the current map and the drawing of tile ids: water
// and autotiles composed of four 8 x 8 pieces, animated water and tiles, the
// per-tile coverage flags, and the two passes that draw the layers around the
// characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/LD_ChipSet.h"
#include "engine/NimbusSheet.h"
#include "field/AutotileFit.h"

namespace veldra {

class TLcfMapLayer;

inline constexpr int32_t kChipSetWidth = 480;
inline constexpr int32_t kChipSetHeight = 256;
inline constexpr int32_t kTileSize = 16;

// The kinds of tile ids: water 0 to 2999, animated tiles 3000 to 3149,
// autotiles 4000 to 4599, plain lower tiles 5000 to 5143, upper tiles 10000 to
// 19999 (those above 10143 show tile 10143). Other ids name nothing.
enum class TTileKind { None, Water, Animated, Autotile, Lower, Upper };
TTileKind TileKindOf(int32_t tileId);
// value / n rounded towards minus infinity (n > 0): the cell of a pixel, the
// pixel of a scroll position, on either side of the origin.
int32_t FloorDiv(int32_t value, int32_t n);

// One 8 x 8 piece of the chipset, in 8-pixel units.
struct TTilePiece {
  int32_t X = 0, Y = 0;
  bool operator==(const TTilePiece&) const = default;
};

// Which tiles a layer pass draws: those below the characters, or those whose
// chipset flags put them above.
enum class TTilePass { Below, Above };

// Draws what shows through a cell whose lower tile does not cover it (the
// panorama), before the tiles of that cell.
class TTileBackdrop {
 public:
  virtual ~TTileBackdrop() = default;
  // The cell's 16 x 16 square on the board has its top-left at (x, y).
  virtual void DrawCellBackdrop(TNimbusBoard& board, int32_t x, int32_t y) = 0;
};

// Where a layer pass reads its tile ids: any cell, of any sign; -1 for none.
class TTileSource {
 public:
  virtual ~TTileSource() = default;
  virtual int32_t LowerTileAt(int32_t x, int32_t y) const = 0;
  virtual int32_t UpperTileAt(int32_t x, int32_t y) const = 0;
};

class TLcfChipSetGraphic {
 public:
  TLcfChipSetGraphic();
  TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
  TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

  // Remembers the item (none: a chipset of defaults without a picture) and
  // loads its picture from the "ChipSet" folder, unless that picture is the
  // one already loaded. A picture that is missing or cannot be read leaves the
  // sheet empty.
  void SetChipSet(const TLcfChipSetItem* item);
  const TLcfChipSetItem& ChipSet() const;
  const std::string& PictureName() const { return pictureName_; }

  // Draws the cell of `tileId` with its top-left at (x, y), `tileSize` pixels
  // square, as it looks at frame `counter`. Ids that name no tile draw nothing.
  void DrawTile(TNimbusBoard& board, int32_t x, int32_t y, int32_t counter, int32_t tileId,
                int32_t tileSize = kTileSize);
  // The four pieces (top-left, top-right, bottom-left, bottom-right, absolute
  // 8-pixel units) a water or autotile cell shows at frame `counter`; false
  // for other ids.
  bool ComposedPieces(int32_t tileId, int32_t counter, std::array<TTilePiece, 4>& pieces) const;

  // Whether the lower tile covers its whole square (nothing behind it shows).
  bool IsTileOpaque(int32_t tileId) const;
  // The autotile index (6 to 17) whose pictures continue autotile `index`, or -1.
  int32_t AutotilePartner(int32_t index) const;
  // The partners of indices 0 to 17, for the autotile fitting.
  TAutotilePartners AutotilePartners() const;

  void SetColorKey(bool on) { sheet_.Transparent = on; }
  // Opacity 255 - 30 x level: tile-shaped characters drawn see-through.
  void SetOpacityLevel(int32_t level) { sheet_.Opacity = 255 - 30 * level; }
  // For the screen's tone and flash (ScreenColor), set before the passes.
  TNimbusSheet& Sheet() { return sheet_; }

  // One pass over the cells of the two layers that the board shows when the
  // map pixel (originX, originY) lies at its top-left: columns -1 to
  // width / 16 and rows -1 to height / 16 (rounded up) from the cell under the
  // origin (the 22 x 17 cells of the screen; the whole map for a board of its
  // size at origin 0, 0). Looping layers wrap. The Below pass draws, per cell, the
  // backdrop when the lower tile is not opaque, then each tile whose
  // above-characters flag is clear; the Above pass the tiles whose flag is set.
  void DrawLayers(TNimbusBoard& board, const TLcfMapLayer& lower, const TLcfMapLayer& upper, int32_t originX,
                  int32_t originY, int32_t counter, TTilePass pass, TTileBackdrop* backdrop = nullptr);
  // The same from any source of tile ids (the running map, with its substitutions).
  void DrawLayers(TNimbusBoard& board, const TTileSource& tiles, int32_t originX, int32_t originY, int32_t counter,
                  TTilePass pass, TTileBackdrop* backdrop = nullptr);

 private:
  struct LowerRecord {
    TTilePiece Origin;  // block origin (0 to 17) or tile position, 8-pixel units
    bool Opaque = false;
    bool Clear = false;
  };
  struct UpperRecord {
    TTilePiece Origin;
    bool Clear = false;
  };

  void computeRecords();

  const TLcfChipSetItem* item_ = nullptr;
  std::string pictureName_;
  TNimbusSheet sheet_{kChipSetWidth, kChipSetHeight};
  std::array<LowerRecord, kLowerTileIndices> lower_{};
  std::array<UpperRecord, kUpperTileIndices> upper_{};
  std::array<int32_t, kLowerTileIndices> partner_{};
};

}  // namespace veldra
