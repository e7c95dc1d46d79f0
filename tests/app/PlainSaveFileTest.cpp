/*
 * Checks that TPlainSaveFile reads a save and writes it back without loss, by comparing stored
 * bytes. Small helpers cut a file, a record or a keyed list into a map from id to payload, so
 * order does not matter. expectKeepsEveryChunk walks two such cuts in step, using the objects that
 * read the save to tell which payloads nest and how to cut them. The remaining tests use small
 * saves built by hand and a real save damaged at random, to cover unknown chunks, read errors and
 * the place an error reports.
 */
#include "app/PlainSaveFile.h"

#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include "app/SaveData.h"
#include "data/LD_Event.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;
using Chunks = std::map<int32_t, std::string>;

// A record's chunks, id to payload (the stored order does not matter).
Chunks recordChunks(std::string_view payload) {
  ReadStream in(payload);
  Chunks chunks;
  while (!in.AtEnd()) {
    const int32_t id = ReadPackedInt(in);
    // Id 0 closes a record and has no length after it; a payload without it simply ends with the
    // stream.
    if (id == 0) break;
    chunks[id] = std::string(in.ReadView(ReadPackedLength(in)));
  }
  return chunks;
}

// A keyed list's items, id to record payload.
Chunks listItems(std::string_view payload) {
  ReadStream in(payload);
  Chunks items;
  for (size_t count = ReadPackedLength(in); count > 0; --count) {
    const int32_t id = ReadPackedInt(in);
    // Items carry no length of their own, so the end is found by stepping over chunks up to the
    // closing 0. The slice kept leaves out the item's id and includes that 0, as recordChunks
    // expects.
    const size_t start = in.Position();
    while (ReadPackedInt(in) != 0) in.ReadView(ReadPackedLength(in));
    items[id] = std::string(payload.substr(start, in.Position() - start));
  }
  return items;
}

// Every chunk of `original`, nested ones included, is in `written` with the
// same bytes, or is a field the writer leaves out at its default. `object`
// is what read `original` (and wrote `written`).
void expectKeepsEveryChunk(TStoredObject& object, std::string_view original, std::string_view written,
                           const std::string& where) {
  SCOPED_TRACE(where);
  // Scripts and move routes are tested for first and compared whole, because their payloads are
  // not cut into chunks or items here.
  if (dynamic_cast<TLcfEventScriptList*>(&object) || dynamic_cast<TLcfMoveRouteList*>(&object)) {
    EXPECT_EQ(written, original);
  } else if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    const Chunks before = listItems(original), after = listItems(written);
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [id, payload] : before) {
      auto it = after.find(id);
      ASSERT_NE(it, after.end()) << "item " << id;
      expectKeepsEveryChunk(*list->Find(id), payload, it->second, where + " > item " + std::to_string(id));
    }
  } else if (auto* record = dynamic_cast<TCatalogBaseItem*>(&object)) {
    // Only the original's chunks are looked up, so a chunk that the writer adds to a record is
    // accepted.
    const Chunks before = recordChunks(original), after = recordChunks(written);
    for (const auto& [id, payload] : before) {
      TCatalogVarData var;
      // Binding tells which field of the record takes this id; Kind stays ckNone when no field
      // does.
      record->BindChunk(id, var, false);
      auto it = after.find(id);
      if (it == after.end()) {
        // A chunk may be missing only if a field owns it and that field is at its default. One
        // that no field owns must have been kept.
        EXPECT_TRUE(var.Kind != ckNone && var.IsOmitted()) << where << " > chunk " << id << " was lost";
      } else if (var.Kind == ckList || var.Kind == ckRecord) {
        expectKeepsEveryChunk(var.Object(), payload, it->second, where + " > chunk " + std::to_string(id));
      } else {
        EXPECT_EQ(it->second, payload) << where << " > chunk " << id;
      }
    }
  } else {
    EXPECT_EQ(written, original);
  }
}

// Unlike a record, the file has no closing 0: chunks run to the end of the stream, after a
// signature that has to be read first.
Chunks topChunks(const Bytes& file) {
  ReadStream in(file);
  ReadSignature(in, kSaveDataSignature);
  Chunks chunks;
  while (!in.AtEnd()) {
    const int32_t id = ReadPackedInt(in);
    chunks[id] = std::string(in.ReadView(ReadPackedLength(in)));
  }
  return chunks;
}

// Read and written again without a game, a real save keeps every chunk,
// those no record of the game takes included; written again it is the same.
TEST(PlainSaveFile, EveryFixtureSaveWrittenAgainKeepsEveryChunk) {
  VELDRA_REQUIRE_FIXTURES();
  const std::regex slotName("save\\d\\d\\.lsd", std::regex::icase);
  int saves = 0;
  // One object loads save after save, so anything left over from the previous file could show up
  // in the next one written.
  TPlainSaveFile save;
  for (const std::string& game : test::FixtureGames()) {
    for (const auto& entry : std::filesystem::directory_iterator(test::FixtureGamesFolder() + game)) {
      if (!std::regex_match(entry.path().filename().string(), slotName)) continue;
      SCOPED_TRACE(entry.path().string());
      ++saves;
      const Bytes original = platform::ReadFileBytes(entry.path().string());
      save.LoadFromBytes(original);
      const Bytes written = save.SaveToBytes();
      const Chunks before = topChunks(original), after = topChunks(written);
      EXPECT_EQ(before.size(), after.size());
      for (TPlainSaveFile::TRecord& record : save.Records) {
        // Stops here if the record is absent, because at() below would throw for an id that the
        // file lacks.
        ASSERT_TRUE(record.Present) << record.Name;
        expectKeepsEveryChunk(*record.Object, before.at(record.Id), after.at(record.Id), record.Name);
      }
      // The first write may leave out fields at their defaults, so the second is compared with the
      // first and not with the original file.
      save.LoadFromBytes(written);
      EXPECT_EQ(save.SaveToBytes(), written);
    }
  }
  // Guards against passing without having found any saves to check.
  EXPECT_EQ(saves, 5);
}

