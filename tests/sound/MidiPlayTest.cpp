/*
 * Checks how TMidiPlayer reads song files and sends them out in time. Most tests use a recording
 * output that keeps each message with its time: they write a hand-built song to a file, load and
 * play it, advance the output's time and compare what was recorded. Advancing the output is also
 * what drives the player, so nothing is sent between those calls. One test advances and controls
 * the player from two threads, and the last ones render songs through the synthesizer into WAV
 * files and examine the samples.
 */
#include "sound/MidiPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include "SoundTestSupport.h"
#include "platform/AudioDevice.h"
#include "platform/MidiOut.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::BuildSmf;
using test::RecordingMidiOut;
using test::SmfTrack;

constexpr uint32_t kFirstSongTick = 141;  // after the start sequence (50 to 140 ms)

// The channel is merged into the low four bits of the status byte, so it must be 0 to 15; a larger
// one would alter the kind of message. noteOn(2, 60) gives 0x92, 60, 100.
std::vector<uint8_t> noteOn(int channel, int key, int velocity = 100) {
  return {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)};
}
// The same layout for controllers. cc(0, 111, 0) is the loop point used in the tests below.
std::vector<uint8_t> cc(int channel, int number, int value) {
  return {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)};
}

// Holds a player together with the recording output it sends to. Tests load a song, play it and
// advance the output, in that order.
class MidiPlayTest : public ::testing::Test {
 protected:
  MidiPlayTest() {
    auto out = std::make_unique<RecordingMidiOut>();
    // Taken before the move, after which `out` is null. The player owns the output, so this
    // pointer is valid only as long as player_ lives.
    out_ = out.get();
    player_ = std::make_unique<TMidiPlayer>(std::move(out));
  }

  void Load(const std::vector<uint8_t>& bytes) {
    // Each load overwrites the same file, so a test can go through several songs in turn.
    std::string path = folder_.Path() + "song.mid";
    test::WriteFile(path, bytes);
    player_->LoadFile(path);
  }
  void LoadAndPlay(const std::vector<uint8_t>& bytes) {
    Load(bytes);
    player_->Play();
    // Drops whatever was recorded up to here, so that a test sees only what its own calls and
    // advances bring.
    out_->Clear();
  }

  test::TempFolder folder_;
  RecordingMidiOut* out_;
  std::unique_ptr<TMidiPlayer> player_;
};

TEST_F(MidiPlayTest, StartSequenceSendsSystemOnPitchRangeVolumesAndPansAtTheirTimes) {
  LoadAndPlay(BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60)).EndOfTrack(480)}));
  out_->Advance(kFirstSongTick + 1);
  auto messages = out_->Messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].Time, 50u);
  // This is the General MIDI System On message, sent ahead of everything else.
  EXPECT_EQ(messages[0].Long, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  // Controller 101 selects a registered parameter and controller 6 sets its value, here a pitch
  // bend range of two semitones. Channels 5, 15 and 3 are samples of a sequence meant for all
  // sixteen.
  auto rpn = out_->Controllers(101, 5);
  ASSERT_EQ(rpn.size(), 1u);
  EXPECT_EQ(rpn[0].Time, 100u);
  auto range = out_->Controllers(6, 5);
  ASSERT_EQ(range.size(), 1u);
  EXPECT_EQ(range[0].Data2(), 2);
  auto volume = out_->Controllers(7, 15);
  ASSERT_EQ(volume.size(), 1u);
  EXPECT_EQ(volume[0].Time, 120u);
  EXPECT_EQ(volume[0].Data2(), 100);
  auto pan = out_->Controllers(10, 3);
  ASSERT_EQ(pan.size(), 1u);
  EXPECT_EQ(pan[0].Time, 130u);
  // 64 is the center: a balance of 50 gives 64 + 2 * 50 - 100.
  EXPECT_EQ(pan[0].Data2(), 64);
  auto notes = out_->NotesOn();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].Time, kFirstSongTick);
}

