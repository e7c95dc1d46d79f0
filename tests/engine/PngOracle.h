// libpng as the reference for the PNG tests: writes pictures of every kind and
// reads them back raw. Test-only; the game has its own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/NimbusBitmap.h"

namespace veldra::test {

struct PngPicture {
  int32_t width = 0, height = 0;
  int colorType = 3, bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;     // packed rows as PNG stores them (RGB order), no filter bytes
  std::vector<uint8_t> palette;  // RGB triples (indexed pictures)
};

// libpng's PNG_FILTER_* flags, or 0 for libpng's own choice.
std::vector<uint8_t> WritePngWithLibpng(const PngPicture& picture, int filters, int compressionLevel = 6);
// Reads without transformations; throws std::runtime_error on libpng errors.
PngPicture ReadPngWithLibpng(const std::vector<uint8_t>& bytes);

// A picture with structure and noise, so that each filter has work to do.
PngPicture MakePicture(int32_t width, int32_t height, int colorType, uint32_t seed);

// PNG chunks: split a file and build one back.
struct PngChunk {
  std::string type;
  std::vector<uint8_t> data;
};
std::vector<PngChunk> SplitPngChunks(const std::vector<uint8_t>& file);
// With correct CRCs unless `badCrc`.
std::vector<uint8_t> JoinPngChunks(const std::vector<PngChunk>& chunks, bool badCrc = false);
// The file with its image data re-cut into IDAT chunks of the given sizes in turn (the last one repeats).
std::vector<uint8_t> ResplitIdat(const std::vector<uint8_t>& file, const std::vector<size_t>& sizes);

}  // namespace veldra::test
