/*
 * Chooses a player for each music file by its first four bytes or its extension, and a wave
 * channel for each sound by the full path of its file. InitMidi and InitWave have to run before
 * those kinds can be heard; until then their pointers are null and the methods pass over them.
 * PlayMusic stops the music of all players first, so the fade, volume, tempo and balance calls can
 * go to every player present without asking which one is active. The sound methods share reserved_
 * and lastChannel_: a lookup by name comes first, and a channel is picked only when that fails.
 */
#include "sound/AudioChorale.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/Compatibility.h"
#include "platform/MidiOut.h"
#include "platform/FileLookup.h"

namespace veldra {

// Channels are found by comparing names, so two spellings of one path must give one string:
// "snd/../snd/a.wav" and "snd/a.wav" become the same. If the path cannot be made absolute, the
// name comes back unchanged.
std::string ChoraleFullPath(const std::string& file) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(file, ec);
  return ec ? file : full.lexically_normal().string();
}

TAudioChorale::TAudioChorale(platform::AudioDevice& device, platform::Clock& clock, platform::SettingsStore& settings)
    : device_(device), clock_(clock), settings_(settings) {
  try {
    mp3_ = std::make_unique<TMP3Player>(device_, clock_);
  } catch (const std::exception&) {
    // MP3 music then stays silent
  }
}

TAudioChorale::~TAudioChorale() {
  // Left to themselves the members would go in reverse order of declaration, the wave player
  // before the MIDI player; the resets put MIDI first.
  movieSound_.reset();
  mp3_.reset();
  midi_.reset();
  wave_.reset();
}

void TAudioChorale::InitMidi() {
  if (!midi_) midi_ = std::make_unique<TMidiPlayer>(platform::CreateMidiOut(device_, settings_));
}

void TAudioChorale::InitWave() {
  if (!wave_) wave_ = std::make_unique<TWavePlayer>(device_, clock_);
  wave_->SetChannelCount(kSoundChannels);
}

void TAudioChorale::OpenMovieSound() { movieSound_ = platform::OpenPcmQueue(device_); }

void TAudioChorale::QueueMovieSound(const float* stereo, size_t frames) {
  if (movieSound_) movieSound_->Queue(stereo, frames);
}

void TAudioChorale::PauseMovieSound(bool paused) {
  if (movieSound_) movieSound_->SetPaused(paused);
}

void TAudioChorale::CloseMovieSound() { movieSound_.reset(); }

void TAudioChorale::FreeWave() {
  wave_.reset();
  std::fill(std::begin(reserved_), std::end(reserved_), false);  // the cached sounds went with it
}

bool TAudioChorale::PlayMusic(const std::string& file) {
  // The old music stops even when the new file then proves unreadable or of an unknown kind.
  StopMusic();
  std::string name = ChoraleFullPath(file);
  const std::vector<uint8_t> bytes = platform::ReadFileHead(name, 4);
  if (bytes.size() < 4) throw EStreamReadError();
  const uint8_t* head = bytes.data();
  // The content is tested before the extension, so a MIDI file named .mp3 still goes to the MIDI
  // player. Without that player the later tests are tried.
  if (std::memcmp(head, "MThd", 4) == 0 && midi_) {
    midi_->LoadFile(name);
    midi_->Play();
    return true;
  }
  if (std::memcmp(head, "RIFF", 4) == 0 && wave_) {
    wave_->MusicBuffer().Load(name);
    wave_->MusicBuffer().Play(100, 100, true, 50);
    return true;
  }
  std::string extension = std::filesystem::path(name).extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for a negative char, as in a
  // non-ASCII name.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mp3" && mp3_) {
    mp3_->Play(name);
    return true;
  }
  // Ogg Vorbis and Opus go through the MP3 player's stream, whatever their extension.
  if (platform::ExtensionsOn() && std::memcmp(head, "OggS", 4) == 0 && mp3_) {
    mp3_->Play(name);
    return true;
  }
  return false;
}

void TAudioChorale::FadeInMusic(int ms) {
  if (mp3_) mp3_->FadeIn(ms);
  if (wave_) wave_->MusicBuffer().FadeIn(ms);
  if (midi_) midi_->FadeIn(ms);
}

void TAudioChorale::FadeOutMusic(int ms) {
  if (mp3_) mp3_->FadeOut(ms);
  if (wave_) wave_->MusicBuffer().FadeOut(ms);
  if (midi_) midi_->FadeOut(ms);
}