TEST_F(MidiPlayTest, BeatsFollowTheTempoEventsAndTheTempoPercentage) {
  // Quarter notes at 480 ticks: a second a beat (the song's first tempo event
  // holds from the start), then 250 ms after the tempo change.
  SmfTrack track;
  track.Event(0, noteOn(0, 60)).Tempo(0, 1000000).Event(480, noteOn(0, 62)).Tempo(0, 250000)
      .Event(480, noteOn(0, 64)).Event(480, noteOn(0, 65)).EndOfTrack(480);
  LoadAndPlay(BuildSmf(480, {track}));
  out_->Advance(2000);
  auto notes = out_->NotesOn();
  // More than four notes are possible. The song takes 1000 + 3 * 250 ms and starts at 141, so it
  // loops at about 1891, within the time advanced.
  ASSERT_GE(notes.size(), 4u);
  EXPECT_EQ(notes[0].Time, kFirstSongTick);
  EXPECT_NEAR(notes[1].Time - notes[0].Time, 1000, 1);
  EXPECT_NEAR(notes[2].Time - notes[1].Time, 250, 1);
  EXPECT_NEAR(notes[3].Time - notes[2].Time, 250, 1);

  struct Case { int Percent; double BeatMs; };
  // Without a tempo event a beat lasts 500 ms, divided by the percentage: 200 gives 250 ms and 50
  // gives 1000 ms. The percentage 0 expects the same as 1, so the tempo has a lower limit and can
  // neither stop the song nor divide by zero.
  for (Case c : {Case{200, 250.0}, Case{50, 1000.0}, Case{1, 50000.0}, Case{0, 50000.0}}) {
    SCOPED_TRACE(c.Percent);
    LoadAndPlay(BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60)).Event(480, noteOn(0, 62)).EndOfTrack(480)}));
    player_->SetTempo(c.Percent);
    // Stops 5 ms after the second note is due. The end of the song is a whole beat later, so no
    // repeated note can add to the count.
    out_->Advance(kFirstSongTick + static_cast<uint32_t>(c.BeatMs) + 5);
    auto beat = out_->NotesOn();
    ASSERT_EQ(beat.size(), 2u);
    // The allowance grows with the length of the beat: 1.5 ms at 250 ms, but 101 ms at 50000 ms.
    EXPECT_NEAR(beat[1].Time - beat[0].Time, c.BeatMs, c.BeatMs * 0.002 + 1);
  }
}

TEST_F(MidiPlayTest, LeadingSilenceIsSkippedToHalfABeatBeforeTheFirstNote) {
  SmfTrack track;
  track.Event(0, {0xC0, 5}).Event(4800, noteOn(0, 60)).EndOfTrack(480);
  LoadAndPlay(BuildSmf(480, {track}));
  // The position is right as soon as Play returns, before any time has passed.
  EXPECT_EQ(player_->SongPosition(), 4800 - 240);
  out_->Advance(1000);
  auto messages = out_->Messages();
  // The program change lies in the skipped stretch but must still go out, on the first tick, so
  // that the note sounds with its instrument.
  auto program = std::find_if(messages.begin(), messages.end(), [](auto& m) { return m.Status() == 0xC0; });
  ASSERT_NE(program, messages.end());
  EXPECT_EQ(program->Time, kFirstSongTick);
  auto notes = out_->NotesOn();
  ASSERT_EQ(notes.size(), 1u);
  // The remaining 240 ticks are half a beat, or 250 ms.
  EXPECT_NEAR(notes[0].Time, kFirstSongTick + 250, 1);
}

TEST_F(MidiPlayTest, SongLoopsFromControllerOneElevenOrFromItsStart) {
  struct Case {
    const char* Name;
    bool WithLoopPoint;
    std::vector<int> ExpectedKeys;  // the first notes heard
  };
  for (const Case& c : {Case{"from the start", false, {60, 62, 60, 62, 60}},
                        Case{"from the loop point", true, {60, 62, 62, 62, 62}}}) {
    SCOPED_TRACE(c.Name);
    SmfTrack track;
    // The plain case has a harmless controller in the same place, so both songs have the same
    // length and number of events.
    track.Event(0, noteOn(0, 60)).Event(240, c.WithLoopPoint ? cc(0, 111, 0) : cc(0, 1, 0))
        .Event(240, noteOn(0, 62)).EndOfTrack(480);
    LoadAndPlay(BuildSmf(480, {track}));
    EXPECT_FALSE(player_->Ended());
    // 960 ticks are two beats of 500 ms. Two milliseconds short of that the end must not be
    // reported yet.
    out_->Advance(kFirstSongTick + 998);
    EXPECT_FALSE(player_->Ended()) << "the end (960 ticks) is reached only at 1000 ms";
    // Enough for five notes either way: a pass from the start takes 1000 ms, one from the loop
    // point at tick 240 takes 750 ms.
    out_->Advance(4000);
    EXPECT_TRUE(player_->Ended());
    EXPECT_TRUE(player_->Playing());
    auto notes = out_->NotesOn();
    ASSERT_GE(notes.size(), c.ExpectedKeys.size());
    for (size_t i = 0; i < c.ExpectedKeys.size(); ++i) EXPECT_EQ(notes[i].Data1(), c.ExpectedKeys[i]) << i;
  }
}

