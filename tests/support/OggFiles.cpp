/*
 * Makes a sine tone and encodes float samples into complete Ogg files held in memory. Both
 * encoders put their header packets into an Ogg stream and flush them, then feed audio and collect
 * pages as they fill, and flush once more at the end. For Vorbis the library decides where packets
 * begin and end and supplies their positions. For Opus the code cuts fixed 20 ms frames and builds
 * the headers, packet numbers and granule positions itself. The last function adds a leak-checker
 * suppression to any program this is linked into.
 */
#include "support/OggFiles.h"

#include <ogg/ogg.h>
#include <opus/opus.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace veldra::test {

namespace {

void append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces out waiting packets even when they don't fill a page. After the headers this makes the
// audio start on a fresh page, and at the end it writes the remainder.
void flush(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) append(out, page);
}

// Takes only the pages libogg considers ready, so small packets can gather on one page; whatever
// stays behind waits for a later call or for flush.
void pageOut(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_pageout(&stream, &page)) append(out, page);
}

}  // namespace

std::vector<float> Sine(int channels, int rate, double seconds, double hertz) {
  // A fraction of a frame is dropped: 0.5 s at 44100 Hz gives 22050 frames, each pushed once per
  // channel.
  const size_t frames = static_cast<size_t>(seconds * rate);
  std::vector<float> out;
  out.reserve(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<float>(0.5 * std::sin(2 * M_PI * hertz * i / rate)));
  return out;
}

std::vector<uint8_t> EncodeVorbis(int channels, int rate, const std::vector<float>& samples) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentPacket, code;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &code);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &code);
  std::vector<uint8_t> out;
  flush(stream, out);
  const size_t frames = samples.size() / channels;
  // Feeds 1024 frames a time and then makes one pass with n = 0. For 2500 frames the passes take
  // 1024, 1024, 452 and 0.
  for (size_t at = 0;; at += 1024) {
    const size_t n = at < frames ? std::min<size_t>(1024, frames - at) : 0;
    if (n > 0) {
      // The library wants one array per channel, so the interleaved samples are split here.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
    }
    // A count of 0 marks the end of the stream, which lets the encoder release its last blocks and
    // flag the final packet. The loop therefore breaks only after the blocks below are drained.
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        pageOut(stream, out);
      }
    }
    if (n == 0) break;
  }
  flush(stream, out);
  // The block refers to the dsp state and the dsp state to the info, so they are cleared in the
  // reverse order of their setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<uint8_t> EncodeOpus(int channels, const std::vector<float>& samples) {
  int error = 0;
  OpusEncoder* encoder = opus_encoder_create(48000, channels, OPUS_APPLICATION_AUDIO, &error);
  if (!encoder) throw std::runtime_error("opus_encoder_create");
  int preSkip = 0;
  // The encoder's delay in samples at 48 kHz. A player drops this many at the start, so it goes
  // into the header and is added to each audio granule position.
  opus_encoder_ctl(encoder, OPUS_GET_LOOKAHEAD(&preSkip));
  ogg_stream_state stream;
  ogg_stream_init(&stream, 2);
  std::vector<uint8_t> out;
  // libogg copies the packet bytes into the stream, so the data vector may go away when this
  // returns.
  auto packet = [&](std::vector<uint8_t> data, int64_t granule, bool first, bool last, int64_t number) {
    ogg_packet p{};
    p.packet = data.data();
    p.bytes = static_cast<long>(data.size());
    p.b_o_s = first;
    p.e_o_s = last;
    p.granulepos = granule;
    p.packetno = number;
    ogg_stream_packetin(&stream, &p);
  };
  // The pre-skip is stored low byte first: 312 would become 0x38, 0x01.
  std::vector<uint8_t> head = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, static_cast<uint8_t>(channels),
                               static_cast<uint8_t>(preSkip), static_cast<uint8_t>(preSkip >> 8), 0x80, 0xBB, 0, 0,
                               0, 0, 0};
  packet(head, 0, true, false, 0);
  flush(stream, out);
  const std::string vendor = "veldra tests";
  // The vendor length is a four-byte field with the low byte first; 12 characters fit in that
  // byte.
  std::vector<uint8_t> tags = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', static_cast<uint8_t>(vendor.size()), 0, 0, 0};
  tags.insert(tags.end(), vendor.begin(), vendor.end());
  tags.insert(tags.end(), {0, 0, 0, 0});
  packet(tags, 0, false, false, 1);
  flush(stream, out);
  const size_t frames = samples.size() / channels;
  constexpr size_t kFrame = 960;  // 20 ms
  std::vector<float> block(kFrame * channels);
  std::vector<uint8_t> coded(4000);
  int64_t number = 2;
  for (size_t at = 0; at < frames; at += kFrame) {
    // Every Opus frame here must hold 960 samples per channel, so a short last block is padded
    // with silence. With 1000 frames the second block has 40 real ones and 920 zeros.
    std::fill(block.begin(), block.end(), 0.0f);
    const size_t n = std::min(kFrame, frames - at);
    std::memcpy(block.data(), samples.data() + at * channels, n * channels * sizeof(float));
    const int bytes = opus_encode_float(encoder, block.data(), kFrame, coded.data(), static_cast<int>(coded.size()));
    if (bytes < 0) throw std::runtime_error("opus_encode_float");
    const bool last = at + kFrame >= frames;
    // The position counts real frames only, so in that case the last packet says preSkip + 1000,
    // not preSkip + 1920, and a decoder can cut off the padding.
    packet(std::vector<uint8_t>(coded.begin(), coded.begin() + bytes), preSkip + static_cast<int64_t>(at + n), false,
           last, number++);
    pageOut(stream, out);
  }
  flush(stream, out);
  ogg_stream_clear(&stream);
  opus_encoder_destroy(encoder);
  return out;
}

}  // namespace veldra::test

// libvorbisfile 1.3.7 loses a few bytes when it fails to open a stream whose
// headers are damaged (inside the library); the damaged-file tests open such streams.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }
