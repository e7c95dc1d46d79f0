// The main menu of the real games: it opens, its item and skill lists show,
// and it closes, with nothing of the runtime package present.
#include "menu/LS_Menu.h"

#include <cstdlib>

#include "menu/MenuTestSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using namespace test;

class MenuRealGames : public TMenuGame {
 protected:
  void SetUp() override {
    VELDRA_REQUIRE_FIXTURES();
    setenv("VELDRA_RTP", package_.Path().c_str(), 1);
  }
  void TearDown() override {
    headless_.reset();
    unsetenv("VELDRA_RTP");
  }
  TempFolder package_;  // an empty runtime package
};

TEST_F(MenuRealGames, OpensShowsItsListsAndCloses) {
  for (const std::string& game : FixtureGames()) {
    SCOPED_TRACE(game);
    start(FixtureGamesFolder() + game + "/");
    party().AddItems(1, 1);  // something in the bag
    openMenu();
    const std::vector<int32_t> codes(dataBase().System.MenuCommands.begin(), dataBase().System.MenuCommands.end());
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 2}));
    keepScreen("menu-" + game + "-main.png");

    command(0);
    ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItems);
    EXPECT_TRUE(menu().ItemWindow().IsOpen());
    EXPECT_EQ(menu().ItemWindow().ItemCount, party().ItemKindCount());
    keepScreen("menu-" + game + "-items.png");
    press(vk::kEscape);
    ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

    command(1);
    ASSERT_TRUE(menu().StatusWindow().Active);
    ASSERT_GT(party().MemberCount(), 0);
    ASSERT_TRUE(party().MemberAt(0)->CanAct());
    press(vk::kReturn);
    ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkills);
    EXPECT_TRUE(menu().SkillWindow().IsOpen());
    EXPECT_EQ(menu().SkillWindow().ItemCount, party().MemberAt(0)->SkillCount());
    keepScreen("menu-" + game + "-skills.png");
    press(vk::kEscape);
    press(vk::kEscape);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
    headless_.reset();
  }
}

}  // namespace
}  // namespace veldra