TEST_F(MidiPlayTest, LoopPointAtTheEndPlaysOnceThenStaysSilent) {
  SmfTrack track;
  // The loop point is the last event added, at tick 960, so there is nothing behind it to repeat.
  // A player that went back to the start instead would record more than two notes in five seconds.
  track.Event(0, noteOn(0, 60)).Event(480, noteOn(0, 62)).Event(480, cc(0, 111, 0));
  LoadAndPlay(BuildSmf(480, {track}));
  out_->Advance(5000);
  EXPECT_TRUE(player_->Ended());
  EXPECT_TRUE(player_->Playing());
  EXPECT_EQ(out_->NotesOn().size(), 2u);
}

TEST_F(MidiPlayTest, VolumeScalesEveryChannelVolumeTheSongSetsAndFadesStepAtMostEvery100Ms) {
  SmfTrack track;
  // The second volume comes at tick 960, one second into the song. The end at tick 48960 is more
  // than 50 seconds away, so the song does not loop during the fade.
  track.Event(0, cc(2, 7, 100)).Event(0, noteOn(2, 60)).Event(960, cc(2, 7, 80)).Event(0, cc(2, 10, 64))
      .EndOfTrack(48000);
  LoadAndPlay(BuildSmf(480, {track}));
  player_->SetVolume(50);
  player_->SetBalance(0);
  out_->Advance(kFirstSongTick + 1100);
  std::vector<int> volumes;
  for (auto& m : out_->Controllers(7, 2)) volumes.push_back(m.Data2());
  EXPECT_EQ(volumes, (std::vector<int>{50, 50, 40}));  // start stage, song's 100, song's 80
  auto pans = out_->Controllers(10, 2);
  ASSERT_EQ(pans.size(), 2u);
  EXPECT_EQ(pans[0].Data2(), 0);  // 64 + 2 * 0 - 100, limited to 0
  EXPECT_EQ(pans[1].Data2(), 0);

  out_->Clear();
  player_->SetVolume(100);
  uint32_t fadeStart = out_->NowMs();
  player_->FadeOut(3000);
  out_->Advance(3500);
  auto fade = out_->Controllers(7, 2);
  // With steps at least 100 ms apart a fade of 3000 ms has room for about 30, so 20 shows that it
  // is gradual.
  ASSERT_GE(fade.size(), 20u);
  for (size_t i = 1; i < fade.size(); ++i) {
    EXPECT_LE(fade[i].Data2(), fade[i - 1].Data2());
    // The gap after the first message is left out, because SetVolume asks for a change of its own
    // right before the fade begins.
    if (i > 1) {
      EXPECT_GE(fade[i].Time - fade[i - 1].Time, 100u);
    }
  }
  EXPECT_EQ(fade.back().Data2(), 0);
  // Silence may not come before the whole fade time has passed.
  EXPECT_GE(fade.back().Time, fadeStart + 3000);
  EXPECT_EQ(player_->FadeLevel(), 0);
  // Halfway: level 50 of volume 80.
  auto half = std::find_if(fade.begin(), fade.end(), [&](auto& m) { return m.Time >= fadeStart + 1500; });
  ASSERT_NE(half, fade.end());
  EXPECT_NEAR(half->Data2(), 40, 2);
}

