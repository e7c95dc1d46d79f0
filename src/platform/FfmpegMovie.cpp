// The movie decoder on FFmpeg: the file is read through an I/O context of our
// own (no protocol of the library's is ever opened), its demuxer is chosen by
// the file's signature from AVI and MPEG alone, and a stream is decoded only
// when its codec is one such files carry. Decoding runs on the calling thread
// with one thread per decoder, so that a run on the virtual clock sees the
// same pictures every time.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

#include "platform/AudioDevice.h"
#include "platform/MovieDecoder.h"

namespace veldra::platform {

namespace {

// FFmpeg, with the hundred-odd libraries its codecs link, is loaded when the
// first movie opens rather than before the first frame.
constexpr const char* kFfmpegLibraries[] = {
    "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
    "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};

// Each function called through ff() needs an entry here: the list is expanded once to declare the
// pointers and once to look them up. av_q2d and av_inv_q are absent because they are inline in
// FFmpeg's headers.
#define VELDRA_FFMPEG_FUNCTIONS(X)                                                                         \
  X(av_channel_layout_compare) X(av_channel_layout_copy) X(av_channel_layout_default)                      \
  X(av_channel_layout_uninit) X(av_find_input_format) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) \
  X(av_free) X(av_freep) X(av_image_alloc) X(av_log_set_level) X(av_malloc) X(av_packet_alloc)             \
  X(av_packet_free) X(av_packet_unref) X(av_read_frame) X(av_strdup) X(avcodec_alloc_context3)             \
  X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)        \
  X(avcodec_receive_frame) X(avcodec_send_packet) X(avformat_alloc_context) X(avformat_close_input)        \
  X(avformat_find_stream_info) X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)           \
  X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init) X(sws_freeContext)  \
  X(sws_getCachedContext) X(sws_scale)

struct FfmpegLibrary {
// decltype takes the type from FFmpeg's own declaration without evaluating it, so naming the
// function here adds no link dependency.
#define VELDRA_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
  VELDRA_FFMPEG_FUNCTIONS(VELDRA_FFMPEG_POINTER)
#undef VELDRA_FFMPEG_POINTER
};

