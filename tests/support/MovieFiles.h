// Small movies made by the tests themselves: uncompressed AVI files written
// here, and MPEG-1 program streams encoded with libavcodec (test-only).
#pragma once

#include <cstdint>
#include <vector>

namespace veldra::test {

// width x height RGB pixels of one colour.
std::vector<uint8_t> SolidPicture(int width, int height, uint8_t red, uint8_t green, uint8_t blue);
// An AVI of 24-bit pictures (RGB, top row first) at `fps`, with 16-bit
// stereo PCM sound at `soundRate` when `sound` (interleaved) is not empty.
std::vector<uint8_t> MakeAvi(int width, int height, int fps, const std::vector<std::vector<uint8_t>>& pictures,
                             int soundRate = 0, const std::vector<int16_t>& sound = {});
// An MPEG-1 program stream of `frames` pictures at 25 a second, each of one
// colour running from black to white.
std::vector<uint8_t> MakeMpeg(int width, int height, int frames);

}  // namespace veldra::test
