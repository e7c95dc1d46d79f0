// Maps drawn whole, by `veldra-tool map`, and the pictures map loading brings:
// a small game made here (pictures generated, files written by the project's
// own writers), and the real games.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "engine/PngWriter.h"
#include "field/MapGraphics.h"
#include "field/FieldPictures.h"
#include "platform/TextEncoding.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// What one run of the tool left behind. Status keeps -1 when the process did not exit by itself,
// so it equals none of the exit codes the tests expect.
struct Result {
  int Status = -1;
  std::string Errors;  // stderr (stdout is dropped)
};

// Autotile and water variants of a cell of a filled rectangle, by the edges
// that lie on the rectangle's border.
int32_t rectangleVariant(bool north, bool east, bool south, bool west) {
  // Corners are tested before single edges, since a corner cell lies on two edges and would
  // otherwise get a straight edge. In the lake from (1, 1) to (7, 6), cell (1, 1) gives 34, (4, 1)
  // gives 20 and (4, 3) gives 0. There is no variant for opposite edges in one cell, so a
  // rectangle has to be at least 2 x 2 to look right.
  if (north && west) return 34;
  if (north && east) return 36;
  if (south && east) return 38;
  if (south && west) return 40;
  if (west) return 16;
  if (north) return 20;
  if (east) return 24;
  if (south) return 28;
  return 0;
}

// Both corners belong to the rectangle. The pond of base 1000 from (14, 7) to (16, 8) becomes
// 1034, 1020, 1036 in its upper row and 1040, 1028, 1038 in its lower one.
void fillRectangle(TLcfMapLayer& layer, int32_t base, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x)
      layer.SetTile(x, y, static_cast<int16_t>(base + rectangleVariant(y == y0, x == x1, y == y1, x == x0)));
}

// One event of the small game, filled in by position, so the order of the fields matters. With an
// empty CharSet the Index picks a tile instead of a character, as the chests do.
struct EventSpec {
  int32_t X, Y;
  std::string CharSet;
  int32_t Index;
  uint8_t Direction = 2, Layer = 1, Transparent = 0, AnimationType = 0;
  int32_t Pattern = 1;
};

