/*
 * Checks the live map: how it limits or wraps scrolling and coordinates, substitutes tiles,
 * decides passability, lists characters, and is saved, restored and entered. Most tests drive a
 * TTestWorld, which holds the map data (Unit), chip set, hero and vehicles, and records what the
 * map reports outward in Scrolls, PanoramaConfigs, HeroPreparations and Notes. Events added with
 * AddMapEvent are plain data until RebuildEvents turns them into live ones, so that call comes
 * before Event(id) is used. The two entry tests write map files into a game folder and let Load
 * choose one by the hero's map id.
 */
#include "field/LGD_Map.h"

#include "field/FieldPictures.h"
#include "game/GameRandom.h"
#include "field/FieldWorldSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::TTestWorld;

// Scroll counts 256 units a tile, and the screen is 20 x 15 tiles. Without a loop an axis stays
// within 0 and (size - screen) * 256, so 30 columns allow (30 - 20) * 256 = 2560 and 20 rows allow
// 1280. A looping axis takes the request modulo size * 256 and never ends up negative: -256 on 30
// columns gives 7680 - 256 = 7424.
TEST(LGD_Map, ScrollIsClampedOrWrapped) {
  const struct {
    int32_t Width, Height;
    uint8_t Loop;
    int32_t RequestX, RequestY, ScrollX, ScrollY;
  } cases[] = {
      {20, 15, TLcfMap::kNoLoop, 9999, 9999, 0, 0},       // a map the size of the screen never scrolls
      {20, 15, TLcfMap::kNoLoop, -500, -500, 0, 0},
      {30, 20, TLcfMap::kNoLoop, 29 * 256 - 2304, 19 * 256 - 1792, 2560, 1280},  // the largest scroll
      {30, 20, TLcfMap::kNoLoop, 1000, 300, 1000, 300},
      {10, 8, TLcfMap::kNoLoop, 100, 100, 0, 0},  // smaller than the screen: always at its top left
      {10, 8, TLcfMap::kNoLoop, -1, -1, 0, 0},
      {10, 8, TLcfMap::kNoLoop, 9999, -9999, 0, 0},
      {12, 30, TLcfMap::kNoLoop, 300, 300, 0, 300},  // only the narrow axis stays
      {40, 10, TLcfMap::kNoLoop, 300, 300, 300, 0},
      {30, 20, TLcfMap::kLoopHorizontal, -256, -256, 30 * 256 - 256, 0},
      {30, 20, TLcfMap::kLoopVertical, -256, 20 * 256 + 5, 0, 5},
      {30, 20, TLcfMap::kLoopBoth, -30 * 256 * 3 - 1, 20 * 256 * 2, 30 * 256 - 1, 0},
      {0, 0, TLcfMap::kLoopBoth, 700, 700, 0, 0},  // a looping map of size 0 does not loop
  };
  for (const auto& c : cases) {
    TTestWorld world(c.Width, c.Height, c.Loop);
    world.Map.SetScrollX(c.RequestX);
    world.Map.SetScrollY(c.RequestY);
    // Loop is a uint8_t, which a stream would print as a character, hence the int.
    EXPECT_EQ(world.Map.ScrollX, c.ScrollX) << c.Width << "x" << c.Height << " loop " << int(c.Loop);
    EXPECT_EQ(world.Map.ScrollY, c.ScrollY) << c.Width << "x" << c.Height << " loop " << int(c.Loop);
  }
}

// A scroll call returns whether the position changed, and the layers are told only in that case.
// Six calls are made up to the size check, three of them at an edge, so three notices remain, in
// call order.
TEST(LGD_Map, OnlyARealScrollMovesTheLayersAbove) {
  TTestWorld world(30, 20);
  TLcfgMap& map = world.Map;
  EXPECT_FALSE(map.ScrollLeft(16));  // at the edge
  EXPECT_FALSE(map.ScrollUp(16));
  EXPECT_TRUE(map.ScrollRight(100));
  EXPECT_TRUE(map.ScrollDown(40));
  // Setting the position directly sends no notice: Scrolls does not grow here. It puts the map at
  // its right edge, so the next ScrollRight has nowhere to go.
  map.SetScrollX(2560);
  EXPECT_FALSE(map.ScrollRight(16));
  EXPECT_TRUE(map.ScrollLeft(16));
  ASSERT_EQ(world.Scrolls.size(), 3u);
  EXPECT_EQ(world.Scrolls[0].Direction, TScrollDirection::Right);
  EXPECT_EQ(world.Scrolls[0].Delta, 100);
  EXPECT_EQ(world.Scrolls[1].Direction, TScrollDirection::Down);
  EXPECT_EQ(world.Scrolls[2].Direction, TScrollDirection::Left);
  EXPECT_EQ(map.ScrollX, 2544);
  // A clamped request passes the requested delta on, not the distance moved.
  map.SetScrollX(2550);
  // 2550 + 100 is cut to 2560, a real move of 10 units, yet the notice carries 100.
  EXPECT_TRUE(map.ScrollRight(100));
  EXPECT_EQ(world.Scrolls.back().Delta, 100);
  EXPECT_EQ(map.ScrollX, 2560);
}

