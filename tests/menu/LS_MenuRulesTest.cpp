// The main menu's rules on the demo game with its database changed in
// memory: refusals and their buzzer, the command list's bounds, row and order
// changes, the equipment preview, teleport and escape skills, reviving and
// half-cost skills, and the end-game question.
#include "menu/LS_Menu.h"

#include "data/DataBaseObj.h"
#include "field/LGD_Party.h"
#include "menu/LS_SaveFile.h"
#include "menu/MenuTestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;
using namespace test;

using MenuRules = TMenuDemo;

TEST_F(MenuRules, TheCommandListIsBoundedAndCommandsRefuseWithoutMembers) {
  // A count far beyond the stored codes, a code no command has, the battle time mode.
  dataBase().System.MenuCommandCount = 1000;
  dataBase().System.MenuCommands = {1, 9, 8, 7, 4};
  while (party().MemberCount() > 0) party().RemoveMember(party().Members.back());
  openMenu();
  EXPECT_EQ(menu().CommandCount(), 5);
  EXPECT_EQ(menu().CommandWindow().ItemCount, 6);
  expectPicture("menu-empty-party.png");

  command(0);  // items, with nobody to use them
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  Host.Sounds.clear();
  command(1);  // an empty line: not even a sound
  EXPECT_TRUE(Host.Sounds.empty() || Host.Sounds == std::vector<TSystemSound>{ssCursor});
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);

  const uint8_t mode = GameSystem().BattleTimeMode;
  command(2);  // the battle time mode needs nobody
  EXPECT_TRUE(lastSoundIs(ssDecision));
  EXPECT_NE(GameSystem().BattleTimeMode, mode);

  command(3);  // the order needs two members
  EXPECT_TRUE(lastSoundIs(ssBuzzer));

  GameSystem().SaveAllowed = 0;
  command(4);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  EXPECT_EQ(Host.SaveScenes, 0);
  GameSystem().SaveAllowed = 1;
  command(4);
  EXPECT_EQ(Host.SaveScenes, 1);
  // The save scene, in save mode, is to come back to the menu.
  EXPECT_EQ(GameSystem().Scene, kSceneSaveFile);
  auto& save = static_cast<TLcfSaveFileScene&>(*form_->Scenes[kSceneSaveFile]);
  EXPECT_TRUE(save.SaveMode);
  ASSERT_TRUE(save.ReturnToMenu);
  // Back from it, the menu is entered afresh on its first line and takes the flag.
  GameSystem().Scene = kSceneMenu;
  frames(1);
  EXPECT_EQ(menu().CommandWindow().CursorIndex, 0);
  EXPECT_FALSE(save.ReturnToMenu);
}

TEST_F(MenuRules, TheLastFrontRowMemberStaysInFront) {
  dataBase().System.MenuCommands = {6};
  dataBase().System.MenuCommandCount = 1;
  openMenu();
  command(0);
  chooseMember(menu().StatusWindow(), 0);
  EXPECT_EQ(actor(kAren).Row, 1);
  EXPECT_EQ(actor(kAren).RequestedRow, 1);
  command(0);
  chooseMember(menu().StatusWindow(), 1);  // Lise is the last in front
  EXPECT_EQ(actor(kLise).Row, 0);
  command(0);
  chooseMember(menu().StatusWindow(), 0);  // back to the front
  EXPECT_EQ(actor(kAren).Row, 0);
}

