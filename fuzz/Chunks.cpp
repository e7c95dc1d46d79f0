// The chunk framework: top-level chunks holding records of every field kind,
// keyed lists, records nested to the depth limit, and the real records built on
// it. What loads must write back to the same bytes, and survive its JSON dump.
#include <array>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "game/LGD_System.h"
#include "data/Catalog.h"
#include "data/CatalogJson.h"
#include "data/LD_System.h"
#include "platform/TextEncoding.h"

namespace veldra::fuzz {
namespace {

constexpr int kNestedLevels = 1;

struct TPlain {
  uint8_t Bytes[5];
};

template <int Level>
class TAnyRecord;

// The nested record and list of a level; none at the deepest.
template <int Level>
struct TNested {
  TAnyRecord<Level + 1> Record;
  TCatalogOf<TAnyRecord<Level + 1>> List;
};
template <>
struct TNested<kNestedLevels> {};

// One field of each kind, two ids for one field, and an id read but never written.
template <int Level>
class TAnyRecord : public TCatalogItem {
 public:
  explicit TAnyRecord(int32_t id = 0) : TCatalogItem(id) { Clear(); }

  void Clear() override {
    TCatalogItem::Clear();
    Int = 7;
    Byte = 1;
    Real = 0.5;
    Kept.clear();
    Flag = 0;
    Rect = {};
    Word = 0;
    Plain = {};
    Bytes8.clear();
    Bytes16.clear();
    Bytes32.clear();
    ReadOnly = 0;
    if constexpr (Level < kNestedLevels) {
      nested_.Record.Clear();
      nested_.List.Clear();
    }
  }

  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("Name", Name, true);
      case 2: return var.BindInt("Int", Int, 7);
      case 3: return var.BindByte("Byte", Byte, 1);
      case 4: return var.BindDouble("Real", Real, 0.5);
      case 5: return var.BindString("Kept", Kept, false);
      case 6: return var.BindFixedBlock("Flag", Flag);
      case 7: return var.BindFixedBlock("Rect", Rect);
      case 8: return var.BindFixedBlock("Word", Word);
      case 9: return var.BindFixedBlock("Plain", Plain);
      case 10: return var.BindBlock("Bytes8", Bytes8);
      case 11: return var.BindBlock("Bytes16", Bytes16);
      case 12: return var.BindBlock("Bytes32", Bytes32);
      case 20: return var.BindInt("IntAgain", Int, 7);
      case 1000: return var.BindInt("ReadOnly", ReadOnly);
    }
    if constexpr (Level < kNestedLevels) {
      if (id == 13) return var.BindRecord("Record", nested_.Record);
      if (id == 14) return var.BindList("List", nested_.List);
    }
  }

  int32_t Int;
  uint8_t Byte;
  double Real;
  std::string Kept;
  uint8_t Flag;
  std::array<int16_t, 3> Rect;
  int32_t Word;
  TPlain Plain;
  std::vector<uint8_t> Bytes8;
  std::vector<int16_t> Bytes16;
  std::vector<uint32_t> Bytes32;
  int32_t ReadOnly;

 private:
  TNested<Level> nested_;
};

// Records nested in one another as deep as the file goes, to reach the nesting limit.
class TDeepRecord : public TCatalogBaseItem {
 public:
  void Clear() override { child_.reset(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override {
    if (id != 1) return;
    if (reading && !child_) child_ = std::make_unique<TDeepRecord>();
    if (child_) var.BindRecord("Child", *child_);
  }

 private:
  std::unique_ptr<TDeepRecord> child_;
};

// Everything a file can hold, one top-level chunk id each.
struct TFile {
  TAnyRecord<0> Record;
  TCatalogOf<TAnyRecord<0>> List;
  TLcfMusic Music;
  TLcfSound Sound;
  TLcfgSystem System;
  TDeepRecord Deep;

  static constexpr int32_t kObjects = 6;
  TStoredObject* Object(int32_t id) {
    switch (id) {
      case 1: return &Record;
      case 2: return &List;
      case 3: return &Music;
      case 4: return &Sound;
      case 5: return &System;
      case 6: return &Deep;
    }
    return nullptr;
  }
  // Which objects the file held.
  std::array<bool, kObjects + 1> Present{};

  void Load(ReadStream& s) {
    ReadTopLevelChunks(s, [this](int32_t id) {
      TStoredObject* object = Object(id);
      if (object) Present[static_cast<size_t>(id)] = true;
      return object;
    });
  }
  // The objects the file held (the others are as new: writing them would only slow the fuzzer).
  std::vector<uint8_t> Save() {
    WriteStream out;
    for (int32_t id = 1; id <= kObjects; ++id)
      if (Present[static_cast<size_t>(id)]) WriteTopLevelChunk(out, id, *Object(id));
    return out.TakeBytes();
  }
};

std::vector<uint8_t> saved(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  auto file = std::make_unique<TFile>();
  bool loaded = false;
  Refusing([&] {
    ReadStream in(data, size);
    file->Load(in);
    loaded = true;
  });
  if (!loaded) return 0;

  // What was written reads back without error, to the same bytes.
  std::vector<uint8_t> written = file->Save();
  auto again = std::make_unique<TFile>();
  ReadStream in(written);
  again->Load(in);
  Require(again->Save() == written, "a written file reads back to the same bytes");

  // Every record survives its JSON dump, text included.
  const std::string encoding = platform::kDefaultGameEncoding;
  for (int32_t id = 1; id < TFile::kObjects; ++id) {
    if (!file->Present[static_cast<size_t>(id)]) continue;
    TStoredObject& object = *file->Object(id);
    Json json = ToJson(object, encoding);
    (void)json.dump();
    auto fresh = std::make_unique<TFile>();
    FromJson(*fresh->Object(id), json, encoding);
    Require(saved(*fresh->Object(id)) == saved(object), "a record reads back from its JSON dump unchanged");
  }
  return 0;
}