// Wrapping gives a result from 0 to size - 1 on a looping axis and leaves the coordinate alone on
// any other: -41 on 20 columns becomes 19, and -16 on 15 rows becomes 14. An axis of size 0 is
// left alone too, which avoids a division by zero.
TEST(LGD_Map, CoordinatesWrapOnlyAlongLoopingAxes) {
  const struct {
    int32_t Width, Height;
    uint8_t Loop;
    int32_t X, Y, WrappedX, WrappedY;
    // InBounds judges the wrapped pair, so both axes must land inside. With only a horizontal
    // loop, (45, 15) becomes (5, 15) and still fails, because the last of 15 rows is 14.
    bool InBounds;
  } cases[] = {
      {20, 15, TLcfMap::kNoLoop, -1, 3, -1, 3, false},
      {20, 15, TLcfMap::kNoLoop, 19, 14, 19, 14, true},
      {20, 15, TLcfMap::kNoLoop, 20, 0, 20, 0, false},
      {20, 15, TLcfMap::kLoopHorizontal, -1, 3, 19, 3, true},
      {20, 15, TLcfMap::kLoopHorizontal, 45, 15, 5, 15, false},
      {20, 15, TLcfMap::kLoopVertical, 45, -16, 45, 14, false},
      {20, 15, TLcfMap::kLoopBoth, -41, 31, 19, 1, true},
      {0, 15, TLcfMap::kLoopBoth, 7, 16, 7, 1, false},
      {20, 0, TLcfMap::kLoopBoth, 21, -2, 1, -2, false},
  };
  for (const auto& c : cases) {
    TTestWorld world(c.Width, c.Height, c.Loop);
    EXPECT_EQ(world.Map.WrapX(c.X), c.WrappedX) << c.X << " on " << c.Width << " loop " << int(c.Loop);
    EXPECT_EQ(world.Map.WrapY(c.Y), c.WrappedY) << c.Y << " on " << c.Height << " loop " << int(c.Loop);
    EXPECT_EQ(world.Map.InBounds(c.X, c.Y), c.InBounds) << c.X << "," << c.Y;
  }
}

// Substitution covers 144 tiles in each layer, 5000 to 5143 below and 10000 to 10143 above,
// through a table indexed by tile number minus the base. Numbers outside those ranges, autotiles
// and negatives included, must come back unchanged rather than index the table.
TEST(LGD_Map, TileSubstitutionStaysInsideItsTable) {
  TTestWorld world(6, 1, TLcfMap::kLoopHorizontal);
  TLcfMapLayer& lower = world.Unit.Lower;
  TLcfMapLayer& upper = world.Unit.Upper;
  // The values sit on both sides of the table's end: 5143 is the last one that can be replaced,
  // 5144 the first that cannot.
  const int16_t lowers[] = {5005, 4023, 5143, 5144, 9999, -7};
  const int16_t uppers[] = {10005, 10143, 10144, 19999, 10009, -3};
  for (int32_t x = 0; x < 6; ++x) {
    lower.SetTile(x, 0, lowers[x]);
    upper.SetTile(x, 0, uppers[x]);
  }
  TLcfgMap& map = world.Map;
  // A replacement rewrites each entry whose present value matches. Entry 5 becomes 9 here, and the
  // next call finds the value 9 in entries 5 and 9 and sets both to 12, so stored tile 5005 is
  // shown as 5012. The order of the calls therefore matters.
  map.ReplaceTiles(0, 5, 9);
  map.ReplaceTiles(0, 9, 12);  // matched by current value: 5 now shows 12 as well
  map.ReplaceTiles(0, 143, 0);
  map.ReplaceTiles(1, 143, 1);
  map.ReplaceTiles(1, 9, 2);
  map.ReplaceTiles(2, 5, 7);  // no such layer
  map.ReplaceTiles(0, 12, 144);  // no such tile: 5 and 9 keep showing 12
  map.ReplaceTiles(1, 5, -1);
  const int32_t expectedLower[] = {5012, 4023, 5000, 5144, 9999, -7};
  const int32_t expectedUpper[] = {10005, 10001, 10144, 19999, 10002, -3};
  for (int32_t x = 0; x < 6; ++x) {
    EXPECT_EQ(map.LowerTileAt(x, 0), expectedLower[x]) << x;
    EXPECT_EQ(map.UpperTileAt(x, 0), expectedUpper[x]) << x;
  }
  EXPECT_EQ(map.LowerTileAt(6, 0), 5012);  // the map loops
  EXPECT_EQ(map.LowerTileAt(0, 1), -1);    // but not downwards
  // Entry 9 was changed along with entry 5, though no cell of this map uses tile 5009.
  EXPECT_EQ(map.LowerTileMap[9], 12);
}

