// A MIDI file loaded as the music player loads it, from a file, then played
// for a few seconds of a clock the target moves itself (one sequencer step per
// millisecond, as the synthesizer calls it) into an output that drops the messages.
#include <memory>

#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "platform/MidiOut.h"
#include "sound/MidiPlay.h"

namespace veldra::fuzz {
namespace {

class TNullMidiOut : public platform::MidiOut {
 public:
  void ShortMessage(uint32_t) override {}
  void LongMessage(const uint8_t* data, size_t size) override {
    // The file's own bytes follow F0, closing F7 or not: the outputs take both.
    Require(size >= 1 && data[0] == 0xF0, "a system-exclusive message starts with F0");
  }
  void Reset() override {}
  uint32_t NowMs() override { return now_; }
  void SetSequencer(platform::MidiSequencer* sequencer) override { sequencer_ = sequencer; }

  void Advance(uint32_t ms) {
    for (uint32_t i = 0; i < ms; ++i, ++now_)
      if (sequencer_) sequencer_->Tick(now_);
  }

 private:
  uint32_t now_ = 0;
  platform::MidiSequencer* sequencer_ = nullptr;
};

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static const TWorkFolder folder("midi");
  std::string path = folder.Write("song.mid", data, size);
  auto output = std::make_unique<TNullMidiOut>();
  TNullMidiOut& out = *output;
  TMidiPlayer player(std::move(output));
  bool loaded = false;
  Refusing([&] {
    player.LoadFile(path);
    loaded = true;
  });
  if (!loaded) return 0;
  player.SetTempo(150);
  player.Play();
  out.Advance(3000);
  player.Stop();
  return 0;
}
