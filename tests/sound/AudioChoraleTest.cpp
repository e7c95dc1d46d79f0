/*
 * Plays music and sounds through the global Chorale functions and through TAudioChorale objects,
 * mostly on a manual clock, so that time passes in steps the test chooses. The fixture supplies a
 * headless device, in-memory settings and a temporary folder for generated MIDI, wave and Ogg
 * files. A test starts a file, moves the clock, lets the facade update, and then reads the state
 * of the players and sound channels. Two tests outside the fixture build their own devices: one
 * records MP3 pieces to a WAV file and measures their loudness, the other runs while SDL's audio
 * thread mixes.
 */
#include "sound/AudioChorale.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/Compatibility.h"
#include "platform/Platform.h"
#include "sound/Chorale.h"
#include "support/OggFiles.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::BuildSmf;
using test::SmfTrack;

// Returns an empty list when there is no fixture folder, so callers must test for that before they
// take an element. The extension is compared exactly, so a file ending in .MP3 is not found.
std::vector<std::string> fixtureMusic() {
  std::vector<std::string> files;
  std::string folder = test::FixtureGamesFolder();
  if (folder.empty()) return files;
  for (const auto& game : test::FixtureGames()) {
    // With the error code passed in, a game without a Music folder gives an empty range instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder + game + "/Music", ec))
      if (entry.path().extension() == ".mp3") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the first and last piece the same ones in every
  // run.
  std::sort(files.begin(), files.end());
  return files;
}

// RMS of the 16-bit stereo WAV file's samples from `fromSecond` on.
double rmsOfWav(const std::string& path, double fromSecond) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Skips the 44-byte header and then four bytes per stereo frame. The product is cut to whole
  // frames before it is multiplied by four, so the start cannot fall inside a frame.
  size_t start = 44 + static_cast<size_t>(fromSecond * platform::kMixRate) * 4;
  double sum = 0;
  size_t count = 0;
  for (size_t at = start; at + 1 < bytes.size(); at += 2, ++count) {
    // The low byte is masked because a signed char would otherwise spread its sign over the high
    // byte. The bytes 0x00 0x80 become -32768 and so -1.0.
    double v = static_cast<int16_t>((bytes[at] & 0xFF) | (bytes[at + 1] << 8)) / 32768.0;
    sum += v * v;
  }
  // A missing file or one shorter than the start gives 0.0, which fails a loudness check instead
  // of dividing by zero.
  return count ? std::sqrt(sum / count) : 0.0;
}

// Offers two ways in: Open() for the global functions and Facade() for an object whose channels
// can be inspected. Members are destroyed in reverse order, so own_ goes before the settings,
// device and clock it was built from; keep that order of declaration.
class ChoraleTest : public ::testing::Test {
 protected:
  ChoraleTest() : device_(platform::CreateHeadlessAudioDevice(clock_)), settings_(platform::CreateMemorySettingsStore()) {
    settings_->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  }
  // Runs before the members are destroyed, so a global facade is closed while its device and clock
  // still exist. In tests that never opened one, the call merely returns false.
  ~ChoraleTest() override { ChoraleClose(); }

  void Open() {
    ASSERT_TRUE(ChoraleOpen(*device_, clock_, *settings_));
    facade_ = nullptr;
  }
  // A facade of our own, to look at its channels.
  TAudioChorale& Facade() {
    // Created on first use and then reused. Only the wave side is initialized here; a test that
    // needs the MIDI player calls InitMidi itself.
    if (!own_) {
      own_ = std::make_unique<TAudioChorale>(*device_, clock_, *settings_);
      own_->InitWave();
    }
    return *own_;
  }
  std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
    // No separator is added, so the folder's path has to end with one.
    std::string path = folder_.Path() + name;
    test::WriteFile(path, bytes);
    return path;
  }
  std::string Sound(const std::string& name, double seconds = 1.0) {
    return File(name, test::ConstantWave(1, 22050, static_cast<size_t>(22050 * seconds), 4000));
  }
  void Run(uint32_t ms) {
    // Time moves before the updates, so each update sees the new time. A span that is no multiple
    // of ten is rounded up: 205 ms takes 21 steps, or 210 ms. Without a global facade
    // ChoraleUpdate just returns false.
    for (uint32_t t = 0; t < ms; t += 10) {
      clock_.SleepMs(10);
      ChoraleUpdate();
      if (own_) own_->Update();
    }
  }

  test::TempFolder folder_;
  test::ManualClock clock_;
  std::unique_ptr<platform::AudioDevice> device_;
  std::unique_ptr<platform::SettingsStore> settings_;
  std::unique_ptr<TAudioChorale> own_;
  TAudioChorale* facade_ = nullptr;
};

