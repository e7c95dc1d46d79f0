// An audio device without a thread: Update mixes up to the clock's time, so a
// headless run hears exactly what its virtual clock says has passed.
#include <algorithm>
#include <memory>

#include "platform/AudioDevice.h"
#include "platform/AudioMixer.h"

namespace veldra::platform {

namespace {

class ClockedAudioDevice : public AudioDevice {
 public:
  // Frames up to the clock's present time count as already rendered, so a device created at 500 ms
  // does not first mix half a second of sound.
  explicit ClockedAudioDevice(Clock& clock) : clock_(clock), rendered_(framesAt(clock.ElapsedMs())) {}

  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, const std::vector<uint8_t>& data) override {
    return mixer_.CreateBuffer(format, data);
  }
  void AddSource(AudioSource& source) override { mixer_.AddSource(source); }
  void RemoveSource(AudioSource& source) override { mixer_.RemoveSource(source); }
  bool IsRealTime() const override { return false; }

  void Update() override {
    uint64_t target = framesAt(clock_.ElapsedMs());
    // Catches up in pieces of at most kChunkFrames, the size chunk_ can hold; the last piece may
    // be shorter. With the clock unchanged since the last call, nothing is mixed.
    while (rendered_ < target) {
      int n = static_cast<int>(std::min<uint64_t>(target - rendered_, kChunkFrames));
      mixer_.Render(chunk_, n);
      if (writer_) writer_->Write(chunk_, n);
      rendered_ += n;
    }
  }

  // Recording begins with the next chunk rendered; a writer attached earlier is destroyed here.
  void AttachWavWriter(const std::string& path) override { writer_ = std::make_unique<WavFileWriter>(path); }

 private:
  static constexpr int kChunkFrames = kMixRate / 100;
  static uint64_t framesAt(uint32_t ms) { return static_cast<uint64_t>(ms) * (kMixRate / 1000); }

  Clock& clock_;
  AudioMixer mixer_;
  std::unique_ptr<WavFileWriter> writer_;
  uint64_t rendered_;
  // Two interleaved floats, left and right, for each frame.
  float chunk_[2 * kChunkFrames];
};

}  // namespace

std::unique_ptr<AudioDevice> CreateHeadlessAudioDevice(Clock& clock) {
  return std::make_unique<ClockedAudioDevice>(clock);
}

}  // namespace veldra::platform
