#include "platform/Mp3Stream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

class ManualClock : public Clock {
 public:
  uint32_t ElapsedMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }
  uint32_t Now = 0;
};

// MPEG-1 layer III frames of silence: 32 kbit/s, 32 kHz, mono, 144 bytes each
// (1152 samples, 36 ms).
std::vector<uint8_t> silentFrames(int count) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i) {
    const uint8_t header[] = {0xFF, 0xFB, 0x18, 0xC0};
    out.insert(out.end(), std::begin(header), std::end(header));
    out.resize(out.size() + 140, 0);
  }
  return out;
}

// An ID3v2.3 tag holding one title frame; `statedSize` overrides the size in its header.
std::vector<uint8_t> id3Tag(uint32_t statedSize = 0) {
  const std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, 5, 0, 0, 0, 'S', 'o', 'n', 'g'};
  uint32_t size = statedSize ? statedSize : static_cast<uint32_t>(frame.size());
  std::vector<uint8_t> out = {'I', 'D', '3', 3, 0, 0};
  for (int shift = 21; shift >= 0; shift -= 7) out.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
  out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

class Mp3StreamTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes) {
    std::string path = folder_.Path() + "music.mp3";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  // Mixes up to `ms` more milliseconds, in steps of 100.
  void Mix(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += 100) {
      clock_.Now += 100;
      device_->Update();
    }
  }

  test::TempFolder folder_;
  ManualClock clock_;
  std::unique_ptr<AudioDevice> device_ = CreateHeadlessAudioDevice(clock_);
};

TEST_F(Mp3StreamTest, AFileBehindAnId3TagPlaysToItsEnd) {
  std::vector<uint8_t> file = id3Tag();
  std::vector<uint8_t> frames = silentFrames(30);  // about 1.1 s
  file.insert(file.end(), frames.begin(), frames.end());
  auto stream = OpenMp3Stream(*device_, Write(file));
  Mix(500);
  EXPECT_FALSE(stream->Ended());
  EXPECT_GT(stream->Position(), 0.3);
  Mix(1500);
  EXPECT_TRUE(stream->Ended());
}

// A damaged tag stating 182 MB once had that much allocated for reading it
// (a fuzzer finding; the fuzz target's allocation limit guards it). Skipping
// the tag skips the whole file: nothing to play.
TEST_F(Mp3StreamTest, ATagStatingMoreThanTheFileHoldsIsRefusedOrPlays) {
  std::vector<uint8_t> file = id3Tag(0x57u << 21);
  std::vector<uint8_t> frames = silentFrames(10);
  file.insert(file.end(), frames.begin(), frames.end());
  try {
    auto stream = OpenMp3Stream(*device_, Write(file));
    Mix(1000);
  } catch (const EMp3OpenError& e) {
    EXPECT_EQ(e.Name, "VFW_E_UNSUPPORTED_STREAM");
  }
}

TEST_F(Mp3StreamTest, MissingAndForeignFilesAreRefusedByName) {
  struct Case {
    const char* what;
    bool exists;
    std::vector<uint8_t> bytes;
    const char* name;
  };
  const Case cases[] = {
      {"missing", false, {}, "VFW_E_NOT_FOUND"},
      {"empty", true, {}, "VFW_E_UNSUPPORTED_STREAM"},
      {"text", true, {'h', 'e', 'l', 'l', 'o'}, "VFW_E_UNSUPPORTED_STREAM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = c.exists ? Write(c.bytes) : folder_.Path() + "none.mp3";
    try {
      OpenMp3Stream(*device_, path);
      ADD_FAILURE() << "opened";
    } catch (const EMp3OpenError& e) {
      EXPECT_EQ(e.Name, c.name);
    }
  }
}

}  // namespace
}  // namespace veldra::platform
