// Helpers of the sound tests: a clock moved by hand, standard MIDI and wave
// files built in memory, and a MIDI output that records every message with the
// time it was sent.
#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MidiOut.h"

namespace veldra::test {

// A wait through this clock returns at once, with Now moved by the full time asked for.
class ManualClock : public platform::Clock {
 public:
  uint32_t ElapsedMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }
  uint32_t Now = 0;
};

// Writes the low byte first: 0x1234 in 2 bytes becomes 34 12. At most 4 bytes may be asked for,
// since v has 32 bits.
inline void putLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A RIFF chunk; an odd-sized body gets its pad byte.
inline std::vector<uint8_t> RiffChunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(id, id + 4);
  // The size leaves out the pad byte: a body of 3 bytes stores 3, though the chunk takes 12.
  putLe(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
  return out;
}

// Joins finished chunks unchecked, so tests can leave one out or pass a damaged one.
inline std::vector<uint8_t> WaveFile(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  putLe(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Two channels of 16 bits at 44100 give a block of 4 bytes and 176400 bytes per second. Another
// tag changes the tag field alone.
inline std::vector<uint8_t> PcmFormatChunk(int channels, int rate, int bits, int tag = 1) {
  std::vector<uint8_t> body;
  int blockAlign = channels * bits / 8;
  putLe(body, tag, 2);
  putLe(body, channels, 2);
  putLe(body, rate, 4);
  putLe(body, rate * blockAlign, 4);
  putLe(body, blockAlign, 2);
  putLe(body, bits, 2);
  return RiffChunk("fmt ", body);
}

// A PCM wave of 16-bit samples of one value.
inline std::vector<uint8_t> ConstantWave(int channels, int rate, size_t frames, int16_t value) {
  std::vector<uint8_t> data;
  for (size_t i = 0; i < frames * channels; ++i) putLe(data, static_cast<uint16_t>(value), 2);
  return WaveFile({PcmFormatChunk(channels, rate, 16), RiffChunk("data", data)});
}

// Track bodies are written as events with delta times.
class SmfTrack {
 public:
  // Splits the value into 7-bit groups, lowest first, then writes them in reverse with the high
  // bit set on all but the last: 200 gives the groups 48 and 01 (hex), written as 81 48. Five
  // groups hold any 32-bit value.
  SmfTrack& Delta(uint32_t ticks) {
    uint8_t groups[5];
    int n = 0;
    // Runs at least once, so a delta of 0 still writes its one byte.
    do {
      groups[n++] = ticks & 0x7F;
      ticks >>= 7;
    } while (ticks);
    for (int i = n - 1; i >= 0; --i) Bytes.push_back(groups[i] | (i ? 0x80 : 0));
    return *this;
  }
  SmfTrack& Raw(std::vector<uint8_t> bytes) {
    Bytes.insert(Bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  SmfTrack& Event(uint32_t delta, std::vector<uint8_t> bytes) { return Delta(delta).Raw(std::move(bytes)); }
  SmfTrack& Tempo(uint32_t delta, uint32_t usPerQuarter) {
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerQuarter >> 16),
                         static_cast<uint8_t>(usPerQuarter >> 8), static_cast<uint8_t>(usPerQuarter)});
  }
  // Must be called by the test, as BuildSmf adds no end event itself.
  SmfTrack& EndOfTrack(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }
  std::vector<uint8_t> Bytes;
};

inline void putBe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// One track makes a format 0 file, several make format 1. The 6 is the length of the three 2-byte
// fields after it.
inline std::vector<uint8_t> BuildSmf(int division, const std::vector<SmfTrack>& tracks) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  putBe(file, 6, 4);
  putBe(file, tracks.size() > 1 ? 1 : 0, 2);
  putBe(file, static_cast<uint32_t>(tracks.size()), 2);
  putBe(file, division, 2);
  for (const SmfTrack& t : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    putBe(file, static_cast<uint32_t>(t.Bytes.size()), 4);
    file.insert(file.end(), t.Bytes.begin(), t.Bytes.end());
  }
  return file;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Stamps messages with a clock that only Advance moves. The mutex guards the list, the clock and
// the sequencer pointer, so messages may arrive from another thread while a test reads.
class RecordingMidiOut : public platform::MidiOut {
 public:
  struct Message {
    uint32_t Time;
    uint32_t Short;              // 0 for a long message
    std::vector<uint8_t> Long;
    // The status byte is the lowest: 0x00643C91 reads as status 0x90, channel 1, data 60 and 100.
    // A long message has status 0, so neither NotesOn nor Controllers returns it.
    int Status() const { return Short & 0xF0; }
    int Channel() const { return Short & 0x0F; }
    int Data1() const { return (Short >> 8) & 0xFF; }
    int Data2() const { return (Short >> 16) & 0xFF; }
    bool IsController(int number) const { return Status() == 0xB0 && Data1() == number; }
  };

  void ShortMessage(uint32_t message) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({now_, message, {}});
  }
  void LongMessage(const uint8_t* data, size_t size) override {
    std::lock_guard lock(mutex_);
    messages_.push_back({now_, 0, std::vector<uint8_t>(data, data + size)});
  }
  void Reset() override {}
  uint32_t NowMs() override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void SetSequencer(platform::MidiSequencer* sequencer) override {
    std::lock_guard lock(mutex_);
    sequencer_ = sequencer;
  }

  // Like the synthesizer: one sequencer step per millisecond, then the clock moves on.
  void Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i) {
      platform::MidiSequencer* sequencer;
      uint32_t now;
      {
        // Copied under the lock but ticked without it, because Tick may send messages or ask for
        // the time, and both take the same mutex, which cannot be locked twice.
        std::lock_guard lock(mutex_);
        sequencer = sequencer_;
        now = now_;
      }
      if (sequencer) sequencer->Tick(now);
      std::lock_guard lock(mutex_);
      // Moves after the tick, so what a tick sends bears the time it was given: Advance(3) from 0
      // ticks at 0, 1 and 2.
      ++now_;
    }
  }

  std::vector<Message> Messages() {
    std::lock_guard lock(mutex_);
    return messages_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
  }
  // Note-on messages with a velocity, in order.
  std::vector<Message> NotesOn() {
    std::vector<Message> out;
    // Velocity 0 is left out because MIDI treats such a note-on as a note-off.
    for (const Message& m : Messages())
      if (m.Status() == 0x90 && m.Data2() > 0) out.push_back(m);
    return out;
  }
  std::vector<Message> Controllers(int number, int channel) {
    std::vector<Message> out;
    for (const Message& m : Messages())
      if (m.IsController(number) && m.Channel() == channel) out.push_back(m);
    return out;
  }

 private:
  std::mutex mutex_;
  std::vector<Message> messages_;
  uint32_t now_ = 0;
  platform::MidiSequencer* sequencer_ = nullptr;
};

}  // namespace veldra::test
