// The mixer shared by the SDL and the headless audio devices, and the WAV
// file writer that records its output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace veldra::platform {

class AudioMixer {
 public:
  struct Voice;

  AudioMixer();
  ~AudioMixer();
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, const std::vector<uint8_t>& data);
  void AddSource(AudioSource& source);
  void RemoveSource(AudioSource& source);
  // Writes `frames` interleaved stereo frames, limited to -1..1.
  void Render(float* out, int frames);

  // Used by the buffers.
  void addVoice(Voice* voice);
  void removeVoice(Voice* voice);
  std::mutex& mutex() { return mutex_; }

 private:
  std::mutex mutex_;  // guards every voice and both lists
  std::vector<Voice*> voices_;
  std::vector<AudioSource*> sources_;
};

// 16-bit stereo PCM at kMixRate; the header is completed by the destructor.
class WavFileWriter {
 public:
  explicit WavFileWriter(const std::string& path);  // throws EFileOpenError
  ~WavFileWriter();
  WavFileWriter(const WavFileWriter&) = delete;
  WavFileWriter& operator=(const WavFileWriter&) = delete;
  void Write(const float* stereo, int frames);

 private:
  std::FILE* file_;
  uint64_t dataBytes_ = 0;
};

}  // namespace veldra::platform
