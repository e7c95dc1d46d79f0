#include "engine/NimbusPng.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/Errors.h"

namespace veldra {

namespace {

[[noreturn]] void invalid() { throw EInvalidGraphic("Invalid PNG Image"); }
[[noreturn]] void unsupported() { throw EInvalidGraphic("Unsupported PNG Image"); }

uint32_t chunkType(const char name[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
         uint32_t(uint8_t(name[3]));
}

const uint32_t kIhdr = chunkType("IHDR"), kPlte = chunkType("PLTE"), kIdat = chunkType("IDAT"),
               kIend = chunkType("IEND");

struct InflateStream {
  z_stream z{};
  InflateStream() {
    if (inflateInit(&z) != Z_OK) throw Exception("Zlib Error");
  }
  ~InflateStream() { inflateEnd(&z); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
};

// a if pa <= pb and pa <= pc, else b if pb <= pc, else c; written without
// branches, as this sits in the tightest loop of decoding.
inline uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  const int other = pb <= pc ? b : c;
  const int least = pb <= pc ? pb : pc;
  return static_cast<uint8_t>(pa <= least ? a : other);
}

// The image data, fed chunk by chunk. Inflation goes into a staging buffer of
// several rows (zlib's fast path needs room), and every completed row is
// unfiltered into the bitmap.
class RowInflater {
 public:
  RowInflater(TNimbusBitmap& bitmap, size_t bpp)
      : bitmap_(bitmap), bpp_(bpp), rowBytes_(static_cast<size_t>(bitmap.Width) * bpp), rowLength_(rowBytes_ + 1),
        stageRows_(std::max<size_t>(1, kStageBytes / rowLength_)), stage_(stageRows_ * rowLength_, 0),
        previous_(rowLength_, 0) {}

  // True while a row has been started but not finished: the next chunk must
  // then carry on the image data.
  bool MidRow() const { return filled_ > 0 && !ended_ && row_ < bitmap_.Height; }

  void Feed(std::span<const uint8_t> data) {
    if (ended_ || row_ >= bitmap_.Height) return;  // surplus data is ignored
    if (bitmap_.Empty()) return;                     // no rows to fill: refused as empty later
    z_stream& z = stream_.z;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    while (row_ < bitmap_.Height) {
      // Never more than the rows still missing.
      const size_t room = std::min<size_t>(stageRows_, bitmap_.Height - row_) * rowLength_;
      z.next_out = stage_.data() + filled_;
      z.avail_out = static_cast<uInt>(room - filled_);
      const uInt inBefore = z.avail_in, outBefore = z.avail_out;
      const int result = inflate(&z, Z_NO_FLUSH);
      filled_ = room - z.avail_out;
      const bool progress = z.avail_in != inBefore || z.avail_out != outBefore;
      finishRows();
      if (result == Z_STREAM_END) {
        ended_ = true;
        if (filled_ > 0 && row_ < bitmap_.Height) invalid();  // the data stops inside a row
        return;
      }
      if (result != Z_OK && result != Z_BUF_ERROR) invalid();
      if (!progress) {
        if (z.avail_in == 0) return;  // wait for the next chunk
        invalid();
      }
    }
  }

 private:
  static constexpr size_t kStageBytes = 64 * 1024;

  // Unfilters the complete rows of the stage and keeps the started one.
  void finishRows() {
    const size_t rows = filled_ / rowLength_;
    if (rows == 0) return;
    const uint8_t* prev = previous_.data();
    for (size_t i = 0; i < rows; ++i) {
      uint8_t* cur = stage_.data() + i * rowLength_;
      UnfilterPngRow(cur, prev, rowBytes_, bpp_);
      uint8_t* out = bitmap_.Row(row_++);
      std::memcpy(out, cur + 1, rowBytes_);
      if (bpp_ == 3)
        for (size_t k = 0; k + 2 < rowBytes_; k += 3) std::swap(out[k], out[k + 2]);
      prev = cur;
    }
    std::memcpy(previous_.data(), prev, rowLength_);
    const size_t used = rows * rowLength_;
    std::memmove(stage_.data(), stage_.data() + used, filled_ - used);
    filled_ -= used;
  }

  TNimbusBitmap& bitmap_;
  const size_t bpp_, rowBytes_, rowLength_, stageRows_;
  std::vector<uint8_t> stage_, previous_;
  size_t filled_ = 0;
  int32_t row_ = 0;
  bool ended_ = false;
  InflateStream stream_;
};

}  // namespace

void UnfilterPngRow(uint8_t* row, const uint8_t* prev, size_t length, size_t bpp) {
  uint8_t* x = row + 1;
  const uint8_t* b = prev + 1;
  switch (row[0]) {
    case 1:
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      break;
    case 3:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i] / 2);
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + (x[i - bpp] + b[i]) / 2);
      break;
    case 4:
      for (size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + paeth(x[i - bpp], b[i], b[i - bpp]));
      break;
    default:
      break;
  }
}

void DecodePng(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  TByteReader in(bytes);
  if (std::memcmp(in.Read(8).data(), kSignature, 8) != 0) invalid();
  bitmap.Reset(0, 0, 8, true);
  TPalette palette{};
  std::unique_ptr<RowInflater> rows;
  for (;;) {
    uint32_t length = in.U32BE();
    uint32_t type = in.U32BE();
    if (length > in.Remaining()) invalid();
    auto data = in.Read(length);
    if (rows && rows->MidRow() && type != kIdat) invalid();
    if (type == kIhdr) {
      if (length != 13 || rows) invalid();
      TByteReader h(data);
      uint32_t width = h.U32BE(), height = h.U32BE();
      uint8_t depth = h.U8(), colorType = h.U8();
      h.Skip(2);  // compression and filter method
      uint8_t interlace = h.U8();
      if (depth != 8 || (colorType != 2 && colorType != 3) || interlace != 0) unsupported();
      size_t bpp = colorType == 2 ? 3 : 1;
      if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) invalid();
      uint64_t rowSize = static_cast<uint64_t>(width) * bpp + 1;
      uint64_t rawSize = rowSize * height;
      if (!PlausibleInflatedSize(rawSize, in.Remaining()) || !PlausibleInflatedSize(rowSize, in.Remaining())) invalid();
      bitmap.Reset(static_cast<int32_t>(width), static_cast<int32_t>(height), colorType == 2 ? 24 : 8, colorType == 3);
      rows = std::make_unique<RowInflater>(bitmap, bpp);
    } else if (type == kPlte) {
      if (length > 768) invalid();
      palette = {};
      for (size_t i = 0; i + 3 <= length; i += 3) palette[i / 3] = {data[i], data[i + 1], data[i + 2], 0};
    } else if (type == kIdat) {
      if (!rows) invalid();
      rows->Feed(data);
    } else if (type == kIend) {
      if (length != 0) invalid();
      in.Skip(4);
      break;
    }
    in.Skip(4);  // CRC
  }
  bitmap.Palette = palette;
}

}  // namespace veldra
