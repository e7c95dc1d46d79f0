// The field scene on the bundled demo game, driven frame by frame as the main
// loop drives it: new game, walking by keys, an action-key event, a vehicle,
// a message opened from the test with a face and a choice, and a teleport.
#include "field/LS_Field.h"

#include <filesystem>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "field/FieldWorldSupport.h"
#include "party/LGD_Player.h"
#include "data/LD_Ground.h"
#include "field/AutotileFit.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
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
const std::string kScreens = VELDRA_BUILD_DIR "/test-screens/";

class FieldScene : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    headless_ = std::make_unique<test::THeadlessGame>(kDemo, keys_);
    form_ = headless_->Form.get();
  }

  void newGame() {
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
  }
  // A new game, past its intro: the hero free in the town.
  void startInTown() {
    newGame();
    frames(30);
    finishEvents();
  }
  // From the start, two steps left and one down bring the hero beside the
  // elder; the last key only turns the hero to him.
  void walkToTheElder() {
    frames(16, {vk::kLeft});
    frames(10);
    frames(8, {vk::kDown});
    frames(10);
    frames(1, {vk::kRight});
    frames(10);
  }
  // Main-loop passes with these keys held.
  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  // A key pressed for one frame and released for another.
  void press(int key) {
    frames(1, {key});
    frames(1);
  }
  // Holds the decision key through a battle (each actor attacks the first
  // monster) until the map is back.
  void fightBattle() {
    keys_.Down = {vk::kReturn};
    for (int32_t i = 0; i < 20000 && GameSystem().Scene == kSceneBattle; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
    ASSERT_EQ(GameSystem().Scene, kSceneField);
  }
  // Presses decision until the foreground interpreter is idle (the intro's messages).
  void finishEvents() {
    for (int32_t i = 0; i < 200 && (interpreter().IsRunning() || message().IsOpen()); ++i) press(vk::kReturn);
    ASSERT_FALSE(interpreter().IsRunning());
  }
  void screenshot(const std::string& name) {
    fs::create_directories(kScreens);
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    WriteFileBytes(kScreens + name, EncodePngRgb565(screen.Width(), screen.Height(), screen.Row(0), screen.Width()));
  }
  // How many different colours the screen shows: a drawn map has many.
  size_t colours() const {
    const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
    std::set<uint16_t> seen;
    for (int32_t y = 0; y < screen.Height(); ++y)
      for (int32_t x = 0; x < screen.Width(); ++x) seen.insert(screen.Row(y)[x]);
    return seen.size();
  }

  TLcfgParty& hero() { return form_->SaveData->Hero; }
  TLcfgScripter& interpreter() { return form_->SaveData->Interpreter; }
  TLcfMessageWindow& message() { return *form_->MessageWindow; }
  TLcfFieldScene& field() { return static_cast<TLcfFieldScene&>(*form_->Scenes[kSceneField]); }

  test::TTestKeys keys_;
  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

TEST_F(FieldScene, NewGameEntersTheTownAndTheHeroWalks) {
  newGame();
  EXPECT_EQ(hero().MapId, 1);
  EXPECT_EQ(hero().X, 15);
  EXPECT_EQ(hero().Y, 12);
  frames(30);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  screenshot("field-new-game.png");
  finishEvents();
  EXPECT_GT(colours(), 8u);

  // Two steps left along the street (a step takes 8 frames at the hero's
  // speed), then one up.
  frames(16, {vk::kLeft});
  frames(10);
  EXPECT_EQ(hero().X, 13);
  frames(8, {vk::kUp});
  frames(10);
  EXPECT_EQ(hero().Y, 11);
  screenshot("field-walked.png");
}

TEST_F(FieldScene, TheDecisionKeyStartsTheEventAhead) {
  startInTown();
  frames(16, {vk::kLeft});
  frames(10);
  frames(8, {vk::kDown});
  frames(10);
  ASSERT_EQ(hero().X, 13);
  ASSERT_EQ(hero().Y, 13);
  frames(1, {vk::kRight});  // the elder blocks the way: the hero only turns
  frames(10);
  EXPECT_EQ(hero().X, 13);
  EXPECT_EQ(hero().Facing, dirRight);
  press(vk::kReturn);
  frames(60);
  EXPECT_TRUE(interpreter().IsRunning());
  EXPECT_TRUE(message().IsOpen());
  EXPECT_TRUE(GameSystem().FaceShown());
  // The elder turned to the hero while he talks.
  TLcfgMapEvent& elder = *form_->SaveData->Map.Events.GetItem(1);
  EXPECT_TRUE(elder.Locked);
  EXPECT_EQ(elder.Facing, dirLeft);
  screenshot("field-elder-talks.png");

  // The hero does not walk while the event runs.
  frames(16, {vk::kUp});
  EXPECT_EQ(hero().Y, 13);
}

TEST_F(FieldScene, TheFountainShowsItsAnimationOnTheHeroAboveTheMap) {
  startInTown();
  frames(8, {vk::kLeft});
  frames(10);
  frames(8, {vk::kUp});
  frames(10);
  ASSERT_EQ(hero().X, 14);
  ASSERT_EQ(hero().Y, 11);
  frames(1, {vk::kUp});  // the fountain: the hero only turns
  frames(4);
  press(vk::kReturn);
  const TLcfgScreen& screen = form_->SaveData->Screen;
  for (int32_t i = 0; i < 100 && !screen.AnimationPlaying; ++i) press(vk::kReturn);
  ASSERT_TRUE(screen.AnimationPlaying);
  EXPECT_EQ(screen.AnimationTarget, 10001);
  EXPECT_EQ(screen.AnimationTargetCharacter(), &hero());
  frames(3);
  screenshot("field-fountain-animation.png");
  // The event waits for the animation (five frames, ten display frames), then talks on.
  frames(10);
  EXPECT_FALSE(screen.AnimationPlaying);
  frames(30);
  EXPECT_TRUE(message().IsOpen());
  EXPECT_TRUE(interpreter().IsRunning());
}

TEST_F(FieldScene, TheEldersAdviceCallsTheBlessingAndTheBellStartsAParallelProcess) {
  startInTown();
  walkToTheElder();
  press(vk::kReturn);
  frames(60);
  press(vk::kReturn);  // the welcome is read; the three choices follow
  frames(60);
  ASSERT_TRUE(message().Active);
  press(vk::kDown);
  press(vk::kReturn);  // "Any advice?"
  bool blessed = false;
  for (int32_t i = 0; i < 40 && interpreter().IsRunning(); ++i) {
    frames(60);
    for (const std::string& line : message().Lines) blessed |= line.find("warm light") != std::string::npos;
    press(vk::kReturn);
  }
  EXPECT_TRUE(blessed) << "the common event's message";
  EXPECT_FALSE(interpreter().IsRunning());
  EXPECT_EQ(GameSystem().GetSwitch(2), 1);  // set after the call returned

  // The well's coins run as a parallel common event while switch 5 is on.
  TLcfgCommonEventItem& coins = form_->SaveData->CommonEvents.ById(3);
  frames(5);
  EXPECT_FALSE(coins.Interpreter.IsRunning());
  GameSystem().SetSwitch(5, 1);
  frames(5);
  EXPECT_TRUE(coins.Interpreter.IsRunning());
  EXPECT_TRUE(coins.Interpreter.IsWaiting());
}

TEST_F(FieldScene, AMessageTypesOutWithAFaceAndAChoice) {
  startInTown();
  TLcfgSystem& system = GameSystem();
  system.FaceName = "Faces";
  system.FaceIndex = 1;
  system.LoadFace();
  system.MessageInUse = 1;
  TLcfMessageWindow& window = message();
  window.OpenMessage();
  window.AddLine("Shall we go?");
  window.AddChoice("Yes");
  window.AddChoice("Not yet");
  auto answer = std::make_shared<std::vector<uint8_t>>(1, 0);
  window.ResultTarget = TResultTarget(answer, 0);
  window.CancelChoice = 2;
  frames(40);
  EXPECT_TRUE(window.AllShown());
  EXPECT_TRUE(window.Active);  // the choice cursor is up
  screenshot("field-message-choice.png");

  press(vk::kDown);
  press(vk::kReturn);
  frames(10);
  EXPECT_EQ((*answer)[0], 1);
  EXPECT_FALSE(window.IsOpen());
}

TEST_F(FieldScene, ATeleportReachesAnotherMap) {
  startInTown();
  field().RequestTeleport(2, 9, 10, 1);
  frames(1);
  EXPECT_EQ(hero().MapId, 2);
  EXPECT_EQ(form_->Map->Id, 2);
  EXPECT_EQ(hero().X, 9);
  EXPECT_EQ(hero().Y, 10);
  EXPECT_EQ(hero().Direction, dirUp);
  EXPECT_FALSE(field().TeleportPending());
  frames(30);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
  screenshot("field-inn.png");

  // Within the same map only the place changes.
  field().RequestTeleport(2, 4, 6, 0);
  frames(1);
  EXPECT_EQ(hero().X, 4);
  EXPECT_EQ(hero().Direction, dirUp);
}

// A teleport within the map keeps the flash and the pictures; one to another
// map ends them. Tone, shake and weather carry over; the weather and the
// pictures that scroll with the map follow the view.
TEST_F(FieldScene, ATeleportToAnotherMapEndsTheFlashAndThePictures) {
  startInTown();
  TLcfgScreen& screen = form_->SaveData->Screen;
  TLcfgPicture& pictures = form_->SaveData->Pictures;
  // The hero's damage flash and the shake reach the field through its world.
  FieldWorld().FlashScreen(31, 10, 10, 20, 6);
  EXPECT_EQ(screen.FlashLevelNow(), 20);
  EXPECT_EQ(screen.FlashFrames, 6);
  screen.ShakeX = 3;
  EXPECT_EQ(FieldWorld().ShakeX(), 3);
  auto effects = [&] {
    screen.StartFlash(31, 0, 0, 20, 0, 1);
    pictures.Item(5).PictureName = "Sign";
    pictures.Item(5).CurrentX = 100;
  };
  effects();
  screen.StartTint(150, 100, 100, 100, 0);
  screen.SetWeather(1, 2);
  screen.StartShake(3, 3, 65535, 1);
  field().RequestTeleport(1, hero().X, hero().Y + 1, 0);
  frames(1);
  EXPECT_EQ(screen.FlashLevelNow(), 20);
  EXPECT_EQ(pictures.Item(5).PictureName, "Sign");

  field().RequestTeleport(3, 10, 10, 0);  // the meadow, wide enough to scroll
  frames(1);
  EXPECT_EQ(screen.FlashLevelNow(), 0);
  EXPECT_EQ(screen.FlashMode, 0);
  EXPECT_TRUE(pictures.Item(5).PictureName.empty());
  EXPECT_EQ(screen.ToneRedNow(), 150);
  EXPECT_EQ(screen.WeatherKind, 1);
  EXPECT_EQ(screen.ShakeMode, 1);

  // The map scrolls: the weather and a picture on the map follow.
  pictures.Item(6).ScrollsWithMap = 1;
  pictures.Item(6).CurrentX = 160;
  const int32_t scrollX = form_->SaveData->Map.ScrollX, weatherX = screen.WeatherScrollX;
  form_->SaveData->Map.ScrollRight(200);
  const int32_t moved = form_->SaveData->Map.ScrollX - scrollX;
  ASSERT_EQ(moved, 200);
  EXPECT_DOUBLE_EQ(pictures.Item(6).CurrentX, 160 - moved / 16.0);
  EXPECT_EQ(screen.WeatherScrollX, ((weatherX - moved) % 5120 + 5120) % 5120);
}

// The demo's scene of them: the town's sign shows its picture while it is
// read; the meadow rains at dusk, and the town clears the sky again.
TEST_F(FieldScene, TheSignShowsItsPictureAndTheMeadowRainsAtDusk) {
  startInTown();
  TLcfgScreen& screen = form_->SaveData->Screen;
  TLcfgPictureItem& sign = form_->SaveData->Pictures.Item(1);
  frames(32, {vk::kLeft});
  frames(8, {vk::kDown});
  frames(10);
  ASSERT_EQ(hero().X, 11);
  ASSERT_EQ(hero().Y, 13);
  frames(1, {vk::kLeft});  // turns to the sign
  frames(2);
  press(vk::kReturn);
  frames(30);
  EXPECT_TRUE(sign.Shown());
  EXPECT_EQ(sign.Magnification, 100.0);
  EXPECT_EQ(sign.TopTransparency, 0.0);
  screenshot("field-sign.png");
  // Once the text is out, the key closes the message, and the picture goes with it.
  for (int32_t i = 0; i < 300 && !(message().IsReady() && message().AllShown()); ++i) frames(1);
  press(vk::kReturn);
  frames(20);
  EXPECT_FALSE(interpreter().IsRunning());
  EXPECT_FALSE(sign.Shown());

  field().RequestTeleport(3, 10, 10, 0);
  frames(200);
  EXPECT_EQ(screen.WeatherKind, TLcfgScreen::wkRain);
  EXPECT_EQ(screen.WeatherStrength, 1);
  EXPECT_EQ(screen.ToneRedNow(), 125);
  EXPECT_EQ(screen.ToneSaturationNow(), 85);
  screenshot("field-meadow-dusk-rain.png");
  field().RequestTeleport(1, 11, 18, 0);
  frames(2);
  EXPECT_EQ(screen.WeatherKind, TLcfgScreen::wkNone);
  EXPECT_EQ(screen.ToneRedNow(), 100);
}

// The meadow's cave (map 4) is generated as the party enters it: the hero
// walks from where it arrives to the way out along the floor, and the way out
// leads back to the meadow.
TEST_F(FieldScene, TheGeneratedCaveIsWalkedThrough) {
  startInTown();
  field().RequestTeleport(3, 6, 1, 1);
  frames(2);
  frames(8, {vk::kUp});  // one step onto the cave's mouth
  for (int32_t i = 0; i < 60 && hero().MapId != 4; ++i) frames(1);
  ASSERT_EQ(hero().MapId, 4);
  frames(2);
  const TLcfMap& cave = *form_->Map;
  ASSERT_TRUE(cave.GeneratorOn);
  ASSERT_EQ(std::make_pair(hero().X, hero().Y), std::make_pair(15, 11));
  const TLcfEventItem& exit = static_cast<const TLcfEventItem&>(*cave.Events.Items()[0]);
  auto floor = [&](int32_t x, int32_t y) {
    const int32_t role = LowerTileIndex(cave.Lower.GetTile(x, y));
    return role == LowerTileIndex(cave.GeneratorTile(3)) || role == LowerTileIndex(cave.GeneratorTile(4));
  };
  ASSERT_TRUE(floor(hero().X, hero().Y));

  // The shortest way over the floor, found backwards from the way out.
  const int32_t w = cave.Width;
  std::vector<int32_t> next(static_cast<size_t>(w * cave.Height), -1);
  std::vector<int32_t> open{exit.X + exit.Y * w};
  next[static_cast<size_t>(open[0])] = open[0];
  for (size_t i = 0; i < open.size(); ++i) {
    const int32_t x = open[i] % w, y = open[i] / w;
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int32_t nx = x + dx, ny = y + dy;
      if (!floor(nx, ny) || next[static_cast<size_t>(nx + ny * w)] >= 0) continue;
      next[static_cast<size_t>(nx + ny * w)] = open[i];
      open.push_back(nx + ny * w);
    }
  }
  ASSERT_GE(next[static_cast<size_t>(hero().X + hero().Y * w)], 0) << "the way out is not reachable";
  screenshot("field-cave.png");
  int32_t steps = 0, walked = 0;
  while (hero().MapId == 4) {
    ASSERT_LT(steps++, 200);
    const int32_t to = next[static_cast<size_t>(hero().X + hero().Y * w)];
    if (to == exit.X + exit.Y * w && hero().X == exit.X && hero().Y == exit.Y) {
      frames(1);  // on the way out: its teleport follows the step
      continue;
    }
    const int32_t dx = to % w - hero().X, dy = to / w - hero().Y;
    const int key = dx > 0 ? vk::kRight : dx < 0 ? vk::kLeft : dy > 0 ? vk::kDown : vk::kUp;
    ++walked;
    for (int32_t i = 0; i < 40 && hero().MapId == 4 && hero().X + hero().Y * w != to; ++i) frames(1, {key});
    ASSERT_TRUE(hero().MapId != 4 || hero().X + hero().Y * w == to) << "the hero did not get to " << to % w << ','
                                                                     << to / w;
  }
  EXPECT_GE(walked, 11 + 6);  // at least the distance from (15, 11) to (4, 17)
  frames(2);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(hero().MapId, 3);
  EXPECT_EQ(std::make_pair(hero().X, hero().Y), std::make_pair(6, 1));
}

