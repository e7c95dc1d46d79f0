// Truecolour PNG pictures with alpha (the compatibility extensions) through the
// path of a game's picture: LoadImageBytes, then into a sheet. The largest is
// 5120 x 5120, the size a real game shows (105 MB as RGBA); `peak_rss_mb` is the
// process's peak so far, to see that it stays near twice the picture's
// width x height bytes (the decoded indices and the sheet they are copied into).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <zlib.h>

#include <vector>

#include "engine/NimbusBitmap.h"
#include "engine/NimbusSheet.h"
#include "platform/Compatibility.h"

namespace {

// `many`: a gradient of thousands of colours (median cut), else 200 colours
// (exact). Packed row by row, so that the benchmark never holds the RGBA form.
std::vector<uint8_t> rgbaPng(uint32_t size, bool many) {
  z_stream z{};
  deflateInit(&z, 6);
  std::vector<uint8_t> packed, row(size * 4 + 1), chunk(1 << 16);
  for (uint32_t y = 0; y <= size; ++y) {
    if (y < size) {
      row[0] = 0;
      for (uint32_t x = 0; x < size; ++x) {
        uint8_t* p = &row[1 + 4 * x];
        p[0] = many ? static_cast<uint8_t>(x * 255 / size) : static_cast<uint8_t>(x / 512 * 20);
        p[1] = many ? static_cast<uint8_t>(y * 255 / size) : static_cast<uint8_t>(y / 256 * 10);
        p[2] = 90;
        p[3] = (x / 64 + y / 64) % 2 ? 255 : 0;
      }
      z.next_in = row.data();
      z.avail_in = static_cast<uInt>(row.size());
    }
    const int flush = y < size ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = chunk.data();
      z.avail_out = static_cast<uInt>(chunk.size());
      deflate(&z, flush);
      packed.insert(packed.end(), chunk.data(), chunk.data() + (chunk.size() - z.avail_out));
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  auto put = [&](const char* type, const std::vector<uint8_t>& data) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(data.size() >> s));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), 4, 0);  // CRCs are not checked
  };
  std::vector<uint8_t> header(13, 0);
  for (int i = 0; i < 4; ++i) header[i] = header[4 + i] = static_cast<uint8_t>(size >> (24 - 8 * i));
  header[8] = 8, header[9] = 6;
  put("IHDR", header);
  put("IDAT", packed);
  put("IEND", {});
  return out;
}

void BM_LoadTruecolour(benchmark::State& state) {
  veldra::platform::SetExtensionsOn(true);
  const auto file = rgbaPng(static_cast<uint32_t>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    veldra::TNimbusSheet sheet;
    sheet.AutoSize = true;
    veldra::TNimbusBitmap bitmap;
    veldra::LoadImageBytes(bitmap, file);
    sheet.LoadFromBitmap(bitmap);
    benchmark::DoNotOptimize(sheet.Pixels());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
  state.SetLabel(state.range(1) ? "median cut" : "exact colours");
}

}  // namespace

BENCHMARK(BM_LoadTruecolour)->Args({320, 0})->Args({1024, 1})->Args({5120, 0})->Args({5120, 1})->Unit(benchmark::kMillisecond);
