// The MIDI sequencer: reads a standard MIDI file into one time-ordered event
// list and plays it through a MIDI output, looping from controller 111, with
// its own volume, balance, tempo and fades on top of the song's controllers.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "platform/MidiOut.h"

namespace veldra {

class EInvalidMidiFile : public Exception {
 public:
  EInvalidMidiFile() : Exception("Invalid MIDI File") {}
};

struct TMidiEvent {
  int32_t Time = 0;              // absolute, in ticks
  uint32_t Message = 0;          // short message; 0 for meta and system-exclusive events
  std::vector<uint8_t> Data;     // meta and system-exclusive events: status byte first
  int32_t Tempo = 0;             // tempo meta event: microseconds per quarter note
  int32_t SysExIndex = -1;       // system-exclusive event (F0): its entry in the long-message list
};

// The sequencer's clock is the output's: it ticks every millisecond of sound
// on the mixing thread. Control calls come from the main thread.
class TMidiPlayer : private platform::MidiSequencer {
 public:
  static constexpr int32_t kMaxEvents = 100000;

  explicit TMidiPlayer(std::unique_ptr<platform::MidiOut> out);
  ~TMidiPlayer() override;
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Throws EInvalidMidiFile for a broken file structure and EFileOpenError for
  // a missing file; a song whose events cannot be merged loads empty.
  void LoadFile(const std::string& name);
  void Play();
  void Stop();
  void FadeIn(int ms);
  void FadeOut(int ms);
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempo);

  bool Playing();
  bool Ended();
  int32_t SongPosition();
  int FadeLevel();
  const std::string& FileName() const { return fileName_; }
  // The loaded song (main thread only; for inspection).
  const std::vector<TMidiEvent>& Events() const { return song_.Events; }

 private:
  struct Song {
    std::vector<TMidiEvent> Events;
    std::vector<std::vector<uint8_t>> SysEx;  // entry 0: General MIDI system on
    int32_t Division = 0;
    int32_t EndTime = 0;
    int32_t LoopTime = 0, LoopIndex = 0;
  };

  void Tick(uint32_t nowMs) override;
  static Song parse(const std::vector<uint8_t>& file);
  void stopLocked();
  void computeEffectiveTempo();
  void applyVolumes(uint32_t now);
  void applyPans();
  void sendEvent(const TMidiEvent& event);
  void controller(int channel, int number, int value);

  std::unique_ptr<platform::MidiOut> out_;
  std::string fileName_;
  std::mutex mutex_;  // guards everything below; the tick only tries it, so it never waits
  Song song_;
  bool playing_ = false, ended_ = false;
  int32_t tempo_ = 500000, effectiveTempo_ = 500000;
  int channelVolumes_[16] = {}, channelPans_[16] = {};
  int32_t eventPosition_ = 0, songPosition_ = 0, tickRemainder_ = 0;
  int balance_ = 50, volume_ = 100, tempoPercent_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeDuration_ = 0, fadeLevel_ = 100, fadeStartLevel_ = 0;
  uint32_t fadeStart_ = 0, lastVolumeUpdate_ = 0;
  bool stages_[5] = {};
  uint32_t startTime_ = 0, lastTick_ = 0;
};

}  // namespace veldra
