/*
 * Checks that Vorbis and Opus data decode to 16-bit PCM, both whole through DecodeOggSound and as
 * music through OpenMp3Stream. The inputs are mostly sines encoded in memory, so the expected
 * length and pitch follow from the numbers given to the encoder. The decoder tests work on byte
 * vectors; the music tests write the bytes to a temporary folder and push a hand-driven clock on
 * before each device update. Damaged data may decode to less or raise one fixed error text, and
 * that same rule is applied to cut files, changed bytes and the stored fuzz corpus.
 */
#include "platform/OggDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Compatibility.h"
#include "platform/Mp3Stream.h"
#include "support/OggFiles.h"
#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

class ManualClock : public Clock {
 public:
  // Time moves only when a test adds to Now or something sleeps on this clock, so positions don't
  // depend on the speed of the machine.
  uint32_t ElapsedMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }
  uint32_t Now = 0;
};

// Sign changes of the first channel of 16-bit PCM: twice the frequency a second.
int crossings(const OggSound& s) {
  int n = 0;
  int16_t before = 0;
  // Steps a whole block at a time and reads its first two bytes, which skips the second channel of
  // stereo. Testing i + 1 keeps the high byte inside the data.
  for (size_t i = 0; i + 1 < s.Samples.size(); i += s.Format.BlockAlign()) {
    // The low byte comes first; the cast restores the sign, so 0xFF 0xFF gives -1 and not 65535.
    const int16_t v = static_cast<int16_t>(s.Samples[i] | s.Samples[i + 1] << 8);
    // Zero counts as positive: 5 to 0 is no crossing, 0 to -3 is one.
    if ((v >= 0) != (before >= 0) && std::abs(v - before) > 0) ++n;
    before = v;
  }
  return n;
}

TEST(OggSound, VorbisAndOpusDecodeWholeToPcm) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    PcmFormat format;
  } cases[] = {
      {"vorbis mono", test::EncodeVorbis(1, 22050, test::Sine(1, 22050, 1.0, 440)), {1, 22050, 16}},
      {"vorbis stereo", test::EncodeVorbis(2, 44100, test::Sine(2, 44100, 0.5, 440)), {2, 44100, 16}},
      {"opus stereo", test::EncodeOpus(2, test::Sine(2, 48000, 1.0, 440)), {2, 48000, 16}},
      {"opus mono, as stereo", test::EncodeOpus(1, test::Sine(1, 48000, 1.0, 440)), {2, 48000, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(IsOggData(c.file));
    const OggSound s = DecodeOggSound(c.file);
    EXPECT_EQ(s.Format.Channels, c.format.Channels);
    EXPECT_EQ(s.Format.SampleRate, c.format.SampleRate);
    EXPECT_EQ(s.Format.BitsPerSample, 16);
    // Bytes to seconds: 192000 bytes of 48000 Hz stereo, at 4 bytes a block, are one second.
    const double seconds = static_cast<double>(s.Samples.size()) / s.Format.BlockAlign() / s.Format.SampleRate;
    // The row is told apart by its name, so renaming it also changes the length expected of it.
    const double expected = std::string(c.what) == "vorbis stereo" ? 0.5 : 1.0;
    EXPECT_NEAR(seconds, expected, 0.03);
    // A sine changes sign twice a period, hence 880. Dividing by the decoded length lets the
    // half-second row share the figure.
    EXPECT_NEAR(crossings(s) / seconds, 880, 30) << "a 440 Hz sine";
  }
}

TEST(OggSound, ALongSoundIsCutAtTheBound) {
  const std::vector<uint8_t> files[] = {test::EncodeVorbis(1, 22050, test::Sine(1, 22050, 1.0, 440)),
                                        test::EncodeOpus(2, test::Sine(2, 48000, 1.0, 440))};
  for (const auto& file : files) {
    // 10001 is a multiple of neither block size (2 and 4), so the cut has to fall back to a whole
    // block: 10000 bytes for both files.
    const OggSound s = DecodeOggSound(file, 10001);
    EXPECT_LE(s.Samples.size(), 10001u);
    EXPECT_GT(s.Samples.size(), 10001u - s.Format.BlockAlign());
    EXPECT_EQ(s.Samples.size() % s.Format.BlockAlign(), 0u);
  }
}

TEST(OggSound, DamagedOrForeignFilesAreRefusedOrCutShort) {
  const std::vector<uint8_t> files[] = {test::EncodeVorbis(1, 22050, test::Sine(1, 22050, 0.3, 300)),
                                        test::EncodeOpus(2, test::Sine(2, 48000, 0.3, 300))};
  EXPECT_EQ(test::ErrorOf([] { DecodeOggSound(std::vector<uint8_t>{'O', 'g', 'g', 'S', 0}); }), "Invalid Ogg file");
  EXPECT_EQ(test::ErrorOf([] { DecodeOggSound(std::vector<uint8_t>{}); }), "Invalid Ogg file");
  for (const auto& file : files) {
    // Starts with the empty prefix and stops short of the whole file.
    for (size_t cut = 0; cut < file.size(); cut += 97) {
      std::vector<uint8_t> part(file.begin(), file.begin() + cut);
      const std::string error = test::ErrorOf([&] {
        const OggSound s = DecodeOggSound(part);
        // A prefix that still decodes must end on a whole block as well.
        EXPECT_EQ(s.Samples.size() % s.Format.BlockAlign(), 0u);
      });
      EXPECT_TRUE(error == "(none)" || error == "Invalid Ogg file") << cut << ": " << error;
    }
    for (size_t at = 0; at < file.size(); at += 53) {
      std::vector<uint8_t> spoilt = file;
      // XOR with a nonzero value changes the byte for certain; the copy is new each turn, so one
      // byte differs at a time.
      spoilt[at] ^= 0x5A;
      const std::string error = test::ErrorOf([&] { DecodeOggSound(spoilt); });
      EXPECT_TRUE(error == "(none)" || error == "Invalid Ogg file") << at << ": " << error;
    }
  }
}

// The seeds of the Ogg fuzz target are files of these tests' own encoders:
// VELDRA_WRITE_FUZZ_SEEDS=1 writes them into fuzz/corpus/Ogg/.
TEST(OggSound, FuzzSeeds) {
  // Being set is enough, whatever the value. The skip returns here, so an ordinary run leaves the
  // source tree alone.
  if (!std::getenv("VELDRA_WRITE_FUZZ_SEEDS")) GTEST_SKIP() << "writes the fuzz seeds only when asked";
  const std::string folder = std::string(VELDRA_SOURCE_DIR) + "/fuzz/corpus/Ogg/";
  std::filesystem::create_directories(folder);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } seeds[] = {{"vorbis-mono.ogg", test::EncodeVorbis(1, 8000, test::Sine(1, 8000, 0.2, 400))},
               {"vorbis-stereo.ogg", test::EncodeVorbis(2, 22050, test::Sine(2, 22050, 0.1, 700))},
               {"opus-mono.opus", test::EncodeOpus(1, test::Sine(1, 48000, 0.1, 500))},
               {"opus-stereo.opus", test::EncodeOpus(2, test::Sine(2, 48000, 0.06, 300))}};
  for (const auto& seed : seeds)
    std::ofstream(folder + seed.name, std::ios::binary).write(reinterpret_cast<const char*>(seed.bytes.data()), seed.bytes.size());
}

