// The main menu on the bundled demo game, played through the real form frame
// by frame: opened with the cancel key on the map, through every sub-screen
// by keys, checked against the party's state and against stored pictures.
// The pictures were rendered with the program's built-in font; to render them
// anew on purpose: VELDRA_UPDATE_PICTURES=1 menu_tests
#include "menu/LS_Menu.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/GameMain.h"
#include "data/StreamUtils.h"
#include "platform/FileLookup.h"
#include "engine/PngWriter.h"
#include "field/LGD_Party.h"
#include "game/GameGlobals.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/InputDevices.h"
#include "platform/KeyCodes.h"
#include "script/LGD_Scripter.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"
#include "ui/GameMessage.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
namespace vk = platform::vk;

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";
const std::string kStored = VELDRA_SOURCE_DIR "/tests/menu/pictures/";
const std::string kScreens = VELDRA_BUILD_DIR "/test-screens/";

// Demo database ids.
constexpr int32_t kAren = 1, kLise = 2;
constexpr int32_t kTonic = 1, kShortSword = 4, kOakStaff = 5;
constexpr int32_t kHealSkill = 1;

class Keys : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int key) override { return Down.count(key) != 0; }
  bool JoystickCaps(platform::JoystickCaps&) override { return false; }
  bool ReadJoystick(platform::JoystickState&) override { return false; }
  uint32_t MouseButtons() override { return 0; }
  std::set<int> Down;
};

class MenuDemo : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    headless_ = std::make_unique<test::THeadlessGame>(kDemo, keys_);
    form_ = headless_->Form.get();
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    // The intro's messages.
    for (int32_t i = 0; i < 200 && (form_->SaveData->Interpreter.IsRunning() || form_->MessageWindow->IsOpen()); ++i)
      press(vk::kReturn);
    ASSERT_FALSE(form_->SaveData->Interpreter.IsRunning());
  }

  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  // A key held for one frame, then a few frames without keys.
  void press(int key, int32_t after = 2) {
    frames(1, {key});
    frames(after);
  }
  void openMenu() {
    press(vk::kEscape, 4);
    ASSERT_EQ(GameSystem().Scene, kSceneMenu);
    ASSERT_EQ(menu().SubScreen(), TLcfMenuScene::ssMain);
  }
  // Moves the command cursor to a line and presses decision.
  void command(int32_t line) {
    while (menu().CommandWindow().CursorIndex != line) press(vk::kDown);
    press(vk::kReturn);
  }
  // The screen as a PNG, kept in the build tree and compared with the stored one.
  void expectPicture(const std::string& name) {
    fs::create_directories(kScreens);
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    const std::vector<uint8_t> png = EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width());
    WriteFileBytes(kScreens + name, png);
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(kStored + name, png);
    ASSERT_TRUE(fs::exists(kStored + name)) << "no stored picture " << name;
    EXPECT_TRUE(png == platform::ReadFileBytes(kStored + name)) << "the screen differs from " << name << " (see " << kScreens << ")";
  }

  TLcfMenuScene& menu() { return static_cast<TLcfMenuScene&>(*form_->Scenes[kSceneMenu]); }
  TLcfgPartyInfo& party() { return form_->SaveData->Party; }
  TLcfgPlayerItem& actor(int32_t id) { return form_->SaveData->Actors.ActorById(id); }

  Keys keys_;
  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

TEST_F(MenuDemo, WalksThroughEverySubScreenAndBackToTheMap) {
  // Hurt members, a tonic to spend and a sword to hand to Lise.
  actor(kAren).Hp = 5;
  actor(kLise).Hp = 3;
  party().AddItems(kTonic, 2);
  party().AddItems(kShortSword, 1);
  const int32_t liseSp = actor(kLise).Sp;

  openMenu();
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
}

}  // namespace
}  // namespace veldra
