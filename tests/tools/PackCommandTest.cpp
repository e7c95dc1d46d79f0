#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "tools/ToolRun.h"

namespace veldra {
namespace {

using Json = nlohmann::ordered_json;

// dump, pack, dump prints the same JSON for each fixture game's files of
// `names`: a printf pattern of a number from 1 to its last (a plain name with
// 1). Answers how many files there were.
int expectDumpPackDumpStable(const std::vector<std::pair<std::string, int>>& names) {
  test::TempFolder dir;
  int files = 0;
  for (const std::string& g : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + g + "/";
    for (const auto& [format, last] : names) {
      for (int number = 1; number <= last; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, format.c_str(), number);
        if (!std::ifstream(folder + name)) continue;
        SCOPED_TRACE(g + "/" + name);
        // Maps and saves name their code page so that each dump need not judge the database again.
        const std::string file = name;
        std::string option = file.ends_with(".ldb") || file.ends_with(".lmt") ? "" : "--encoding CP932 ";
        test::ToolResult first = test::RunTool("dump " + option + folder + name);
        EXPECT_EQ(first.Status, 0);
        test::WriteText(dir.Path() + "file.json", first.Output);
        EXPECT_EQ(test::RunTool("pack " + dir.Path() + "file.json " + dir.Path() + name, true).Output, "");
        // The encoding travels with the JSON; the copy has no database beside it.
        std::string encoding = Json::parse(first.Output)["encoding"];
        test::ToolResult second = test::RunTool("dump --encoding " + encoding + " " + dir.Path() + name);
        EXPECT_EQ(second.Status, 0);
        EXPECT_TRUE(first.Output == second.Output);
        ++files;
      }
    }
  }
  return files;
}

TEST(PackCommand, DumpPackDumpIsStableOnEveryFixtureFile) {
  VELDRA_REQUIRE_FIXTURES();
  EXPECT_EQ(expectDumpPackDumpStable({{"VELDRA.ldb", 1}, {"VELDRA.lmt", 1}, {"Map%04d.lmu", 40}}), 67);
}

// Saves on their own: they are the largest JSON, and the tests run in parallel.
TEST(PackCommand, DumpPackDumpIsStableOnEveryFixtureSave) {
  VELDRA_REQUIRE_FIXTURES();
  EXPECT_EQ(expectDumpPackDumpStable({{"Save%02d.lsd", 15}}), 5);
}

TEST(PackCommand, HandWrittenMapTakesDefaultsForWhatItLeavesOut) {
  test::TempFolder dir;
  test::WriteText(dir.Path() + "map.json", R"({
    "signature": "LcfMapUnit",
    "Width": 3, "Height": 2, "ChipSetId": 2,
    "LowerLayer": [[5000, 5001, 5002], [5003, 5004, 5005]],
    "Events": [{"Id": 1, "Name": "Sign", "X": 1, "Y": 1,
                "Pages": [{"Script": [{"Code": 10110, "Indent": 0, "String": "Hi 日本"},
                                       {"Code": 0, "Indent": 0}]},
                          {"Id": 5}, {}]}]
  })");
  ASSERT_EQ(test::RunTool("pack " + dir.Path() + "map.json " + dir.Path() + "Map0001.lmu", true).Output, "");
  Json json = Json::parse(test::RunTool("dump " + dir.Path() + "Map0001.lmu").Output);
  EXPECT_EQ(json["LowerLayer"], Json::parse("[[5000, 5001, 5002], [5003, 5004, 5005]]"));
  // The absent layer is filled to the map's own size, 3 x 2, with 10000.
  EXPECT_EQ(json["UpperLayer"], Json::parse("[[10000, 10000, 10000], [10000, 10000, 10000]]"));
  EXPECT_EQ(json["GeneratorRoomWidth"], 4);
  EXPECT_EQ(json["Events"][0]["Pages"][0]["Script"][0]["String"], "Hi 日本");
  // The first command takes 12 bytes: two for the code, one each for indent, text length and
  // parameter count, and seven for the text in CP932. The closing command takes four.
  EXPECT_EQ(json["Events"][0]["Pages"][0]["ScriptSize"], 16);
  // Items without an "Id" follow the one before.
  EXPECT_EQ(json["Events"][0]["Pages"][0]["Script"][1]["Id"], 2);
  ASSERT_EQ(json["Events"][0]["Pages"].size(), 3u);
  // An "Id" that is given moves the count: after 5 the next page becomes 6, although it is the
  // third.
  EXPECT_EQ(json["Events"][0]["Pages"][1]["Id"], 5);
  EXPECT_EQ(json["Events"][0]["Pages"][2]["Id"], 6);
}

