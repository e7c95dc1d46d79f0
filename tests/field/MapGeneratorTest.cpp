// The random map generator: its points, the maps it refuses, layers of fixed
// seeds against stored ones, and for many seeds and sizes the properties
// every generated map has (valid ids, autotiles joined, one connected floor).
#include "field/MapGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <queue>
#include <random>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/FieldPictures.h"
#include "field/MapGraphics.h"
#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// Wall, wall face, upper wall face, floor and its two variations; then the
// quarters of the three decorations.
const std::vector<int16_t> kTiles = {4300,  5010,  5011,  4050,  5020,  5021,  10001, 10002, 10000,
                                     10003, 10010, 10000, 10000, 10000, 10020, 10021, 10022, 10023};
constexpr char kRoleMarks[] = "#=^.,;";

struct MapShape {
  int32_t Width, Height, Mode;
  const char* Switches;  // chunks 51 to 56, '1' for on
  int32_t Wide = 0;
  std::vector<TMapPoint> Events = {};
  uint8_t Loop = TLcfMap::kNoLoop;
};

std::unique_ptr<TLcfMap> mapOf(const MapShape& s) {
  auto map = std::make_unique<TLcfMap>();
  map->Id = 5;
  map->Width = s.Width;
  map->Height = s.Height;
  map->LoopMode = s.Loop;
  for (TLcfMapLayer* layer : {&map->Lower, &map->Upper}) {
    layer->Resize(s.Width, s.Height);
    layer->HorizontalLoop = s.Loop == TLcfMap::kLoopHorizontal || s.Loop == TLcfMap::kLoopBoth;
    layer->VerticalLoop = s.Loop == TLcfMap::kLoopVertical || s.Loop == TLcfMap::kLoopBoth;
  }
  map->GeneratorOn = 1;
  map->GeneratorMode = s.Mode;
  map->GeneratorWidePassages = s.Wide;
  for (size_t i = 0; i < 6; ++i) map->GeneratorSwitches[i] = s.Switches[i] == '1';
  map->GeneratorTiles = kTiles;
  for (size_t i = 0; i < s.Events.size(); ++i) {
    TLcfEventItem& event = map->Events.Obtain(static_cast<int32_t>(i) + 1);
    event.X = s.Events[i].X;
    event.Y = s.Events[i].Y;
  }
  return map;
}

// The role of a lower cell's tile (0 to 5), or -1.
int32_t roleOf(int32_t tileId) {
  for (int32_t role = 0; role < 6; ++role)
    if (LowerTileIndex(tileId) == LowerTileIndex(kTiles[static_cast<size_t>(role)])) return role;
  return -1;
}

uint64_t digest(const TLcfMapLayer& layer) {
  uint64_t h = 14695981039346656037ull;
  for (int16_t cell : layer.Cells())
    for (int shift : {0, 8}) h = (h ^ (static_cast<uint16_t>(cell) >> shift & 0xFF)) * 1099511628211ull;
  return h;
}

// A case as text: its settings, the digests of both layers and the lower
// layer drawn a character a cell by role (decorations as 'd').
std::string describe(const MapShape& s, uint32_t seed, TMapPoint hero, const TLcfMap& map) {
  std::ostringstream out;
  out << "seed " << seed << " size " << s.Width << 'x' << s.Height << " mode " << s.Mode << " switches "
      << s.Switches << " wide " << s.Wide << " events " << s.Events.size() << " hero " << hero.X << ',' << hero.Y
      << '\n'
      << std::hex << "lower " << digest(map.Lower) << " upper " << digest(map.Upper) << std::dec << '\n';
  for (int32_t y = 0; y < s.Height; ++y) {
    for (int32_t x = 0; x < s.Width; ++x) {
      const int32_t role = roleOf(map.Lower.GetTile(x, y));
      out << (map.Upper.GetTile(x, y) != 10000 ? 'd' : role < 0 ? '?' : kRoleMarks[role]);
    }
    out << '\n';
  }
  return out.str();
}

