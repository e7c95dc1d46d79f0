/*
 * Builds a complete uncompressed AVI movie in memory, with 24-bit pictures and optional 16-bit
 * stereo sound. Small helpers append little-endian numbers and wrap byte vectors in chunks and
 * lists, so the file is assembled from the inside out: each part is finished before its enclosing
 * chunk writes the size. MakeAvi uses them to join the headers, the interleaved picture and sound
 * data, and an index of that data. SolidPicture makes single-colour input for it.
 */
#include "support/MovieFiles.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace veldra::test {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters without the terminator, so shorter ids need trailing spaces, as
// in "AVI ".
void fourcc(std::vector<uint8_t>& out, const char* id) { out.insert(out.end(), id, id + 4); }

// A chunk: id, size, data, a pad byte to an even length.
void chunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& data) {
  fourcc(out, id);
  // The size leaves out the pad byte: three bytes of data are recorded as 3 but take 12 with id,
  // size and padding.
  put32(out, static_cast<uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() % 2) out.push_back(0);
}
// The kind counts as part of the list's data, so a body of 10 bytes gives a size of 14.
std::vector<uint8_t> list(const char* kind, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> data;
  fourcc(data, kind);
  data.insert(data.end(), body.begin(), body.end());
  std::vector<uint8_t> out;
  chunk(out, "LIST", data);
  return out;
}

// Rate divided by scale is the number of units per second, and length is counted in those units.
// Video passes fps over 1; sound at 44100 passes 176400 over 4, which is 44100 stereo frames per
// second.
std::vector<uint8_t> streamHeader(const char* type, uint32_t scale, uint32_t rate, uint32_t length,
                                  uint32_t sampleSize, int width, int height) {
  std::vector<uint8_t> h;
  fourcc(h, type);
  put32(h, 0);  // handler
  put32(h, 0);  // flags
  put32(h, 0);  // priority, language
  put32(h, 0);  // initial frames
  put32(h, scale);
  put32(h, rate);
  put32(h, 0);  // start
  put32(h, length);
  put32(h, 0);           // suggested buffer size
  put32(h, 0xFFFFFFFF);  // quality
  put32(h, sampleSize);
  put16(h, 0);
  put16(h, 0);
  put16(h, static_cast<uint32_t>(width));
  put16(h, static_cast<uint32_t>(height));
  return h;
}

}  // namespace

// Pixels are red, green, blue with no row padding, the layout MakeAvi expects of its pictures.
std::vector<uint8_t> SolidPicture(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < p.size(); i += 3) {
    p[i] = red;
    p[i + 1] = green;
    p[i + 2] = blue;
  }
  return p;
}

