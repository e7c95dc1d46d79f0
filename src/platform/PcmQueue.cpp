// A ring with one producer (the main thread) and one consumer (the mixing);
// the two indices are the only state they share.
#include "platform/PcmQueue.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace veldra::platform {

namespace {

class RingPcmQueue : public PcmQueue, public AudioSource {
 public:
  // The source is added last, in the body, because a device with its own thread may call Render as
  // soon as it is registered.
  explicit RingPcmQueue(AudioDevice& device) : device_(device), ring_(kRingFrames * 2) { device_.AddSource(*this); }
  ~RingPcmQueue() override { device_.RemoveSource(*this); }
  RingPcmQueue(const RingPcmQueue&) = delete;
  RingPcmQueue& operator=(const RingPcmQueue&) = delete;

  void Queue(const float* stereo, size_t frames) override {
    uint64_t w = written_.load(std::memory_order_relaxed);
    // Both indices count frames since the start and are reduced modulo kRingFrames only to address
    // the ring, so their difference is the fill: 262150 written and 10 read leave room for 4. The
    // acquire makes sure Render is done with the slots about to be overwritten.
    const uint64_t room = kRingFrames - (w - read_.load(std::memory_order_acquire));
    const uint64_t n = std::min<uint64_t>(frames, room);
    for (uint64_t i = 0; i < n; ++i, ++w) {
      ring_[(w % kRingFrames) * 2] = stereo[2 * i];
      ring_[(w % kRingFrames) * 2 + 1] = stereo[2 * i + 1];
    }
    // The release publishes the samples together with the index, so Render cannot see the count
    // before the data.
    written_.store(w, std::memory_order_release);
  }

  void SetPaused(bool paused) override { paused_.store(paused, std::memory_order_relaxed); }

  size_t Pending() const override {
    return static_cast<size_t>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
  }

  void Render(float* out, int frames) override {
    // Leaving read_ alone keeps the place, and adding nothing leaves the other sources' sound in
    // out as it is.
    if (paused_.load(std::memory_order_relaxed)) return;
    uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    for (int i = 0; i < frames && r < w; ++i, ++r) {
      out[2 * i] += ring_[(r % kRingFrames) * 2];
      out[2 * i + 1] += ring_[(r % kRingFrames) * 2 + 1];
    }
    read_.store(r, std::memory_order_release);
  }

 private:
  static constexpr uint64_t kRingFrames = 1 << 18;  // about 5.5 s

  AudioDevice& device_;
  std::vector<float> ring_;
  std::atomic<uint64_t> written_{0}, read_{0};
  std::atomic<bool> paused_{false};
};

}  // namespace

std::unique_ptr<PcmQueue> OpenPcmQueue(AudioDevice& device) { return std::make_unique<RingPcmQueue>(device); }

}  // namespace veldra::platform
