/*
 * Turns a MIDI file into one list of events in time order and plays it tick by tick. LoadFile
 * parses the tracks and merges them into song_; Play then resets the playing state, and Tick runs
 * a timed start sequence before it moves the song position and sends the events that are due. Play
 * puts volume, balance, tempo and fade back to their defaults, so callers set these after it. The
 * song and the playing state are shared under mutex_, which Tick only tries to take, so a tick
 * never waits for a caller.
 */
#include "sound/MidiPlay.h"
#include "platform/FileLookup.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <queue>

namespace veldra {

namespace {

// Stands at index 0 of every song's SysEx list, an empty song's too, so Tick can send SysEx[0]
// without a test and the file's own messages start at index 1.
const std::vector<uint8_t> kGmSystemOn = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Bytes of one track inside the file.
struct TrackCursor {
  // Points into the file's bytes, which must outlive the cursor. It moves together with Left, and
  // each read tests Left first.
  const uint8_t* Data = nullptr;
  size_t Left = 0;
  // 0 until the track's first channel message; a data byte in the place of a status is refused
  // until then.
  uint8_t RunningStatus = 0;
  // Ticks from the start of the song to the next event, in 64 bits so that the sum can be tested
  // against INT32_MAX after adding.
  int64_t Time = 0;

  bool byte(uint8_t& b) {
    if (Left == 0) return false;
    b = *Data++;
    --Left;
    return true;
  }
  // Variable-length quantity: 7 bits a byte, high bit set on all but the last; at most four bytes.
  bool quantity(uint32_t& value) {
    // The bytes 0x81 0x48 give (1 << 7) | 0x48 = 200. A fourth byte with its high bit still set
    // makes the read fail.
    value = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!byte(b)) return false;
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool bytes(uint32_t count, std::vector<uint8_t>& out) {
    if (count > Left) return false;
    out.insert(out.end(), Data, Data + count);
    Data += count;
    Left -= count;
    return true;
  }
};

// The bytes 0x01 0xE0 give 480. At most four bytes fit the result.
uint32_t bigEndian(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

struct MergeResult {
  std::vector<TMidiEvent>& Events;
  std::vector<std::vector<uint8_t>>& SysEx;
  int32_t& LoopTime;
  int32_t& LoopIndex;
};

// Expects the cursor just past a delta time. Reads one event, then the following delta, so that
// track.Time is already that of the next event when mergeTracks queues the track again. False
// means malformed data or too many events, and parse then drops the whole song.
bool readEvent(TrackCursor& track, MergeResult& song) {
  TMidiEvent event;
  event.Time = static_cast<int32_t>(track.Time);
  uint8_t status;
  if (!track.byte(status)) return false;
  if (status == 0xFF) {
    uint8_t type;
    uint32_t length;
    if (!track.byte(type) || !track.quantity(length) || length > track.Left) return false;
    // Data starts with the status and the type, so the tempo bytes begin at index 2. For 07 A1 20
    // the tempo is 500000 microseconds a quarter note, or 120 beats a minute.
    event.Data = {status, type};
    track.bytes(length, event.Data);
    if (type == 0x51) {
      if (length != 3) return false;
      event.Tempo = static_cast<int32_t>(bigEndian(&event.Data[2], 3));
      if (event.Tempo == 0) return false;  // would stop time
    }
  } else if (status >= 0xF0) {
    uint32_t length;
    if (!track.quantity(length) || length > track.Left) return false;
    event.Data = {status};
    track.bytes(length, event.Data);
    if (status == 0xF0) {
      // Taken before the push, so it is the index the message is about to get.
      event.SysExIndex = static_cast<int32_t>(song.SysEx.size());
      song.SysEx.push_back(event.Data);
    }
  } else {
    uint8_t first, second = 0;
    // Running status: a byte below 0x80 is already the first data byte of a message that repeats
    // the last channel status. Meta and system events leave RunningStatus as it was.
    if (status < 0x80) {
      if (track.RunningStatus == 0) return false;
      first = status;
      status = track.RunningStatus;
    } else {
      track.RunningStatus = status;
      if (!track.byte(first)) return false;
    }
    // Program change (0xC0) and channel pressure (0xD0) carry one data byte; second then stays 0.
    bool oneByte = status >= 0xC0 && status <= 0xDF;
    if (!oneByte && !track.byte(second)) return false;
    // Status in the low byte, then the data bytes: note 60 at velocity 100 on channel 0 is
    // 0x643C90.
    event.Message = status | (first & 0x7Fu) << 8 | (second & 0x7Fu) << 16;
    // Controller 111 marks the start of the loop, and a later one replaces an earlier one. The
    // loop index is that of the first event at the same time, so events merged before the marker
    // on that tick are repeated as well; if there is none, it is the index this event is about to
    // get.
    if ((status & 0xF0) == 0xB0 && first == 111) {
      song.LoopTime = event.Time;
      auto at = std::find_if(song.Events.begin(), song.Events.end(),
                             [&](const TMidiEvent& e) { return e.Time >= event.Time; });
      song.LoopIndex = static_cast<int32_t>(at - song.Events.begin());
    }
  }
  if (song.Events.size() >= static_cast<size_t>(TMidiPlayer::kMaxEvents)) return false;
  song.Events.push_back(std::move(event));
  if (track.Left > 0) {
    uint32_t delta;
    if (!track.quantity(delta)) return false;
    track.Time += delta;
    if (track.Time > INT32_MAX) return false;
  }
  return true;
}

// Takes the track with the earliest next event (the lower track on a tie) until every track is read.
bool mergeTracks(std::vector<TrackCursor>& tracks, MergeResult& song) {
  using Next = std::pair<int64_t, size_t>;
  std::priority_queue<Next, std::vector<Next>, std::greater<Next>> queue;
  // Each track has at most one entry in the queue, the time of its next event.
  for (size_t i = 0; i < tracks.size(); ++i)
    if (tracks[i].Left > 0) queue.push({tracks[i].Time, i});
  while (!queue.empty()) {
    size_t i = queue.top().second;
    queue.pop();
    if (!readEvent(tracks[i], song)) return false;
    if (tracks[i].Left > 0) queue.push({tracks[i].Time, i});
  }
  return !song.Events.empty();
}

}  // namespace

TMidiPlayer::TMidiPlayer(std::unique_ptr<platform::MidiOut> out) : out_(std::move(out)) {
  song_.SysEx = {kGmSystemOn};
  // Comes last, when song_ already has the SysEx[0] that Tick relies on.
  out_->SetSequencer(static_cast<platform::MidiSequencer*>(this));
}

TMidiPlayer::~TMidiPlayer() {
  // The notes are silenced while the output is still attached; then out_ gives up its pointer to
  // this object before the members go.
  Stop();
  out_->SetSequencer(nullptr);
  out_->Reset();
}

// Damaged headers or track bounds throw, while damaged events give a song without events, which
// Play ignores. The format word at bytes 8 and 9 is not read: all tracks are merged as sounding
// together.
TMidiPlayer::Song TMidiPlayer::parse(const std::vector<uint8_t>& file) {
  size_t pos = 0;
  // pos never passes the end of the file, so the unsigned subtraction cannot wrap.
  auto need = [&](size_t n) {
    if (file.size() - pos < n) throw EInvalidMidiFile();
  };
  need(14);
  if (std::memcmp(&file[0], "MThd", 4) != 0 || bigEndian(&file[4], 4) != 6) throw EInvalidMidiFile();
  uint32_t trackCount = bigEndian(&file[10], 2);
  Song song;
  song.Division = static_cast<int32_t>(bigEndian(&file[12], 2));
  song.SysEx = {kGmSystemOn};
  pos = 14;
  std::vector<TrackCursor> tracks;
  // The count is capped by the 8 bytes each track header needs: a 22-byte file claiming 65535
  // tracks reserves room for one.
  tracks.reserve(std::min<size_t>(trackCount, (file.size() - pos) / 8));
  for (uint32_t t = 0; t < trackCount; ++t) {
    need(8);
    if (std::memcmp(&file[pos], "MTrk", 4) != 0) throw EInvalidMidiFile();
    uint32_t length = bigEndian(&file[pos + 4], 4);
    pos += 8;
    need(length);
    TrackCursor track;
    track.Data = &file[pos];
    track.Left = length;
    uint32_t delta;
    if (!track.quantity(delta)) throw EInvalidMidiFile();
    track.Time = delta;
    tracks.push_back(track);
    pos += length;
  }
  if (song.Division == 0) return song;  // time would never advance: plays nothing
  MergeResult result{song.Events, song.SysEx, song.LoopTime, song.LoopIndex};
  if (!mergeTracks(tracks, result)) {
    song.Events.clear();
    song.SysEx = {kGmSystemOn};
    song.LoopTime = song.LoopIndex = 0;
  }
  song.EndTime = song.Events.empty() ? 0 : song.Events.back().Time;
  return song;
}

void TMidiPlayer::LoadFile(const std::string& name) {
  // The old song is swapped out before the new file is read, so a failed read or parse leaves an
  // empty song. Reading and parsing run without the lock and hold up no tick.
  Stop();
  {
    Song empty;  // the old song is freed after the lock is released
    empty.SysEx = {kGmSystemOn};
    std::lock_guard lock(mutex_);
    std::swap(song_, empty);
  }
  fileName_ = name;
  std::vector<uint8_t> file = platform::ReadFileBytes(name);
  Song song = parse(file);
  for (int channel = 0; channel < 16; ++channel) controller(channel, 121, 0);
  std::lock_guard lock(mutex_);
  std::swap(song_, song);  // song_ was empty: nothing is freed under the lock
}

void TMidiPlayer::Play() {
  std::lock_guard lock(mutex_);
  stopLocked();
  if (song_.Events.empty()) return;
  eventPosition_ = songPosition_ = tickRemainder_ = 0;
  balance_ = 50;
  volume_ = 100;
  tempoPercent_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  std::fill(std::begin(stages_), std::end(stages_), false);
  tempo_ = 500000;
  // The first tempo in the song applies from its start, wherever it stands; without one it is 120
  // beats a minute.
  for (const TMidiEvent& e : song_.Events)
    if (e.Tempo > 0) {
      tempo_ = e.Tempo;
      break;
    }
  computeEffectiveTempo();
  // Skips leading silence: the position starts half a quarter note before the first note, loop
  // marker or system message. With a division of 480 and a first note at 1920 that is 1680.
  // eventPosition_ stays 0, so the setup events before it are still sent.
  for (const TMidiEvent& e : song_.Events) {
    uint32_t status = e.Message & 0xF0;
    bool sysEx = !e.Data.empty() && e.Data[0] != 0xFF;
    if (status == 0x90 || (status == 0xB0 && ((e.Message >> 8) & 0xFF) == 111) || sysEx) {
      songPosition_ = std::max(0, e.Time - song_.Division / 2);
      break;
    }
  }
  std::fill(std::begin(channelVolumes_), std::end(channelVolumes_), 100);
  std::fill(std::begin(channelPans_), std::end(channelPans_), 64);
  playing_ = true;
  ended_ = false;
  startTime_ = lastTick_ = out_->NowMs();
}

void TMidiPlayer::Stop() {
  std::lock_guard lock(mutex_);
  stopLocked();
}

void TMidiPlayer::stopLocked() {
  if (!playing_) return;
  playing_ = ended_ = false;
  for (int channel = 0; channel < 16; ++channel) {
    // The sustain pedal goes up before all notes are switched off; held down, it would let them
    // ring on.
    controller(channel, 64, 0);
    controller(channel, 123, 0);
  }
}

void TMidiPlayer::FadeIn(int ms) {
  std::lock_guard lock(mutex_);
  uint32_t now = out_->NowMs();
  fadingOut_ = false;
  fadingIn_ = ms > 0;
  fadeDuration_ = std::max(ms, 0);
  fadeStartLevel_ = 0;
  fadeLevel_ = ms > 0 ? 0 : 100;
  fadeStart_ = now;
  // Before stage 3 of the start sequence nothing is sent; that stage sends the volumes with the
  // fade as it then stands.
  if (stages_[3]) applyVolumes(now);
}

void TMidiPlayer::FadeOut(int ms) {
  std::lock_guard lock(mutex_);
  uint32_t now = out_->NowMs();
  fadingIn_ = false;
  fadingOut_ = ms > 0;
  fadeDuration_ = std::max(ms, 0);
  // Starts from the present level, but the step is measured against 100: from level 60 a fade of
  // 1000 ms is silent after 600 ms.
  fadeStartLevel_ = fadeLevel_;
  if (ms <= 0) fadeLevel_ = 0;
  fadeStart_ = now;
  if (stages_[3]) applyVolumes(now);
}

void TMidiPlayer::SetVolume(int volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(volume, 0, 100);
  if (stages_[3]) applyVolumes(out_->NowMs());
}

void TMidiPlayer::SetBalance(int balance) {
  std::lock_guard lock(mutex_);
  balance_ = std::clamp(balance, 0, 100);
  if (stages_[4]) applyPans();
}

void TMidiPlayer::SetTempo(int tempo) {
  std::lock_guard lock(mutex_);
  // The lower bound of 1 also keeps the division in computeEffectiveTempo from being by zero.
  tempoPercent_ = std::clamp(tempo, 1, 10000);
  computeEffectiveTempo();
}

bool TMidiPlayer::Playing() {
  std::lock_guard lock(mutex_);
  return playing_;
}

bool TMidiPlayer::Ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

int32_t TMidiPlayer::SongPosition() {
  std::lock_guard lock(mutex_);
  return songPosition_;
}

int TMidiPlayer::FadeLevel() {
  std::lock_guard lock(mutex_);
  return fadeLevel_;
}

// Keeps the per-tick arithmetic in 32 bits: the tempo is rounded down to a
// multiple of a small divisor whose quotient fits 16 bits.
void TMidiPlayer::computeEffectiveTempo() {
  int32_t v = static_cast<int32_t>(static_cast<int64_t>(tempo_) * 100 / tempoPercent_);
  int32_t best = 0, bestRemainder = 0;
  for (int32_t d = 1; d <= 128; ++d) {
    if (v / d >= 65536) continue;
    // The smallest remainder wins, and the smaller divisor on a tie. 500000 first fits with 8, as
    // 62500 without a remainder, and so stays exact.
    if (best == 0 || v % d < bestRemainder) {
      best = d;
      bestRemainder = v % d;
    }
  }
  // Reached from 8388608 up, where even v / 128 is 65536 or more.
  if (best == 0) best = 1024;
  // At least 1, because Tick divides by it.
  effectiveTempo_ = std::max((v / best) * best, 1);
}

void TMidiPlayer::controller(int channel, int number, int value) {
  out_->ShortMessage(0xB0u | channel | static_cast<uint32_t>(number) << 8 | static_cast<uint32_t>(value) << 16);
}

void TMidiPlayer::applyVolumes(uint32_t now) {
  if (fadingIn_ || fadingOut_) {
    // 400 ms into a fade of 2000 ms the step is 20. The fade flags are set only for a positive
    // duration, so this never divides by zero.
    int step = static_cast<int>(std::lrint(static_cast<double>(now - fadeStart_) * 100.0 / fadeDuration_));
    if (fadingIn_) {
      fadeLevel_ = fadeStartLevel_ + step;
      if (fadeLevel_ >= 100) {
        fadeLevel_ = 100;
        fadingIn_ = false;
      }
    } else {
      fadeLevel_ = fadeStartLevel_ - step;
      if (fadeLevel_ <= 0) {
        fadeLevel_ = 0;
        fadingOut_ = false;
      }
    }
  }
  for (int channel = 0; channel < 16; ++channel) {
    // Channel volume 100 at music volume 50 and fade level 50 gives 50, then 25.
    long scaled = std::lrint(channelVolumes_[channel] * volume_ / 100.0);
    scaled = std::lrint(scaled * fadeLevel_ / 100.0);
    controller(channel, 7, static_cast<int>(std::clamp(scaled, 0L, 127L)));
  }
  lastVolumeUpdate_ = now;
}

void TMidiPlayer::applyPans() {
  // Balance 50 leaves the song's pan alone. At 75 a pan of 64 becomes 114, and at 100 it is held
  // at 127.
  for (int channel = 0; channel < 16; ++channel)
    controller(channel, 10, std::clamp(channelPans_[channel] + 2 * balance_ - 100, 0, 127));
}

void TMidiPlayer::sendEvent(const TMidiEvent& event) {
  if (event.Message != 0) {
    int channel = event.Message & 0x0F, first = (event.Message >> 8) & 0x7F, second = (event.Message >> 16) & 0x7F;
    if ((event.Message & 0xF0) == 0xB0 && first == 7) {
      // The song's own value is kept unscaled, so that a later volume or fade change can be worked
      // out from it afresh.
      channelVolumes_[channel] = second;
      controller(channel, 7, std::clamp(second * volume_ / 100 * fadeLevel_ / 100, 0, 127));
    } else if ((event.Message & 0xF0) == 0xB0 && first == 10) {
      channelPans_[channel] = second;
      controller(channel, 10, std::clamp(second + 2 * balance_ - 100, 0, 127));
    } else {
      out_->ShortMessage(event.Message);
    }
  } else if (event.Tempo > 0) {
    tempo_ = event.Tempo;
    computeEffectiveTempo();
  }
}

void TMidiPlayer::Tick(uint32_t nowMs) {
  // A tick that misses the lock leaves lastTick_ alone, so the next one counts the lost time too.
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock() || !playing_) return;
  uint32_t elapsed = nowMs - lastTick_;
  lastTick_ = nowMs;
  uint32_t sinceStart = nowMs - startTime_;
  // The start sequence, one stage a tick.
  if (!stages_[0]) {
    if (sinceStart >= 50) {
      out_->LongMessage(song_.SysEx[0].data(), song_.SysEx[0].size());
      // Puts the start time exactly 50 ms back, so that a late tick does not shorten the gaps to
      // the later stages.
      startTime_ = nowMs - 50;
      stages_[0] = true;
    }
    return;
  }
  if (!stages_[1]) {
    stages_[1] = true;  // the system-on message above went out synchronously
    return;
  }
  if (!stages_[2]) {
    if (sinceStart >= 100) {
      for (int channel = 0; channel < 16; ++channel) {
        // Controllers 101 and 100 select the pitch bend range; 6 and 38 then set it to 2 semitones
        // and 0 cents.
        controller(channel, 101, 0);
        controller(channel, 100, 0);
        controller(channel, 6, 2);
        controller(channel, 38, 0);
      }
      stages_[2] = true;
    }
    return;
  }
  if (!stages_[3]) {
    if (sinceStart >= 120) {
      applyVolumes(nowMs);
      stages_[3] = true;
    }
    return;
  }
  if (!stages_[4]) {
    if (sinceStart >= 130) {
      applyPans();
      stages_[4] = true;
    }
    return;
  }
  if (sinceStart <= 140) return;

