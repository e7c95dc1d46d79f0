/*
 * Checks how a tile id leads to an entry in the chipset tables, which tables a save leaves out,
 * and how the strict lookup fails. The id lookups are tested with values placed at the entries
 * that ChipSetTileIndex names, so the two must agree.
 */
#include "data/LD_ChipSet.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

// Ids below 3000 share one entry per 1000, those from 3000 and from 4000 one per 50, so 4599 gives
// 6 + 599 / 50 = 17. From 5000 each id has its own entry, and from 10000 the index stops at 143.
TEST(ChipSet, TileIndexOfEachKindOfTile) {
  const struct {
    int32_t Tile, Index;
  } cases[] = {{0, 0},      {999, 0},    {1050, 1},   {2999, 2},   {3000, 3},   {3050, 4},    {3149, 5},
               {4000, 6},   {4599, 17},  {5000, 18},  {5143, 161}, {10000, 0},  {10143, 143}, {19999, 143},
               {9999, 5017}};
  for (const auto& c : cases) EXPECT_EQ(ChipSetTileIndex(c.Tile), c.Index) << c.Tile;
}

TEST(ChipSet, LookupsByTileId) {
  TLcfChipSetItem chipset(1);
  chipset.Terrain[4] = 7;
  chipset.LowerFlags[18] = 0x10;
  chipset.UpperFlags[143] = 3;
  EXPECT_EQ(chipset.TerrainOf(3050), 7);
  EXPECT_EQ(chipset.TerrainOf(9999), 0);  // outside the table
  EXPECT_EQ(chipset.LowerFlagsOf(5000), 0x10);
  EXPECT_EQ(chipset.LowerFlagsOf(0), 15);
  EXPECT_EQ(chipset.UpperFlagsOf(10000), 31);
  EXPECT_EQ(chipset.UpperFlagsOf(15000), 3);
}

TEST(ChipSet, DefaultTablesAreLeftOutAndNoValueIsLost) {
  auto roundTrip = [](TLcfChipSetItem& item, size_t* size = nullptr) {
    WriteStream out;
    item.SaveToStream(out);
    if (size) *size = out.Size();
    auto back = std::make_unique<TLcfChipSetItem>(1);
    ReadStream in(out.Bytes());
    back->LoadFromStream(in);
    return back;
  };
  TLcfChipSetItem plain(1);
  size_t size;
  roundTrip(plain, &size);
  EXPECT_EQ(size, 1u);  // every table at its defaults: only the terminator

  TLcfChipSetItem item(1);
  item.UpperFlags[0] = 0;  // only entry 0 differs
  item.Terrain[161] = -2;
  item.WaterSpeed = 1;
  auto back = roundTrip(item);
  EXPECT_EQ(back->UpperFlags[0], 0);
  EXPECT_EQ(back->Terrain[161], -2);
  EXPECT_EQ(back->LowerFlags[5], 15);
  EXPECT_EQ(back->WaterSpeed, 1);
}

TEST(ChipSet, StrictLookup) {
  TLcfChipSet table;
  // Ids start at 1, so with two entries 3 is the first missing id.
  table.Resize(2);
  EXPECT_EQ(table.ChipSetById(2).Id, 2);
  try {
    table.ChipSetById(3);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a tileset that does not exist.");
  }
}

}  // namespace
}  // namespace veldra
