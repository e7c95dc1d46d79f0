// MIDI output through FluidSynth, rendered into the audio device in steps of
// one millisecond so that the sequencer's clock is the sound's own clock.
#include <dlfcn.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>

#include "platform/MidiOut.h"

namespace veldra::platform {

namespace {

constexpr int kFramesPerMs = kMixRate / 1000;
// The synthesizer runs at half the output rate: a 12 kHz bandwidth, ample for
// the small General MIDI sound fonts, at well under half the cost.
constexpr int kSynthRate = 24000;
constexpr int kSynthFramesPerMs = kSynthRate / 1000;

// FluidSynth, with all it links (JACK, PulseAudio, libsndfile, OpenMP and more),
// is loaded on the sound font's thread rather than before the first frame.
#define VELDRA_FLUID_FUNCTIONS(X)                                                                              \
  X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum) X(fluid_settings_setint)              \
  X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_set_interp_method) X(fluid_synth_sfload)              \
  X(fluid_set_log_function) X(fluid_synth_noteon) X(fluid_synth_noteoff) X(fluid_synth_key_pressure)            \
  X(fluid_synth_cc) X(fluid_synth_program_change) X(fluid_synth_channel_pressure) X(fluid_synth_pitch_bend)     \
  X(fluid_synth_sysex) X(fluid_synth_system_reset) X(fluid_synth_write_float)

struct FluidLibrary {
#define VELDRA_FLUID_POINTER(name) decltype(&::name) name = nullptr;
  VELDRA_FLUID_FUNCTIONS(VELDRA_FLUID_POINTER)
#undef VELDRA_FLUID_POINTER
  // libgomp's, which FluidSynth links; nullptr without it.
  void (*omp_set_num_threads)(int) = nullptr;
};

// The library, loaded once; nullptr (and told once) when it cannot be.
const FluidLibrary* fluidLibrary() {
  static const FluidLibrary* const library = []() -> const FluidLibrary* {
    void* handle = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
    static FluidLibrary f;
    bool complete = handle != nullptr;
#define VELDRA_FLUID_LOOKUP(name) \
  if (complete) complete = (f.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name))) != nullptr;
    VELDRA_FLUID_FUNCTIONS(VELDRA_FLUID_LOOKUP)
#undef VELDRA_FLUID_LOOKUP
    if (complete) {
      f.omp_set_num_threads = reinterpret_cast<void (*)(int)>(dlsym(handle, "omp_set_num_threads"));
      return &f;
    }
    std::fprintf(stderr, "veldra: cannot load FluidSynth (%s); MIDI music is silent\n", handle ? "incomplete" : dlerror());
    return nullptr;
  }();
  return library;
}

