// The main menu on the bundled demo game, played through the real form frame
// by frame: opened with the cancel key on the map, through every sub-screen
// by keys, checked against the party's state and against stored pictures.
// The pictures were rendered with the fonts of Debian's xfonts-shinonome
// 1:0.9.11-7 (bookworm); other font versions may differ and then fail here.
// To render them anew on purpose: VELDRA_UPDATE_PICTURES=1 menu_tests
#include "menu/LS_Menu.h"

#include "menu/MenuTestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using namespace test;

using MenuDemo = TMenuDemo;

TEST_F(MenuDemo, WalksThroughEverySubScreenAndBackToTheMap) {
  // Hurt members, a tonic to spend and a sword to hand to Lise.
  actor(kAren).Hp = 5;
  actor(kLise).Hp = 3;
  party().AddItems(kTonic, 2);
  party().AddItems(kShortSword, 1);
  const int32_t liseSp = actor(kLise).Sp;

  // The cancel key on the map.
  press(vk::kEscape, 4);
  ASSERT_EQ(GameSystem().Scene, kSceneMenu);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  EXPECT_EQ(menu().CommandCount(), 6);
  expectPicture("menu-main.png");

  // Items: the tonic on Aren.
  command(0);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItems);
  EXPECT_EQ(menu().ItemWindow().SelectedItem(), kTonic);
  expectPicture("menu-items.png");
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItemTarget);
  press(vk::kReturn);
  EXPECT_EQ(actor(kAren).Hp, actor(kAren).GetMaxHp());
  EXPECT_EQ(party().CountItem(kTonic), 1);
  expectPicture("menu-item-target.png");
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssItems);
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  // Skills: Lise heals herself.
  command(1);
  EXPECT_TRUE(menu().StatusWindow().Active);
  press(vk::kDown);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkills);
  EXPECT_EQ(menu().SkillWindow().SelectedSkill(), kHealSkill);
  expectPicture("menu-skills.png");
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkillTarget);
  press(vk::kDown);
  press(vk::kReturn);
  EXPECT_GT(actor(kLise).Hp, 3);
  EXPECT_EQ(actor(kLise).Sp, liseSp - 4);
  EXPECT_EQ(actor(kAren).Hp, actor(kAren).GetMaxHp());
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkills);
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  // Equipment: the sword into Lise's weapon hand, the staff back to the bag.
  const int32_t attackBefore = actor(kLise).GetAttack();
  command(2);
  press(vk::kDown);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssEquipment);
  press(vk::kReturn);  // the weapon slot
  EXPECT_TRUE(menu().EquipWindow().Active);
  EXPECT_EQ(menu().EquipWindow().Candidate(), kShortSword);
  frames(2);
  expectPicture("menu-equipment.png");
  press(vk::kReturn);
  EXPECT_EQ(actor(kLise).GetEquipment(0), kShortSword);
  EXPECT_EQ(party().CountItem(kShortSword), 0);
  EXPECT_EQ(party().CountItem(kOakStaff), 1);
  EXPECT_EQ(actor(kLise).GetAttack(), attackBefore - 4 + 8);
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  // Status: Aren, then Lise with the right key.
  command(3);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssStatus);
  expectPicture("menu-status.png");
  press(vk::kRight);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssStatus);
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  // Order: Lise first, then Aren, confirmed.
  command(4);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssOrder);
  press(vk::kDown);
  press(vk::kReturn);
  press(vk::kUp);
  press(vk::kReturn);
  EXPECT_TRUE(menu().SortWindow().ConfirmationOpen());
  expectPicture("menu-order.png");
  press(vk::kReturn);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{kLise, kAren}));

  press(vk::kEscape);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  frames(10);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

}  // namespace
}  // namespace veldra
