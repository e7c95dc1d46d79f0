/*
 * Runs the movie decoder on small AVI and MPEG files built in memory, and compares pictures, times
 * and sound with what went into them. A movie is opened from bytes or a path, then allFrames draws
 * its pictures one by one, and TakeSound hands over the decoded sound. Damaged input must either
 * fail on opening with the movie error or yield no more pictures than a case allows. The last two
 * tests write and replay the fuzz corpus with the same helpers.
 */
#include "platform/MovieDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/AudioDevice.h"
#include "support/MovieFiles.h"
#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

// The cap is tested before decoding, so no further picture is read once it is reached and a
// damaged file cannot keep the loop going for ever.
std::vector<MovieFrame> allFrames(MovieDecoder& movie, size_t most = 1000) {
  std::vector<MovieFrame> frames;
  MovieFrame f;
  while (frames.size() < most && movie.NextFrame(f)) frames.push_back(f);
  return frames;
}

// Red over green, then blue over white: each picture's top and bottom halves differ.
std::vector<std::vector<uint8_t>> twoPictures(int w, int h) {
  std::vector<std::vector<uint8_t>> pictures;
  for (auto [top, bottom] : {std::pair{0xFF0000u, 0x00FF00u}, std::pair{0x0000FFu, 0xFFFFFFu}}) {
    std::vector<uint8_t> p = test::SolidPicture(w, h, top >> 16, (top >> 8) & 0xFF, top & 0xFF);
    // Starting at half the size needs an even height to land on a row boundary. For 24 by 10 that
    // is byte 360 of 720, the start of row 5 at 72 bytes a row.
    for (size_t i = p.size() / 2; i < p.size(); i += 3) {
      p[i] = bottom >> 16;
      p[i + 1] = (bottom >> 8) & 0xFF;
      p[i + 2] = bottom & 0xFF;
    }
    pictures.push_back(p);
  }
  return pictures;
}

TEST(MovieDecoder, UncompressedAviGivesItsPicturesTopRowFirstAndItsSound) {
  constexpr int w = 24, h = 10;
  std::vector<int16_t> sound(2 * 11025 / 5, 8000);  // 0.2 s of a steady level
  const std::vector<uint8_t> file = test::MakeAvi(w, h, 10, twoPictures(w, h), 11025, sound);
  std::unique_ptr<MovieDecoder> movie = OpenMovieBytes(file);
  EXPECT_EQ(movie->Width(), w);
  EXPECT_EQ(movie->Height(), h);
  EXPECT_NEAR(movie->Duration(), 0.2, 0.01);
  EXPECT_TRUE(movie->HasSound());
  const std::vector<MovieFrame> frames = allFrames(*movie);
  ASSERT_EQ(frames.size(), 2u);
  // Indexed by picture, then half (top, bottom), then colour channel.
  const uint8_t expected[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(frames[i].Rgb.size(), size_t{w} * h * 3);
    EXPECT_NEAR(frames[i].Time, 0.1 * i, 1e-6);
    EXPECT_NEAR(frames[i].Duration, 0.1, 1e-6);
    const uint8_t* top = frames[i].Rgb.data();
    const uint8_t* bottom = frames[i].Rgb.data() + frames[i].Rgb.size() - 3;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(top[c], expected[i][0][c], 2);
      EXPECT_NEAR(bottom[c], expected[i][1][c], 2);
    }
  }
  // 0.2 s at the mixing rate, at the level written (8000 / 32768), in both channels.
  std::vector<float> pcm;
  movie->TakeSound(pcm);
  EXPECT_NEAR(static_cast<double>(pcm.size() / 2), 0.2 * kMixRate, 0.01 * kMixRate);
  ASSERT_GT(pcm.size(), 2000u);
  // Samples are interleaved, so 2000 and 2001 are left and right of frame 1000, well inside the
  // sound.
  EXPECT_NEAR(pcm[2000], 8000.0 / 32768, 0.01);
  EXPECT_NEAR(pcm[2001], 8000.0 / 32768, 0.01);
  // Cleared so that a sample found afterwards can come from the second call alone.
  pcm.clear();
  movie->TakeSound(pcm);
  EXPECT_TRUE(pcm.empty()) << "taken sound is forgotten";
}

TEST(MovieDecoder, MpegProgramStreamFromAFile) {
  test::TempFolder folder;
  const std::string path = folder.Path() + "clip.mpg";
  const std::vector<uint8_t> bytes = test::MakeMpeg(64, 48, 10);
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the decoder opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::unique_ptr<MovieDecoder> movie = OpenMovieFile(path);
  EXPECT_EQ(movie->Width(), 64);
  EXPECT_EQ(movie->Height(), 48);
  EXPECT_FALSE(movie->HasSound());
  // Told by the time stamps, of which a stream this small has few.
  EXPECT_GT(movie->Duration(), 0);
  // Ten pictures 0.04 s apart last 0.4 s, which makes this the upper bound.
  EXPECT_LE(movie->Duration(), 0.4);
  const std::vector<MovieFrame> frames = allFrames(*movie);
  ASSERT_EQ(frames.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(frames[i].Rgb.size(), 64u * 48 * 3);
    EXPECT_NEAR(frames[i].Time, 0.04 * i, 1e-3);
    // The clip brightens from picture to picture, so a rising first byte shows that they come in
    // display order.
    if (i > 0) EXPECT_GT(frames[i].Rgb[0], frames[i - 1].Rgb[0]) << "black to white";
  }
}