TEST_F(MidiPlayTest, FadeInStartsSilentAndReachesFullLevel) {
  LoadAndPlay(BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60)).EndOfTrack(96000)}));
  player_->FadeIn(1000);
  EXPECT_EQ(player_->FadeLevel(), 0);
  out_->Advance(kFirstSongTick);
  auto first = out_->Controllers(7, 0);
  ASSERT_EQ(first.size(), 1u);
  // The start sequence sends the volumes after 120 ms. A fade of 1000 ms stands at about 12 by
  // then, and 15 leaves a little room.
  EXPECT_LE(first[0].Data2(), 15);
  // Brings the time to 1141 ms, past the end of the fade.
  out_->Advance(1000);
  EXPECT_EQ(player_->FadeLevel(), 100);
  EXPECT_EQ(out_->Controllers(7, 0).back().Data2(), 100);
}

TEST_F(MidiPlayTest, StopReleasesEveryChannel) {
  LoadAndPlay(BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60)).EndOfTrack(960)}));
  out_->Advance(300);
  out_->Clear();
  player_->Stop();
  EXPECT_FALSE(player_->Playing());
  EXPECT_FALSE(player_->Ended());
  // Only channel 0 played, yet every channel gets its pedal released (controller 64) and its notes
  // switched off (controller 123), once each.
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(out_->Controllers(64, channel).size(), 1u);
    EXPECT_EQ(out_->Controllers(123, channel).size(), 1u);
  }
  out_->Clear();
  // Time goes on after the stop, and nothing more may be sent.
  out_->Advance(500);
  EXPECT_TRUE(out_->Messages().empty());
}

TEST_F(MidiPlayTest, SystemExclusiveGoesOutAndHoldsTheRestOfItsTick) {
  SmfTrack track;
  // In the file a length follows the 0xF0. The 4 counts only the bytes after it, so the message
  // sent has five bytes, without the length.
  track.Event(0, {0xF0, 0x04, 0x41, 0x10, 0x42, 0xF7}).Event(0, noteOn(0, 60)).EndOfTrack(960);
  LoadAndPlay(BuildSmf(480, {track}));
  out_->Advance(kFirstSongTick + 5);
  auto messages = out_->Messages();
  // The size tells the song's message from the six-byte one of the start sequence.
  auto sysEx = std::find_if(messages.begin(), messages.end(),
                            [](auto& m) { return m.Long.size() == 5 && m.Long[0] == 0xF0; });
  ASSERT_NE(sysEx, messages.end());
  EXPECT_EQ(sysEx->Long, (std::vector<uint8_t>{0xF0, 0x41, 0x10, 0x42, 0xF7}));
  EXPECT_EQ(sysEx->Time, kFirstSongTick);
  ASSERT_EQ(out_->NotesOn().size(), 1u);
  // The note has the same song time as the message but goes out on the next tick, one millisecond
  // later.
  EXPECT_EQ(out_->NotesOn()[0].Time, kFirstSongTick + 1);
}

TEST_F(MidiPlayTest, TracksMergeInTimeOrderWithTheLowerTrackFirstOnTies) {
  SmfTrack a, b;
  // Times are differences from the event before: this track plays at 10 and 20, the other at 5, 20
  // and 20. At 20, key 3 of the first track must therefore come before keys 4 and 5.
  a.Event(10, noteOn(0, 1)).Event(10, noteOn(0, 3)).EndOfTrack(0);
  b.Event(5, noteOn(1, 0)).Event(15, noteOn(1, 4)).Raw({0x00, 5, 100}).EndOfTrack(0);  // running status
  Load(BuildSmf(96, {a, b}));
  std::vector<std::pair<int, int>> order;
  // The status is in the lowest byte of Message and the key in the byte above it.
  for (const TMidiEvent& e : player_->Events())
    if ((e.Message & 0xF0) == 0x90) order.push_back({e.Time, static_cast<int>((e.Message >> 8) & 0x7F)});
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{5, 0}, {10, 1}, {20, 3}, {20, 4}, {20, 5}}));
}