TEST_F(MenuRules, CancellingTheOrderTakesTheLastPlacedBackFirst) {
  party().AddMember(kDorn);
  openMenu();
  command(4);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssOrder);
  press(vk::kUp);  // Dorn, on the last line
  press(vk::kReturn);
  press(vk::kDown);  // Aren
  press(vk::kReturn);
  EXPECT_EQ(menu().SortWindow().NewOrder(), (std::array<int32_t, 4>{kDorn, kAren, 0, 0}));
  press(vk::kReturn);  // Aren's line is placed already
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  press(vk::kEscape);
  EXPECT_EQ(menu().SortWindow().NewOrder(), (std::array<int32_t, 4>{kDorn, 0, 0, 0}));
  press(vk::kEscape);
  EXPECT_EQ(menu().SortWindow().Placed(), 0);
  press(vk::kEscape);  // nothing placed: the order is left as it was
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{kAren, kLise, kDorn}));

  // Redo starts over; a full order confirmed is the new party.
  command(4);
  for (int32_t line : {2, 1, 0}) {
    while (menu().SortWindow().CursorIndex != line) press(vk::kDown);
    press(vk::kReturn);
  }
  ASSERT_TRUE(menu().SortWindow().ConfirmationOpen());
  press(vk::kDown);
  press(vk::kReturn);  // redo
  EXPECT_FALSE(menu().SortWindow().ConfirmationOpen());
  EXPECT_EQ(menu().SortWindow().Placed(), 0);
  for (int32_t line : {1, 2, 0}) {
    while (menu().SortWindow().CursorIndex != line) press(vk::kDown);
    press(vk::kReturn);
  }
  press(vk::kReturn);  // confirm
  EXPECT_EQ(party().Members, (std::vector<uint16_t>{kLise, kDorn, kAren}));
  EXPECT_EQ(form_->SaveData->Hero.CharsetIndex, actor(kLise).GetCharSetIndex());
}

TEST_F(MenuRules, ThePreviewPutsTheEquipmentBackAsItWas) {
  // Aren holds a sword that is now two-handed beside his buckler: placing
  // the preview's items one by one would drop one of them.
  dataBase().Items.Get(kShortSword).TwoHanded = 1;
  party().AddItems(kBuckler, 1);
  const auto before = actor(kAren).Equipment;
  openMenu();
  command(2);
  chooseMember(menu().StatusWindow(), 0);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssEquipment);
  press(vk::kDown);  // the shield slot
  press(vk::kReturn);
  ASSERT_TRUE(menu().EquipWindow().Active);
  EXPECT_EQ(menu().EquipWindow().Candidate(), kBuckler);
  frames(1);
  EXPECT_EQ(actor(kAren).GetEquipment(0), 0);  // the preview: the two-handed sword makes room
  press(vk::kRight);  // the empty line
  press(vk::kLeft);
  press(vk::kEscape);
  EXPECT_EQ(actor(kAren).Equipment, before);
  EXPECT_EQ(party().CountItem(kBuckler), 1);
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  EXPECT_EQ(actor(kAren).Equipment, before);
}

TEST_F(MenuRules, ACursedOrLockedSlotRefusesAndLeftAndRightWrap) {
  dataBase().Items.Get(kShortSword).Cursed = 1;
  openMenu();
  command(2);
  chooseMember(menu().StatusWindow(), 0);
  press(vk::kReturn);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  EXPECT_FALSE(menu().EquipWindow().Active);
  press(vk::kLeft);  // wraps to Lise
  EXPECT_EQ(menu().EquipWindow().Actor, &actor(kLise));
  actor(kLise).LockedEquipment = 1;
  press(vk::kRight);
  press(vk::kLeft);  // Lise again, locked: an empty list
  EXPECT_EQ(menu().EquipWindow().ItemCount, 0);
  press(vk::kReturn);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
}

TEST_F(MenuRules, TeleportSkillsGoToTheChosenPlaceAndRefuseAMissingMap) {
  TLcfSkillItem& skill = dataBase().Skills.Get(kHealSkill);
  skill.Kind = 1;
  skill.Sound.FileName = "Teleport";
  form_->SaveData->Teleport.SetTeleportLocation(1, 3, 4, false, 0);
  form_->SaveData->Teleport.SetTeleportLocation(99, 1, 1, false, 0);  // no such map
  const int32_t sp = actor(kLise).Sp;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssTeleport);
  EXPECT_EQ(menu().TeleportWindow().ItemCount, 2);
  expectPicture("menu-teleport.png");
  press(vk::kRight);
  press(vk::kReturn);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssTeleport);
  EXPECT_EQ(actor(kLise).Sp, sp);
  press(vk::kLeft);
  press(vk::kReturn);
  EXPECT_EQ(Host.Locations, std::vector<int32_t>{1});
  EXPECT_EQ(Host.Played.back(), "Teleport");
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(form_->SaveData->Hero.MapId, 1);
  EXPECT_EQ(form_->SaveData->Hero.X, 3);
  EXPECT_EQ(form_->SaveData->Hero.Y, 4);
  EXPECT_EQ(actor(kLise).Sp, sp - skill.Cost);
}