TEST(PlainSaveFile, KeepsTopLevelChunksNoRecordOwnsAndWritesOnlyWhatItRead) {
  WriteStream file;
  WritePackedString(file, kSaveDataSignature);
  const struct {
    int32_t Id;
    Bytes Payload;
  } chunks[] = {{200, {1, 2}}, {100, {11, 1, 'A', 0}}, {90, {}}};  // out of order, as another writer may store them
  for (const auto& c : chunks) {
    WritePackedInt(file, c.Id);
    WritePackedInt(file, static_cast<int32_t>(c.Payload.size()));
    file.Write(c.Payload.data(), c.Payload.size());
  }
  TPlainSaveFile save;
  save.LoadFromBytes(file.Bytes());
  EXPECT_TRUE(save.RecordNamed("Header")->Present);
  EXPECT_FALSE(save.RecordNamed("System")->Present);
  // Chunks 200 and 90 belong to no record; 100 is the header.
  ASSERT_EQ(save.Unowned.size(), 2u);
  // The chunks come out in ascending order of id. Ids are packed seven bits to a byte, highest
  // first: 200 is 129, 72, since 1 * 128 + 72 = 200.
  const Bytes expected = {11, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a',
                          90, 0, 100, 4, 11, 1, 'A', 0, 129, 72, 2, 1, 2};
  EXPECT_EQ(save.SaveToBytes(), expected);
}

// Damaged saves either read or raise read errors; what reads writes bytes that
// read back to the same (the sanitizer builds check the memory).
TEST(PlainSaveFile, DamagedSavesFailCleanlyOrWriteBackWhatTheyRead) {
  VELDRA_REQUIRE_FIXTURES();
  const Bytes original = platform::ReadFileBytes(test::FixtureGamesFolder() + "you-may-not/Save01.lsd");
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  TPlainSaveFile save, again;
  int read = 0;
  for (int round = 0; round < 60; ++round) {
    Bytes bytes = original;
    // Every fourth round also cuts the file, possibly down to nothing; the loop below tests for
    // that because a remainder by size 0 is undefined.
    if (round % 4 == 0) bytes.resize(random() % bytes.size());
    for (int flips = 1 + static_cast<int>(random() % 2); flips > 0 && !bytes.empty(); --flips)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    try {
      save.LoadFromBytes(bytes);
    } catch (const EStreamReadError&) {
      // Only read errors are accepted; any other exception fails the test. The same object goes on
      // to the next round after a failed load.
      continue;
    }
    ++read;
    const Bytes written = save.SaveToBytes();
    again.LoadFromBytes(written);
    EXPECT_EQ(again.SaveToBytes(), written) << "round " << round;
  }
  EXPECT_GT(read, 5) << "some damage leaves a save that reads";
}

// A damaged save names the chunk and the byte where reading stopped.
TEST(PlainSaveFile, DamagedSavesSayWhere) {
  // Twelve bytes: the length 11 and the eleven letters. The chunks in the cases below therefore
  // start at byte 12.
  const std::string signature("\x0bLcfSaveData", 12);
  // In the fourth case chunk 104 starts at byte 12 with length 2 at byte 13, and holds chunk 11 at
  // byte 14 with length 5 at byte 15. Its two bytes are then used up, so reading stops at byte 16,
  // inside both chunks.
  const struct {
    std::string Bytes;
    std::string Place;
  } cases[] = {
      {"\x0bLcfSaveDat", "data: reading stopped at byte 1"},
      {"\x0bLcfSaveDatX", "data: reading stopped"},
      {signature + std::string("\x68\x09\x0b", 3), "data: reading stopped at byte 14 in chunk 104"},
      {signature + std::string("\x68\x02\x0b\x05", 4), "data: reading stopped at byte 16 in chunk 104 > chunk 11"},
      {signature + std::string("\x6c\x03\x01\x01\x05", 5), "data: reading stopped at byte 17 in chunk 108 > item 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Place);
    TPlainSaveFile save;
    try {
      save.LoadFromBytes(Bytes(c.Bytes.begin(), c.Bytes.end()));
      ADD_FAILURE() << "read";
    } catch (const EStreamReadError& e) {
      // Only as much of the place as the case states is compared; the case with a wrong letter in
      // the signature gives no byte number.
      EXPECT_EQ(e.Place().substr(0, c.Place.size()), c.Place);
    }
  }
}

}  // namespace
}  // namespace veldra