// A 20 x 15 map of the scenic chipset with a lake, deep water, a pond,
// autotiles, animated tiles, a roof and trees over characters, and events of
// every kind of graphic.
void writeGame(const std::string& folder) {
  // The folder is joined without a separator, so it must end in a slash. The spelling
  // "charset/Folk" here and "scenic", "folk" and "FOLK" below differ in case on purpose: the
  // pictures must be found all the same.
  test::WriteXyz(folder + "ChipSet/Scenic.xyz", test::ScenicChipSet());
  test::WriteXyz(folder + "charset/Folk.xyz", test::ScenicCharSet());

  auto dataBase = std::make_unique<TLcfDataBase>();
  // Only chipsets 1 and 2 exist, which is what makes the id 7 of map 2 a missing one.
  dataBase->ChipSets.Resize(2);
  TLcfChipSetItem& chipSet = *dataBase->ChipSets.Find(1);
  chipSet.FileName = "scenic";
  chipSet.LowerFlags[24] |= TLcfChipSetItem::kAbove;  // the roof, 5006
  chipSet.UpperFlags[3] |= TLcfChipSetItem::kAbove;   // the treetop, 10003
  // Entry 0 covers a whole block of water ids, not one tile: the loading test reads this 4 back
  // through tile 999.
  chipSet.Terrain[0] = 4;
  // No picture of this name is written, so map 3 has a chipset whose sheet stays clear.
  dataBase->ChipSets.Find(2)->FileName = "Plain";
  WriteStream out;
  dataBase->SaveToStream(out);
  WriteFileBytes(folder + kDataBaseFileName, out.Bytes());

  auto map = std::make_unique<TLcfMap>();
  TLcfMapLayer& lower = map->Lower;
  TLcfMapLayer& upper = map->Upper;
  // The ground goes first and everything after it overwrites cells, so the order of these steps is
  // part of the picture.
  for (int16_t& cell : lower.Cells()) cell = 5000;
  for (int32_t x = 0; x < 20; ++x)
    for (int32_t y = 12; y < 15; ++y) lower.SetTile(x, y, 5001);
  fillRectangle(lower, 0, 1, 1, 7, 6);  // the lake
  // These four cells lie inside the lake and must be set after it, or the fill would cover them.
  lower.SetTile(3, 3, 2050), lower.SetTile(4, 3, 2100);  // deep water, its corners rounded
  lower.SetTile(3, 4, 2200), lower.SetTile(4, 4, 2400);
  fillRectangle(lower, 1000, 14, 7, 16, 8);  // a pond of water B
  fillRectangle(lower, 4000, 9, 2, 12, 4);
  fillRectangle(lower, 4050, 17, 1, 18, 2);
  // Autotile ids go in blocks of 50 from 4000: 4000 + 4 x 50 + 46 is variant 46 of autotile 4.
  lower.SetTile(15, 5, 4246);  // autotile 4, alone
  lower.SetTile(14, 2, 3000), lower.SetTile(15, 2, 3050), lower.SetTile(16, 2, 3100);
  for (int32_t x = 8; x <= 12; ++x) lower.SetTile(x, 8, 5006);
  upper.SetTile(1, 9, 10001), upper.SetTile(2, 10, 10001), upper.SetTile(3, 9, 10001);
  upper.SetTile(5, 10, 10002), upper.SetTile(7, 10, 10003);
  for (int32_t x = 9; x < 13; ++x) upper.SetTile(x, 10, static_cast<int16_t>(10005 + x));

  // The positions tie in with the layers above: (10, 8) is under the roof row and (7, 10) under
  // the treetop. The loop below picks the ninth entry by its index, so new events belong at the
  // end.
  const EventSpec events[] = {
      {4, 12, "Folk", 0},
      {6, 12, "Folk", 5, 3, 1, 0, 4, 2},   // fixed graphic: its own pattern
      {10, 8, "FOLK", 2, 1, 1, 1},         // under the roof, see-through
      {12, 12, "", 4, 2, 0},               // a chest tile below the characters
      {14, 12, "", 4, 2, 1, 1},            // a see-through chest
      {7, 10, "Folk", 7, 0},               // under the treetop
      {16, 12, "Folk", 3, 2, 2},           // above everything
      {18, 12, "Missing", 0},
      {2, 13, "Folk", 1},
      {0, 14, "folk", 6, 1},
  };
  map->Events.Resize(static_cast<int32_t>(std::size(events)));
  for (size_t i = 0; i < std::size(events); ++i) {
    const EventSpec& e = events[i];
    TLcfEventItem& event = *map->Events.GetItem(static_cast<int32_t>(i));
    event.X = e.X;
    event.Y = e.Y;
    // The page is never drawn, yet its character set must be preloaded: the loading test looks for
    // "Other" and counts it.
    if (i == 8) {  // a second page, never drawn
      event.Pages.Resize(2);
      event.Pages.GetItem(1)->CharSet = "Other";
    }
    TLcfEventPageItem& page = *event.Pages.GetItem(0);
    page.CharSet = e.CharSet;
    page.CharIndex = e.Index;
    page.Direction = e.Direction;
    page.Layer = e.Layer;
    page.Transparent = e.Transparent;
    page.AnimationType = e.AnimationType;
    page.Pattern = e.Pattern;
  }
  map->SaveToFile(folder + MapFileName(1));

  // Map 1 is saved by now, so the same object can be emptied and reused. Maps 2 and 3 differ only
  // in the chipset they name.
  map->Clear();
  map->ChipSetId = 7;  // no such chipset
  map->SaveToFile(folder + MapFileName(2));
  map->ChipSetId = 2;
  map->SaveToFile(folder + MapFileName(3));
}

