/*
 * Checks the byte-level encoding that the data files rest on by writing values to a WriteStream,
 * comparing the bytes, and reading them back through a ReadStream. Packed integers come first
 * because string lengths and chunk headers are built from them. The later tests cover limits:
 * short data, bounded windows into a parent stream, nesting depth and truncated files. Failures
 * are expected as typed exceptions, so a change of exception type breaks these tests as surely as
 * a change of bytes.
 */
#include "data/StreamUtils.h"

#include "data/Catalog.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

std::vector<uint8_t> bytesOf(std::initializer_list<int> list) { return std::vector<uint8_t>(list.begin(), list.end()); }

struct PackedCase {
  int32_t Value;
  std::vector<uint8_t> Bytes;
};

// Seven bits go in each byte, highest group first, and the top bit marks that more follow: 300 = 2
// * 128 + 44 gives 0x82 0x2C. Negative values are encoded as their unsigned 32-bit pattern, so
// they take five bytes, the first holding only the top four bits (0x8F for -1).
TEST(StreamUtils, PackedIntegersEncodeAndDecodeAsTabled) {
  const PackedCase cases[] = {
      {0, bytesOf({0x00})},
      {127, bytesOf({0x7F})},
      {128, bytesOf({0x81, 0x00})},
      {300, bytesOf({0x82, 0x2C})},
      {2000, bytesOf({0x8F, 0x50})},
      {16384, bytesOf({0x81, 0x80, 0x00})},
      {2147483647, bytesOf({0x87, 0xFF, 0xFF, 0xFF, 0x7F})},
      {-1, bytesOf({0x8F, 0xFF, 0xFF, 0xFF, 0x7F})},
      {-2, bytesOf({0x8F, 0xFF, 0xFF, 0xFF, 0x7E})},
      {-2147483647 - 1, bytesOf({0x88, 0x80, 0x80, 0x80, 0x00})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    WriteStream out;
    WritePackedInt(out, c.Value);
    EXPECT_EQ(out.Bytes(), c.Bytes);
    EXPECT_EQ(PackedIntSize(c.Value), static_cast<int>(c.Bytes.size()));
    ReadStream in(c.Bytes);
    EXPECT_EQ(ReadPackedInt(in), c.Value);
    EXPECT_TRUE(in.AtEnd());

    // With the third argument set, a single byte holding the encoded size precedes the integer;
    // 300 then takes three bytes, the first being 2.
    WriteStream withLength;
    WritePackedInt(withLength, c.Value, true);
    ASSERT_EQ(withLength.Size(), c.Bytes.size() + 1);
    EXPECT_EQ(withLength.Bytes()[0], c.Bytes.size());
  }
}

TEST(StreamUtils, PackedIntegerReaderKeepsOnly32Bits) {
  // Six groups: the top bits shift out and are lost; the reader sets no length limit.
  auto bytes = bytesOf({0x81, 0x80, 0x80, 0x80, 0x80, 0x05});
  // The leading 1 is shifted left by 35 bits in all and leaves the 32-bit result, so only the
  // final 5 remains. All six bytes must still be consumed, or the next read would start inside
  // this integer.
  ReadStream in(bytes);
  EXPECT_EQ(ReadPackedInt(in), 5);
  EXPECT_TRUE(in.AtEnd());
}

TEST(StreamUtils, ShortDataIsAReadError) {
  const std::vector<uint8_t> cases[] = {
      bytesOf({}),                  // nothing
      bytesOf({0x81}),              // packed integer without its last byte
      bytesOf({0x03, 'a', 'b'}),    // string claims 3 bytes, 2 there
      bytesOf({0x8F, 0xFF, 0xFF, 0xFF, 0x7F}),  // negative length
  };
  for (const auto& bytes : cases) {
    ReadStream in(bytes);
    EXPECT_THROW(ReadPackedString(in), EStreamReadError);
  }
}

TEST(StreamUtils, PackedStringsAndSignatures) {
  WriteStream out;
  WritePackedString(out, "LcfMapUnit");
  WritePackedString(out, "");
  ReadStream in(out.Bytes());
  EXPECT_EQ(ReadPackedString(in), "LcfMapUnit");
  EXPECT_EQ(ReadPackedString(in), "");
  EXPECT_TRUE(in.AtEnd());

  ReadStream good(out.Bytes());
  EXPECT_NO_THROW(ReadSignature(good, "LcfMapUnit"));
  ReadStream bad(out.Bytes());
  EXPECT_THROW(ReadSignature(bad, "LcfMapTree"), EStreamReadError);
}

TEST(StreamUtils, TryReadPackedIntStaysWithinItsLimit) {
  auto bytes = bytesOf({0x82, 0x2C, 0x07});
  ReadStream in(bytes);
  int32_t v = -5;
  // 0x82 announces another byte, which a limit of 1 does not allow. A refusal must leave both the
  // output and the position alone, so that the caller can read the same bytes another way.
  EXPECT_FALSE(TryReadPackedInt(in, 1, v));
  EXPECT_EQ(v, -5);
  EXPECT_EQ(in.Position(), 0u);
  EXPECT_TRUE(TryReadPackedInt(in, 3, v));
  EXPECT_EQ(v, 300);
  // The limit is an upper bound and not a length: 300 ends after two bytes and the 7 stays unread.
  EXPECT_EQ(in.Position(), 2u);
}

TEST(StreamUtils, ChunkWindowsBoundReadsAndNesting) {
  auto bytes = bytesOf({1, 2, 3, 4, 5});
  ReadStream in(bytes);
  in.Skip(1);
  ReadStream window = in.Chunk(2);
  EXPECT_TRUE(window.IsChunkWindow());
  EXPECT_EQ(in.Position(), 3u);  // the parent is past the chunk already
  EXPECT_EQ(window.ReadByte(), 2);
  EXPECT_EQ(window.ReadByte(), 3);
  EXPECT_THROW(window.ReadByte(), EStreamReadError);  // never into the parent's next bytes
  // Two bytes are left in the parent, so a window of three is refused when it is made, not when it
  // is read.
  EXPECT_THROW(in.Chunk(3), EStreamReadError);

  ReadStream deep(bytes);
  // Each pass replaces the stream with a window on itself, one level deeper and no shorter. The
  // next window fails even with length 0, which shows that depth is what is limited, not size.
  for (int i = 0; i < kMaxNestingDepth; ++i) deep = deep.Chunk(deep.Remaining());
  EXPECT_THROW(deep.Chunk(0), ENestingTooDeep);
}

// Records the payload of each top-level chunk it is handed.
class PayloadRecorder : public TStoredObject {
 public:
  void LoadFromStream(ReadStream& s) override { Payloads.emplace_back(s.ReadView(s.Remaining())); }
  // Writes the payload added last, so one must be pushed before each WriteTopLevelChunk call, as
  // the loop below does.
  void SaveToStream(WriteStream& s) override { s.Write(Payloads.back().data(), Payloads.back().size()); }
  std::vector<std::string> Payloads;
};

TEST(StreamUtils, TopLevelChunksRunToTheEndAndSkipUnownedIds) {
  WriteStream file;
  PayloadRecorder source;
  for (int id : {100, 7, 101}) {
    source.Payloads.push_back("payload " + std::to_string(id));
    WriteTopLevelChunk(file, id, source);
  }
  PayloadRecorder owned;
  std::vector<int32_t> seen;
  ReadStream in(file.Bytes());
  // Returning nullptr means that nobody owns the id; the reader must then step over the payload by
  // its length, or 101 would not be found after 7.
  ReadTopLevelChunks(in, [&](int32_t id) -> TStoredObject* {
    seen.push_back(id);
    return id >= 100 ? &owned : nullptr;
  });
  EXPECT_EQ(seen, (std::vector<int32_t>{100, 7, 101}));
  EXPECT_EQ(owned.Payloads, (std::vector<std::string>{"payload 100", "payload 101"}));

  // Cut anywhere inside the last chunk: a read error, never a shorter file loaded as complete.
  for (size_t cut = 1; cut < source.Payloads[2].size() + 2; ++cut) {
    // The last chunk is 13 bytes: one for the id, one for the length and 11 of payload. Cuts of 1
    // to 12 therefore leave at least the id behind; a cut of 13 would end cleanly after chunk 7
    // and be no error.
    std::vector<uint8_t> truncated(file.Bytes().begin(), file.Bytes().end() - static_cast<long>(cut));
    ReadStream t(truncated);
    PayloadRecorder sink;
    EXPECT_THROW(ReadTopLevelChunks(t, [&](int32_t) { return &sink; }), EStreamReadError) << cut;
  }
}

TEST(StreamUtils, ReadFileBytesNamesAMissingFile) {
  test::TempFolder dir;
  try {
    platform::ReadFileBytes(dir.Path() + "none.ldb");
    // Reached only if nothing was thrown; an exception of another type is not caught here and
    // fails the test too.
    FAIL();
  } catch (const EFileOpenError& e) {
    EXPECT_NE(std::string(e.what()).find("none.ldb"), std::string::npos);
  }
}

}  // namespace
}  // namespace veldra
