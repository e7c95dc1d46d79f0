#include "field/LGD_Teleport.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::LoadBytes;
using test::SavedBytes;

TEST(Teleport, TheEscapeLocationAlwaysExists) {
  TLcfgTeleport list;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->Id, 0);
  list.EscapeLocation().TargetMap = 4;

  // A saved list without item 0 (an empty list) still has it after reading.
  TLcfgTeleport empty;
  empty.Clear();
  LoadBytes(list, SavedBytes(empty));
  ASSERT_NE(list.Find(0), nullptr);
  EXPECT_EQ(list.EscapeLocation().TargetMap, 0);

  // And after a list that cannot be read.
  EXPECT_THROW(LoadBytes(list, {5, 1}), Exception);
  EXPECT_NE(list.Find(0), nullptr);
}

TEST(Teleport, LocationsAreKeyedByTheirMap) {
  TLcfgTeleport list;
  list.SetTeleportLocation(7, 3, 4, false, 0);
  list.SetTeleportLocation(2, 1, 1, true, 12);
  list.SetTeleportLocation(7, 5, 6, true, 3);  // overwrites the first
  ASSERT_EQ(list.Count(), 3);
  const TLcfgTeleportItem& seven = *list.Find(7);
  EXPECT_EQ(seven.TargetMap, 7);
  EXPECT_EQ(seven.TargetX, 5);
  EXPECT_EQ(seven.TargetY, 6);
  EXPECT_EQ(seven.SwitchId, 3);

  // Removing one keeps the ids of the others, and never the escape location.
  list.RemoveTeleportLocation(2);
  list.RemoveTeleportLocation(0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_NE(list.Find(0), nullptr);
  EXPECT_NE(list.Find(7), nullptr);

  TLcfgTeleport copy;
  LoadBytes(copy, SavedBytes(list));
  EXPECT_EQ(SavedBytes(copy), SavedBytes(list));
  EXPECT_EQ(copy.Find(7)->SetsSwitch, 1);
}

}  // namespace
}  // namespace veldra