// Runs the built tool as a process of its own and judges it by exit code, messages and the file it
// writes.
class MapCommand : public ::testing::Test {
 protected:
  // The arguments go to the shell unquoted, so they split at spaces and no path may contain one.
  // Settings and RTP are pointed into the test's own folder, where the RTP is empty; otherwise
  // files installed on the machine could change the drawing or the messages. The order of the
  // redirections counts: errors are sent to the pipe first, then standard output is dropped.
  // Swapped, both would be lost.
  Result run(const std::string& args) {
    std::filesystem::create_directories(home_.Path() + "rtp");
    const std::string command = "env XDG_CONFIG_HOME=" + home_.Path() + "config VELDRA_RTP=" + home_.Path() + "rtp " +
                                VELDRA_BUILD_DIR "/tools/veldra-tool map " + args + " 2>&1 >/dev/null";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.Errors.append(buffer, n);
    // The pipe is read to its end before this wait, so a tool with much to say cannot block on a
    // full pipe. The raw value is a wait status and has to be unpacked to get the exit code.
    const int raw = pclose(p);
    r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  std::string out(const std::string& name) const { return home_.Path() + name; }

  test::TempFolder home_;
};

TEST_F(MapCommand, DrawsTheSmallGameAsStored) {
  test::TempFolder game;
  writeGame(game.Path());
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/field/pictures/";
  for (int32_t frame : {0, 30}) {
    const std::string name = "scenic-map-frame-" + std::to_string(frame) + ".png";
    Result r = run(game.Path() + " 1 " + out(name) + " --frame " + std::to_string(frame));
    ASSERT_EQ(r.Status, 0) << r.Errors;
    // The whole text is compared, so this also shows that the other spellings of Folk were found
    // and that the undrawn page's "Other" is not reported.
    EXPECT_EQ(r.Errors, "veldra-tool: character set \"Missing\": not found\n");
    std::vector<uint8_t> png = platform::ReadFileBytes(out(name));
    // With the variable set the stored picture is replaced before the comparison, which then
    // passes; look at the new pictures before keeping them.
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored + name, png);
    // The files are compared byte by byte, so a change in how the PNG is written shows up here as
    // well as a change in the drawing.
    EXPECT_TRUE(png == platform::ReadFileBytes(stored + name)) << "the drawing differs from " << name;
  }
}

// The demo's cave is generated: a seed draws it the same every time, another
// seed another cave, and without one it is drawn as stored. A seed does not
// change a map that is not generated.
TEST_F(MapCommand, DrawsAGeneratedMapForASeed) {
  const std::string demo = VELDRA_BUILD_DIR "/demo";
  if (!std::filesystem::exists(demo + "/Map0004.lmu")) GTEST_SKIP() << "the demo game is not built";
  std::vector<std::vector<uint8_t>> drawn;
  // The order fixes the indices used below: 0 and 1 share a seed, 2 has another, 3 has none.
  for (const char* args : {" --seed 7", " --seed 7", " --seed 8", ""}) {
    const std::string name = "cave" + std::to_string(drawn.size()) + ".png";
    Result r = run(demo + " 4 " + out(name) + args);
    ASSERT_EQ(r.Status, 0) << r.Errors;
    EXPECT_EQ(r.Errors, "") << args;
    drawn.push_back(platform::ReadFileBytes(out(name)));
  }
  EXPECT_TRUE(drawn[0] == drawn[1]);
  EXPECT_FALSE(drawn[0] == drawn[2]);
  EXPECT_FALSE(drawn[0] == drawn[3]);

  test::TempFolder game;
  writeGame(game.Path());
  Result r = run(game.Path() + " 1 " + out("scenic.png") + " --seed 7");
  ASSERT_EQ(r.Status, 0) << r.Errors;
  // Run without --frame, the map must match the stored picture of frame 0.
  EXPECT_TRUE(platform::ReadFileBytes(out("scenic.png")) ==
              platform::ReadFileBytes(std::string(VELDRA_SOURCE_DIR) + "/tests/field/pictures/scenic-map-frame-0.png"));
}

