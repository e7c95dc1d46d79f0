/*
 * Keeps one TAudioChorale in a file-local pointer and passes each call on to it. Apart from
 * opening, closing and the position query, the functions go through guarded, which tests the
 * pointer and turns a std::exception into false. Where the facade's method returns nothing, true
 * means just that it ran without throwing.
 */
#include "sound/Chorale.h"

#include <exception>
#include <memory>

#include "sound/AudioChorale.h"

namespace veldra {

namespace {

// The facade holds references to the devices, so ChoraleClose has to run before they are
// destroyed.
std::unique_ptr<TAudioChorale> facade;

// Runs `f` on the facade; false without one or when it throws.
template <typename F>
bool guarded(F f) {
  if (!facade) return false;
  try {
    return f(*facade);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool ChoraleOpen(platform::AudioDevice& device, platform::Clock& clock, platform::SettingsStore& settings) {
  if (facade) return false;
  try {
    // If construction throws, the pointer stays null and a later call can try again.
    facade = std::make_unique<TAudioChorale>(device, clock, settings);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

bool ChoraleClose() {
  if (!facade) return false;
  facade.reset();
  return true;
}

bool ChoraleInitMidi() {
  return guarded([](TAudioChorale& a) { a.InitMidi(); return true; });
}
bool ChoraleInitWave() {
  return guarded([](TAudioChorale& a) { a.InitWave(); return true; });
}
bool ChoraleFreeWave() {
  return guarded([](TAudioChorale& a) { a.FreeWave(); return true; });
}
// False can also mean that no player took the file; the old music is stopped by then.
bool ChoralePlayMusic(const std::string& file) {
  return guarded([&](TAudioChorale& a) { return a.PlayMusic(file); });
}
bool ChoraleFadeInMusic(int ms) {
  return guarded([&](TAudioChorale& a) { a.FadeInMusic(ms); return true; });
}
bool ChoraleFadeOutMusic(int ms) {
  return guarded([&](TAudioChorale& a) { a.FadeOutMusic(ms); return true; });
}
bool ChoraleMusicVolume(int volume) {
  return guarded([&](TAudioChorale& a) { a.MusicVolume(volume); return true; });
}
bool ChoraleMusicTempo(int tempo) {
  return guarded([&](TAudioChorale& a) { a.MusicTempo(tempo); return true; });
}
bool ChoraleMusicBalance(int balance) {
  return guarded([&](TAudioChorale& a) { a.MusicBalance(balance); return true; });
}
bool ChoraleStopMusic() {
  return guarded([](TAudioChorale& a) { a.StopMusic(); return true; });
}
bool ChoraleMusicPlaying() {
  return guarded([](TAudioChorale& a) { return a.MusicPlaying(); });
}
bool ChoraleMusicEnded() {
  return guarded([](TAudioChorale& a) { return a.MusicEnded(); });
}
bool ChoralePlaySound(const std::string& file, int volume, int tempo, int balance) {
  return guarded([&](TAudioChorale& a) { return a.PlaySound(file, volume, tempo, balance); });
}
bool ChoraleStopSounds() {
  return guarded([](TAudioChorale& a) { a.StopSounds(); return true; });
}
// True also when no channel was available, since CacheSound does not report that.
bool ChoraleCacheSound(const std::string& file) {
  return guarded([&](TAudioChorale& a) { a.CacheSound(file); return true; });
}
bool ChoraleUncacheSound(const std::string& file) {
  return guarded([&](TAudioChorale& a) { a.UncacheSound(file); return true; });
}
// Written out instead of using guarded, whose bool result would turn a position of 57 into 1.
int ChoraleMusicPosition() {
  if (!facade) return 0;
  try {
    return facade->MusicPosition();
  } catch (const std::exception&) {
    return 0;
  }
}
bool ChoraleOpenMovieSound() {
  return guarded([](TAudioChorale& a) { a.OpenMovieSound(); return true; });
}
// Without an open voice the frames are dropped and the result is still true.
bool ChoraleQueueMovieSound(const float* stereo, size_t frames) {
  return guarded([&](TAudioChorale& a) { a.QueueMovieSound(stereo, frames); return true; });
}
bool ChoralePauseMovieSound(bool paused) {
  return guarded([&](TAudioChorale& a) { a.PauseMovieSound(paused); return true; });
}
bool ChoraleCloseMovieSound() {
  return guarded([](TAudioChorale& a) { a.CloseMovieSound(); return true; });
}
// An exception from one player's Poll ends the call before the later steps, the device's update
// among them; the next call starts again from the first.
bool ChoraleUpdate() {
  return guarded([](TAudioChorale& a) { a.Update(); return true; });
}

}  // namespace veldra
