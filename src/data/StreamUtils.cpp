/*
 * Packed integers, strings and top-level chunks pass between byte streams and values here. A
 * reader takes a length first and then that many bytes, and throws when the stream holds fewer. A
 * chunk is encoded into a buffer of its own before anything reaches the target stream, because its
 * length has to precede its payload.
 */
#include "data/StreamUtils.h"

#include <fstream>
#include <iterator>

#include "data/Catalog.h"

namespace veldra {

bool TryReadPackedIntSlow(ReadStream& s, size_t limit, int32_t& out) {
  size_t start = s.Position();
  size_t available = std::min(limit, s.Remaining());
  uint32_t value = 0;
  for (size_t i = 0; i < available; ++i) {
    uint8_t b = s.ReadByte();
    // Each byte appends seven bits below those already read: 0x81 0x00 gives 1, then 1 << 7 | 0 =
    // 128.
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      out = static_cast<int32_t>(value);
      return true;
    }
  }
  s.Seek(start);
  return false;
}

void WritePackedInt(WriteStream& s, int32_t value, bool withLength) {
  uint32_t v = static_cast<uint32_t>(value);
  int n = PackedIntSize(value);
  // Five groups at most, plus the length byte. Negative values always take all five.
  uint8_t bytes[6];
  int k = 0;
  if (withLength) bytes[k++] = static_cast<uint8_t>(n);
  for (int i = n - 1; i >= 0; --i) bytes[k++] = static_cast<uint8_t>(((v >> (7 * i)) & 0x7F) | (i ? 0x80 : 0));
  s.Write(bytes, static_cast<size_t>(k));
}

std::string ReadPackedString(ReadStream& s) {
  size_t n = ReadPackedLength(s);
  return std::string(s.ReadView(n));
}

void WritePackedString(WriteStream& s, std::string_view text) {
  WritePackedInt(s, static_cast<int32_t>(text.size()));
  s.Write(text.data(), text.size());
}

void ReadSignature(ReadStream& s, std::string_view expected) {
  if (ReadPackedString(s) != expected) throw EStreamReadError(s.Offset());
}

void ReadTopLevelChunks(ReadStream& s, const std::function<TStoredObject*(int32_t id)>& objectFor) {
  while (!s.AtEnd()) {
    int32_t id = ReadPackedInt(s);
    try {
      ReadStream payload = s.Chunk(ReadPackedLength(s));  // a length past the end is this chunk's fault
      if (TStoredObject* object = objectFor(id)) object->LoadFromStream(payload);
    } catch (EStreamReadError& e) {
      // Goes in front of what the path already holds, so that it reads from outermost to
      // innermost.
      e.Path.insert(e.Path.begin(), "chunk " + std::to_string(id));
      throw;
    }
  }
}

void WriteTopLevelChunk(WriteStream& s, int32_t id, TStoredObject& object) {
  WriteStream payload;
  object.SaveToStream(payload);
  WritePackedInt(s, id);
  WritePackedInt(s, static_cast<int32_t>(payload.Size()));
  s.Write(payload.Bytes().data(), payload.Size());
}

}  // namespace veldra
