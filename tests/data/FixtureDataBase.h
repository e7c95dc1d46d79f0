// Reads tables of the real games' database files for the tests, before any
// container does: the top-level chunks after the "LcfDataBase" signature, each
// handed to the table bound to its id.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace veldra::test {

// The database file of a fixture game.
std::string FixtureDataBasePath(const std::string& game);
// The top-level ids the file holds, in file order.
std::vector<int32_t> DataBaseChunkIds(const std::string& path);
// Loads `table` from the payload of top-level chunk `id`; false when the file
// has no such chunk.
bool LoadDataBaseTable(const std::string& path, int32_t id, TStoredObject& table);
// The chunks stored in chunk `id` of the file that `table` (a keyed list or a
// record, with every nested list and record) does not bind, as
// "path:chunk" texts. Leaves `table` in an unspecified state.
std::set<std::string> UnboundChunks(const std::string& path, int32_t id, TStoredObject& table);

// The bytes of an object as it saves itself.
std::vector<uint8_t> SavedBytes(TStoredObject& object);
// Loads an object from bytes.
void LoadBytes(TStoredObject& object, const std::vector<uint8_t>& bytes);

}  // namespace veldra::test