// The fuzz target's corpus (finding-* are inputs it found faults with) decodes or is refused with our error.
TEST(OggSound, FuzzCorpusDecodesOrIsRefused) {
  int seen = 0;
  // A missing folder throws here and fails the test.
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VELDRA_SOURCE_DIR) + "/fuzz/corpus/Ogg")) {
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string error = test::ErrorOf([&] { DecodeOggSound(bytes); });
    EXPECT_TRUE(error == "(none)" || error == "Invalid Ogg file") << entry.path() << ": " << error;
    ++seen;
  }
  // An empty folder would pass the loop unseen. The seeds above are four files, so at least one
  // more must be there.
  EXPECT_GE(seen, 5);
}

class OggMusicTest : public ::testing::Test {
 protected:
  // With the default name a second Write replaces the first file, so a stream on it should be gone
  // by then.
  std::string Write(const std::vector<uint8_t>& bytes, const char* name = "music.ogg") {
    std::string path = folder_.Path() + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  void Mix(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      // The clock moves before the update, so each update finds 100 ms more to mix.
      clock_.Now += 100;
      device_->Update();
    }
  }

  test::TempFolder folder_;
  ManualClock clock_;
  // Declared after the clock it is given, and so destroyed before it.
  std::unique_ptr<AudioDevice> device_ = CreateHeadlessAudioDevice(clock_);
};

TEST_F(OggMusicTest, VorbisAndOpusPlayThroughTheMusicStreamAndLoop) {
  ScopedExtensions on(true);
  const std::vector<uint8_t> files[] = {test::EncodeVorbis(2, 44100, test::Sine(2, 44100, 1.0, 440)),
                                        test::EncodeOpus(2, test::Sine(2, 48000, 1.0, 440))};
  for (const auto& file : files) {
    auto stream = OpenMp3Stream(*device_, Write(file));
    Mix(500);
    EXPECT_FALSE(stream->Ended());
    EXPECT_NEAR(stream->Position(), 0.5, 0.15);
    Mix(1000);
    EXPECT_TRUE(stream->Ended());
    // After 1.5 s a one-second sound is about 0.5 s into its second pass; without the loop the
    // position would not have fallen back.
    EXPECT_LT(stream->Position(), 0.7) << "the second pass started";
  }
}

TEST_F(OggMusicTest, WithoutTheExtensionsOggIsNoMusic) {
  const std::string path = Write(test::EncodeVorbis(1, 22050, test::Sine(1, 22050, 0.5, 440)));
  ScopedExtensions off(false);
  try {
    auto stream = OpenMp3Stream(*device_, path);
    Mix(300);
    // Two outcomes are accepted: a refusal on opening, or a stream that never moves on.
    EXPECT_EQ(stream->Position(), 0.0) << "mpg123 finds no MP3 frames in it";
  } catch (const EMp3OpenError& e) {
    EXPECT_EQ(e.Name, "VFW_E_UNSUPPORTED_STREAM");
  }
}

TEST_F(OggMusicTest, DamagedMusicIsRefusedByName) {
  ScopedExtensions on(true);
  // Starts with the Ogg marker but breaks off inside the page header.
  const std::vector<uint8_t> header = {'O', 'g', 'g', 'S', 0, 2, 0, 0};
  try {
    OpenMp3Stream(*device_, Write(header));
    ADD_FAILURE() << "opened";
  } catch (const EMp3OpenError& e) {
    EXPECT_EQ(e.Name, "VFW_E_UNSUPPORTED_STREAM");
  }
}

}  // namespace
}  // namespace veldra::platform
