// A screen of map tiles, both layer passes, as the field draws one every
// frame: the whole budget of a frame is 16.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/GameGlobals.h"
#include "data/LD_Map.h"
#include "engine/NimbusXyz.h"
#include "engine/PngWriter.h"
#include "field/GR_ChipSet.h"

namespace veldra {
namespace {

// A chipset of noise with transparent holes, written where the lookup finds it.
std::string writeChipSet() {
  const std::string folder = (std::filesystem::temp_directory_path() / "veldra-bench-chipset/").string();
  std::filesystem::create_directories(folder + "ChipSet");
  TNimbusBitmap b;
  b.Reset(kChipSetWidth, kChipSetHeight, 8, true);
  uint32_t seed = 1;
  for (uint8_t& p : b.Pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<uint8_t>(seed >> 24 < 40 ? 0 : 1 + (seed >> 16) % 255);
  }
  for (int i = 0; i < 256; ++i) b.Palette[static_cast<size_t>(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3), 0};
  WriteFileBytes(folder + "ChipSet/Noise.xyz", EncodeXyz(b));
  return folder;
}

void BM_ScreenOfTiles(benchmark::State& state) {
  Startup().GameDir = writeChipSet();
  TLcfChipSetItem item(1);
  item.FileName = "Noise";
  item.LowerFlags[20] |= TLcfChipSetItem::kAbove;
  TLcfChipSetGraphic tiles;
  tiles.SetChipSet(&item);
  tiles.SetColorKey(true);
  TLcfMapLayer lower(0), upper(10000);
  lower.Resize(40, 30);
  upper.Resize(40, 30);
  // Every kind of lower tile, upper tiles on half the cells.
  const int16_t kinds[] = {0, 1234, 2049, 3050, 4000, 4123, 4599, 5000, 5002, 5100};
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      lower.SetTile(x, y, kinds[(x + 3 * y) % 10]);
      if ((x + y) % 2) upper.SetTile(x, y, static_cast<int16_t>(10001 + (x * y) % 143));
    }
  TNimbusBoard screen(320, 240);
  int32_t counter = 0;
  for (auto _ : state) {
    tiles.DrawLayers(screen, lower, upper, 37 + counter % 16, 21, counter, TTilePass::Below);
    tiles.DrawLayers(screen, lower, upper, 37 + counter % 16, 21, counter, TTilePass::Above);
    ++counter;
    benchmark::DoNotOptimize(screen.Pixels());
  }
  std::filesystem::remove_all(Startup().GameDir);
}
BENCHMARK(BM_ScreenOfTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veldra
