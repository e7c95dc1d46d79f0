/*
 * Converts catalog objects to and from JSON by walking the field bindings that VisitFields
 * reports. ToJson and objectFromJson both sort an object into list, record or opaque stream by
 * dynamic_cast, and nested fields lead back to them, so the two directions recurse alike. The
 * field's kind and, for blocks, its layout choose the JSON shape, and the reading side must accept
 * each shape the writing side produces. Reading works in place: the target is cleared before it is
 * filled, so an exception part way leaves it partly loaded.
 */
#include "data/CatalogJson.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/TextEncoding.h"

namespace veldra {

namespace {

const char kRaw[] = "raw";

// High half of each byte first, two lower-case digits per byte: 0x4a gives "4a". fromHex depends
// on that order.
std::string toHex(const uint8_t* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// Being noreturn lets value-returning callers, such as the digit lambda in fromHex, end in a call
// to it.
[[noreturn]] void fail(const std::string& field, const std::string& problem) {
  throw Exception("JSON field \"" + field + "\": " + problem);
}

// Takes only an object whose sole key is "bytes", so a mistyped or additional key is an error.
// Digits of either case are accepted, and an empty string gives no bytes.
std::string fromHex(const std::string& field, const Json& json) {
  if (!json.is_object() || json.size() != 1 || !json.contains("bytes") || !json["bytes"].is_string())
    fail(field, "expected {\"bytes\": \"<hex>\"}");
  const std::string& hex = json["bytes"].get_ref<const std::string&>();
  if (hex.size() % 2) fail(field, "odd number of hex digits");
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    fail(field, "not a hex digit");
  };
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) bytes += static_cast<char>(digit(hex[i]) * 16 + digit(hex[i + 1]));
  return bytes;
}

// Bounds are inclusive. high must be non-negative and below the int64_t maximum, because high + 1
// serves as the out-of-range marker.
int64_t getInteger(const std::string& field, const Json& json, int64_t low, int64_t high) {
  if (!json.is_number_integer()) fail(field, "expected an integer");
  // Compared as unsigned first, since a value of 2^63 or more would turn negative in the
  // conversion: 18446744073709551615 would become -1 and pass a signed range. It becomes high + 1
  // instead and fails the next check.
  int64_t v = json.is_number_unsigned() && json.get<uint64_t>() > static_cast<uint64_t>(high) ? high + 1 : json.get<int64_t>();
  if (v < low || v > high) fail(field, "out of range");
  return v;
}

// Any ElementSize other than 1 or 2 reads four bytes. memcpy is used because p need not be
// aligned. The cast to the signed type of the same width extends the sign: byte 0xff is -1 when
// signed, 255 otherwise.
int64_t readElement(const uint8_t* p, const TBlockLayout& layout) {
  switch (layout.ElementSize) {
    case 1: return layout.Signed ? static_cast<int64_t>(static_cast<int8_t>(*p)) : *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return layout.Signed ? static_cast<int64_t>(static_cast<int16_t>(v)) : v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return layout.Signed ? static_cast<int64_t>(static_cast<int32_t>(v)) : v;
    }
  }
}

void writeElement(const std::string& field, uint8_t* p, const TBlockLayout& layout, const Json& json) {
  int bits = layout.ElementSize * 8;
  // The limits are computed in 64 bits so that the unsigned 32-bit case can shift by 32: one byte
  // gives -128 to 127 or 0 to 255, four unsigned bytes reach 4294967295.
  int64_t low = layout.Signed ? -(int64_t{1} << (bits - 1)) : 0;
  int64_t high = layout.Signed ? (int64_t{1} << (bits - 1)) - 1 : (int64_t{1} << bits) - 1;
  // A negative value wraps to its two's complement, whose low bytes are the narrower form: -2 is
  // 0xfffffffe, stored in two bytes as fe ff.
  auto v = static_cast<uint32_t>(getInteger(field, json, low, high));
  std::memcpy(p, &v, layout.ElementSize);  // little-endian: the low bytes
}

Json blockToJson(const uint8_t* bytes, size_t size, const TBlockLayout& layout) {
  if (layout.Scalar) return readElement(bytes, layout);
  Json array = Json::array();
  // The test is on the element's end, so no read passes size: 5 bytes of 2-byte elements give two
  // numbers.
  for (size_t i = 0; i + layout.ElementSize <= size; i += layout.ElementSize) array.push_back(readElement(bytes + i, layout));
  return array;
}

