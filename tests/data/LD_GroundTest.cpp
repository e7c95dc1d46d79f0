/*
 * Checks terrain records: the values a field takes when its chunk is absent, the chunks a save
 * still writes, the error for a missing id, and the values read from a real game's database. The
 * sparse record is built by hand, while the game table is read from a fixture file.
 */
#include "data/LD_Ground.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

TEST(LcfGround, RecordWithOnlyANameHoldsTheDefaults) {
  TLcfGroundItem g(1);
  // Chunk 1, the name, is the only one stored, so the other values below must come from the
  // defaults.
  test::LoadBytes(g, test::RecordOf({{1, {'F'}}}));
  EXPECT_EQ(g.Name, "F");
  EXPECT_EQ(g.BoatPass, 0);
  EXPECT_EQ(g.ShipPass, 0);
  EXPECT_EQ(g.AirshipPass, 1);
  EXPECT_EQ(g.AirshipLand, 1);
  EXPECT_EQ(g.EncounterWeight, 100);
  EXPECT_EQ(g.SpecialBattles, 0);
  EXPECT_EQ(g.InitiativeChance, 15);
  EXPECT_EQ(g.BackAttackChance, 10);
  EXPECT_EQ(g.SurroundChance, 10);
  EXPECT_EQ(g.PincerChance, 5);
  EXPECT_EQ(g.PlacementBase, 120);
  EXPECT_EQ(g.PlacementAngle, 392);
  EXPECT_EQ(g.PlacementSpread, 16000);
  EXPECT_EQ(g.StepSound.FileName, "(OFF)");
  // Only the name, the bush mode and the step sound are written back.
  EXPECT_EQ(test::SavedBytes(g), test::RecordOf({{1, {'F'}}, {11, {0}}, {15, test::SavedBytes(g.StepSound)}}));
}

TEST(LcfGround, StrictLookupNamesTheTerrain) {
  TLcfGround grounds;
  EXPECT_EQ(test::ErrorOf([&] { grounds.Get(1); }), "Event script referenced terrain that does not exist.");
}

TEST(LcfGround, RealGameTerrain) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfGround grounds;
  // A failed load ends the test here, because the strict Get calls below would throw on an empty
  // table.
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 16, grounds));
  ASSERT_EQ(grounds.Count(), 10);
  TLcfGroundItem& grass = grounds.Get(1);
  EXPECT_EQ(grass.Name, "Grassland");
  EXPECT_EQ(grass.Backdrop, "Grassland");
  // All three placement values differ from the defaults 120, 392 and 16000, so they must have been
  // read from the file.
  EXPECT_EQ(grass.PlacementBase, 108);
  EXPECT_EQ(grass.PlacementAngle, 775);
  EXPECT_EQ(grass.PlacementSpread, 56000);
  EXPECT_EQ(grounds.Get(2).EncounterWeight, 250);
  EXPECT_EQ(grounds.Get(2).AirshipLand, 0);
  EXPECT_EQ(grounds.Get(2).BushMode, 1);
  EXPECT_EQ(grounds.Get(8).Damage, 2);
  EXPECT_EQ(grounds.Get(9).BoatPass, 1);
  // Terrain 10 lets ships pass but not boats, which shows that the two flags are kept apart.
  EXPECT_EQ(grounds.Get(10).BoatPass, 0);
  EXPECT_EQ(grounds.Get(10).ShipPass, 1);
}

}  // namespace
}  // namespace veldra
