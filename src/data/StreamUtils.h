// Byte streams and the packed integers, strings and chunk headers that every
// data file is made of. Files are read whole into memory and parsed from a
// ReadStream; records are written into a WriteStream.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

namespace veldra {

static_assert(std::endian::native == std::endian::little, "blocks are stored little-endian and read in place");

// Nested records and lists deeper than this are refused, so that no file can
// exhaust the stack.
inline constexpr int kMaxNestingDepth = 64;

// A read-only view of bytes with a position. A window made by Chunk() covers one
// chunk's payload: reads stop at its end, so a nested object can never read
// into the chunks that follow it. Reading past the end throws EStreamReadError.
class ReadStream {
 public:
  ReadStream(const uint8_t* data, size_t size) : origin_(data), begin_(data), pos_(data), end_(data + size) {}
  explicit ReadStream(const std::vector<uint8_t>& bytes) : ReadStream(bytes.data(), bytes.size()) {}
  explicit ReadStream(std::string_view bytes)
      : ReadStream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}

  size_t Position() const { return static_cast<size_t>(pos_ - begin_); }
  // The position from the start of the outermost stream: the byte of the file.
  size_t Offset() const { return static_cast<size_t>(pos_ - origin_); }
  size_t Size() const { return static_cast<size_t>(end_ - begin_); }
  size_t Remaining() const { return static_cast<size_t>(end_ - pos_); }
  bool AtEnd() const { return pos_ == end_; }
  // True for a window over one chunk's payload (see Chunk()).
  bool IsChunkWindow() const { return window_; }
  int Depth() const { return depth_; }

  void Seek(size_t position) {
    if (position > Size()) fail();
    pos_ = begin_ + position;
  }
  void Skip(size_t count) {
    if (count > Remaining()) fail();
    pos_ += count;
  }
  uint8_t PeekByte() const {
    if (pos_ == end_) fail();
    return *pos_;
  }
  uint8_t ReadByte() {
    if (pos_ == end_) fail();
    return *pos_++;
  }
  void Read(void* out, size_t count) {
    if (count > Remaining()) fail();
    if (count) std::memcpy(out, pos_, count);
    pos_ += count;
  }
  // The next `count` bytes, consumed.
  std::string_view ReadView(size_t count) {
    if (count > Remaining()) fail();
    std::string_view view(reinterpret_cast<const char*>(pos_), count);
    pos_ += count;
    return view;
  }
  // A window over the next `length` bytes, which this stream skips. Throws
  // EStreamReadError when fewer bytes remain, ENestingTooDeep beyond
  // kMaxNestingDepth nested windows.
  ReadStream Chunk(size_t length) {
    if (length > Remaining()) fail();
    if (depth_ >= kMaxNestingDepth) throw ENestingTooDeep();
    ReadStream window(pos_, length);
    window.origin_ = origin_;
    window.depth_ = depth_ + 1;
    window.window_ = true;
    pos_ += length;
    return window;
  }

 private:
  [[noreturn]] void fail() const { throw EStreamReadError(Offset()); }

  const uint8_t* origin_;
  const uint8_t* begin_;
  const uint8_t* pos_;
  const uint8_t* end_;
  int depth_ = 0;
  bool window_ = false;
};

// A growing byte buffer written from the front.
class WriteStream {
 public:
  size_t Size() const { return bytes_.size(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
  void Clear() { bytes_.clear(); }
  void WriteByte(uint8_t b) { bytes_.push_back(b); }
  void Write(const void* data, size_t count) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }

 private:
  std::vector<uint8_t> bytes_;
};

// Number of bytes of the packed form of `value` (1 to 5).
inline int PackedIntSize(int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  int n = 1;
  while (n < 5 && (v >> (7 * n)) != 0) ++n;
  return n;
}

// Seven-bit groups, most significant first, bit 7 set on all but the last byte.
// Bits shifted out of 32 are lost; the value is taken as signed.
inline int32_t ReadPackedInt(ReadStream& s) {
  uint32_t value = 0;
  uint8_t b;
  do {
    b = s.ReadByte();
    value = (value << 7) | (b & 0x7F);
  } while (b & 0x80);
  return static_cast<int32_t>(value);
}

// Reads a packed integer that must end within `limit` bytes; false (and the
// stream left where it was) when it does not.
bool TryReadPackedIntSlow(ReadStream& s, size_t limit, int32_t& out);
inline bool TryReadPackedInt(ReadStream& s, size_t limit, int32_t& out) {
  if (limit >= 1 && !s.AtEnd() && s.PeekByte() < 0x80) {
    out = s.ReadByte();
    return true;
  }
  return TryReadPackedIntSlow(s, limit, out);
}

// When `withLength` is set, first one byte holding the packed form's size: the
// length and payload of an integer chunk in one call.
void WritePackedInt(WriteStream& s, int32_t value, bool withLength = false);

// A packed byte count, then the bytes. A count larger than what remains is a
// read error, raised before anything is allocated.
std::string ReadPackedString(ReadStream& s);
void WritePackedString(WriteStream& s, std::string_view text);

// A packed length or count that must be non-negative and fit in what remains of
// `s` (each unit taking at least one byte); EStreamReadError otherwise.
inline size_t ReadPackedLength(ReadStream& s) {
  int32_t n = ReadPackedInt(s);
  if (n < 0 || static_cast<size_t>(n) > s.Remaining()) throw EStreamReadError(s.Offset());
  return static_cast<size_t>(n);
}

// Parses the bytes of the file `path` with `parse`(ReadStream&); a read error
// on the way learns the file's name.
template <class Parse>
void ParseFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, Parse parse) {
  ReadStream in(bytes);
  try {
    parse(in);
  } catch (EStreamReadError& e) {
    if (e.File.empty()) e.File = path;
    throw;
  }
}

// The file signature; EStreamReadError when it is not `expected`.
void ReadSignature(ReadStream& s, std::string_view expected);

class TStoredObject;

// Top-level chunks (id, length, payload) up to the end of the stream, with no
// terminator. Each payload is loaded by the object `objectFor` names, within
// the payload's window; ids it answers nullptr for are skipped. A chunk longer
// than what remains of the file is a read error.
void ReadTopLevelChunks(ReadStream& s, const std::function<TStoredObject*(int32_t id)>& objectFor);
// One top-level chunk holding the object's encoding.
void WriteTopLevelChunk(WriteStream& s, int32_t id, TStoredObject& object);


}  // namespace veldra
