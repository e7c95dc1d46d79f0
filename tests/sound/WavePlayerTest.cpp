/*
 * Checks the wave reader, the mapping of settings to device units, and playback. The reader tests
 * build files in memory or read stored ones, and expect parseWaveFile to return samples or raise
 * EInvalidWaveFile. The playback tests load short generated sounds and move a manual clock, so
 * that positions, ends and fades can be compared with times worked out by hand. Playback moves on
 * when the fixture's Advance updates the device, a running fade when the buffer or the player is
 * updated.
 */
#include "sound/WavePlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "SoundTestSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PcmFormatChunk;
using test::putLe;
using test::RiffChunk;
using test::WaveFile;

// A file that cannot be opened gives no bytes, which parseWaveFile then refuses like the empty
// case below.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string dataFile(const std::string& name) { return std::string(VELDRA_SOURCE_DIR) + "/tests/sound/data/" + name; }

TEST(WaveFileTest, PcmFormsParseAsStored) {
  struct Case {
    const char* Name;
    int Channels, Rate, Bits;
    std::vector<std::vector<uint8_t>> ExtraChunks;  // before the format chunk and before the data
  };
  std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Case& c : {Case{"8-bit mono", 1, 11025, 8, {}}, Case{"16-bit stereo", 2, 44100, 16, {}},
                        Case{"odd LIST chunk first", 1, 22050, 16, {RiffChunk("LIST", {'a', 'b', 'c'})}},
                        Case{"lowest rate", 2, 1, 8, {}}, Case{"highest rate", 1, 192000, 16, {}}}) {
    SCOPED_TRACE(c.Name);
    std::vector<std::vector<uint8_t>> chunks = c.ExtraChunks;
    chunks.push_back(PcmFormatChunk(c.Channels, c.Rate, c.Bits));
    // The same extra chunks now stand before the data too, so the reader must skip unknown chunks
    // in both places. The 3-byte LIST body also has a pad byte; without skipping it the next id
    // would be read one byte early.
    chunks.insert(chunks.end(), c.ExtraChunks.begin(), c.ExtraChunks.end());
    chunks.push_back(RiffChunk("data", samples));
    TWaveData wave = parseWaveFile(WaveFile(chunks));
    EXPECT_EQ(wave.Format.Channels, c.Channels);
    EXPECT_EQ(wave.Format.SampleRate, c.Rate);
    EXPECT_EQ(wave.Format.BitsPerSample, c.Bits);
    EXPECT_EQ(wave.Samples, samples);
  }
}

TEST(WaveFileTest, MalformedFilesAreInvalidWaveFiles) {
  auto data = RiffChunk("data", {0, 0, 0, 0});
  auto good = WaveFile({PcmFormatChunk(1, 22050, 16), data});
  // Proves the base file good, so that each refusal below comes from what its case changes.
  ASSERT_NO_THROW(parseWaveFile(good));
  // Takes the block size as given instead of deriving it, which allows contradictions such as 2
  // channels of 16 bits with a block of 2 instead of 4.
  auto formatWith = [](int channels, int rate, int bits, int blockAlign) {
    std::vector<uint8_t> body;
    putLe(body, 1, 2);
    putLe(body, channels, 2);
    putLe(body, rate, 4);
    putLe(body, rate * blockAlign, 4);
    putLe(body, blockAlign, 2);
    putLe(body, bits, 2);
    return RiffChunk("fmt ", body);
  };
  // Adding the 8 header bytes to this size in 32 bits gives 7, so a reader without a range check
  // would go on inside the file instead of stopping.
  std::vector<uint8_t> hugeChunk = {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0xFF, 0xFF};
  auto dataTooLong = RiffChunk("data", {0, 0, 0, 0});
  dataTooLong[4] = 200;
  struct Case { const char* Name; std::vector<uint8_t> Bytes; };
  // Rates 0 and 192001 lie just outside the limits 1 and 192000 accepted above, and a 14-byte
  // format body is 2 bytes short of the PCM form.
  std::vector<Case> cases = {
      {"empty", {}},
      {"not RIFF", [&] { auto b = good; b[0] = 'X'; return b; }()},
      {"not WAVE", [&] { auto b = good; b[8] = 'X'; return b; }()},
      {"floating point", WaveFile({PcmFormatChunk(1, 22050, 32, 3), data})},
      {"MPEG", WaveFile({PcmFormatChunk(1, 22050, 16, 85), data})},
      {"format chunk of 14 bytes", WaveFile({RiffChunk("fmt ", std::vector<uint8_t>(14, 1)), data})},
      {"no format chunk", WaveFile({data})},
      {"no data chunk", WaveFile({PcmFormatChunk(1, 22050, 16)})},
      {"data beyond the end", WaveFile({PcmFormatChunk(1, 22050, 16), dataTooLong})},
      {"chunk size that wraps", WaveFile({PcmFormatChunk(1, 22050, 16), hugeChunk, data})},
      {"three channels", WaveFile({formatWith(3, 22050, 16, 6), data})},
      {"no channels", WaveFile({formatWith(0, 22050, 16, 0), data})},
      {"12 bits", WaveFile({formatWith(1, 22050, 12, 2), data})},
      {"inconsistent block alignment", WaveFile({formatWith(2, 22050, 16, 2), data})},
      {"rate 0", WaveFile({formatWith(1, 0, 16, 2), data})},
      {"rate 192001", WaveFile({formatWith(1, 192001, 16, 2), data})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(parseWaveFile(c.Bytes), EInvalidWaveFile);
  }
}

TEST(WaveFileTest, AdpcmDecodesLikeTheReferenceDecoder) {
  for (const char* name : {"adpcm_mono", "adpcm_stereo"}) {
    SCOPED_TRACE(name);
    TWaveData adpcm = parseWaveFile(readFile(dataFile(std::string(name) + ".wav")));
    TWaveData reference = parseWaveFile(readFile(dataFile(std::string(name) + "_ref.wav")));
    EXPECT_EQ(adpcm.Format.BitsPerSample, 16);
    EXPECT_EQ(adpcm.Format.Channels, reference.Format.Channels);
    EXPECT_EQ(adpcm.Format.SampleRate, reference.Format.SampleRate);
    ASSERT_EQ(adpcm.Samples.size(), reference.Samples.size());
    EXPECT_TRUE(adpcm.Samples == reference.Samples);
  }
}

// The fuzz corpus of the wave reader: every file parses or is refused as an
// invalid wave. finding-adpcm-step-overflow.wav drives an ADPCM step to its cap,
// where the next step once overflowed (seen by the sanitizer build).
TEST(WaveFileTest, FuzzCorpusParsesOrIsRefused) {
  namespace fs = std::filesystem;
  bool findingSeen = false;
  for (const auto& entry : fs::directory_iterator(fs::path(VELDRA_SOURCE_DIR) / "fuzz" / "corpus" / "Wave")) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    // Only EInvalidWaveFile counts as a refusal; another exception escapes and fails the test. An
    // accepted file must hold whole blocks.
    try {
      TWaveData wave = parseWaveFile(readFile(entry.path().string()));
      EXPECT_EQ(wave.Samples.size() % static_cast<size_t>(wave.Format.BlockAlign()), 0u);
    } catch (const EInvalidWaveFile&) {
    }
    findingSeen |= name == "finding-adpcm-step-overflow.wav";
  }
  EXPECT_TRUE(findingSeen) << "the finding's file is missing from fuzz/corpus/Wave/";
}