TEST_F(ChoraleTest, WithoutAFacadeEveryFunctionIsFalse) {
  // The file exists and is a proper wave, so the false results below come from the lack of a
  // facade and not from a bad path.
  std::string sound = Sound("a.wav");
  EXPECT_FALSE(ChoraleClose());
  EXPECT_FALSE(ChoraleInitMidi());
  EXPECT_FALSE(ChoraleInitWave());
  EXPECT_FALSE(ChoraleFreeWave());
  EXPECT_FALSE(ChoralePlayMusic(sound));
  EXPECT_FALSE(ChoraleFadeInMusic(100));
  EXPECT_FALSE(ChoraleFadeOutMusic(100));
  EXPECT_FALSE(ChoraleMusicVolume(50));
  EXPECT_FALSE(ChoraleMusicTempo(50));
  EXPECT_FALSE(ChoraleMusicBalance(50));
  EXPECT_FALSE(ChoraleStopMusic());
  EXPECT_FALSE(ChoraleMusicPlaying());
  EXPECT_FALSE(ChoraleMusicEnded());
  EXPECT_FALSE(ChoralePlaySound(sound, 100, 100, 50));
  EXPECT_FALSE(ChoraleStopSounds());
  EXPECT_FALSE(ChoraleCacheSound(sound));
  EXPECT_FALSE(ChoraleUncacheSound(sound));
  EXPECT_FALSE(ChoraleUpdate());
  EXPECT_EQ(ChoraleMusicPosition(), 0);

  Open();
  // A second facade is refused while one is open, and closing reports true only when there was one
  // to close.
  EXPECT_FALSE(ChoraleOpen(*device_, clock_, *settings_));
  EXPECT_TRUE(ChoraleClose());
  EXPECT_FALSE(ChoraleClose());
}