TEST_F(MapCommand, BadCommandLinesAndMissingFiles) {
  test::TempFolder game;
  writeGame(game.Path());
  // Status 2 stands for a command line that cannot be understood, 1 for a sound one whose folder,
  // map or output file fails. Messages are matched as a part of the error text.
  const struct {
    std::string Args;
    int Status;
    std::string Message;
  } cases[] = {
      {"", 2, "a game folder, a map id and an output file"},
      {game.Path() + " 1", 2, "a game folder, a map id and an output file"},
      {game.Path() + " one x.png", 2, "bad map id one"},
      {game.Path() + " 1 x.png --frame", 2, "--frame needs a whole number"},
      {game.Path() + " 1 x.png --frame 2x", 2, "--frame needs a whole number"},
      {game.Path() + " 1 x.png --zoom", 2, "unknown option --zoom"},
      {game.Path() + " 1 x.png --seed", 2, "--seed needs a whole number of 0 or more"},
      {game.Path() + " 1 x.png --seed -3", 2, "--seed needs a whole number of 0 or more"},
      {"/nonexistent/game 1 x.png", 1, "the game folder /nonexistent/game does not exist"},
      {game.Path() + " 9 " + out("x.png"), 1, "Map0009.lmu"},
      {game.Path() + " 1 /nonexistent/x.png", 1, "/nonexistent/x.png"},
  };
  for (const auto& c : cases) {
    Result r = run(c.Args);
    EXPECT_EQ(r.Status, c.Status) << c.Args;
    EXPECT_NE(r.Errors.find(c.Message), std::string::npos) << c.Args << ": " << r.Errors;
  }
}

// The map as the game loads it, in this process.
class MapLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    writeGame(game_.Path());
    dataBase_->LoadDataBase(game_.Path());
  }
  test::TGameFolder game_;
  std::unique_ptr<TLcfDataBase> dataBase_ = std::make_unique<TLcfDataBase>();
  std::unique_ptr<TLcfMap> map_ = std::make_unique<TLcfMap>();
  TLcfMapGraphics graphics_;
  // The same map and graphics objects serve every call, so a second load shows what is kept from
  // the first.
  void load(int32_t id) {
    map_->LoadMap(game_.Path(), id, *dataBase_);
    graphics_.TakeMap(*map_, *dataBase_);
  }
};

TEST_F(MapLoading, LoadsTheChipSetAndPreloadsTheCharacterSets) {
  load(1);
  const TLcfChipSetGraphic& tiles = graphics_.ChipSetGraphic;
  EXPECT_EQ(&tiles.ChipSet(), dataBase_->ChipSets.Find(1));
  EXPECT_EQ(tiles.PictureName(), "scenic");
  EXPECT_TRUE(tiles.IsTileOpaque(5000));
  EXPECT_FALSE(tiles.IsTileOpaque(5006));
  // Passability and terrain come through the chipset the map shows.
  EXPECT_TRUE(tiles.ChipSet().LowerFlagsOf(5006) & TLcfChipSetItem::kAbove);
  EXPECT_TRUE(tiles.ChipSet().UpperFlagsOf(10003) & TLcfChipSetItem::kAbove);
  EXPECT_EQ(tiles.ChipSet().LowerFlagsOf(5000), 15);
  // Tile 999 is a water tile whose terrain comes from entry 0, set to 4 in writeGame.
  EXPECT_EQ(tiles.ChipSet().TerrainOf(999), 4);

  TLcfCharSetGraphic& sprites = graphics_.CharSetGraphic;
  for (const char* name : {"folk", "Missing", "Other"}) EXPECT_GE(sprites.IndexOfCharSet(name), 0) << name;
  // Folk in its three spellings counts once, events without a set add nothing, and "Missing" takes
  // a place though it has no picture.
  EXPECT_EQ(sprites.Count(), 3);
  EXPECT_FALSE(sprites.SheetOf(sprites.IndexOfCharSet("Folk")).IsRectClear({0, 0, 288, 256}));
}

TEST_F(MapLoading, AMissingChipSetIsChipSetOneAndAnotherChangesThePicture) {
  load(1);
  load(2);
  // Loading replaces the unknown id 7 in the map itself, so later readers of ChipSetId get one
  // that exists.
  EXPECT_EQ(map_->ChipSetId, 1);
  EXPECT_EQ(&graphics_.ChipSetGraphic.ChipSet(), dataBase_->ChipSets.Find(1));
  load(3);
  EXPECT_EQ(graphics_.ChipSetGraphic.PictureName(), "Plain");
  EXPECT_TRUE(graphics_.ChipSetGraphic.Sheet().IsRectClear({0, 0, 480, 256}));  // not in the game
  EXPECT_EQ(graphics_.CharSetGraphic.Count(), 3);  // kept: fewer than 20
}

