// Decoding the same 8-bit indexed PNG pictures with our decoder and with
// libpng. Compare the medians of each pair (see bench/README.md).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "engine/NimbusPng.h"

namespace {

// Compares two PNG decoders on identical input. encode draws a repeatable pattern and compresses
// it with libpng, before timing starts, and each benchmark then decodes those bytes in its loop.
// The benchmark argument is an index into kPictures, so equal arguments mean equal pictures. Both
// sides allocate their output inside the loop and report throughput in decoded bytes, which keeps
// the figures comparable.
struct Picture {
  const char* name;
  int32_t width, height;
  int filters;
};

// Chipset-like (16 x 16 tiles with some noise), a screen-sized picture with
// every filter, and a large panorama.
const Picture kPictures[] = {
    {"tiles480x256", 480, 256, PNG_ALL_FILTERS},
    {"screen320x240", 320, 240, PNG_ALL_FILTERS},
    {"panorama1024x768", 1024, 768, PNG_FILTER_PAETH},
};

// Returns a complete PNG file in memory. The fixed seed makes every call for the same picture give
// the same bytes.
std::vector<uint8_t> encode(const Picture& p) {
  std::vector<uint8_t> pixels(static_cast<size_t>(p.width) * p.height);
  uint32_t state = 99;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      state = state * 1664525u + 1013904223u;
      // Each 16 x 16 tile has its own base value, to which a fine pattern of 0 to 3 is added. At x
      // 20, y 35 the base is 7 + 26 = 33 and the pattern adds 3, giving 36. About 30 pixels in 256
      // also get noise, and sums wrap at 256.
      uint8_t tile = static_cast<uint8_t>((x / 16) * 7 + (y / 16) * 13);
      pixels[static_cast<size_t>(y) * p.width + x] =
          static_cast<uint8_t>(tile + ((x ^ y) & 3) + ((state >> 24) < 30 ? state >> 16 : 0));
    }
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng hands over the file in pieces, and the callback appends each to `out` through the
  // pointer registered here.
  png_set_write_fn(
      png, &out,
      [](png_structp s, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, p.width, p.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // All 256 entries are present, so any pixel byte is a valid index.
  std::vector<png_color> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)};
  png_set_PLTE(png, info, palette.data(), 256);
  // The filter choice is a mask: with all filters allowed libpng picks one for each row, while the
  // panorama always uses Paeth. It has to be set before the first row is written.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, p.filters);
  png_write_info(png, info);
  for (int32_t y = 0; y < p.height; ++y) png_write_row(png, pixels.data() + static_cast<size_t>(y) * p.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_DecodeOurs(benchmark::State& state) {
  const Picture& p = kPictures[state.range(0)];
  const std::vector<uint8_t> file = encode(p);
  state.SetLabel(p.name);
  for (auto _ : state) {
    veldra::TNimbusBitmap bitmap;
    veldra::DecodePng(bitmap, file);
    benchmark::DoNotOptimize(bitmap.Pixels.data());
  }
  // Counts one byte per decoded pixel, not the compressed size; the first picture gives 122880 a
  // round.
  state.SetBytesProcessed(state.iterations() * p.width * p.height);
}

// The read position in a PNG held in memory. It only borrows the bytes, so the file must outlive
// it.
struct Source {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

void BM_DecodeLibpng(benchmark::State& state) {
  const Picture& p = kPictures[state.range(0)];
  const std::vector<uint8_t> file = encode(p);
  state.SetLabel(p.name);
  for (auto _ : state) {
    Source source{&file, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng asks for the file in order, a piece at a time; pos remembers where the next piece
    // begins.
    png_set_read_fn(png, &source, [](png_structp s, png_bytep data, png_size_t n) {
      auto* src = static_cast<Source*>(png_get_io_ptr(s));
      std::memcpy(data, src->bytes->data() + src->pos, n);
      src->pos += n;
    });
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    png_colorp palette;
    int count;
    // The palette pointer leads into libpng's own structures: it is not freed here and ends with
    // the destroy call below.
    png_get_PLTE(png, info, &palette, &count);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
    // The pictures are not interlaced, so a single pass over the rows is enough.
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels.data() + static_cast<size_t>(y) * w, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * p.width * p.height);
}

// Both ends of the range are included, so 0 to 2 covers the three pictures. A new picture needs
// both ranges extended.
BENCHMARK(BM_DecodeOurs)->DenseRange(0, 2);
BENCHMARK(BM_DecodeLibpng)->DenseRange(0, 2);

}  // namespace
