// Wave sounds kept whole in memory: each TWaveBuffer plays one sound through
// four rotating sub-buffers, so that a sound can overlap itself, with its own
// volume, balance, tempo (playback frequency) and linear fades. The player
// holds one music buffer and a list of sound channels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"

namespace veldra {

class EInvalidWaveFile : public Exception {
 public:
  EInvalidWaveFile() : Exception("Invalid wave file") {}
};

struct TWaveData {
  platform::PcmFormat Format;
  std::vector<uint8_t> Samples;  // PCM as the format says
};

// A RIFF wave file held in memory, PCM or Microsoft ADPCM (decoded here to
// 16-bit PCM). Throws EInvalidWaveFile.
TWaveData parseWaveFile(const std::vector<uint8_t>& file);

// The device units of the settings: volume in hundredths of a decibel from a
// volume and a fade level (both 0..100), pan from a balance (0..100), and the
// playback frequency from a tempo (percent) and the sound's rate.
int waveVolume(int volume, int fadeLevel);
int wavePan(int balance);
int waveFrequency(int tempo, int sampleRate);

class TWavePlayer;

class TWaveBuffer {
 public:
  static constexpr int kSubBuffers = 4;

  explicit TWaveBuffer(TWavePlayer& owner);
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Throws EFileOpenError or EInvalidWaveFile (with the compatibility extensions,
  // an Ogg Vorbis or Opus file decodes whole, or raises "Invalid Ogg file"); a
  // failed Load leaves the buffer empty.
  void Load(const std::string& fileName);
  void Unload();
  void Play(int volume, int tempo, bool loop, int balance);
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  // An index of -1 means all four sub-buffers.
  void SetBalance(int index, int balance);
  void SetVolume(int index, int volume);
  void SetTempo(int index, int tempo);
  bool IsPlaying();
  // Advances the fades and applies the volumes.
  void Update();
  // Seconds into the first playing sub-buffer's sound; 0 when none plays.
  double Position();

  const std::string& FileName() const { return fileName_; }
  bool IsLoaded() const { return subBuffers_[0] != nullptr; }
  int FadeLevel(int index) const { return settings_[index].FadeLevel; }
  int NextSubBuffer() const { return next_; }

 private:
  struct Settings {
    int Balance = 0, Volume = 0, Tempo = 0;
    bool FadingIn = false, FadingOut = false;
    int Duration = 0, FadeLevel = 0;
    uint32_t FadeStart = 0;
  };
  template <typename F>
  void forEach(int index, F f);

  TWavePlayer& owner_;
  std::unique_ptr<platform::SoundBuffer> subBuffers_[kSubBuffers];
  Settings settings_[kSubBuffers];
  std::string fileName_;
  int next_ = 0;
  int sampleRate_ = 0, byteRate_ = 0;
};

class TWavePlayer {
 public:
  static constexpr uint32_t kTimerMs = 50;

  TWavePlayer(platform::AudioDevice& device, platform::Clock& clock);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  void SetChannelCount(int count);
  int ChannelCount() const { return static_cast<int>(channels_.size()); }
  TWaveBuffer& Channel(int index);
  TWaveBuffer& MusicBuffer() { return *music_; }
  // Update on the music buffer, then on every channel in order.
  void TimerEvent();
  // Runs TimerEvent when kTimerMs of the clock have passed since the last one.
  void Poll();

  platform::AudioDevice& Device() { return device_; }
  platform::Clock& Clock() { return clock_; }

 private:
  platform::AudioDevice& device_;
  platform::Clock& clock_;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> channels_;
  uint32_t lastTimer_;
};

}  // namespace veldra
