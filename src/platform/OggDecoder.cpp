/*
 * Decodes Ogg Vorbis through libvorbisfile and Ogg Opus through libopusfile, trying Vorbis first
 * and Opus when that open fails. Music streams from disk in pieces as Read is called, and each
 * decoder rewinds itself at the end so that the next Read starts the piece again. Sound effects
 * are decoded in one go from memory, for Vorbis through a small file-like cursor, and packed into
 * 16-bit PCM up to a byte limit. Each read loop skips holes and starts their count afresh after a
 * good read.
 */
#include "platform/OggDecoder.h"

#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Mp3Stream.h"

namespace veldra::platform {

namespace {

// Holes (lost pages) are skipped; this many in a row end the stream.
constexpr int kMaxHoles = 64;

// libvorbisfile reading from memory.
struct Memory {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
};

// Follows fread: the result counts whole items, and 0 means the end. With 10 bytes left and a size
// of 4 it copies 2 items and moves pos by 8, leaving the odd 2 bytes.
size_t memRead(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  if (size == 0) return 0;
  const size_t n = std::min(count, (m->bytes.size() - m->pos) / size);
  if (n == 0) return 0;
  std::memcpy(out, m->bytes.data() + m->pos, n * size);
  m->pos += n * size;
  return n;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(m->pos) : int64_t(m->bytes.size());
  // Bounding the offset first keeps base + offset from overflowing. Landing exactly on the end is
  // allowed; the next read then gives 0.
  if (offset > int64_t(m->bytes.size()) || offset < -int64_t(m->bytes.size())) return -1;
  const int64_t to = base + offset;
  if (to < 0 || to > int64_t(m->bytes.size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->pos); }

constexpr ov_callbacks kMemoryCallbacks = {memRead, memSeek, nullptr, memTell};

// Interleaves the first two channels (a mono one twice) into stereo frames.
void toStereo(float** pcm, int channels, long frames, float* out) {
  const float* left = pcm[0];
  const float* right = channels > 1 ? pcm[1] : pcm[0];
  for (long i = 0; i < frames; ++i) {
    out[2 * i] = left[i];
    out[2 * i + 1] = right[i];
  }
}

class VorbisMusic : public MusicDecoder {
 public:
  // Takes an opened file; it must not move, so it is held on the heap.
  explicit VorbisMusic(std::unique_ptr<OggVorbis_File> file) : owned_(std::move(file)), file_(*owned_) {
    const vorbis_info* info = ov_info(&file_, -1);
    rate_ = info && info->rate > 0 && info->rate <= 192000 ? static_cast<int>(info->rate) : 0;
  }
  ~VorbisMusic() override { ov_clear(&file_); }
  VorbisMusic(const VorbisMusic&) = delete;
  VorbisMusic& operator=(const VorbisMusic&) = delete;

  bool Valid() const { return rate_ > 0; }
  int Rate() const override { return rate_; }

  size_t Read(float* out, size_t frames, bool& atEnd) override {
    atEnd = false;
    size_t done = 0;
    int holes = 0;
    while (done < frames) {
      float** pcm = nullptr;
      int link = 0;
      const long n = ov_read_float(&file_, &pcm, static_cast<int>(std::min<size_t>(frames - done, 4096)), &link);
      // With kMaxHoles at 64, 63 holes in a row are skipped; the 64th falls through, and as
      // OV_HOLE is negative it ends the pass like an error.
      if (n == OV_HOLE && ++holes < kMaxHoles) continue;
      // Frames decoded before the end are still returned along with atEnd. If the request was
      // filled exactly by the last frame, the end shows up in the next call, with 0 frames.
      if (n <= 0) {
        atEnd = true;
        ov_raw_seek(&file_, 0);
        break;
      }
      // A chained file can change its channel count from link to link, so it is looked up for the
      // block just read.
      const vorbis_info* info = ov_info(&file_, link);
      toStereo(pcm, info ? info->channels : 1, n, out + 2 * done);
      done += static_cast<size_t>(n);
      holes = 0;
    }
    return done;
  }

 private:
  // Must stay declared before file_, which is bound to the object held here.
  std::unique_ptr<OggVorbis_File> owned_;
  OggVorbis_File& file_;
  int rate_ = 0;
};

class OpusMusic : public MusicDecoder {
 public:
  explicit OpusMusic(OggOpusFile* file) : file_(file) {}
  ~OpusMusic() override { op_free(file_); }
  OpusMusic(const OpusMusic&) = delete;
  OpusMusic& operator=(const OpusMusic&) = delete;

  int Rate() const override { return 48000; }  // Opus always decodes at 48 kHz

  size_t Read(float* out, size_t frames, bool& atEnd) override {
    atEnd = false;
    size_t done = 0;
    int holes = 0;
    while (done < frames) {
      // The size argument counts floats but the result counts frames: a request for 4096 frames
      // passes 8192.
      const int n = op_read_float_stereo(file_, out + 2 * done, static_cast<int>(std::min<size_t>(frames - done, 4096) * 2));
      if (n == OP_HOLE && ++holes < kMaxHoles) continue;
      if (n <= 0) {
        atEnd = true;
        op_raw_seek(file_, 0);
        break;
      }
      done += static_cast<size_t>(n);
      holes = 0;
    }
    return done;
  }

 private:
  OggOpusFile* file_;
};

// Clamping first keeps the result within -32767..32767, so a loud peak such as 1.3 becomes 32767
// instead of wrapping.
int16_t toPcm16(float v) { return static_cast<int16_t>(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }

void put16(std::vector<uint8_t>& out, int16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
}

}  // namespace

bool IsOggData(std::span<const uint8_t> head) { return head.size() >= 4 && std::memcmp(head.data(), "OggS", 4) == 0; }

std::unique_ptr<MusicDecoder> OpenOggMusic(const std::string& path) {
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) throw EMp3OpenError("VFW_E_NOT_FOUND");
  std::fclose(probe);
  auto vorbis = std::make_unique<OggVorbis_File>();
  if (ov_fopen(path.c_str(), vorbis.get()) == 0) {
    auto music = std::make_unique<VorbisMusic>(std::move(vorbis));
    if (!music->Valid()) throw EMp3OpenError("VFW_E_UNSUPPORTED_STREAM");
    return music;
  }
  int error = 0;
  if (OggOpusFile* opus = op_open_file(path.c_str(), &error)) return std::make_unique<OpusMusic>(opus);
  throw EMp3OpenError("VFW_E_UNSUPPORTED_STREAM");
}

OggSound DecodeOggSound(std::span<const uint8_t> file, size_t maxBytes) {
  OggSound sound;
  std::vector<float> frames(4096 * 2);
  // Appends up to `n` stereo frames as 16-bit PCM of the sound's channel count; false once full.
  auto append = [&](const float* stereo, size_t n) {
    const size_t frameBytes = static_cast<size_t>(sound.Format.BlockAlign());
    // Cuts to the whole frames that still fit. With stereo frames of 4 bytes and a limit of 10,
    // two frames are kept and the result is false, as 8 + 4 exceeds 10. The format must be set
    // before the first call, since the frame size comes from it.
    n = std::min(n, (maxBytes - sound.Samples.size()) / frameBytes);
    for (size_t i = 0; i < n; ++i) {
      put16(sound.Samples, toPcm16(stereo[2 * i]));
      if (sound.Format.Channels == 2) put16(sound.Samples, toPcm16(stereo[2 * i + 1]));
    }
    return sound.Samples.size() + frameBytes <= maxBytes;
  };

  Memory memory{file, 0};
  OggVorbis_File vorbis;
  if (ov_open_callbacks(&memory, &vorbis, nullptr, 0, kMemoryCallbacks) == 0) {
    // Runs ov_clear on every way out of this branch, the throw just below included.
    struct Clear {
      OggVorbis_File& f;
      ~Clear() { ov_clear(&f); }
    } clear{vorbis};
    const vorbis_info* info = ov_info(&vorbis, -1);
    if (!info || info->rate <= 0 || info->rate > 192000 || info->channels < 1) throw Exception("Invalid Ogg file");
    sound.Format = {std::min(info->channels, 2), static_cast<int>(info->rate), 16};
    int holes = 0;
    for (;;) {
      float** pcm = nullptr;
      int link = 0;
      const long n = ov_read_float(&vorbis, &pcm, 4096, &link);
      if (n == OV_HOLE && ++holes < kMaxHoles) continue;
      if (n <= 0) break;
      holes = 0;
      const vorbis_info* now = ov_info(&vorbis, link);
      toStereo(pcm, now ? now->channels : 1, n, frames.data());
      if (!append(frames.data(), static_cast<size_t>(n))) break;
    }
  } else {
    int error = 0;
    OggOpusFile* opus = file.empty() ? nullptr : op_open_memory(file.data(), file.size(), &error);
    if (!opus) throw Exception("Invalid Ogg file");
    struct Free {
      OggOpusFile* f;
      ~Free() { op_free(f); }
    } release{opus};
    sound.Format = {2, 48000, 16};
    int holes = 0;
    for (;;) {
      const int n = op_read_float_stereo(opus, frames.data(), static_cast<int>(frames.size()));
      if (n == OP_HOLE && ++holes < kMaxHoles) continue;
      if (n <= 0) break;
      holes = 0;
      if (!append(frames.data(), static_cast<size_t>(n))) break;
    }
  }
  // Also reached when maxBytes has no room for a single frame.
  if (sound.Samples.empty()) throw Exception("Invalid Ogg file");
  return sound;
}

}  // namespace veldra::platform
