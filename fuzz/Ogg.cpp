// An Ogg Vorbis or Opus file as a game with the compatibility extensions takes
// it: decoded whole as a sound effect, then opened as music and decoded to its
// end (at the fastest rate, by a headless device mixing up to a clock the
// target moves).
#include <memory>

#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "platform/AudioDevice.h"
#include "platform/Compatibility.h"
#include "platform/Mp3Stream.h"
#include "platform/OggDecoder.h"

namespace veldra::fuzz {
namespace {

// Mixed in steps of 100 ms, 80 s at most: at eight times the speed, ten
// minutes of music.
constexpr uint32_t kStepMs = 100;
constexpr int kMostSteps = 800;

}  // namespace
}  // namespace veldra::fuzz

// libvorbisfile 1.3.7 loses a few bytes when it fails to open a stream whose
// headers are damaged (inside the library, nothing of ours to free): a few
// bytes a broken file, which is no fault of the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  std::span<const uint8_t> bytes(data, size);
  if (!platform::IsOggData(bytes)) return -1;
  platform::SetExtensionsOn(true);
  static const TWorkFolder folder("ogg");
  static TManualClock clock;
  static const std::unique_ptr<platform::AudioDevice> device = platform::CreateHeadlessAudioDevice(clock);
  Refusing([&] {
    const platform::OggSound sound = platform::DecodeOggSound(bytes);
    Require(sound.Format.BitsPerSample == 16 && (sound.Format.Channels == 1 || sound.Format.Channels == 2),
            "a sound is 16-bit mono or stereo");
    Require(!sound.Samples.empty() && sound.Samples.size() % sound.Format.BlockAlign() == 0,
            "a sound is whole frames");
    Require(sound.Samples.size() <= platform::kMaxOggSoundBytes, "a sound stays within its bound");
  });
  std::string path = folder.Write("music.ogg", data, size);
  Refusing([&] {
    std::unique_ptr<platform::Mp3Stream> stream = platform::OpenMp3Stream(*device, path);
    stream->SetRate(8.0);
    double heard = -1;
    for (int step = 0; step < kMostSteps && !stream->Ended() && stream->Position() != heard; ++step) {
      heard = stream->Position();
      clock.Now += kStepMs;
      device->Update();
    }
  });
  return 0;
}