TEST(MovieDecoder, DamagedOrForeignFilesGiveTheMovieErrorOrFewerPictures) {
  constexpr int w = 16, h = 8;
  const std::vector<uint8_t> avi = test::MakeAvi(w, h, 10, twoPictures(w, h));
  const std::vector<uint8_t> mpeg = test::MakeMpeg(32, 32, 4);
  auto cut = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + n); };
  // Works on a copy, so the intact file still serves the other cases; the value goes in low byte
  // first, as AVI stores its numbers.
  auto patched = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  // The bitmap header's width sits 4 bytes into "strf"'s data.
  size_t strf = 0;
  for (size_t i = 0; i + 4 < avi.size(); ++i)
    if (std::memcmp(avi.data() + i, "strf", 4) == 0) {
      strf = i;
      break;
    }
  // 0 means that the search found nothing. The cases patch at strf + 12 and strf + 16: 4 bytes of
  // name, 4 of length, then 4 into the data for the width and 8 for the height.
  ASSERT_GT(strf, 0u);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool refused;
    // An upper bound, not an exact count. A 16 by 8 picture has 384 bytes of pixels, so the AVI
    // without its last 300 bytes has at most its first picture whole.
    size_t mostPictures;
  } cases[] = {
      {"empty", {}, true, 0},
      {"a picture file", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true, 0},
      {"a wave file", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, true, 0},
      {"AVI signature only", cut(avi, 12), true, 0},
      {"AVI cut in its headers", cut(avi, 100), true, 0},
      {"AVI picture too wide", patched(avi, strf + 12, 100000), true, 0},
      {"AVI picture of no height", patched(avi, strf + 16, 0), true, 0},
      {"AVI cut in its second picture", cut(avi, avi.size() - 300), false, 1},
      {"MPEG start code only", cut(mpeg, 4), true, 0},
      {"MPEG cut in half", cut(mpeg, mpeg.size() / 2), false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MovieDecoder> movie;
    const std::string error = test::ErrorOf([&] { movie = OpenMovieBytes(c.bytes); });
    if (c.refused) {
      // Searching back from position 0 tests the start alone, as the reason in brackets may differ
      // by case.
      EXPECT_EQ(error.rfind("Invalid movie file (", 0), 0u) << error;
      continue;
    }
    ASSERT_EQ(error, "(none)");
    EXPECT_LE(allFrames(*movie).size(), c.mostPictures);
  }
}

TEST(MovieDecoder, FilesThatCannotBeReadAreNamed) {
  test::TempFolder folder;
  // The second path is the folder itself: it exists but has no bytes to read, so a test for
  // existence would not be enough to give this error.
  for (const std::string& path : {folder.Path() + "missing.avi", folder.Path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(test::ErrorOf([&] { OpenMovieFile(path); }), "Cannot open file \"" + path + "\"");
  }
}

// VELDRA_WRITE_FUZZ_SEEDS=1 writes them into fuzz/corpus/Movie/.
TEST(MovieDecoder, FuzzSeeds) {
  if (!std::getenv("VELDRA_WRITE_FUZZ_SEEDS")) GTEST_SKIP() << "writes the fuzz seeds only when asked";
  const std::string folder = std::string(VELDRA_SOURCE_DIR) + "/fuzz/corpus/Movie/";
  std::filesystem::create_directories(folder);
  // 0.1 s of stereo at 8000 Hz, as long as the two pictures at 20 a second it goes with.
  std::vector<int16_t> sound(2 * 8000 / 10, 3000);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } seeds[] = {{"rgb.avi", test::MakeAvi(8, 6, 10, twoPictures(8, 6))},
               {"rgb-sound.avi", test::MakeAvi(6, 4, 20, twoPictures(6, 4), 8000, sound)},
               {"mpeg1.mpg", test::MakeMpeg(16, 16, 3)}};
  for (const auto& seed : seeds)
    std::ofstream(folder + seed.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
}

// The fuzz target's corpus (finding-* are inputs it found faults with) decodes or is refused with our error.
TEST(MovieDecoder, FuzzCorpusDecodesOrIsRefused) {
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VELDRA_SOURCE_DIR) + "/fuzz/corpus/Movie")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string error = test::ErrorOf([&] {
      std::unique_ptr<MovieDecoder> movie = OpenMovieBytes(std::move(bytes));
      // Decoded inside the guarded call, because damage may show up in a later picture and not on
      // opening.
      allFrames(*movie);
    });
    EXPECT_TRUE(error == "(none)" || error.rfind("Invalid movie file (", 0) == 0) << entry.path() << ": " << error;
    ++seen;
  }
  // Keeps the test from passing on an empty folder; FuzzSeeds alone writes three files.
  EXPECT_GE(seen, 3);
}

}  // namespace
}  // namespace veldra::platform
