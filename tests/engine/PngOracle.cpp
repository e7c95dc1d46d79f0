/*
 * Drives libpng through memory buffers to write and read pictures, and takes PNG files apart and
 * rebuilds them chunk by chunk. Pixels travel as packed rows whose length comes from one formula
 * shared by the writer, the reader and the picture maker, so all three agree on the layout of
 * `rows`. libpng errors become C++ exceptions, and both codec functions free libpng's structures
 * before passing them on. Re-cutting the image data splits a file and joins it again, which
 * computes the checksums anew.
 */
#include "engine/PngOracle.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace veldra::test {

namespace {

// libpng requires that its error handler does not return; throwing meets that and leads to the
// catch blocks below, with no setjmp.
void onError(png_structp, png_const_charp message) { throw std::runtime_error(message); }
void onWarning(png_structp, png_const_charp) {}

int channels(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    default: return 1;
  }
}

// Rounds up to whole bytes, since each row starts on a byte: 10 one-bit grey pixels take (10 + 7)
// / 8 = 2 bytes.
size_t rowBytes(const PngPicture& p) { return (static_cast<size_t>(p.width) * channels(p.colorType) * p.bitDepth + 7) / 8; }

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

}  // namespace

std::vector<uint8_t> WritePngWithLibpng(const PngPicture& p, int filters, int compressionLevel) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_write_fn(
        png, &out,
        [](png_structp s, png_bytep data, png_size_t n) {
          auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(s));
          v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3) palette.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
    png_set_compression_level(png, compressionLevel);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // One pointer for each full row, interlaced or not: png_write_image makes the Adam7 passes
    // itself.
    for (int32_t y = 0; y < p.height; ++y) rows.push_back(const_cast<png_bytep>(p.rows.data() + y * rowBytes(p)));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  } catch (...) {
    png_destroy_write_struct(&png, &info);
    throw;
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

PngPicture ReadPngWithLibpng(const std::vector<uint8_t>& bytes) {
  PngPicture p;
  Reader reader{&bytes, 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
  png_infop info = png_create_info_struct(png);
  try {
    png_set_read_fn(png, &reader, [](png_structp s, png_bytep data, png_size_t n) {
      auto* r = static_cast<Reader*>(png_get_io_ptr(s));
      if (r->pos + n > r->bytes->size()) png_error(s, "read past the end");
      std::memcpy(data, r->bytes->data() + r->pos, n);
      r->pos += n;
    });
    png_read_info(png, info);
    p.width = static_cast<int32_t>(png_get_image_width(png, info));
    p.height = static_cast<int32_t>(png_get_image_height(png, info));
    p.colorType = png_get_color_type(png, info);
    p.bitDepth = png_get_bit_depth(png, info);
    p.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_colorp palette = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &palette, &count))
      for (int i = 0; i < count; ++i) p.palette.insert(p.palette.end(), {palette[i].red, palette[i].green, palette[i].blue});
    if (p.interlaced) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Needs the size, colour type and depth read above. The buffer gets its final size before the
    // row pointers are taken, as a later resize could move it.
    p.rows.resize(rowBytes(p) * p.height);
    std::vector<png_bytep> rows;
    for (int32_t y = 0; y < p.height; ++y) rows.push_back(p.rows.data() + y * rowBytes(p));
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so errors behind the image data are reported too.
    png_read_end(png, nullptr);
  } catch (...) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return p;
}

PngPicture MakePicture(int32_t width, int32_t height, int colorType, uint32_t seed) {
  PngPicture p;
  p.width = width;
  p.height = height;
  p.colorType = colorType;
  const size_t n = rowBytes(p) * height;
  p.rows.resize(n);
  // The picture depends on the arguments alone, so a seed reproduces it. Noise is added when the
  // top byte of the state is below 40, about one byte in six. With seed 0 the first step gives
  // 1015568748, whose top byte is 60, so byte 0 keeps its gradient value 0.
  uint32_t state = seed * 2654435761u + 1;
  for (size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    size_t x = i % rowBytes(p), y = i / rowBytes(p);
    // Gradients with a sprinkling of noise.
    p.rows[i] = static_cast<uint8_t>(x * 3 + y * 5 + ((state >> 24) < 40 ? state >> 16 : 0));
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE)
    for (int i = 0; i < 256; ++i)
      p.palette.insert(p.palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                         static_cast<uint8_t>(i * 37 + seed)});
  return p;
}

std::vector<PngChunk> SplitPngChunks(const std::vector<uint8_t>& file) {
  std::vector<PngChunk> chunks;
  size_t pos = 8;
  // A chunk is 12 bytes plus its data: length, type, and a CRC that is dropped here. After the
  // signature, a 13-byte IHDR moves pos from 8 to 33.
  while (pos + 12 <= file.size()) {
    uint32_t length = uint32_t{file[pos]} << 24 | uint32_t{file[pos + 1]} << 16 | uint32_t{file[pos + 2]} << 8 | file[pos + 3];
    PngChunk c;
    c.type.assign(reinterpret_cast<const char*>(&file[pos + 4]), 4);
    c.data.assign(file.begin() + pos + 8, file.begin() + pos + 8 + length);
    chunks.push_back(std::move(c));
    pos += 12 + length;
  }
  return chunks;
}

std::vector<uint8_t> JoinPngChunks(const std::vector<PngChunk>& chunks, bool badCrc) {
  std::vector<uint8_t> out = {137, 80, 78, 71, 13, 10, 26, 10};
  auto put32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  for (const PngChunk& c : chunks) {
    put32(static_cast<uint32_t>(c.data.size()));
    // The CRC covers type and data but not the length, so the start is noted once the length is
    // out.
    size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
    put32(badCrc ? ~crc : crc);
  }
  return out;
}

std::vector<uint8_t> ResplitIdat(const std::vector<uint8_t>& file, const std::vector<size_t>& sizes) {
  std::vector<PngChunk> in = SplitPngChunks(file), out;
  std::vector<uint8_t> data;
  for (const PngChunk& c : in)
    if (c.type == "IDAT") data.insert(data.end(), c.data.begin(), c.data.end());
  bool placed = false;
  for (const PngChunk& c : in) {
    if (c.type != "IDAT") {
      out.push_back(c);
      continue;
    }
    // The joined data went out at the first IDAT's place, and the later chunks are already in it.
    if (placed) continue;
    placed = true;
    size_t pos = 0, k = 0;
    while (pos < data.size()) {
      // With 10 bytes of data and sizes 3, 4 the cuts are 3, 4 and 3. `sizes` needs at least one
      // entry, and the last must not be 0, because it repeats until the data is used up.
      size_t n = std::min(sizes[std::min(k++, sizes.size() - 1)], data.size() - pos);
      out.push_back({"IDAT", std::vector<uint8_t>(data.begin() + pos, data.begin() + pos + n)});
      pos += n;
    }
  }
  return JoinPngChunks(out);
}

}  // namespace veldra::test
