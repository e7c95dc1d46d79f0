/*
 * Decodes PNG pictures of various bit depths and colour types, interlaced or not, into an 8-bit
 * paletted bitmap. DecodePngExtra first walks the chunks, noting the header, palette, colour key
 * and image data, and then inflates that data row by row through forEachRow. Indexed pictures need
 * one run, their samples being the indices already. The others need two: the first gathers the
 * drawn colours for the quantizer, the second writes indices, with 0 for pixels not drawn.
 * IsPngBeyondKit looks at the signature and header alone to pick out such files.
 */
#include "engine/NimbusPngExtra.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "engine/ColorQuantizer.h"
#include "engine/NimbusPng.h"

namespace veldra {

namespace {

[[noreturn]] void invalid() { throw EInvalidGraphic("Invalid PNG Image"); }
[[noreturn]] void unsupported() { throw EInvalidGraphic("Unsupported PNG Image"); }

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

bool isType(std::span<const uint8_t> b, const char* name) { return std::memcmp(b.data(), name, 4) == 0; }

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colorType = 0, interlace = 0;
  int channels() const { return colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1; }
  size_t bitsPerPixel() const { return size_t(channels()) * depth; }
  // Filters work on whole bytes, so pixels smaller than a byte count as 1; 16-bit RGBA gives 8.
  size_t filterBpp() const { return std::max<size_t>(1, bitsPerPixel() / 8); }
  size_t rowBytes(uint32_t pixels) const { return (size_t(pixels) * bitsPerPixel() + 7) / 8; }
};

bool validKind(uint8_t colorType, uint8_t depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2: case 4: case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// A sub-image of the picture: Adam7's seven passes, or the whole picture.
struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};

std::span<const Pass> passesOf(const Header& h) {
  return h.interlace ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
}
// Rounds up, and gives 0 where the picture does not reach the pass: a start of 4 and a step of 8
// yield 1 pixel at width 10 and none at width 4.
uint32_t passWidth(const Header& h, const Pass& p) { return h.width > p.x0 ? (h.width - p.x0 + p.dx - 1) / p.dx : 0; }
uint32_t passHeight(const Header& h, const Pass& p) { return h.height > p.y0 ? (h.height - p.y0 + p.dy - 1) / p.dy : 0; }

// Bytes of filtered image data the picture has in all.
uint64_t rawSize(const Header& h) {
  uint64_t total = 0;
  for (const Pass& p : passesOf(h)) {
    const uint32_t w = passWidth(h, p), ht = passHeight(h, p);
    // The extra byte is the filter type that leads each row; empty passes carry no data.
    if (w > 0 && ht > 0) total += (h.rowBytes(w) + 1) * uint64_t{ht};
  }
  return total;
}

// Inflates the image data (its IDAT chunks in turn) and hands every unfiltered
// row of every pass to `row` (pass, row in the pass, the row's bytes).
template <class RowFn>
void forEachRow(const Header& h, const std::vector<std::span<const uint8_t>>& idat, RowFn row) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw Exception("Zlib Error");
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{z};
  size_t next = 0;
  bool ended = false;
  const size_t bpp = h.filterBpp();
  std::vector<uint8_t> cur, prev;
  for (const Pass& p : passesOf(h)) {
    const uint32_t w = passWidth(h, p), ht = passHeight(h, p);
    if (w == 0 || ht == 0) continue;
    const size_t length = h.rowBytes(w);
    cur.assign(length + 1, 0);
    // Filters refer to the row above within the same pass, so every pass starts from a zero row.
    prev.assign(length + 1, 0);
    for (uint32_t y = 0; y < ht; ++y) {
      z.next_out = cur.data();
      z.avail_out = static_cast<uInt>(cur.size());
      while (z.avail_out > 0 && !ended) {
        // Chunk borders may fall anywhere in the stream, even inside a row, so the next chunk is
        // fed whenever the input runs dry.
        if (z.avail_in == 0) {
          if (next == idat.size()) break;
          z.next_in = const_cast<Bytef*>(idat[next].data());
          z.avail_in = static_cast<uInt>(idat[next].size());
          ++next;
          continue;
        }
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
          ended = true;
        else if (result != Z_OK && result != Z_BUF_ERROR)
          invalid();
      }
      if (z.avail_out == cur.size()) return;  // the data ended at a row boundary: the rest stays 0
      if (z.avail_out > 0) invalid();         // the data stops inside a row
      UnfilterPngRow(cur.data(), prev.data(), length, bpp);
      row(p, y, cur.data() + 1);
      std::swap(cur, prev);
    }
  }
}

