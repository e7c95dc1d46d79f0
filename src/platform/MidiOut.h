// A MIDI output with its own clock: the synthesizer renders into the audio
// device and calls the sequencer once per millisecond of rendered sound, on the
// mixing thread, just before that millisecond is synthesized.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/AudioDevice.h"
#include "platform/SettingsStore.h"

namespace veldra::platform {

class MidiSequencer {
 public:
  virtual ~MidiSequencer() = default;
  // `nowMs` is the output's clock (NowMs) at this step. Must not block.
  virtual void Tick(uint32_t nowMs) = 0;
};

class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // A channel message: status in bits 0-7, first data byte in 8-15, second in 16-23.
  virtual void ShortMessage(uint32_t message) = 0;
  // A system-exclusive message, F0 first and F7 last.
  virtual void LongMessage(const uint8_t* data, size_t size) = 0;
  // Silences every voice and resets every channel.
  virtual void Reset() = 0;
  // Milliseconds of sound rendered since the output was created.
  virtual uint32_t NowMs() = 0;
  // Installs the sequencer to call every millisecond (nullptr: none). When it
  // returns, no call of the previous sequencer is running any more.
  virtual void SetSequencer(MidiSequencer* sequencer) = 0;
  // Messages may come from any thread; they are thread-safe.
};

// Where the General MIDI sound font is looked for, in order: the settings
// store's "Audio"/"SoundFont", the VELDRA_SOUNDFONT environment variable, then
// Debian's default paths. Empty when none of them names a readable file.
std::string FindSoundFont(SettingsStore& settings);

// FluidSynth with the sound font above, mixed into `device` (which must outlive
// it). Without a sound font the output is silent but keeps its clock and calls
// the sequencer all the same; it never fails for lack of one.
std::unique_ptr<MidiOut> CreateMidiOut(AudioDevice& device, SettingsStore& settings);

}  // namespace veldra::platform