bool isReadableFile(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

class FluidMidiOut : public MidiOut, public AudioSource {
 public:
  // FluidSynth and the sound font load on a thread of their own, beside the
  // rest of the start-up; the first message waits for them. Nothing is
  // synthesized before the first message (there is nothing to hear), so what
  // is heard never depends on when the loading ended.
  FluidMidiOut(AudioDevice& device, const std::string& soundFont) : device_(device) {
    if (!soundFont.empty())
      loaded_ = std::async(std::launch::async, [this, soundFont] { openSynth(soundFont); }).share();
    device_.AddSource(*this);
  }

  ~FluidMidiOut() override {
    device_.RemoveSource(*this);
    if (loaded_.valid()) loaded_.wait();
    if (synth_) fl_->delete_fluid_synth(synth_);
    if (settings_) fl_->delete_fluid_settings(settings_);
  }

  void ShortMessage(uint32_t message) override {
    fluid_synth_t* synth = loadedSynth();
    if (!synth) return;
    int channel = message & 0x0F, d1 = (message >> 8) & 0x7F, d2 = (message >> 16) & 0x7F;
    switch (message & 0xF0) {
      case 0x80: fl_->fluid_synth_noteoff(synth, channel, d1); break;
      case 0x90: fl_->fluid_synth_noteon(synth, channel, d1, d2); break;
      case 0xA0: fl_->fluid_synth_key_pressure(synth, channel, d1, d2); break;
      case 0xB0: fl_->fluid_synth_cc(synth, channel, d1, d2); break;
      case 0xC0: fl_->fluid_synth_program_change(synth, channel, d1); break;
      case 0xD0: fl_->fluid_synth_channel_pressure(synth, channel, d1); break;
      case 0xE0: fl_->fluid_synth_pitch_bend(synth, channel, d1 | (d2 << 7)); break;
      default: break;
    }
  }

  void LongMessage(const uint8_t* data, size_t size) override {
    fluid_synth_t* synth = loadedSynth();
    if (!synth || size < 2 || data[0] != 0xF0) return;
    size_t body = size - 1 - (data[size - 1] == 0xF7 ? 1 : 0);
    fl_->fluid_synth_sysex(synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(body), nullptr, nullptr,
                      nullptr, 0);
    useLinearInterpolation();  // a GM or GS reset among them resets the channels' own
  }

  void Reset() override {
    // A synthesizer that has had no message is as a reset leaves it.
    if (used_.load(std::memory_order_acquire) && loadedSynth()) {
      fl_->fluid_synth_system_reset(synth_);
      useLinearInterpolation();
    }
  }

  uint32_t NowMs() override { return nowMs_.load(std::memory_order_acquire); }

  void SetSequencer(MidiSequencer* sequencer) override {
    std::lock_guard lock(sequencerMutex_);
    sequencer_ = sequencer;
  }

  void Render(float* out, int frames) override {
    // Held only here and, briefly, by SetSequencer.
    std::lock_guard lock(sequencerMutex_);
    while (frames > 0) {
      uint32_t now = nowMs_.load(std::memory_order_relaxed);
      if (phase_ == 0) {
        if (sequencer_) sequencer_->Tick(now);
        sounding_ = used_.load(std::memory_order_acquire) && loadedSynth();
        if (sounding_) synthesizeMs();
      }
      int n = std::min(frames, kFramesPerMs - phase_);
      if (sounding_) {
        for (int i = 0; i < n; ++i) {
          out[2 * i] += left_[phase_ + i];
          out[2 * i + 1] += right_[phase_ + i];
        }
      }
      out += 2 * n;
      frames -= n;
      phase_ += n;
      if (phase_ == kFramesPerMs) {
        phase_ = 0;
        nowMs_.store(now + 1, std::memory_order_release);
      }
    }
  }

 private:
  // The synthesizer once the sound font has loaded; nullptr without one.
  fluid_synth_t* loadedSynth() {
    used_.store(true, std::memory_order_release);
    if (loaded_.valid()) loaded_.wait();
    return synth_;
  }

  void openSynth(const std::string& soundFont) {
    fl_ = fluidLibrary();
    if (!fl_) return;
    // FluidSynth loads a sound font's samples in OpenMP tasks, and libgomp's
    // workers spin for a while after each parallel region, one per core. A
    // team of one (this thread alone; the setting is the thread's own) starts
    // no workers.
    if (fl_->omp_set_num_threads) fl_->omp_set_num_threads(1);
    fl_->fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fl_->fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings_ = fl_->new_fluid_settings();
    if (!settings_) return;
    fl_->fluid_settings_setnum(settings_, "synth.sample-rate", kSynthRate);
    fl_->fluid_settings_setnum(settings_, "synth.gain", 0.6);
    // Reverb, chorus and fourth-order interpolation would cost more than the
    // voices themselves; 64 voices bound the cost of a crowded song.
    fl_->fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fl_->fluid_settings_setint(settings_, "synth.polyphony", 64);
    synth_ = fl_->new_fluid_synth(settings_);
    if (!synth_) return;
    useLinearInterpolation();
    if (fl_->fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
      std::fprintf(stderr, "veldra: cannot load the sound font %s; MIDI music is silent\n", soundFont.c_str());
      fl_->delete_fluid_synth(synth_);
      synth_ = nullptr;
    }
  }

  // Each channel keeps its interpolation, and a reset puts FluidSynth's
  // default back (fourth order, half again the cost of a voice).
  void useLinearInterpolation() { fl_->fluid_synth_set_interp_method(synth_, -1, FLUID_INTERP_LINEAR); }

  // One millisecond of synthesis, brought to the output rate by linear
  // interpolation; the last frame of the previous millisecond leads, which
  // delays the sound by one synthesizer frame and keeps it continuous.
  void synthesizeMs() {
    synthLeft_[0] = synthLeft_[kSynthFramesPerMs];
    synthRight_[0] = synthRight_[kSynthFramesPerMs];
    fl_->fluid_synth_write_float(synth_, kSynthFramesPerMs, synthLeft_ + 1, 0, 1, synthRight_ + 1, 0, 1);
    for (int j = 0; j < kFramesPerMs; ++j) {
      int at = j * kSynthFramesPerMs / kFramesPerMs;
      float frac = static_cast<float>(j * kSynthFramesPerMs % kFramesPerMs) / kFramesPerMs;
      left_[j] = synthLeft_[at] + (synthLeft_[at + 1] - synthLeft_[at]) * frac;
      right_[j] = synthRight_[at] + (synthRight_[at + 1] - synthRight_[at]) * frac;
    }
  }

  AudioDevice& device_;
  const FluidLibrary* fl_ = nullptr;  // set with the synthesizer
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  std::shared_future<void> loaded_;
  std::atomic<bool> used_{false};  // a message has come
  bool sounding_ = false;          // the current millisecond is synthesized
  std::mutex sequencerMutex_;
  MidiSequencer* sequencer_ = nullptr;
  std::atomic<uint32_t> nowMs_{0};
  int phase_ = 0;  // frames of the current millisecond already rendered
  float synthLeft_[kSynthFramesPerMs + 1] = {}, synthRight_[kSynthFramesPerMs + 1] = {};
  float left_[kFramesPerMs] = {}, right_[kFramesPerMs] = {};
};

}  // namespace

std::string FindSoundFont(SettingsStore& settings) {
  std::string configured = settings.ReadString("Audio", "SoundFont", "");
  if (isReadableFile(configured)) return configured;
  if (const char* env = std::getenv("VELDRA_SOUNDFONT"); env && isReadableFile(env)) return env;
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                           "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"})
    if (isReadableFile(path)) return path;
  return "";
}

std::unique_ptr<MidiOut> CreateMidiOut(AudioDevice& device, SettingsStore& settings) {
  std::string soundFont = FindSoundFont(settings);
  if (soundFont.empty()) std::fprintf(stderr, "veldra: no General MIDI sound font found; MIDI music is silent\n");
  return std::make_unique<FluidMidiOut>(device, soundFont);
}

}  // namespace veldra::platform
