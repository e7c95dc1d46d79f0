#include "data/Catalog.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <typeinfo>
#include <unordered_map>

namespace veldra {

namespace {

// Reads the payload of `length` bytes at the stream's position into the bound
// field; the caller moves past the payload afterwards, whatever was read.
// False when the field did not take the payload (unbound, or of a size it
// cannot take).
bool readField(TCatalogVarData& var, ReadStream& s, size_t length) {
  switch (var.Kind) {
    case ckInteger: {
      // Decoded even when the chunk claims more bytes; one that ends beyond
      // the chunk leaves the field as it was.
      // (Not kept either: an integer may be a count written from its list.)
      int32_t value;
      if (TryReadPackedInt(s, length, value)) var.Int() = value;
      break;
    }
    case ckFixedBlock:
    case ckByte:
    case ckDouble:
      if (length != static_cast<size_t>(var.Size)) return false;
      s.Read(var.Data, length);
      break;
    case ckBlock: {
      uint8_t* bytes = var.ResizeBlock(var.Data, length);
      s.Read(bytes, length / var.Layout.ElementSize * var.Layout.ElementSize);
      break;
    }
    case ckString:
      var.String().assign(s.ReadView(length));
      break;
    case ckList:
    case ckRecord: {
      // Within its own window, so that it never reads into the chunks after it.
      ReadStream payload = s.Chunk(length);
      var.Object().LoadFromStream(payload);
      break;
    }
    case ckNone:
      return false;
  }
  return true;
}

// An id a record class binds, with the kind bound to it (ckNone: not known).
struct TChunkSlot {
  int16_t Id;
  TChunkKind Kind;
};

struct TRecentClass {
  const std::type_info* Type = nullptr;
  const std::vector<TChunkSlot>* Slots = nullptr;
};

// By the address of the class's type_info: a class with two of them (across
// shared libraries) is only found twice.
std::mutex gClassesMutex;
std::unordered_map<const std::type_info*, std::unique_ptr<const std::vector<TChunkSlot>>> gClasses;

// Records come in runs of a few classes (a list's items, their nested ones):
// the classes met last on this thread spare most look-ups of the map.
thread_local std::array<TRecentClass, 16> tRecent;
thread_local size_t tNextRecent = 0;
thread_local size_t tLastFound = 0;  // most records follow one of their own class

const std::vector<TChunkSlot>* remember(const std::type_info& type, const std::vector<TChunkSlot>* slots) {
  tLastFound = tNextRecent;
  tRecent[tNextRecent] = {&type, slots};
  tNextRecent = (tNextRecent + 1) % tRecent.size();
  return slots;
}

// The ids the record's class binds, once a record of the class has been read; nullptr before.
const std::vector<TChunkSlot>* knownChunkSlots(const TCatalogBaseItem& record) {
  if (!record.BindsLikeItsClass()) return nullptr;
  const std::type_info& type = typeid(record);
  if (tRecent[tLastFound].Type == &type) return tRecent[tLastFound].Slots;
  for (size_t i = 0; i < tRecent.size(); ++i)
    if (tRecent[i].Type == &type) {
      tLastFound = i;
      return tRecent[i].Slots;
    }
  std::lock_guard lock(gClassesMutex);
  auto it = gClasses.find(&type);
  return it == gClasses.end() ? nullptr : remember(type, it->second.get());
}

// Binds every id of the record, which is about to be read (and is cleared
// afterwards): with `reading` false, then with true those that are not bound.
void learnChunkSlots(TCatalogBaseItem& record) {
  auto slots = std::make_unique<std::vector<TChunkSlot>>();
  TCatalogVarData var;
  for (int32_t id = 1; id <= kMaxWrittenChunkId; ++id) {
    var.Kind = ckNone;
    record.BindChunk(id, var, false);
    if (var.Kind == ckNone) record.BindChunk(id, var, true);
    if (var.Kind != ckNone) slots->push_back({static_cast<int16_t>(id), var.Kind});
  }
  std::lock_guard lock(gClassesMutex);
  auto& known = gClasses[&typeid(record)];
  if (!known) known = std::move(slots);
}

// The ids worth binding when writing or visiting the record: its class's, or
// every id up to 999 while no record of the class has been read.
const std::vector<TChunkSlot>& chunkSlots(const TCatalogBaseItem& record) {
  static const std::vector<TChunkSlot> everyId = [] {
    std::vector<TChunkSlot> all;
    for (int32_t id = 1; id <= kMaxWrittenChunkId; ++id) all.push_back({static_cast<int16_t>(id), ckNone});
    return all;
  }();
  const std::vector<TChunkSlot>* known = knownChunkSlots(record);
  return known ? *known : everyId;
}

void writeKept(const TKeptChunk& chunk, WriteStream& s) {
  WritePackedInt(s, chunk.Id);
  WritePackedInt(s, static_cast<int32_t>(chunk.Bytes.size()));
  s.Write(chunk.Bytes.data(), chunk.Bytes.size());
}

void writeField(const TCatalogVarData& var, WriteStream& s) {
  switch (var.Kind) {
    case ckInteger:
      WritePackedInt(s, var.Int(), true);
      break;
    case ckFixedBlock:
    case ckByte:
    case ckDouble:
    case ckBlock:
      WritePackedInt(s, var.Size);
      s.Write(var.Bytes(), static_cast<size_t>(var.Size));
      break;
    case ckString:
      WritePackedString(s, var.String());
      break;
    case ckList:
    case ckRecord: {
      // The length stands before the payload but is known only once the object is written, hence
      // the buffer.
      WriteStream nested;
      var.Object().SaveToStream(nested);
      WritePackedInt(s, static_cast<int32_t>(nested.Size()));
      s.Write(nested.Bytes().data(), nested.Size());
      break;
    }
    case ckNone:
      break;
  }
}

// The payload the bound field would be written with.
std::vector<uint8_t> fieldPayload(const TCatalogVarData& var) {
  WriteStream payload;
  writeField(var, payload);
  ReadStream in(payload.Bytes());
  ReadPackedLength(in);  // every kind is written with its length first
  return std::vector<uint8_t>(payload.Bytes().begin() + static_cast<std::ptrdiff_t>(in.Position()), payload.Bytes().end());
}

}  // namespace

// Only what SaveToStream writes is carried over: a field left out there ends at its Clear default,
// and the Id stays that of the target.
void TCatalogBaseItem::Assign(TCatalogBaseItem& source) {
  WriteStream copy;
  source.SaveToStream(copy);
  ReadStream in(copy.Bytes());
  LoadFromStream(in);
}

void TCatalogBaseItem::LoadFromStream(ReadStream& s) {
  Clear();
  if (BindsLikeItsClass() && !knownChunkSlots(*this)) {
    learnChunkSlots(*this);
    Clear();
  }
  KeptChunks.clear();
  TCatalogVarData var;
  for (;;) {
    // A nested record ends with its chunk even when its terminator is missing.
    if (s.IsChunkWindow() && s.AtEnd()) break;
    int32_t id = ReadPackedInt(s);
    if (id == 0) break;
    try {
      size_t length = ReadPackedLength(s);
      const size_t start = s.Position();
      var.Kind = ckNone;
      BindChunk(id, var, true);
      if (!readField(var, s, length)) {
        s.Seek(start);
        std::string_view bytes = s.ReadView(length);
        KeepChunk(id, std::vector<uint8_t>(bytes.begin(), bytes.end()));
      }
      s.Seek(start + length);
    } catch (EStreamReadError& e) {
      e.Path.insert(e.Path.begin(), "chunk " + std::to_string(id));
      throw;
    }
  }
  if (!KeptChunks.empty()) SettleKeptChunks();
}

bool TCatalogBaseItem::WritesKeptChunk(const TKeptChunk& chunk) {
  if (chunk.Id < 1 || chunk.Id > kMaxWrittenChunkId) return true;  // no field is ever written there
  TCatalogVarData var;
  BindChunk(chunk.Id, var, false);
  return var.Kind == ckNone || (chunk.FieldBound && fieldPayload(var) == chunk.FieldWhenKept);
}

void TCatalogBaseItem::SettleKeptChunks() {
  TCatalogVarData var;
  for (TKeptChunk& chunk : KeptChunks) {
    var.Kind = ckNone;
    BindChunk(chunk.Id, var, true);
    chunk.FieldBound = var.Kind != ckNone;
    chunk.FieldWhenKept.clear();
    if (!chunk.FieldBound) continue;
    var.Kind = ckNone;
    BindChunk(chunk.Id, var, false);
    if (var.Kind != ckNone) chunk.FieldWhenKept = fieldPayload(var);
  }
}

void TCatalogBaseItem::SaveToStream(WriteStream& s) {
  TCatalogVarData var;
  auto kept = KeptChunks.begin();
  for (const TChunkSlot& slot : chunkSlots(*this)) {
    const int32_t id = slot.Id;
    for (; kept != KeptChunks.end() && kept->Id < id; ++kept) writeKept(*kept, s);
    if (kept != KeptChunks.end() && kept->Id == id) {
      const TKeptChunk& chunk = *kept++;
      if (WritesKeptChunk(chunk)) {
        writeKept(chunk, s);
        continue;
      }
    }
    var.Kind = ckNone;
    BindChunk(id, var, false);
    if (var.IsOmitted()) continue;
    WritePackedInt(s, id);
    writeField(var, s);
  }
  for (; kept != KeptChunks.end(); ++kept) writeKept(*kept, s);
  s.WriteByte(0);
}

void TCatalogBaseItem::KeepChunk(int32_t id, std::vector<uint8_t> bytes) {
  auto at = std::lower_bound(KeptChunks.begin(), KeptChunks.end(), id,
                             [](const TKeptChunk& chunk, int32_t key) { return chunk.Id < key; });
  if (at != KeptChunks.end() && at->Id == id)
    at->Bytes = std::move(bytes);
  else
    KeptChunks.insert(at, TKeptChunk{id, std::move(bytes), false, {}});
}

bool MayBindKinds(const TCatalogBaseItem& record, uint32_t kinds) {
  const std::vector<TChunkSlot>* known = knownChunkSlots(record);
  return !known || std::any_of(known->begin(), known->end(),
                               [&](const TChunkSlot& slot) { return (kinds & ChunkKindBit(slot.Kind)) != 0; });
}

void VisitFields(TCatalogBaseItem& record, bool reading,
                 const std::function<void(int32_t id, TCatalogVarData& var)>& visit, uint32_t kinds) {
  TCatalogVarData var;
  for (const TChunkSlot& slot : chunkSlots(record)) {
    if (slot.Kind != ckNone && !(kinds & ChunkKindBit(slot.Kind))) continue;
    var.Kind = ckNone;
    record.BindChunk(slot.Id, var, reading);
    if (var.Kind != ckNone && (kinds & ChunkKindBit(var.Kind))) visit(slot.Id, var);
  }
}

namespace {
// The kinds that are or may hold text.
constexpr uint32_t kTextKinds = ChunkKindBit(ckString) | ChunkKindBit(ckList) | ChunkKindBit(ckRecord);
}  // namespace

void TCatalogBaseItem::ForEachString(const std::function<void(const std::string&)>& visit) {
  // Only the ids that may hold text are bound: a record of numbers costs nothing.
  VisitFields(
      *this, false,
      [&](int32_t, TCatalogVarData& var) {
        if (var.Kind == ckString) visit(var.String());
        else var.Object().ForEachString(visit);
      },
      kTextKinds);
}

void TCatalog::ForEachString(const std::function<void(const std::string&)>& visit) {
  if (items_.empty() || !MayBindKinds(*items_.front(), kTextKinds)) return;
  for (auto& item : items_) item->ForEachString(visit);
}

std::vector<std::unique_ptr<TCatalogItem>>::const_iterator TCatalog::lowerBound(int32_t id) const {
  return std::lower_bound(items_.begin(), items_.end(), id,
                          [](const std::unique_ptr<TCatalogItem>& item, int32_t key) { return item->Id < key; });
}

TCatalogItem* TCatalog::Find(int32_t id) const {
  if (items_.empty() || id > items_.back()->Id) return nullptr;
  // While ids run 1 to n without gaps, an item sits at index id - 1 and no search is needed. With
  // ids 1, 2, 5, looking for 5 exceeds the count of 3 and falls through to the binary search.
  if (id >= 1 && id <= Count() && items_[static_cast<size_t>(id - 1)]->Id == id)
    return items_[static_cast<size_t>(id - 1)].get();
  auto it = lowerBound(id);
  return it != items_.end() && (*it)->Id == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::Obtain(int32_t id) {
  if (items_.empty() || id > items_.back()->Id) {
    items_.push_back(itemFactory_(id));
    return *items_.back();
  }
  // The id is not above the last one here, so the search cannot answer end() and may be
  // dereferenced.
  auto it = lowerBound(id);
  if ((*it)->Id == id) return **it;
  return **items_.insert(it, itemFactory_(id));
}

TCatalogItem& TCatalog::Add() { return Obtain(items_.empty() ? 1 : items_.back()->Id + 1); }

void TCatalog::Delete(int32_t id) {
  auto it = lowerBound(id);
  if (it == items_.end() || (*it)->Id != id) return;
  it = items_.erase(it);
  // Deleting 2 from 1, 2, 3 leaves 1, 2. Ids that other records hold are not adjusted here.
  for (; it != items_.end(); ++it) (*it)->SetId((*it)->Id - 1);
}

void TCatalog::Remove(int32_t id) {
  auto it = lowerBound(id);
  if (it != items_.end() && (*it)->Id == id) items_.erase(it);
}

void TCatalog::Resize(int32_t n) {
  Clear();
  items_.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int32_t id = 1; id <= n; ++id) items_.push_back(itemFactory_(id));
}

void TCatalog::Assign(TCatalog& source) {
  Clear();
  for (auto& item : source.items_) Obtain(item->Id).Assign(*item);
}

void TCatalog::LoadFromStream(ReadStream& s) {
  Clear();
  try {
    size_t count = ReadPackedLength(s);  // every item takes at least its id's byte
    items_.reserve(count);
    bool sorted = true;
    for (size_t i = 0; i < count; ++i) {
      int32_t id = ReadPackedInt(s);
      if (!items_.empty() && id <= items_.back()->Id) sorted = false;
      items_.push_back(itemFactory_(id));
      try {
        LoadItem(Count() - 1, s);
      } catch (EStreamReadError& e) {
        e.Path.insert(e.Path.begin(), "item " + std::to_string(id));
        throw;
      }
    }
    if (!sorted) {
      // Sorting once keeps any stored order linear-logarithmic; of equal ids
      // the later record wins, as if it had been read into the same item.
      std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
      auto last = std::unique(items_.rbegin(), items_.rend(), [](const auto& a, const auto& b) { return a->Id == b->Id; });
      items_.erase(items_.begin(), last.base());
    }
  } catch (...) {
    Clear();
    throw;
  }
}

void TCatalog::SaveToStream(WriteStream& s) {
  WritePackedInt(s, Count());
  for (int32_t i = 0; i < Count(); ++i) {
    WritePackedInt(s, items_[static_cast<size_t>(i)]->Id);
    SaveItem(i, s);
  }
}

}  // namespace veldra
