/*
 * Holds a save as plain records that need no running game. The constructor takes the record shapes
 * while the global database and field world are swapped out; loading then fills them and marks
 * those found as present, keeping chunks with other ids raw, and saving merges both kinds by id.
 */
#include "app/PlainSaveFile.h"

#include <algorithm>

#include "app/SaveData.h"
#include "data/PlainRecord.h"
#include "game/GameGlobals.h"

namespace veldra {

namespace {

// While it lives, no game: an empty database and no field world. The records'
// shapes are made outside any game, so that a field a file leaves out holds
// the same value whatever game runs.
class TOutsideGame {
 public:
  TOutsideGame()
      : dataBase_(HasGameDataBase() ? &GameDataBase() : nullptr), world_(HasFieldWorld() ? &FieldWorld() : nullptr) {
    for (const TDataBaseTable& table : empty_.Tables())
      if (auto* list = dynamic_cast<TCatalog*>(table.Table)) list->Clear();
    SetGameDataBase(&empty_);
    SetFieldWorld(nullptr);
  }
  ~TOutsideGame() {
    SetGameDataBase(dataBase_);
    SetFieldWorld(world_);
  }
  TOutsideGame(const TOutsideGame&) = delete;
  TOutsideGame& operator=(const TOutsideGame&) = delete;

 private:
  TLcfDataBase empty_;
  TLcfDataBase* dataBase_;
  TFieldWorld* world_;
};

}  // namespace

// The guard is declared before shapes and so destroyed after it: the game's globals come back only
// once the records made without them are gone.
TPlainSaveFile::TPlainSaveFile() {
  TOutsideGame outside;
  TLcfgSaveRecords shapes;
  for (const TSaveRecord& record : shapes.Records())
    Records.push_back({record.Id, record.Name, MakePlainCopy(*record.Object)});
}

void TPlainSaveFile::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  ReadStream in(bytes);
  ReadSignature(in, kSaveDataSignature);
  Unowned.clear();
  // Only the flags are cleared: a record the file lacks keeps its former values but is not
  // written.
  for (TRecord& record : Records) record.Present = false;
  ReadTopLevelChunks(in, [&](int32_t id) -> TStoredObject* {
    for (TRecord& record : Records)
      if (record.Id == id) {
        record.Present = true;
        return record.Object.get();
      }
    // A map keeps its elements in place, so the pointer holds while further ids are added.
    return &Unowned[id];
  });
}

std::vector<uint8_t> TPlainSaveFile::SaveToBytes() {
  std::vector<std::pair<int32_t, TStoredObject*>> chunks;
  for (TRecord& record : Records)
    if (record.Present) chunks.emplace_back(record.Id, record.Object.get());
  for (auto& [id, raw] : Unowned)
    if (raw.Present) chunks.emplace_back(id, &raw);
  std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  WriteStream out;
  WritePackedString(out, kSaveDataSignature);
  for (auto& [id, object] : chunks) WriteTopLevelChunk(out, id, *object);
  return out.TakeBytes();
}

// The result points into Records, so adding or removing elements there can invalidate it.
TPlainSaveFile::TRecord* TPlainSaveFile::RecordNamed(const std::string& name) {
  for (TRecord& record : Records)
    if (name == record.Name) return &record;
  return nullptr;
}

}  // namespace veldra
