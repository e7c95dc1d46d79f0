// Records and keyed lists as JSON, with no code per class: every bound field
// appears under its binding's name, in chunk order.
//   record          {"Name": "Alex", "Level": 1, "Flags": [0, 1], "Music": {...}}
//   keyed list      [{"Id": 1, ...fields of item 1}, {"Id": 2, ...}]
//   integer, byte, double, one-number fixed block: a number (a double that is
//                   infinite or not a number: {"bytes": "<hex of its 8 bytes>"})
//   block, fixed block: an array of numbers (bytes, or 16- or 32-bit values)
//   string          a JSON string when it converts to UTF-8 and back unchanged,
//                   else {"bytes": "<hex>"}
//   other nested object (a special encoding): {"bytes": "<hex of its encoding>"}
//   a chunk the record keeps without taking it (TKeptChunk), under its id:
//                   "90": {"raw": "<hex of its payload>"}
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "data/Catalog.h"

namespace veldra {

using Json = nlohmann::ordered_json;

// `encoding` is the code page of the game's text (see platform/TextEncoding.h).
Json ToJson(TStoredObject& object, const std::string& encoding);
// Replaces the object's contents with what `json` holds; fields it leaves out
// keep their defaults. Throws veldra::Exception naming the field on a value of
// the wrong shape or range, or a name the record does not bind.
void FromJson(TStoredObject& object, const Json& json, const std::string& encoding);

}  // namespace veldra
