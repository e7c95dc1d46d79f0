// Where a scene or window delivers an outcome some frames later: a choice, a
// battle, shop or inn result goes into the result byte of the interpreter
// frame that asked for it. The frame may be gone by then (the event was ended,
// its page changed, a save was loaded), so the target holds the bytes weakly
// and a write to a vanished frame does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace veldra {

class TResultTarget {
 public:
  TResultTarget() = default;
  TResultTarget(std::weak_ptr<std::vector<uint8_t>> bytes, int32_t index) : bytes_(std::move(bytes)), index_(index) {}

  // True when a target was given and its bytes still exist.
  bool IsLive() const { return index_ >= 0 && !bytes_.expired(); }
  // The outcome as it stands; -1 when the target is not live or has not grown to it.
  int32_t Read() const {
    std::shared_ptr<std::vector<uint8_t>> bytes = index_ >= 0 ? bytes_.lock() : nullptr;
    if (!bytes || bytes->size() <= static_cast<size_t>(index_)) return -1;
    return (*bytes)[static_cast<size_t>(index_)];
  }
  // Writes the outcome when the target is live, growing the bytes to reach it.
  void Write(uint8_t value) const {
    if (index_ < 0) return;
    if (std::shared_ptr<std::vector<uint8_t>> bytes = bytes_.lock()) {
      if (bytes->size() <= static_cast<size_t>(index_)) bytes->resize(static_cast<size_t>(index_) + 1, 0);
      (*bytes)[static_cast<size_t>(index_)] = value;
    }
  }

 private:
  std::weak_ptr<std::vector<uint8_t>> bytes_;
  int32_t index_ = -1;
};

}  // namespace veldra
