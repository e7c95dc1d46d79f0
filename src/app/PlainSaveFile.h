// A save file as stored, read and written without a running game: each
// record is a plain copy (data/PlainRecord.h) of the game's own, so that it
// reads with the chunk framework alone and writes back what it read. For the
// tool's dump, pack and check of saves; the game reads saves through
// TLcfgSaveData.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/DataBaseObj.h"

namespace veldra {

class TPlainSaveFile {
 public:
  struct TRecord {
    int32_t Id;
    const char* Name;  // as in TLcfgSaveRecords::Records
    std::unique_ptr<TStoredObject> Object;
    bool Present = false;  // read from the file or set (only present records are written)
  };

  // Every record absent, shaped like a new game's.
  TPlainSaveFile();

  // The signature, then top-level chunks to the end; a record stored twice
  // keeps the later, ids no record owns are kept in Unowned. EStreamReadError
  // on a wrong signature or damaged data, its path naming the chunk.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  // The signature, then each present record and kept chunk in ascending id.
  std::vector<uint8_t> SaveToBytes();
  // The record of that name, or nullptr.
  TRecord* RecordNamed(const std::string& name);

  std::vector<TRecord> Records;  // ids 100 to 114
  std::map<int32_t, TLcfRawChunk> Unowned;
};

}  // namespace veldra
