#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "tools/ToolRun.h"

namespace veldra {
namespace {

using Json = nlohmann::ordered_json;

// dump, pack, dump prints the same JSON for every file of the real games.
TEST(PackCommand, DumpPackDumpIsStableOnEveryFixtureFile) {
  VELDRA_REQUIRE_FIXTURES();
  test::TempFolder dir;
  int files = 0;
  for (const std::string& g : test::FixtureGames()) {
    std::string folder = test::FixtureGamesFolder() + g + "/";
    std::vector<std::string> names = {"VELDRA.ldb", "VELDRA.lmt"};
    for (int id = 1; id <= 40; ++id) {
      char name[16];
      std::snprintf(name, sizeof name, "Map%04d.lmu", id);
      if (std::ifstream(folder + name)) names.push_back(name);
    }
    for (const std::string& name : names) {
      SCOPED_TRACE(g + "/" + name);
      // Maps name their code page so that each dump need not judge the database again.
      std::string option = name.ends_with(".lmu") ? "--encoding CP932 " : "";
      test::ToolResult first = test::RunTool("dump " + option + folder + name);
      ASSERT_EQ(first.Status, 0);
      test::WriteText(dir.Path() + "file.json", first.Output);
      ASSERT_EQ(test::RunTool("pack " + dir.Path() + "file.json " + dir.Path() + name, true).Output, "");
      // The encoding travels with the JSON; the copy has no database beside it.
      std::string encoding = Json::parse(first.Output)["encoding"];
      test::ToolResult second = test::RunTool("dump --encoding " + encoding + " " + dir.Path() + name);
      ASSERT_EQ(second.Status, 0);
      EXPECT_TRUE(first.Output == second.Output);
      ++files;
    }
  }
  EXPECT_EQ(files, 67);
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
  EXPECT_EQ(json["UpperLayer"], Json::parse("[[10000, 10000, 10000], [10000, 10000, 10000]]"));
  EXPECT_EQ(json["GeneratorRoomWidth"], 4);
  EXPECT_EQ(json["Events"][0]["Pages"][0]["Script"][0]["String"], "Hi 日本");
  EXPECT_EQ(json["Events"][0]["Pages"][0]["ScriptSize"], 16);
  // Items without an "Id" follow the one before.
  EXPECT_EQ(json["Events"][0]["Pages"][0]["Script"][1]["Id"], 2);
  ASSERT_EQ(json["Events"][0]["Pages"].size(), 3u);
  EXPECT_EQ(json["Events"][0]["Pages"][1]["Id"], 5);
  EXPECT_EQ(json["Events"][0]["Pages"][2]["Id"], 6);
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
