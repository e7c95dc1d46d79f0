/*
 * Picture bytes are matched against known signatures and handed to one decoder, which fills the
 * bitmap. Reset prepares the pixel buffer for a decoder, and TByteReader gives bounds-checked
 * reads whose position moves only on success. A decoder may return an empty picture; the check
 * after it turns that into an error.
 */
#include "engine/NimbusBitmap.h"

#include <algorithm>

#include "base/Errors.h"
#include "data/StreamUtils.h"
#include "engine/NimbusBmp.h"
#include "engine/NimbusPng.h"
#include "engine/NimbusPngExtra.h"
#include "engine/NimbusXyz.h"
#include "platform/FileLookup.h"
#include "platform/Compatibility.h"

namespace veldra {

void TNimbusBitmap::Reset(int32_t width, int32_t height, int32_t bitsPerPixel, bool paletted) {
  // A negative size becomes 0, so Empty() holds and no pixels are allocated.
  Width = width > 0 ? width : 0;
  Height = height > 0 ? height : 0;
  BitsPerPixel = bitsPerPixel;
  Paletted = paletted;
  Palette = {};
  // Needs Width, Height and Paletted set first: BytesPerPixel() depends on Paletted.
  Pixels.assign(static_cast<size_t>(Width) * Height * BytesPerPixel(), 0);
}

void TByteReader::Seek(size_t pos) {
  if (pos > bytes_.size()) throw EStreamReadError();
  pos_ = pos;
}

std::span<const uint8_t> TByteReader::Read(size_t count) {
  // Compared with what remains, since pos_ + count could wrap round for a huge count.
  if (count > Remaining()) throw EStreamReadError();
  auto part = bytes_.subspan(pos_, count);
  pos_ += count;
  return part;
}

uint16_t TByteReader::U16LE() {
  auto b = Read(2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint32_t TByteReader::U32LE() {
  auto b = Read(4);
  // Widened before shifting, so that a top byte of 128 or more does not reach an int's sign bit.
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint32_t TByteReader::U32BE() {
  auto b = Read(4);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

bool PlausibleInflatedSize(uint64_t rawBytes, uint64_t packedBytes) {
  // For 10 packed bytes the limit is 10 * 1032 + 4096 = 14416.
  return rawBytes <= kMaxPictureBytes && rawBytes <= packedBytes * 1032 + 4096;
}

void LoadImageBytes(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes) {
  // The signature comparisons below read four bytes without checking.
  if (bytes.size() < 4) throw EStreamReadError();
  static constexpr uint8_t kPng[4] = {137, 'P', 'N', 'G'};
  static constexpr uint8_t kXyz[4] = {'X', 'Y', 'Z', '1'};
  if (std::equal(kPng, kPng + 4, bytes.begin())) {
    if (platform::ExtensionsOn() && IsPngBeyondKit(bytes))
      DecodePngExtra(bitmap, bytes);
    else
      DecodePng(bitmap, bytes);
  }
  else if (std::equal(kXyz, kXyz + 4, bytes.begin()))
    DecodeXyz(bitmap, bytes);
  else
    DecodeBmp(bitmap, bytes);
  if (bitmap.Empty()) throw EInvalidGraphic("Invalid Bitmap Image.");
}

void LoadImageFile(TNimbusBitmap& bitmap, const std::string& fileName) {
  LoadImageBytes(bitmap, platform::ReadFileBytes(fileName));
}

}  // namespace veldra