Json stringToJson(const std::string& text, const std::string& encoding) {
  if (auto utf8 = platform::DecodeToUtf8(text, encoding)) {
    auto back = platform::EncodeFromUtf8(*utf8, encoding);
    // Decoding alone is not enough: if several byte sequences decode to the same character,
    // encoding may pick another one and change the stored text. Such text goes out as hex.
    if (back && *back == text) return *utf8;
  }
  return Json{{"bytes", toHex(reinterpret_cast<const uint8_t*>(text.data()), text.size())}};
}

std::string stringFromJson(const std::string& field, const Json& json, const std::string& encoding) {
  if (!json.is_string()) return fromHex(field, json);
  auto text = platform::EncodeFromUtf8(json.get_ref<const std::string&>(), encoding);
  if (!text) fail(field, "text not representable in " + encoding);
  return *text;
}

Json fieldToJson(TCatalogVarData& var, const std::string& encoding) {
  switch (var.Kind) {
    case ckInteger: return var.Int();
    case ckByte: return var.Byte();
    case ckDouble:
      // JSON has no infinities or NaNs (they would print as null): their bytes instead.
      if (!std::isfinite(var.Double())) return Json{{"bytes", toHex(static_cast<uint8_t*>(var.Data), 8)}};
      return var.Double();
    case ckFixedBlock:
    case ckBlock: return blockToJson(var.Bytes(), static_cast<size_t>(var.Size), var.Layout);
    case ckString: return stringToJson(var.String(), encoding);
    case ckList:
    // Goes back through ToJson, which picks the form by the object's class, so nesting may be of
    // any depth.
    case ckRecord: return ToJson(var.Object(), encoding);
    case ckNone: break;
  }
  return nullptr;
}

// Declared ahead because the calls form a cycle: fieldFromJson, objectFromJson, recordFromJson and
// fieldFromJson again.
void objectFromJson(TStoredObject& object, const Json& json, const std::string& encoding, const std::string& where);