TEST_F(MenuRules, AnEscapeSkillNeedsItsLocation) {
  TLcfSkillItem& skill = dataBase().Skills.Get(kHealSkill);
  skill.Kind = 2;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(vk::kReturn);  // no escape location yet
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  press(vk::kEscape);
  press(vk::kEscape);
  ASSERT_EQ(GameSystem().Scene, kSceneField);

  TLcfgTeleportItem& escape = form_->SaveData->Teleport.EscapeLocation();
  escape.TargetMap = 1, escape.TargetX = 5, escape.TargetY = 6;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(vk::kReturn);
  EXPECT_EQ(Host.Locations, std::vector<int32_t>{0});
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(form_->SaveData->Hero.X, 5);
  EXPECT_EQ(form_->SaveData->Hero.Y, 6);
}

TEST_F(MenuRules, AReviveSkillBringsTheFallenBackWithItsStrength) {
  TLcfSkillItem& heal = dataBase().Skills.Get(kHealSkill);
  heal.Variance = 0;
  heal.Conditions.Count = 1;
  heal.Conditions.Entries = {1};  // cures death
  heal.AnimationId = 0;           // no animation: silent
  actor(kAren).Hp = 0;
  actor(kAren).AddCondition(1);
  ASSERT_FALSE(actor(kAren).IsAlive());
  const int32_t strength = heal.BasePower + actor(kLise).GetSpirit() * heal.SpiritInfluence / 40;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkillTarget);
  press(vk::kReturn);  // on Aren
  EXPECT_EQ(actor(kAren).Hp, std::min(strength, actor(kAren).GetMaxHp()));
  EXPECT_FALSE(actor(kAren).HasCondition(1));
  EXPECT_TRUE(Host.Played.empty());

  // Nothing left to do on a healthy member: the buzzer and no SP spent.
  actor(kAren).Hp = actor(kAren).GetMaxHp();
  const int32_t sp = actor(kLise).Sp;
  press(vk::kReturn);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  EXPECT_EQ(actor(kLise).Sp, sp);
}

TEST_F(MenuRules, HalfCostArmourRoundsAFixedCostUp) {
  TLcfSkillItem& heal = dataBase().Skills.Get(kHealSkill);
  heal.Cost = 5;
  heal.AnimationId = 77;  // an animation the database does not have: silent, no error
  dataBase().Items.Get(kLuckyCharm).HalfSpCost = 1;  // Lise wears it
  actor(kLise).Hp = 1;
  const int32_t sp = actor(kLise).Sp;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(vk::kReturn);
  chooseMember(menu().TargetWindow(), 1);
  EXPECT_GT(actor(kLise).Hp, 1);
  EXPECT_EQ(actor(kLise).Sp, sp - 3);
  EXPECT_TRUE(Host.Played.empty());
}

TEST_F(MenuRules, TheLastTonicLeavesTheTargetOpenAndThenBuzzes) {
  party().AddItems(kTonic, 1);
  actor(kAren).Hp = 1;
  actor(kLise).Hp = 1;
  openMenu();
  command(0);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItemTarget);
  press(vk::kReturn);
  EXPECT_GT(actor(kAren).Hp, 1);
  EXPECT_EQ(party().CountItem(kTonic), 0);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssItemTarget);
  chooseMember(menu().TargetWindow(), 1);
  EXPECT_EQ(actor(kLise).Hp, 1);
  EXPECT_TRUE(lastSoundIs(ssBuzzer));
  press(vk::kEscape);
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssItems);
  EXPECT_EQ(menu().ItemWindow().ItemCount, 0);
}