TEST(WaveFileTest, BrokenAdpcmHeadersAreRejectedBeforeDecoding) {
  std::vector<uint8_t> file = readFile(dataFile("adpcm_stereo.wav"));
  ASSERT_GT(file.size(), 100u);
  // fmt body at 20: tag, channels, rate, bytes/s, block align (32), bits (34), extra (36),
  // samples per block (38), coefficient count (40), coefficients (42...); the data chunk's body follows.
  auto dataAt = [&] {
    // Searches byte by byte from behind the 12-byte RIFF header and returns the offset of the
    // chunk's body. A real result is at least 20, so 0 can stand for not found.
    for (size_t i = 12; i + 8 <= file.size(); ++i)
      if (std::equal(file.begin() + i, file.begin() + i + 4, "data")) return i + 8;
    return size_t{0};
  }();
  ASSERT_NE(dataAt, 0u);
  struct Case { const char* Name; size_t Offset; std::vector<uint8_t> Value; };
  // Values are low byte first: F5 03 is 1013 samples per block, and 13 is one byte short of the
  // 7-byte headers of two channels.
  for (const Case& c : {Case{"bits 8", 34, {8, 0}}, Case{"block smaller than its header", 32, {13, 0}},
                        Case{"more samples per block than it holds", 38, {0xF5, 0x03}},
                        Case{"one sample per block", 38, {1, 0}}, Case{"no coefficients", 40, {0, 0}},
                        Case{"more coefficients than stored", 40, {8, 0}},
                        Case{"predictor beyond the coefficients", dataAt, {7}}}) {
    SCOPED_TRACE(c.Name);
    auto broken = file;
    std::copy(c.Value.begin(), c.Value.end(), broken.begin() + c.Offset);
    EXPECT_THROW(parseWaveFile(broken), EInvalidWaveFile);
  }
}

TEST(WaveUnitsTest, SettingsMapToDeviceUnits) {
  struct Volume { int V, Level, Expected; };
  // Each step below 100 takes off 35 units: 50 gives -1750 and 1 gives -(99 * 35) = -3465. At 0
  // the rule ends and the result is -10000, not -3500.
  for (Volume c : {Volume{100, 100, 0}, Volume{50, 100, -1750}, Volume{1, 100, -3465}, Volume{100, 50, -1750},
                   Volume{0, 100, -10000}, Volume{100, 0, -10000}})
    EXPECT_EQ(waveVolume(c.V, c.Level), c.Expected) << c.V << " " << c.Level;
  EXPECT_EQ(wavePan(0), -3000);
  EXPECT_EQ(wavePan(50), 0);
  EXPECT_EQ(wavePan(100), 3000);
  struct Frequency { int Tempo, Rate, Expected; };
  // The rate is scaled by tempo / 100 and held between 100 and 100000: 1% of 8000 would be 80 and
  // becomes 100.
  for (Frequency c : {Frequency{100, 22050, 22050}, Frequency{200, 22050, 44100}, Frequency{50, 44100, 22050},
                      Frequency{10000, 22050, 100000}, Frequency{1, 8000, 100}})
    EXPECT_EQ(waveFrequency(c.Tempo, c.Rate), c.Expected) << c.Tempo << " " << c.Rate;
}

class WaveBufferTest : public ::testing::Test {
 protected:
  WaveBufferTest() : device_(platform::CreateHeadlessAudioDevice(clock_)), player_(*device_, clock_) {}

  std::string Sound(const std::string& name, int rate, size_t frames) {
    std::string path = folder_.Path() + name;
    test::WriteFile(path, test::ConstantWave(1, rate, frames, 8000));
    return path;
  }
  void Advance(uint32_t ms) {
    clock_.SleepMs(ms);
    device_->Update();
  }

  // The order is needed: the device is built on the clock and the player on both, and destruction
  // runs in reverse, so the player goes before them.
  test::TempFolder folder_;
  test::ManualClock clock_;
  std::unique_ptr<platform::AudioDevice> device_;
  TWavePlayer player_;
};

// Plays start at 0, 100, 200, 300 and 400 ms, and the fifth takes the first of the four instances
// again. At 1350 ms the fourth, started at 300, has ended, while the restarted one is 950 ms into
// its one second.
TEST_F(WaveBufferTest, FifthPlayRestartsTheFirstInstance) {
  TWaveBuffer& buffer = player_.MusicBuffer();
  buffer.Load(Sound("a.wav", 22050, 22050));
  EXPECT_FALSE(buffer.IsPlaying());
  for (int i = 1; i <= 5; ++i) {
    buffer.Play(100, 100, false, 50);
    EXPECT_EQ(buffer.NextSubBuffer(), i % 4);
    Advance(100);
  }
  EXPECT_TRUE(buffer.IsPlaying());
  // The first instance was restarted 100 ms ago; the others would end within 800 ms.
  Advance(850);
  EXPECT_TRUE(buffer.IsPlaying());
  EXPECT_NEAR(buffer.Position(), 0.95, 0.02);
  Advance(100);
  EXPECT_FALSE(buffer.IsPlaying());
}

