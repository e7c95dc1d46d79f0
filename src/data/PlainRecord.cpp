/*
 * Takes a live record apart into a description of its fields, then builds records from that
 * description which hold values of their own. shapeOf visits the fields of a prototype and stores
 * each binding with the value it holds at that moment; makerOf wraps such shapes in factories and
 * calls shapeOf again for nested records and list items. A TPlainRecord takes its starting values
 * from the shape in Clear, and BindChunk joins a stored binding with a pointer to the record's own
 * value. Shapes are immutable once built and shared by shared_ptr, so they outlive the prototype.
 */
#include "data/PlainRecord.h"

#include <array>
#include <functional>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"

namespace veldra {

// The fields of a record as its plain copies bind them, in ascending id.
struct TPlainShape {
  struct TField {
    TCatalogVarData Binding;  // kind, name, defaults, size and layout; no data
    int32_t Int = 0;          // the starting value of its kind
    uint8_t Byte = 0;
    double Double = 0;
    std::string String;
    std::vector<uint8_t> Bytes;
    std::function<std::unique_ptr<TStoredObject>()> MakeObject;  // list, record: a fresh one
  };
  std::vector<TField> Fields;
  // Of each id 1 to 999, its field's index in Fields, or -1: the framework
  // asks for every id each time a record is written or dumped.
  std::array<int16_t, kMaxWrittenChunkId + 1> FieldOf;
};

namespace {

// A block held as bytes, resized to whole elements of N bytes.
template <size_t N>
uint8_t* resizeBytes(void* vector, size_t bytes) {
  // Whole elements only: 7 bytes with N = 4 become 4. The pointer is taken after the resize, which
  // may move the storage.
  auto& v = *static_cast<std::vector<uint8_t>*>(vector);
  v.resize(bytes / N * N);
  return v.data();
}

std::shared_ptr<const TPlainShape> shapeOf(TCatalogBaseItem& record);

// What makes a fresh plain copy of an object of the prototype's class.
std::function<std::unique_ptr<TStoredObject>()> makerOf(TStoredObject& prototype) {
  // The two lists with an encoding of their own are tested before the general catalog case, so
  // that they keep their class.
  if (dynamic_cast<TLcfEventScriptList*>(&prototype))
    return [] { return std::make_unique<TLcfEventScriptList>(); };
  if (dynamic_cast<TLcfMoveRouteList*>(&prototype)) return [] { return std::make_unique<TLcfMoveRouteList>(); };
  if (auto* list = dynamic_cast<TCatalog*>(&prototype)) {
    // The item serves only as a prototype and is gone after this block; the factory holds its
    // shape. A list that makes no item falls through to the raw bytes at the end.
    if (std::unique_ptr<TCatalogItem> item = list->NewItem(1)) {
      std::shared_ptr<const TPlainShape> itemShape = shapeOf(*item);
      return [itemShape]() -> std::unique_ptr<TStoredObject> {
        return std::make_unique<TCatalog>([itemShape](int32_t id) -> std::unique_ptr<TCatalogItem> {
          return std::make_unique<TPlainRecord>(id, itemShape);
        });
      };
    }
  } else if (auto* record = dynamic_cast<TCatalogBaseItem*>(&prototype)) {
    std::shared_ptr<const TPlainShape> shape = shapeOf(*record);
    return [shape] { return std::make_unique<TPlainRecord>(0, shape); };
  }
  return [] { return std::make_unique<TLcfRawChunk>(); };
}

std::shared_ptr<const TPlainShape> shapeOf(TCatalogBaseItem& record) {
  auto shape = std::make_shared<TPlainShape>();
  shape->FieldOf.fill(-1);
  VisitFields(record, false, [&](int32_t id, TCatalogVarData& var) {
    // The size before the push below is the index the new field will get.
    shape->FieldOf[static_cast<size_t>(id)] = static_cast<int16_t>(shape->Fields.size());
    TPlainShape::TField field;
    field.Binding = var;
    // Both pointers lead into the prototype, which may die before the shape does. BindChunk sets
    // them anew for each record.
    field.Binding.Data = nullptr;
    field.Binding.ResizeBlock = nullptr;
    switch (var.Kind) {
      case ckInteger: field.Int = var.Int(); break;
      case ckByte: field.Byte = var.Byte(); break;
      case ckDouble: field.Double = var.Double(); break;
      case ckString: field.String = var.String(); break;
      case ckFixedBlock:
      case ckBlock: field.Bytes.assign(var.Bytes(), var.Bytes() + var.Size); break;
      case ckList:
      // Nested shapes are built here at once, down to the innermost record, not when a copy is
      // first made.
      case ckRecord: field.MakeObject = makerOf(var.Object()); break;
      case ckNone: break;
    }
    shape->Fields.push_back(std::move(field));
  });
  return shape;
}

}  // namespace

// The size is read from shape_, as the parameter has been moved from; this needs shape_ declared
// before values_.
TPlainRecord::TPlainRecord(int32_t id, std::shared_ptr<const TPlainShape> shape)
    : TCatalogItem(id), shape_(std::move(shape)), values_(shape_->Fields.size()) {
  Clear();
}

void TPlainRecord::Clear() {
  TCatalogItem::Clear();
  for (size_t i = 0; i < values_.size(); ++i) {
    const TPlainShape::TField& field = shape_->Fields[i];
    TValue& value = values_[i];
    value.Int = field.Int;
    value.Byte = field.Byte;
    value.Double = field.Double;
    value.String = field.String;
    value.Bytes = field.Bytes;
    // Nested objects are replaced, not emptied, so a pointer bound before Clear is stale after it.
    value.Object = field.MakeObject ? field.MakeObject() : nullptr;
  }
}

void TPlainRecord::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  if (id < 1 || id > kMaxWrittenChunkId || shape_->FieldOf[static_cast<size_t>(id)] < 0) return;
  const auto index = static_cast<size_t>(shape_->FieldOf[static_cast<size_t>(id)]);
  TValue& value = values_[index];
  // The whole binding is copied first, because the switch depends on its kind; only the pointers
  // and a block's size belong to this record.
  var = shape_->Fields[index].Binding;
  switch (var.Kind) {
    case ckInteger: var.Data = &value.Int; break;
    case ckByte: var.Data = &value.Byte; break;
    case ckDouble: var.Data = &value.Double; break;
    case ckString: var.Data = &value.String; break;
    case ckFixedBlock: var.Data = value.Bytes.data(); break;
    case ckBlock:
      // A block binds the vector itself, which resizeBytes casts back, whereas a fixed block binds
      // its bytes directly. The size must be this record's own, since the stored one is the
      // prototype's.
      var.Data = &value.Bytes;
      var.Size = static_cast<int32_t>(value.Bytes.size());
      var.ResizeBlock = var.Layout.ElementSize == 4   ? resizeBytes<4>
                        : var.Layout.ElementSize == 2 ? resizeBytes<2>
                                                      : resizeBytes<1>;
      break;
    case ckList:
    case ckRecord: var.Data = value.Object.get(); break;
    case ckNone: break;
  }
}

std::unique_ptr<TStoredObject> MakePlainCopy(TStoredObject& prototype) { return makerOf(prototype)(); }

}  // namespace veldra