TEST(MapGenerator, PointsFromEventsVehiclesTheHeroAndChance) {
  SeedRandom(3);
  TLcfMapStartPosition starts;
  auto small = mapOf({20, 15, 0, "111111", 0, {{0, 4}, {19, 14}, {-7, 40}}});
  std::vector<TMapPoint> points = GeneratorPoints(*small, starts, std::nullopt);
  ASSERT_EQ(points.size(), 8u);  // 3 events + 0 + 5
  // Events on the border or outside come inside; the others lie inside the
  // border and below the top two rows.
  for (TMapPoint event : {TMapPoint{1, 4}, TMapPoint{18, 13}, TMapPoint{1, 13}})
    EXPECT_NE(std::find(points.begin(), points.end(), event), points.end()) << event.X << ',' << event.Y;
  for (TMapPoint p : points) {
    EXPECT_TRUE(p.X >= 1 && p.X <= 18 && p.Y >= 1 && p.Y <= 13) << p.X << ',' << p.Y;
  }
  EXPECT_EQ(GeneratorPoints(*mapOf({100, 100, 0, "111111", 0, {{5, 5}, {6, 6}, {7, 7}}}), starts, std::nullopt).size(),
            10u);

  // The hero and the vehicles starting on this map are points of their own;
  // on the border they stay, outside the map they are brought to its edge.
  starts.Positions[1] = {5, 0, 7};    // the boat, on the west border
  starts.Positions[2] = {5, 30, -4};  // the ship, outside
  starts.Positions[3] = {6, 3, 3};    // the airship, on another map
  points = GeneratorPoints(*small, starts, TMapPoint{25, 14});
  for (TMapPoint p : {TMapPoint{0, 7}, TMapPoint{19, 0}, TMapPoint{19, 14}})
    EXPECT_NE(std::find(points.begin(), points.end(), p), points.end()) << p.X << ',' << p.Y;
  EXPECT_EQ(std::find(points.begin(), points.end(), TMapPoint{3, 3}), points.end());
}

TEST(MapGenerator, MapsItCannotBuildStayAsStored) {
  auto shortChunk = [](std::unique_ptr<TLcfMap> map) {
    map->GeneratorTiles.resize(12);
    return map;
  };
  auto withTile = [](std::unique_ptr<TLcfMap> map, size_t index, int16_t id) {
    map->GeneratorTiles[index] = id;
    return map;
  };
  const struct {
    std::unique_ptr<TLcfMap> Map;
    std::string Problem;  // empty: it generates
  } cases[] = {
      {mapOf({2, 10, 0, "111111"}), "the map is too small to generate (2 x 10, at least 3 x 4)"},
      {mapOf({10, 3, 1, "111111"}), "the map is too small to generate (10 x 3, at least 3 x 4)"},
      {mapOf({0, 0, 0, "111111"}), "the map is too small to generate (0 x 0, at least 3 x 4)"},
      {mapOf({3, 4, 2, "111111"}), ""},
      {mapOf({5, 4, 4, "111111"}), "unknown generator mode 4"},
      {withTile(mapOf({8, 8, 0, "111111"}), 0, -1), "generator tile 0 (-1) is no lower-layer tile"},
      {withTile(mapOf({8, 8, 0, "111111"}), 3, 4600), "generator tile 3 (4600) is no lower-layer tile"},
      {withTile(mapOf({8, 8, 0, "111111"}), 1, 10001), "generator tile 1 (10001) is no lower-layer tile"},
      {withTile(mapOf({8, 8, 0, "101111"}), 2, -1), ""},  // no tall walls: tile 2 unused
      {withTile(mapOf({8, 8, 0, "110111"}), 4, 3150), ""},
      {withTile(mapOf({8, 8, 0, "111011"}), 5, 5144), ""},
      {withTile(mapOf({8, 8, 3, "111111"}), 7, 5000), "generator tile 7 (5000) is no upper-layer tile"},
      {withTile(mapOf({8, 8, 3, "111101"}), 12, 0), ""},  // decoration 2 unused
      {withTile(mapOf({8, 8, 0, "111111"}), 9, -5), ""},  // no decorations outside open floor
      {shortChunk(mapOf({8, 8, 3, "111111"})), "generator tile 12 is not stored (12 tiles)"},
      {shortChunk(mapOf({8, 8, 3, "111100"})), ""},
      {shortChunk(mapOf({8, 8, 1, "111111"})), ""},
  };
  for (const auto& c : cases) {
    TLcfMap& map = *c.Map;
    EXPECT_EQ(GeneratorProblem(map), c.Problem) << map.Width << 'x' << map.Height << " mode " << map.GeneratorMode;
    const std::vector<int16_t> stored = map.Lower.Cells();
    EXPECT_EQ(GenerateMap(map, TLcfMapStartPosition(), {1, 1}, kNoPartners), c.Problem);
    if (!c.Problem.empty()) EXPECT_EQ(map.Lower.Cells(), stored);
  }

  // A size beyond the bound is refused before any working grid is made or a
  // layer is resized.
  auto large = mapOf({20, 15, 0, "111111"});
  large->Width = 600;
  large->Height = 500;
  EXPECT_EQ(GenerateMap(*large, TLcfMapStartPosition(), {1, 1}, kNoPartners),
            "the map is too large to generate (600 x 500, at most 250000 cells)");
  EXPECT_EQ(large->Lower.Width(), 20);
}

