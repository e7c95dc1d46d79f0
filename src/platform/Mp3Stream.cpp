// MP3 decoding through libmpg123 (or, with the compatibility extensions, Ogg
// Vorbis and Opus through OggDecoder) into a ring of float frames at the file's own
// rate; the mixing side reads the ring at the playback rate with linear
// interpolation. One producer (the decoding thread, or the mixing itself on a
// device without a thread) and one consumer (the mixing).
#include <mpg123.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Compatibility.h"
#include "platform/Mp3Stream.h"
#include "platform/OggDecoder.h"

namespace veldra::platform {

namespace {

// Owns one mpg123 handle and rewinds it whenever a pass ends, so the next Read starts the song
// again.
class Mp3Decoder : public MusicDecoder {
 public:
  explicit Mp3Decoder(const std::string& path) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    // Opened only to tell a missing file from one that mpg123 cannot decode; the two cases throw
    // different texts.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw EMp3OpenError("VFW_E_NOT_FOUND");
    std::fclose(f);
    handle_ = mpg123_new(nullptr, nullptr);
    if (!handle_) throw EOutOfResources("Out of memory");
    // ID3v2 tags are skipped unread: their stated size is allocated when they
    // are parsed, and a damaged tag states hundreds of megabytes.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    long rate = 0;
    int channels = 0, encoding = 0;
    // Fixes the output to stereo floats at the file's own rate. A mono file therefore also yields
    // two samples per frame, which Read and the ring count on.
    if (mpg123_open_fixed(handle_, path.c_str(), MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK ||
        mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
      // A constructor that throws gets no destructor call, so the handle must be freed here.
      mpg123_delete(handle_);
      throw EMp3OpenError("VFW_E_UNSUPPORTED_STREAM");
    }
    rate_ = static_cast<int>(rate);
  }
  ~Mp3Decoder() override {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  int Rate() const override { return rate_; }

  size_t Read(float* out, size_t frames, bool& atEnd) override {
    size_t done = 0;
    int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out), frames * 2 * sizeof(float), &done);
    // A format notice does not end the pass, but an error does, just like the real end. Frames
    // delivered together with the end still count through `done`.
    atEnd = result != MPG123_OK && result != MPG123_NEW_FORMAT;
    if (atEnd) mpg123_seek(handle_, 0, SEEK_SET);
    return done / (2 * sizeof(float));
  }

 private:
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0;
};

// written_ and read_ count frames since the start and are not wrapped to the ring: their
// difference is the fill, and their remainder by kRingFrames is the slot. Only the producer stores
// written_ and only the consumer stores read_, so samples pass without a lock.
class RingMp3Stream : public Mp3Stream, public AudioSource {
 public:
  RingMp3Stream(AudioDevice& device, std::unique_ptr<MusicDecoder> decoder)
      : device_(device), threaded_(device.IsRealTime()), decoder_(std::move(decoder)), ring_(kRingFrames * 2) {
    // Started in the body, once every member that run() uses has been constructed.
    if (threaded_) worker_ = std::thread([this] { run(); });
    device_.AddSource(*this);
  }

  ~RingMp3Stream() override {
    device_.RemoveSource(*this);
    if (threaded_) {
      {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing stop_ and going to sleep.
        std::lock_guard lock(wakeMutex_);
        stop_ = true;
      }
      wake_.notify_one();
      worker_.join();
    }
  }

  void SetVolume(int hundredthsDb) override {
    volume_ = hundredthsDb;
    updateGains();
  }
  void SetPan(int hundredthsDb) override {
    pan_ = hundredthsDb;
    updateGains();
  }
  void SetRate(double rate) override { rate_.store(std::clamp(rate, 0.01, 8.0), std::memory_order_relaxed); }

  double Position() override {
    uint64_t consumed = read_.load(std::memory_order_acquire);
    uint64_t length = songFrames_.load(std::memory_order_acquire);
    // Folds later passes back into the song: with a length of 100000 frames, 250000 consumed gives
    // 50000.
    if (length > 0 && consumed >= length) consumed %= length;
    return static_cast<double>(consumed) / decoder_->Rate();
  }

  // Turns true when the first pass has been played, not merely decoded, and stays true while the
  // music loops on.
  bool Ended() override {
    uint64_t length = songFrames_.load(std::memory_order_acquire);
    return length > 0 && read_.load(std::memory_order_acquire) >= length;
  }