// A save written by hand: the records it names, kept chunks where it puts them.
TEST(PackCommand, HandWrittenSaveWritesTheRecordsItNames) {
  test::TempFolder dir;
  test::WriteText(dir.Path() + "save.json", R"({
    "signature": "LcfSaveData", "encoding": "CP1252",
    "Header": {"SaveTime": 45000.5, "LeaderName": "Zoë", "LeaderLevel": 3, "7": {"raw": "ff"}},
    "Chunk200": {"bytes": "0102"}
  })");
  ASSERT_EQ(test::RunTool("pack " + dir.Path() + "save.json " + dir.Path() + "Save01.lsd", true).Output, "");
  // The header's chunks in id order, the kept one in its place, then chunk 200.
  const std::string expected = std::string("\x0bLcfSaveData\x64\x16", 14) + "\x01\x08" +
                               std::string("\0\0\0\0\x10\xf9\xe5\x40", 8) + "\x07\x01\xff" + "\x0b\x03Zo\xeb" +
                               "\x0c\x01\x03" + std::string("\0", 1) + "\x81\x48\x02\x01\x02";
  EXPECT_EQ(test::ReadText(dir.Path() + "Save01.lsd"), expected);
  test::ToolResult r = test::RunTool("dump " + dir.Path() + "Save01.lsd");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  EXPECT_EQ(json["encoding"], "CP1252");
  EXPECT_EQ(json["Header"]["LeaderName"], "Zoë");
  EXPECT_EQ(json["Header"]["7"]["raw"], "ff");
  EXPECT_FALSE(json.contains("System")) << "a record the file lacks is not made up";
}

TEST(PackCommand, RejectsJsonThatDescribesNoFile) {
  test::TempFolder dir;
  const struct {
    const char* Json;
    const char* Message;
  } cases[] = {
      {"[1, 2]", "signature"},
      {R"({"signature": "LcfSomething"})", "unknown signature"},
      {R"({"signature": "LcfMapUnit", "Widht": 3})", "Widht"},
      {R"({"signature": "LcfMapUnit", "Width": 2, "Height": 1, "LowerLayer": [[1, 2, 3]]})", "LowerLayer"},
      {R"({"signature": "LcfDataBase", "Heroes": []})", "Heroes"},
      {R"({"signature": "LcfMapTree", "Maps": [{"Id": 1}], "TreeOrder": [2]})", "a map that does not exist"},
      // The --ids form is for reading: its fields would be lost.
      {R"({"signature": "LcfMapUnit", "2": 30})", "fields go by name"},
      {R"({"signature": "LcfSaveData", "Hero": {"MapId": 1}, "Heroes": {}})", "Heroes"},
      {R"({"signature": "LcfSaveData", "Header": {"SaveTime": "today"}})", "SaveTime"},
      {"{not json", "not JSON"},
      {R"({"signature": "LcfMapUnit", "encoding": 932})", "must name a code page"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Json);
    test::WriteText(dir.Path() + "bad.json", c.Json);
    test::ToolResult r = test::RunTool("pack " + dir.Path() + "bad.json " + dir.Path() + "out", true);
    EXPECT_EQ(r.Status, 1);
    EXPECT_NE(r.Output.find(c.Message), std::string::npos) << r.Output;
  }
}

}  // namespace
}  // namespace veldra