// The upper tile is asked first. Without the star flag (kAbove) its answer is final; with it, an
// upper tile that allows the side passes the question on to the lower tile.
TEST(LGD_Map, TilePassabilityBySide) {
  using C = TLcfChipSetItem;
  constexpr uint8_t kAll = 15;
  const struct {
    uint8_t Lower, Upper;
    int32_t LowerTile;
    // Sides 0 to 3 each test one direction's flag, and 4 asks whether any side is open: a lower
    // tile with just kPassUp passes for 4. Other values fail even where all flags are set.
    int32_t Side;
    bool Passes;
  } cases[] = {
      {kAll, kAll, 5000, 4, true},
      {kAll, 0, 5000, 4, false},                         // the upper tile allows no side
      {0, kAll, 5000, 4, true},                          // no star: the upper tile decides
      {0, kAll | C::kAbove, 5000, 4, false},             // star: the lower tile decides
      {C::kPassUp, kAll | C::kAbove, 5000, 4, true},
      {kAll, kAll & ~C::kPassLeft, 5000, 1, false},
      {kAll, kAll & ~C::kPassLeft, 5000, 2, true},
      {C::kPassDown, kAll | C::kAbove, 5000, 0, true},
      {C::kPassDown, kAll | C::kAbove, 5000, 3, false},
      {C::kSpecial, kAll | C::kAbove, 4020, 3, true},    // a square-flagged autotile of an open pattern
      {C::kSpecial, kAll | C::kAbove, 4046, 2, true},
      {C::kSpecial, kAll | C::kAbove, 4019, 3, false},
      {C::kSpecial, kAll | C::kAbove, 4044, 4, false},
      {0, kAll | C::kAbove, 4020, 3, false},
      {kAll, kAll, 5000, 5, false},                      // not a side
      {kAll, kAll, 5000, -1, false},
  };
  for (const auto& c : cases) {
    TTestWorld world;
    C& chips = world.ChipSet();
    // Flags are stored by chip set index, not by tile number, so the tile has to be converted
    // before its flags are set. The upper tile 10007 placed below uses entry 7 directly.
    const int32_t lowerIndex = ChipSetTileIndex(c.LowerTile);
    chips.LowerFlags[static_cast<size_t>(lowerIndex)] = c.Lower;
    chips.UpperFlags[7] = c.Upper;
    world.Unit.Lower.SetTile(3, 3, static_cast<int16_t>(c.LowerTile));
    world.Unit.Upper.SetTile(3, 3, 10007);
    EXPECT_EQ(world.Map.TilePassable(3, 3, 0, c.Side), c.Passes)
        << "lower " << int(c.Lower) << " upper " << int(c.Upper) << " tile " << c.LowerTile << " side " << c.Side;
  }
  // Outside a plain map there is no tile: nothing passes.
  TTestWorld world;
  EXPECT_FALSE(world.Map.TilePassable(-1, 3, 0, 4));
}

