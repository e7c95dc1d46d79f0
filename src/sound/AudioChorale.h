// The audio facade: owns the MIDI, wave and MP3 players, picks the player for
// a music file, forwards the music controls to all of them and shares the wave
// player's 16 sound channels among the sounds, some reserved for cached menu
// sounds. The game reaches it through the Chorale functions (Chorale.h).
#pragma once

#include <memory>
#include <string>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/PcmQueue.h"
#include "platform/SettingsStore.h"
#include "sound/MP3Player.h"
#include "sound/MidiPlay.h"
#include "sound/WavePlayer.h"

namespace veldra {

class TAudioChorale {
 public:
  static constexpr int kSoundChannels = 16;

  // The devices must outlive the facade. The MP3 player is created here.
  TAudioChorale(platform::AudioDevice& device, platform::Clock& clock, platform::SettingsStore& settings);
  ~TAudioChorale();
  TAudioChorale(const TAudioChorale&) = delete;
  TAudioChorale& operator=(const TAudioChorale&) = delete;

  // Each operation may throw; the Chorale functions turn that into false.
  void InitMidi();
  void InitWave();
  void FreeWave();
  bool PlayMusic(const std::string& file);
  void FadeInMusic(int ms);
  void FadeOutMusic(int ms);
  void MusicVolume(int volume);
  void MusicTempo(int tempo);
  void MusicBalance(int balance);
  void StopMusic();
  bool MusicPlaying();
  bool MusicEnded();
  bool PlaySound(const std::string& file, int volume, int tempo, int balance);
  void StopSounds();
  void CacheSound(const std::string& file);
  void UncacheSound(const std::string& file);
  int MusicPosition();
  // A movie's sound: one voice, opened for the movie and closed after it.
  void OpenMovieSound();
  void QueueMovieSound(const float* stereo, size_t frames);
  void PauseMovieSound(bool paused);
  void CloseMovieSound();
  // Once per frame wait: the players' 50 ms timers, then the device's mixing.
  void Update();

  TMidiPlayer* MidiPlayer() { return midi_.get(); }
  TWavePlayer* WavePlayer() { return wave_.get(); }
  TMP3Player* Mp3Player() { return mp3_.get(); }
  bool Reserved(int channel) const { return reserved_[channel]; }
  int LastChannel() const { return lastChannel_; }

  // The channel a new sound goes to (-1 without a wave player).
  int PickChannel();
  // The channel holding the sound loaded from `name` (-1 if none); the second
  // looks among the reserved channels only.
  int FindChannel(const std::string& name);
  int FindCachedChannel(const std::string& name);

 private:
  platform::AudioDevice& device_;
  platform::Clock& clock_;
  platform::SettingsStore& settings_;
  std::unique_ptr<TMidiPlayer> midi_;
  std::unique_ptr<TWavePlayer> wave_;
  std::unique_ptr<TMP3Player> mp3_;
  std::unique_ptr<platform::PcmQueue> movieSound_;
  bool reserved_[kSoundChannels] = {};
  int lastChannel_ = 0;
};

// The name expanded to a full path, the form in which the facade compares sounds.
std::string ChoraleFullPath(const std::string& file);

}  // namespace veldra
