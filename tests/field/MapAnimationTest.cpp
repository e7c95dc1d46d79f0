// The battle animation shown on the map: its frames and flashes over the
// screen's updates, where it is drawn (on its target as it moves, on the
// screen, over the whole screen with the map's scroll), and what becomes of
// it when its target goes or a save names what no longer exists.
#include <gtest/gtest.h>

#include "data/LD_Animation.h"
#include "field/FieldPictures.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Screen.h"
#include "game/LGD_System.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

class MapAnimation : public ::testing::Test {
 protected:
  MapAnimation() {
    SetGameSystem(world_.SystemState.get());
    test::WriteXyz(folder_.Path() + "Battle/Spark.xyz", test::Sign(96, 96));
    platform::ForgetFolderListings();
    TLcfAnimationItem& a = world_.DataBase.Animations.Obtain(3);
    a.FileName = "Spark";
    a.Frames.Resize(10);
    for (int32_t f = 0; f < 10; ++f) a.Frames.GetItem(f)->Cells.Add();
    TLcfAnimationTimingItem& target = a.Timings.Add();
    target.Frame = 1;
    target.FlashScope = 1;
    TLcfAnimationTimingItem& screen = a.Timings.Add();
    screen.Frame = 5;
    screen.FlashScope = 2;
    screen.FlashStrength = 12;
    world_.AddMapEvent(7, 4, 5);
    world_.RebuildEvents();
  }
  TLcfAnimationItem& animation() { return *world_.DataBase.Animations.Find(3); }
  ~MapAnimation() override { SetGameSystem(nullptr); }
  TLcfgScreen& screen() { return world_.ScreenState; }
  TLcfgCharacter& event() { return world_.Map.Events.ById(7); }
  // The cell's centre is drawn at (x, y): a 96-pixel sign reaching 48 to each side.
  void expectCellAt(int32_t x, int32_t y) {
    EXPECT_NE(board_.Row(y)[x], 0) << x << ", " << y;
    EXPECT_NE(board_.Row(y)[x - 47], 0) << x << ", " << y;
    EXPECT_EQ(board_.Row(y)[x - 49], 0) << x << ", " << y;
  }

  test::TGameFolder folder_;
  test::TTestWorld world_;
  TNimbusBoard board_{320, 240};
};

TEST_F(MapAnimation, TenFramesPlayForTwentyUpdatesFlashingTheTargetAndTheScreen) {
  screen().ShowAnimation(animation(), false, 7, event(), false);
  EXPECT_EQ(screen().AnimationTarget, 7);
  EXPECT_EQ(screen().AnimationId, 3);
  for (int32_t update = 1; update <= 20; ++update) {
    screen().Update();
    EXPECT_EQ(screen().AnimationPlaying, update < 20) << update;
    if (update == 1) EXPECT_EQ(event().FlashStrength, 31.0);  // frame 0: the flash's first frame
    if (update == 4) EXPECT_EQ(event().FlashStrength, 25.0);  // frame 2
    if (update == 8) EXPECT_EQ(screen().FlashLevelNow(), 14);  // frame 4: 12 x 7/6
  }
  EXPECT_EQ(screen().AnimationTick, 20);
  screen().Update();
  EXPECT_EQ(screen().AnimationTick, 20);
}

TEST_F(MapAnimation, ItIsDrawnOnItsTargetByItsAnchorOnTheScreenOrOverTheWholeScreen) {
  screen().ShowAnimation(animation(), false, 7, event(), false);
  screen().Update();
  for (uint8_t anchor : {0, 1, 2}) {
    animation().Anchor = anchor;
    board_.Clear();
    screen().DrawAnimation(board_);
    expectCellAt(event().ScreenX(), event().ScreenY() - (anchor == 0 ? 24 : anchor == 1 ? 12 : 0));
  }
  // It follows its target.
  event().X = 10;
  board_.Clear();
  screen().DrawAnimation(board_);
  expectCellAt(event().ScreenX(), event().ScreenY());
  // With the screen shaking it shakes along.
  screen().ShakeX = 3;
  board_.Clear();
  screen().DrawAnimation(board_);
  expectCellAt(event().ScreenX() + 3, event().ScreenY());
  screen().ShakeX = 0;

  animation().Placement = 1;
  board_.Clear();
  screen().DrawAnimation(board_);
  expectCellAt(160, 120);

  // Over the whole screen: copies 320 and 160 pixels apart, moved by the weather scroll.
  screen().ShowAnimation(animation(), false, 7, event(), true);
  screen().WeatherScrollX = 100 * 16;
  screen().WeatherScrollY = 20 * 16;
  screen().Update();
  board_.Clear();
  screen().DrawAnimation(board_);
  expectCellAt(100, 20);
  expectCellAt(100, 180);
  EXPECT_EQ(board_.Row(100)[200], 0);

  // Saved values at their limits draw nothing out of place.
  for (int32_t v : {INT32_MIN, INT32_MAX}) {
    screen().ShakeX = screen().ShakeY = v;
    screen().WeatherScrollX = screen().WeatherScrollY = v;
    screen().DrawAnimation(board_);
    screen().AnimationWholeScreen = 0;
    screen().DrawAnimation(board_);
    screen().AnimationWholeScreen = 1;
  }
  screen().ShakeX = screen().ShakeY = 0;

  screen().EndAnimation();
  board_.Clear();
  screen().DrawAnimation(board_);
  for (int32_t i = 0; i < 320 * 240; ++i) ASSERT_EQ(board_.Pixels()[i], 0);
}

TEST_F(MapAnimation, ARestoredAnimationFindsItsTargetAgainOrIsDroppedWhenItIsGone) {
  auto resolver = [this](int32_t id) -> TLcfgCharacter* {
    return id == 10001 ? &world_.Hero() : world_.Map.Events.Find(id);
  };
  const struct {
    int32_t Id, Target;
    bool Plays;
  } cases[] = {{3, 7, true}, {3, 10001, true}, {3, 99, false}, {42, 7, false}, {0, 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Id) + " on " + std::to_string(c.Target));
    screen().Clear();
    screen().AnimationId = c.Id;
    screen().AnimationTarget = c.Target;
    screen().AnimationTick = 5;
    screen().AnimationPlaying = 1;
    EXPECT_NO_THROW(screen().RestoreAnimation(world_.DataBase.Animations, resolver));
    EXPECT_EQ(screen().AnimationPlaying != 0, c.Plays);
    EXPECT_EQ(screen().AnimationTargetCharacter(), c.Plays ? resolver(c.Target) : nullptr);
    screen().Update();
    EXPECT_EQ(screen().AnimationTick, c.Plays ? 6 : 5);
  }
  // The map's events built anew let go of the target: it ends at the next update
  // unless a restore found it again.
  screen().ShowAnimation(animation(), false, 7, event(), false);
  screen().AnimationTick = 5;
  screen().ForgetAnimationTarget();
  EXPECT_EQ(screen().AnimationPlaying, 1);
  screen().Update();
  EXPECT_EQ(screen().AnimationPlaying, 0);
  EXPECT_EQ(screen().AnimationTick, 5);
}

}  // namespace
}  // namespace veldra
