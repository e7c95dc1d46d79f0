/*
 * Saves map trees to bytes, loads those bytes into a second tree and compares both the fields and
 * the bytes of another save. The error cases edit or shorten saved bytes before loading them, and
 * the parent walk is tried on a plain chain and on a loop. When the fixtures are present, the
 * trees of two games are loaded as well.
 */
#include "data/LD_MapTree.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes saved(TLcfMapTree& tree) {
  WriteStream out;
  tree.SaveFile(out);
  return out.TakeBytes();
}

TEST(MapTree, FileLayoutRoundTrips) {
  TLcfMapTree tree;
  tree.Obtain(0).Name = "Game";
  TLcfMapTreeItem& town = tree.Obtain(1);
  town.Name = "Town";
  town.MusicMode = TLcfMapTreeItem::kOwnMusic;
  town.Music.FileName = "Town1";
  town.Encounters.Obtain(1).TroopId = 4;
  TLcfMapTreeItem& area = tree.Obtain(2);
  area.Type = TLcfMapTreeItem::kArea;
  area.ParentId = 1;
  area.Area = {3, 3, 5, 5};
  tree.TreeOrder = {0, 1, 2};
  tree.StoredValue = 6;
  tree.StartPosition.Positions[0] = {1, 7, 9};
  tree.StartPosition.Positions[3] = {1, 2, 3};

  Bytes bytes = saved(tree);
  TLcfMapTree back;
  ReadStream in(bytes);
  back.LoadFile(in);
  // The load must use up the whole stream; leftover bytes would mean that a section was missed.
  EXPECT_TRUE(in.AtEnd());
  EXPECT_EQ(saved(back), bytes);
  EXPECT_EQ(back.ItemById(1).Music.FileName, "Town1");
  EXPECT_EQ(back.ItemById(1).Encounters.Find(1)->TroopId, 4);
  EXPECT_EQ(back.TreeOrder, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(back.StoredValue, 6);
  EXPECT_EQ(back.StartPosition.MapId(0), 1);
  EXPECT_EQ(back.StartPosition.X(0), 7);
  EXPECT_EQ(back.StartPosition.Y(3), 3);
  // Position 4 was never set, so its map id reads back as 0.
  EXPECT_EQ(back.StartPosition.MapId(4), 0);
  const TLcfMapTreeItem& a = back.ItemById(2);
  EXPECT_TRUE(a.IsArea());
  // The area {3, 3, 5, 5} includes its left and top edges but not its right and bottom ones: 3 and
  // 4 are inside on both axes, 5 is outside.
  EXPECT_TRUE(a.AreaContains(3, 4));
  EXPECT_TRUE(a.AreaContains(4, 3));
  EXPECT_FALSE(a.AreaContains(5, 4));
  EXPECT_FALSE(a.AreaContains(4, 5));
}

TEST(MapTree, EncounterWithoutTroopChunkIsTroop1) {
  TLcfEncountItem item(1);
  // The single 0 ends the record at once, so the troop id must come from the item's default.
  Bytes bytes = {0};
  ReadStream in(bytes);
  item.LoadFromStream(in);
  EXPECT_EQ(item.TroopId, 1);
}

TEST(MapTree, ReadErrorsAndStrictLookups) {
  TLcfMapTree tree;
  tree.Obtain(1);
  tree.TreeOrder = {1};
  Bytes good = saved(tree);

  Bytes unknownInOrder = good;
  // The order's one id (1) sits after the item list: count 1, id 1, record "0".
  // Change it to 5, a map that does not exist.
  size_t orderId = good.size() - 3;  // ..., 1 (count), 1 (id), 0 (value), 0 (start)
  // Stops the test if the layout has moved, before some other byte is changed.
  ASSERT_EQ(unknownInOrder[orderId], 1);
  unknownInOrder[orderId] = 5;
  TLcfMapTree back;
  ReadStream in(unknownInOrder);
  try {
    back.LoadFile(in);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }

  // Without its last two bytes the file still has its order but neither the stored value nor the
  // start record, so the load runs out of data.
  Bytes cut(good.begin(), good.end() - 2);
  ReadStream cutIn(cut);
  EXPECT_THROW(back.LoadFile(cutIn), EStreamReadError);
  EXPECT_THROW(back.ItemByIndex(3), Exception);

  test::TempFolder dir;
  EXPECT_THROW(back.LoadMapTree(dir.Path()), EFileOpenError);
}

TEST(MapTree, WalkUpStopsAtTheFirstMatchAndEndsOnCycles) {
  TLcfMapTree tree;
  // Builds the chain 4, 3, 2, 1, whose last parent, 0, is not in the tree. A walk from 1 therefore
  // ends with null.
  for (int32_t id = 1; id <= 4; ++id) tree.Obtain(id).ParentId = id - 1;
  tree.Find(2)->MusicMode = TLcfMapTreeItem::kKeepMusic;
  auto music = [](const TLcfMapTreeItem& item) { return item.MusicMode != TLcfMapTreeItem::kInherit; };
  EXPECT_EQ(tree.WalkUp(4, music), tree.Find(2));
  EXPECT_EQ(tree.WalkUp(1, music), nullptr);

  // 1 -> 3 -> 2 -> 1 ...
  tree.Find(1)->ParentId = 3;
  tree.Find(2)->MusicMode = TLcfMapTreeItem::kInherit;
  int visited = 0;
  EXPECT_EQ(tree.WalkUp(1, [&](const TLcfMapTreeItem&) { ++visited; return false; }), nullptr);
  // The loop holds three maps but the tree has four items. The walk visits 1, 3, 2 and 1 again, so
  // it is the item count that ends it.
  EXPECT_EQ(visited, tree.Count());
}

TEST(MapTree, FixtureGames) {
  VELDRA_REQUIRE_FIXTURES();
  const struct {
    const char* Game;
    int32_t Items, StartMap, StartX, StartY;
  } cases[] = {{"you-may-not", 24, 1, 7, 9}, {"three-daisies", 41, 11, 19, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Game);
    TLcfMapTree tree;
    tree.LoadMapTree(test::FixtureGamesFolder() + c.Game + "/");
    EXPECT_EQ(tree.Count(), c.Items);
    EXPECT_EQ(tree.TreeOrder.size(), static_cast<size_t>(c.Items));
    EXPECT_EQ(tree.StartPosition.MapId(0), c.StartMap);
    EXPECT_EQ(tree.StartPosition.X(0), c.StartX);
    EXPECT_EQ(tree.StartPosition.Y(0), c.StartY);
    Bytes once = saved(tree);
    TLcfMapTree again;
    ReadStream in(once);
    again.LoadFile(in);
    // Compared with our own first save, not with the game's file, so this asks that saving is
    // stable.
    EXPECT_EQ(saved(again), once);
  }
}

}  // namespace
}  // namespace veldra