TEST_F(MenuRules, EndingTheGameAsksFirst) {
  openMenu();
  command(menu().CommandCount());
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssEndGame);
  expectPicture("menu-end-game.png");
  press(vk::kDown);
  press(vk::kReturn);  // no
  EXPECT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  command(menu().CommandCount());
  EXPECT_THROW(press(vk::kReturn), TResetRequested);
}

TEST_F(MenuRules, AnEventOpensTheMenuAndTheGameCanForbidTheKey) {
  GameSystem().MainMenuAllowed = 0;
  press(vk::kEscape, 4);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  GameSystem().MainMenuAllowed = 1;
  press(vk::kEscape, 4);
  EXPECT_EQ(GameSystem().Scene, kSceneMenu);
}

TEST_F(MenuRules, ASwitchItemTurnsItsSwitchOnAndLeavesTheMenu) {
  constexpr int32_t kEther = 2;
  TLcfItemItem& ether = dataBase().Items.Get(kEther);
  ether.Kind = 10;
  ether.SwitchId = 5;
  ether.UsableOnField = 1;
  party().AddItems(kEther, 2);
  openMenu();
  command(0);
  press(vk::kReturn);
  EXPECT_EQ(GameSystem().GetSwitch(5), 1);
  EXPECT_EQ(party().CountItem(kEther), 1);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(MenuRules, ASkillItemIsUsedByTheHighestLevelMemberWhoCanAct) {
  constexpr int32_t kHerb = 3;
  TLcfItemItem& herb = dataBase().Items.Get(kHerb);
  herb.Kind = 9;
  herb.SkillId = kHealSkill;
  TLcfSkillItem& heal = dataBase().Skills.Get(kHealSkill);
  heal.Variance = 0;
  heal.SpiritInfluence = 40;  // strength: power + the user's spirit
  actor(kLise).RaiseLevel(2, false);
  actor(kAren).Hp = 1;
  party().AddItems(kHerb, 1);
  const int32_t liseSp = actor(kLise).Sp;
  openMenu();
  command(0);
  press(vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItemTarget);
  press(vk::kReturn);  // on Aren; Lise, the higher level, casts it for free
  EXPECT_EQ(actor(kAren).Hp, std::min(actor(kAren).GetMaxHp(), 1 + heal.BasePower + actor(kLise).GetSpirit()));
  EXPECT_EQ(actor(kLise).Sp, liseSp);
  EXPECT_EQ(party().CountItem(kHerb), 0);
}

TEST_F(MenuRules, OneCursorCoversThePartyForAMedicineOfAll) {
  dataBase().Items.Get(kTonic).Scope = 1;
  party().AddItems(kTonic, 1);
  actor(kAren).Hp = 1;
  actor(kLise).Hp = 1;
  openMenu();
  command(0);
  press(platform::vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssItemTarget);
  EXPECT_EQ(menu().TargetWindow().ItemCount, 1);
  EXPECT_EQ(menu().TargetWindow().CursorHeight, 58 * 2 - 10);
  expectPicture("menu-target-all.png");
  press(platform::vk::kReturn);
  EXPECT_GT(actor(kAren).Hp, 1);
  EXPECT_GT(actor(kLise).Hp, 1);
  EXPECT_EQ(party().CountItem(kTonic), 0);
}

TEST_F(MenuRules, ASkillOnTheUserShowsItsCursorOnTheUsersRow) {
  dataBase().Skills.Get(kHealSkill).Scope = 2;
  actor(kLise).Hp = 1;
  openMenu();
  command(1);
  chooseMember(menu().StatusWindow(), 1);
  press(platform::vk::kReturn);
  ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssSkillTarget);
  EXPECT_EQ(menu().TargetWindow().ItemCount, 1);
  EXPECT_EQ(menu().TargetWindow().TopMargin, 58 * 1 + 8);
  press(platform::vk::kReturn);
  EXPECT_GT(actor(kLise).Hp, 1);
}

}  // namespace
}  // namespace veldra