TEST_F(ChoraleTest, MusicPlayerIsChosenByContentFirstThenByExtension) {
  auto midi = BuildSmf(480, {SmfTrack().Event(0, {0x90, 60, 100}).EndOfTrack(480)});
  auto wave = test::ConstantWave(2, 22050, 2205, 3000);
  std::vector<std::string> mp3s = fixtureMusic();
  std::string upperMp3;
  if (!mp3s.empty()) {
    // The link gives a fixture piece an extension in mixed case without copying the file.
    upperMp3 = folder_.Path() + "Piece.Mp3";
    std::filesystem::create_symlink(mp3s[0], upperMp3);
  }
  TAudioChorale& facade = Facade();
  // Needed because the checks below read the MIDI player's state in every case, and Facade()
  // leaves that player uninitialized.
  facade.InitMidi();
  enum class Player { None, Midi, Wave, Mp3 };
  struct Case { const char* Name; std::string Path; Player Expected; };
  // The first case shows content winning: the name says .mp3, but the MIDI header decides. The
  // last of these has 64 zero bytes and only its name to go by, and must not play.
  std::vector<Case> cases = {
      {"MIDI named .mp3", File("song.mp3", midi), Player::Midi},
      {"wave", File("music.wav", wave), Player::Wave},
      {"RIFF that is no wave", File("fake.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}), Player::None},
      {"MIDI header, broken tracks", File("bad.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6}), Player::None},
      {"unknown content", File("text.mid", {'a', 'b', 'c', 'd', 'e'}), Player::None},
      {"shorter than four bytes", File("tiny.mid", {'M', 'T'}), Player::None},
      {"missing", folder_.Path() + "missing.mid", Player::None},
      {"not an MP3 but named so", File("noise.mp3", std::vector<uint8_t>(64, 0)), Player::None},
  };
  if (!upperMp3.empty()) cases.push_back({"MP3 in any letter case", upperMp3, Player::Mp3});
  // All cases share one facade, so a file that fails must also leave the previous music stopped.
  // The RIFF file, for one, comes right after a wave that was playing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bool played = false;
    // PlayMusic may refuse a file by returning false or by throwing. Either way `played` stays
    // false, and the player states are checked after both.
    try {
      played = facade.PlayMusic(c.Path);
    } catch (const Exception&) {
    }
    EXPECT_EQ(played, c.Expected != Player::None);
    EXPECT_EQ(facade.MidiPlayer()->Playing(), c.Expected == Player::Midi);
    EXPECT_EQ(facade.WavePlayer()->MusicBuffer().IsPlaying(), c.Expected == Player::Wave);
    EXPECT_EQ(facade.Mp3Player()->Playing(), c.Expected == Player::Mp3);
    EXPECT_EQ(facade.MusicPlaying(), c.Expected != Player::None);
  }
}

TEST_F(ChoraleTest, OggMusicAndSoundsPlayOnlyWithTheExtensions) {
  const std::string vorbis = File("piece.ogg", test::EncodeVorbis(2, 44100, test::Sine(2, 44100, 0.5, 440)));
  // The name does not tell that this is Opus, so the file has to be recognized by its content.
  const std::string opus = File("piece.mus", test::EncodeOpus(2, test::Sine(2, 48000, 0.5, 440)));
  const std::string sound = File("bell.ogg", test::EncodeVorbis(1, 22050, test::Sine(1, 22050, 0.5, 880)));
  TAudioChorale& facade = Facade();
  // Off first: a loaded sound stays in its channel and would play again.
  for (bool extensions : {false, true}) {
    SCOPED_TRACE(extensions ? "extensions on" : "extensions off");
    // Lives for one pass of the loop, so the setting of the first pass has ended before the second
    // makes its own.
    platform::ScopedExtensions setting(extensions);
    for (const std::string& music : {vorbis, opus}) {
      EXPECT_EQ(facade.PlayMusic(music), extensions);
      // Both Ogg formats are played by the MP3 player, so its state and position are the ones to
      // look at.
      EXPECT_EQ(facade.Mp3Player()->Playing(), extensions);
      Run(200);
      // The pieces last half a second, so after 200 ms the position is well past 0.1 and has not
      // wrapped yet.
      if (extensions) EXPECT_GT(facade.Mp3Player()->Position(), 0.1);
      facade.StopMusic();
    }
    bool played = false;
    // Without the extensions the facade throws for the Ogg sound. Should it throw with them on,
    // `played` stays false and the check after the block fails.
    try {
      played = facade.PlaySound(sound, 100, 100, 50);
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Invalid wave file");
    }
    EXPECT_EQ(played, extensions);
    facade.StopSounds();
  }
}

TEST_F(ChoraleTest, GlobalFunctionsTurnErrorsIntoFalse) {
  Open();
  EXPECT_TRUE(ChoraleInitMidi());
  // Initializing a second time has to succeed as well.
  EXPECT_TRUE(ChoraleInitMidi());
  EXPECT_TRUE(ChoraleInitWave());
  EXPECT_FALSE(ChoralePlayMusic(File("fake.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '})));
  EXPECT_FALSE(ChoraleMusicPlaying());
  EXPECT_FALSE(ChoralePlaySound(folder_.Path() + "missing.wav", 100, 100, 50));
  EXPECT_FALSE(ChoraleCacheSound(folder_.Path() + "missing.wav"));
  // Uncaching succeeds even for a sound that was never cached and has no file, unlike caching it.
  EXPECT_TRUE(ChoraleUncacheSound(folder_.Path() + "missing.wav"));
  EXPECT_TRUE(ChoralePlayMusic(File("song.mid", BuildSmf(480, {SmfTrack().Event(0, {0x90, 60, 100}).EndOfTrack(960)}))));
  EXPECT_TRUE(ChoraleFadeInMusic(500));
  EXPECT_TRUE(ChoraleMusicVolume(80));
  EXPECT_TRUE(ChoraleMusicTempo(100));
  EXPECT_TRUE(ChoraleMusicBalance(50));
  // Long enough for the song to pass its end and loop, which is why it counts as playing and as
  // ended at once. Stopping clears both.
  Run(3000);
  EXPECT_TRUE(ChoraleMusicPlaying());
  EXPECT_TRUE(ChoraleMusicEnded());  // the song lasts a second and loops
  EXPECT_GE(ChoraleMusicPosition(), 0);
  // For MIDI the position is in ticks, so it stays within the song's 960.
  EXPECT_LE(ChoraleMusicPosition(), 960);
  EXPECT_TRUE(ChoraleStopMusic());
  EXPECT_FALSE(ChoraleMusicPlaying());
  EXPECT_FALSE(ChoraleMusicEnded());
}

TEST_F(ChoraleTest, WaveMusicLoopsWithoutEverEnding) {
  Open();
  ChoraleInitWave();
  ASSERT_TRUE(ChoralePlayMusic(File("music.wav", test::ConstantWave(1, 22050, 11025, 3000))));
  ChoraleFadeInMusic(0);
  Run(1700);
  EXPECT_TRUE(ChoraleMusicPlaying());
  EXPECT_FALSE(ChoraleMusicEnded());
  EXPECT_EQ(ChoraleMusicPosition(), 0);  // 0.2 s into its fourth pass, in whole seconds
  // A fade of no length silences the music but does not stop it; it counts as playing until
  // ChoraleStopMusic.
  ChoraleFadeOutMusic(0);
  EXPECT_TRUE(ChoraleMusicPlaying());
  ChoraleStopMusic();
  EXPECT_FALSE(ChoraleMusicPlaying());
}

TEST_F(ChoraleTest, RepeatedSoundOverlapsFourDeepOnOneChannel) {
  TAudioChorale& facade = Facade();
  std::string sound = Sound("step.wav");
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(facade.PlaySound(sound, 100, 100, 50));
    EXPECT_EQ(facade.FindChannel(ChoraleFullPath(sound)), 0);
    // The expected values run 1, 2, 3, 0, 1: the fifth play takes the sub-buffer of the first, and
    // no second channel is used.
    EXPECT_EQ(facade.WavePlayer()->Channel(0).NextSubBuffer(), (i + 1) % 4);
  }
  for (int c = 1; c < TAudioChorale::kSoundChannels; ++c) EXPECT_FALSE(facade.WavePlayer()->Channel(c).IsLoaded());
  // A relative name is the same sound as its full path.
  std::filesystem::current_path(folder_.Path());
  EXPECT_TRUE(facade.PlaySound("step.wav", 100, 100, 50));
  EXPECT_FALSE(facade.WavePlayer()->Channel(1).IsLoaded());
}

TEST_F(ChoraleTest, BusyChannelsAreTakenRoundRobinEvenReservedOnes) {
  TAudioChorale& facade = Facade();
  std::string menu = Sound("cursor.wav");
  facade.CacheSound(menu);
  EXPECT_TRUE(facade.Reserved(0));
  // The clock never moves in this test, so these sounds are all still playing when the next one
  // needs a channel. With the cached sound in channel 0 they fill 1 to 15.
  for (int i = 1; i < TAudioChorale::kSoundChannels; ++i)
    ASSERT_TRUE(facade.PlaySound(Sound("long" + std::to_string(i) + ".wav", 5.0), 100, 100, 50));
  EXPECT_EQ(facade.LastChannel(), 15);
  // Every channel reserved or playing: the next after the last chosen, wrapping to the menu sound's.
  ASSERT_TRUE(facade.PlaySound(Sound("new.wav"), 100, 100, 50));
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(folder_.Path() + "new.wav")), 0);
  // The reservation belongs to the channel and survives the change of sound, while the menu sound
  // itself is no longer found as cached.
  EXPECT_TRUE(facade.Reserved(0));
  EXPECT_EQ(facade.FindCachedChannel(ChoraleFullPath(menu)), -1);
  ASSERT_TRUE(facade.PlaySound(Sound("newer.wav"), 100, 100, 50));
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(folder_.Path() + "newer.wav")), 1);
  // The menu sound is loaded again when it is next played.
  ASSERT_TRUE(facade.PlaySound(menu, 100, 100, 50));
  // The two new sounds took channels 0 and 1, so the search goes on to 2.
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(menu)), 2);

  facade.StopSounds();
  for (int c = 0; c < TAudioChorale::kSoundChannels; ++c) EXPECT_FALSE(facade.WavePlayer()->Channel(c).IsPlaying());
}

