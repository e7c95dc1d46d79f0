// Ogg Vorbis and Ogg Opus, the compressed sound of games made for newer
// players (a compatibility extension): music as a MusicDecoder for the music
// stream, sound effects decoded whole to 16-bit PCM for the wave player.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "platform/AudioDevice.h"
#include "platform/MusicDecoder.h"

namespace veldra::platform {

// Whether the bytes begin with the Ogg page signature "OggS".
bool IsOggData(std::span<const uint8_t> head);

// Opens a Vorbis or Opus file for music. Throws EMp3OpenError with
// "VFW_E_NOT_FOUND" (no readable file) or "VFW_E_UNSUPPORTED_STREAM" (neither
// Vorbis nor Opus, or damaged headers).
std::unique_ptr<MusicDecoder> OpenOggMusic(const std::string& path);

// The longest sound effect kept, in bytes of decoded PCM: 16 MB, about
// 95 seconds of 44.1 kHz stereo. A longer sound is cut there.
inline constexpr size_t kMaxOggSoundBytes = 16u << 20;

struct OggSound {
  PcmFormat Format;              // 16-bit, mono or stereo (more channels: the first two)
  std::vector<uint8_t> Samples;  // signed 16-bit little-endian, interleaved
};
// Decodes a whole Vorbis or Opus file held in memory, cut after `maxBytes` of
// samples. Throws Exception "Invalid Ogg file" when it is neither or has no
// sound at all; damage inside the stream ends the sound there.
OggSound DecodeOggSound(std::span<const uint8_t> file, size_t maxBytes = kMaxOggSoundBytes);

}  // namespace veldra::platform
