// Drawing sheets onto a full 320 x 240 board, the game's logical screen.
#include <benchmark/benchmark.h>

#include "engine/NimbusSheet.h"

namespace {

using veldra::TNimbusBoard;
using veldra::TNimbusSheet;

// Measures drawing calls on sheets of repeatable noise, plus the rebuilding of a sheet's color
// table. fill prepares each sheet before timing starts, and the benchmarks then set the drawing
// properties they need. Inside the loops the board is drawn over again without being cleared, and
// its pixels are passed to DoNotOptimize so the drawing cannot be discarded.
void fill(TNimbusSheet& sheet, int32_t w, int32_t h) {
  sheet.SetSize(w, h);
  uint32_t state = 12345;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      // The top byte decides on transparency: 64 of its 256 values give index 0, and the rest take
      // their index from the next byte down.
      state = state * 1664525u + 1013904223u;
      // About a quarter of the pixels transparent, as in sprites.
      sheet.RowPointer(y)[x] = (state >> 24) < 64 ? 0 : static_cast<uint8_t>(state >> 16);
    }
  for (int i = 0; i < 256; ++i)
    sheet.Palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i), 0};
  // Comes last because the table is made from the palette entries written just above.
  sheet.RebuildColorTable();
}

// The common loop of the three plain drawing cases, which differ only in transparency and opacity.
void drawSheet(benchmark::State& state, bool transparent, int32_t opacity) {
  TNimbusBoard board(320, 240);
  TNimbusSheet sheet;
  fill(sheet, 320, 240);
  sheet.Transparent = transparent;
  sheet.Opacity = opacity;
  for (auto _ : state) {
    board.DrawSheet(0, 0, sheet.Bounds(), sheet);
    benchmark::DoNotOptimize(board.Pixels());
  }
  // Counts all 76800 pixels covered in a round, including those skipped as transparent.
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}

void BM_DrawSheetOpaque(benchmark::State& state) { drawSheet(state, false, 255); }
void BM_DrawSheetTransparent(benchmark::State& state) { drawSheet(state, true, 255); }
void BM_DrawSheetBlended(benchmark::State& state) { drawSheet(state, true, 128); }

// Enlarges 160 x 120 to the full board, so each source pixel covers a 2 x 2 square. The item count
// is that of the destination pixels.
void BM_StretchSheet2x(benchmark::State& state) {
  TNimbusBoard board(320, 240);
  TNimbusSheet sheet;
  fill(sheet, 160, 120);
  sheet.Transparent = true;
  for (auto _ : state) {
    board.StretchSheet(board.Bounds(), sheet, sheet.Bounds());
    benchmark::DoNotOptimize(board.Pixels());
  }
  state.SetItemsProcessed(state.iterations() * 320 * 240);
}

void BM_DrawSheetRotated(benchmark::State& state) {
  TNimbusBoard board(320, 240);
  TNimbusSheet sheet;
  fill(sheet, 200, 150);
  sheet.Transparent = true;
  // The angle wraps at 256, and since the step of 7 is odd, all 256 values come up before one
  // repeats.
  uint8_t angle = 0;
  for (auto _ : state) {
    board.DrawSheetRotated(160, 120, 1.2, angle += 7, 75, 100, sheet.Bounds(), sheet);
    benchmark::DoNotOptimize(board.Pixels());
  }
}

void BM_DrawSheetWaver(benchmark::State& state) {
  TNimbusBoard board(320, 240);
  TNimbusSheet sheet;
  fill(sheet, 320, 240);
  sheet.Transparent = true;
  // Moving on by 8 each round keeps the benchmark from timing one single wave position.
  int32_t phase = 0;
  for (auto _ : state) {
    board.DrawSheetWaver(160, 120, 1.0, phase += 8, 32, 16, 120, 160, sheet.Bounds(), sheet);
    benchmark::DoNotOptimize(board.Pixels());
  }
}

void BM_RebuildColorTable(benchmark::State& state) {
  TNimbusSheet sheet;
  // One pixel is enough, because only the color table is timed here.
  fill(sheet, 1, 1);
  // Tone, flash and brightness are set once before the loop, so every rebuild starts from the same
  // adjustments.
  sheet.OwnColor.SetTone(120, 80, 100, 60, false);
  sheet.ScreenColor.SetFlash(31, 10, 5, 12, false);
  sheet.Brightness = 150;
  for (auto _ : state) {
    sheet.RebuildColorTable();
    benchmark::DoNotOptimize(sheet.ColorTable().data());
  }
}

BENCHMARK(BM_DrawSheetOpaque);
BENCHMARK(BM_DrawSheetTransparent);
BENCHMARK(BM_DrawSheetBlended);
BENCHMARK(BM_StretchSheet2x);
BENCHMARK(BM_DrawSheetRotated);
BENCHMARK(BM_DrawSheetWaver);
BENCHMARK(BM_RebuildColorTable);

}  // namespace