TEST_F(FieldScene, TheHeroBoardsAndLeavesTheBoat) {
  startInTown();
  TLcfgShip& boat = form_->SaveData->Boat;
  ASSERT_EQ(boat.MapId, 1);
  // Stand west of the boat, facing it.
  hero().SetPosition(1, boat.X - 1, boat.Y);
  hero().Direction = hero().Facing = dirRight;
  frames(2);
  press(vk::kReturn);
  frames(20);
  EXPECT_EQ(hero().VehicleKind, vkBoat);
  EXPECT_TRUE(hero().Aboard);
  EXPECT_EQ(hero().X, boat.X);
  screenshot("field-boat.png");

  // Turning back to the shore and the decision key step off again.
  frames(1, {vk::kLeft});
  frames(10);
  press(vk::kReturn);
  frames(20);
  EXPECT_EQ(hero().VehicleKind, vkNone);
  EXPECT_FALSE(hero().Aboard);
  EXPECT_EQ(hero().X, boat.X - 1);
}

TEST_F(FieldScene, TheAirshipTakesOffFliesAndLands) {
  startInTown();
  TLcfgShip& airship = form_->SaveData->Airship;
  ASSERT_EQ(airship.MapId, 3);
  field().RequestTeleport(3, airship.X, airship.Y, 0);
  frames(30);
  press(vk::kReturn);
  EXPECT_EQ(hero().VehicleKind, vkAirship);
  EXPECT_TRUE(airship.Aloft);
  frames(40);  // the climb takes 32 frames
  EXPECT_EQ(airship.AscentRemaining, 0);
  const int32_t x = hero().X, y = hero().Y;
  frames(16, {vk::kUp});  // faster than on foot, over whatever lies below
  frames(10);
  EXPECT_EQ(hero().Y, y - 4);
  EXPECT_EQ(airship.X, x);
  EXPECT_EQ(airship.Y, hero().Y);
  screenshot("field-airship.png");

  // Back over the take-off tile, where it may land.
  frames(16, {vk::kDown});
  frames(10);
  press(vk::kReturn);
  frames(40);
  EXPECT_EQ(hero().VehicleKind, vkNone);
  EXPECT_FALSE(airship.Aloft);
  EXPECT_EQ(hero().Facing, dirDown);
}

