/*
 * Turns the bytes of a sound file into PCM and plays it through four device buffers used in turn.
 * Load fills the first buffer and duplicates it for the rest; Play then takes the next one, so a
 * new start does not cut off the previous one. Balance and tempo reach the device as soon as they
 * are set, but volume goes through Update, where it is combined with the fade level. Fades move on
 * only when Update runs: the player's Poll calls it for the music and the channels, and the fade
 * and volume setters call it themselves.
 */
#include "sound/WavePlayer.h"
#include "platform/FileLookup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Compatibility.h"
#include "platform/OggDecoder.h"

namespace veldra {

namespace {

constexpr int kTagPcm = 1, kTagAdpcm = 2;

// Little-endian on any host, for up to 4 bytes: the highest byte is shifted in first, so 22 56
// (hex) gives 0x5622 = 22050.
uint32_t le(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

int16_t le16s(const uint8_t* p) { return static_cast<int16_t>(le(p, 2)); }

// Walks the chunks from `pos` to the one named `id`; returns its body's offset
// and size. Skipped chunks carry a pad byte when their size is odd.
size_t findChunk(const std::vector<uint8_t>& file, size_t& pos, const char* id, uint32_t& size) {
  for (;;) {
    // `pos` never passes the end of the file, so this unsigned subtraction cannot wrap. Running
    // out of chunks also ends here.
    if (file.size() - pos < 8) throw EInvalidWaveFile();
    size = le(&file[pos + 4], 4);
    bool match = std::memcmp(&file[pos], id, 4) == 0;
    pos += 8;
    // Returns before the size is compared with the file, so the caller must check it.
    if (match) return pos;
    // In 64 bits, because a size of 0xFFFFFFFF plus its pad byte would wrap to 0 in 32.
    uint64_t skip = static_cast<uint64_t>(size) + (size & 1);
    if (skip > file.size() - pos) throw EInvalidWaveFile();
    pos += skip;
  }
}

bool validShape(int channels, uint32_t rate) { return (channels == 1 || channels == 2) && rate >= 1 && rate <= 192000; }

// Step multipliers in 256ths, indexed by the raw 4-bit code: 230 shrinks the step, 768 triples it.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// One channel's decoder state, loaded afresh from each block's header. Sample1 is the newest
// sample, Sample2 the one before it.
struct AdpcmChannel {
  int Coef1 = 0, Coef2 = 0, Delta = 0, Sample1 = 0, Sample2 = 0;

  // Predicts from the last two samples, then adds the signed code times the step. With
  // coefficients 256 and 0, Sample1 100 and Delta 16, code 15 counts as -1 and gives 84; the step
  // would become 14 and is held at 16.
  int16_t decode(int nibble) {
    int predicted = (Sample1 * Coef1 + Sample2 * Coef2) >> 8;
    int sample = std::clamp(predicted + (nibble >= 8 ? nibble - 16 : nibble) * Delta, -32768, 32767);
    // A valid stream keeps the step small; the cap only keeps a hostile one from overflowing.
    Delta = static_cast<int>(std::clamp<int64_t>((int64_t{kAdaptation[nibble]} * Delta) >> 8, 16, 1 << 24));
    Sample2 = Sample1;
    Sample1 = sample;
    return static_cast<int16_t>(sample);
  }
};

void put16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Microsoft ADPCM: blocks of a header per channel (predictor, step, two
// samples) and 4-bit codes, high nibble first, channels interleaved.
TWaveData decodeAdpcm(const uint8_t* fmt, uint32_t fmtSize, const uint8_t* data, uint32_t dataSize) {
  if (fmtSize < 22) throw EInvalidWaveFile();
  int channels = static_cast<int>(le(fmt + 2, 2));
  uint32_t rate = le(fmt + 4, 4);
  int blockAlign = static_cast<int>(le(fmt + 12, 2)), bits = static_cast<int>(le(fmt + 14, 2));
  if (!validShape(channels, rate) || bits != 4 || blockAlign < 7 * channels) throw EInvalidWaveFile();
  int samplesPerBlock = static_cast<int>(le(fmt + 18, 2));
  // Seven header bytes per channel give two frames, and each further byte holds two codes. A mono
  // block of 512 bytes holds at most 2 + 505 * 2 = 1012 frames.
  int maxPerBlock = 2 + (blockAlign - 7 * channels) * 2 / channels;
  if (samplesPerBlock < 2 || samplesPerBlock > maxPerBlock) throw EInvalidWaveFile();
  uint32_t coefCount = fmtSize >= 22 ? le(fmt + 20, 2) : 0;
  if (coefCount < 1 || fmtSize < 22 + 4 * coefCount) throw EInvalidWaveFile();
  const uint8_t* coefs = fmt + 22;

  TWaveData wave;
  wave.Format = {channels, static_cast<int>(rate), 16};
  uint64_t fullBlocks = dataSize / blockAlign;
  wave.Samples.reserve((fullBlocks + 1) * samplesPerBlock * channels * 2);
  // A short last block is still decoded if its headers are complete; a smaller remainder is
  // dropped.
  for (uint32_t offset = 0; offset + 7 * channels <= dataSize; offset += blockAlign) {
    const uint8_t* block = data + offset;
    int blockBytes = static_cast<int>(std::min<uint32_t>(blockAlign, dataSize - offset));
    int frames = std::min(samplesPerBlock, 2 + (blockBytes - 7 * channels) * 2 / channels);
    AdpcmChannel state[2];
    for (int c = 0; c < channels; ++c) {
      // The header is grouped by field, not by channel: all predictors, all steps, all newer
      // samples, then all older ones. Hence the offsets that grow with the channel count.
      uint32_t predictor = block[c];
      // Keeps the coefficient reads inside the fmt chunk.
      if (predictor >= coefCount) throw EInvalidWaveFile();
      state[c].Coef1 = le16s(coefs + 4 * predictor);
      state[c].Coef2 = le16s(coefs + 4 * predictor + 2);
      state[c].Delta = le16s(block + channels + 2 * c);
      state[c].Sample1 = le16s(block + 3 * channels + 2 * c);
      state[c].Sample2 = le16s(block + 5 * channels + 2 * c);
    }
    // Sample2 is the older of the two, so it is written first.
    for (int c = 0; c < channels; ++c) put16(wave.Samples, static_cast<int16_t>(state[c].Sample2));
    for (int c = 0; c < channels; ++c) put16(wave.Samples, static_cast<int16_t>(state[c].Sample1));
    const uint8_t* codes = block + 7 * channels;
    int nibbles = (frames - 2) * channels;
    for (int i = 0; i < nibbles; ++i) {
      int nibble = i % 2 == 0 ? codes[i / 2] >> 4 : codes[i / 2] & 0x0F;
      // Codes take turns between channels: in stereo the high nibble belongs to the first and the
      // low nibble to the second, in mono both go to the same state.
      put16(wave.Samples, state[i % channels].decode(nibble));
    }
  }
  return wave;
}

}  // namespace

// The search for data starts where fmt ends, so fmt has to come first in the file. Other chunks
// are skipped.
TWaveData parseWaveFile(const std::vector<uint8_t>& file) {
  if (file.size() < 12 || std::memcmp(&file[0], "RIFF", 4) != 0 || std::memcmp(&file[8], "WAVE", 4) != 0)
    throw EInvalidWaveFile();
  size_t pos = 12;
  uint32_t fmtSize, dataSize;
  size_t fmtAt = findChunk(file, pos, "fmt ", fmtSize);
  if (fmtSize < 16 || fmtSize > file.size() - fmtAt) throw EInvalidWaveFile();
  const uint8_t* fmt = &file[fmtAt];
  // The limit covers a file that ends right after an odd-sized fmt chunk, without its pad byte.
  pos = fmtAt + std::min<uint64_t>(static_cast<uint64_t>(fmtSize) + (fmtSize & 1), file.size() - fmtAt);
  size_t dataAt = findChunk(file, pos, "data", dataSize);
  if (dataSize > file.size() - dataAt) throw EInvalidWaveFile();
  // An empty data chunk may end the file, so the offset can equal the file's size, which indexing
  // would not allow.
  const uint8_t* data = file.data() + dataAt;

  int tag = static_cast<int>(le(fmt, 2));
  if (tag == kTagAdpcm) return decodeAdpcm(fmt, fmtSize, data, dataSize);
  if (tag != kTagPcm) throw EInvalidWaveFile();
  int channels = static_cast<int>(le(fmt + 2, 2));
  uint32_t rate = le(fmt + 4, 4);
  int blockAlign = static_cast<int>(le(fmt + 12, 2)), bits = static_cast<int>(le(fmt + 14, 2));
  // The exact match also keeps `blockAlign` above zero for the remainder below.
  if (!validShape(channels, rate) || (bits != 8 && bits != 16) || blockAlign != channels * bits / 8)
    throw EInvalidWaveFile();
  TWaveData wave;
  wave.Format = {channels, static_cast<int>(rate), bits};
  // Drops an incomplete last frame: 1003 bytes of 4-byte frames keep 1000.
  wave.Samples.assign(data, data + dataSize - dataSize % blockAlign);
  return wave;
}

// Full volume gives 0; volume 80 at fade level 50 counts as 40 and gives -35 * 60 = -2100. A zero
// in either gets the device's silent value, as the formula alone would stop at -3500.
int waveVolume(int volume, int fadeLevel) {
  if (volume * fadeLevel == 0) return platform::kSilentVolume;
  return -35 * (100 - volume * fadeLevel / 100);
}

// Balance 0, 50 and 100 give -3000, 0 and 3000.
int wavePan(int balance) { return balance * 60 - 3000; }

// Tempo 150 at 22050 Hz gives 33075. With tempo at most 10000 and a wave file's rate at most
// 192000, the product still fits an int.
int waveFrequency(int tempo, int sampleRate) { return std::clamp(tempo * sampleRate / 100, 100, 100000); }

TWaveBuffer::TWaveBuffer(TWavePlayer& owner) : owner_(owner) {}

// A negative index reaches all sub-buffers; one past the last reaches none.
template <typename F>
void TWaveBuffer::forEach(int index, F f) {
  for (int i = 0; i < kSubBuffers; ++i)
    if (index < 0 || index == i) f(i);
}

void TWaveBuffer::Load(const std::string& fileName) {
  // Emptied first, so that an exception while reading or decoding leaves no old sound behind.
  Unload();
  std::vector<uint8_t> file = platform::ReadFileBytes(fileName);
  TWaveData wave;
  if (platform::ExtensionsOn() && platform::IsOggData(file)) {
    platform::OggSound sound = platform::DecodeOggSound(file);
    wave = {sound.Format, std::move(sound.Samples)};
  } else {
    wave = parseWaveFile(file);
  }
  subBuffers_[0] = owner_.Device().CreateBuffer(wave.Format, wave.Samples);
  settings_[0].Balance = 50;
  settings_[0].Volume = 100;
  settings_[0].Tempo = 100;
  for (int i = 1; i < kSubBuffers; ++i) {
    subBuffers_[i] = subBuffers_[i - 1]->Duplicate();
    settings_[i].Balance = settings_[i - 1].Balance;
    settings_[i].Volume = settings_[i - 1].Volume;
    settings_[i].Tempo = settings_[i - 1].Tempo;
  }
  sampleRate_ = wave.Format.SampleRate;
  byteRate_ = wave.Format.SampleRate * wave.Format.BlockAlign();
  fileName_ = fileName;
}

// Also works on a buffer that was never loaded. `next_` is kept, so the rotation carries on with
// the next sound.
void TWaveBuffer::Unload() {
  Stop();
  for (auto& sub : subBuffers_) sub.reset();
  fileName_.clear();
}

void TWaveBuffer::Play(int volume, int tempo, bool loop, int balance) {
  if (!IsLoaded()) return;
  int s = next_;
  // The fade is cancelled before SetVolume, which runs Update: a fade still marked as running
  // would overwrite the level and divide by the zero duration.
  settings_[s].FadingIn = settings_[s].FadingOut = false;
  settings_[s].Duration = 0;
  settings_[s].FadeLevel = 100;
  SetVolume(s, volume);
  SetTempo(s, tempo);
  SetBalance(s, balance);
  // After four further starts the sub-buffer may still be playing its earlier sound, so it is
  // stopped and rewound.
  subBuffers_[s]->Stop();
  subBuffers_[s]->SetPlayCursor(0);
  subBuffers_[s]->Play(loop);
  next_ = (s + 1) % kSubBuffers;
}

void TWaveBuffer::Stop() {
  for (auto& sub : subBuffers_)
    if (sub) sub->Stop();
}

void TWaveBuffer::FadeIn(int ms) {
  // The first sub-buffer's flag speaks for all four: asking again while it fades in does not
  // restart the fade. A time of 0 or less jumps to full level, so a running fade always has a
  // duration above zero.
  if (settings_[0].FadingIn) return;
  uint32_t now = owner_.Clock().ElapsedMs();
  for (Settings& s : settings_) {
    s.FadingIn = ms > 0;
    s.FadingOut = false;
    s.Duration = std::max(ms, 0);
    s.FadeLevel = ms > 0 ? 0 : 100;
    s.FadeStart = now;
  }
  Update();
}

// Starts from level 100 even when it interrupts a fade-in. At level 0 the sound is silent but goes
// on playing; Stop is left to the caller.
void TWaveBuffer::FadeOut(int ms) {
  if (settings_[0].FadingOut) return;
  uint32_t now = owner_.Clock().ElapsedMs();
  for (Settings& s : settings_) {
    s.FadingOut = ms > 0;
    s.FadingIn = false;
    s.Duration = std::max(ms, 0);
    s.FadeLevel = ms > 0 ? 100 : 0;
    s.FadeStart = now;
  }
  Update();
}

void TWaveBuffer::SetBalance(int index, int balance) {
  forEach(index, [&](int i) {
    settings_[i].Balance = std::clamp(balance, 0, 100);
    if (subBuffers_[i]) subBuffers_[i]->SetPan(wavePan(settings_[i].Balance));
  });
}

void TWaveBuffer::SetVolume(int index, int volume) {
  forEach(index, [&](int i) { settings_[i].Volume = std::clamp(volume, 0, 100); });
  Update();
}

void TWaveBuffer::SetTempo(int index, int tempo) {
  forEach(index, [&](int i) {
    settings_[i].Tempo = std::clamp(tempo, 1, 10000);
    if (subBuffers_[i]) subBuffers_[i]->SetFrequency(waveFrequency(settings_[i].Tempo, sampleRate_));
  });
}

bool TWaveBuffer::IsPlaying() {
  for (auto& sub : subBuffers_)
    if (sub && sub->IsPlaying()) return true;
  return false;
}

void TWaveBuffer::Update() {
  uint32_t now = owner_.Clock().ElapsedMs();
  for (int i = 0; i < kSubBuffers; ++i) {
    if (!subBuffers_[i]) continue;
    Settings& s = settings_[i];
    if (s.FadingIn || s.FadingOut) {
      // The unsigned difference stays right when the clock wraps. After 500 of 2000 ms the step is
      // 25: level 25 fading in, 75 fading out. A late call can pass 100, hence the limits below.
      int step = static_cast<int>(std::lrint(static_cast<double>(now - s.FadeStart) * 100.0 / s.Duration));
      if (s.FadingIn) {
        s.FadeLevel = step;
        if (s.FadeLevel >= 100) {
          s.FadeLevel = 100;
          s.FadingIn = false;
        }
      } else {
        s.FadeLevel = 100 - step;
        if (s.FadeLevel <= 0) {
          s.FadeLevel = 0;
          s.FadingOut = false;
        }
      }
    }
    subBuffers_[i]->SetVolume(waveVolume(s.Volume, s.FadeLevel));
  }
}

// Takes the first playing sub-buffer by index, not the one started last.
double TWaveBuffer::Position() {
  for (auto& sub : subBuffers_)
    if (sub && sub->IsPlaying()) return static_cast<double>(sub->PlayCursor()) / byteRate_;
  return 0.0;
}

TWavePlayer::TWavePlayer(platform::AudioDevice& device, platform::Clock& clock)
    : device_(device), clock_(clock), music_(std::make_unique<TWaveBuffer>(*this)), lastTimer_(clock.ElapsedMs()) {}

TWavePlayer::~TWavePlayer() {
  music_.reset();
  channels_.clear();
}

// Growing keeps the existing channels and their sounds; shrinking destroys those at the end. The
// loop runs before resize so that resize never adds null entries.
void TWavePlayer::SetChannelCount(int count) {
  count = std::max(count, 0);
  while (static_cast<int>(channels_.size()) < count) channels_.push_back(std::make_unique<TWaveBuffer>(*this));
  channels_.resize(count);
}

// The reference outlives growth of the list, since the channels are held by pointer, but not the
// removal of this channel.
TWaveBuffer& TWavePlayer::Channel(int index) {
  VELDRA_ASSERT(index >= 0 && index < ChannelCount());
  return *channels_[index];
}

void TWavePlayer::TimerEvent() {
  music_->Update();
  for (auto& channel : channels_) channel->Update();
}

void TWavePlayer::Poll() {
  uint32_t now = clock_.ElapsedMs();
  if (now - lastTimer_ < kTimerMs) return;
  // A late poll runs one update and does not catch up; fades lose nothing, as they are computed
  // from elapsed time.
  lastTimer_ = now;
  TimerEvent();
}

}  // namespace veldra
