// The process-wide audio facade as plain functions. Each returns false when
// there is no facade or when anything fails inside; none throws or shows a
// message. Volumes and tempos are percentages, balance 0 (left) to 100
// (right), fade times milliseconds. Callers pass file names already looked up
// and filter "(OFF)" themselves. Main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/SettingsStore.h"

namespace veldra {

// False if the facade exists; otherwise creates it on these devices (which
// must outlive it) with its MP3 player.
bool ChoraleOpen(platform::AudioDevice& device, platform::Clock& clock, platform::SettingsStore& settings);
// Frees the MP3, then the MIDI, then the wave player, then the facade.
bool ChoraleClose();
bool ChoraleInitMidi();
bool ChoraleInitWave();
bool ChoraleFreeWave();
bool ChoralePlayMusic(const std::string& file);
bool ChoraleFadeInMusic(int ms);
bool ChoraleFadeOutMusic(int ms);
bool ChoraleMusicVolume(int volume);
bool ChoraleMusicTempo(int tempo);
bool ChoraleMusicBalance(int balance);
bool ChoraleStopMusic();
bool ChoraleMusicPlaying();
bool ChoraleMusicEnded();
bool ChoralePlaySound(const std::string& file, int volume, int tempo, int balance);
bool ChoraleStopSounds();
bool ChoraleCacheSound(const std::string& file);
bool ChoraleUncacheSound(const std::string& file);
// Seconds for MP3 and wave music, MIDI ticks for MIDI music; 0 without a facade.
int ChoraleMusicPosition();
// A movie's sound, queued while it plays: the voice exists from the opening
// to the closing (a second opening starts it anew); stereo frames at the
// device's mixing rate.
bool ChoraleOpenMovieSound();
bool ChoraleQueueMovieSound(const float* stereo, size_t frames);
bool ChoralePauseMovieSound(bool paused);
bool ChoraleCloseMovieSound();
// Call once per frame wait: runs the players' 50 ms fade timers and, on a
// device without a thread of its own, mixes the sound up to the clock's time.
bool ChoraleUpdate();

}  // namespace veldra
