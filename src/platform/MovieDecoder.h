// Movies of a game's "Movie" folder, AVI and MPEG, decoded in-process through
// FFmpeg's libraries: pictures as RGB of the stream's own size with the time
// each is due, and the sound as stereo float PCM at kMixRate for the audio
// device. Only the AVI and MPEG demuxers and the decoders such files carry
// are used; nothing else of the libraries (no protocols, no other formats)
// is reachable from a movie file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace veldra::platform {

// A movie that cannot be played: not AVI or MPEG, no picture stream, a
// codec outside the allowed set, or damage before the first picture.
class EMovieError : public Exception {
 public:
  explicit EMovieError(const std::string& why) : Exception("Invalid movie file (" + why + ")") {}
};

// Pictures larger than this on either side are refused.
inline constexpr int kMaxMovieSide = 4096;

struct MovieFrame {
  double Time = 0;      // seconds from the start of the movie when it is due
  double Duration = 0;  // seconds it stays (up to the next picture), as the stream states it
  std::vector<uint8_t> Rgb;  // Width() x Height() pixels, 3 bytes each, rows without padding
};

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Seconds the file states it lasts; 0 when it states nothing.
  virtual double Duration() const = 0;
  virtual bool HasSound() const = 0;
  // Decodes on to the next picture (at the stream's size, whatever size the
  // picture was coded at); false once the movie has no more. Damaged packets
  // are passed over. The sound met on the way is kept for TakeSound.
  virtual bool NextFrame(MovieFrame& frame) = 0;
  // Appends the sound decoded so far (interleaved stereo frames at kMixRate)
  // and forgets it. At most about ten seconds are kept between two calls.
  virtual void TakeSound(std::vector<float>& stereo) = 0;
};

// Throws EFileOpenError when the file cannot be read, EMovieError when it is
// not a movie that can be played.
std::unique_ptr<MovieDecoder> OpenMovieFile(const std::string& path);
std::unique_ptr<MovieDecoder> OpenMovieBytes(std::vector<uint8_t> bytes);

}  // namespace veldra::platform
