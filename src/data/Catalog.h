// The record framework of the data files. A stored class derives from
// TCatalogBaseItem (a record of numbered chunks) or TCatalogItem (a record with
// an Id and a Name, kept in a TCatalog keyed list) and binds its chunks in
// BindChunk, one line per chunk:
//
//   void TLcfFoo::BindChunk(int32_t id, TCatalogVarData& var, bool) {
//     switch (id) {
//       case 1: return var.BindString("Name", Name, true);
//       case 2: return var.BindInt("Level", Level, 1);
//       case 3: return var.BindFixedBlock("Flags", Flags);
//       case 4: return var.BindRecord("Music", Music);
//     }
//   }
//
// The binding names the field, so that dumps (CatalogJson.h) need nothing per class.
// Each class's Clear resets its own fields and calls its base's Clear; each
// constructor calls its own Clear (a base constructor cannot reach it).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/RecordPool.h"
#include "data/StreamUtils.h"

namespace veldra {

// Field kinds, in their stored order.
enum TChunkKind : uint8_t {
  ckInteger,     // one packed integer; omitted when equal to the default
  ckFixedBlock,  // raw bytes of a declared size; read only when the chunk has that size
  ckBlock,       // raw bytes of any length (a vector)
  ckString,      // bytes of the string; optionally omitted when empty
  ckList,        // a nested keyed list
  ckRecord,      // a nested record
  ckByte,        // exactly one byte; omitted when equal to the default
  ckDouble,      // exactly 8 bytes, IEEE 754; omitted when equal to the default
  ckNone,        // not bound: skipped when read, never written
};

// Chunk ids above this are read but never written.
inline constexpr int32_t kMaxWrittenChunkId = 999;

// Something that reads itself from a stream and writes itself to one: records,
// keyed lists and any special encoding nested in a chunk.
class TStoredObject {
 public:
  TStoredObject() = default;
  TStoredObject(const TStoredObject&) = delete;
  TStoredObject& operator=(const TStoredObject&) = delete;
  virtual ~TStoredObject() = default;

  virtual void LoadFromStream(ReadStream& s) = 0;
  virtual void SaveToStream(WriteStream& s) = 0;
  // Calls `visit` with every string the object holds, nested ones included;
  // an object of no kind below holds none.
  virtual void ForEachString(const std::function<void(const std::string&)>& /*visit*/) {}
};

// How the bytes of a block divide into numbers, so that dumps can show them.
struct TBlockLayout {
  uint8_t ElementSize = 1;  // 1, 2 or 4
  bool Signed = false;
  bool Scalar = false;      // one number rather than an array
};

namespace detail {
template <class T>
struct BlockTraits {  // any other trivially copyable type: its bytes
  using Element = uint8_t;
  static constexpr bool kScalar = false;
};
template <class T>
  requires std::is_integral_v<T>
struct BlockTraits<T> {
  using Element = T;
  static constexpr bool kScalar = true;
};
template <class E, size_t N>
  requires std::is_integral_v<E>
struct BlockTraits<std::array<E, N>> {
  using Element = E;
  static constexpr bool kScalar = false;
};
template <class E, size_t N>
  requires std::is_integral_v<E>
struct BlockTraits<E[N]> {
  using Element = E;
  static constexpr bool kScalar = false;
};
template <class T>
constexpr TBlockLayout LayoutOf() {
  using E = typename BlockTraits<T>::Element;
  static_assert(!std::is_same_v<E, bool>, "store flags as uint8_t: a byte must read back as it was stored");
  static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4);
  return {static_cast<uint8_t>(sizeof(E)), std::is_signed_v<E>, BlockTraits<T>::kScalar};
}
}  // namespace detail

// The binding of one chunk id to one field, made afresh for each chunk by the
// record's BindChunk. Every Bind... sets Kind and all that kind uses.
class TCatalogVarData {
 public:
  TChunkKind Kind = ckNone;
  void* Data = nullptr;        // the bound field
  int32_t Size = 0;            // fixed block: declared size; block: current byte size; 1 byte; 8 double
  int32_t DefaultInt = 0;
  uint8_t DefaultByte = 0;
  double DefaultDouble = 0;
  bool OmitIfEmpty = false;    // strings only
  const char* Name = nullptr;  // the field's name, for dumps
  TBlockLayout Layout;         // blocks: how the bytes divide into numbers
  // ckBlock: resizes the bound vector to `bytes` bytes (whole elements only)
  // and answers its first byte.
  uint8_t* (*ResizeBlock)(void* vector, size_t bytes) = nullptr;

