// Sound that arrives while it plays (a movie's): stereo float frames at
// kMixRate queued by the main thread and mixed into the device in order.
// What does not fit into the queue (a few seconds) is dropped.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/AudioDevice.h"

namespace veldra::platform {

class PcmQueue {
 public:
  virtual ~PcmQueue() = default;
  // Appends `frames` interleaved stereo frames.
  virtual void Queue(const float* stereo, size_t frames) = 0;
  // A paused queue is silent and keeps its place.
  virtual void SetPaused(bool paused) = 0;
  // Frames queued and not yet mixed.
  virtual size_t Pending() const = 0;
};

// Mixed into `device` from now until the queue is destroyed.
std::unique_ptr<PcmQueue> OpenPcmQueue(AudioDevice& device);

}  // namespace veldra::platform