// One pixel's colour and whether it is opaque enough to be drawn.
struct Pixels {
  const Header& h;
  bool hasKey = false;
  uint16_t key[3] = {0, 0, 0};  // tRNS colour key at the file's depth

  uint32_t sample(const uint8_t* row, size_t i) const {
    if (h.depth == 8) return row[i];
    if (h.depth == 16) return uint32_t{row[2 * i]} << 8 | row[2 * i + 1];
    const size_t bit = i * h.depth;
    // Samples are packed high bits first: at depth 2, sample 5 starts at bit 10 and is bits 5 and
    // 4 of the second byte.
    return (row[bit / 8] >> (8 - h.depth - bit % 8)) & ((1u << h.depth) - 1);
  }
  uint8_t to8(uint32_t v) const {
    if (h.depth == 16) return static_cast<uint8_t>(v >> 8);
    if (h.depth == 8) return static_cast<uint8_t>(v);
    // Spreads small samples over the full range: at depth 2 the value 2 becomes 170.
    return static_cast<uint8_t>(v * 255 / ((1u << h.depth) - 1));
  }
  // Fills rgb (red << 16 | green << 8 | blue) and returns whether it is drawn.
  bool at(const uint8_t* row, uint32_t x, uint32_t& rgb) const {
    const int n = h.channels();
    const size_t first = size_t(x) * n;
    uint32_t v[4];
    for (int k = 0; k < n; ++k) v[k] = sample(row, first + k);
    const bool colour = h.colorType == 2 || h.colorType == 6;
    const uint8_t r = to8(v[0]), g = colour ? to8(v[1]) : r, b = colour ? to8(v[2]) : r;
    rgb = uint32_t{r} << 16 | uint32_t{g} << 8 | b;
    // Alpha of at least half is drawn: at 8 bits 128 passes and 127 does not.
    if (h.colorType == 4 || h.colorType == 6) return v[n - 1] * 2 >= (h.depth == 16 ? 65536u : 256u);
    if (!hasKey) return true;
    // Compared at the file's depth, before to8 drops the low byte, so near colours at 16 bits are
    // kept apart.
    return colour ? !(v[0] == key[0] && v[1] == key[1] && v[2] == key[2]) : v[0] != key[0];
  }
};

}  // namespace

