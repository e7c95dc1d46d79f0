// A map unit file, read as a game reads it (the stream part of TLcfMap::LoadMap:
// the pictures it then loads have targets of their own). The game keeps one map
// and reloads it, so this one does too; every tile of both layers is then read,
// looping coordinates beyond the layer included.
#include "FuzzSupport.h"
#include "data/LD_Map.h"
#include "data/StreamUtils.h"

namespace veldra::fuzz {
namespace {

// Reads every cell, and one ring beyond the layer on each side.
int64_t readLayer(const TLcfMapLayer& layer) {
  int64_t sum = 0;
  for (int32_t y = -1; y <= layer.Height(); ++y)
    for (int32_t x = -1; x <= layer.Width(); ++x) sum += layer.GetTile(x, y);
  return sum;
}

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static TLcfMap map;
  bool loaded = false;
  Refusing([&] {
    map.Clear();  // as TLcfMap::LoadFromFile does before each map
    ReadStream in(data, size);
    map.LoadFile(in);
    loaded = true;
  });
  if (!loaded) return 0;
  Require(map.Lower.Width() == map.Width && map.Lower.Height() == map.Height &&
              map.Upper.Width() == map.Width && map.Upper.Height() == map.Height,
          "both layers take the map's size");
  volatile int64_t sum = readLayer(map.Lower) + readLayer(map.Upper);
  (void)sum;
  return 0;
}