TEST_F(FieldScene, ATeleportLocationTakesThePartyOffItsVehicle) {
  startInTown();
  TLcfgShip& boat = form_->SaveData->Boat;
  hero().SetPosition(1, boat.X - 1, boat.Y);
  hero().Direction = hero().Facing = dirRight;
  frames(2);
  press(vk::kReturn);
  frames(20);
  ASSERT_EQ(hero().VehicleKind, vkBoat);

  TLcfgTeleport& places = form_->SaveData->Teleport;
  places.SetTeleportLocation(3, 18, 22, true, 4);
  places.UseLocation(*places.Find(3));
  EXPECT_EQ(hero().VehicleKind, vkNone);
  EXPECT_EQ(hero().MapId, 3);
  EXPECT_EQ(hero().Y, 22);
  EXPECT_EQ(hero().Facing, dirDown);
  EXPECT_EQ(GameSystem().GetSwitch(4), 1);
  EXPECT_EQ(boat.MapId, 1);  // the boat stays where it was left
}

TEST_F(FieldScene, TheLookoutsCutSceneWalksFadesAndBringsTheHeroBack) {
  startInTown();
  frames(16, {vk::kRight});  // onto the lookout at x 17
  frames(2);                 // the step ends, the touch starts the event and its route
  ASSERT_EQ(hero().X, 18);
  EXPECT_TRUE(interpreter().IsRunning());
  EXPECT_TRUE(hero().ForcedRouteActive);
  bool black = false;
  for (int32_t i = 0; i < 300 && interpreter().IsRunning(); ++i) {
    frames(1);
    if (form_->NimbusDraw->ScreenBoard.Brightness == 0) {
      black = true;
      if (hero().X != 15) EXPECT_EQ(hero().X, 19);  // the route's end, before the teleport
    }
  }
  EXPECT_FALSE(interpreter().IsRunning());
  EXPECT_TRUE(black);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
  EXPECT_EQ(hero().X, 15);
  EXPECT_EQ(hero().Y, 12);
  EXPECT_EQ(hero().Facing, dirDown);
  EXPECT_FALSE(hero().ForcedRouteActive);
  EXPECT_TRUE(GameSystem().GetSwitch(8));
  // Once seen, the lookout stays quiet.
  frames(16, {vk::kRight});
  frames(10);
  EXPECT_EQ(hero().X, 17);
  EXPECT_FALSE(interpreter().IsRunning());
}

