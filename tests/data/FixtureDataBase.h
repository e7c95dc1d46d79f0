// Reads tables of the real games' database files for the tests, before any
// container does: the top-level chunks after the "LcfDataBase" signature, each
// handed to the table bound to its id.
#pragma once

#include "support/TestSupport.h"

#include <cstdint>
#include <functional>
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
// "path:chunk" texts. Leaves `table` holding default items of the ids read.
std::set<std::string> UnboundChunks(const std::string& path, int32_t id, TStoredObject& table);

using Bytes = std::vector<uint8_t>;
// A record of the given chunks (id, payload), in the given order, then 0.
Bytes RecordOf(std::initializer_list<std::pair<int32_t, Bytes>> chunks);
// A keyed list of the given items (id, record bytes), in the given order.
Bytes ListOf(std::initializer_list<std::pair<int32_t, Bytes>> items);
// The packed form of an integer: the payload of an integer chunk.
Bytes PackedInt(int32_t value);

}  // namespace veldra::test