TEST_F(ChoraleTest, CachingAgainKeepsTheChannelAndFreeingTheWavePlayerClearsReservations) {
  TAudioChorale& facade = Facade();
  std::vector<std::string> menu = {Sound("cursor.wav"), Sound("decision.wav"), Sound("cancel.wav"), Sound("buzzer.wav")};
  // Caches the same four names six times over. If a repeated call took a new channel, the count
  // below would exceed four.
  for (int reset = 0; reset < 6; ++reset)
    for (const std::string& sound : menu) facade.CacheSound(sound);
  int reserved = 0;
  for (int c = 0; c < TAudioChorale::kSoundChannels; ++c) reserved += facade.Reserved(c);
  EXPECT_EQ(reserved, 4);
  EXPECT_EQ(facade.FindCachedChannel(ChoraleFullPath(menu[2])), 2);

  facade.UncacheSound(menu[2]);
  EXPECT_FALSE(facade.Reserved(2));
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(menu[2])), 2);  // still loaded
  facade.PlaySound(menu[2], 100, 100, 50);
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(menu[2])), 2);

  facade.FreeWave();
  for (int c = 0; c < TAudioChorale::kSoundChannels; ++c) EXPECT_FALSE(facade.Reserved(c));
  // Without a wave player the calls fail quietly: playing returns false, stopping and caching do
  // not throw, and no channel can be picked.
  EXPECT_FALSE(facade.PlaySound(menu[0], 100, 100, 50));
  facade.StopSounds();
  facade.CacheSound(menu[0]);
  EXPECT_EQ(facade.PickChannel(), -1);
  facade.InitWave();
  EXPECT_EQ(facade.WavePlayer()->ChannelCount(), 16);
  EXPECT_TRUE(facade.PlaySound(menu[0], 100, 100, 50));
  EXPECT_EQ(facade.FindChannel(ChoraleFullPath(menu[0])), 0);
}

