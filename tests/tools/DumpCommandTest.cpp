#include <nlohmann/json.hpp>

#include "support/TestSupport.h"
#include "tools/ToolRun.h"

namespace veldra {
namespace {

using Json = nlohmann::ordered_json;

std::string game(const std::string& name) { return test::FixtureGamesFolder() + name + "/"; }

TEST(DumpCommand, EachKindOfFileNamesItsSignature) {
  VELDRA_REQUIRE_FIXTURES();
  const struct {
    const char* File;
    const char* Signature;
    const char* Field;
  } cases[] = {{"VELDRA.ldb", "LcfDataBase", "Switches"},
               {"VELDRA.lmt", "LcfMapTree", "StartPosition"},
               {"Map0001.lmu", "LcfMapUnit", "LowerLayer"},
               {"Save01.lsd", "LcfSaveData", "Header"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    test::ToolResult r = test::RunTool("dump " + game("three-daisies") + c.File);
    ASSERT_EQ(r.Status, 0);
    Json json = Json::parse(r.Output);
    EXPECT_EQ(json["signature"], c.Signature);
    EXPECT_EQ(json["encoding"], "CP932");
    EXPECT_TRUE(json.contains(c.Field));
  }
}

TEST(DumpCommand, ALoneFileJudgesItsCodePageFromItsOwnText) {
  test::TempFolder dir;
  // A map of a Western game, packed, then dumped with no database beside it.
  test::WriteText(dir.Path() + "map.json",
                  R"({"signature": "LcfMapUnit", "encoding": "CP1252", "Width": 1, "Height": 1,
                      "Events": [{"Id": 1, "Name": "Café"}]})");
  ASSERT_EQ(test::RunTool("pack " + dir.Path() + "map.json " + dir.Path() + "Map0001.lmu").Status, 0);
  test::ToolResult r = test::RunTool("dump " + dir.Path() + "Map0001.lmu");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  EXPECT_EQ(json["encoding"], "CP1252");
  EXPECT_EQ(json["Events"][0]["Name"], "Café");
}

TEST(DumpCommand, MapsShowLayersAsRowsAndEventsByName) {
  VELDRA_REQUIRE_FIXTURES();
  test::ToolResult r = test::RunTool("dump " + game("you-may-not") + "Map0005.lmu");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  // The outer array holds the 20 rows and each row its 30 tiles, so [0][2] is row 0, column 2: the
  // third number of the line searched for below.
  ASSERT_EQ(json["LowerLayer"].size(), 20u);
  EXPECT_EQ(json["LowerLayer"][0].size(), 30u);
  EXPECT_EQ(json["LowerLayer"][0][2], 4282);
  const Json& line = json["Events"][0]["Pages"][0]["Script"][0];
  EXPECT_EQ(line["Code"], 10810);
  EXPECT_EQ(line["Params"], Json({4, 14, 6, 3}));
  // One line per row, readable by eye.
  EXPECT_NE(r.Output.find("\n    [5000, 5000, 4282, "), std::string::npos);
}

// A save shows its records by name in the order of the file's chunks, the
// header first; what no record of the game takes is kept as it is stored.
TEST(DumpCommand, SavesShowEveryRecordAndWhatTheyKeep) {
  VELDRA_REQUIRE_FIXTURES();
  test::ToolResult r = test::RunTool("dump " + game("three-daisies") + "Save01.lsd");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"signature", "encoding", "Header", "System", "Screen", "Pictures", "Hero",
                                            "Boat", "Ship", "Airship", "Actors", "Party", "Teleport", "Map", "Panorama",
                                            "Interpreter", "CommonEvents", "Chunk200"}));
  EXPECT_EQ(json["Header"]["LeaderName"], "Meggy");
  EXPECT_EQ(json["Hero"]["CharsetName"], "MaggyPhone0");
  EXPECT_EQ(json["Pictures"][0]["23"]["raw"], "8732");  // a chunk the pictures' record does not take
  EXPECT_TRUE(json["Chunk200"].contains("bytes"));      // a record the game does not have
  // The event list is shown whatever map the game would be on.
  EXPECT_FALSE(json["Map"]["Events"].empty());
}