// Decorations on open floor may overlap where the later one's quarters are
// empty; an empty quarter leaves what lies there.
TEST(MapGenerator, AnEmptyDecorationQuarterLeavesTheCellBelowIt) {
  auto map = mapOf({10, 8, 3, "000010"});
  std::vector<int32_t> draws;
  for (int32_t i = 0; i < 5; ++i) draws.insert(draws.end(), {7, 4});  // the random points, all at (8, 6)
  draws.insert(draws.end(), {0, 0, 0, 0, 0});                      // the shuffle
  for (int32_t j = 1; j <= 5; ++j)
    for (int32_t k = 1; k <= 7; ++k) {
      draws.push_back(j == 1 && k == 2 ? 0 : 1);  // decoration 1 at (2, 1) ...
      draws.push_back(j == 2 && k == 2 ? 0 : 1);  // ... and decoration 2 at (2, 2)
    }
  TRandomScript script(draws);
  GenerateLayer(*map, true, TLcfMapStartPosition(), std::nullopt, kNoPartners);
  EXPECT_EQ(script.Remaining(), 0);
  const TLcfMapLayer& upper = map->Upper;
  EXPECT_EQ(upper.GetTile(2, 1), 10001);
  EXPECT_EQ(upper.GetTile(3, 1), 10002);
  EXPECT_EQ(upper.GetTile(2, 2), 10010);
  EXPECT_EQ(upper.GetTile(3, 2), 10003);  // under decoration 2's empty top-right quarter
  EXPECT_EQ(upper.GetTile(2, 3), 10000);
  EXPECT_EQ(upper.GetTile(3, 3), 10000);
  EXPECT_EQ(std::count(upper.Cells().begin(), upper.Cells().end(), 10000), 80 - 4);
}

// Fixed seeds give the layers stored in generated-maps.txt (written anew on
// purpose with VELDRA_WRITE_MAPS=1).
TEST(MapGenerator, FixedSeedsGiveTheStoredLayers) {
  const struct {
    uint32_t Seed;
    MapShape Map;
    TMapPoint Hero;
  } cases[] = {
      {1, {20, 15, 0, "100000", 0, {{3, 3}, {16, 11}}}, {10, 7}},
      {2, {30, 20, 1, "111100", 0, {{0, 5}}}, {29, 19}},
      {3, {25, 17, 2, "100000", 0, {{12, 8}}}, {1, 1}},
      {4, {24, 16, 2, "010000", 1}, {5, 5}},
      {5, {20, 15, 3, "010011", 0, {{4, 4}, {15, 10}}}, {10, 7}},
      {6, {26, 18, 0, "111000", 1, {{2, 2}, {22, 14}, {12, 3}}}, {0, 9}},
  };
  std::string text;
  for (const auto& c : cases) {
    auto map = mapOf(c.Map);
    SeedRandom(c.Seed);
    ASSERT_EQ(GenerateMap(*map, TLcfMapStartPosition(), c.Hero, kNoPartners), "");
    text += describe(c.Map, c.Seed, c.Hero, *map) + '\n';
  }
  const std::string path = std::string(VELDRA_SOURCE_DIR) + "/tests/field/generated-maps.txt";
  if (std::getenv("VELDRA_WRITE_MAPS")) std::ofstream(path) << text;
  std::ifstream in(path);
  const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(text, stored) << "the generated layers differ from " << path;
}

