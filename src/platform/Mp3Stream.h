// MP3 music decoded ahead into a bounded buffer and mixed into the audio
// device. The piece loops without end; the stream notes when its end was first
// reached.
#pragma once

#include <memory>
#include <string>

#include "base/Errors.h"
#include "platform/AudioDevice.h"

namespace veldra::platform {

// The file cannot be played. `Name` is the reason's symbolic name:
// "VFW_E_NOT_FOUND" (no such readable file) or "VFW_E_UNSUPPORTED_STREAM".
class EMp3OpenError : public Exception {
 public:
  explicit EMp3OpenError(const std::string& name) : Exception(name), Name(name) {}
  std::string Name;
};

class Mp3Stream {
 public:
  virtual ~Mp3Stream() = default;
  virtual void SetVolume(int hundredthsDb) = 0;  // kSilentVolume..0; starts at 0
  virtual void SetPan(int hundredthsDb) = 0;     // -10000..10000; starts at 0
  // Playback speed (pitch and tempo together), 1.0 as recorded; limited to 0.01..8.
  virtual void SetRate(double rate) = 0;
  // Seconds heard since the start of the current pass through the piece.
  virtual double Position() = 0;
  // The end of the piece was reached at least once.
  virtual bool Ended() = 0;
};

// Plays from the start at once. With the compatibility extensions on, a file
// that begins with "OggS" is played as Ogg Vorbis or Opus (OggDecoder.h). A real-time device gets a decoding thread of
// the stream's own; otherwise decoding happens inside the device's mixing.
std::unique_ptr<Mp3Stream> OpenMp3Stream(AudioDevice& device, const std::string& path);

}  // namespace veldra::platform