  void BindInt(const char* name, int32_t& field, int32_t def = 0) {
    set(ckInteger, name, &field, 0);
    DefaultInt = def;
  }
  void BindByte(const char* name, uint8_t& field, uint8_t def = 0) {
    set(ckByte, name, &field, 1);
    DefaultByte = def;
  }
  void BindDouble(const char* name, double& field, double def = 0) {
    set(ckDouble, name, &field, 8);
    DefaultDouble = def;
  }
  void BindString(const char* name, std::string& field, bool omitIfEmpty) {
    set(ckString, name, &field, 0);
    OmitIfEmpty = omitIfEmpty;
  }
  // A fixed-size field stored as its bytes: uint8_t, an integer, std::array of
  // integers, or a plain struct.
  template <class T>
  void BindFixedBlock(const char* name, T& field) {
    static_assert(std::is_trivially_copyable_v<T>);
    set(ckFixedBlock, name, &field, static_cast<int32_t>(sizeof(T)));
    Layout = detail::LayoutOf<T>();
  }
  // A vector stored as the bytes of its elements.
  template <class T>
  void BindBlock(const char* name, std::vector<T>& field) {
    static_assert(std::is_integral_v<T>);
    set(ckBlock, name, &field, static_cast<int32_t>(field.size() * sizeof(T)));
    Layout = detail::LayoutOf<T>();
    Layout.Scalar = false;
    ResizeBlock = [](void* vector, size_t bytes) {
      auto& v = *static_cast<std::vector<T>*>(vector);
      v.resize(bytes / sizeof(T));
      return reinterpret_cast<uint8_t*>(v.data());
    };
  }
  void BindList(const char* name, TStoredObject& list) { set(ckList, name, &list, 0); }
  void BindRecord(const char* name, TStoredObject& record) { set(ckRecord, name, &record, 0); }

  int32_t& Int() const { return *static_cast<int32_t*>(Data); }
  uint8_t& Byte() const { return *static_cast<uint8_t*>(Data); }
  double& Double() const { return *static_cast<double*>(Data); }
  std::string& String() const { return *static_cast<std::string*>(Data); }
  TStoredObject& Object() const { return *static_cast<TStoredObject*>(Data); }
  // Fixed block: its bytes. Block: the vector's bytes (Size of them).
  uint8_t* Bytes() const { return Kind == ckBlock ? ResizeBlock(Data, static_cast<size_t>(Size)) : static_cast<uint8_t*>(Data); }

  // True when a bound field is left out of the written record: an integer,
  // byte or double equal to its default, or an empty string bound as omittable.
  bool IsOmitted() const {
    switch (Kind) {
      case ckInteger: return Int() == DefaultInt;
      case ckByte: return Byte() == DefaultByte;
      case ckDouble: return Double() == DefaultDouble;
      case ckString: return OmitIfEmpty && String().empty();
      case ckNone: return true;
      default: return false;
    }
  }

 private:
  void set(TChunkKind kind, const char* name, void* data, int32_t size) {
    Kind = kind;
    Name = name;
    Data = data;
    Size = size;
  }
};

// A chunk a record read but did not take: an id it does not bind when reading,
// or a bound fixed-size field (fixed block, byte, double) stored with another
// size. Kept as its bytes and written back
// in its place in id order, so that a file read and written again loses
// nothing; nothing the game does reads them. A field the record writes under
// the same id wins over the kept bytes once the game has given it a value of
// its own (for a field that was not bound when reading: whenever it is written).
struct TKeptChunk {
  int32_t Id = 0;
  std::vector<uint8_t> Bytes;
  bool FieldBound = false;            // a field was bound to the id while reading
  std::vector<uint8_t> FieldWhenKept;  // then: that field's payload as the reading left it
};

// A record of numbered chunks ended by chunk id 0.
class TCatalogBaseItem : public TStoredObject {
 public:
  // Records made on their own (list items) come from the record pool.
  static void* operator new(size_t bytes) { return AllocateRecord(bytes); }
  static void operator delete(void* memory, size_t bytes) noexcept { FreeRecord(memory, bytes); }

  // Binds the field stored under `id`, or leaves `var` unbound. `reading` is
  // true while loading; while saving a class may leave out fields not worth
  // writing. Binding with `reading` false must not change the record.
  // The ids bound with either `reading` (with `reading` true those not bound
  // with false), and the kind bound to each, are the same for every record of
  // the class, whatever it holds: they are found once per class, on the first
  // record read, and only they are bound again when writing and visiting.
  // Binding with `reading` true may change the record only in ways Clear undoes.
  virtual void BindChunk(int32_t id, TCatalogVarData& var, bool reading) = 0;
  // False for a class whose records each bind ids of their own (shaped at run
  // time): every id is tried for them, and nothing is learnt of the class.
  virtual bool BindsLikeItsClass() const { return true; }
  // Resets every field to its default. Each class's constructor calls its own.
  virtual void Clear() {}
  // Copies by writing the source and reading it back.
  virtual void Assign(TCatalogBaseItem& source);
  // Clear, then the chunks up to id 0 or, in a chunk window, to the window's end.
  void LoadFromStream(ReadStream& s) override;
  // Every bound, not omitted id from 1 to 999 in ascending order, with the
  // kept chunks in their places (a kept chunk stands for its id), then 0.
  void SaveToStream(WriteStream& s) override;
  // The strings of its fields and of the lists and records nested in them.
  void ForEachString(const std::function<void(const std::string&)>& visit) override;