// Whether `tile` is of the kind of one of the map's floor tiles (3 to 5).
bool isFloorOf(const TLcfMap& map, int32_t tile) {
  const int32_t kind = LowerTileIndex(tile);
  for (int32_t role = 3; role < 6; ++role)
    if (kind >= 0 && kind == LowerTileIndex(map.GeneratorTile(role))) return true;
  return false;
}

// The cells reached from `from` through floor, four ways, within the map.
std::vector<uint8_t> reached(const TLcfMap& map, TMapPoint from) {
  const int32_t w = map.Width, h = map.Height;
  std::vector<uint8_t> seen(static_cast<size_t>(w * h), 0);
  std::queue<TMapPoint> open;
  auto visit = [&](int32_t x, int32_t y) {
    if (x < 0 || x >= w || y < 0 || y >= h || seen[static_cast<size_t>(x + y * w)] ||
        !isFloorOf(map, map.Lower.GetTile(x, y)))
      return;
    seen[static_cast<size_t>(x + y * w)] = 1;
    open.push({x, y});
  };
  visit(from.X, from.Y);
  while (!open.empty()) {
    const TMapPoint p = open.front();
    open.pop();
    visit(p.X - 1, p.Y), visit(p.X + 1, p.Y), visit(p.X, p.Y - 1), visit(p.X, p.Y + 1);
  }
  return seen;
}

// What every generated map has: lower cells of the kinds of its wall and
// floor tiles, with joined variants, decorations or nothing above, and the
// hero's cell and every event's cell on one floor (for the modes other than
// the maze: all the floor).
void expectWellFormed(const TLcfMap& map, TMapPoint hero, const TAutotilePartners& partners, const std::string& what) {
  const TLcfMapLayer& lower = map.Lower;
  const int32_t w = map.Width, h = map.Height;
  std::vector<int32_t> kinds;
  for (int32_t role = 0; role < 6; ++role) kinds.push_back(LowerTileIndex(map.GeneratorTile(role)));
  for (int16_t cell : lower.Cells()) {
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), LowerTileIndex(cell)), kinds.end()) << cell << '\n' << what;
    ASSERT_LT(cell < 5000 ? cell % 50 : 0, 47) << cell << '\n' << what;
  }
  for (int16_t cell : map.Upper.Cells())
    ASSERT_TRUE(cell == 10000 || std::find(map.GeneratorTiles.begin() + 6, map.GeneratorTiles.end(), cell) !=
                                     map.GeneratorTiles.end())
        << cell << '\n' << what;

  TLcfMapLayer refitted = lower;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) FitAutotile(refitted, partners, x, y, kAllNeighbours, refitted.GetTile(x, y));
  ASSERT_EQ(refitted.Cells(), lower.Cells()) << "a tile is not joined to its neighbours\n" << what;

  const TMapPoint start{std::clamp(hero.X, 0, w - 1), std::clamp(hero.Y, 0, h - 1)};
  ASSERT_TRUE(isFloorOf(map, lower.GetTile(start.X, start.Y))) << "the hero stands on a wall\n" << what;
  const std::vector<uint8_t> seen = reached(map, start);
  for (const auto& item : map.Events.Items()) {
    const auto& event = static_cast<const TLcfEventItem&>(*item);
    const int32_t x = std::clamp(event.X, 1, w - 2), y = std::clamp(event.Y, 1, h - 2);
    ASSERT_TRUE(seen[static_cast<size_t>(x + y * w)]) << "event " << x << ',' << y << '\n' << what;
  }
  if (map.GeneratorMode == 2) return;  // a maze may keep corridors no point reaches
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if (isFloorOf(map, lower.GetTile(x, y)))
        ASSERT_TRUE(seen[static_cast<size_t>(x + y * w)]) << x << ',' << y << '\n' << what;
}