TEST_F(MidiPlayTest, BrokenStructureIsAnInvalidMidiFile) {
  // Positions changed below: 0 is the start of MThd, 7 the last byte of the header length, 11 that
  // of the track count, 14 the start of MTrk and 18 the first byte of the track length.
  auto good = BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60)).EndOfTrack(0)});
  struct Case { const char* Name; std::vector<uint8_t> Bytes; };
  std::vector<Case> cases;
  auto noHeader = good;
  noHeader[0] = 'X';
  cases.push_back({"no MThd", noHeader});
  auto longHeader = good;
  longHeader[7] = 7;
  cases.push_back({"header length 7", longHeader});
  auto noTrack = good;
  noTrack[14] = 'X';
  cases.push_back({"no MTrk", noTrack});
  cases.push_back({"track too short for its delta", BuildSmf(480, {SmfTrack()})});
  auto truncated = good;
  // The track's length stays as it was, so it now promises two bytes more than the file has.
  truncated.resize(truncated.size() - 2);
  cases.push_back({"shorter than its track", truncated});
  auto missingTrack = BuildSmf(480, {SmfTrack().Event(0, noteOn(0, 60))});
  missingTrack[11] = 2;
  cases.push_back({"fewer tracks than announced", missingTrack});
  auto huge = good;
  // 0x7F is the highest first byte that keeps a signed 32-bit length positive, so a check for
  // negative lengths alone would let it through.
  huge[18] = 0x7F;  // track length near 2 GiB
  cases.push_back({"track length beyond the file", huge});
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_THROW(Load(c.Bytes), EInvalidMidiFile);
    // A failed load leaves no events behind.
    EXPECT_TRUE(player_->Events().empty());
  }
  // A file that cannot be opened is a different error from one with bad content.
  EXPECT_THROW(player_->LoadFile(folder_.Path() + "missing.mid"), EFileOpenError);
}

TEST_F(MidiPlayTest, SongsThatCannotBeMergedLoadEmptyAndPlayNothing) {
  struct Case { const char* Name; int Division; SmfTrack Track; };
  // Here the chunks are intact and only the events inside are wrong, so loading does not throw but
  // yields an empty song. For instance, a tempo needs three bytes and gets two, and a text
  // announces 0x40 bytes with one present. A division of 0 gives no ticks per beat to derive times
  // from.
  std::vector<Case> cases = {
      {"data byte without running status", 480, SmfTrack().Raw({0x00, 0x3C, 0x40})},
      {"tempo of length 2", 480, SmfTrack().Event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1})},
      {"tempo of 0", 480, SmfTrack().Tempo(0, 0).Event(0, noteOn(0, 60))},
      {"meta longer than its track", 480, SmfTrack().Event(0, {0xFF, 0x01, 0x40, 'a'})},
      {"system exclusive longer than its track", 480, SmfTrack().Event(0, {0xF0, 0x7F, 0x01})},
      {"note cut off", 480, SmfTrack().Event(0, {0x90, 0x3C})},
      {"no events", 480, SmfTrack().Delta(0)},
      {"division 0", 0, SmfTrack().Event(0, noteOn(0, 60)).EndOfTrack(480)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(BuildSmf(c.Division, {c.Track}));
    EXPECT_TRUE(player_->Events().empty());
    // Playing an empty song is allowed, but it does not count as playing.
    player_->Play();
    EXPECT_FALSE(player_->Playing());
  }
}

TEST_F(MidiPlayTest, MoreThan100000EventsEmptiesTheSong) {
  for (int count : {TMidiPlayer::kMaxEvents, TMidiPlayer::kMaxEvents + 1}) {
    SmfTrack track;
    track.Event(0, noteOn(0, 60));
    // Each note after the first is just a delta, key and velocity that reuse the status before. No
    // end-of-track event is added, so the number of events is exactly `count`.
    for (int i = 1; i < count; ++i) track.Raw({0x00, 0x3C, 0x40});  // running status
    Load(BuildSmf(480, {track}));
    // At the limit the song is kept whole; one event more discards all of it rather than cutting
    // it short.
    EXPECT_EQ(player_->Events().size(), count == TMidiPlayer::kMaxEvents ? static_cast<size_t>(count) : 0u);
  }
}

