/*
 * Mixes in-memory sounds and streaming sources into one stereo float stream, and writes such a
 * stream to a 16-bit WAV file. CreateBuffer turns PCM into shared float samples and wraps them in
 * a buffer whose voice registers with the mixer. Render then adds the playing voices, lets the
 * sources add theirs and clamps the sum. Buffer controls, list changes and Render all take one
 * non-recursive mutex. Buffers hold a reference to their mixer, so it must outlive them.
 */
#include "platform/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Errors.h"

namespace veldra::platform {

// Twenty decibels are a factor of ten in amplitude, hence the 2000: -600 gives 10^-0.3, about 0.5.
// Positive values count as 0, so a buffer is never amplified.
float VolumeToGain(int hundredthsDb) {
  if (hundredthsDb <= kSilentVolume) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(hundredthsDb, 0) / 2000.0));
}

void PanToGains(int hundredthsDb, float& left, float& right) {
  left = hundredthsDb > 0 ? VolumeToGain(-hundredthsDb) : 1.0f;
  right = hundredthsDb < 0 ? VolumeToGain(hundredthsDb) : 1.0f;
}

namespace {

// A sound's samples as floats at its own rate, shared by duplicated buffers.
struct PcmSamples {
  std::vector<float> Samples;
  int Channels = 1;
  size_t Frames = 0;
  int BlockAlign = 1;
  int SampleRate = 1;
};

// Bytes that do not fill a whole frame are dropped: 7 bytes of 16-bit stereo give one frame.
std::shared_ptr<const PcmSamples> convertPcm(const PcmFormat& format, const std::vector<uint8_t>& data) {
  VELDRA_ASSERT((format.Channels == 1 || format.Channels == 2) &&
                (format.BitsPerSample == 8 || format.BitsPerSample == 16) && format.SampleRate > 0);
  auto pcm = std::make_shared<PcmSamples>();
  pcm->Channels = format.Channels;
  pcm->BlockAlign = format.BlockAlign();
  pcm->SampleRate = format.SampleRate;
  pcm->Frames = data.size() / pcm->BlockAlign;
  size_t count = pcm->Frames * pcm->Channels;
  pcm->Samples.resize(count);
  if (format.BitsPerSample == 8) {
    // Unsigned 8-bit silence is 128, so 0 becomes -1.0 and 255 about 0.992.
    for (size_t i = 0; i < count; ++i) pcm->Samples[i] = (static_cast<int>(data[i]) - 128) / 128.0f;
  } else {
    // The int16_t cast restores the sign: bytes 00 80 make 32768, which becomes -32768 and so
    // -1.0.
    for (size_t i = 0; i < count; ++i)
      pcm->Samples[i] = static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8)) / 32768.0f;
  }
  return pcm;
}

}  // namespace

// Playback state of one buffer. Once registered it is touched only under the mixer's mutex, and
// updateGains must follow a change of Volume or Pan.
struct AudioMixer::Voice {
  std::shared_ptr<const PcmSamples> Data;
  int Volume = 0, Pan = 0;
  float GainLeft = 1.0f, GainRight = 1.0f;
  double Step = 1.0;      // source frames per output frame
  double Position = 0.0;  // in source frames
  bool Playing = false, Loop = false;

  void updateGains() {
    float left, right;
    PanToGains(Pan, left, right);
    float gain = VolumeToGain(Volume);
    GainLeft = gain * left;
    GainRight = gain * right;
  }

