// Small Ogg Vorbis and Ogg Opus files made by the tests themselves
// (libvorbisenc, libopus and libogg, test-only).
#pragma once

#include <cstdint>
#include <vector>

namespace veldra::test {

// `seconds` of a sine of `hertz` at half scale, in every channel.
std::vector<float> Sine(int channels, int rate, double seconds, double hertz);
// Interleaved samples in -1..1.
std::vector<uint8_t> EncodeVorbis(int channels, int rate, const std::vector<float>& samples);
// At 48 kHz, as Opus always is.
std::vector<uint8_t> EncodeOpus(int channels, const std::vector<float>& samples);

}  // namespace veldra::test
