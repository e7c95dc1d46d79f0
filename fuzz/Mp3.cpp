// An MP3 file opened as the music player opens it and decoded to its end (at
// the fastest rate, by a headless device mixing up to a clock the target moves).
#include <memory>

#include "FuzzSupport.h"
#include "WorkFolder.h"
#include "platform/AudioDevice.h"
#include "platform/Mp3Stream.h"

namespace veldra::fuzz {
namespace {

// Mixed in steps of 100 ms, 80 s at most: at eight times the speed, longer
// than any piece of the largest input at the lowest bit rate.
constexpr uint32_t kStepMs = 100;
constexpr int kMostSteps = 800;

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  static const TWorkFolder folder("mp3");
  static TManualClock clock;
  static const std::unique_ptr<platform::AudioDevice> device = platform::CreateHeadlessAudioDevice(clock);
  std::string path = folder.Write("music.mp3", data, size);
  Refusing([&] {
    std::unique_ptr<platform::Mp3Stream> stream = platform::OpenMp3Stream(*device, path);
    stream->SetRate(8.0);
    // A stream that decodes nothing more stops moving: that is its end too.
    double heard = -1;
    for (int step = 0; step < kMostSteps && !stream->Ended() && stream->Position() != heard; ++step) {
      heard = stream->Position();
      clock.Now += kStepMs;
      device->Update();
    }
  });
  return 0;
}