// Pictures are given top row first and must each hold width × height × 3 bytes; fps must not be
// zero. Sound is interleaved left and right samples, left out entirely when the rate is not
// positive or there are no samples.
std::vector<uint8_t> MakeAvi(int width, int height, int fps, const std::vector<std::vector<uint8_t>>& pictures,
                             int soundRate, const std::vector<int16_t>& sound) {
  const bool withSound = soundRate > 0 && !sound.empty();
  // Rows are padded to four bytes: width 5 needs 15 and takes 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
  const auto frames = static_cast<uint32_t>(pictures.size());

  std::vector<uint8_t> avih;
  // Microseconds per picture, 40000 at 25 fps.
  put32(avih, 1000000 / static_cast<uint32_t>(fps));
  put32(avih, imageBytes * static_cast<uint32_t>(fps));
  put32(avih, 0);
  put32(avih, 0x10);  // has an index
  put32(avih, frames);
  put32(avih, 0);
  put32(avih, withSound ? 2 : 1);
  put32(avih, imageBytes);
  put32(avih, static_cast<uint32_t>(width));
  put32(avih, static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) put32(avih, 0);

  std::vector<uint8_t> bitmap;
  put32(bitmap, 40);
  put32(bitmap, static_cast<uint32_t>(width));
  put32(bitmap, static_cast<uint32_t>(height));  // bottom row first
  put16(bitmap, 1);
  put16(bitmap, 24);
  put32(bitmap, 0);
  put32(bitmap, imageBytes);
  for (int i = 0; i < 4; ++i) put32(bitmap, 0);

  std::vector<uint8_t> videoList;
  chunk(videoList, "strh", streamHeader("vids", 1, static_cast<uint32_t>(fps), frames, 0, width, height));
  chunk(videoList, "strf", bitmap);
  std::vector<uint8_t> headers;
  chunk(headers, "avih", avih);
  const std::vector<uint8_t> vl = list("strl", videoList);
  headers.insert(headers.end(), vl.begin(), vl.end());

  // The sound in one piece per picture.
  const size_t soundFrames = sound.size() / 2;
  // Rounded up so that the tail isn't lost: 10 stereo frames over 4 pictures go out as 3, 3, 3 and
  // 1. Without pictures the division is avoided.
  const size_t perPicture = frames ? (soundFrames + frames - 1) / frames : soundFrames;
  if (withSound) {
    std::vector<uint8_t> wave;
    put16(wave, 1);
    put16(wave, 2);
    put32(wave, static_cast<uint32_t>(soundRate));
    // Four bytes make one stereo frame, two channels of 16 bits.
    put32(wave, static_cast<uint32_t>(soundRate) * 4);
    put16(wave, 4);
    put16(wave, 16);
    std::vector<uint8_t> soundList;
    chunk(soundList, "strh",
          streamHeader("auds", 4, static_cast<uint32_t>(soundRate) * 4, static_cast<uint32_t>(soundFrames), 4, 0, 0));
    chunk(soundList, "strf", wave);
    const std::vector<uint8_t> sl = list("strl", soundList);
    // The sound list must follow the video list, since list order numbers the streams and the data
    // ids "00db" and "01wb" refer to streams 0 and 1.
    headers.insert(headers.end(), sl.begin(), sl.end());
  }

  std::vector<uint8_t> movi, index;
  auto addData = [&](const char* id, const std::vector<uint8_t>& data) {
    fourcc(index, id);
    put32(index, 0x10);
    // Taken before the chunk is appended, so it points at the chunk's own id. The first entry is
    // 4; after a 2 by 2 picture (16 bytes plus 8 of header) the next is 28.
    put32(index, static_cast<uint32_t>(movi.size() + 4));  // from the "movi" tag
    put32(index, static_cast<uint32_t>(data.size()));
    chunk(movi, id, data);
  };
  for (uint32_t f = 0; f < frames; ++f) {
    std::vector<uint8_t> image(imageBytes, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The file stores the bottom row first, so with height 4 output row 0 reads input row 3.
        const uint8_t* p = pictures[f].data() + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
        uint8_t* q = image.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3;
        // Bitmaps store blue first, so red and blue trade places.
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
      }
    addData("00db", image);
    if (withSound) {
      const size_t from = f * perPicture, to = std::min(soundFrames, from + perPicture);
      // Short sound can run out early: 2 stereo frames over 4 pictures leave nothing for the last
      // two, which get no sound chunk.
      if (from < to) {
        std::vector<uint8_t> pcm((to - from) * 4);
        std::memcpy(pcm.data(), sound.data() + from * 2, pcm.size());
        addData("01wb", pcm);
      }
    }
  }

  std::vector<uint8_t> body;
  const std::vector<uint8_t> hdrl = list("hdrl", headers), moviList = list("movi", movi);
  body.insert(body.end(), hdrl.begin(), hdrl.end());
  body.insert(body.end(), moviList.begin(), moviList.end());
  chunk(body, "idx1", index);
  std::vector<uint8_t> riff;
  fourcc(riff, "AVI ");
  riff.insert(riff.end(), body.begin(), body.end());
  std::vector<uint8_t> out;
  chunk(out, "RIFF", riff);
  return out;
}

}  // namespace veldra::test
