// Game data files (database, map tree, map unit, save) as JSON and back, for the
// dump and pack commands. The JSON names the kind of file in its "signature"
// and the code page of its text in "encoding"; the rest are the records'
// fields by their bound names (see data/CatalogJson.h), except that tile
// layers are arrays of rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CatalogJson.h"

namespace veldra::tool {

// The file's bytes as JSON. `encoding` empty: the database's own code page
// (see DetectGameEncoding), for other files that of `dataBasePath` when it
// loads, else CP932. `byIds` keys fields by chunk id instead of name (such
// JSON is for reading; pack takes names). Throws the reader's errors.
Json GameFileToJson(const std::vector<uint8_t>& bytes, std::string encoding, const std::string& dataBasePath,
                    bool byIds);
// The file written back from its JSON. Throws veldra::Exception naming what
// is wrong.
std::vector<uint8_t> GameFileFromJson(const Json& json);
// JSON laid out for people: small objects and arrays of numbers on one line.
std::string FormatJson(const Json& json);

}  // namespace veldra::tool
