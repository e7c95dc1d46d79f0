#include "data/PlainRecord.h"

#include "data/CatalogJson.h"
#include "data/LD_Event.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

class TShapeItem : public TCatalogItem {
 public:
  int32_t Value = 0;
  explicit TShapeItem(int32_t id) : TCatalogItem(id) {}
  void Clear() override {
    TCatalogItem::Clear();
    Value = 0;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    if (id == 2) var.BindInt("Value", Value);
  }
};

class TShapeNested : public TCatalogBaseItem {
 public:
  int32_t Count = 7;
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    if (id == 1) var.BindInt("Count", Count, 0);
  }
};

// A run-time record with behaviour of its own that its plain copy must not have.
class TShapeRecord : public TCatalogBaseItem {
 public:
  int32_t Level = 0;
  std::string Title;
  std::vector<uint16_t> Values;
  uint8_t Pair[2] = {0, 0};
  TCatalogOf<TShapeItem> Items;
  TShapeNested Nested;
  TLcfEventScriptList Script;

  TShapeRecord() { Clear(); }
  void Clear() override {
    Level = 1;
    Title = "start";  // never left out: a file without it reads the starting value
    Values.clear();
    Pair[0] = Pair[1] = 0;
    Items.Clear();
    Items.Obtain(1);  // a list the game fills; its copy starts empty
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindInt("Level", Level, 1);
      case 3: return var.BindString("Title", Title, false);
      case 5: return var.BindBlock("Values", Values);
      case 6: return var.BindFixedBlock("Pair", Pair);
      case 8: return var.BindList("Items", Items);
      case 9: return var.BindRecord("Nested", Nested);
      case 10: return var.BindList("Script", Script);
    }
  }
  void LoadFromStream(ReadStream& s) override {
    TCatalogBaseItem::LoadFromStream(s);
    Level *= 2;  // game logic after reading
  }
};

void chunk(WriteStream& out, int32_t id, const Bytes& payload) {
  WritePackedInt(out, id);
  WritePackedInt(out, static_cast<int32_t>(payload.size()));
  out.Write(payload.data(), payload.size());
}

Bytes bytesOf(TStoredObject& object) { return test::SavedBytes(object); }

TEST(PlainRecord, ReadsAndWritesWhatItReadWithTheNamesOfItsPrototype) {
  TShapeRecord prototype;
  std::unique_ptr<TStoredObject> plain = MakePlainCopy(prototype);

  TShapeItem item(4);
  item.Value = 40;
  TShapeNested nested;
  nested.Count = 3;
  TLcfEventScriptList script;
  script.AddLine().Code = 10110;
  script.GetLine(0).String = "Hi";
  WriteStream list;
  WritePackedInt(list, 1);
  WritePackedInt(list, 4);
  Bytes itemBytes = bytesOf(item);
  list.Write(itemBytes.data(), itemBytes.size());

  WriteStream file;
  chunk(file, 1, {5});
  chunk(file, 2, {9, 9});      // no field: kept in its place
  chunk(file, 5, {1, 0, 2});   // 16-bit values: the odd byte goes, as in the game
  chunk(file, 6, {1, 2, 3});   // a fixed block of another size: kept instead
  chunk(file, 8, list.Bytes());
  chunk(file, 9, bytesOf(nested));
  chunk(file, 10, bytesOf(script));
  chunk(file, 1000, {4});      // beyond the written ids: kept at the end
  file.WriteByte(0);

  ReadStream in(file.Bytes());
  plain->LoadFromStream(in);
  Json json = ToJson(*plain, "CP932");
  EXPECT_EQ(json, Json::parse(R"({"Level": 5, "Title": "start", "Values": [1], "Pair": [0, 0],
                                  "Items": [{"Id": 4, "Value": 40}], "Nested": {"Count": 3},
                                  "Script": [{"Id": 1, "Code": 10110, "Indent": 0, "String": "Hi"}],
                                  "2": {"raw": "0909"}, "6": {"raw": "010203"}, "1000": {"raw": "04"}})"))
      << json.dump();

  // Written back as read but for what the game's writer changes too: the
  // starting title it lacked, the odd byte; unknown chunks in their places.
  WriteStream expected;
  chunk(expected, 1, {5});
  chunk(expected, 2, {9, 9});
  chunk(expected, 3, {'s', 't', 'a', 'r', 't'});
  chunk(expected, 5, {1, 0});
  chunk(expected, 6, {1, 2, 3});
  chunk(expected, 8, list.Bytes());
  chunk(expected, 9, bytesOf(nested));
  chunk(expected, 10, bytesOf(script));
  chunk(expected, 1000, {4});
  expected.WriteByte(0);
  EXPECT_EQ(bytesOf(*plain), expected.Bytes());

  // The JSON packs back to the same bytes.
  std::unique_ptr<TStoredObject> back = MakePlainCopy(prototype);
  FromJson(*back, json, "CP932");
  EXPECT_EQ(bytesOf(*back), expected.Bytes());
}

TEST(PlainRecord, StartsFromThePrototypesValuesWithEmptyLists) {
  TShapeRecord prototype;
  prototype.Level = 3;
  std::unique_ptr<TStoredObject> plain = MakePlainCopy(prototype);
  EXPECT_EQ(ToJson(*plain, "CP932"), Json::parse(R"({"Level": 3, "Title": "start", "Values": [], "Pair": [0, 0],
                                                     "Items": [], "Nested": {"Count": 7}, "Script": []})"));
  // Reading clears to the same values.
  WriteStream empty;
  empty.WriteByte(0);
  ReadStream in(empty.Bytes());
  plain->LoadFromStream(in);
  EXPECT_EQ(ToJson(*plain, "CP932")["Level"], 3);
}

TEST(PlainRecord, AnythingButARecordOrAListIsItsBytes) {
  TLcfEventScriptList script;
  EXPECT_NE(dynamic_cast<TLcfEventScriptList*>(MakePlainCopy(script).get()), nullptr);
  TCatalog noItems(nullptr);
  std::unique_ptr<TStoredObject> raw = MakePlainCopy(noItems);
  Bytes bytes = {3, 1, 4};
  ReadStream in(bytes);
  raw->LoadFromStream(in);
  EXPECT_EQ(bytesOf(*raw), bytes);
}

}  // namespace
}  // namespace veldra
