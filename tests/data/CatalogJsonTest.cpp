/*
 * Checks that a catalog record dumped by ToJson and loaded again by FromJson saves to the same
 * bytes, also when it holds values that JSON or the code page cannot express. TJsonRecord binds
 * one field to each of the ids 1 to 9 in BindChunk, with TJsonChild for its list items and TOpaque
 * for a nested object without a chunk structure. The round-trip tests fill a record, dump it, load
 * the JSON into a second record and compare the two. The others give FromJson text that it must
 * refuse, or that leaves fields out.
 */
#include "data/CatalogJson.h"

#include <limits>

#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes save(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

// A special encoding nested in a chunk: dumped as its bytes.
class TOpaque : public TStoredObject {
 public:
  std::string Data;
  // Takes whatever is left, so the stream it is given has to end where the chunk ends.
  void LoadFromStream(ReadStream& s) override { Data = s.ReadView(s.Remaining()); }
  void SaveToStream(WriteStream& s) override { s.Write(Data.data(), Data.size()); }
};

class TJsonChild : public TCatalogItem {
 public:
  int32_t Value = 0;
  explicit TJsonChild(int32_t id) : TCatalogItem(id) {}
  void Clear() override {
    TCatalogItem::Clear();
    Value = 0;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("Name", Name, true);
      case 2: return var.BindInt("Value", Value);
    }
  }
};

class TJsonRecord : public TCatalogBaseItem {
 public:
  int32_t Level;
  uint8_t Flag;
  double Ratio;
  std::string Title;
  uint8_t Type;
  std::array<int16_t, 2> Pair;
  std::vector<uint16_t> Values;
  TCatalogOf<TJsonChild> Children;
  TOpaque Opaque;

  // The scalar fields have no initialisers, so they hold no usable value until Clear has run.
  TJsonRecord() { Clear(); }
  void Clear() override {
    Level = 1;
    Flag = 0;
    Ratio = 0;
    Title.clear();
    Type = 0;
    Pair = {0, 0};
    Values.clear();
    Children.Clear();
    Opaque.Data.clear();
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      // The default given here has to agree with the one in Clear: a field equal to its default is
      // left out when saving and comes back as what Clear sets.
      case 1: return var.BindInt("Level", Level, 1);
      case 2: return var.BindByte("Flag", Flag);
      case 3: return var.BindDouble("Ratio", Ratio);
      case 4: return var.BindString("Title", Title, true);
      case 5: return var.BindFixedBlock("Type", Type);
      case 6: return var.BindFixedBlock("Pair", Pair);
      case 7: return var.BindBlock("Values", Values);
      case 8: return var.BindList("Children", Children);
      case 9: return var.BindRecord("Opaque", Opaque);
    }
  }
};

TEST(CatalogJson, RecordDumpsWithNamesAndPacksBackToTheSameBytes) {
  TJsonRecord r;
  r.Level = -3;
  r.Flag = 200;
  r.Ratio = 2.5;
  r.Title = "\x83\x5C\x95\x5C";  // Shift-JIS with 0x5C trail bytes
  r.Type = 4;
  r.Pair = {-1, 7};
  r.Values = {1, 65535};
  // Obtained as 2, then 1; the expected JSON lists them by id.
  r.Children.Obtain(2).Value = 20;
  r.Children.Obtain(1).Name = "one";
  // The explicit length keeps the zero byte, which would otherwise end the string.
  r.Opaque.Data = std::string("\x01\x00\xff", 3);

  Json json = ToJson(r, "CP932");
  Json expected = Json::parse(R"({
    "Level": -3, "Flag": 200, "Ratio": 2.5, "Title": "ソ表", "Type": 4, "Pair": [-1, 7],
    "Values": [1, 65535], "Children": [{"Id": 1, "Name": "one", "Value": 0}, {"Id": 2, "Name": "", "Value": 20}],
    "Opaque": {"bytes": "0100ff"}})");
  EXPECT_EQ(json, expected) << json.dump();

  TJsonRecord back;
  FromJson(back, Json::parse(json.dump()), "CP932");
  EXPECT_EQ(save(back), save(r));
  EXPECT_EQ(ToJson(back, "CP932"), json);
}

