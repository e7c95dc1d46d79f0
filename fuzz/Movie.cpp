// A movie of the "Movie" folder (AVI or MPEG) opened as the display opens it
// and decoded to its end: every picture at the stream's size, never back in
// time, the sound taken as it comes.
#include <cmath>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "platform/MovieDecoder.h"

namespace veldra::fuzz {
namespace {

// More than any input of the corpus's size holds.
constexpr int kMostPictures = 2000;

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  const std::span<const uint8_t> bytes(data, size);
  static constexpr uint8_t kRiff[] = {'R', 'I', 'F', 'F'}, kMpeg[] = {0, 0, 1};
  if (!StartsWith(bytes, kRiff) && !StartsWith(bytes, kMpeg)) return -1;
  Refusing([&] {
    std::unique_ptr<platform::MovieDecoder> movie = platform::OpenMovieBytes(std::vector<uint8_t>(data, data + size));
    const int w = movie->Width(), h = movie->Height();
    Require(w > 0 && h > 0 && w <= platform::kMaxMovieSide && h <= platform::kMaxMovieSide, "a movie's size is bounded");
    Require(std::isfinite(movie->Duration()) && movie->Duration() >= 0, "a duration is a time");
    platform::MovieFrame frame;
    std::vector<float> sound;
    double before = 0;
    for (int i = 0; i < kMostPictures && movie->NextFrame(frame); ++i) {
      Require(frame.Rgb.size() == static_cast<size_t>(w) * h * 3, "a picture has the stream's size");
      Require(std::isfinite(frame.Time) && frame.Time >= before, "pictures come in time order");
      Require(frame.Duration > 0, "a picture stays");
      before = frame.Time;
      sound.clear();
      movie->TakeSound(sound);
      Require(sound.size() % 2 == 0, "sound is stereo frames");
    }
  });
  return 0;
}