// The libraries, loaded once; nullptr (and told once) when they cannot be.
const FfmpegLibrary* ffmpegLibrary() {
  // The static's initialiser runs once, even with several threads calling. A failure is kept too:
  // nullptr is stored and later movies don't try again. The loaded libraries are not closed, so
  // the pointers stay valid.
  static const FfmpegLibrary* const library = []() -> const FfmpegLibrary* {
    std::vector<void*> handles;
    for (const char* name : kFfmpegLibraries) {
      // The names carry the major versions of the headers compiled against, because this code
      // reads FFmpeg's structs directly and their layout may change between majors.
      void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        std::fprintf(stderr, "veldra: cannot load FFmpeg (%s); movies are not shown\n", dlerror());
        return nullptr;
      }
      handles.push_back(handle);
    }
    auto find = [&handles](const char* name) -> void* {
      for (void* handle : handles)
        if (void* symbol = dlsym(handle, name)) return symbol;
      return nullptr;
    };
    static FfmpegLibrary f;
    bool complete = true;
// After the first symbol that is not found, complete stays false and the remaining lookups are
// skipped.
#define VELDRA_FFMPEG_LOOKUP(name) \
  if (complete) complete = (f.name = reinterpret_cast<decltype(&::name)>(find(#name))) != nullptr;
    VELDRA_FFMPEG_FUNCTIONS(VELDRA_FFMPEG_LOOKUP)
#undef VELDRA_FFMPEG_LOOKUP
    if (complete) {
      f.av_log_set_level(AV_LOG_QUIET);
      return &f;
    }
    std::fprintf(stderr, "veldra: cannot load FFmpeg (incomplete); movies are not shown\n");
    return nullptr;
  }();
  return library;
}

// Only once ffmpegLibrary() has been found.
const FfmpegLibrary& ff() { return *ffmpegLibrary(); }

// Used twice: decoderWhitelist() hands these to FFmpeg's probing and open() picks the stream by
// them, so a codec added here is admitted in both places.
constexpr AVCodecID kVideoCodecs[] = {
    AV_CODEC_ID_RAWVIDEO, AV_CODEC_ID_MSRLE,      AV_CODEC_ID_MSVIDEO1,  AV_CODEC_ID_CINEPAK,
    AV_CODEC_ID_INDEO3,   AV_CODEC_ID_INDEO4,     AV_CODEC_ID_INDEO5,    AV_CODEC_ID_MJPEG,
    AV_CODEC_ID_MPEG4,    AV_CODEC_ID_MSMPEG4V1,  AV_CODEC_ID_MSMPEG4V2, AV_CODEC_ID_MSMPEG4V3,
    AV_CODEC_ID_H263,     AV_CODEC_ID_MPEG1VIDEO, AV_CODEC_ID_MPEG2VIDEO};
constexpr AVCodecID kSoundCodecs[] = {AV_CODEC_ID_PCM_U8,   AV_CODEC_ID_PCM_S16LE,     AV_CODEC_ID_PCM_ALAW,
                                      AV_CODEC_ID_PCM_MULAW, AV_CODEC_ID_ADPCM_MS,     AV_CODEC_ID_ADPCM_IMA_WAV,
                                      AV_CODEC_ID_MP2,      AV_CODEC_ID_MP3};

// Sound kept between two TakeSound calls.
constexpr size_t kMaxKeptSoundFrames = 10 * kMixRate;
constexpr int kIoBufferBytes = 32 * 1024;
// What a picture's stay may be taken as, whatever the stream claims.
constexpr double kMinFrameSeconds = 0.001, kMaxFrameSeconds = 10.0, kDefaultFrameSeconds = 1.0 / 25;
// A time past this (seconds) is a damaged one.
constexpr double kMaxSeconds = 1e7;

bool allowed(std::span<const AVCodecID> list, AVCodecID id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The decoders' names, for the format's own probing of the streams.
std::string decoderWhitelist() {
  // A codec the loaded FFmpeg has no decoder for is left out of the list.
  std::string names;
  for (std::span<const AVCodecID> list : {std::span<const AVCodecID>(kVideoCodecs), std::span<const AVCodecID>(kSoundCodecs)})
    for (AVCodecID id : list)
      if (const AVCodec* codec = ff().avcodec_find_decoder(id)) {
        if (!names.empty()) names += ',';
        names += codec->name;
      }
  return names;
}

// The bytes a movie is read from.
class Source {
 public:
  virtual ~Source() = default;
  // Gives the number of bytes delivered, or AVERROR_EOF rather than 0 when none are left, as
  // FFmpeg's I/O layer expects.
  virtual int Read(uint8_t* out, int size) = 0;
  virtual int64_t Seek(int64_t offset, int whence) = 0;  // AVSEEK_SIZE gives the size
  // Leaves the read position as it was, so open() can inspect the start before the demuxer reads
  // from byte 0.
  virtual size_t Head(uint8_t* out, size_t size) = 0;    // the first bytes
};

class MemorySource : public Source {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int Read(uint8_t* out, int size) override {
    // pos_ never passes the size, as Seek refuses such targets, so the subtraction can't wrap.
    const size_t n = std::min<size_t>(static_cast<size_t>(size), bytes_.size() - pos_);
    if (n == 0) return AVERROR_EOF;
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return static_cast<int>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    const auto size = static_cast<int64_t>(bytes_.size());
    if (whence == AVSEEK_SIZE) return size;
    const int64_t base = whence == SEEK_CUR ? static_cast<int64_t>(pos_) : whence == SEEK_END ? size : 0;
    // Bounding the offset first keeps base + offset from overflowing. With 100 bytes and pos_ at
    // 80, SEEK_CUR by 30 passes here but reaches 110, so the next test returns -1 and pos_ stays
    // 80.
    if (offset < -size || offset > size) return -1;
    const int64_t to = base + offset;
    if (to < 0 || to > size) return -1;
    pos_ = static_cast<size_t>(to);
    return to;
  }
  size_t Head(uint8_t* out, size_t size) override {
    const size_t n = std::min(size, bytes_.size());
    if (n > 0) std::memcpy(out, bytes_.data(), n);
    return n;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

class FileSource : public Source {
 public:
  // Regular files only: a pipe or device named like a movie is never waited on.
  explicit FileSource(const std::string& path) {
    // O_NONBLOCK lets the open of a pipe return without a writer, and fstat looks at the
    // descriptor just opened, so the file tested is the file read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      if (fd >= 0) ::close(fd);
      throw EFileOpenError(path);
    }
    // On success the stream owns the descriptor and fclose ends both. On failure it has to be
    // closed here, as the destructor doesn't run for a constructor that throws.
    file_ = ::fdopen(fd, "rb");
    if (!file_) {
      ::close(fd);
      throw EFileOpenError(path);
    }
    size_ = static_cast<int64_t>(st.st_size);
  }
  ~FileSource() override { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int Read(uint8_t* out, int size) override {
    // A count of 0 may mean the end or a read error; both are reported as end of file.
    const size_t n = std::fread(out, 1, static_cast<size_t>(size), file_);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
  }
  int64_t Seek(int64_t offset, int whence) override {
    if (whence == AVSEEK_SIZE) return size_;
    const int how = whence == SEEK_CUR ? SEEK_CUR : whence == SEEK_END ? SEEK_END : SEEK_SET;
    if (::fseeko(file_, static_cast<off_t>(offset), how) != 0) return -1;
    return static_cast<int64_t>(::ftello(file_));
  }
  size_t Head(uint8_t* out, size_t size) override {
    const off_t at = ::ftello(file_);
    std::rewind(file_);
    const size_t n = std::fread(out, 1, size, file_);
    ::fseeko(file_, at, SEEK_SET);
    return n;
  }

 private:
  std::FILE* file_ = nullptr;
  int64_t size_ = 0;
};

int readSource(void* opaque, uint8_t* buf, int size) { return static_cast<Source*>(opaque)->Read(buf, size); }
int64_t seekSource(void* opaque, int64_t offset, int whence) {
  // FFmpeg may add AVSEEK_FORCE to whence; left in, it would make the equality tests in Seek miss
  // SEEK_CUR, SEEK_END and AVSEEK_SIZE.
  return static_cast<Source*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
}

// A demuxer asking for another file (a playlist, a reference): never.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// The demuxer a movie's first bytes call for: AVI, an MPEG program stream or
// a bare MPEG video stream; null for anything else.
const char* demuxerFor(Source& source) {
  std::array<uint8_t, 12> head{};
  // head is zero-filled, so n has to be tested along with the bytes: a short file's missing bytes
  // would otherwise read as zeros from the file.
  const size_t n = source.Head(head.data(), head.size());
  if (n >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 &&
      (std::memcmp(head.data() + 8, "AVI ", 4) == 0 || std::memcmp(head.data() + 8, "AVIX", 4) == 0))
    return "avi";
  if (n >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1) {
    if (head[3] == 0xBA) return "mpeg";
    if (head[3] == 0xB3) return "mpegvideo";
  }
  return nullptr;
}

// The headers of an AVI file (every chunk before its "movi" list) must be
// whole: the demuxer allocates what a header chunk claims before it reads it.
constexpr size_t kMaxAviHeaderBytes = 1 << 20;

// The top byte is made unsigned before the shift, because 128 or more shifted by 24 doesn't fit an
// int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Whether the chunks in [from, to) of `head` each lie within it, lists
// checked inside; stops at the "movi" list, whose data may be cut short.
bool aviChunksWhole(const std::vector<uint8_t>& head, size_t from, size_t to, bool top, bool& movi) {
  while (from + 8 <= to && !movi) {
    const uint8_t* chunk = head.data() + from;
    const bool list = std::memcmp(chunk, "LIST", 4) == 0;
    if (top && list && from + 12 <= to && std::memcmp(chunk + 8, "movi", 4) == 0) {
      movi = true;
      return true;
    }
    // Summed in 64 bits, so that a claimed size near 4 GiB can't wrap round and pass the test
    // below.
    const uint64_t end = from + 8 + static_cast<uint64_t>(le32(chunk + 4));
    if (end > to) return false;
    // A list's data opens with a four-byte type, so its inner chunks start at from + 12, and a
    // list too short to hold the type is refused.
    if (list && (end < from + 12 || !aviChunksWhole(head, from + 12, static_cast<size_t>(end), false, movi)))
      return false;
    // Chunks are padded to an even length: one at 12 that claims 3 bytes ends at 23, and the next
    // starts at 24.
    from = static_cast<size_t>(end + (end & 1));
  }
  return true;
}

// Looks at no more than the first kMaxAviHeaderBytes, so an AVI whose "movi" list starts later is
// refused like one without the list. The walk begins at 12, past "RIFF", the size and the form
// type.
bool aviHeadersWhole(Source& source) {
  const int64_t size = source.Seek(0, AVSEEK_SIZE);
  if (size < 12) return false;
  std::vector<uint8_t> head(static_cast<size_t>(std::min<int64_t>(size, kMaxAviHeaderBytes)));
  head.resize(source.Head(head.data(), head.size()));
  bool movi = false;
  return aviChunksWhole(head, 12, head.size(), true, movi) && movi;
}

// 50 ticks of 1/25 give 2.0. A base with a zero term or a result that isn't finite gives 0, and
// the rest is clamped to kMaxSeconds either way.
double seconds(int64_t ticks, AVRational base) {
  if (base.den == 0 || base.num == 0) return 0;
  const double s = static_cast<double>(ticks) * av_q2d(base);
  return std::isfinite(s) ? std::clamp(s, -kMaxSeconds, kMaxSeconds) : 0;
}

// source_ feeds io_, io_ feeds format_, and its packets go to video_ and sound_. The caller pulls:
// NextFrame reads packets until a picture comes out, and the sound met on the way gathers in kept_
// until TakeSound. Both decoders fill frame_ in turn, so a picture is converted before sound is
// decoded into it.
class FfmpegMovie : public MovieDecoder {
 public:
  explicit FfmpegMovie(std::unique_ptr<Source> source) : source_(std::move(source)) {
    // Checked outside the try, because release() calls through ff(), which dereferences the
    // library pointer.
    if (!ffmpegLibrary()) throw EMovieError("FFmpeg missing");
    try {
      open();
    } catch (...) {
      // A constructor that throws gets no destructor call, so whatever open() had made by then is
      // freed here.
      release();
      throw;
    }
  }
  ~FfmpegMovie() override { release(); }
  FfmpegMovie(const FfmpegMovie&) = delete;
  FfmpegMovie& operator=(const FfmpegMovie&) = delete;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  double Duration() const override { return duration_; }
  bool HasSound() const override { return sound_ != nullptr; }

  bool NextFrame(MovieFrame& out) override {
    for (;;) {
      // The decoder is emptied before it is fed, so it has room for the packet sent further down.
      const int got = ff().avcodec_receive_frame(video_, frame_);
      if (got == 0) {
        if (convertPicture(out)) return true;
        continue;
      }
      // Once draining has begun there is no more input, so a result other than a picture ends the
      // movie.
      if (got == AVERROR_EOF || draining_) return false;
      // Anything else (more input wanted, or damage the decoder reports late): read on.
      if (ff().av_read_frame(format_, packet_) < 0) {
        draining_ = true;
        ff().avcodec_send_packet(video_, nullptr);
        if (sound_) decodeSound(nullptr);
        continue;
      }
      if (packet_->stream_index == videoIndex_)
        ff().avcodec_send_packet(video_, packet_);  // a damaged packet is passed over
      else if (sound_ && packet_->stream_index == soundIndex_)
        decodeSound(packet_);
      // Every packet read holds a reference to its data, those of unused streams too, so it is
      // dropped whichever branch ran.
      ff().av_packet_unref(packet_);
    }
  }

  void TakeSound(std::vector<float>& stereo) override {
    // Appends to what the caller already has. Emptying kept_ makes room again under the bound in
    // resample(); sound past that bound is lost.
    stereo.insert(stereo.end(), kept_.begin(), kept_.end());
    kept_.clear();
  }

 private:
  void open() {
    // Signature and AVI headers are checked before FFmpeg parses anything. A throw at any step
    // leaves the members made so far to release().
    const char* demuxer = demuxerFor(*source_);
    if (!demuxer) throw EMovieError("neither AVI nor MPEG");
    if (std::strcmp(demuxer, "avi") == 0 && !aviHeadersWhole(*source_)) throw EMovieError("damaged header");
    const AVInputFormat* input = ff().av_find_input_format(demuxer);
    if (!input) throw EMovieError("no demuxer");
    auto* buffer = static_cast<uint8_t*>(ff().av_malloc(kIoBufferBytes));
    if (!buffer) throw EOutOfResources("Out of memory");
    io_ = ff().avio_alloc_context(buffer, kIoBufferBytes, 0, source_.get(), readSource, nullptr, seekSource);
    if (!io_) {
      ff().av_free(buffer);
      throw EOutOfResources("Out of memory");
    }
    format_ = ff().avformat_alloc_context();
    if (!format_) throw EOutOfResources("Out of memory");
    format_->pb = io_;
    // Marks pb as the caller's, so closing the format leaves io_ for release() to free.
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The context frees these strings itself, so they are copies from FFmpeg's allocator and not
    // literals.
    format_->format_whitelist = ff().av_strdup("avi,mpeg,mpegvideo");
    format_->codec_whitelist = ff().av_strdup(decoderWhitelist().c_str());
    format_->protocol_whitelist = ff().av_strdup("none");
    format_->io_open = refuseNestedOpen;
    if (ff().avformat_open_input(&format_, nullptr, input, nullptr) < 0) {
      format_ = nullptr;  // freed by the failed open
      throw EMovieError("damaged header");
    }
    if (ff().avformat_find_stream_info(format_, nullptr) < 0) throw EMovieError("damaged streams");

    // The first acceptable stream of each kind wins; a picture stream with a refused codec or size
    // is passed over in favour of a later one.
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
      const AVCodecParameters* p = format_->streams[i]->codecpar;
      if (p->codec_type == AVMEDIA_TYPE_VIDEO && videoIndex_ < 0 && allowed(kVideoCodecs, p->codec_id) &&
          p->width > 0 && p->height > 0 && p->width <= kMaxMovieSide && p->height <= kMaxMovieSide)
        videoIndex_ = static_cast<int>(i);
      else if (p->codec_type == AVMEDIA_TYPE_AUDIO && soundIndex_ < 0 && allowed(kSoundCodecs, p->codec_id))
        soundIndex_ = static_cast<int>(i);
    }
    if (videoIndex_ < 0) throw EMovieError("no picture stream it can decode");
    const AVStream* stream = format_->streams[videoIndex_];
    width_ = stream->codecpar->width;
    height_ = stream->codecpar->height;
    timeBase_ = stream->time_base;
    startTicks_ = stream->start_time;
    frameSeconds_ = kDefaultFrameSeconds;
    // The average rate is preferred. A rate of 30000/1001 is inverted to 1001/30000, about 0.033
    // s; a rate of 1/20 would give 20 s and is cut to kMaxFrameSeconds.
    for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate})
      if (rate.num > 0 && rate.den > 0) {
        frameSeconds_ = std::clamp(av_q2d(av_inv_q(rate)), kMinFrameSeconds, kMaxFrameSeconds);
        break;
      }
    // The container counts its duration in AV_TIME_BASE units, the stream in its own time base.
    // With neither given, duration_ stays 0.
    if (format_->duration > 0 && format_->duration != AV_NOPTS_VALUE)
      duration_ = seconds(format_->duration, AVRational{1, AV_TIME_BASE});
    else if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
      duration_ = seconds(stream->duration, timeBase_);

    video_ = openDecoder(videoIndex_);
    if (!video_) throw EMovieError("picture stream cannot be decoded");
    if (soundIndex_ >= 0) sound_ = openDecoder(soundIndex_);  // a movie plays on without its sound
    frame_ = ff().av_frame_alloc();
    packet_ = ff().av_packet_alloc();
    rgb_ = ff().av_frame_alloc();
    if (!frame_ || !packet_ || !rgb_) throw EOutOfResources("Out of memory");
    // The pixels are one block whose address is data[0]. It is not reference-counted, so
    // av_frame_free would leave it behind and release() frees it separately.
    if (ff().av_image_alloc(rgb_->data, rgb_->linesize, width_, height_, AV_PIX_FMT_RGB24, 32) < 0)
      throw EOutOfResources("Out of memory");
  }

  // Returns null for a codec that can't be found or opened, and open() decides what that means:
  // fatal for the picture, silence for the sound.
  AVCodecContext* openDecoder(int index) {
    const AVCodecParameters* p = format_->streams[index]->codecpar;
    const AVCodec* codec = ff().avcodec_find_decoder(p->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* context = ff().avcodec_alloc_context3(codec);
    if (!context) throw EOutOfResources("Out of memory");
    context->thread_count = 1;
    // Holds the decoder to the size limit should the stream's own data announce larger pictures
    // than its header did; the product is taken in 64 bits.
    context->max_pixels = static_cast<int64_t>(kMaxMovieSide) * kMaxMovieSide;
    if (ff().avcodec_parameters_to_context(context, p) < 0 || ff().avcodec_open2(context, codec, nullptr) < 0) {
      ff().avcodec_free_context(&context);
      return nullptr;
    }
    return context;
  }

  // Works on a half-built object as well: the members start null, FFmpeg's free functions accept
  // that, and the two direct dereferences are guarded.
  void release() {
    if (rgb_) ff().av_freep(&rgb_->data[0]);
    ff().av_frame_free(&rgb_);
    ff().av_frame_free(&frame_);
    ff().av_packet_free(&packet_);
    ff().sws_freeContext(scaler_);
    ff().swr_free(&resampler_);
    ff().avcodec_free_context(&video_);
    ff().avcodec_free_context(&sound_);
    // Closed before io_, which the format still points to.
    ff().avformat_close_input(&format_);
    // FFmpeg may have replaced the buffer given at the start, so the current one is taken from
    // io_; avio_context_free doesn't free it.
    if (io_) ff().av_freep(&io_->buffer);
    ff().avio_context_free(&io_);
  }

  // The decoded picture into `out` at the stream's size; false for one that cannot be shown.
  bool convertPicture(MovieFrame& out) {
    // Size and format are read from each picture, as they can change within a stream.
    const int w = frame_->width, h = frame_->height;
    const auto format = static_cast<AVPixelFormat>(frame_->format);
    if (w <= 0 || h <= 0 || w > kMaxMovieSide || h > kMaxMovieSide || format == AV_PIX_FMT_NONE) return false;
    // The cached scaler is reused while the input stays the same and rebuilt when it changes; the
    // output keeps the size that open() recorded.
    scaler_ = ff().sws_getCachedContext(scaler_, w, h, format, width_, height_, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr,
                                   nullptr, nullptr);
    if (!scaler_ || ff().sws_scale(scaler_, frame_->data, frame_->linesize, 0, h, rgb_->data, rgb_->linesize) <= 0) {
      ff().av_frame_unref(frame_);
      return false;
    }
    // A picture without a time stamp follows the one before (the first starts the movie).
    const int64_t ticks = frame_->best_effort_timestamp;
    // With a time base of 1/25 and a start of 10 ticks, a stamp of 60 gives 50/25 = 2.0 s. Without
    // a stamp, a picture after one at 2.0 s gets 2.04 s at 25 pictures a second.
    double time = first_ ? 0 : lastTime_ + frameSeconds_;
    if (ticks != AV_NOPTS_VALUE)
      time = seconds(ticks - (startTicks_ != AV_NOPTS_VALUE ? startTicks_ : 0), timeBase_);
    if (first_) {
      time = std::max(time, 0.0);
      first_ = false;
    } else {
      time = std::max(time, lastTime_);  // never back in time
    }
    lastTime_ = time;
    ff().av_frame_unref(frame_);
    out.Time = time;
    out.Duration = frameSeconds_;
    // Rows in rgb_ are padded for alignment while out.Rgb is packed, so they are copied one by
    // one: a width of 10 takes 30 bytes from each.
    const size_t row = static_cast<size_t>(width_) * 3;
    out.Rgb.resize(row * height_);
    for (int y = 0; y < height_; ++y)
      std::memcpy(out.Rgb.data() + row * y, rgb_->data[0] + static_cast<ptrdiff_t>(rgb_->linesize[0]) * y, row);
    return true;
  }

  void decodeSound(const AVPacket* packet) {
    // A refused packet is dropped, but the null one goes on to the loop in any case, so that sound
    // still held in the decoder comes out.
    if (ff().avcodec_send_packet(sound_, packet) < 0 && packet) return;
    while (ff().avcodec_receive_frame(sound_, frame_) == 0) {
      resample();
      ff().av_frame_unref(frame_);
    }
  }

  // The sound frame as stereo float at the mixing rate, kept up to the bound.
  void resample() {
    // Frames with a rate, channel count or length outside these bounds are skipped and the sound
    // goes on with the next.
    const int rate = frame_->sample_rate, channels = frame_->ch_layout.nb_channels;
    if (rate <= 0 || rate > 384000 || channels <= 0 || channels > 8 || frame_->nb_samples <= 0) return;
    AVChannelLayout layout{};
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      ff().av_channel_layout_default(&layout, channels);
    else if (ff().av_channel_layout_copy(&layout, &frame_->ch_layout) < 0)
      return;
    // The resampler is kept between frames because it carries samples over from one to the next;
    // it is rebuilt only when rate, sample format or layout differs from what it was made for.
    const bool changed = !resampler_ || rate != soundRate_ || frame_->format != soundFormat_ ||
                         ff().av_channel_layout_compare(&layout, &soundLayout_) != 0;
    if (changed) {
      ff().swr_free(&resampler_);
      ff().av_channel_layout_uninit(&soundLayout_);
      AVChannelLayout stereo{};
      ff().av_channel_layout_default(&stereo, 2);
      if (ff().swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_FLT, kMixRate, &layout,
                              static_cast<AVSampleFormat>(frame_->format), rate, 0, nullptr) < 0 ||
          ff().swr_init(resampler_) < 0) {
        // Leaves resampler_ null, so the next frame counts as changed and tries again.
        ff().swr_free(&resampler_);
        ff().av_channel_layout_uninit(&layout);
        return;
      }
      soundRate_ = rate;
      soundFormat_ = frame_->format;
      ff().av_channel_layout_copy(&soundLayout_, &layout);
    }
    ff().av_channel_layout_uninit(&layout);
    // An upper bound that includes samples the resampler still holds; swr_convert returns the
    // number really made, counted per channel.
    const int room = ff().swr_get_out_samples(resampler_, frame_->nb_samples);
    if (room <= 0) return;
    converted_.resize(static_cast<size_t>(room) * 2);
    auto* outData = reinterpret_cast<uint8_t*>(converted_.data());
    const int made = ff().swr_convert(resampler_, &outData, room, const_cast<const uint8_t**>(frame_->extended_data),
                                 frame_->nb_samples);
    if (made <= 0) return;
    // kept_ never exceeds the bound, so the subtraction can't wrap. With room for 300 frames and
    // 1000 made, the first 300 are kept as 600 floats.
    const size_t keep = std::min<size_t>(static_cast<size_t>(made), kMaxKeptSoundFrames - kept_.size() / 2);
    kept_.insert(kept_.end(), converted_.begin(), converted_.begin() + static_cast<ptrdiff_t>(keep * 2));
  }

  // io_ holds a bare pointer to this. The destructor calls release() before the members are
  // destroyed, so the source outlives its reader.
  std::unique_ptr<Source> source_;
  AVIOContext* io_ = nullptr;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* sound_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVFrame* rgb_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* scaler_ = nullptr;
  SwrContext* resampler_ = nullptr;
  // -1 means that no such stream has been chosen.
  int videoIndex_ = -1, soundIndex_ = -1;
  int width_ = 0, height_ = 0;
  AVRational timeBase_{1, 25};
  int64_t startTicks_ = AV_NOPTS_VALUE;
  double frameSeconds_ = kDefaultFrameSeconds;
  double duration_ = 0;
  double lastTime_ = 0;
  bool first_ = true;
  bool draining_ = false;
  // What resampler_ was built for, together with soundLayout_.
  int soundRate_ = 0, soundFormat_ = -1;
  AVChannelLayout soundLayout_{};
  // converted_ is scratch space, reused from frame to frame; kept_ holds left and right samples in
  // turn, two floats a frame.
  std::vector<float> converted_, kept_;
};

}  // namespace

// The file is opened first, so a bad path throws EFileOpenError before FFmpeg is loaded.
std::unique_ptr<MovieDecoder> OpenMovieFile(const std::string& path) {
  return std::make_unique<FfmpegMovie>(std::make_unique<FileSource>(path));
}

// The bytes are moved along into the source, which owns them for as long as the movie lives.
std::unique_ptr<MovieDecoder> OpenMovieBytes(std::vector<uint8_t> bytes) {
  return std::make_unique<FfmpegMovie>(std::make_unique<MemorySource>(std::move(bytes)));
}

}  // namespace veldra::platform
