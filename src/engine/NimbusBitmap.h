// A decoded picture file, the step between the decoders and TNimbusSheet.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace veldra {

struct TPaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Spare = 0;
  bool operator==(const TPaletteEntry&) const = default;
};
using TPalette = std::array<TPaletteEntry, 256>;

// Pixels are kept one byte per pixel for paletted pictures (whatever their
// depth in the file) and as blue, green, red triples for the others, rows top
// first without padding. BitsPerPixel is the depth the file had, so that a
// 4-bit or truecolour picture stays what it is and a sheet can refuse it.
struct TNimbusBitmap {
  int32_t Width = 0, Height = 0;
  int32_t BitsPerPixel = 0;
  bool Paletted = false;
  TPalette Palette{};
  std::vector<uint8_t> Pixels;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  bool IsPaletted8() const { return Paletted && BitsPerPixel == 8; }
  int32_t BytesPerPixel() const { return Paletted ? 1 : 3; }
  uint8_t* Row(int32_t y) { return Pixels.data() + static_cast<size_t>(y) * Width * BytesPerPixel(); }
  const uint8_t* Row(int32_t y) const { return Pixels.data() + static_cast<size_t>(y) * Width * BytesPerPixel(); }

  // Empties the picture and gives it the size and kind; pixels zero, palette black.
  void Reset(int32_t width, int32_t height, int32_t bitsPerPixel, bool paletted);
};

// Reads a picture file held in memory; reading past the end raises EStreamReadError.
class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  void Seek(size_t pos);
  void Skip(size_t count) { Read(count); }
  std::span<const uint8_t> Read(size_t count);
  uint8_t U8() { return Read(1)[0]; }
  uint16_t U16LE();
  uint32_t U32LE();
  uint32_t U32BE();

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Largest decoded picture accepted, in bytes; anything larger is taken for a broken header.
// Far above any game's pictures (8192 x 4096 at 8 bits), and it keeps what a
// stranger's file can make the program allocate well within 64 MB.
inline constexpr uint64_t kMaxPictureBytes = 32ull << 20;
// Whether `rawBytes` of image data can come out of `packedBytes` of deflate data
// (deflate packs at most about 1032 to 1) and stay within kMaxPictureBytes.
bool PlausibleInflatedSize(uint64_t rawBytes, uint64_t packedBytes);

// Decodes a picture file's bytes, the format chosen by the first four bytes:
// PNG, XYZ, else BMP. With the compatibility extensions on, the PNG kinds the
// kit refuses go to DecodePngExtra and come out 8-bit paletted. Fewer than four bytes raise EStreamReadError; an empty
// result raises "Invalid Bitmap Image.".
void LoadImageBytes(TNimbusBitmap& bitmap, std::span<const uint8_t> bytes);
// The same for a file; a file that cannot be read raises EFileOpenError.
void LoadImageFile(TNimbusBitmap& bitmap, const std::string& fileName);

}  // namespace veldra
