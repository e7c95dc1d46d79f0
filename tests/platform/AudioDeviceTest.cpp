/*
 * Checks the mixer through two kinds of device. The headless one mixes inside Update() for as long
 * as a ManualClock has been moved on, so the number of frames and their values are known in
 * advance; Probe, added as a source, keeps the mixed block for comparison. The SDL device mixes on
 * its own thread, so there the test asks just that frames were mixed while buffers came and went.
 */
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "base/Errors.h"
#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

class ManualClock : public Clock {
 public:
  uint32_t ElapsedMs() override { return Now; }
  void SleepMs(uint32_t ms) override { Now += ms; }
  uint32_t Now = 0;
};

// Mixed after the buffers, so it sees what they added; keeps the last block.
class Probe : public AudioSource {
 public:
  void Render(float* out, int frames) override {
    // The SDL device calls this from its audio thread while the test runs on another, so the
    // fields need the lock. A frame is a stereo pair, hence two floats.
    std::lock_guard lock(mutex_);
    Last.assign(out, out + 2 * frames);
    Frames += frames;
  }
  std::vector<float> Last;
  uint64_t Frames = 0;
  std::mutex mutex_;
};

// Stores the low byte first, as 16-bit PCM expects: 16384 (0x4000) becomes 00 40.
std::vector<uint8_t> constant16(size_t samples, int16_t value) {
  std::vector<uint8_t> data;
  for (size_t i = 0; i < samples; ++i) {
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  return data;
}

// Gain is 10^(dB / 20): -600 is -6 dB, giving 10^-0.3 = 0.50119. From -10000 down it is a plain 0.
// Pan weakens one side by the same law, the right one for negative values.
TEST(AudioGainTest, VolumeAndPanFollowTheDecibelLaw) {
  struct Volume { int HundredthsDb; float Gain; };
  for (Volume c : {Volume{0, 1.0f}, Volume{-600, 0.50119f}, Volume{-2000, 0.1f}, Volume{-9999, 1.0001e-5f},
                   Volume{-10000, 0.0f}, Volume{-20000, 0.0f}})
    EXPECT_NEAR(VolumeToGain(c.HundredthsDb), c.Gain, 1e-5) << c.HundredthsDb;
  struct Pan { int HundredthsDb; float Left, Right; };
  for (Pan c : {Pan{0, 1.0f, 1.0f}, Pan{-3000, 1.0f, 0.031623f}, Pan{3000, 0.031623f, 1.0f},
                Pan{-10000, 1.0f, 0.0f}, Pan{600, 0.50119f, 1.0f}}) {
    float left, right;
    PanToGains(c.HundredthsDb, left, right);
    EXPECT_NEAR(left, c.Left, 1e-5) << c.HundredthsDb;
    EXPECT_NEAR(right, c.Right, 1e-5) << c.HundredthsDb;
  }
}

class HeadlessAudioTest : public ::testing::Test {
 protected:
  HeadlessAudioTest() : device_(CreateHeadlessAudioDevice(clock_)) { device_->AddSource(probe_); }
  // The probe is declared after the device and so is destroyed before it; taking it out first
  // keeps the device from holding a dead source.
  ~HeadlessAudioTest() override { device_->RemoveSource(probe_); }
  void Advance(uint32_t ms) {
    clock_.SleepMs(ms);
    device_->Update();
  }
  // Declared before the device, which is built with it, so that the clock is there first and goes
  // last.
  ManualClock clock_;
  std::unique_ptr<AudioDevice> device_;
  Probe probe_;
};

// Sample 16384 is 0.5 of full scale; 8-bit samples centre on 128, so 128 + 32 is 0.25. Indexes 2
// and 3 are left and right of the second frame: about 0.625 on the left, and 0.504 on the right
// where the pan weakens b.
TEST_F(HeadlessAudioTest, MixesBuffersWithVolumeAndPanInStepWithTheClock) {
  EXPECT_FALSE(device_->IsRealTime());
  auto a = device_->CreateBuffer({1, kMixRate, 16}, constant16(kMixRate, 16384));  // 0.5
  auto b = device_->CreateBuffer({2, kMixRate, 8}, std::vector<uint8_t>(2 * kMixRate, 128 + 32));  // 0.25
  a->Play(false);
  b->SetVolume(-600);
  b->SetPan(-3000);
  b->Play(false);
  Advance(10);
  EXPECT_EQ(probe_.Frames, static_cast<uint64_t>(kMixRate / 100));
  ASSERT_FALSE(probe_.Last.empty());
  EXPECT_NEAR(probe_.Last[2], 0.5f + 0.25f * 0.50119f, 1e-4);
  EXPECT_NEAR(probe_.Last[3], 0.5f + 0.25f * 0.50119f * 0.031623f, 1e-4);
  a->SetVolume(kSilentVolume);
  Advance(10);
  EXPECT_NEAR(probe_.Last[2], 0.25f * 0.50119f, 1e-4);
}

TEST_F(HeadlessAudioTest, FrequencyResamplesAndNonLoopingBuffersStopAtTheirEnd) {
  // 4800 frames at 24 kHz: 200 ms as stored, 100 ms at 48 kHz.
  auto sound = device_->CreateBuffer({1, 24000, 16}, constant16(4800, 1000));
  sound->Play(false);
  Advance(190);
  EXPECT_TRUE(sound->IsPlaying());
  // 190 ms at 24 kHz is 4560 frames, and the cursor counts bytes, two to a mono frame.
  EXPECT_EQ(sound->PlayCursor(), 4560u * 2);
  Advance(20);
  EXPECT_FALSE(sound->IsPlaying());

  sound->SetFrequency(48000);
  sound->SetPlayCursor(0);
  sound->Play(false);
  Advance(90);
  EXPECT_TRUE(sound->IsPlaying());
  Advance(20);
  EXPECT_FALSE(sound->IsPlaying());

  sound->SetFrequency(1);  // limited to 100 Hz
  sound->Play(true);
  Advance(1000);
  EXPECT_NEAR(sound->PlayCursor() / 2.0, 100, 1);
  sound->SetFrequency(1000000);  // limited to 100 kHz
  Advance(1000);
  EXPECT_TRUE(sound->IsPlaying());  // looping
  // 100 + 100000 frames wrap around the buffer's 4800 to 4100.
  EXPECT_NEAR(sound->PlayCursor() / 2.0, (100 + 100000) % 4800, 2);
}

TEST_F(HeadlessAudioTest, WavWriterRecordsWhatIsHeard) {
  test::TempFolder folder;
  std::string path = folder.Path() + "out.wav";
  {
    // The device lives in this inner block so that it is gone, and the recording finished, before
    // the file is read.
    ManualClock clock;
    auto device = CreateHeadlessAudioDevice(clock);
    device->AttachWavWriter(path);
    auto sound = device->CreateBuffer({1, kMixRate, 16}, constant16(kMixRate, 16384));
    sound->SetPan(10000);  // right only
    sound->Play(true);
    clock.SleepMs(250);
    device->Update();
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header, then a quarter of a second of frames at 4 bytes: two channels of 16 bits.
  ASSERT_EQ(bytes.size(), 44u + kMixRate / 4 * 4);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
  EXPECT_EQ(bytes[22], 2);                                       // stereo
  EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16, kMixRate);
  EXPECT_EQ(bytes[34], 16);                                      // bits
  EXPECT_EQ(bytes[40] | bytes[41] << 8 | bytes[42] << 16, kMixRate / 4 * 4);
  auto sample = [&](size_t i) { return static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8); };
  EXPECT_EQ(sample(1000), 0);          // left
  EXPECT_NEAR(sample(1001), 16383, 1);  // right
  EXPECT_THROW(CreateHeadlessAudioDevice(clock_)->AttachWavWriter(folder.Path() + "no/such/folder.wav"), EFileOpenError);
}