TEST_F(FieldScene, ATeleportIntoTheDarkStaysDark) {
  startInTown();
  form_->NimbusDraw->ScreenBoard.Brightness = 0;  // as after an erase command
  field().RequestTeleport(3, 10, 10, 0);
  frames(5);
  EXPECT_EQ(hero().MapId, 3);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 0);
}

TEST_F(FieldScene, AnEncounterStartsABattleOfTheTerrainsSpecialKind) {
  startInTown();
  field().RequestTeleport(3, 10, 10, 0);  // the meadow, where troops roam
  frames(30);
  ASSERT_EQ(hero().MapId, 3);
  TLcfGroundItem& terrain = *const_cast<TLcfDataBase&>(GameDataBase()).Terrain.Find(hero().TerrainUnder());
  struct Case {
    int32_t flags, initiative, backAttack, condition;
  } cases[] = {{0, 100, 100, 0}, {gsInitiative, 100, 100, 1}, {gsBackAttack, 0, 100, 2},
               {gsInitiative | gsBackAttack, 0, 100, 2}, {gsInitiative, 0, 0, 0}};
  for (const Case& c : cases) {
    terrain.SpecialBattles = c.flags;
    terrain.InitiativeChance = c.initiative;
    terrain.BackAttackChance = c.backAttack;
    const std::string music = GameSystem().CurrentMusic.FileName;
    GameSystem().MapBattleBackdrop.clear();  // the meadow's own backdrop would leave the terrain out
    hero().EncounterPending = 1;
    ASSERT_TRUE(form_->RunFrame());
    const TBattleRequest& request = form_->BattleRequest;
    EXPECT_GE(request.TroopId, 1);
    EXPECT_EQ(request.TerrainId, hero().TerrainUnder());
    EXPECT_EQ(request.Condition, c.condition) << "flags " << c.flags;
    for (int32_t i = 0; i < form_->SaveData->Party.MemberCount(); ++i) form_->SaveData->Party.MemberAt(i)->FullRecover();
    fightBattle();
    frames(1);
    EXPECT_EQ(GameSystem().CurrentMusic.FileName, music);
    EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
  }
}