bool IsPngBeyondKit(std::span<const uint8_t> bytes) {
  // 29 bytes reach from the signature to the interlace byte, the last one read below.
  if (bytes.size() < 29 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
  if (!isType(bytes.subspan(12, 4), "IHDR") || bytes[8] || bytes[9] || bytes[10] || bytes[11] != 13) return false;
  const uint8_t depth = bytes[24], colorType = bytes[25], interlace = bytes[28];
  // 8-bit truecolour also answers true, although DecodePng reads it; here it ends up paletted
  // instead of 24-bit.
  return !(colorType == 3 && depth == 8 && interlace == 0);
}

void DecodePngExtra(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes) {
  TByteReader in(bytes);
  if (std::memcmp(in.Read(8).data(), kSignature, 8) != 0) invalid();
  // Emptied at once, so that a file without a header or with a zero side leaves an empty bitmap.
  bitmap.Reset(0, 0, 8, true);
  Header h;
  bool haveHeader = false;
  TPalette palette{};
  std::vector<std::span<const uint8_t>> idat;
  uint64_t packed = 0;
  std::span<const uint8_t> trns;
  for (;;) {
    const uint32_t length = in.U32BE();
    const auto type = in.Read(4);
    if (length > in.Remaining()) invalid();
    const auto data = in.Read(length);
    if (isType(type, "IHDR")) {
      if (length != 13 || haveHeader) invalid();
      TByteReader r(data);
      h.width = r.U32BE();
      h.height = r.U32BE();
      h.depth = r.U8();
      h.colorType = r.U8();
      r.Skip(2);  // compression and filter method
      h.interlace = r.U8();
      if (!validKind(h.colorType, h.depth) || h.interlace > 1) unsupported();
      if (h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF) invalid();
      haveHeader = true;
    } else if (isType(type, "PLTE")) {
      if (length > 768) invalid();
      palette = {};
      for (size_t i = 0; i + 3 <= length; i += 3) palette[i / 3] = {data[i], data[i + 1], data[i + 2], 0};
    } else if (isType(type, "tRNS")) {
      // Like the IDAT spans, this views the data without a copy of its own; a later tRNS replaces
      // an earlier one.
      trns = data;
    } else if (isType(type, "IDAT")) {
      if (!haveHeader) invalid();
      if (length > 0) idat.push_back(data);
      packed += length;
    } else if (isType(type, "IEND")) {
      if (length != 0) invalid();
      in.Skip(4);
      break;
    }
    in.Skip(4);  // CRC
  }
  if (!haveHeader || h.width == 0 || h.height == 0) return;  // refused as empty by the caller
  const uint64_t indices = uint64_t{h.width} * h.height;
  // Deflate expands by at most about 1032 to 1, so a header that promises more than the data can
  // hold is refused before the bitmap gets its full size. The pixel limit is tested first, which
  // keeps rawSize from overflowing.
  if (indices > kMaxPictureBytes || rawSize(h) > packed * 1032 + 4096) invalid();
  bitmap.Reset(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height), 8, true);
  const auto out = [&](const Pass& p, uint32_t y) {
    // For the pass with start 4, 0 and step 8, its row 1 begins at row 8, column 4 of the picture;
    // the loops below then step by dx.
    return bitmap.Pixels.data() + (size_t(p.y0) + size_t(y) * p.dy) * h.width + p.x0;
  };

  if (h.colorType == 3) {
    Pixels px{h};
    forEachRow(h, idat, [&](const Pass& p, uint32_t y, const uint8_t* row) {
      uint8_t* o = out(p, y);
      for (uint32_t x = 0, w = passWidth(h, p); x < w; ++x) o[size_t(x) * p.dx] = static_cast<uint8_t>(px.sample(row, x));
    });
    bitmap.Palette = palette;
    return;
  }

  Pixels px{h};
  // A colour key the size of the colour type; another length is no key.
  const size_t keyLength = h.colorType == 0 ? 2 : h.colorType == 2 ? 6 : 0;
  if (keyLength > 0 && trns.size() == keyLength) {
    px.hasKey = true;
    for (size_t k = 0; k < keyLength / 2; ++k) px.key[k] = static_cast<uint16_t>(trns[2 * k] << 8 | trns[2 * k + 1]);
  }
  TColorQuantizer colours;
  // Pixels not drawn are left out, so their colours take no room in the palette.
  forEachRow(h, idat, [&](const Pass& p, uint32_t, const uint8_t* row) {
    uint32_t rgb;
    for (uint32_t x = 0, w = passWidth(h, p); x < w; ++x)
      if (px.at(row, x, rgb)) colours.Add(rgb);
  });
  colours.Finish(bitmap.Palette);
  // The data is inflated a second time rather than kept unpacked; indices can be looked up now
  // that Finish has filled the palette.
  forEachRow(h, idat, [&](const Pass& p, uint32_t y, const uint8_t* row) {
    uint8_t* o = out(p, y);
    uint32_t rgb;
    for (uint32_t x = 0, w = passWidth(h, p); x < w; ++x) o[size_t(x) * p.dx] = px.at(row, x, rgb) ? colours.Index(rgb) : 0;
  });
}

}  // namespace veldra