TEST(MapGenerator, EveryMapHasValidJoinedTilesAndOneFloor) {
  std::mt19937 pick(11);  // the cases' sizes and settings; the maps draw from the game's source
  auto in = [&](int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(pick() % static_cast<uint32_t>(hi - lo + 1));
  };
  for (uint32_t seed = 1; seed <= 24; ++seed)
    for (int32_t mode = 0; mode < 4; ++mode) {
      MapShape shape{in(3, 40), in(4, 30), mode, "000000", in(0, 1)};
      std::string switches(6, '0');
      for (char& s : switches) s = in(0, 1) ? '1' : '0';
      shape.Switches = switches.c_str();
      shape.Loop = static_cast<uint8_t>(in(0, 3));
      for (int32_t i = in(0, 4); i > 0; --i) shape.Events.push_back({in(-2, shape.Width + 1), in(-2, shape.Height + 1)});
      const TMapPoint hero{in(-2, shape.Width + 1), in(-2, shape.Height + 1)};
      auto map = mapOf(shape);
      SeedRandom(seed);
      ASSERT_EQ(GenerateMap(*map, TLcfMapStartPosition(), hero, kNoPartners), "");
      expectWellFormed(*map, hero, kNoPartners, describe(shape, seed, hero, *map));
      if (HasFatalFailure()) return;
    }
}

// The floor may be any lower tile, water of id 0 too (the id of a chunk of
// zeros); the floor grid tells floor by its role, not by the tile's id.
TEST(MapGenerator, AnyLowerTileMayBeTheFloor) {
  for (int32_t mode = 0; mode < 4; ++mode) {
    auto map = mapOf({24, 18, mode, "111111", 0, {{5, 5}}});
    map->GeneratorTiles[3] = 0;
    map->GeneratorTiles[4] = 3000;
    map->GeneratorTiles[5] = 2000;
    SeedRandom(9);
    ASSERT_EQ(GenerateMap(*map, TLcfMapStartPosition(), {12, 9}, kNoPartners), "");
    expectWellFormed(*map, {12, 9}, kNoPartners, "mode " + std::to_string(mode));
  }
}

// The generated maps of the real games, with their chipsets' partners.
TEST(MapGenerator, TheRealGamesGeneratedMaps) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t generated = 0;
  for (const std::string& name : test::FixtureGames()) {
    test::TGameFolder setup;
    const std::string folder = test::FixtureGamesFolder() + name + "/";
    Startup().GameDir = folder;
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->LoadDataBase(folder);
    TLcfMapTree tree;
    tree.LoadFromFile(folder + kMapTreeFileName);
    auto map = std::make_unique<TLcfMap>();
    TLcfMapGraphics graphics;
    for (const auto& item : tree.Items()) {
      if (item->Id <= 0 || !std::filesystem::exists(folder + MapFileName(item->Id))) continue;
      for (uint32_t seed : {1, 2}) {
        map->LoadMap(folder, item->Id, *dataBase);
        if (!map->GeneratorOn) break;
        graphics.TakeMap(*map, *dataBase);
        const TAutotilePartners partners = graphics.ChipSetGraphic.AutotilePartners();
        const TMapPoint hero{map->Width / 2, map->Height / 2};
        SeedRandom(seed);
        ASSERT_EQ(GenerateMap(*map, tree.StartPosition, hero, partners), "") << name << ' ' << item->Id;
        expectWellFormed(*map, hero, partners, name + " map " + std::to_string(item->Id));
        ++generated;
      }
    }
  }
  EXPECT_GT(generated, 0);
}

// Path values are 32-bit: the 2768th path is a path like any other. Here it is
// the one passage between two far clusters of points (the shuffle scripted to
// keep the points in order).
TEST(MapGenerator, ThousandsOfPathsKeepTheirOwnValues) {
  MapShape shape{300, 20, 1, "100000"};
  for (int32_t i = 0; i < 2800; ++i) shape.Events.push_back(i < 2768 ? TMapPoint{2, 2} : TMapPoint{250, 10});
  auto map = mapOf(shape);
  std::vector<int32_t> draws;
  for (int32_t i = 0; i < 8; ++i) draws.insert(draws.end(), {249, 8});  // the random points: (250, 10)
  for (int32_t j = 0; j < 2808; ++j) draws.push_back(j);
  TRandomScript script(draws);
  GenerateLayer(*map, false, TLcfMapStartPosition(), std::nullopt, kNoPartners);
  EXPECT_EQ(script.Remaining(), 0);
  EXPECT_TRUE(reached(*map, {2, 2})[250 + 10 * 300]);
}

}  // namespace
}  // namespace veldra