// An event without a sprite shows an upper chip set tile, and that tile can block its cell just as
// a map tile would. The third argument of TileEventAt and TilePassable is the id of an event to
// leave out, 0 for none, so that an event does not block itself.
TEST(LGD_Map, TileEventsStandInForTheUpperTile) {
  TTestWorld world;
  TLcfChipSetItem& chips = world.ChipSet();
  chips.UpperFlags[4] = 0;                        // 10004: a block
  chips.UpperFlags[5] = TLcfChipSetItem::kAbove;  // 10005: star, no sides
  // The last two arguments are the sprite's name and a tile index; with an empty name, index 4
  // stands for tile 10004.
  world.AddMapEvent(1, 3, 3, "", 4);
  world.AddMapEvent(2, 5, 5, "", 5);
  world.AddMapEvent(3, 7, 7, "Folk", 4);  // a sprite is no tile
  world.RebuildEvents();
  TLcfgMap& map = world.Map;
  EXPECT_EQ(map.TileEventAt(3, 3, 0), 10004);
  EXPECT_EQ(map.TileEventAt(3, 3, 1), 0);
  EXPECT_FALSE(map.TilePassable(3, 3, 0, 4));
  EXPECT_TRUE(map.TilePassable(3, 3, 1, 4));  // not for itself
  EXPECT_TRUE(map.TilePassable(5, 5, 0, 4));  // a star tile changes nothing
  EXPECT_EQ(map.TileEventAt(7, 7, 0), 0);
  world.Event(1).Through = 1;
  EXPECT_TRUE(map.TilePassable(3, 3, 0, 4));
  // Undone before the next step, so that the erased state alone explains the result.
  world.Event(1).Through = 0;
  world.Event(1).Active = 0;  // erased: no longer there
  EXPECT_EQ(map.TileEventAt(3, 3, 0), 0);
  EXPECT_TRUE(map.TilePassable(3, 3, 0, 4));
  world.Event(1).Active = 1;
  // A tile event on this layer no longer takes the upper tile's place, even though it is active
  // and solid again.
  world.Event(1).Layer = layerSame;
  EXPECT_TRUE(map.TilePassable(3, 3, 0, 4));
  EXPECT_EQ(map.EventIdAt(5, 5), 2);
  // Two events now share the cell, and the search must return the later one in the list.
  world.Event(3).SetPosition(1, 5, 5);
  EXPECT_EQ(map.EventIdAt(5, 5), 3);  // the last one
  EXPECT_EQ(map.EventIdAt(6, 6), 0);
}

// Characters are numbered with the events first, then the hero, then the vehicles that are on the
// current map: 2 + 1 + 2 = 5 here. A vehicle elsewhere leaves no gap, so index 4 is the third
// vehicle.
TEST(LGD_Map, CharactersOnTheMapInTheirOrder) {
  TTestWorld world;
  world.AddMapEvent(4, 1, 1);
  world.AddMapEvent(9, 2, 2);
  world.RebuildEvents();
  for (int32_t kind = 1; kind <= 3; ++kind)
    world.Vehicles[static_cast<size_t>(kind - 1)] = std::make_unique<test::TWalker>(0);
  world.Vehicles[0]->MapId = 1;
  world.Vehicles[1]->MapId = 2;
  world.Vehicles[2]->MapId = 1;
  TLcfgMap& map = world.Map;
  ASSERT_EQ(map.CharacterCount(), 5);
  EXPECT_EQ(map.CharacterAt(0), &world.Event(4));
  EXPECT_EQ(map.CharacterAt(1), &world.Event(9));
  EXPECT_EQ(map.CharacterAt(2), &world.HeroWalker);
  EXPECT_EQ(map.CharacterAt(3), world.Vehicles[0].get());
  EXPECT_EQ(map.CharacterAt(4), world.Vehicles[2].get());
  // An index outside the list gives null, whereas the event lookups below raise an exception.
  EXPECT_EQ(map.CharacterAt(5), nullptr);
  EXPECT_EQ(map.CharacterAt(-1), nullptr);
  EXPECT_EQ(world.Event(9).X, 2);
  // The message is checked as well as the type, so the exception is caught by hand. ById takes an
  // event id (4 or 9 exist), ByIndex a position (0 or 1).
  try {
    map.Events.ById(5);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
  }
  EXPECT_THROW(map.Events.ByIndex(2), Exception);
}

