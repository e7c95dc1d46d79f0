// A compressed piece of music decoded to stereo float frames, for the music
// stream (Mp3Stream.h): MP3 through mpg123, Ogg Vorbis and Opus (OggDecoder.h).
#pragma once

#include <cstddef>

namespace veldra::platform {

class MusicDecoder {
 public:
  virtual ~MusicDecoder() = default;
  // Frames a second of what Read gives.
  virtual int Rate() const = 0;
  // Decodes up to `frames` stereo frames into `out` (left, right). At the end
  // of the piece, or at damage it cannot get past, rewinds and sets `atEnd`.
  virtual size_t Read(float* out, size_t frames, bool& atEnd) = 0;
};

}  // namespace veldra::platform
