// The sound card through SDL2. SDL's audio thread runs the mixer; a WAV
// recording is handed to a writer thread through a lock-free ring, so the
// audio thread never touches the file.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"

namespace veldra::platform {

namespace {

// Single producer (the audio thread), single consumer (its own thread).
class WavRecorder {
 public:
  explicit WavRecorder(const std::string& path)
      : writer_(path), ring_(kCapacityFrames * 2), thread_([this] { run(); }) {}

  ~WavRecorder() {
    stop_.store(true, std::memory_order_release);
    thread_.join();
    if (dropped_.load()) std::fprintf(stderr, "veldra: the WAV recording lost %llu frames\n",
                                      static_cast<unsigned long long>(dropped_.load()));
  }

  // Audio thread: copies what fits, never waits.
  void Push(const float* stereo, int frames) {
    uint64_t w = written_.load(std::memory_order_relaxed);
    uint64_t free = kCapacityFrames - (w - read_.load(std::memory_order_acquire));
    uint64_t n = std::min<uint64_t>(free, frames);
    for (uint64_t i = 0; i < n; ++i) {
      size_t at = ((w + i) % kCapacityFrames) * 2;
      ring_[at] = stereo[2 * i];
      ring_[at + 1] = stereo[2 * i + 1];
    }
    written_.store(w + n, std::memory_order_release);
    if (n < static_cast<uint64_t>(frames)) dropped_.fetch_add(frames - n, std::memory_order_relaxed);
  }

 private:
  static constexpr uint64_t kCapacityFrames = 2 * kMixRate;

  void run() {
    for (;;) {
      bool stopping = stop_.load(std::memory_order_acquire);
      uint64_t r = read_.load(std::memory_order_relaxed);
      uint64_t w = written_.load(std::memory_order_acquire);
      while (r < w) {
        uint64_t at = r % kCapacityFrames;
        uint64_t n = std::min(w - r, kCapacityFrames - at);
        writer_.Write(&ring_[at * 2], static_cast<int>(n));
        r += n;
      }
      read_.store(r, std::memory_order_release);
      if (stopping) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  WavFileWriter writer_;
  std::vector<float> ring_;
  std::atomic<uint64_t> written_{0}, read_{0}, dropped_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class SdlAudioDevice : public AudioDevice {
 public:
  // Needs SDL's audio subsystem initialised, and quits it when destroyed.
  // Opens the output paused (the callback needs a complete object) and starts
  // it; isOpen false afterwards means there is no output.
  SdlAudioDevice() {
    SDL_AudioSpec want{}, have{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms
    want.callback = &SdlAudioDevice::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }
  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
    recorder_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool isOpen() const { return device_ != 0; }

  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, const std::vector<uint8_t>& data) override {
    return mixer_.CreateBuffer(format, data);
  }
  void AddSource(AudioSource& source) override { mixer_.AddSource(source); }
  void RemoveSource(AudioSource& source) override { mixer_.RemoveSource(source); }
  bool IsRealTime() const override { return true; }
  void Update() override {}

  void AttachWavWriter(const std::string& path) override {
    auto recorder = std::make_unique<WavRecorder>(path);
    SDL_LockAudioDevice(device_);  // SDL holds this lock around every callback
    recorder_.swap(recorder);
    SDL_UnlockAudioDevice(device_);
  }

 private:
  static void callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->mix(reinterpret_cast<float*>(stream), bytes / (2 * sizeof(float)));
  }
  void mix(float* out, int frames) {
    mixer_.Render(out, frames);
    if (recorder_) recorder_->Push(out, frames);
  }

  AudioMixer mixer_;
  std::unique_ptr<WavRecorder> recorder_;
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice(Clock& clock) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (device->isOpen()) return device;
  }
  std::fprintf(stderr, "veldra: no audio output (%s); playing silently\n", SDL_GetError());
  return CreateHeadlessAudioDevice(clock);
}

}  // namespace veldra::platform
