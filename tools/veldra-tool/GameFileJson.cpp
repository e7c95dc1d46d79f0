/*
 * Turns the bytes of a game file into JSON and back, and lays JSON out as text. Both directions
 * branch on the signature, which selects the record class that loads or saves the data. Reading
 * settles the code page before any text is converted, then optionally rekeys the finished JSON by
 * chunk id. Writing first takes the signature and encoding out of a copy, fills in missing item
 * ids and flattens tile rows, and only then fills the records. FormatJson is independent of both.
 */
#include "veldra-tool/GameFileJson.h"

#include <filesystem>
#include <memory>

#include "app/PlainSaveFile.h"
#include "app/SaveData.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/TextEncoding.h"

namespace veldra::tool {

namespace {

const char kSignature[] = "signature";
const char kEncoding[] = "encoding";
// Written by fileToJson and stripped again by unownedId, so both directions must share it. As an
// array its sizeof counts the closing zero, hence the minus 1 where its length is needed.
const char kUnownedPrefix[] = "Chunk";

// Reads through a stream of its own, so the loader that follows still starts at the first byte.
std::string peekSignature(const std::vector<uint8_t>& bytes) {
  ReadStream s(bytes);
  return ReadPackedString(s);
}

// The id of a top-level chunk no table or record owns ("Chunk26"), or 0.
int32_t unownedId(const std::string& key) {
  if (!key.starts_with(kUnownedPrefix)) return 0;
  size_t used = 0;
  int id = 0;
  try {
    // "Chunk26" gives 26 with used = 2, the whole rest of the key. "Chunk26x" also stops at 2 but
    // has 3 characters left, so it is refused; "Chunk", "Chunk-3" and a number too large for int
    // give 0 as well.
    id = std::stoi(key.substr(sizeof kUnownedPrefix - 1), &used);
  } catch (const std::exception&) {
  }
  return used && used == key.size() - (sizeof kUnownedPrefix - 1) && id > 0 ? id : 0;
}

// Field names of records replaced by their chunk ids, nested records included.
void keyByIds(TStoredObject& object, Json& json) {
  // List items and JSON elements are paired by position, so the JSON must still be in the order
  // ToJson gave it.
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    for (int32_t i = 0; i < list->Count() && static_cast<size_t>(i) < json.size(); ++i)
      keyByIds(*list->GetItem(i), json[static_cast<size_t>(i)]);
    return;
  }
  auto* record = dynamic_cast<TCatalogBaseItem*>(&object);
  if (!record || !json.is_object()) return;
  // The record is rebuilt in a new object, so only "Id", the visited fields and the kept chunks
  // survive; other keys of the old object are dropped.
  Json keyed = Json::object();
  if (json.contains("Id")) keyed["Id"] = json["Id"];
  VisitFields(*record, false, [&](int32_t id, TCatalogVarData& var) {
    auto it = json.find(var.Name);
    if (it == json.end()) return;
    // Nested values are rekeyed first, because the next line moves them out of the old object.
    if (var.Kind == ckList || var.Kind == ckRecord) keyByIds(var.Object(), *it);
    keyed[std::to_string(id)] = std::move(*it);
  });
  // Kept chunks have no field name and already stand under their number, so they are carried over
  // as they are.
  for (const TKeptChunk& chunk : record->KeptChunks) {
    const std::string key = std::to_string(chunk.Id);
    if (auto it = json.find(key); it != json.end()) keyed[key] = std::move(*it);
  }
  json = std::move(keyed);
}

// One inner array per y, so a layer 3 wide and 2 high becomes two rows of three tiles.
Json layerRows(const TLcfMapLayer& layer) {
  Json rows = Json::array();
  for (int32_t y = 0; y < layer.Height(); ++y) {
    Json row = Json::array();
    for (int32_t x = 0; x < layer.Width(); ++x) row.push_back(layer.GetTile(x, y));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Rows back into the flat array the record binding reads.
void flattenRows(Json& json, const char* name) {
  auto it = json.find(name);
  // A missing, empty or already flat array is left alone; the first element decides. [[1, 2], [3,
  // 4]] becomes [1, 2, 3, 4], while a plain number after a first row is an error.
  if (it == json.end() || !it->is_array() || it->empty() || !(*it)[0].is_array()) return;
  Json flat = Json::array();
  for (const Json& row : *it) {
    if (!row.is_array()) throw Exception(std::string("JSON field \"") + name + "\": expected rows of numbers");
    for (const Json& cell : row) flat.push_back(cell);
  }
  *it = std::move(flat);
}

// Items of keyed lists written by hand may leave out their "Id": each such
// item takes the id after the one before it (1 for the first).
void numberItems(Json& json) {
  if (json.is_object()) {
    for (auto& [key, value] : json.items()) numberItems(value);
  } else if (json.is_array()) {
    // Numbering starts afresh in each array. Items with no id, id 5 and no id come out as 1, 5 and
    // 6; elements that are not objects are skipped and do not advance the count.
    int64_t last = 0;
    for (Json& item : json) {
      if (!item.is_object()) continue;
      if (!item.contains("Id")) item["Id"] = last + 1;
      if (item["Id"].is_number_integer()) last = item["Id"].get<int64_t>();
      numberItems(item);
    }
  }
}

// The code page of a file that is not the database: the judgement of the
// database beside it when there is one that reads, else that of its own text.
std::string encodingOf(const std::vector<TStoredObject*>& file, const std::string& dataBasePath) {
  if (std::filesystem::exists(dataBasePath)) {
    // A damaged database must not keep the file beside it from being read, so its error is dropped
    // and the file's own text decides.
    try {
      TLcfDataBase dataBase;
      dataBase.LoadFromFile(dataBasePath);
      return GuessGameEncoding(dataBase);
    } catch (const Exception&) {
    }
  }
  return GuessTextEncoding(file);
}

Json fileToJson(const std::vector<uint8_t>& bytes, const std::string& signature, std::string encoding,
                const std::string& dataBasePath, bool byIds) {
  ReadStream in(bytes);
  Json json = Json::object();
  json[kSignature] = signature;
  if (signature == kDataBaseSignature) {
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->LoadFromStream(in);
    // A code page given by the caller wins. It has to be settled before the first ToJson, which
    // needs it to convert text.
    if (encoding.empty()) encoding = GuessGameEncoding(*dataBase);
    json[kEncoding] = encoding;
    for (const TDataBaseTable& t : dataBase->Tables()) {
      // A raw chunk the file did not contain is left out, so the JSON does not suggest that it was
      // there.
      if (auto* raw = dynamic_cast<TLcfRawChunk*>(t.Table); raw && !raw->Present) continue;
      Json table = ToJson(*t.Table, encoding);
      // Rekeying follows ToJson because it finds each value by its field name.
      if (byIds) keyByIds(*t.Table, table);
      json[byIds ? std::to_string(t.Id) : t.Name] = std::move(table);
    }
    for (auto& [id, raw] : dataBase->Unowned)
      json[byIds ? std::to_string(id) : kUnownedPrefix + std::to_string(id)] = ToJson(raw, encoding);
    return json;
  }
  if (signature == kMapTreeSignature) {
    TLcfMapTree tree;
    tree.LoadFile(in);
    if (encoding.empty()) encoding = encodingOf({&tree}, dataBasePath);
    json[kEncoding] = encoding;
    Json maps = ToJson(tree, encoding);
    Json start = ToJson(tree.StartPosition, encoding);
    if (byIds) {
      keyByIds(tree, maps);
      keyByIds(tree.StartPosition, start);
    }
    // These four keys stay names even with byIds; only the contents of the maps and the start
    // position are rekeyed.
    json["Maps"] = std::move(maps);
    json["TreeOrder"] = tree.TreeOrder;
    json["StoredValue"] = tree.StoredValue;
    json["StartPosition"] = std::move(start);
    return json;
  }
  if (signature == kMapUnitSignature) {
    auto map = std::make_unique<TLcfMap>();
    map->LoadFile(in);
    if (encoding.empty()) encoding = encodingOf({map.get()}, dataBasePath);
    json[kEncoding] = encoding;
    Json fields = ToJson(*map, encoding);
    // The rows have to be in place before keyByIds, which may move the layers under their ids,
    // where these names no longer reach them.
    fields["LowerLayer"] = layerRows(map->Lower);
    fields["UpperLayer"] = layerRows(map->Upper);
    if (byIds) keyByIds(*map, fields);
    // The map's fields join the signature and encoding at the top level, without an object of
    // their own.
    json.update(fields);
    return json;
  }
  if (signature == kSaveDataSignature) {
    TPlainSaveFile save;
    save.LoadFromBytes(bytes);
    if (encoding.empty()) {
      // Text from all the records is judged together, as a single record may hold too little to
      // tell code pages apart.
      std::vector<TStoredObject*> records;
      for (TPlainSaveFile::TRecord& record : save.Records) records.push_back(record.Object.get());
      encoding = encodingOf(records, dataBasePath);
    }
    json[kEncoding] = encoding;
    for (TPlainSaveFile::TRecord& record : save.Records) {
      if (!record.Present) continue;
      Json fields = ToJson(*record.Object, encoding);
      if (byIds) keyByIds(*record.Object, fields);
      json[byIds ? std::to_string(record.Id) : record.Name] = std::move(fields);
    }
    for (auto& [id, raw] : save.Unowned)
      json[byIds ? std::to_string(id) : kUnownedPrefix + std::to_string(id)] = ToJson(raw, encoding);
    return json;
  }
  // Also reached with an empty signature, when the file was too short to hold one.
  throw Exception("not a game file: expected a database (" + std::string(kDataBaseSignature) + "), a map tree (" +
                  kMapTreeSignature + "), a map unit (" + kMapUnitSignature + ") or a save (" + kSaveDataSignature +
                  ")");
}

}  // namespace

Json GameFileToJson(const std::vector<uint8_t>& bytes, std::string encoding, const std::string& dataBasePath,
                    bool byIds) {
  std::string signature;
  try {
    signature = peekSignature(bytes);
  } catch (const EStreamReadError&) {
    signature.clear();  // too short even for a signature: not a game file
  }
  try {
    return fileToJson(bytes, signature, std::move(encoding), dataBasePath, byIds);
  } catch (EStreamReadError& e) {
    // The error is caught by reference and rethrown as the same object, so the added front element
    // reaches the caller. Exceptions of other types pass unchanged.
    e.Path.insert(e.Path.begin(), signature);  // what the file said it was
    throw;
  }
}


std::vector<uint8_t> GameFileFromJson(const Json& source) {
  if (!source.is_object() || !source.contains(kSignature) || !source[kSignature].is_string())
    throw Exception("JSON: no \"signature\" naming the kind of file");
  // The caller's JSON is const, while the steps below erase keys, add ids and flatten rows.
  Json json = source;
  std::string signature = json[kSignature];
  std::string encoding(platform::kDefaultGameEncoding);
  if (json.contains(kEncoding)) {
    if (!json[kEncoding].is_string()) throw Exception("JSON: \"encoding\" must name a code page");
    encoding = json[kEncoding];
  }
  if (!platform::IsKnownEncoding(encoding)) throw Exception("JSON: unknown encoding \"" + encoding + "\"");
  // Both keys must go before the loops below, which would take them for tables or records and
  // refuse them.
  json.erase(kSignature);
  json.erase(kEncoding);
  numberItems(json);
  WriteStream out;
  if (signature == kDataBaseSignature) {
    auto dataBase = std::make_unique<TLcfDataBase>();
    auto tables = dataBase->Tables();
    for (auto& [key, value] : json.items()) {
      TStoredObject* table = nullptr;
      for (const TDataBaseTable& t : tables)
        if (key == t.Name) table = t.Table;
      if (!table) {
        // Names are tried first, then the "Chunk" form; indexing Unowned creates the entry that
        // FromJson fills.
        if (int32_t id = unownedId(key)) table = &dataBase->Unowned[id];
      }
      if (!table) throw Exception("JSON field \"" + key + "\": the database has no such table");
      FromJson(*table, value, encoding);
    }
    dataBase->SaveToStream(out);
  } else if (signature == kMapTreeSignature) {
    TLcfMapTree tree;
    for (auto& [key, value] : json.items()) {
      if (key == "Maps") {
        FromJson(tree, value, encoding);
      } else if (key == "TreeOrder") {
        if (!value.is_array()) throw Exception("JSON field \"TreeOrder\": expected an array of map ids");
        for (const Json& id : value) {
          if (!id.is_number_integer()) throw Exception("JSON field \"TreeOrder\": expected an array of map ids");
          tree.TreeOrder.push_back(id.get<int32_t>());
        }
      } else if (key == "StoredValue") {
        if (!value.is_number_integer()) throw Exception("JSON field \"StoredValue\": expected an integer");
        tree.StoredValue = value.get<int32_t>();
      } else if (key == "StartPosition") {
        FromJson(tree.StartPosition, value, encoding);
      } else {
        throw Exception("JSON field \"" + key + "\": the map tree has no such part");
      }
    }
    // Done after the loop, because "TreeOrder" may come before the "Maps" it refers to.
    for (int32_t id : tree.TreeOrder) tree.ItemById(id);  // as strict as reading
    tree.SaveFile(out);
  } else if (signature == kMapUnitSignature) {
    flattenRows(json, "LowerLayer");
    flattenRows(json, "UpperLayer");
    auto map = std::make_unique<TLcfMap>();
    FromJson(*map, json, encoding);
    map->SaveFile(out);
  } else if (signature == kSaveDataSignature) {
    TPlainSaveFile save;
    for (auto& [key, value] : json.items()) {
      if (TPlainSaveFile::TRecord* record = save.RecordNamed(key)) {
        FromJson(*record->Object, value, encoding);
        // Marks the record as part of the save, the same flag fileToJson goes by when it leaves
        // records out.
        record->Present = true;
      } else if (int32_t id = unownedId(key)) {
        FromJson(save.Unowned[id], value, encoding);
      } else {
        throw Exception("JSON field \"" + key + "\": a save has no such record");
      }
    }
    return save.SaveToBytes();
  } else {
    throw Exception("JSON: unknown signature \"" + signature + "\"");
  }
  return out.TakeBytes();
}

namespace {

bool isScalar(const Json& j) { return !j.is_structured(); }
// True for a scalar, or for an array or object whose direct elements are all scalars; an empty one
// counts too.
bool isFlat(const Json& j) {
  if (isScalar(j)) return true;
  for (const Json& e : j)
    if (!isScalar(e)) return false;
  return true;
}

constexpr size_t kLineWidth = 110;

// An object of scalars and arrays of scalars that fits one line.
bool fitsOneLine(const Json& j) {
  if (!j.is_object()) return false;
  for (const auto& [k, v] : j.items())
    if (!isFlat(v)) return false;
  // Measures the compact form, without the indent and the spaces oneLine adds, so a printed line
  // can be somewhat longer than kLineWidth.
  return j.dump().size() <= kLineWidth;
}

std::string oneLine(const Json& j) {
  // nlohmann's compact form without spaces; add one after ',' and ':' outside strings.
  std::string compact = j.dump(), out;
  // Commas and colons inside strings must stay untouched, so the loop tracks quotes:
  // {"a":"x,y","b":1} becomes {"a": "x,y", "b": 1}. A backslash shields the next character, so an
  // escaped quote does not end the string.
  bool inString = false, escaped = false;
  for (char c : compact) {
    out += c;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ',' || c == ':') {
      out += ' ';
    }
  }
  return out;
}

void format(const Json& j, int indent, std::string& out) {
  // An array of scalars stays on one line whatever its length, which keeps each row of a tile
  // layer on its own line. Empty arrays and objects also end here, as [] and {}.
  if (isScalar(j) || (j.is_array() && isFlat(j)) || fitsOneLine(j) || j.empty()) {
    out += oneLine(j);
    return;
  }
  std::string pad(static_cast<size_t>(indent + 2), ' ');
  bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += pad;
    // The key goes through Json so that its quotes and special characters are escaped.
    if (object) out += Json(it.key()).dump() + ": ";
    // The child starts after the pad already written; its indent must match the pad's width so
    // that its closing bracket lines up.
    format(*it, indent + 2, out);
  }
  out += '\n' + std::string(static_cast<size_t>(indent), ' ') + (object ? '}' : ']');
}

}  // namespace

std::string FormatJson(const Json& json) {
  std::string out;
  format(json, 0, out);
  out += '\n';
  return out;
}

}  // namespace veldra::tool