// SDL's dummy driver runs the real audio thread without a sound card.
TEST(SdlAudioTest, AudioThreadMixesWhileTheMainThreadChangesBuffers) {
  // Set before the device is created, because SDL picks its driver when audio starts.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ManualClock clock;
  auto device = CreateSdlAudioDevice(clock);
  if (!device->IsRealTime()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  test::TempFolder folder;
  device->AttachWavWriter(folder.Path() + "out.wav");
  Probe probe;
  device->AddSource(probe);
  auto start = std::chrono::steady_clock::now();
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300)) {
    // A buffer lasts 100 ms, and with a pause of 2 ms per round the oldest is usually dropped
    // while still playing, which sets its destruction against the mixing thread.
    buffers.push_back(device->CreateBuffer({1, 22050, 16}, constant16(2205, 3000)));
    buffers.back()->SetVolume(-100 * static_cast<int>(buffers.size() % 20));
    buffers.back()->Play(buffers.size() % 2 == 0);
    (void)buffers.front()->IsPlaying();
    if (buffers.size() > 16) buffers.erase(buffers.begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  device->RemoveSource(probe);
  std::lock_guard lock(probe.mutex_);
  EXPECT_GT(probe.Frames, 0u);
}

}  // namespace
}  // namespace veldra::platform
