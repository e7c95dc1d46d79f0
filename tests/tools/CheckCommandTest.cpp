/*
 * Runs the tool's check command on whole game folders and compares its exit status and printed
 * text. The cases cover complete games, a folder with damaged and absent files, and an empty
 * folder. The first two need the fixture games and are skipped without them; damaged input is
 * built in a temporary folder, so the fixtures stay untouched.
 */
#include <filesystem>

#include "support/TestSupport.h"
#include "tools/ToolRun.h"

namespace veldra {
namespace {

TEST(CheckCommand, PassesOnTheFixtureGames) {
  VELDRA_REQUIRE_FIXTURES();
  const struct {
    const char* Game;
    const char* Summary;
  } cases[] = {{"you-may-not", "26 files, 0 failed\n"}, {"three-daisies", "46 files, 0 failed\n"}};
  for (const auto& c : cases) {
    test::ToolResult r = test::RunTool("check " + test::FixtureGamesFolder() + c.Game);
    EXPECT_EQ(r.Status, 0) << c.Game;
    EXPECT_EQ(r.Output, c.Summary);
  }
}

TEST(CheckCommand, ReportsEachFileThatFails) {
  VELDRA_REQUIRE_FIXTURES();
  test::TempFolder dir;
  std::string from = test::FixtureGamesFolder() + "you-may-not/";
  for (const char* name : {"VELDRA.ldb", "VELDRA.lmt", "Map0001.lmu"})
    std::filesystem::copy_file(from + name, dir.Path() + name);
  std::string map = test::ReadText(from + "Map0002.lmu");
  // Half a file makes the reader run out of data partway, which gives the "reading stopped"
  // message checked below.
  test::WriteText(dir.Path() + "Map0002.lmu", map.substr(0, map.size() / 2));  // cut short
  std::string save = test::ReadText(from + "Save01.lsd");
  test::WriteText(dir.Path() + "save07.LSD", save.substr(0, save.size() / 2));  // the slot's name in another case
  test::ToolResult r = test::RunTool("check " + dir.Path());
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Output.find(dir.Path() + "Map0002.lmu: reading stopped at byte "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("(Stream read error)\n"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("Map0003.lmu: Cannot open file"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find(dir.Path() + "save07.LSD: reading stopped at byte "), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find(" in chunk "), std::string::npos) << r.Output;
  // Of the 26 files only the three copied whole pass; the two cut ones and 21 absent ones make 23.
  // Taking the text from the last match to the end also proves that the summary comes last.
  EXPECT_EQ(r.Output.substr(r.Output.rfind("26 files")), "26 files, 23 failed\n");
}

TEST(CheckCommand, AFolderWithoutAGame) {
  test::TempFolder dir;
  test::ToolResult r = test::RunTool("check " + dir.Path());
  EXPECT_EQ(r.Status, 1);
  // An empty folder is still reported as two failed files.
  EXPECT_NE(r.Output.find("2 files, 2 failed"), std::string::npos) << r.Output;
}

}  // namespace
}  // namespace veldra
