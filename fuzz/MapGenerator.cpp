// The random map generator on fuzzed settings: sizes (beyond the bound too),
// modes, switches, room settings, generator tiles (of any count and id),
// events, vehicles and the hero anywhere, autotile partners, and the seed.
// What it builds must have the map's size and only tiles of their layer;
// then fuzzed cells are fitted and painted on it.
//
// Input: width and height (16-bit, each taken modulo 520), mode, switches
// (bits 0-5; bits 6-7 the looping), wide passages, room width and height
// (signed bytes), the tile count (modulo 21) and as many 16-bit tiles, the
// seed (32-bit), the hero (two 16-bit values), a byte of vehicles on the map
// (bits 0-2) each with its place, the event count and their places, 18
// partner bytes, then (x, y, mask, tile) fits to the end. Missing bytes are 0.
#include <algorithm>

#include "FuzzSupport.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/AutotileFit.h"
#include "field/GR_ChipSet.h"
#include "field/MapGenerator.h"
#include "game/GameRandom.h"

namespace veldra::fuzz {
namespace {

class TBytes {
 public:
  TBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return next_ >= size_; }
  uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }
  int16_t Int16() { return static_cast<int16_t>(Byte() | Byte() << 8); }
  uint32_t Uint32() { return static_cast<uint32_t>(Byte() | Byte() << 8 | Byte() << 16) | uint32_t{Byte()} << 24; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  TBytes in(data, size);
  static TLcfMap map;
  map.Clear();
  map.Id = 1;
  map.Width = static_cast<uint16_t>(in.Int16()) % 520;
  map.Height = static_cast<uint16_t>(in.Int16()) % 520;
  map.GeneratorOn = 1;
  map.GeneratorMode = static_cast<int8_t>(in.Byte());
  const uint8_t switches = in.Byte();
  for (size_t i = 0; i < 6; ++i) map.GeneratorSwitches[i] = switches >> i & 1;
  map.LoopMode = switches >> 6;
  map.GeneratorWidePassages = static_cast<int8_t>(in.Byte());
  map.GeneratorRoomWidth = static_cast<int8_t>(in.Byte());
  map.GeneratorRoomHeight = static_cast<int8_t>(in.Byte());
  map.GeneratorTiles.resize(in.Byte() % 21);
  for (int16_t& tile : map.GeneratorTiles) tile = in.Int16();
  SeedRandom(in.Uint32());
  const TMapPoint hero{in.Int16(), in.Int16()};
  TLcfMapStartPosition starts;
  const uint8_t vehicles = in.Byte();
  for (size_t v = 1; v <= 3; ++v)
    if (vehicles >> (v - 1) & 1) starts.Positions[v] = {1, in.Int16(), in.Int16()};
  for (int32_t i = 1, events = in.Byte(); i <= events; ++i) {
    TLcfEventItem& event = map.Events.Obtain(i);
    event.X = in.Int16();
    event.Y = in.Int16();
  }
  TAutotilePartners partners;
  for (int32_t& partner : partners) partner = in.Byte() % 19 - 1;

  // The layers as a loaded map has them: of the map's size when it may be
  // loaded at all, else as they were.
  if (TLcfMapLayer::IsValidSize(map.Width, map.Height))
    for (TLcfMapLayer* layer : {&map.Lower, &map.Upper}) {
      layer->Resize(map.Width, map.Height);
      layer->HorizontalLoop = map.LoopMode >= 2;
      layer->VerticalLoop = map.LoopMode == 1 || map.LoopMode == 3;
    }
  if (!GenerateMap(map, starts, hero, partners).empty()) return 0;
  Require(map.Lower.Width() == map.Width && map.Lower.Height() == map.Height && map.Upper.Width() == map.Width &&
              map.Upper.Height() == map.Height,
          "both layers have the map's size");
  Require(std::all_of(map.Lower.Cells().begin(), map.Lower.Cells().end(),
                      [](int16_t cell) { return LowerTileIndex(cell) >= 0; }),
          "the lower layer holds lower tiles");
  Require(std::all_of(map.Upper.Cells().begin(), map.Upper.Cells().end(),
                      [](int16_t cell) { return TileKindOf(cell) == TTileKind::Upper; }),
          "the upper layer holds upper tiles");

  for (int32_t op = 0; op < 64 && !in.AtEnd(); ++op) {
    const int16_t x = in.Int16(), y = in.Int16();
    const uint8_t mask = in.Byte();
    const int16_t tile = in.Int16();
    if (mask & 1)
      PaintTile(map.Lower, partners, x, y, tile);
    else
      FitAutotile(map.Lower, partners, x, y, mask, tile);
  }
  return 0;
}
