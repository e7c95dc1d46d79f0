/*
 * Tests the map file class and its tile layers: defaults, sizes, looping, odd input and writing
 * back what was read. Small maps are put together chunk by chunk in memory, others are filled as
 * objects, saved and loaded again, and real game maps serve for known facts and round trips. Much
 * turns on one rule: after a successful load both layers have the map's width and height, whatever
 * the order of the chunks and whether or not a layer was stored.
 */
#include "data/LD_Map.h"

#include <climits>
#include <map>
#include <fstream>
#include <random>

#include "data/DataBaseObj.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

// A map file made chunk by chunk.
class MapBytes {
 public:
  MapBytes() { WritePackedString(out_, "LcfMapUnit"); }
  // The last argument has the byte count written before the value, so the chunk has the same form
  // of id, size and payload as the one Cells writes.
  MapBytes& Int(int32_t id, int32_t value) {
    WritePackedInt(out_, id);
    WritePackedInt(out_, value, true);
    return *this;
  }
  // The stored size counts bytes, two for each cell: the two cells 10001 and 10002 give a size of
  // 4. The cells are copied as they lie in memory.
  MapBytes& Cells(int32_t id, const std::vector<int16_t>& cells) {
    WritePackedInt(out_, id);
    WritePackedInt(out_, static_cast<int32_t>(cells.size() * 2));
    out_.Write(cells.data(), cells.size() * 2);
    return *this;
  }
  // The zero stands where the next chunk id would be and ends the map.
  Bytes End() {
    out_.WriteByte(0);
    return out_.Bytes();
  }

 private:
  WriteStream out_;
};

void loadMap(TLcfMap& map, const Bytes& bytes) {
  ReadStream in(bytes);
  map.LoadFile(in);
}

Bytes saved(TLcfMap& map) {
  WriteStream out;
  map.SaveFile(out);
  return out.TakeBytes();
}

TEST(MapUnit, FileNames) {
  // Ids are padded to four digits, and longer ones keep all their digits.
  EXPECT_EQ(MapFileName(7), "Map0007.lmu");
  EXPECT_EQ(MapFileName(12345), "Map12345.lmu");
}

TEST(MapUnit, DefaultsAndAbsentLayers) {
  auto map = std::make_unique<TLcfMap>();
  loadMap(*map, MapBytes().End());
  EXPECT_EQ(map->Width, 20);
  EXPECT_EQ(map->Height, 15);
  EXPECT_EQ(map->ChipSetId, 1);
  EXPECT_EQ(map->GeneratorRoomWidth, 4);
  EXPECT_EQ(map->GeneratorSwitches[5], 1);
  // No layer chunk was stored, yet the layer has its 20 x 15 = 300 cells, all with the fill value:
  // 10000 for the upper layer and 0 for the lower.
  ASSERT_EQ(map->Upper.Cells().size(), 300u);
  EXPECT_TRUE(std::all_of(map->Upper.Cells().begin(), map->Upper.Cells().end(), [](int16_t c) { return c == 10000; }));
  EXPECT_EQ(map->Lower.GetTile(19, 14), 0);
  EXPECT_EQ(map->Events.Count(), 0);
}

TEST(MapUnit, LayersReadOnlyAtTheirExactSize) {
  std::vector<int16_t> cells(6);
  // Each value tells its own index. Rows are stored one after the other, so at width 3 tile (2, 1)
  // is index 1 * 3 + 2 = 5 and holds 5005.
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<int16_t>(5000 + i);
  auto map = std::make_unique<TLcfMap>();
  // A 3 x 2 map needs six cells. The lower layer gets exactly six, the upper one only two.
  loadMap(*map, MapBytes().Int(2, 3).Int(3, 2).Cells(71, cells).Cells(72, {10001, 10002}).End());
  EXPECT_EQ(map->Lower.GetTile(2, 1), 5005);
  EXPECT_EQ(map->Lower.GetTile(0, 1), 5003);
  EXPECT_EQ(map->Upper.GetTile(0, 0), 10000);  // wrong length: the fill value
  EXPECT_EQ(map->Upper.Cells().size(), 6u);
}

