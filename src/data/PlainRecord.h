// Plain copies of records: a record that binds the same chunks as another
// (the same names, kinds, defaults and starting values) but holds values of
// its own and has none of the other's behaviour. Run-time state records need
// a running game to load; their plain copies read and write a file of them
// with the chunk framework alone, and write back what they read.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/Catalog.h"

namespace veldra {

struct TPlainShape;

// A record shaped like another; kept chunks as in any record.
class TPlainRecord : public TCatalogItem {
 public:
  TPlainRecord(int32_t id, std::shared_ptr<const TPlainShape> shape);
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  bool BindsLikeItsClass() const override { return false; }  // each binds its shape's ids
  // Every field back to the starting value of the record it copies; lists empty.
  void Clear() override;

 private:
  struct TValue {
    int32_t Int = 0;
    uint8_t Byte = 0;
    double Double = 0;
    std::string String;
    std::vector<uint8_t> Bytes;           // fixed block, block
    std::unique_ptr<TStoredObject> Object;  // list, record
  };
  std::shared_ptr<const TPlainShape> shape_;
  std::vector<TValue> values_;  // one per field of the shape
};

// The plain copy of an object as it stands: a record becomes a TPlainRecord,
// a keyed list a list of plain records shaped like an item of its own, a list
// with an encoding of its own (commands, move routes) an empty list of its
// class, anything else its bytes (TLcfRawChunk).
std::unique_ptr<TStoredObject> MakePlainCopy(TStoredObject& prototype);

}  // namespace veldra