  // Resamples by linear interpolation and adds to what `out` already holds. Needs at least one
  // source frame, since n - 1 would wrap at zero; Play keeps empty buffers from ever playing.
  void mix(float* out, int frames) {
    const float* s = Data->Samples.data();
    const size_t n = Data->Frames;
    const double last = static_cast<double>(n - 1);
    int i = 0;
    while (i < frames) {
      // A run in which both neighbours of every position lie inside the data.
      int run = Position < last ? static_cast<int>(std::min<double>((last - Position) / Step, frames - i)) : 0;
      // With four samples, Position 0 and Step 0.5, the run is at most 6 frames: the last is read
      // at 2.5, between samples 2 and 3. A run of 0 is fine, as the code below always advances one
      // frame.
      if (Data->Channels == 2)
        mixRun<2>(s, out + 2 * i, run);
      else
        mixRun<1>(s, out + 2 * i, run);
      i += run;
      if (i == frames) return;
      // The frame between the last sample and the end (or the start, when looping).
      size_t i0 = std::min(static_cast<size_t>(Position), n - 1);
      // A loop blends the last sample into the first; otherwise the last sample is held.
      size_t i1 = Loop ? (i0 + 1) % n : i0;
      float frac = static_cast<float>(Position - static_cast<double>(i0));
      for (int c = 0; c < 2; ++c) {
        int ch = Data->Channels == 2 ? c : 0;
        float a = s[i0 * Data->Channels + ch], b = s[i1 * Data->Channels + ch];
        out[2 * i + c] += (a + (b - a) * frac) * (c == 0 ? GainLeft : GainRight);
      }
      ++i;
      Position += Step;
      if (Position >= static_cast<double>(n)) {
        if (!Loop) {
          Playing = false;
          // Rewinds at the natural end, so the next Play starts over, whereas Stop leaves the
          // position for Play to resume from.
          Position = 0.0;
          return;
        }
        // One step can pass a very short sound more than once, so a single subtraction of n would
        // not do: one frame at Step 2.08 lands on 0.08.
        Position = std::fmod(Position, static_cast<double>(n));
      }
    }
  }

  // The unchecked fast path: the caller guarantees that the frame after each position exists. In
  // stereo a[2] and a[3] are that next frame.
  template <int Channels>
  void mixRun(const float* s, float* out, int run) {
    double position = Position;
    for (int k = 0; k < run; ++k) {
      auto i0 = static_cast<size_t>(position);
      float frac = static_cast<float>(position - static_cast<double>(i0));
      const float* a = s + i0 * Channels;
      float left = a[0] + (a[Channels] - a[0]) * frac;
      float right = Channels == 2 ? a[1] + (a[3] - a[1]) * frac : left;
      out[2 * k] += left * GainLeft;
      out[2 * k + 1] += right * GainRight;
      position += Step;
    }
    Position = position;
  }
};

namespace {

// Owns its voice while the mixer keeps a raw pointer to it, so the destructor unregisters it
// first.
class MixerBuffer : public SoundBuffer {
 public:
  MixerBuffer(AudioMixer& mixer, std::shared_ptr<const PcmSamples> data) : mixer_(mixer) {
    voice_.Data = std::move(data);
    // Data and Step are set before addVoice, because the mixing thread can see the voice from then
    // on. 22050 Hz data advances about 0.459 source frames per output frame.
    voice_.Step = static_cast<double>(voice_.Data->SampleRate) / kMixRate;
    mixer_.addVoice(&voice_);
  }
  ~MixerBuffer() override { mixer_.removeVoice(&voice_); }

  std::unique_ptr<SoundBuffer> Duplicate() override {
    std::shared_ptr<const PcmSamples> data;
    int volume, pan;
    double step;
    {
      // This lock must end before the copy is made, whose constructor takes the same mutex in
      // addVoice.
      std::lock_guard lock(mixer_.mutex());
      data = voice_.Data;
      volume = voice_.Volume;
      pan = voice_.Pan;
      step = voice_.Step;
    }
    auto copy = std::make_unique<MixerBuffer>(mixer_, std::move(data));
    std::lock_guard lock(mixer_.mutex());
    copy->voice_.Volume = volume;
    copy->voice_.Pan = pan;
    copy->voice_.Step = step;
    copy->voice_.updateGains();
    return copy;
  }

