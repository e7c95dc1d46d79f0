// A map unit file ("Map%.4d.lmu"): the map's size, chipset, looping,
// panorama, the two tile layers, its events and the random-map generator's
// settings. The game keeps one TLcfMap and reloads it for every map.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace veldra {

class TLcfDataBase;

inline constexpr const char* kMapUnitSignature = "LcfMapUnit";
// Largest layer: width and height each at most this, and ...
inline constexpr int32_t kMaxLayerSide = 10000;
// ... at most this many cells in all.
inline constexpr int32_t kMaxLayerCells = 16000000;

// "Map0007.lmu": the id with at least four digits.
std::string MapFileName(int32_t mapId);

// A grid of 16-bit tile ids, row-major (column x of row y at x + y * width).
class TLcfMapLayer {
 public:
  // `fillValue` is what new and cleared cells hold (0 lower, 10000 upper).
  explicit TLcfMapLayer(int16_t fillValue) : fill_(fillValue) {}

  // Whether a layer of that size is allowed (0 to kMaxLayerSide each, at
  // most kMaxLayerCells in all).
  static bool IsValidSize(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int16_t FillValue() const { return fill_; }
  // The tile at (x, y), or -1 outside the layer. On a looping direction the
  // coordinate is first brought into range modulo the size (a layer of size
  // 0 does not loop).
  int32_t GetTile(int32_t x, int32_t y) const {
    if (HorizontalLoop && width_ > 0) x = ((x % width_) + width_) % width_;
    if (VerticalLoop && height_ > 0) y = ((y % height_) + height_) % height_;
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return -1;
    return cells_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)];
  }
  // Ignored outside the layer.
  void SetTile(int32_t x, int32_t y, int16_t tile);
  // Keeps the cells inside both sizes; new cells get the fill value. The size
  // must be valid (IsValidSize).
  void Resize(int32_t width, int32_t height);
  void Fill();
  std::vector<int16_t>& Cells() { return cells_; }
  const std::vector<int16_t>& Cells() const { return cells_; }

  bool HorizontalLoop = false;
  bool VerticalLoop = false;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int16_t fill_;
  std::vector<int16_t> cells_;
};

// A record that is a whole file of its own.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  explicit TLcfBaseMapUnit(int32_t id) : TCatalogItem(id) {}
  virtual void LoadFromFile(const std::string& path) = 0;
  virtual void SaveToFile(const std::string& path) = 0;
};

class TLcfMap : public TLcfBaseMapUnit {
 public:
  enum : uint8_t { kNoLoop, kLoopVertical, kLoopHorizontal, kLoopBoth };
  static constexpr int32_t kDefaultWidth = 20;
  static constexpr int32_t kDefaultHeight = 15;

  TLcfMap() : TLcfBaseMapUnit(0) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // Defaults, both layers 20 x 15 of their fill value, no events.
  void Clear() override;
  // The record; then both layers take the map's size and looping. A size
  // beyond IsValidSize is a read error, raised before anything is allocated.
  void LoadFromStream(ReadStream& s) override;

  // Signature and record. EFileOpenError, EStreamReadError.
  void LoadFromFile(const std::string& path) override;
  void LoadFile(ReadStream& s);
  // Writes every value as it is (the save count included).
  void SaveToFile(const std::string& path) override;
  void SaveFile(WriteStream& s);

  // Loads map `mapId` from `folder` (with a trailing '/') and makes it the
  // map: Id set, a chipset id the database does not have becomes 1. Its
  // pictures are the field's (TLcfMapGraphics::TakeMap).
  void LoadMap(const std::string& folder, int32_t mapId, const TLcfDataBase& dataBase);

  // An element of the generator's tile ids (0 to 17 in a whole chunk); 0 for
  // an index the map does not store.
  int32_t GeneratorTile(int32_t index) const;

  int32_t ChipSetId = 1;
  int32_t Width = kDefaultWidth;
  int32_t Height = kDefaultHeight;
  uint8_t LoopMode = kNoLoop;
  uint8_t PanoramaShown = 0;
  std::string Panorama;  // picture in the "Panorama" folder
  uint8_t PanoramaHScroll = 0;
  uint8_t PanoramaVScroll = 0;
  uint8_t PanoramaHAuto = 0;
  int32_t PanoramaHSpeed = 0;
  uint8_t PanoramaVAuto = 0;
  int32_t PanoramaVSpeed = 0;
  uint8_t GeneratorOn = 0;
  int32_t GeneratorMode = 0;  // 0 passages, 1 rooms, 2 maze, 3 open floor
  uint8_t Unused42 = 0;
  std::array<int32_t, 5> Unused43{};  // chunks 43 to 47
  int32_t GeneratorWidePassages = 0;
  int32_t GeneratorRoomWidth = 4;
  int32_t GeneratorRoomHeight = 2;
  // Solid border, tall walls, floor variations 1 and 2, decorations 2 and 3.
  std::array<uint8_t, 6> GeneratorSwitches{};
  std::array<uint16_t, 18> Unused60{};
  std::array<uint16_t, 18> Unused61{};
  // Eighteen tile ids, as many as the chunk holds (an older or damaged file
  // may store fewer).
  std::vector<int16_t> GeneratorTiles;
  TLcfMapLayer Lower{0};
  TLcfMapLayer Upper{10000};
  TLcfEvent Events;
  int32_t SaveCount = 0;  // the editor's saves of this map

 private:
  void bindLayer(TCatalogVarData& var, const char* name, TLcfMapLayer& layer, bool reading);
};

}  // namespace veldra