// Each piece through a facade of its own, recorded as a player would hear it.
TEST(ChoraleMp3Test, FixtureMusicPlaysAudiblyLoopsAndFollowsTheTempo) {
  VELDRA_REQUIRE_FIXTURES();
  std::vector<std::string> files = fixtureMusic();
  ASSERT_FALSE(files.empty());
  test::TempFolder folder;
  auto settings = platform::CreateMemorySettingsStore();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::string wav = folder.Path() + "out.wav";
    bool ended = false;
    int position = -1;
    {
      // The inner scope ends the facade and the device before the recording is read back.
      test::ManualClock clock;
      auto device = platform::CreateHeadlessAudioDevice(clock);
      device->AttachWavWriter(wav);
      TAudioChorale facade(*device, clock, *settings);
      ASSERT_TRUE(facade.PlayMusic(file));
      facade.FadeInMusic(1000);
      facade.MusicVolume(100);
      facade.MusicTempo(100);
      facade.MusicBalance(50);
      // Makes 250 steps, or 2.5 seconds. The fade of one second is over by then, and the position
      // in whole seconds is 2.
      for (int t = 0; t < 2500; t += 10) {
        clock.SleepMs(10);
        facade.Update();
      }
      EXPECT_EQ(facade.Mp3Player()->FadeLevel(), 100);
      EXPECT_NEAR(facade.Mp3Player()->Position(), 2.5, 0.03);
      EXPECT_TRUE(facade.MusicPlaying());
      ended = facade.MusicEnded();
      position = facade.MusicPosition();
    }
    EXPECT_FALSE(ended);
    EXPECT_EQ(position, 2);
    // Measured from one second on, so that the fade-in does not lower the average.
    EXPECT_GT(rmsOfWav(wav, 1.0), 0.02);
  }

  // The shortest piece at four times its speed, to its end and on.
  std::string shortest = *std::min_element(files.begin(), files.end(), [](auto& a, auto& b) {
    return std::filesystem::file_size(a) < std::filesystem::file_size(b);
  });
  test::ManualClock clock;
  auto device = platform::CreateHeadlessAudioDevice(clock);
  TAudioChorale facade(*device, clock, *settings);
  ASSERT_TRUE(facade.PlayMusic(shortest));
  facade.MusicTempo(400);
  double last = 0;
  bool wrapped = false;
  // The limit only keeps the loop finite should the end never be reported.
  while (clock.Now < 60000) {
    clock.SleepMs(10);
    facade.Update();
    // Leaves before the position is read, because it jumps back at the end. `last` thus keeps the
    // final value before the jump and can serve as the length.
    if (facade.MusicEnded()) break;
    double position = facade.Mp3Player()->Position();
    EXPECT_GE(position, last - 0.05) << "before the end, the position only grows";
    last = position;
  }
  ASSERT_TRUE(facade.MusicEnded());
  double length = last;
  // At four times the speed a piece of 20 seconds should end after 5 seconds of clock time.
  EXPECT_NEAR(clock.Now / 1000.0, length / 4, 0.1);
  // One more second of clock time is four seconds of music, hence the position near 4.0 after the
  // wrap.
  for (int t = 0; t < 1000; t += 10) {
    clock.SleepMs(10);
    facade.Update();
    wrapped = wrapped || facade.Mp3Player()->Position() < 1.0;
  }
  EXPECT_TRUE(wrapped);
  EXPECT_TRUE(facade.MusicEnded());
  EXPECT_TRUE(facade.MusicPlaying());
  EXPECT_NEAR(facade.Mp3Player()->Position(), 4.0, 0.5);
  // A new piece starts afresh: the end of the old one is not reported.
  ASSERT_TRUE(facade.PlayMusic(files.back()));
  EXPECT_FALSE(facade.MusicEnded());
  facade.FadeInMusic(1000);
  clock.SleepMs(500);
  facade.FadeInMusic(100);  // ignored while fading in
  facade.Update();
  // Half of the 1000 ms fade has passed. Had the second call restarted it, the level would be back
  // at its beginning.
  EXPECT_EQ(facade.Mp3Player()->FadeLevel(), 50);
  facade.FadeOutMusic(0);
  EXPECT_EQ(facade.Mp3Player()->FadeLevel(), 0);
  facade.StopMusic();
  EXPECT_FALSE(facade.MusicEnded());
  EXPECT_FALSE(facade.MusicPlaying());
}

