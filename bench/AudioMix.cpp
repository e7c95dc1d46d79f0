// Mixing cost of what a busy scene plays: a MIDI song through the synthesizer
// and 16 sound effects at once. The target is under 3 % of one core, shown as
// the counter "core_percent" (processor time per second of sound).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/MidiOut.h"
#include "platform/Paths.h"
#include "platform/Platform.h"
#include "sound/MidiPlay.h"
#include "sound/WavePlayer.h"

namespace {

// Times how much processor time one simulated second of sound takes to mix. song and effect build
// whole MIDI and WAV files in memory, with put laying down their integers, and the benchmark
// writes them to the temporary folder and opens them with the two players. The headless device and
// the wave player share one ManualClock, so time passes only when SleepMs moves it. Each round
// therefore advances the clock first and then updates the device.
class ManualClock : public veldra::platform::Clock {
 public:
  uint32_t ElapsedMs() override { return now_; }
  void SleepMs(uint32_t ms) override { now_ += ms; }

 private:
  uint32_t now_ = 0;
};

// Appends the low `bytes` bytes of v. The MIDI file needs the high byte first, so 120 in two bytes
// becomes 00 78; the WAV file needs the low byte first, so 44100 in four bytes becomes 44 AC 00
// 00.
void put(std::vector<uint8_t>& out, uint32_t v, int bytes, bool bigEndian) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
}

// A typical game song, looping: flute melody in eighths, bass in quarters,
// string chords held a bar, and drums; 120 beats a minute.
std::vector<uint8_t> song() {
  std::vector<uint8_t> t;
  uint32_t pending = 0;  // delta time before the next event
  // Writes the waiting delta time, then the event. The delta goes out in groups of seven bits,
  // highest first, with the top bit set on all but the last byte: 60 becomes 3C, and 200 would
  // become 81 48. The loop leaves pending at zero, so later events fall on the same tick until
  // someone sets it again.
  auto event = [&](std::vector<uint8_t> bytes) {
    uint8_t groups[4];
    int n = 0;
    // The body must run once even for a delta of zero, because each event needs at least one delta
    // byte.
    do {
      groups[n++] = pending & 0x7F;
      pending >>= 7;
    } while (pending);
    for (int i = n - 1; i >= 0; --i) t.push_back(groups[i] | (i ? 0x80 : 0));
    t.insert(t.end(), bytes.begin(), bytes.end());
  };
  auto note = [&](uint8_t channel, int key, bool on) {
    event({static_cast<uint8_t>((on ? 0x90 : 0x80) | channel), static_cast<uint8_t>(key), on ? uint8_t{90} : uint8_t{0}});
  };
  // Program numbers count from zero in the file, so 73 is the flute that printed General MIDI
  // lists show as 74.
  event({0xC0, 73});
  event({0xC1, 33});
  event({0xC2, 48});
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int melody[8] = {72, 74, 76, 79, 76, 74, 72, 67};
  for (int bar = 0; bar < 8; ++bar) {
    const int* chord = chords[bar % 4];
    for (int k = 0; k < 3; ++k) note(2, chord[k], true);
    for (int eighth = 0; eighth < 8; ++eighth) {
      note(0, melody[(eighth + bar) % 8], true);
      // The bass note starts on an even eighth and is released on the following odd one, which
      // makes it a quarter long, two octaves below the chord's first key.
      if (eighth % 2 == 0) note(1, chord[0] - 24, true);
      note(9, eighth % 4 == 0 ? 36 : (eighth % 4 == 2 ? 38 : 42), true);
      // With 120 ticks to a quarter, 60 ticks are an eighth. Only the first release below carries
      // the wait; the others follow at the same moment.
      pending = 60;
      note(0, melody[(eighth + bar) % 8], false);
      if (eighth % 2 == 1) note(1, chord[0] - 24, false);
      note(9, eighth % 4 == 0 ? 36 : (eighth % 4 == 2 ? 38 : 42), false);
    }
    for (int k = 0; k < 3; ++k) note(2, chord[k], false);
  }
  event({0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  put(file, 6, 4, true);
  put(file, 0, 2, true);
  put(file, 1, 2, true);
  put(file, 120, 2, true);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The track length stands before the events in the file, which is why the track is built
  // separately first.
  put(file, static_cast<uint32_t>(t.size()), 4, true);
  file.insert(file.end(), t.begin(), t.end());
  return file;
}

// A second of noise-like 16-bit mono at 22050 Hz.
std::vector<uint8_t> effect() {
  std::vector<uint8_t> data;
  uint32_t x = 12345;
  for (int i = 0; i < 22050; ++i) {
    x = x * 1103515245 + 12345;
    // The mask keeps samples between 0 and 8191, about a quarter of full scale, so that many
    // effects can be added together.
    put(data, (x >> 16) & 0x1FFF, 2, false);
  }
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first eight bytes: 36 bytes of headers plus 44100 of samples
  // give 44136.
  put(file, static_cast<uint32_t>(36 + data.size()), 4, false);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  for (auto [v, n] : std::vector<std::pair<uint32_t, int>>{{16, 4}, {1, 2}, {1, 2}, {22050, 4}, {44100, 4}, {2, 2}, {16, 2}})
    put(file, v, n, false);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  put(file, static_cast<uint32_t>(data.size()), 4, false);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// The temporary stream closes at the end of the statement, so the file is complete before a player
// opens it.
void write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void BM_SongAndSixteenEffects(benchmark::State& state) {
  std::string folder = veldra::platform::TempFolder();
  std::string songPath = folder + "veldra-bench-song.mid", effectPath = folder + "veldra-bench-effect.wav";
  write(songPath, song());
  write(effectPath, effect());
  ManualClock clock;
  auto device = veldra::platform::CreateHeadlessAudioDevice(clock);
  auto settings = veldra::platform::CreateMemorySettingsStore();
  settings->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  if (veldra::platform::FindSoundFont(*settings).empty()) {
    state.SkipWithError("no General MIDI sound font installed");
    return;
  }
  {
    // This inner block destroys both players before their files are removed, and before the device
    // and clock they were given go away.
    veldra::TMidiPlayer midi(veldra::platform::CreateMidiOut(*device, *settings));
    veldra::TWavePlayer wave(*device, clock);
    midi.LoadFile(songPath);
    if (state.range(0)) midi.Play();
    wave.SetChannelCount(static_cast<int>(state.range(1)));
    for (int c = 0; c < wave.ChannelCount(); ++c) {
      wave.Channel(c).Load(effectPath);
      wave.Channel(c).Play(80, 50 + c * 10, true, c * 6);
    }
    clock.SleepMs(1000);  // past the start sequence
    device->Update();
    for (auto _ : state) {
      clock.SleepMs(1000);
      device->Update();
      wave.Poll();
    }
    // The rate divides by processor seconds and the inversion turns it over, giving 100 times the
    // seconds per round. As a round is one second of sound, 10 ms of work shows as 1.
    state.counters["core_percent"] =
        benchmark::Counter(state.iterations() / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }
  std::remove(songPath.c_str());
  std::remove(effectPath.c_str());
}
// Arguments: song playing (0 or 1), number of sound effects; the first case is the target.
BENCHMARK(BM_SongAndSixteenEffects)->Args({1, 16})->Args({1, 0})->Args({0, 16})->Unit(benchmark::kMillisecond);

}  // namespace