// The tick runs on the mixing thread while the main thread controls the player.
TEST(MidiPlayThreads, ControlCallsRaceNoTick) {
  auto out = std::make_unique<RecordingMidiOut>();
  RecordingMidiOut* recording = out.get();
  TMidiPlayer player(std::move(out));
  test::TempFolder folder;
  SmfTrack track;
  for (int i = 0; i < 200; ++i) track.Event(24, noteOn(i % 16, 40 + i % 40)).Event(0, cc(i % 16, 7, i % 128));
  // After 200 notes, at tick 4800, comes a loop point with a tail of 58 ticks, so a song that gets
  // this far repeats the system exclusive message and the tempo change.
  track.Event(0, cc(0, 111, 0)).Event(24, {0xF0, 0x02, 0x7F, 0xF7}).Tempo(10, 300000).EndOfTrack(24);
  test::WriteFile(folder.Path() + "a.mid", BuildSmf(96, {track}));
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop) recording->Advance(5);
  });
  for (int round = 0; round < 200; ++round) {
    // Sometimes loads over a song that is still playing: round 19 does not stop it, and round 20
    // loads again.
    if (round % 20 == 0) player.LoadFile(folder.Path() + "a.mid");
    player.Play();
    player.SetVolume(round % 100);
    player.SetBalance(round % 100);
    player.SetTempo(50 + round);
    player.FadeIn(round);
    std::this_thread::yield();
    player.FadeOut(round);
    (void)player.SongPosition();
    (void)player.Ended();
    if (round % 3 == 0) player.Stop();
  }
  // The mixer uses the output, which the player owns, so it has to be stopped and joined before
  // the player is destroyed at the end of the test.
  stop = true;
  mixer.join();
  // There is nothing to compare. The test passes by finishing without a crash or deadlock, and a
  // thread sanitizer can report races during it.
  SUCCEED();
}