// The facade over SDL's real audio thread (dummy driver: no sound card needed).
TEST(ChoraleThreadsTest, EverythingPlaysWhileTheAudioThreadMixes) {
  // Has to be set before the device is created, since SDL picks its audio driver when audio is
  // started.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  test::ManualClock clock;
  auto device = platform::CreateSdlAudioDevice(clock);
  // Without a real-time device no second thread would be mixing, and the test would show nothing.
  if (!device->IsRealTime()) GTEST_SKIP() << "SDL has no dummy audio driver here";
  auto settings = platform::CreateMemorySettingsStore();
  settings->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  test::TempFolder folder;
  SmfTrack track;
  for (int i = 0; i < 64; ++i)
    track.Event(0, {0x90, static_cast<uint8_t>(48 + i % 24), 100}).Event(0, {0xB0, 7, static_cast<uint8_t>(i)})
        .Event(12, {0x80, static_cast<uint8_t>(48 + i % 24), 0});
  track.Event(0, {0xF0, 0x02, 0x7F, 0xF7}).Tempo(0, 200000).EndOfTrack(12);
  std::string song = folder.Path() + "song.mid";
  test::WriteFile(song, BuildSmf(96, {track}));
  std::string sound = folder.Path() + "s.wav";
  test::WriteFile(sound, test::ConstantWave(2, 22050, 2205, 2000));
  std::vector<std::string> mp3s = fixtureMusic();

  ASSERT_TRUE(ChoraleOpen(*device, clock, *settings));
  ChoraleInitMidi();
  ChoraleInitWave();
  auto start = std::chrono::steady_clock::now();
  // Limited by real time, not by rounds. Every round sleeps at least 5 ms, so there are at most
  // about 120, and the music starts anew at rounds 0, 40 and 80.
  for (int round = 0; std::chrono::steady_clock::now() - start < std::chrono::milliseconds(600); ++round) {
    if (round % 40 == 0) {
      // Rounds 0 and 80 take the MIDI song and round 40 an MP3 if there is one, so the switch
      // between players also happens while the thread mixes.
      EXPECT_TRUE(ChoralePlayMusic(round % 80 == 0 || mp3s.empty() ? song : mp3s[0]));
      ChoraleFadeInMusic(200);
      ChoraleMusicTempo(100 + round % 50);
    }
    ChoralePlaySound(sound, 100, 50 + round % 100, round % 100);
    ChoraleMusicVolume(round % 100);
    ChoraleMusicBalance(round % 100);
    (void)ChoraleMusicEnded();
    (void)ChoraleMusicPosition();
    // Frees the wave player while its sounds may still be mixing, then brings it back for the next
    // round's sound.
    if (round % 25 == 0) {
      ChoraleFreeWave();
      ChoraleInitWave();
    }
    // The manual clock drives the facade's own timing; the real sleep further down gives the audio
    // thread time to mix.
    clock.SleepMs(5);
    ChoraleUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ChoraleStopMusic();
  EXPECT_TRUE(ChoraleClose());
}

}  // namespace
}  // namespace veldra