  // Whole ticks are taken and the rest carried over. At division 480 and tempo 500000, 10 ms make
  // 4800000: 9 ticks and 300000 left, so the next 10 ms make 10.
  int64_t n = static_cast<int64_t>(song_.Division) * 1000 * elapsed + tickRemainder_;
  songPosition_ = static_cast<int32_t>(std::min<int64_t>(songPosition_ + n / effectiveTempo_, INT32_MAX));
  tickRemainder_ = static_cast<int32_t>(n % effectiveTempo_);
  if ((fadingIn_ || fadingOut_) && nowMs - lastVolumeUpdate_ >= 100) applyVolumes(nowMs);
  const int32_t count = static_cast<int32_t>(song_.Events.size());
  while (eventPosition_ < count && song_.Events[eventPosition_].Time <= songPosition_) {
    const TMidiEvent& event = song_.Events[eventPosition_++];
    if (event.SysExIndex >= 0) {
      const std::vector<uint8_t>& message = song_.SysEx[event.SysExIndex];
      out_->LongMessage(message.data(), message.size());
      // Events still due wait for the next tick, as does the end-of-song test below.
      return;  // one long message a tick
    }
    sendEvent(event);
  }
  if (eventPosition_ >= count) {
    // A loop of no length is not taken, as it would send the same events at each tick. playing_
    // stays true either way, and ended_ stays set through the further passes until Play or Stop
    // clears it.
    if (song_.LoopTime < song_.EndTime) {
      eventPosition_ = song_.LoopIndex;
      songPosition_ = song_.Events[song_.LoopIndex].Time;
      tickRemainder_ = 0;
    }
    ended_ = true;
  }
}

}  // namespace veldra
