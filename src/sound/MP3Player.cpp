/*
 * Plays one MP3 stream and works out its loudness from two stored values, the set volume and a
 * fade level from 0 to 100. Both outlive the stream, so a fade or volume set between two pieces
 * also holds for the next. Fades advance by clock time in Update, which Poll calls at timer
 * intervals, so a late poll loses no progress.
 */
#include "sound/MP3Player.h"

#include <algorithm>
#include <cmath>

#include "sound/WavePlayer.h"

namespace veldra {

TMP3Player::TMP3Player(platform::AudioDevice& device, platform::Clock& clock)
    : device_(device), clock_(clock), lastTimer_(clock.ElapsedMs()) {}

TMP3Player::~TMP3Player() { Stop(); }

void TMP3Player::Play(const std::string& fileName) {
  Stop();
  try {
    stream_ = platform::OpenMp3Stream(device_, fileName);
  } catch (const platform::EMp3OpenError& e) {
    throw EDirectShowError(e.Name);
  }
  // A new piece starts at the balance and rate of 1.0 until they are set again,
  // and at the player's current volume, so that it never sounds before its fade-in.
  Update();
  playing_ = true;
}

void TMP3Player::Stop() {
  stream_.reset();  // its end, once reached, goes with it
  playing_ = false;
}

void TMP3Player::FadeIn(int ms) {
  if (fadingIn_) return;
  // A duration of 0 sets the end level at once and starts no fade, which also keeps Update from
  // dividing by 0.
  fadingIn_ = ms > 0;
  fadingOut_ = false;
  fadeDuration_ = std::max(ms, 0);
  fadeLevel_ = ms > 0 ? 0 : 100;
  fadeStart_ = clock_.ElapsedMs();
  Update();
}

void TMP3Player::FadeOut(int ms) {
  if (fadingOut_) return;
  fadingOut_ = ms > 0;
  fadingIn_ = false;
  fadeDuration_ = std::max(ms, 0);
  fadeLevel_ = ms > 0 ? 100 : 0;
  fadeStart_ = clock_.ElapsedMs();
  Update();
}

void TMP3Player::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  Update();
}

void TMP3Player::SetBalance(int balance) {
  balance_ = std::clamp(balance, 0, 100);
  if (stream_) stream_->SetPan(wavePan(balance_));
}

void TMP3Player::SetTempo(int tempo) {
  // The lower limit of 1 keeps the rate above zero; 150 becomes 1.5.
  tempo_ = std::clamp(tempo, 1, 10000);
  if (stream_) stream_->SetRate(tempo_ / 100.0);
}

void TMP3Player::Update() {
  uint32_t now = clock_.ElapsedMs();
  if (fadingIn_ || fadingOut_) {
    // After 500 ms of a 2000 ms fade, step is 25: the level is 25 fading in and 75 fading out.
    int step = static_cast<int>(std::lrint(static_cast<double>(now - fadeStart_) * 100.0 / fadeDuration_));
    if (fadingIn_) {
      fadeLevel_ = step;
      if (fadeLevel_ >= 100) {
        fadeLevel_ = 100;
        fadingIn_ = false;
      }
    } else {
      fadeLevel_ = 100 - step;
      if (fadeLevel_ <= 0) {
        fadeLevel_ = 0;
        fadingOut_ = false;
      }
    }
  }
  if (stream_) stream_->SetVolume(waveVolume(volume_, fadeLevel_));
}

void TMP3Player::Poll() {
  uint32_t now = clock_.ElapsedMs();
  // Unsigned subtraction stays right when the clock wraps past its 32-bit limit.
  if (now - lastTimer_ < kTimerMs) return;
  lastTimer_ = now;
  Update();
}

double TMP3Player::Position() { return stream_ ? stream_->Position() : 0.0; }

bool TMP3Player::Ended() { return stream_ && stream_->Ended(); }

}  // namespace veldra