TEST(CatalogJson, KeptChunksDumpAsRawBytesUnderTheirIdsAndPackBack) {
  TJsonRecord r;
  // No case of BindChunk takes these three ids, so they have no field name to go under. The empty
  // chunk must survive too, as an empty raw string.
  r.KeepChunk(90, {1, 2, 255});
  r.KeepChunk(-4, {});
  r.KeepChunk(-1344292602, {7});  // the longest key: a sign and ten digits
  Json json = ToJson(r, "CP932");
  EXPECT_EQ(json["90"], Json::parse(R"({"raw": "0102ff"})"));
  EXPECT_EQ(json["-4"], Json::parse(R"({"raw": ""})"));
  EXPECT_EQ(json["-1344292602"], Json::parse(R"({"raw": "07"})"));
  TJsonRecord back;
  FromJson(back, Json::parse(json.dump()), "CP932");
  EXPECT_EQ(save(back), save(r));
  // Neither a character that is no hex digit nor a second member beside "raw" is accepted.
  EXPECT_THROW(FromJson(back, Json::parse(R"({"90": {"raw": "0g"}})"), "CP932"), Exception);
  EXPECT_THROW(FromJson(back, Json::parse(R"({"90": {"raw": "00", "x": 1}})"), "CP932"), Exception);
  // A field keyed by its id (the --ids form) is refused, not dropped.
  EXPECT_THROW(FromJson(back, Json::parse(R"({"1": 5})"), "CP932"), Exception);
  // Id 9 belongs to Opaque; the byte form that Opaque takes under its name is refused under its
  // number.
  EXPECT_THROW(FromJson(back, Json::parse(R"({"9": {"bytes": "00"}})"), "CP932"), Exception);
}

TEST(CatalogJson, DoublesJsonCannotHoldAreTheirBytes) {
  const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (double value : cases) {
    TJsonRecord r;
    r.Ratio = value;
    Json json = ToJson(r, "CP932");
    ASSERT_TRUE(json["Ratio"].is_object()) << json.dump();
    TJsonRecord back;
    FromJson(back, Json::parse(json.dump()), "CP932");  // through the text, as the tool has it
    // Saved bytes are compared because a NaN is unequal even to itself.
    EXPECT_EQ(save(back), save(r));
  }
  // One byte cannot fill a double, which takes eight.
  EXPECT_THROW(FromJson(*std::make_unique<TJsonRecord>(), Json::parse(R"({"Ratio": {"bytes": "00"}})"), "CP932"),
               Exception);
}

TEST(CatalogJson, TextThatDoesNotConvertIsKeptAsBytes) {
  TJsonRecord r;
  r.Title = "\x81";  // a lead byte alone
  Json json = ToJson(r, "CP932");
  EXPECT_EQ(json["Title"], Json::parse(R"({"bytes": "81"})"));
  TJsonRecord back;
  FromJson(back, json, "CP932");
  EXPECT_EQ(back.Title, "\x81");
}

TEST(CatalogJson, FieldsLeftOutKeepTheirDefaults) {
  TJsonRecord r;
  // 9 is neither the default nor in the JSON, so finding 1 afterwards shows that FromJson resets
  // the record before it applies the fields.
  r.Level = 9;
  FromJson(r, Json::parse(R"({"Flag": 1})"), "CP932");
  EXPECT_EQ(r.Level, 1);
  EXPECT_EQ(r.Flag, 1);
}

TEST(CatalogJson, BadJsonNamesTheField) {
  // Each text has one mistake, paired with the name the message must contain. The numbers lie just
  // outside their types: 2147483648 is one more than an int32_t holds, 256 one more than a byte.
  // The child without an id is reported by the missing key, "Id", not by "Children".
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Levle": 1})", "Levle"},
      {R"({"Level": "one"})", "Level"},
      {R"({"Level": 2147483648})", "Level"},
      {R"({"Flag": 256})", "Flag"},
      {R"({"Pair": [1, 2, 3]})", "Pair"},
      {R"({"Values": [-1]})", "Values"},
      {R"({"Children": [{"Value": 1}]})", "Id"},
      {R"({"Opaque": {"bytes": "0g"}})", "Opaque"},
  };
  for (const auto& [text, field] : cases) {
    SCOPED_TRACE(text);
    TJsonRecord r;
    try {
      FromJson(r, Json::parse(text), "CP932");
      // Records the failure without throwing, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(field), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace veldra
