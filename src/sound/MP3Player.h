// MP3 music: one piece at a time, looping without end, with its own volume,
// balance, tempo (playback rate) and linear fades advanced by a 50 ms timer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/Errors.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Mp3Stream.h"

namespace veldra {

class EDirectShowError : public Exception {
 public:
  explicit EDirectShowError(const std::string& name) : Exception("DirectShow Error\r(" + name + ")") {}
};

class TMP3Player {
 public:
  static constexpr uint32_t kTimerMs = 50;

  TMP3Player(platform::AudioDevice& device, platform::Clock& clock);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Throws EDirectShowError when the file cannot be played.
  void Play(const std::string& fileName);
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempo);
  // Advances the fades and applies the volume.
  void Update();
  // Runs Update when kTimerMs of the clock have passed since the last run.
  void Poll();
  // Seconds into the current pass through the piece.
  double Position();

  bool Playing() const { return playing_; }
  bool Ended();
  int FadeLevel() const { return fadeLevel_; }

 private:
  platform::AudioDevice& device_;
  platform::Clock& clock_;
  std::unique_ptr<platform::Mp3Stream> stream_;
  bool playing_ = false;
  int balance_ = 0, volume_ = 0, tempo_ = 0;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeDuration_ = 0, fadeLevel_ = 0;
  uint32_t fadeStart_ = 0, lastTimer_;
};

}  // namespace veldra