TEST(DumpCommand, TextThatDoesNotDecodeIsKeptAsBytes) {
  VELDRA_REQUIRE_FIXTURES();
  test::ToolResult r = test::RunTool("dump " + game("you-may-not") + "VELDRA.ldb");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  EXPECT_EQ(json["Switches"][0]["Name"], "IS WOKEN");
  EXPECT_EQ(json["Vocabulary"]["Term11"], "の攻撃！");  // Shift-JIS shown as UTF-8
  EXPECT_EQ(json["Chunk26"]["bytes"], "");               // an id no table owns, kept as stored
  // As CP1252 the Japanese entry does not go there and back: its bytes.
  test::ToolResult latin = test::RunTool("dump --encoding CP1252 " + game("you-may-not") + "VELDRA.ldb");
  ASSERT_EQ(latin.Status, 0);
  Json other = Json::parse(latin.Output);
  EXPECT_EQ(other["encoding"], "CP1252");
  // Four characters of two bytes each in CP932: 82cc, 8d55, 8c82, 8149. CP1252 has no character
  // for 8d or 81, so the text could not be turned back into the same bytes.
  EXPECT_EQ(other["Vocabulary"]["Term11"]["bytes"], "82cc8d558c828149");
}

TEST(DumpCommand, IdsKeyFieldsByChunkId) {
  VELDRA_REQUIRE_FIXTURES();
  test::ToolResult r = test::RunTool("dump --ids " + game("you-may-not") + "Map0005.lmu");
  ASSERT_EQ(r.Status, 0);
  Json json = Json::parse(r.Output);
  EXPECT_EQ(json["2"], 30);
  EXPECT_EQ(json["71"].size(), 20u);
  // The same command as in the test by names, reached through decimal chunk ids at each level.
  EXPECT_EQ(json["81"][0]["5"][0]["52"][0]["1"], 10810);
  test::ToolResult db = test::RunTool("dump --ids " + game("you-may-not") + "VELDRA.ldb");
  EXPECT_EQ(Json::parse(db.Output)["23"][0]["1"], "IS WOKEN");
}

TEST(DumpCommand, BrokenFilesGetOneLineOnStandardErrorSayingWhere) {
  test::TempFolder dir;
  // Chunk 2 of the map unit claims 5 bytes where none follow.
  test::WriteText(dir.Path() + "cut.lmu", std::string("\x0aLcfMapUnit\x02\x05", 13));
  test::WriteText(dir.Path() + "other.bin", "\x04" "ABCD");
  // The actors' list of a save claims an item whose record runs past its chunk.
  test::WriteText(dir.Path() + "Save01.lsd", std::string("\x0bLcfSaveData\x6c\x03\x01\x01\x05", 17));
  const struct {
    const char* File;
    std::string Line;
  } cases[] = {
      {"cut.lmu", "veldra-tool: " + dir.Path() + "cut.lmu: reading stopped at byte 13 in LcfMapUnit > chunk 2 (Stream read error)\n"},
      {"other.bin", "veldra-tool: " + dir.Path() + "other.bin: not a game file: expected a database (LcfDataBase), a map tree "
                    "(LcfMapTree), a map unit (LcfMapUnit) or a save (LcfSaveData)\n"},
      {"Save01.lsd", "veldra-tool: " + dir.Path() + "Save01.lsd: reading stopped at byte 17 in LcfSaveData > chunk 108 > "
                     "item 1 > chunk 5 (Stream read error)\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::RunTool(std::string("dump ") + dir.Path() + c.File, true).Output, c.Line);
    test::ToolResult r = test::RunTool(std::string("dump ") + dir.Path() + c.File);
    EXPECT_EQ(r.Status, 1) << c.File;
    EXPECT_EQ(r.Output, "") << "nothing on standard output";
  }
  test::ToolResult missing = test::RunTool("dump " + dir.Path() + "none.ldb", true);
  EXPECT_EQ(missing.Status, 1);
  EXPECT_NE(missing.Output.find("none.ldb"), std::string::npos);
  EXPECT_EQ(test::RunTool("dump").Status, 2);
}

}  // namespace
}  // namespace veldra