TEST_F(WaveBufferTest, TempoChangesTheLengthAndLoopingRestartsThePosition) {
  TWaveBuffer& buffer = player_.MusicBuffer();
  buffer.Load(Sound("half.wav", 24000, 12000));  // half a second
  // Tempo 200 halves the 500 ms, so the sound ends at 250, between the checks at 240 and 260.
  buffer.Play(100, 200, false, 50);
  Advance(240);
  EXPECT_TRUE(buffer.IsPlaying());
  Advance(20);
  EXPECT_FALSE(buffer.IsPlaying());

  buffer.Play(100, 100, true, 50);
  // 700 ms is one round of 500 and 200 ms of the next; the position is in seconds.
  Advance(700);
  EXPECT_TRUE(buffer.IsPlaying());
  EXPECT_NEAR(buffer.Position(), 0.2, 0.001);
}

TEST_F(WaveBufferTest, FadesAreLinearAndASecondFadeWhileRunningIsIgnored) {
  TWaveBuffer& buffer = player_.MusicBuffer();
  buffer.Load(Sound("a.wav", 22050, 22050));
  EXPECT_EQ(buffer.FadeLevel(0), 0);  // silent until played
  buffer.Play(100, 100, true, 50);
  EXPECT_EQ(buffer.FadeLevel(0), 100);
  buffer.FadeOut(1000);
  clock_.SleepMs(500);
  buffer.FadeOut(100);
  buffer.Update();
  // Half of the first fade has passed; the shorter one asked for meanwhile did not replace it.
  EXPECT_EQ(buffer.FadeLevel(0), 50);
  clock_.SleepMs(500);
  player_.Poll();
  for (int i = 0; i < TWaveBuffer::kSubBuffers; ++i) EXPECT_EQ(buffer.FadeLevel(i), 0);

  // A duration of 0 takes effect at once, without an update.
  buffer.FadeIn(0);
  EXPECT_EQ(buffer.FadeLevel(3), 100);
  buffer.FadeOut(0);
  EXPECT_EQ(buffer.FadeLevel(3), 0);
  buffer.FadeIn(400);
  clock_.SleepMs(100);
  buffer.FadeIn(10);
  buffer.Update();
  // A quarter of the 400 ms has passed, so the level is 25.
  EXPECT_EQ(buffer.FadeLevel(2), 25);
}

TEST_F(WaveBufferTest, FailedLoadLeavesTheBufferEmpty) {
  TWaveBuffer& buffer = player_.MusicBuffer();
  buffer.Load(Sound("a.wav", 22050, 100));
  // The buffer holds a sound here, so this shows that a failed load drops the earlier one.
  EXPECT_THROW(buffer.Load(folder_.Path() + "missing.wav"), EFileOpenError);
  EXPECT_FALSE(buffer.IsLoaded());
  EXPECT_EQ(buffer.FileName(), "");
  test::WriteFile(folder_.Path() + "bad.wav", {'R', 'I', 'F', 'F'});
  EXPECT_THROW(buffer.Load(folder_.Path() + "bad.wav"), EInvalidWaveFile);
  EXPECT_FALSE(buffer.IsLoaded());
  // Playing an empty buffer does nothing and raises nothing.
  buffer.Play(100, 100, false, 50);
  EXPECT_FALSE(buffer.IsPlaying());
}

TEST_F(WaveBufferTest, ChannelListGrowsAndShrinks) {
  player_.SetChannelCount(16);
  EXPECT_EQ(player_.ChannelCount(), 16);
  player_.Channel(15).Load(Sound("a.wav", 22050, 100));
  // Channel 15 still holds a sound when it is removed here.
  player_.SetChannelCount(4);
  EXPECT_EQ(player_.ChannelCount(), 4);
  player_.SetChannelCount(-3);
  EXPECT_EQ(player_.ChannelCount(), 0);
  EXPECT_THROW(player_.Channel(0), EAssertionFailure);
}

}  // namespace
}  // namespace veldra
