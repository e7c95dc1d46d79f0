// veldra-tool midi FILE OUT.wav [SECONDS]: renders a MIDI file through the
// game's sequencer and synthesizer into a WAV file, looping as the game would.
#include <cstdint>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/MidiOut.h"
#include "platform/Platform.h"
#include "sound/MidiPlay.h"
#include "veldra-tool/Command.h"

namespace veldra::tool {

namespace {

constexpr const char* kSynopsis = "FILE OUT.wav [SECONDS]";

// Time that passes only when told to, so the render runs as fast as it can.
class OfflineClock : public platform::Clock {
 public:
  uint32_t ElapsedMs() override { return now_; }
  // Sleeping is the only thing that moves this clock, and it returns at once.
  void SleepMs(uint32_t ms) override { now_ += ms; }

 private:
  // Milliseconds since the start. The longest render allowed, 86400 seconds, needs 86,400,000 and
  // stays far below the 32-bit limit.
  uint32_t now_ = 0;
};

int usage(const std::string& message, std::ostream& err) {
  err << "veldra-tool: " << message << "\nusage: veldra-tool midi " << kSynopsis << '\n';
  return kExitUsage;
}

void printHelp(std::ostream& out) {
  out << "usage: veldra-tool midi " << kSynopsis << "\n\n"
         "Plays FILE through the game's MIDI sequencer and General MIDI synthesizer for\n"
         "SECONDS seconds (default 60), looping from controller 111 as the game does,\n"
         "and writes what a player hears to OUT.wav (16-bit stereo, 48 kHz). The sound\n"
         "font is the settings' Audio/SoundFont, else $VELDRA_SOUNDFONT, else Debian's\n"
         "default General MIDI sound font; without one the file is silent.\n";
}

}  // namespace

int RunMidiCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is looked for among all arguments before they are counted, so a lone --help is not a
  // usage error.
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") {
      printHelp(out);
      return kExitOk;
    }
  if (args.size() < 2 || args.size() > 3) return usage("midi needs FILE and OUT.wav", err);
  long seconds = 60;
  if (args.size() == 3) {
    size_t used = 0;
    try {
      seconds = std::stol(args[2], &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // used is the number of characters stol took, so "60s" is refused: it stops after 2 of 3. A
    // number too large for long makes stol throw and is refused as well.
    if (used != args[2].size() || seconds < 1 || seconds > 24 * 3600)
      return usage("SECONDS must be a whole number from 1 to 86400", err);
  }
  try {
    // Locals are destroyed in reverse order, so the player goes before the settings and device its
    // output was made from, and the clock outlives the device that was given it.
    OfflineClock clock;
    auto device = platform::CreateHeadlessAudioDevice(clock);
    auto settings = platform::CreateUserSettingsStore();
    // Attached before Play, so the WAV file has the sound from its first moment.
    device->AttachWavWriter(args[1]);
    TMidiPlayer player(platform::CreateMidiOut(*device, *settings));
    player.LoadFile(args[0]);
    // Only a notice: the render still runs for its full length.
    if (player.Events().empty()) err << "veldra-tool: " << args[0] << " has no playable events\n";
    player.Play();
    // Time advances in steps of 10 ms, so 2 seconds take 200 rounds. The clock has to move before
    // Update, which otherwise would find that no time had passed.
    for (long ms = 0; ms < seconds * 1000; ms += 10) {
      clock.SleepMs(10);
      device->Update();
    }
  } catch (const std::exception& e) {
    err << "veldra-tool: " << e.what() << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace veldra::tool