TEST_F(FieldScene, TheMapMusicComesBackAfterABattleWithoutFadingIn) {
  startInTown();
  field().RequestTeleport(3, 10, 10, 0);  // the meadow, where troops roam
  frames(30);
  ASSERT_EQ(hero().MapId, 3);
  TLcfgSystem& system = GameSystem();
  system.CurrentMusic.FadeIn = 2500;  // as the map's music was started
  const std::string music = system.CurrentMusic.FileName;
  ASSERT_FALSE(music.empty());
  hero().EncounterPending = 1;
  frames(1);
  ASSERT_EQ(system.Scene, kSceneBattle);
  fightBattle();
  EXPECT_EQ(system.BattleReturnMusic.FadeIn, 2500);
  EXPECT_EQ(system.CurrentMusic.FileName, music);
  EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
}

TEST_F(FieldScene, AFallenPartyEndsTheGame) {
  startInTown();
  TLcfgPartyInfo& party = form_->SaveData->Party;
  ASSERT_GT(party.MemberCount(), 0);
  field().CheckGameOver();
  EXPECT_EQ(GameSystem().Scene, kSceneField);  // someone still stands

  message().OpenMessage();
  message().AddLine("Ouch");
  frames(20);
  for (int32_t i = 0; i < party.MemberCount(); ++i) party.MemberAt(i)->LoseHp(100000, true);
  field().CheckGameOver();
  EXPECT_FALSE(message().IsOpen());  // it closed before the game ended
  EXPECT_EQ(GameSystem().Scene, kSceneGameOver);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 0);
}

TEST_F(FieldScene, TheInnHealsAndWaitsAtMostTenSeconds) {
  startInTown();
  TLcfgPartyInfo& party = form_->SaveData->Party;
  TLcfgPlayerItem& first = *party.MemberAt(0);
  first.LoseHp(first.GetMaxHp() / 2, false);
  const uint32_t before = headless_->Os->Clock->ElapsedMs();
  field().RestAtInn();
  EXPECT_EQ(first.Hp, first.GetMaxHp());
  // Ten seconds of music at most, and the fades around it.
  EXPECT_LE(headless_->Os->Clock->ElapsedMs() - before, 10000u + 1500u);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
}

}  // namespace
}  // namespace veldra