void fieldFromJson(TCatalogVarData& var, const Json& json, const std::string& encoding) {
  const std::string field = var.Name;
  switch (var.Kind) {
    case ckInteger:
      var.Int() = static_cast<int32_t>(getInteger(field, json, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
      break;
    case ckByte: var.Byte() = static_cast<uint8_t>(getInteger(field, json, 0, 255)); break;
    case ckDouble:
      if (json.is_object()) {
        std::string bytes = fromHex(field, json);
        // The memcpy below fills exactly one double, so any other length must be refused first.
        if (bytes.size() != 8) fail(field, "expected the 8 bytes of a number");
        std::memcpy(var.Data, bytes.data(), 8);
      } else {
        if (!json.is_number()) fail(field, "expected a number");
        var.Double() = json.get<double>();
      }
      break;
    case ckFixedBlock:
      if (var.Layout.Scalar) {
        writeElement(field, var.Bytes(), var.Layout, json);
      } else {
        size_t count = static_cast<size_t>(var.Size) / var.Layout.ElementSize;
        // A fixed block keeps its size, so the count must match exactly: Size 8 with 2-byte
        // elements needs 4 numbers.
        if (!json.is_array() || json.size() != count) fail(field, "expected " + std::to_string(count) + " numbers");
        for (size_t i = 0; i < count; ++i) writeElement(field, var.Bytes() + i * var.Layout.ElementSize, var.Layout, json[i]);
      }
      break;
    case ckBlock: {
      if (!json.is_array()) fail(field, "expected an array of numbers");
      // The size is in bytes, and the elements go through the pointer ResizeBlock returns.
      // Elements are checked only as they are written, so a bad one throws after the block has
      // been resized.
      uint8_t* bytes = var.ResizeBlock(var.Data, json.size() * var.Layout.ElementSize);
      for (size_t i = 0; i < json.size(); ++i) writeElement(field, bytes + i * var.Layout.ElementSize, var.Layout, json[i]);
      break;
    }
    case ckString: var.String() = stringFromJson(field, json, encoding); break;
    case ckList:
    case ckRecord: objectFromJson(var.Object(), json, encoding, field); break;
    case ckNone: break;
  }
}

// fields arrives already holding what must come first, the Id for a list item, as the ordered JSON
// type keeps insertion order.
Json recordToJson(TCatalogBaseItem& record, const std::string& encoding, Json fields) {
  VisitFields(record, false, [&](int32_t, TCatalogVarData& var) {
    VELDRA_ASSERT(!fields.contains(var.Name));  // every field of a record needs a name of its own
    fields[var.Name] = fieldToJson(var, encoding);
  });
  for (const TKeptChunk& chunk : record.KeptChunks)
    if (record.WritesKeptChunk(chunk)) fields[std::to_string(chunk.Id)] = Json{{kRaw, toHex(chunk.Bytes.data(), chunk.Bytes.size())}};
  return fields;
}

// The id of a kept chunk's key ("90", "-7"), or nullopt for a field's name.
std::optional<int32_t> keptChunkId(const std::string& key) {
  // At most 10 digits hold every int32_t and keep the sum far from overflowing int64_t. The sign
  // is applied before the range check, so "-2147483648" is accepted while "2147483648" is not;
  // zero is refused.
  const size_t digits = key.size() - (key.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 10) return std::nullopt;
  int64_t id = 0;
  for (size_t i = key.size() - digits; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    id = id * 10 + (key[i] - '0');
  }
  if (key.starts_with('-')) id = -id;
  if (id == 0 || id < std::numeric_limits<int32_t>::min() || id > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(id);
}

void recordFromJson(TCatalogBaseItem& record, const Json& json, const std::string& encoding, bool hasId,
                    const std::string& where) {
  if (!json.is_object()) fail(where, "expected an object");
  record.Clear();
  record.KeptChunks.clear();
  // used counts the keys accounted for. The Id was read by the caller, so it is counted here
  // rather than by the visit below.
  size_t used = hasId && json.contains("Id") ? 1 : 0;
  // A dump holds the fields in the order they are visited: each is looked for
  // after the one before first, so that a long list reads in linear time.
  auto next = json.begin();
  VisitFields(record, true, [&](int32_t, TCatalogVarData& var) {
    // Keys in visiting order match at next without a search. A key out of place costs one find,
    // and matching resumes after it.
    auto it = next != json.end() && next.key() == var.Name ? next : json.find(var.Name);
    if (it == json.end()) return;
    fieldFromJson(var, *it, encoding);
    next = std::next(it);
    ++used;
  });
  for (auto& item : json.items()) {
    std::optional<int32_t> id = keptChunkId(item.key());
    if (!id) continue;
    // A field keyed by its chunk id (the --ids form) is not taken: it would be lost without a word.
    const Json& raw = item.value();
    if (!raw.is_object() || raw.size() != 1 || !raw.contains(kRaw) || !raw[kRaw].is_string())
      fail(item.key(), "expected {\"raw\": \"<hex>\"}: fields go by name");
    // Rewrapped under "bytes" so that fromHex does the digit checks and names the chunk id in its
    // errors.
    std::string bytes = fromHex(item.key(), Json{{"bytes", raw[kRaw]}});
    record.KeepChunk(*id, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    ++used;
  }
  // The slow search, which visits all fields for each key, runs only when the count shows a key
  // left over, and serves to name the unknown one.
  if (used != json.size()) {
    for (auto& item : json.items()) {
      const std::string& key = item.key();  // a plain name: clang 14 cannot capture structured bindings
      bool known = (hasId && key == "Id") || keptChunkId(key).has_value();
      VisitFields(record, true, [&](int32_t, TCatalogVarData& var) { known = known || key == var.Name; });
      if (!known) fail(key, "the record has no such field");
    }
  }
  // Comes last, when both the fields and the kept chunks are in place.
  record.SettleKeptChunks();
}

void objectFromJson(TStoredObject& object, const Json& json, const std::string& encoding, const std::string& where) {
  // An empty array leaves the list just cleared. The Id is checked before Obtain because it
  // selects the item to fill.
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    if (!json.is_array()) fail(where, "expected an array");
    list->Clear();
    for (const Json& item : json) {
      if (!item.is_object() || !item.contains("Id")) fail("Id", "every item of " + where + " needs an Id");
      auto id = static_cast<int32_t>(
          getInteger("Id", item["Id"], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
      recordFromJson(list->Obtain(id), item, encoding, true, where);
    }
    return;
  }
  if (auto* record = dynamic_cast<TCatalogBaseItem*>(&object)) return recordFromJson(*record, json, encoding, false, where);
  // Neither list nor record: the object's own stream format is carried as hex, the counterpart of
  // the last branch of ToJson.
  std::string bytes = fromHex(where, json);
  ReadStream in(bytes);
  object.LoadFromStream(in);
}

}  // namespace

Json ToJson(TStoredObject& object, const std::string& encoding) {
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    Json items = Json::array();
    for (auto& item : list->Items()) items.push_back(recordToJson(*item, encoding, Json{{"Id", item->Id}}));
    return items;
  }
  if (auto* record = dynamic_cast<TCatalogBaseItem*>(&object)) return recordToJson(*record, encoding, Json::object());
  WriteStream bytes;
  object.SaveToStream(bytes);
  return Json{{"bytes", toHex(bytes.Bytes().data(), bytes.Size())}};
}

void FromJson(TStoredObject& object, const Json& json, const std::string& encoding) {
  // The outermost object has no field name, so "(top)" stands in for it in error messages.
  objectFromJson(object, json, encoding, "(top)");
}

}  // namespace veldra