// Values set during play take precedence over those from the map's own data.
TEST(LGD_Map, EncounterRateAndPanoramaOverrides) {
  TTestWorld world;
  world.Tree.Obtain(1).EncounterRate = 40;
  TLcfgMap& map = world.Map;
  EXPECT_EQ(map.EffectiveEncounterRate(), 40);
  // Zero is a real override, meaning a rate of 0; -1 is the value that hands the choice back to
  // the map tree's 40.
  map.SetEncounterRate(0);
  EXPECT_EQ(map.EffectiveEncounterRate(), 0);
  map.SetEncounterRate(-1);
  EXPECT_EQ(map.EffectiveEncounterRate(), 40);

  world.Unit.Panorama = "Sky";
  world.Unit.PanoramaShown = 1;
  world.Unit.PanoramaHSpeed = 3;
  EXPECT_EQ(map.EffectivePanorama().Name, "Sky");
  EXPECT_EQ(map.EffectivePanorama().SpeedH, 3);
  // The speed of an axis is kept even when its auto scroll is off, as the vertical 4 shows.
  map.SetPanorama("Sea", true, false, true, -2, false, 4);
  TPanoramaSettings p = map.EffectivePanorama();
  EXPECT_EQ(p.Name, "Sea");
  EXPECT_TRUE(p.Used && p.LoopH && !p.LoopV && p.AutoScrollH && !p.AutoScrollV);
  EXPECT_EQ(p.SpeedH, -2);
  EXPECT_EQ(p.SpeedV, 4);
  EXPECT_EQ(world.PanoramaConfigs, std::vector<bool>{true});
}

// The saved record is written once and read twice, against a matching and a differing map save
// count. Overrides such as scroll, chip set and tile table come back both times; event state
// depends on the count.
TEST(LGD_Map, SavedRecordAndTheEventsOfAChangedMap) {
  TTestWorld world;
  world.AddMapEvent(1, 3, 4);
  world.AddMapEvent(2, 6, 7);
  world.RebuildEvents();
  world.Unit.SaveCount = 12;
  // The override 3 must name an existing chip set, since ChipSet() is later compared with the
  // entry found under that id.
  world.DataBase.ChipSets.Resize(3);
  TLcfgMap& map = world.Map;
  map.SetScrollX(0);
  map.ScrollX = 512;
  map.EncounterRate = 7;
  map.SetChipsetOverride(3);
  map.ReplaceTiles(1, 4, 9);
  map.PanoramaName = "Sea";
  map.PanoramaSpeedV = -3;
  // The live event moves from 6 to 11 while the map data keeps 6, so the X read back tells whether
  // the saved state was applied.
  world.Event(2).X = 11;
  WriteStream out;
  map.SaveToStream(out);

  for (int32_t savedCount : {12, 11}) {
    world.SavedMapSaveCount = savedCount;
    // This also puts event 2 back at X 6, so the second round cannot pass or fail on what the
    // first one left behind.
    world.RebuildEvents();  // as the map load made them
    world.PanoramaConfigs.clear();
    ReadStream in(out.Bytes());
    map.LoadFromStream(in);
    EXPECT_EQ(map.ScrollX, 512);
    EXPECT_EQ(map.EncounterRate, 7);
    EXPECT_EQ(map.ChipsetId, 3);
    EXPECT_EQ(&map.ChipSet(), world.DataBase.ChipSets.Find(3));
    EXPECT_EQ(map.UpperTileAt(0, 0), 10000);
    EXPECT_EQ(map.UpperTileMap[4], 9);
    EXPECT_EQ(map.PanoramaName, "Sea");
    EXPECT_EQ(map.PanoramaSpeedV, -3);
    EXPECT_EQ(world.PanoramaConfigs, std::vector<bool>{false});
    ASSERT_EQ(map.Events.Count(), 2);
    // Saved events are read only when the map file is the one they were saved with.
    EXPECT_EQ(world.Event(2).X, savedCount == 12 ? 11 : 6) << savedCount;
  }
  // Reset drops the live events and all overrides checked here: the rate returns to -1 and table
  // entry 4 shows tile 4 again.
  map.Reset();
  EXPECT_EQ(map.Events.Count(), 0);
  EXPECT_EQ(map.EncounterRate, -1);
  EXPECT_EQ(map.UpperTileMap[4], 4);
}

// This map is built on its own, without the setup TTestWorld gives its map, and so creates no live
// events from map data. Loading a record that does contain an event must neither fail nor create
// one.
TEST(LGD_Map, WithoutAnEventClassTheMapHasNoLiveEvents) {
  TTestWorld world;
  world.AddMapEvent(1, 3, 4);
  TLcfgMap plain;
  plain.Events.Rebuild(world.Unit);
  EXPECT_EQ(plain.Events.Count(), 0);
  world.RebuildEvents();
  WriteStream out;
  world.Map.SaveToStream(out);
  ReadStream in(out.Bytes());
  plain.LoadFromStream(in);
  EXPECT_EQ(plain.Events.Count(), 0);
}

