// A wave file (PCM or Microsoft ADPCM) parsed as TWaveBuffer::Load parses it,
// then made a sound buffer of a headless device and played for a moment.
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "platform/AudioDevice.h"
#include "sound/WavePlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static TManualClock clock;
  static const std::unique_ptr<platform::AudioDevice> device = platform::CreateHeadlessAudioDevice(clock);
  TWaveData wave;
  bool parsed = false;
  Refusing([&] {
    wave = parseWaveFile(std::vector<uint8_t>(data, data + size));
    parsed = true;
  });
  if (!parsed) return 0;
  const platform::PcmFormat& f = wave.Format;
  Require((f.Channels == 1 || f.Channels == 2) && (f.BitsPerSample == 8 || f.BitsPerSample == 16) &&
              f.SampleRate > 0,
          "a parsed wave has a format the device plays");
  Require(wave.Samples.size() % static_cast<size_t>(f.BlockAlign()) == 0, "a parsed wave holds whole frames");
  std::unique_ptr<platform::SoundBuffer> buffer = device->CreateBuffer(f, wave.Samples);
  buffer->Play(false);
  clock.Now += 20;
  device->Update();
  buffer->Stop();
  return 0;
}