TEST(MapUnit, LayerStoredBeforeTheSizeTakesTheMapSize) {
  std::vector<int16_t> cells(300, 5001);
  cells[1] = 5002;
  auto map = std::make_unique<TLcfMap>();
  // When the layer is read, the size is still the default 20 x 15, which its 300 cells match. The
  // later size chunks then cut it to 4 columns and extend it to 30 rows; rows 15 to 29 are new and
  // hold the fill value 0.
  loadMap(*map, MapBytes().Cells(71, cells).Int(2, 4).Int(3, 30).End());
  EXPECT_EQ(map->Lower.Width(), 4);
  EXPECT_EQ(map->Lower.Height(), 30);
  EXPECT_EQ(map->Upper.Height(), 30);
  EXPECT_EQ(map->Lower.Cells().size(), 120u);
  EXPECT_EQ(map->Lower.GetTile(1, 0), 5002);  // read at 20 x 15, kept where both sizes meet
  EXPECT_EQ(map->Lower.GetTile(0, 14), 5001);
  EXPECT_EQ(map->Lower.GetTile(0, 15), 0);
}

TEST(MapUnit, SizesBeyondTheLimitsAreReadErrors) {
  // Some products mislead in 32 bits: 65536 x 65536 is 2^32 and wraps to 0, and INT_MAX x 2 wraps
  // to -2. 10000 x 10000 needs no wrapping to be refused, at 100 million cells.
  const struct {
    int32_t Width, Height;
  } cases[] = {{-1, 15}, {20, -3}, {10001, 1}, {1, 10001}, {10000, 10000}, {INT_MAX, 2}, {65536, 65536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    auto map = std::make_unique<TLcfMap>();
    // The bad size has to raise both with a layer chunk after it, which depends on the size, and
    // without one, when only the map's own size is left to check.
    EXPECT_THROW(loadMap(*map, MapBytes().Int(2, c.Width).Int(3, c.Height).Cells(71, {1, 2}).End()), EStreamReadError);
    EXPECT_THROW(loadMap(*map, MapBytes().Int(2, c.Width).Int(3, c.Height).End()), EStreamReadError);
  }
  auto map = std::make_unique<TLcfMap>();
  loadMap(*map, MapBytes().Int(2, 4000).Int(3, 4000).End());  // 16 million cells
  EXPECT_EQ(map->Lower.Cells().size(), 16000000u);
}

TEST(MapLayer, GetTileWrapsOnLoopingDirections) {
  TLcfMapLayer layer(0);
  layer.Resize(20, 15);
  // In row 0 each tile holds its own column, so an expected value below names the column that the
  // wrapping reached.
  for (int32_t x = 0; x < 20; ++x) layer.SetTile(x, 0, static_cast<int16_t>(x));
  layer.SetTile(0, 14, 77);
  layer.SetTile(20, 0, 99);  // outside: ignored
  EXPECT_EQ(layer.GetTile(-1, 0), -1);
  layer.HorizontalLoop = true;
  // Adding the width once would not do: -21 needs it twice to reach 19. INT_MIN leaves -8 after
  // division by 20 and so lands on 12, and INT_MAX leaves 7. The last two cases leave the layer
  // vertically, where it does not loop yet, and give -1.
  const struct {
    int32_t X, Y, Tile;
  } cases[] = {{-1, 0, 19}, {20, 0, 0}, {-21, 0, 19}, {INT_MIN, 0, 12}, {INT_MAX, 0, 7}, {5, -1, -1}, {3, 15, -1}};
  for (const auto& c : cases) EXPECT_EQ(layer.GetTile(c.X, c.Y), c.Tile) << c.X << ", " << c.Y;
  layer.VerticalLoop = true;
  // Row -1 wraps to row 14, where 77 was set.
  EXPECT_EQ(layer.GetTile(0, -1), 77);
  EXPECT_EQ(layer.GetTile(0, 15 * 1000), 0);

  TLcfMapLayer empty(10000);
  empty.HorizontalLoop = empty.VerticalLoop = true;
  // With no columns there is nothing to wrap into, and a remainder by 0 would be undefined, so the
  // answer is -1 even with both loops on.
  empty.Resize(0, 15);
  EXPECT_EQ(empty.GetTile(0, 0), -1);
  EXPECT_EQ(empty.GetTile(-1, 3), -1);
}

TEST(MapLayer, ResizeKeepsTheCommonCells) {
  TLcfMapLayer layer(10000);
  layer.Resize(3, 2);
  layer.SetTile(2, 1, 10005);
  layer.SetTile(0, 0, 10001);
  // Cells are kept by coordinates and not by index: tile (2, 1) is index 5 at width 3 but index 6
  // at width 4.
  layer.Resize(4, 3);
  EXPECT_EQ(layer.GetTile(2, 1), 10005);
  EXPECT_EQ(layer.GetTile(0, 0), 10001);
  EXPECT_EQ(layer.GetTile(3, 2), 10000);
  layer.Resize(1, 1);
  EXPECT_EQ(layer.GetTile(0, 0), 10001);
  layer.Fill();
  EXPECT_EQ(layer.GetTile(0, 0), 10000);
}

TEST(MapUnit, LoopModeSetsTheLayersLooping) {
  // Mode 1 loops vertically, mode 2 horizontally and mode 3 both ways, so the two directions act
  // as separate bits.
  const struct {
    int32_t Mode;
    bool Horizontal, Vertical;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const auto& c : cases) {
    auto map = std::make_unique<TLcfMap>();
    map->LoopMode = static_cast<uint8_t>(c.Mode);
    // The layers get their flags on loading, hence the round trip. The bytes are complete before
    // the load starts, so the map can be read back into itself.
    loadMap(*map, saved(*map));
    EXPECT_EQ(map->Lower.HorizontalLoop, c.Horizontal);
    EXPECT_EQ(map->Upper.VerticalLoop, c.Vertical);
  }
}

TEST(MapUnit, WrittenAsItIs) {
  auto map = std::make_unique<TLcfMap>();
  map->Width = 5;
  map->Height = 4;
  // Width and Height were set as plain fields, so the layers are brought to the same size by hand.
  // A layer stored at another size would not be read back.
  map->Lower.Resize(5, 4);
  map->Upper.Resize(5, 4);
  map->Lower.SetTile(4, 3, 5100);
  map->SaveCount = 17;
  map->GeneratorTiles[17] = 10040;
  map->Events.Obtain(3).Name = "Chest";
  Bytes bytes = saved(*map);
  auto back = std::make_unique<TLcfMap>();
  loadMap(*back, bytes);
  EXPECT_EQ(back->SaveCount, 17);
  EXPECT_EQ(back->Lower.GetTile(4, 3), 5100);
  EXPECT_EQ(back->GeneratorTile(17), 10040);
  // An index past the stored tiles answers 0.
  EXPECT_EQ(back->GeneratorTile(18), 0);
  EXPECT_EQ(back->Events.EventById(3).Name, "Chest");
  EXPECT_EQ(saved(*back), bytes);
}

// The generator's tiles are read at any length and signed: the generator
// checks them before use.
TEST(MapUnit, GeneratorTilesAsStored) {
  for (size_t count : {size_t{0}, size_t{12}, size_t{18}, size_t{20}}) {
    auto map = std::make_unique<TLcfMap>();
    map->GeneratorTiles.assign(count, -1);
    Bytes bytes = saved(*map);
    auto back = std::make_unique<TLcfMap>();
    loadMap(*back, bytes);
    EXPECT_EQ(back->GeneratorTiles, std::vector<int16_t>(count, -1)) << count;
    // With no tiles stored even index 0 is past the end, so the answer is 0 there and the stored
    // -1 otherwise.
    EXPECT_EQ(back->GeneratorTile(0), count ? -1 : 0) << count;
    EXPECT_EQ(saved(*back), bytes) << count;
  }
}

TEST(MapUnit, LoadMapFallsBackToChipset1) {
  test::TempFolder dir;
  auto map = std::make_unique<TLcfMap>();
  map->ChipSetId = 9;
  map->SaveToFile(dir.Path() + "Map0004.lmu");
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->ChipSets.Resize(3);
  auto loaded = std::make_unique<TLcfMap>();
  // The map asks for chipset 9 but the database holds only three, so it takes chipset 1.
  loaded->LoadMap(dir.Path(), 4, *dataBase);
  EXPECT_EQ(loaded->Id, 4);
  EXPECT_EQ(loaded->ChipSetId, 1);
  // Now chipset 9 exists, and the same file gives 9: the fallback changed the loaded map and not
  // the file.
  dataBase->ChipSets.Resize(9);
  loaded->LoadMap(dir.Path(), 4, *dataBase);
  EXPECT_EQ(loaded->ChipSetId, 9);
  EXPECT_THROW(loaded->LoadMap(dir.Path(), 5, *dataBase), EFileOpenError);

  // Length 10 and the signature of another kind of file. The temporary stream is closed at the end
  // of the statement, before the file is loaded.
  std::ofstream(dir.Path() + "Map0006.lmu") << "\x0aLcfMapTree";
  EXPECT_THROW(loaded->LoadMap(dir.Path(), 6, *dataBase), EStreamReadError);
}

TEST(MapUnit, FactsOfTheFixtureGames) {
  VELDRA_REQUIRE_FIXTURES();
  auto map = std::make_unique<TLcfMap>();
  map->LoadFromFile(test::FixtureGamesFolder() + "three-daisies/Map0001.lmu");
  EXPECT_EQ(map->Width, 20);
  EXPECT_EQ(map->Height, 15);
  EXPECT_EQ(map->Events.Count(), 17);
  EXPECT_EQ(map->Events.EventById(1).Pages.Count(), 2);
  map->LoadFromFile(test::FixtureGamesFolder() + "you-may-not/Map0005.lmu");
  EXPECT_EQ(map->Width, 30);
  EXPECT_EQ(map->Height, 20);
  EXPECT_EQ(map->ChipSetId, 7);
  EXPECT_TRUE(map->Lower.HorizontalLoop && map->Lower.VerticalLoop);
  EXPECT_EQ(map->Panorama, "vented");
  EXPECT_EQ(map->Lower.GetTile(2, 0), 4282);
  EXPECT_EQ(map->Events.EventById(1).Pages.PageById(1).Script.GetLine(0).Code, 10810);
}

TEST(MapUnit, EveryFixtureMapWritesBackTheSameObjects) {
  VELDRA_REQUIRE_FIXTURES();
  int maps = 0;
  for (const std::string& game : test::FixtureGames()) {
    for (int32_t id = 1; id < 10000; ++id) {
      std::string path = test::FixtureGamesFolder() + game + "/" + MapFileName(id);
      // Maps are tried from 1 upwards, and the first missing number ends the game's turn.
      if (!std::ifstream(path)) break;
      SCOPED_TRACE(path);
      auto map = std::make_unique<TLcfMap>();
      map->LoadFromFile(path);
      Bytes once = saved(*map);
      auto again = std::make_unique<TLcfMap>();
      loadMap(*again, once);
      EXPECT_EQ(saved(*again), once);
      ++maps;
    }
  }
  // The exact total keeps the test from passing when the loops find fewer maps than expected, or
  // none.
  EXPECT_EQ(maps, 63);
}

// The top-level chunks of a map unit file: id to payload.
std::map<int32_t, std::string> topChunks(const Bytes& file) {
  ReadStream in(file);
  ReadSignature(in, kMapUnitSignature);
  std::map<int32_t, std::string> chunks;
  // A zero id ends the loop. Each payload is copied out of its view because the file may be a
  // temporary, as in topChunks(saved(*map)), and the result outlives it.
  for (int32_t id; (id = ReadPackedInt(in)) != 0;) chunks[id] = std::string(in.ReadView(ReadPackedLength(in)));
  return chunks;
}

// Read and written again, a real map keeps every chunk it held: the same bytes
// for every chunk but the nested ones (whose own defaults may be left out),
// and a chunk goes missing only when it held the default the writer leaves out.
TEST(MapUnit, EveryFixtureMapWrittenAgainKeepsEveryChunk) {
  VELDRA_REQUIRE_FIXTURES();
  int kept = 0;
  for (const std::string& game : test::FixtureGames()) {
    for (int32_t id = 1; id < 10000; ++id) {
      const std::string path = test::FixtureGamesFolder() + game + "/" + MapFileName(id);
      if (!std::ifstream(path)) break;
      SCOPED_TRACE(path);
      const Bytes original = platform::ReadFileBytes(path);
      auto map = std::make_unique<TLcfMap>();
      loadMap(*map, original);
      kept += static_cast<int>(map->KeptChunks.size());
      const std::map<int32_t, std::string> before = topChunks(original), after = topChunks(saved(*map));
      for (const auto& [chunk, payload] : before) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        TCatalogVarData var;
        // The binding is wanted only for its Kind: ckNone marks a chunk no field takes, and lists
        // and records are the nested ones whose bytes may differ.
        map->BindChunk(chunk, var, false);
        auto written = after.find(chunk);
        if (written == after.end()) {
          // Only a field may leave its chunk out, and alone in a map it is left
          // out again: it held the default.
          EXPECT_NE(var.Kind, ckNone) << "a chunk no field takes was lost";
          WriteStream lone;
          WritePackedString(lone, kMapUnitSignature);
          WritePackedInt(lone, chunk);
          WritePackedInt(lone, static_cast<int32_t>(payload.size()));
          lone.Write(payload.data(), payload.size());
          lone.WriteByte(0);
          auto single = std::make_unique<TLcfMap>();
          loadMap(*single, lone.Bytes());
          // The chunk, read alone into a new map, has to be left out again. If it were written
          // here, its value was no default and its absence from the full map was a loss.
          EXPECT_EQ(topChunks(saved(*single)).count(chunk), 0u);
        } else if (var.Kind != ckList && var.Kind != ckRecord) {
          EXPECT_EQ(written->second, payload);
        }
      }
    }
  }
  // Without such a chunk among the real maps, the check for lost ones would pass without having
  // tested anything.
  EXPECT_GT(kept, 0) << "the real maps hold chunks no field takes";
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Damaged maps either load or raise the program's own errors; nothing else
// (the sanitizer builds check the memory).
TEST(MapUnit, DamagedFilesFailCleanly) {
  VELDRA_REQUIRE_FIXTURES();
  std::ifstream in(test::FixtureGamesFolder() + "you-may-not/Map0005.lmu", std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  Bytes original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::mt19937 random(5);
  // The same map takes every round, so a load also starts from whatever a failed one left.
  auto map = std::make_unique<TLcfMap>();
  for (int round = 0; round < 300; ++round) {
    Bytes bytes = original;
    // Every third round, 100 of the 300, is cut short, possibly to nothing.
    if (round % 3 == 0) bytes.resize(random() % bytes.size());
    for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    try {
      loadMap(*map, bytes);
      // When a damaged map does load, its layer must still match its size, even if the damage hit
      // the size chunks. The factors are widened first so that the product cannot overflow 32
      // bits. A load that throws skips this check.
      EXPECT_EQ(map->Lower.Cells().size(), static_cast<size_t>(map->Width) * static_cast<size_t>(map->Height));
    } catch (const Exception&) {
    }
  }
}

}  // namespace
}  // namespace veldra