  void SetVolume(int hundredthsDb) override {
    std::lock_guard lock(mixer_.mutex());
    voice_.Volume = std::clamp(hundredthsDb, kSilentVolume, 0);
    voice_.updateGains();
  }
  void SetPan(int hundredthsDb) override {
    std::lock_guard lock(mixer_.mutex());
    voice_.Pan = std::clamp(hundredthsDb, -10000, 10000);
    voice_.updateGains();
  }
  void SetFrequency(int hz) override {
    std::lock_guard lock(mixer_.mutex());
    voice_.Step = static_cast<double>(std::clamp(hz, 100, 100000)) / kMixRate;
  }
  void Play(bool loop) override {
    std::lock_guard lock(mixer_.mutex());
    voice_.Loop = loop;
    voice_.Playing = voice_.Data->Frames > 0;
  }
  void Stop() override {
    std::lock_guard lock(mixer_.mutex());
    voice_.Playing = false;
  }
  void SetPlayCursor(uint32_t byteOffset) override {
    std::lock_guard lock(mixer_.mutex());
    // Rounds down to a whole frame: offset 10 in 16-bit stereo is frame 2. An offset at or past
    // the end goes to the start.
    size_t frame = byteOffset / voice_.Data->BlockAlign;
    voice_.Position = frame < voice_.Data->Frames ? static_cast<double>(frame) : 0.0;
  }
  uint32_t PlayCursor() override {
    std::lock_guard lock(mixer_.mutex());
    return static_cast<uint32_t>(static_cast<size_t>(voice_.Position) * voice_.Data->BlockAlign);
  }
  bool IsPlaying() override {
    std::lock_guard lock(mixer_.mutex());
    return voice_.Playing;
  }

 private:
  AudioMixer& mixer_;
  AudioMixer::Voice voice_;
};

}  // namespace

AudioMixer::AudioMixer() {
  // Initial capacity, not a limit; it spares reallocations while the mutex is held.
  voices_.reserve(256);
  sources_.reserve(8);
}

AudioMixer::~AudioMixer() = default;

std::unique_ptr<SoundBuffer> AudioMixer::CreateBuffer(const PcmFormat& format, const std::vector<uint8_t>& data) {
  return std::make_unique<MixerBuffer>(*this, convertPcm(format, data));
}

void AudioMixer::addVoice(Voice* voice) {
  std::lock_guard lock(mutex_);
  voices_.push_back(voice);
}

void AudioMixer::removeVoice(Voice* voice) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void AudioMixer::AddSource(AudioSource& source) {
  std::lock_guard lock(mutex_);
  sources_.push_back(&source);
}

void AudioMixer::RemoveSource(AudioSource& source) {
  std::lock_guard lock(mutex_);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

void AudioMixer::Render(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice* voice : voices_)
    if (voice->Playing) voice->mix(out, frames);
  // Sources run with the mutex held, so one that called a buffer control or RemoveSource from its
  // Render would deadlock.
  for (AudioSource* source : sources_) source->Render(out, frames);
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

namespace {

void putLe(uint8_t* p, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void wavHeader(uint8_t* h, uint64_t dataBytes) {
  // Capped so that 36 + data still fits the 32-bit size field.
  uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
  std::memcpy(h, "RIFF", 4);
  putLe(h + 4, 36 + data, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  putLe(h + 16, 16, 4);
  putLe(h + 20, 1, 2);
  putLe(h + 22, 2, 2);
  putLe(h + 24, kMixRate, 4);
  putLe(h + 28, kMixRate * 4, 4);
  putLe(h + 32, 4, 2);
  putLe(h + 34, 16, 2);
  std::memcpy(h + 36, "data", 4);
  putLe(h + 40, data, 4);
}

}  // namespace

WavFileWriter::WavFileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
  if (!file_) throw EFileOpenError(path);
  uint8_t header[44];
  wavHeader(header, 0);
  // Reserves the 44 bytes ahead of the samples; the destructor overwrites them with the final
  // size.
  std::fwrite(header, 1, sizeof header, file_);
}

WavFileWriter::~WavFileWriter() {
  uint8_t header[44];
  wavHeader(header, dataBytes_);
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  std::fclose(file_);
}

void WavFileWriter::Write(const float* stereo, int frames) {
  uint8_t chunk[4096];
  int samples = 2 * frames;
  for (int done = 0; done < samples;) {
    int n = std::min(samples - done, static_cast<int>(sizeof chunk / 2));
    for (int i = 0; i < n; ++i) {
      // Clamping first keeps the product within int16_t: 1.0 gives 32767 and -1.0 gives -32767.
      auto v = static_cast<int16_t>(std::lrint(std::clamp(stereo[done + i], -1.0f, 1.0f) * 32767.0f));
      putLe(chunk + 2 * i, static_cast<uint16_t>(v), 2);
    }
    std::fwrite(chunk, 2, n, file_);
    done += n;
  }
  dataBytes_ += static_cast<uint64_t>(samples) * 2;
}

}  // namespace veldra::platform