// Entering a map reads its file, clears the overrides of the previous map, builds the events and
// scrolls to the hero.
TEST(LGD_Map, EnteringAMap) {
  test::TGameFolder folder;
  TLcfMap file;
  file.Width = 30;
  file.Height = 20;
  file.Lower.Resize(30, 20);
  file.Upper.Resize(30, 20);
  file.SaveCount = 5;
  file.Events.Obtain(3).X = 4;
  file.Events.Obtain(8).X = 9;
  file.SaveToFile(folder.Path() + "Map0002.lmu");

  TTestWorld world;
  TLcfgMap& map = world.Map;
  map.EncounterRate = 9;
  // The hero's map id 2 selects Map0002.lmu, and his place in the last column and row pushes the
  // scroll to its limits, 2560 and 1280.
  world.HeroWalker.SetPosition(2, 29, 19);
  map.Load(true);
  EXPECT_EQ(map.EncounterRate, -1);
  EXPECT_EQ(map.Width(), 30);
  EXPECT_EQ(map.SaveCount(), 5);
  EXPECT_EQ(map.ScrollX, 2560);
  EXPECT_EQ(map.ScrollY, 1280);
  EXPECT_EQ(world.HeroPreparations, 1);
  EXPECT_EQ(world.PanoramaConfigs, std::vector<bool>{true});
  EXPECT_TRUE(world.Graphics.CharSetGraphic.Transparent);
  ASSERT_EQ(map.Events.Count(), 2);
  // Index and id differ: the second event in the list has id 8.
  EXPECT_EQ(map.Events.ByIndex(1).Id, 8);
  EXPECT_EQ(map.Events.ById(8).X, 9);

  world.HeroWalker.MapId = 0;
  try {
    map.Load(true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
}

// A generated map is built anew on every entry, from the random source, with
// the hero's cell on the floor; one too small to build is entered as stored,
// and the trace says so.
TEST(LGD_Map, EnteringAGeneratedMap) {
  test::TGameFolder folder;
  TLcfMap file;
  file.GeneratorOn = 1;
  file.GeneratorTiles = {4300, 5010, 5011, 4050, 5020, 5021};  // walls and floors only: no decorations
  file.Events.Obtain(1).X = 3;
  file.SaveToFile(folder.Path() + "Map0002.lmu");
  // The same record is reused with its generator still on, but now 2 columns wide, below the
  // minimum of 3.
  file.Width = 2;
  file.Lower.Resize(2, 15);
  file.Upper.Resize(2, 15);
  file.SaveToFile(folder.Path() + "Map0003.lmu");

  TTestWorld world;
  world.HeroWalker.SetPosition(2, 12, 9);
  std::vector<std::vector<int16_t>> entries;
  // Seed 1 comes back after seed 2, so equal first and third results show that nothing of the map
  // built in between carries over.
  for (uint32_t seed : {1, 2, 1}) {
    SeedRandom(seed);
    world.Map.Load(true);
    entries.push_back(world.Unit.Lower.Cells());
    // Autotile numbers come in blocks of 50, so dividing by 50 accepts any shape of the floor
    // tile: 4050 to 4099 all give 81.
    EXPECT_EQ(world.Unit.Lower.GetTile(12, 9) / 50, 4050 / 50) << "the hero stands on the floor";
  }
  EXPECT_NE(entries[0], entries[1]);
  EXPECT_EQ(entries[0], entries[2]);
  EXPECT_TRUE(world.Notes.empty());

  world.HeroWalker.SetPosition(3, 1, 1);
  world.Map.Load(true);
  // The stored layer of 2 x 15 = 30 zero cells is untouched, and the refusal leaves exactly one
  // note.
  EXPECT_EQ(world.Unit.Lower.Cells(), std::vector<int16_t>(30, 0));
  ASSERT_EQ(world.Notes.size(), 1u);
  EXPECT_EQ(world.Notes[0], "map 3 kept as stored: the map is too small to generate (2 x 15, at least 3 x 4)");
}

}  // namespace
}  // namespace veldra