  void Render(float* out, int frames) override {
    const double step = rate_.load(std::memory_order_relaxed) * decoder_->Rate() / kMixRate;
    if (!threaded_) {
      // Without a worker the mixing decodes for itself: 480 output frames at a step of 0.5 ask for
      // 242 source frames. The loop also stops when produce() returns false.
      uint64_t needed = static_cast<uint64_t>(frames * step) + 2;
      while (available() < needed && produce()) {
      }
    }
    const float left = gainLeft_.load(std::memory_order_relaxed), right = gainRight_.load(std::memory_order_relaxed);
    uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    // Interpolation needs a frame and its successor. When fewer than two are left, the rest of
    // `out` keeps what other sources mixed into it.
    for (int i = 0; i < frames && w - r >= 2; ++i) {
      const float* a = &ring_[(r % kRingFrames) * 2];
      const float* b = &ring_[((r + 1) % kRingFrames) * 2];
      float f = static_cast<float>(fraction_);
      out[2 * i] += (a[0] + (b[0] - a[0]) * f) * left;
      out[2 * i + 1] += (a[1] + (b[1] - a[1]) * f) * right;
      fraction_ += step;
      auto advance = static_cast<uint64_t>(fraction_);
      fraction_ -= static_cast<double>(advance);
      // Leaves at least one unread frame as the next left neighbour: an advance of 8 with 5 frames
      // available moves only 4.
      r += std::min(advance, w - r - 1);
    }
    // Published after the samples were read, because it lets the producer overwrite those slots.
    read_.store(r, std::memory_order_release);
  }

 private:
  static constexpr uint64_t kRingFrames = 1 << 16;
  static constexpr uint64_t kChunkFrames = 4096;

  uint64_t available() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed);
  }

  // Each channel's gain depends on both volume and pan, so a change to either recomputes both.
  void updateGains() {
    float left, right;
    PanToGains(pan_, left, right);
    float gain = VolumeToGain(volume_);
    gainLeft_.store(gain * left, std::memory_order_relaxed);
    gainRight_.store(gain * right, std::memory_order_relaxed);
  }

  // Decodes one chunk into the ring; false when the ring is full or nothing can be decoded.
  bool produce() {
    if (exhausted_) return false;
    uint64_t w = written_.load(std::memory_order_relaxed);
    uint64_t space = kRingFrames - (w - read_.load(std::memory_order_acquire));
    uint64_t at = w % kRingFrames;
    // A chunk stops at the ring's end so that the decoder can write it in one piece: at slot 65000
    // at most 536 frames fit, and the next chunk starts at slot 0.
    uint64_t n = std::min({space, kRingFrames - at, kChunkFrames});
    if (n == 0) return false;
    bool atEnd = false;
    size_t got = decoder_->Read(&ring_[at * 2], n, atEnd);
    framesInPass_ += got;
    // The first pass starts at count 0, so w + got is the song's length; later passes leave it
    // alone. It is stored before written_, so the length is known before the consumer can reach
    // the end.
    if (atEnd) {
      if (framesInPass_ == 0) exhausted_ = true;  // a pass without one frame: nothing to loop
      else if (songFrames_.load(std::memory_order_relaxed) == 0)
        songFrames_.store(w + got, std::memory_order_release);
      framesInPass_ = 0;
    }
    written_.store(w + got, std::memory_order_release);
    return !exhausted_;
  }

  // The mutex is released while decoding, so the destructor can set stop_ without waiting for a
  // chunk. Render does not signal freed space, hence the 5 ms timeout when the ring is full.
  void run() {
    std::unique_lock lock(wakeMutex_);
    while (!stop_) {
      lock.unlock();
      bool more = produce();
      lock.lock();
      if (!more) wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stop_; });
    }
  }

  AudioDevice& device_;
  const bool threaded_;
  std::unique_ptr<MusicDecoder> decoder_;
  std::vector<float> ring_;
  std::atomic<uint64_t> written_{0}, read_{0};
  std::atomic<uint64_t> songFrames_{0};  // length of one pass, once the first pass was decoded
  uint64_t framesInPass_ = 0;            // producer only
  bool exhausted_ = false;               // producer only
  double fraction_ = 0.0;                // consumer only
  std::atomic<float> gainLeft_{1.0f}, gainRight_{1.0f};
  std::atomic<double> rate_{1.0};
  int volume_ = 0, pan_ = 0;  // main thread
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace

namespace {
// Judges by the first four bytes, not the file name. An unreadable or shorter file counts as not
// Ogg, so Mp3Decoder reports the error.
bool isOggFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t head[4];
  const bool ogg = std::fread(head, 1, 4, f) == 4 && IsOggData(head);
  std::fclose(f);
  return ogg;
}
}  // namespace

std::unique_ptr<Mp3Stream> OpenMp3Stream(AudioDevice& device, const std::string& path) {
  // The decoder is opened before the stream is built, so a file that fails to open throws before a
  // thread starts or a source is added.
  if (ExtensionsOn() && isOggFile(path)) return std::make_unique<RingMp3Stream>(device, OpenOggMusic(path));
  return std::make_unique<RingMp3Stream>(device, std::make_unique<Mp3Decoder>(path));
}

}  // namespace veldra::platform
