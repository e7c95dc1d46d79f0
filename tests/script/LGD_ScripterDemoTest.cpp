// The demo game's town events run through the interpreter as the player meets
// them: Lise leaves the party and joins it again, the fisher counts the fish
// hauled and pays at five.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "field/LGD_Event.h"
#include "game/GameRandom.h"
#include "script/GameCommandsFixture.h"

namespace veldra {
namespace {

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

class DemoTown : public test::GameCommands {
 public:
  void SetUp() override {
    if (!std::filesystem::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    world_.DataBase.LoadDataBase(kDemo);
    world_.Unit.LoadMap(kDemo, 1, world_.DataBase);
    world_.RebuildEvents();
    save_->Actors.Reset();
    party().Members = {1, 2};
  }
  // The player speaks to the event at (x, y) and reads every message to its end.
  void talkTo(int32_t x, int32_t y) {
    auto& event = static_cast<TLcfgEventItem&>(world_.Map.Events.ById(world_.Map.EventIdAt(x, y)));
    ASSERT_NE(event.Page, nullptr);
    world_.Foreground.Push(event.Id, event.Page->Script);
    for (int32_t i = 0; i < 200 && world_.Foreground.IsRunning(); ++i) {
      if (window().IsOpen()) {
        window().Close();
        for (int32_t j = 0; j < 30 && window().IsOpen(); ++j) window().Update();
        continue;
      }
      world_.Foreground.ExecuteNext();
    }
    ASSERT_FALSE(world_.Foreground.IsRunning());
  }
};

TEST_F(DemoTown, LiseStaysWithHerMotherUntilSpokenTo) {
  talkTo(17, 11);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1}));
  EXPECT_EQ(var(5), 1) << "the party size the message shows";
  EXPECT_TRUE(system().GetSwitch(6));
  talkTo(17, 11);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(var(5), 2);
  EXPECT_FALSE(system().GetSwitch(6));
}

TEST_F(DemoTown, TheFisherPaysOnceFiveFishAreHauled) {
  SeedRandom(11);
  int32_t talks = 0;
  while (!system().GetSwitch(7) && talks < 10) {
    const int32_t before = var(4);
    talkTo(21, 15);
    ++talks;
    EXPECT_GE(var(4) - before, 1);
    EXPECT_LE(var(4) - before, 3);
  }
  EXPECT_GE(talks, 2);
  EXPECT_LE(talks, 5);
  EXPECT_GE(var(4), 5);
  EXPECT_EQ(party().Gold, 100);
  EXPECT_EQ(party().CountItem(2), 1);
  // Paid once: the next talk is the other page.
  talkTo(21, 15);
  EXPECT_EQ(party().Gold, 100);
  EXPECT_EQ(world_.Notes, std::vector<std::string>{"command 11550 not carried out: PlaySound"});
}

}  // namespace
}  // namespace veldra