  // In id order, no id twice; emptied by each LoadFromStream.
  std::vector<TKeptChunk> KeptChunks;
  // Keeps `bytes` under `id`, replacing a chunk kept under it before.
  void KeepChunk(int32_t id, std::vector<uint8_t> bytes);
  // Notes, for each kept chunk, whether a field is bound to its id while
  // reading, and that field's payload now: called once the record is read.
  void SettleKeptChunks();
  // Whether the kept chunk is written (and dumped): no field is written under
  // its id, or that field still holds what the reading left in it.
  bool WritesKeptChunk(const TKeptChunk& chunk);
};

// A set of kinds for VisitFields.
constexpr uint32_t ChunkKindBit(TChunkKind kind) { return 1u << kind; }
inline constexpr uint32_t kAllChunkKinds = ~0u;

// False when the record's class is known to bind no field of those kinds
// (once a record of the class has been read); true otherwise.
bool MayBindKinds(const TCatalogBaseItem& record, uint32_t kinds);

// Calls `visit` for each id from 1 to 999 that the record binds, in ascending
// order, with the binding (`reading` as for BindChunk); with `kinds`, only for
// those bound to one of those kinds.
void VisitFields(TCatalogBaseItem& record, bool reading,
                 const std::function<void(int32_t id, TCatalogVarData& var)>& visit,
                 uint32_t kinds = kAllChunkKinds);

// A record kept in a keyed list.
class TCatalogItem : public TCatalogBaseItem {
 public:
  int32_t Id;
  std::string Name;  // stored only where a class binds it (as a rule chunk 1)

  explicit TCatalogItem(int32_t id) : Id(id) {}
  virtual void SetId(int32_t id) { Id = id; }
  // Resets Name; the Id is the key and stays.
  void Clear() override { Name.clear(); }
};

// A keyed list: owned items in ascending Id order, no id twice.
class TCatalog : public TStoredObject {
 public:
  // Makes the item of an id (it may carry what it needs to).
  using ItemFactory = std::function<std::unique_ptr<TCatalogItem>(int32_t id)>;
  explicit TCatalog(ItemFactory itemFactory) : itemFactory_(std::move(itemFactory)) {}

  void Clear() { items_.clear(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The item at a 0-based index, or nullptr.
  TCatalogItem* GetItem(int32_t index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  // The item with that id, or nullptr.
  TCatalogItem* Find(int32_t id) const;
  // The item with that id, created in its place when absent.
  TCatalogItem& Obtain(int32_t id);
  // A new item after the last, with the last id plus 1 (1 for an empty list).
  TCatalogItem& Add();
  // Removes the item with that id, if any, and renumbers the items after it
  // down by one so that the numbering stays dense.
  void Delete(int32_t id);
  // Removes the item with that id, if any; the other ids stay as they are.
  void Remove(int32_t id);
  // Exactly the items 1 to n, all defaults.
  void Resize(int32_t n);
  // An item made as the list makes its own, outside the list; nullptr for a
  // list that makes no items.
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const { return itemFactory_ ? itemFactory_(id) : nullptr; }
  const std::vector<std::unique_ptr<TCatalogItem>>& Items() const { return items_; }

  virtual void LoadItem(int32_t index, ReadStream& s) { items_[static_cast<size_t>(index)]->LoadFromStream(s); }
  virtual void SaveItem(int32_t index, WriteStream& s) { items_[static_cast<size_t>(index)]->SaveToStream(s); }
  // Clear, then a copy of each source item under its id.
  virtual void Assign(TCatalog& source);
  // Count, then id and record per item. Items stored out of order end up sorted;
  // of an id stored twice the last record counts. On any error the list is
  // emptied and the error passed on.
  void LoadFromStream(ReadStream& s) override;
  void SaveToStream(WriteStream& s) override;
  // The items' strings; the items of a list are all of one class, and a list
  // of a class without text (animation cells) is passed over at once.
  void ForEachString(const std::function<void(const std::string&)>& visit) override;

 private:
  std::vector<std::unique_ptr<TCatalogItem>>::const_iterator lowerBound(int32_t id) const;

  ItemFactory itemFactory_;
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// A keyed list of items of class T (constructible from an id), with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  TCatalogOf() : TCatalog([](int32_t id) -> std::unique_ptr<TCatalogItem> { return std::make_unique<T>(id); }) {}

  T* GetItem(int32_t index) const { return static_cast<T*>(TCatalog::GetItem(index)); }
  T* Find(int32_t id) const { return static_cast<T*>(TCatalog::Find(id)); }
  T& Obtain(int32_t id) { return static_cast<T&>(TCatalog::Obtain(id)); }
  T& Add() { return static_cast<T&>(TCatalog::Add()); }
};

}  // namespace veldra