void TAudioChorale::MusicVolume(int volume) {
  if (mp3_) mp3_->SetVolume(volume);
  if (wave_) wave_->MusicBuffer().SetVolume(-1, volume);
  if (midi_) midi_->SetVolume(volume);
}

void TAudioChorale::MusicTempo(int tempo) {
  if (mp3_) mp3_->SetTempo(tempo);
  if (wave_) wave_->MusicBuffer().SetTempo(-1, tempo);
  if (midi_) midi_->SetTempo(tempo);
}

void TAudioChorale::MusicBalance(int balance) {
  if (mp3_) mp3_->SetBalance(balance);
  if (wave_) wave_->MusicBuffer().SetBalance(-1, balance);
  if (midi_) midi_->SetBalance(balance);
}

void TAudioChorale::StopMusic() {
  if (mp3_) mp3_->Stop();
  if (wave_) wave_->MusicBuffer().Stop();
  if (midi_) midi_->Stop();
}

bool TAudioChorale::MusicPlaying() {
  return (mp3_ && mp3_->Playing()) || (wave_ && wave_->MusicBuffer().IsPlaying()) || (midi_ && midi_->Playing());
}

bool TAudioChorale::MusicEnded() { return (mp3_ && mp3_->Ended()) || (midi_ && midi_->Ended()); }

// Takes the lowest channel that is neither reserved nor playing. With none free it moves on one
// from the last channel given out, so 15 is followed by (15 + 1) % 16 = 0.
int TAudioChorale::PickChannel() {
  if (!wave_) return -1;
  for (int c = 0; c < kSoundChannels; ++c)
    if (!reserved_[c] && !wave_->Channel(c).IsPlaying()) return lastChannel_ = c;
  lastChannel_ = (lastChannel_ + 1) % kSoundChannels;
  return lastChannel_;
}

int TAudioChorale::FindChannel(const std::string& name) {
  if (!wave_) return -1;
  for (int c = 0; c < kSoundChannels; ++c)
    if (wave_->Channel(c).FileName() == name) return c;
  return -1;
}

int TAudioChorale::FindCachedChannel(const std::string& name) {
  if (!wave_) return -1;
  for (int c = 0; c < kSoundChannels; ++c)
    if (reserved_[c] && wave_->Channel(c).FileName() == name) return c;
  return -1;
}

bool TAudioChorale::PlaySound(const std::string& file, int volume, int tempo, int balance) {
  std::string name = ChoraleFullPath(file);
  // A sound that is still loaded plays on the channel that holds it, without another Load.
  int c = FindChannel(name);
  if (c < 0) {
    c = PickChannel();
    if (c < 0) return false;
    wave_->Channel(c).Load(name);
  }
  wave_->Channel(c).Play(volume, tempo, false, balance);
  return true;
}

void TAudioChorale::StopSounds() {
  if (!wave_) return;
  for (int c = 0; c < kSoundChannels; ++c) wave_->Channel(c).Stop();
}

// A sound cached again (every game reset caches the menu sounds) keeps its
// channel instead of taking one more.
void TAudioChorale::CacheSound(const std::string& file) {
  std::string name = ChoraleFullPath(file);
  int c = FindChannel(name);
  if (c < 0) {
    c = PickChannel();
    if (c < 0) return;
    wave_->Channel(c).Load(name);
  }
  // Set after Load, so a sound whose loading throws leaves the channel unreserved.
  reserved_[c] = true;
}

// Only the reservation ends: the sound stays loaded, and PlaySound can find it until the channel
// gets another one.
void TAudioChorale::UncacheSound(const std::string& file) {
  int c = FindCachedChannel(ChoraleFullPath(file));
  if (c >= 0) reserved_[c] = false;
}

int TAudioChorale::MusicPosition() {
  int result = 0;
  try {
    if (mp3_ && mp3_->Playing()) result = static_cast<int>(mp3_->Position());
    if (wave_ && wave_->MusicBuffer().IsPlaying()) result = static_cast<int>(wave_->MusicBuffer().Position());
  } catch (const std::exception&) {
    return 0;
  }
  if (midi_ && midi_->Playing()) result = midi_->SongPosition();
  return result;
}

void TAudioChorale::Update() {
  // The polls come before the device's update so that volumes changed by a fade are in place for
  // the mixing. MIDI is not polled here; its player advances through Tick.
  if (wave_) wave_->Poll();
  if (mp3_) mp3_->Poll();
  device_.Update();
}

}  // namespace veldra
