// The audio output: one stereo stream at kMixRate that mixes in-memory sound
// buffers (sound effects, wave music) and streaming sources (MIDI synthesis,
// MP3 music). Buffer controls use DirectSound's units: volume and pan in
// hundredths of a decibel, frequency in Hz.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace veldra::platform {

constexpr int kMixRate = 48000;
constexpr int kSilentVolume = -10000;

// Linear factor of a volume in hundredths of a decibel; kSilentVolume and below are 0.
float VolumeToGain(int hundredthsDb);
// Pan as attenuation of the far side only: negative values lower the right
// side, positive ones the left; 0 leaves both at full level.
void PanToGains(int hundredthsDb, float& left, float& right);

// Sample data of a sound buffer: little-endian PCM, interleaved channels.
struct PcmFormat {
  int Channels = 1;       // 1 or 2
  int SampleRate = 22050; // samples per second
  int BitsPerSample = 16; // 8 (unsigned) or 16 (signed)
  int BlockAlign() const { return Channels * BitsPerSample / 8; }
};

// One sound held in memory, played from a play cursor. All calls are from the
// main thread.
class SoundBuffer {
 public:
  virtual ~SoundBuffer() = default;
  // A second buffer over the same data, with this buffer's volume, pan and frequency.
  virtual std::unique_ptr<SoundBuffer> Duplicate() = 0;
  virtual void SetVolume(int hundredthsDb) = 0;   // kSilentVolume..0
  virtual void SetPan(int hundredthsDb) = 0;      // -10000..10000
  virtual void SetFrequency(int hz) = 0;          // 100..100000; the data's own rate plays it as stored
  // Starts from the play cursor; a buffer that is not looping stops at its end.
  virtual void Play(bool loop) = 0;
  virtual void Stop() = 0;
  virtual void SetPlayCursor(uint32_t byteOffset) = 0;
  virtual uint32_t PlayCursor() = 0;  // in bytes of the data
  virtual bool IsPlaying() = 0;
};

// A stream mixed into the output after the buffers. Render runs on the mixing
// thread of a real-time device: it must not block, allocate or touch files there.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Adds `frames` interleaved stereo frames at kMixRate to `out`.
  virtual void Render(float* out, int frames) = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // A stopped buffer at full volume, centred, at the data's own rate.
  virtual std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, const std::vector<uint8_t>& data) = 0;
  // A source is mixed from AddSource until RemoveSource returns; after that
  // no Render of it is running or will run.
  virtual void AddSource(AudioSource& source) = 0;
  virtual void RemoveSource(AudioSource& source) = 0;
  // True when mixing runs on a thread of its own; false when it runs inside Update.
  virtual bool IsRealTime() const = 0;
  // Called by the main loop once per frame wait: a device without a thread of
  // its own mixes up to the clock's time here.
  virtual void Update() = 0;
  // From now on also writes the output to a 16-bit stereo WAV file at
  // kMixRate; the file is completed when the device is destroyed. Throws
  // veldra::EFileOpenError when the file cannot be created.
  virtual void AttachWavWriter(const std::string& path) = 0;
};

// The sound card through SDL2 (48 kHz stereo float, about 20 ms latency).
// When no audio output can be opened the device mixes into nothing, in step
// with `clock`, so that music still advances and ends.
std::unique_ptr<AudioDevice> CreateSdlAudioDevice(Clock& clock);
// No sound card: mixes into memory inside Update, up to the clock's time.
std::unique_ptr<AudioDevice> CreateHeadlessAudioDevice(Clock& clock);

}  // namespace veldra::platform