// A looping song through the synthesizer, rendered as the game would hear it.
TEST(MidiPlayRender, LoopingSongIsAudibleThroughTheSynthesizer) {
  auto settings = platform::CreateMemorySettingsStore();
  settings->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  if (platform::FindSoundFont(*settings).empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  test::ManualClock clock;
  test::TempFolder folder;
  SmfTrack track;
  track.Event(0, {0xC0, 0}).Event(0, cc(0, 7, 110));
  for (int bar = 0; bar < 2; ++bar) {
    // The loop point opens the second bar at tick 960, so the first second is heard once and the
    // second one repeats.
    if (bar == 1) track.Event(0, cc(0, 111, 0));
    for (int key : {60, 64, 67, 72}) track.Event(0, noteOn(0, key)).Event(240, {0x80, static_cast<uint8_t>(key), 0});
  }
  track.EndOfTrack(0);
  test::WriteFile(folder.Path() + "loop.mid", BuildSmf(480, {track}));
  std::string wav = folder.Path() + "out.wav";
  {
    auto device = platform::CreateHeadlessAudioDevice(clock);
    device->AttachWavWriter(wav);
    // Declared after the device, so the player and its output are destroyed first. Both are gone
    // before the recording is read.
    TMidiPlayer player(platform::CreateMidiOut(*device, *settings));
    player.LoadFile(folder.Path() + "loop.mid");
    player.Play();
    for (int ms = 0; ms < 6000; ms += 10) {
      clock.SleepMs(10);
      device->Update();
    }
    EXPECT_TRUE(player.Ended());
  }
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Six seconds of four-byte stereo frames after the 44-byte header. The exact size also makes the
  // indexing below stay inside the data.
  ASSERT_EQ(bytes.size(), 44u + 6 * platform::kMixRate * 4);
  // Every half second after the start sequence is audible: the song (2 s) loops without gaps.
  for (int window = 1; window < 12; ++window) {
    double sum = 0;
    // Each window is half a second. Window 0 holds the start sequence and is left out, and window
    // 11 ends exactly at six seconds.
    int frames = platform::kMixRate / 2;
    for (int i = 0; i < frames; ++i) {
      size_t at = 44 + (static_cast<size_t>(window) * frames + i) * 4;
      double v = static_cast<int16_t>((bytes[at] & 0xFF) | (bytes[at + 1] << 8)) / 32768.0;
      sum += v * v;
    }
    EXPECT_GT(std::sqrt(sum / frames), 0.01) << "window " << window;
  }
}

// The sound font loads beside the start-up; what is heard must not depend on
// when that ended: a song started at once and one started after the loading
// had long ended sound the same, silence before them included.
TEST(MidiPlayRender, TheSoundDoesNotDependOnWhenTheSoundFontLoaded) {
  auto settings = platform::CreateMemorySettingsStore();
  settings->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  if (platform::FindSoundFont(*settings).empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  test::TempFolder folder;
  SmfTrack track;
  track.Event(0, {0xC0, 0});
  for (int key : {60, 64, 67}) track.Event(0, noteOn(0, key)).Event(240, {0x80, static_cast<uint8_t>(key), 0});
  track.EndOfTrack(0);
  test::WriteFile(folder.Path() + "song.mid", BuildSmf(480, {track}));
  auto render = [&](bool late) {
    test::ManualClock clock;
    const std::string wav = folder.Path() + (late ? "late.wav" : "early.wav");
    {
      auto device = platform::CreateHeadlessAudioDevice(clock);
      device->AttachWavWriter(wav);
      TMidiPlayer player(platform::CreateMidiOut(*device, *settings));
      // This is real time, which lets the font finish loading. The manual clock stands still
      // meanwhile, so no sound is rendered and both recordings keep the same time line.
      if (late) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      for (int ms = 0; ms < 1200; ms += 10) {
        // Both runs start the song at 100 ms on the manual clock, so the recordings can be
        // compared byte by byte.
        if (ms == 100) {
          player.LoadFile(folder.Path() + "song.mid");
          player.Play();
        }
        clock.SleepMs(10);
        device->Update();
      }
    }
    std::ifstream in(wav, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::vector<char> early = render(false);
  ASSERT_EQ(early.size(), 44u + 12 * platform::kMixRate / 10 * 4);
  // Compared inside EXPECT_TRUE so that a difference does not print the contents of both
  // recordings.
  EXPECT_TRUE(early == render(true));
  // Audible once the song has started.
  EXPECT_TRUE(std::any_of(early.begin() + 44 + platform::kMixRate / 5 * 4, early.end(), [](char c) { return c != 0; }));
}

// A reset, or a GM reset among the system-exclusive messages, must not
// change how the synthesizer sounds: a chord after one is rendered as on a
// synthesizer that never had any.
TEST(MidiPlayRender, AResetLeavesTheSoundAsItWas) {
  auto settings = platform::CreateMemorySettingsStore();
  settings->WriteString("Audio", "SoundFont", "/usr/share/sounds/sf2/TimGM6mb.sf2");
  if (platform::FindSoundFont(*settings).empty()) GTEST_SKIP() << "no General MIDI sound font installed";
  test::TempFolder folder;
  const uint8_t gmSystemOn[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  enum { kNone, kReset, kGmSystemOn };
  // Renders the same chord after nothing, after a reset or after a GM System On, each time with a
  // new clock, device and output, so that only the step in between can make a difference.
  auto render = [&](int before) {
    test::ManualClock clock;
    const std::string wav = folder.Path() + "render" + std::to_string(before) + ".wav";
    {
      auto device = platform::CreateHeadlessAudioDevice(clock);
      device->AttachWavWriter(wav);
      std::unique_ptr<platform::MidiOut> out = platform::CreateMidiOut(*device, *settings);
      // The status is in the low byte and the data byte above it: this selects program 0x40 on
      // channel 0.
      out->ShortMessage(0x000040C0);  // a program the chord does not use
      if (before == kReset) out->Reset();
      if (before == kGmSystemOn) out->LongMessage(gmSystemOn, sizeof gmSystemOn);
      // Selects the chord's program in all three runs, so that the reset's effect on the program
      // does not show in the comparison.
      out->ShortMessage(0x000000C0);
      // The shift binds tighter than the `|`: key 61 gives 0x00643D90, a note on channel 0 with
      // velocity 100.
      for (uint32_t key : {61u, 66u, 70u, 75u}) out->ShortMessage(0x00640090 | key << 8);
      for (int ms = 0; ms < 400; ms += 10) {
        clock.SleepMs(10);
        device->Update();
      }
    }
    std::ifstream in(wav, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::vector<char> plain = render(kNone);
  // Guards the comparisons below, which would also hold if all the recordings were silent.
  ASSERT_TRUE(std::any_of(plain.begin() + 44, plain.end(), [](char c) { return c != 0; }));
  EXPECT_TRUE(render(kReset) == plain);
  EXPECT_TRUE(render(kGmSystemOn) == plain);
}

}  // namespace
}  // namespace veldra
