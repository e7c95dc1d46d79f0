/*
 * Reads the top-level chunks of a database file without going through the database class, and
 * builds small records and lists as bytes. One walk over the file serves the functions that take a
 * path: each passes a callback that notes ids, loads one table, or follows a table's bindings
 * downwards to report what no field takes. The byte builders are separate from this and can be
 * nested, a list taking finished records.
 */
#include "data/FixtureDataBase.h"

#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra::test {

namespace {

// Calls `visit` with each top-level chunk's id and payload.
template <class Visit>
void walkDataBase(const std::string& path, Visit visit) {
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  ReadStream in(bytes);
  ReadSignature(in, "LcfDataBase");
  while (!in.AtEnd()) {
    int32_t id = ReadPackedInt(in);
    // The payload is cut off by its stored length, so the next id is found even when the visitor
    // reads little or nothing of it.
    ReadStream payload = in.Chunk(ReadPackedLength(in));
    visit(id, payload);
  }
}

// Declared ahead because the two functions call each other: a record leads into its nested lists
// and records, and a list into the records of its items.
void collectObject(TStoredObject& object, ReadStream& s, const std::string& where, std::set<std::string>& out);

void collectRecord(TCatalogBaseItem& record, ReadStream& s, const std::string& where, std::set<std::string>& out) {
  for (;;) {
    // A record that fills a chunk of its own may end with the chunk; otherwise a zero id ends it.
    if (s.IsChunkWindow() && s.AtEnd()) return;
    int32_t id = ReadPackedInt(s);
    if (id == 0) return;
    ReadStream payload = s.Chunk(ReadPackedLength(s));
    // The binding starts as ckNone and stays so when the record does not know the id, which is how
    // an unbound chunk shows itself.
    TCatalogVarData var;
    record.BindChunk(id, var, true);
    if (var.Kind == ckNone)
      out.insert(where + ":" + std::to_string(id));
    else if (var.Kind == ckList || var.Kind == ckRecord)
      collectObject(var.Object(), payload, where + "." + var.Name, out);
  }
}

void collectObject(TStoredObject& object, ReadStream& s, const std::string& where, std::set<std::string>& out) {
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    list->Clear();
    size_t count = ReadPackedLength(s);
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(s);
      collectRecord(list->Obtain(id), s, where + "[]", out);
    }
  } else if (auto* record = dynamic_cast<TCatalogBaseItem*>(&object)) {
    collectRecord(*record, s, where, out);
  } else {
    ADD_FAILURE() << where << " is neither a keyed list nor a record";
  }
}

}  // namespace

std::string FixtureDataBasePath(const std::string& game) { return FixtureGamesFolder() + game + "/VELDRA.ldb"; }

std::vector<int32_t> DataBaseChunkIds(const std::string& path) {
  std::vector<int32_t> ids;
  walkDataBase(path, [&](int32_t id, ReadStream&) { ids.push_back(id); });
  return ids;
}

bool LoadDataBaseTable(const std::string& path, int32_t id, TStoredObject& table) {
  bool found = false;
  walkDataBase(path, [&](int32_t chunk, ReadStream& payload) {
    // The walk goes on after a match, so a second chunk with the same id would be loaded into the
    // same table again.
    if (chunk != id) return;
    table.LoadFromStream(payload);
    found = true;
  });
  return found;
}

std::set<std::string> UnboundChunks(const std::string& path, int32_t id, TStoredObject& table) {
  std::set<std::string> out;
  walkDataBase(path, [&](int32_t chunk, ReadStream& payload) {
    if (chunk == id) collectObject(table, payload, std::to_string(id), out);
  });
  return out;
}

// For example, chunk 1 with the single byte 5 becomes 1, 1, 5, 0: id, size, payload and the
// closing zero.
Bytes RecordOf(std::initializer_list<std::pair<int32_t, Bytes>> chunks) {
  WriteStream out;
  for (const auto& [id, payload] : chunks) {
    WritePackedInt(out, id);
    WritePackedInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload.data(), payload.size());
  }
  out.WriteByte(0);
  return out.TakeBytes();
}

// The item count comes first, and no size stands between an id and its record, so each record must
// bring its own closing zero. Item 3 with an empty record gives 1, 3, 0.
Bytes ListOf(std::initializer_list<std::pair<int32_t, Bytes>> items) {
  WriteStream out;
  WritePackedInt(out, static_cast<int32_t>(items.size()));
  for (const auto& [id, record] : items) {
    WritePackedInt(out, id);
    out.Write(record.data(), record.size());
  }
  return out.TakeBytes();
}

Bytes PackedInt(int32_t value) {
  WriteStream out;
  WritePackedInt(out, value);
  return out.TakeBytes();
}


}  // namespace veldra::test
