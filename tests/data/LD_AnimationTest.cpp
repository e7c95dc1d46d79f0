/*
 * Checks battle animations from the outside in: frames, the cells within a frame, and the timings
 * that carry sound and flash. Hand-made records show which defaults hold when chunks are absent
 * and what is left out on saving; two real games then confirm the chunk bindings against known
 * values.
 */
#include "data/LD_Animation.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::PackedInt;
using test::RecordOf;

TEST(LcfAnimation, AnimationWithoutFramesHasTwentyEmptyOnes) {
  TLcfAnimationItem a(1);
  // Only the name is stored. Without chunk 12 the animation keeps twenty default frames with ids 1
  // to 20 and no cells.
  test::LoadBytes(a, RecordOf({{1, {'A'}}}));
  ASSERT_EQ(a.FrameCount(), 20);
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(a.Frames.GetItem(i)->Id, i + 1);
    EXPECT_EQ(a.Frames.GetItem(i)->Cells.Count(), 0);
  }
  EXPECT_EQ(a.Timings.Count(), 0);
  EXPECT_EQ(a.Anchor, 2);
  EXPECT_EQ(a.Placement, 0);
}

TEST(LcfAnimation, StoredFramesReplaceTheDefaults) {
  TLcfAnimationItem a(1);
  auto cell = RecordOf({{1, {0}}, {2, PackedInt(7)}, {4, PackedInt(-8)}});
  // Read from the outside: chunk 12 of the animation lists one frame, and chunk 1 of that frame
  // lists two cells. The first cell sets three fields, while the second is an empty record that
  // shows the cell defaults.
  test::LoadBytes(a, RecordOf({{12, test::ListOf({{1, RecordOf({{1, test::ListOf({{1, cell}, {2, RecordOf({})}})}})}})}}));
  ASSERT_EQ(a.FrameCount(), 1);
  const auto& cells = a.Frames.GetItem(0)->Cells;
  // Asserted because the lines below dereference both cells.
  ASSERT_EQ(cells.Count(), 2);
  EXPECT_EQ(cells.GetItem(0)->Visible, 0);
  EXPECT_EQ(cells.GetItem(0)->Cell, 7);
  EXPECT_EQ(cells.GetItem(0)->Y, -8);
  const TLcfAnimationCellItem& plain = *cells.GetItem(1);
  EXPECT_EQ(plain.Visible, 1);
  EXPECT_EQ(plain.Zoom, 100);
  EXPECT_EQ(plain.Red, 100);
  EXPECT_EQ(plain.Green, 100);
  EXPECT_EQ(plain.Blue, 100);
  EXPECT_EQ(plain.Saturation, 100);
  EXPECT_EQ(plain.Transparency, 0);
}

// Visible defaults to 1, and a value equal to its default is not written. The hidden cell
// therefore saves its 0, while the shown cell, although loaded from an explicit 1, saves as an
// empty record.
TEST(LcfAnimation, VisibleCellsAreNotWrittenBack) {
  TLcfAnimationCellItem hidden(1), shown(2);
  test::LoadBytes(hidden, RecordOf({{1, {0}}}));
  test::LoadBytes(shown, RecordOf({{1, {1}}}));
  EXPECT_EQ(test::SavedBytes(hidden), RecordOf({{1, {0}}}));
  EXPECT_EQ(test::SavedBytes(shown), RecordOf({}));
}

TEST(LcfAnimation, TimingDefaults) {
  TLcfAnimationTimingItem t(1);
  test::LoadBytes(t, RecordOf({}));
  EXPECT_EQ(t.Frame, 0);
  // A timing without a stored sound holds the text "(OFF)", not an empty name.
  EXPECT_EQ(t.Sound.FileName, "(OFF)");
  EXPECT_EQ(t.FlashScope, 0);
  for (int32_t v : {t.FlashRed, t.FlashGreen, t.FlashBlue, t.FlashStrength}) EXPECT_EQ(v, 31);
  EXPECT_EQ(t.Shake, 0);
}

TEST(LcfAnimation, StrictLookupNamesTheBattleAnimation) {
  TLcfAnimation animations;
  EXPECT_EQ(test::ErrorOf([&] { animations.Get(1); }), "Event script referenced a battle animation that does not exist.");
}

TEST(LcfAnimation, RealGameAnimations) {
  VELDRA_REQUIRE_FIXTURES();
  TLcfAnimation animations;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("you-may-not"), 19, animations));
  EXPECT_EQ(animations.Count(), 140);
  TLcfAnimationItem& hit = animations.Get(1);
  EXPECT_EQ(hit.Name, "Hit A");
  EXPECT_EQ(hit.FileName, "2003 Cure");
  EXPECT_EQ(hit.Anchor, 1);
  EXPECT_EQ(hit.FrameCount(), 20);
  // GetItem counts from 0 where Get takes an id, so this is the fifth frame.
  EXPECT_EQ(hit.Frames.GetItem(4)->Cells.Count(), 2);
  // A frame may have no cells and still counts towards the twenty.
  EXPECT_EQ(hit.Frames.GetItem(12)->Cells.Count(), 0);
  EXPECT_EQ(hit.Frames.GetItem(0)->Cells.GetItem(0)->X, 24);
  EXPECT_EQ(hit.Frames.GetItem(0)->Cells.GetItem(0)->Y, -24);
  ASSERT_EQ(hit.Timings.Count(), 3);
  const TLcfAnimationTimingItem& first = *hit.Timings.GetItem(0);
  EXPECT_EQ(first.Frame, 1);
  EXPECT_EQ(first.Sound.FileName, "Blow1");
  EXPECT_EQ(first.FlashScope, 1);
  EXPECT_EQ(first.FlashGreen, 16);
  EXPECT_EQ(first.FlashBlue, 0);
  EXPECT_EQ(first.FlashStrength, 17);

  TLcfAnimation daisies;
  ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath("three-daisies"), 19, daisies));
  EXPECT_EQ(daisies.Get(2).Name, "Unequip");
  // Forty frames show that the stored list sets the length, which the first game's twenty could
  // not tell apart from the default.
  EXPECT_EQ(daisies.Get(2).FrameCount(), 40);
  EXPECT_EQ(daisies.Get(1).Timings.GetItem(0)->Sound.Volume, 50);
}

}  // namespace
}  // namespace veldra
