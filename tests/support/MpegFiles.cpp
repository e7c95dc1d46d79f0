// MPEG-1 movies through libavcodec's encoder and libavformat's muxer, for the
// tests of the movie decoder only.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <stdexcept>

#include "support/MovieFiles.h"

namespace veldra::test {

namespace {

// These libraries report failure as a negative result, while some give positive values on success,
// so only values below zero throw. The message names the step that failed.
void check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("MPEG test file: ") + what);
}

}  // namespace

// Frames go into the encoder, drain moves finished packets to the muxer, and the muxer writes to a
// growing memory buffer that becomes the result.
std::vector<uint8_t> MakeMpeg(int width, int height, int frames) {
  av_log_set_level(AV_LOG_QUIET);  // the muxer's advice about buffer sizes
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  if (!codec) throw std::runtime_error("MPEG test file: no encoder");
  AVFormatContext* format = nullptr;
  check(avformat_alloc_output_context2(&format, nullptr, "mpeg", nullptr), "muxer");
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  encoder->width = width;
  encoder->height = height;
  encoder->time_base = AVRational{1, 25};
  encoder->framerate = AVRational{25, 1};
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->gop_size = 12;
  encoder->bit_rate = 400000;
  encoder->thread_count = 1;
  check(avcodec_open2(encoder, codec, nullptr), "encoder");
  check(avcodec_parameters_from_context(stream->codecpar, encoder), "parameters");
  // Only a hint: the muxer may pick another time base when the header is written, so drain
  // rescales each packet's timestamps.
  stream->time_base = encoder->time_base;
  check(avio_open_dyn_buf(&format->pb), "buffer");
  check(avformat_write_header(format, nullptr), "header");

  AVFrame* frame = av_frame_alloc();
  frame->format = encoder->pix_fmt;
  frame->width = width;
  frame->height = height;
  check(av_frame_get_buffer(frame, 0), "frame");
  AVPacket* packet = av_packet_alloc();
  auto drain = [&] {
    while (avcodec_receive_packet(encoder, packet) == 0) {
      av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      check(av_interleaved_write_frame(format, packet), "write");
    }
  };
  for (int i = 0; i < frames; ++i) {
    // The encoder may still hold a reference to the previous picture's buffer; this gives the
    // frame its own copy before the pixels are overwritten.
    check(av_frame_make_writable(frame), "writable");
    // Limited-range luma runs from 16 to 235. With 5 frames, frame 1 gets 16 + 219 / 4 = 70 and
    // frame 4 gets 235; a single frame stays at 16 and avoids a division by zero.
    const int luma = 16 + (frames > 1 ? i * 219 / (frames - 1) : 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(luma);
    // Chroma planes have half the width and height in 4:2:0, and 128 is neutral, so the picture
    // stays grey.
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        frame->data[1][y * frame->linesize[1] + x] = 128;
        frame->data[2][y * frame->linesize[2] + x] = 128;
      }
    frame->pts = i;
    check(avcodec_send_frame(encoder, frame), "encode");
    drain();
  }
  // A null frame tells the encoder that no more input follows, so the next drain gets any packets
  // it still holds.
  check(avcodec_send_frame(encoder, nullptr), "flush");
  drain();
  check(av_write_trailer(format), "trailer");
  uint8_t* bytes = nullptr;
  // Closing hands the buffer to the caller and frees the I/O context, hence the cleared pointer
  // and the av_free after the copy.
  const int size = avio_close_dyn_buf(format->pb, &bytes);
  format->pb = nullptr;
  std::vector<uint8_t> out(bytes, bytes + size);
  av_free(bytes);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&encoder);
  avformat_free_context(format);
  return out;
}

}  // namespace veldra::test