TEST(MapLoadingRealGames, EveryMapLoadsItsPictures) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& name : test::FixtureGames()) {
    test::TGameFolder setup;
    const std::string folder = test::FixtureGamesFolder() + name + "/";
    Startup().GameDir = folder;
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->LoadDataBase(folder);
    DetectGameEncoding(*dataBase);
    TLcfMapTree tree;
    tree.LoadFromFile(folder + kMapTreeFileName);
    auto map = std::make_unique<TLcfMap>();
    TLcfMapGraphics graphics;
    int32_t maps = 0;
    for (const auto& item : tree.Items()) {
      // The tree also holds entries that are no maps: ids of 0 or less and areas.
      if (item->Id <= 0 || static_cast<const TLcfMapTreeItem&>(*item).IsArea()) continue;
      if (!std::filesystem::exists(folder + MapFileName(item->Id))) continue;
      map->LoadMap(folder, item->Id, *dataBase);
      graphics.TakeMap(*map, *dataBase);
      ++maps;
      // Find can be used without a check because loading leaves the map with a chipset that
      // exists.
      EXPECT_EQ(graphics.ChipSetGraphic.PictureName(), dataBase->ChipSets.Find(map->ChipSetId)->FileName) << item->Id;
      for (const auto& event : map->Events.Items())
        for (const auto& page : static_cast<const TLcfEventItem&>(*event).Pages.Items()) {
          const std::string& set = static_cast<const TLcfEventPageItem&>(*page).CharSet;
          if (set.empty()) continue;
          EXPECT_GE(graphics.CharSetGraphic.IndexOfCharSet(set), 0) << name << ' ' << item->Id;
        }
    }
    // Maps without a file are skipped above, so this catches a game where all were skipped and
    // nothing was tested.
    EXPECT_GT(maps, 0) << name;
    // The encoding is global; put back here, it does not carry over from one game to the next or
    // to later tests.
    platform::SetGameEncoding(platform::kDefaultGameEncoding);
  }
}

TEST_F(MapCommand, DrawsTheMapsOfARealGame) {
  VELDRA_REQUIRE_FIXTURES();
  const std::string game = test::FixtureGamesFolder() + "you-may-not";
  if (!std::filesystem::exists(game)) GTEST_SKIP() << "no you-may-not";
  for (int32_t id = 1; id <= 23; ++id) {
    Result r = run(game + " " + std::to_string(id) + " " + out("map.png"));
    // Status 0 is expected for map 3 too: a missing picture is reported but does not make the run
    // fail.
    EXPECT_EQ(r.Status, 0) << id << ": " << r.Errors;
  }
  // Map 3 names a chipset picture the game does not carry: drawn empty, said so.
  Result missing = run(game + " 3 " + out("map.png"));
  EXPECT_NE(missing.Errors.find("chipset picture \"Interior\": not found"), std::string::npos) << missing.Errors;
  // Map 13's water moves back and forth: frames 0, 1, 2, 1 at counters 0, 24, 48, 72.
  for (int32_t frame : {0, 24, 48, 72}) {
    ASSERT_EQ(run(game + " 13 " + out(std::to_string(frame)) + " --frame " + std::to_string(frame)).Status, 0);
  }
  EXPECT_NE(platform::ReadFileBytes(out("0")), platform::ReadFileBytes(out("24")));
  EXPECT_NE(platform::ReadFileBytes(out("24")), platform::ReadFileBytes(out("48")));
  // Counter 72 is the fourth step of 24 and shows frame 1 again, so its picture must equal the one
  // at 24.
  EXPECT_EQ(platform::ReadFileBytes(out("24")), platform::ReadFileBytes(out("72")));
}

}  // namespace
}  // namespace veldra
