// The battle scene on the bundled demo game, driven frame by frame as the main
// loop drives it: a random encounter in the meadow fought with the keys, the
// Stone Golem's troop as an event battle with its victory, escape and defeat
// branches and its troop events, a battle in which no actor can act, and the
// debug screen opened from a battle.
#include "battle/LS_Battle.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/GameMain.h"
#include "app/SaveData.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "engine/NimbusDraw.h"
#include "engine/PngWriter.h"
#include "field/FieldPictures.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Screen.h"
#include "field/LS_Field.h"
#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/FileLookup.h"
#include "platform/KeyCodes.h"
#include "script/LGD_Scripter.h"
#include "field/FieldWorldSupport.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"
#include "ui/GameMessage.h"

namespace veldra {
namespace {

namespace vk = platform::vk;

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";
constexpr int32_t kGolemTroop = 4;
constexpr int32_t kGolemRousesSwitch = 9;  // set by the glowing stone, cleared by the golem's turn-2 line
// Switches beyond the demo's own, set by the branches of the test's battle event.
constexpr int32_t kVictorySwitch = 41, kEscapeSwitch = 42, kDefeatSwitch = 43, kAfterSwitch = 44;

struct TLine {
  int32_t Code, Indent;
  std::vector<int32_t> Params;
};

TLine switchOn(int32_t id, int32_t indent) { return {scControlSwitches, indent, {0, id, id, 0}}; }

// The event battle of `troop` with its three branches; each sets its switch.
// `escape`: 0 not allowed, 1 allowed and ends the event, 2 its own branch.
std::vector<TLine> eventBattle(int32_t troop, int32_t escape, bool defeatBranch, bool firstStrike) {
  return {{scStartEventBattle, 0, {0, troop, 0, escape, defeatBranch ? 1 : 0, firstStrike ? 1 : 0, 0}},
                   {scBattleVictoryCase, 0, {}},
                   switchOn(kVictorySwitch, 1),
                   {scBlockEnd, 1, {}},
                   {scBattleEscapeCase, 0, {}},
                   switchOn(kEscapeSwitch, 1),
                   {scBlockEnd, 1, {}},
                   {scBattleDefeatCase, 0, {}},
                   switchOn(kDefeatSwitch, 1),
                   {scBlockEnd, 1, {}},
                   {scBattleCasesEnd, 0, {}},
                   switchOn(kAfterSwitch, 0),
                   {0, 0, {}}};
}

class BattleScene : public testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    headless_ = std::make_unique<test::THeadlessGame>(kDemo, keys_);
    form_ = headless_->Form.get();
    GameSystem().Scene = kSceneField;
    form_->SaveData->NewGame(*form_->MapTree);
    frames(30);
    for (int32_t i = 0; i < 200 && (interpreter().IsRunning() || form_->MessageWindow->IsOpen()); ++i) {
      frames(1, {vk::kReturn});
      frames(1);
    }
  }

  void frames(int32_t n, std::set<int> held = {}) {
    keys_.Down = std::move(held);
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame());
    keys_.Down.clear();
  }
  // Frames with `held` until the map is back (or the frame bound is reached).
  int32_t untilTheMap(std::set<int> held = {vk::kReturn}, int32_t bound = 20000) {
    int32_t n = 0;
    keys_.Down = std::move(held);
    for (; n < bound && GameSystem().Scene == kSceneBattle; ++n)
      if (!form_->RunFrame()) break;
    keys_.Down.clear();
    return n;
  }
  void startEvent(const std::vector<TLine>& lines) {
    pushEvent(lines);
    frames(1);
    ASSERT_EQ(GameSystem().Scene, kSceneBattle);
  }
  void pushEvent(const std::vector<TLine>& lines) {
    TLcfEventScriptList script;
    for (const TLine& l : lines) {
      TLcfEventScriptLine& line = script.Add();
      line.Code = l.Code;
      line.Indent = l.Indent;
      line.Params = l.Params;
    }
    interpreter().Push(0, script);
  }
  void goToTheMeadow() {
    static_cast<TLcfFieldScene&>(*form_->Scenes[kSceneField]).RequestTeleport(3, 12, 13, 0);  // on open grass
    frames(30);
    ASSERT_EQ(form_->SaveData->Hero.MapId, 3);
  }

  TLcfBattleScene& battle() { return static_cast<TLcfBattleScene&>(*form_->Scenes[kSceneBattle]); }
  TLcfgScripter& interpreter() { return form_->SaveData->Interpreter; }
  TLcfgPartyInfo& party() { return form_->SaveData->Party; }
  bool on(int32_t id) { return GameSystem().GetSwitch(id) != 0; }

  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
  test::TTestKeys keys_;
};

TEST_F(BattleScene, AWalkInTheMeadowMeetsATroopWonWithTheKeysAndTheMapComesBackWithItsMusic) {
  goToTheMeadow();
  TLcfgSystem& system = GameSystem();
  const std::string music = system.CurrentMusic.FileName;
  ASSERT_FALSE(music.empty());
  std::vector<int32_t> exp;
  for (int32_t i = 0; i < party().MemberCount(); ++i) exp.push_back(party().MemberAt(i)->Exp);
  const int32_t gold = party().Gold;
  // A walk back and forth until a troop comes.
  for (int32_t i = 0; i < 100 && system.Scene == kSceneField; ++i) {
    keys_.Down = {i % 2 == 0 ? vk::kRight : vk::kLeft};
    for (int32_t f = 0; f < 48 && system.Scene == kSceneField; ++f) ASSERT_TRUE(form_->RunFrame());
  }
  keys_.Down.clear();
  ASSERT_EQ(system.Scene, kSceneBattle) << "steps taken: " << party().Steps;
  ASSERT_TRUE(battle().Running());
  EXPECT_EQ(system.CurrentMusic.FileName, system.GetMusic(smBattle).FileName);

  // The first command of each actor (attack) is remembered, with its target.
  keys_.Down = {vk::kReturn};
  for (int32_t i = 0; i < 5000 && battle().LastCommandActor <= 0; ++i) ASSERT_TRUE(form_->RunFrame());
  ASSERT_GT(battle().LastCommandActor, 0);
  EXPECT_EQ(battle().LastBattleCommand(battle().LastCommandActor), 1);
  EXPECT_EQ(battle().LastTargetKind, tkOneMonster);
  EXPECT_EQ(battle().LastTargetIndex, 0);

  EXPECT_LT(untilTheMap(), 20000);
  ASSERT_EQ(system.Scene, kSceneField);
  EXPECT_FALSE(battle().Running());
  EXPECT_EQ(party().Victories, 1);
  EXPECT_EQ(party().Battles, 1);
  EXPECT_GT(party().Gold, gold);
  for (int32_t i = 0; i < party().MemberCount(); ++i)
    if (party().MemberAt(i)->Hp > 0) EXPECT_GT(party().MemberAt(i)->Exp, exp[static_cast<size_t>(i)]);
  EXPECT_EQ(system.CurrentMusic.FileName, music);
  EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
  EXPECT_EQ(form_->NimbusDraw->ScreenBoard.Brightness, 100);
}

TEST_F(BattleScene, TheGolemEventBattleTakesTheBranchOfItsOutcome) {
  struct Case {
    const char* Name;
    int32_t Expected;  // the switch of the branch taken
  } cases[] = {{"victory", kVictorySwitch}, {"defeat", kDefeatSwitch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch, kAfterSwitch}) GameSystem().SetSwitch(id, 0);
    for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->FullRecover();
    startEvent(eventBattle(kGolemTroop, 0, true, false));
    frames(5);
    TBattleRules* rules = battle().Rules();
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->Troop.TroopId(), kGolemTroop);
    if (c.Expected == kVictorySwitch) {
      for (int32_t i = 0; i < rules->Troop.Size(); ++i) rules->Troop.MonsterAt(i).LoseHp(1000000, true);
    } else {
      for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->LoseHp(1000000, true);
    }
    EXPECT_LT(untilTheMap({}), 2000);
    ASSERT_EQ(GameSystem().Scene, kSceneField);  // a defeat the event handles is no game over
    frames(10);
    for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch}) EXPECT_EQ(on(id), id == c.Expected) << id;
    EXPECT_TRUE(on(kAfterSwitch));
  }
}

TEST_F(BattleScene, TheGolemSpeaksOnceFromTurnTwoAndMendsItselfAfterEachActionAtHalfHp) {
  GameSystem().SetSwitch(kGolemRousesSwitch, 1);
  startEvent(eventBattle(kGolemTroop, 0, true, false));
  frames(5);
  TLcfgMonsterItem& golem = battle().Rules()->Troop.MonsterAt(0);
  // Held at half HP or below, and the party kept standing, for the golem's first turns.
  golem.Hp = 150;
  std::set<std::string> shown;
  std::vector<int32_t> mendings;
  int32_t animations = 0;  // started on the golem in the frame it was mended
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) {
    const TBattleAnimationPlayer& player = battle().TroopPlayer();
    if (golem.Hp > 150 && player.Playing && player.Tick <= 1 && player.AnimationId == 1 &&
        player.Targets == std::vector<TLcfgUnitItem*>{&golem})
      ++animations;
    const TLcfMessageWindow& window = *form_->MessageWindow;
    if (window.IsOpen() && !window.Lines.empty()) shown.insert(window.Lines[0]);
    if (golem.Hp > 150) mendings.push_back(golem.Hp - 150);
    golem.Hp = 150;
    for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->FullRecover();
    // The decision key on every other frame, also inside the battle's own waits.
    keys_.Down = keys_.Down.empty() ? std::set<int>{vk::kReturn} : std::set<int>{};
  };
  for (int32_t i = 0; i < 6000 && golem.TurnCount < 4; ++i) ASSERT_TRUE(form_->RunFrame());
  keys_.Down.clear();
  form_->NimbusDraw->OnFrameWaited = nullptr;
  ASSERT_GE(golem.TurnCount, 4);
  EXPECT_FALSE(on(kGolemRousesSwitch)) << "the turn-2 line switched itself off";
  EXPECT_TRUE(shown.count("The golem's eyes flare. The ground shakes!"));
  // One mending after each of the golem's actions; the last turn may not have acted yet.
  EXPECT_GE(animations, golem.TurnCount - 1);
  EXPECT_LE(animations, golem.TurnCount);
  EXPECT_EQ(mendings, std::vector<int32_t>(static_cast<size_t>(animations), 15));
}

TEST_F(BattleScene, ATroopEventAtTheStartAbortsTheBattleOrMakesThePartyFlee) {
  struct Case {
    const char* Name;
    TLine Command;
    int32_t Branch;  // the switch of the branch taken, 0 none
  } cases[] = {{"abort", {scAbortBattle, 0, {}}, 0}, {"flee", {scForceFlee, 0, {0, 0, 0}}, kEscapeSwitch}};
  TLcfMonGroupItem& slimes = *const_cast<TLcfDataBase&>(GameDataBase()).Troops.Find(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch, kAfterSwitch}) GameSystem().SetSwitch(id, 0);
    slimes.Pages.Clear();
    TLcfBattleEventPageItem& page = slimes.Pages.Add();
    page.Trigger.Flags = 1 << TLcfBattleEventTrigger::btVariable;  // variable 1 at least 0
    page.Script.Clear();
    TLcfEventScriptLine& line = page.Script.AddLine();
    line.Code = c.Command.Code;
    line.Params = c.Command.Params;
    page.Script.AddLine().Code = scEnd;
    const int32_t battles = party().Battles;
    pushEvent(eventBattle(1, 2, true, false));
    frames(1);  // the battle starts, and its first troop event ends it
    EXPECT_LT(untilTheMap({}, 600), 600);
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    frames(10);
    EXPECT_EQ(party().Battles, battles + 1);
    for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch}) EXPECT_EQ(on(id), id == c.Branch) << id;
    EXPECT_TRUE(on(kAfterSwitch));
  }
}

// A troop event that shows a hidden member during the battle puts it into the
// traditional layout's list of monsters at once, not only after the next action.
TEST_F(BattleScene, AMonsterShownByATroopEventJoinsTheMonsterListAtOnce) {
  constexpr int32_t kShowSwitch = 45;
  TLcfMonGroupItem& slimes = *const_cast<TLcfDataBase&>(GameDataBase()).Troops.Find(1);
  ASSERT_GE(slimes.Members.Count(), 2);
  slimes.Member(1)->Hidden = 1;
  slimes.Pages.Clear();
  TLcfBattleEventPageItem& page = slimes.Pages.Add();
  // At the beginning of the leader's turn, once the switch is on.
  page.Trigger.Flags = 1 << TLcfBattleEventTrigger::btSwitchA | 1 << TLcfBattleEventTrigger::btActorTurn;
  page.Trigger.SwitchA = kShowSwitch;
  page.Trigger.ActorTurnId = party().MemberAt(0)->Id;
  page.Trigger.ActorTurnInterval = 1;
  page.Trigger.ActorTurnFirst = 0;
  page.Script.Clear();
  TLcfEventScriptLine& line = page.Script.AddLine();
  line.Code = scShowHiddenMonster;
  line.Params = {1};
  page.Script.AddLine().Code = scEnd;
  GameSystem().SetSwitch(kShowSwitch, 0);
  startEvent(eventBattle(1, 1, false, false));
  frames(120);
  ASSERT_EQ(battle().Layout(), 0);
  const TLcfgMonsterItem& shown = battle().Rules()->Troop.MonsterAt(1);
  ASSERT_FALSE(shown.IsAlive());
  GameSystem().SetSwitch(kShowSwitch, 1);
  auto listed = [&] {
    const auto& lines = battle().MonsterWindow().Lines();
    return std::any_of(lines.begin(), lines.end(), [](const TBattleListLine& l) { return l.Value == 1; });
  };
  // Counted in every frame the battle waits for, its own waits inside a turn too.
  int32_t frame = 0, shownAt = -1, listedAt = -1;
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) {
    ++frame;
    if (shownAt < 0 && shown.IsAlive()) shownAt = frame;
    if (listedAt < 0 && listed()) listedAt = frame;
    keys_.Down = keys_.Down.empty() ? std::set<int>{vk::kReturn} : std::set<int>{};
  };
  for (int32_t i = 0; i < 3000 && listedAt < 0 && GameSystem().Scene == kSceneBattle; ++i)
    ASSERT_TRUE(form_->RunFrame());
  form_->NimbusDraw->OnFrameWaited = nullptr;
  keys_.Down.clear();
  ASSERT_GE(shownAt, 0) << "the page never ran";
  EXPECT_GE(listedAt, shownAt);
  EXPECT_LE(listedAt, shownAt + 2) << "listed only " << listedAt - shownAt << " frames after it was shown";
}

// A troop event that changes the party mid-battle: the newcomer is seated as
// at the battle's start (place, gauge, a row in the status window); one who
// leaves is out of the queues, and the battle goes on to its end.
TEST_F(BattleScene, ATroopEventThatChangesThePartySeatsItAgain) {
  constexpr int32_t kJoinSwitch = 46;
  TLcfMonGroupItem& slimes = *const_cast<TLcfDataBase&>(GameDataBase()).Troops.Find(1);
  slimes.Pages.Clear();
  TLcfBattleEventPageItem& page = slimes.Pages.Add();
  page.Trigger.Flags = 1 << TLcfBattleEventTrigger::btSwitchA;
  page.Trigger.SwitchA = kJoinSwitch;
  page.Script.Clear();
  for (auto [operation, actor] : {std::pair{0, 3}, std::pair{1, 1}}) {
    TLcfEventScriptLine& line = page.Script.AddLine();
    line.Code = scChangeParty;
    line.Params = {operation, 0, actor};
  }
  TLcfEventScriptLine& off = page.Script.AddLine();
  off.Code = scControlSwitches;
  off.Params = {0, kJoinSwitch, kJoinSwitch, 1};
  page.Script.AddLine().Code = scEnd;
  ASSERT_EQ(party().MemberCount(), 2);
  ASSERT_EQ(party().MemberAt(0)->Id, 1);
  GameSystem().SetSwitch(kJoinSwitch, 1);
  startEvent(eventBattle(1, 1, false, false));
  frames(150);
  ASSERT_EQ(party().MemberCount(), 2);
  const TLcfgPlayerItem& lise = *party().MemberAt(1);
  ASSERT_EQ(lise.Id, 3);
  EXPECT_EQ(battle().StatusWindow().ItemCount, 2);
  EXPECT_GE(lise.X, 24);
  EXPECT_EQ(lise.HomeX, lise.X);
  EXPECT_EQ(lise.HomeY, lise.Y);
  EXPECT_NE(std::make_pair(lise.X, lise.Y), std::make_pair(party().MemberAt(0)->X, party().MemberAt(0)->Y));
  EXPECT_GT(lise.Gauge, 0) << "a normal battle's starting gauge";
  for (int32_t index : battle().ReadyQueue()) EXPECT_LT(index, 2);
  EXPECT_LT(untilTheMap(), 20000);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(BattleScene, F9InATestPlayBattleOpensTheDebugScreenAndTheBattleGoesOn) {
  Startup().IsTestPlay = true;
  startEvent(eventBattle(kGolemTroop, 0, true, false));
  frames(5);
  ASSERT_TRUE(battle().Running());
  const int32_t before = GameSystem().GetSwitch(1);
  // Inside the screen's own loop: into the list, flip switch 1, back out twice.
  const std::vector<std::set<int>> keys = {{}, {vk::kReturn}, {}, {vk::kReturn}, {}, {vk::kEscape}, {}, {vk::kEscape}};
  size_t step = 0;
  bool debugSeen = false;
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) {
    debugSeen = debugSeen || GameSystem().Scene == kSceneDebug;
    keys_.Down = step < keys.size() ? keys[step++] : std::set<int>{vk::kEscape};
  };
  keys_.Down = {vk::kF9};
  ASSERT_TRUE(form_->RunFrame());
  form_->NimbusDraw->OnFrameWaited = nullptr;
  keys_.Down.clear();
  EXPECT_TRUE(debugSeen);
  EXPECT_EQ(GameSystem().Scene, kSceneBattle);
  EXPECT_TRUE(battle().Running());
  EXPECT_NE(GameSystem().GetSwitch(1), before);
  frames(10);
  EXPECT_EQ(GameSystem().Scene, kSceneBattle);
  Startup().IsTestPlay = false;
}

TEST_F(BattleScene, TheVictoryReportsTheRewardsAndTheyArrive) {
  const int32_t gold = party().Gold;
  const int32_t charms = party().CountItem(9);
  startEvent(eventBattle(kGolemTroop, 0, true, false));
  frames(5);
  battle().Rules()->Troop.MonsterAt(0).LoseHp(1000000, true);
  // The report shows within one frame of the main loop: watch every frame waited.
  std::vector<std::string> shown;
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) {
    if (battle().MessageWindow().LineCount() > static_cast<int32_t>(shown.size())) shown = battle().MessageWindow().Lines();
  };
  // The Stone Golem: 120 experience, 200 gold and its Lucky Charm, always dropped.
  const std::vector<std::string> expected = {"Victory!", "120 experience gained.",
                                             "200" + GameDataBase().Vocabulary.Term(95) + " coins found.",
                                             "Found Lucky Charm!"};
  untilTheMap({});
  form_->NimbusDraw->OnFrameWaited = nullptr;
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(party().Gold, gold + 200);
  EXPECT_EQ(party().CountItem(9), charms + 1);
}

TEST_F(BattleScene, TheTargetChoiceShowsTheConditionsOfTheMonsterUnderTheCursor) {
  TLcfStatusItem& dazed = const_cast<TLcfDataBase&>(GameDataBase()).Conditions.Obtain(2);
  dazed.Name = "Dazed";
  dazed.Color = 4;
  startEvent(eventBattle(1, 0, true, true));  // two slimes; the party strikes first
  for (int32_t i = 0; i < 600 && battle().Phase() != 2; ++i) frames(1);
  ASSERT_EQ(battle().Phase(), 2);
  battle().Rules()->Troop.MonsterAt(1).AddCondition(2);
  frames(10);
  frames(1, {vk::kReturn});  // attack
  frames(10);
  EXPECT_FALSE(battle().ConditionLine().IsOpen());  // the first slime holds none
  frames(1, {vk::kDown});
  frames(2);
  EXPECT_TRUE(battle().ConditionLine().IsOpen());
  frames(1, {vk::kEscape});
  frames(2);
  EXPECT_FALSE(battle().ConditionLine().IsOpen());
}

TEST_F(BattleScene, TheRunCommandEscapesAFirstStrikeBattle) {
  struct Case {
    int32_t EscapeMode;
    bool Branch, After;  // the escape branch and the line after the cases run
  } cases[] = {{2, true, true}, {1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.EscapeMode);
    for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch, kAfterSwitch}) GameSystem().SetSwitch(id, 0);
    startEvent(eventBattle(kGolemTroop, c.EscapeMode, false, true));
    for (int32_t i = 0; i < 600 && battle().Phase() != 2; ++i) frames(1);
    ASSERT_EQ(battle().Phase(), 2);
    frames(10);
    for (int32_t i = 0; i < 4; ++i) {  // Attack, Skills, Defend, Items, Run
      frames(1, {vk::kDown});
      frames(1);
    }
    frames(1, {vk::kReturn});
    EXPECT_LT(untilTheMap({}), 600);
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    frames(10);
    EXPECT_EQ(party().Escapes, c.EscapeMode == 2 ? 1 : 2);
    EXPECT_EQ(on(kEscapeSwitch), c.Branch);
    EXPECT_EQ(on(kAfterSwitch), c.After);
    EXPECT_FALSE(on(kVictorySwitch));
  }
}

TEST_F(BattleScene, AConditionOutsideTheFiveKnownOnesIsANormalBattle) {
  for (int32_t condition : {-1, 5, 99}) {
    std::vector<TLine> lines = eventBattle(kGolemTroop, 0, true, false);
    lines[0].Params[6] = condition;
    startEvent(lines);
    frames(2);
    ASSERT_NE(battle().Rules(), nullptr);
    EXPECT_EQ(battle().Rules()->Formation, 0) << condition;
    for (int32_t i = 0; i < battle().Rules()->Troop.Size(); ++i) battle().Rules()->Troop.MonsterAt(i).LoseHp(1000000, true);
    untilTheMap({});
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    frames(10);
  }
}

TEST_F(BattleScene, ATimerRunningOutInBattleAbortsIt) {
  party().SetTimer(0, 2);
  party().StartTimer(0, true, true);
  startEvent(eventBattle(kGolemTroop, 0, true, false));
  EXPECT_LT(untilTheMap({}, 2000), 2000);
  ASSERT_EQ(GameSystem().Scene, kSceneField);
  frames(10);
  // Counted as a battle, but none of the three branches is taken.
  EXPECT_EQ(party().Battles, 1);
  EXPECT_EQ(party().Victories + party().Escapes + party().Defeats, 0);
  for (int32_t id : {kVictorySwitch, kEscapeSwitch, kDefeatSwitch}) EXPECT_FALSE(on(id)) << id;
  EXPECT_TRUE(on(kAfterSwitch));
}

TEST_F(BattleScene, AnEncounterLostEndsTheGame) {
  goToTheMeadow();
  form_->SaveData->Hero.EncounterPending = 1;
  frames(1);
  ASSERT_EQ(GameSystem().Scene, kSceneBattle);
  for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->LoseHp(1000000, true);
  untilTheMap({}, 2000);
  EXPECT_EQ(GameSystem().Scene, kSceneGameOver);
}

TEST_F(BattleScene, AnEncounterLostWithDefeatHandlingSendsThePartyToItsPlace) {
  TLcfBattle& settings = const_cast<TLcfDataBase&>(GameDataBase()).BattleSettings;
  settings.DefeatHandling = 1;
  settings.DefeatTeleport = 1;
  settings.DefeatMap = 1;
  settings.DefeatX = 5;
  settings.DefeatY = 6;
  settings.DefeatDirection = 2;
  goToTheMeadow();
  form_->SaveData->Hero.EncounterPending = 1;
  frames(1);
  ASSERT_EQ(GameSystem().Scene, kSceneBattle);
  for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->LoseHp(1000000, true);
  untilTheMap({}, 2000);
  ASSERT_EQ(GameSystem().Scene, kSceneField);
  frames(30);
  EXPECT_EQ(party().Defeats, 1);
  const TLcfgParty& hero = form_->SaveData->Hero;
  EXPECT_EQ(hero.MapId, 1);
  EXPECT_EQ(hero.X, 5);
  EXPECT_EQ(hero.Y, 6);
}

TEST_F(BattleScene, TheAlternativeAndGaugeLayoutsAskForTheFightFirst) {
  goToTheMeadow();
  for (int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    const_cast<TLcfDataBase&>(GameDataBase()).BattleSettings.Layout = layout;
    for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->FullRecover();
    const int32_t victories = party().Victories;
    form_->SaveData->Hero.EncounterPending = 1;
    frames(1);
    ASSERT_EQ(GameSystem().Scene, kSceneBattle);
    frames(300);
    EXPECT_EQ(battle().Phase(), 0);  // the party command waits for its key
    EXPECT_LT(untilTheMap(), 20000);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
    EXPECT_EQ(party().Victories, victories + 1);
    frames(10);
  }
}

// Outside the traditional layout the party command and the status window
// slide 72 pixels to the left, 8 a frame, once the fight is chosen, and back
// when the player cancels from the status window; meanwhile the actor under
// the status cursor flashes as the cursor comes to it and every 30 frames.
TEST_F(BattleScene, TheWindowsSlideAsideForTheFightAndBackAndTheSelectedActorFlashes) {
  struct Step {
    int32_t StatusX, CommandX;  // CommandX of a closed party command: kClosed
    int32_t Phase;
    bool CommandActive;
  };
  constexpr int32_t kClosed = 1000;
  const std::vector<Step> aside = {{68, -8, 0, false},  {60, -16, 0, false}, {52, -24, 0, false},
                                   {44, -32, 0, false}, {36, -40, 0, false}, {28, -48, 0, false},
                                   {20, -56, 0, false}, {12, -64, 0, false}, {4, kClosed, 1, false}};
  const std::vector<Step> back = {{12, -64, 0, false}, {20, -56, 0, false}, {28, -48, 0, false},
                                  {36, -40, 0, false}, {44, -32, 0, false}, {52, -24, 0, false},
                                  {60, -16, 0, false}, {68, -8, 0, false},  {76, 0, 0, true}};
  for (int32_t layout : {1, 2}) {
    SCOPED_TRACE(layout);
    const_cast<TLcfDataBase&>(GameDataBase()).BattleSettings.Layout = layout;
    startEvent(eventBattle(kGolemTroop, 0, true, false));
    for (int32_t i = 0; i < 200 && !battle().PartyCommandWindow().IsReady(); ++i) frames(1);
    ASSERT_TRUE(battle().PartyCommandWindow().IsReady());
    battle().MonstersMayAct = false;
    ASSERT_GE(party().MemberCount(), 2);
    for (int32_t i = 0; i < 2; ++i) party().MemberAt(i)->Gauge = kFullGauge;
    EXPECT_EQ(battle().StatusWindow().X, 76);

    // The key held for a frame is taken in the next one, the first step.
    auto expectSlide = [&](const std::vector<Step>& steps, int key) {
      frames(1, {key});
      for (size_t k = 0; k < steps.size(); ++k) {
        SCOPED_TRACE(k);
        frames(1);
        const TLcfBattleListWindow& command = battle().PartyCommandWindow();
        EXPECT_EQ(battle().StatusWindow().X, steps[k].StatusX);
        EXPECT_EQ(command.IsOpen() ? command.X : kClosed, steps[k].CommandX);
        EXPECT_EQ(battle().Phase(), steps[k].Phase);
        EXPECT_EQ(command.Active, steps[k].CommandActive);
      }
    };
    expectSlide(aside, vk::kReturn);

    // The status window takes the first ready actor, who flashes at once.
    frames(1);
    ASSERT_TRUE(battle().StatusWindow().Active);
    const int32_t first = battle().StatusWindow().CursorIndex;
    const TLcfgPlayerItem& selected = *party().MemberAt(first);
    EXPECT_EQ(std::vector<int32_t>({selected.FlashRed, selected.FlashGreen, selected.FlashBlue}),
              std::vector<int32_t>({31, 31, 16}));
    EXPECT_EQ(selected.FlashStrength, 24);
    frames(29);
    EXPECT_LT(selected.FlashStrength, 24);
    frames(1);
    EXPECT_EQ(selected.FlashStrength, 24);
    frames(1, {vk::kDown});  // to the other ready actor
    frames(1);
    const TLcfgPlayerItem& other = *party().MemberAt(battle().StatusWindow().CursorIndex);
    ASSERT_NE(&other, &selected);
    EXPECT_EQ(other.FlashStrength, 24);

    expectSlide(back, vk::kEscape);
    EXPECT_FALSE(battle().StatusWindow().Active);

    for (int32_t i = 0; i < battle().Rules()->Troop.Size(); ++i) battle().Rules()->Troop.MonsterAt(i).LoseHp(1000000, true);
    untilTheMap({});
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    frames(10);
  }
}

TEST_F(BattleScene, AConditionArmourImposesForTheBattleOnlyEndsWithIt) {
  TLcfDataBase& db = const_cast<TLcfDataBase&>(GameDataBase());
  TLcfStatusItem& guarded = db.Conditions.Obtain(2);
  guarded.Name = "Guarded";
  guarded.Persistent = 0;
  TLcfItemItem& vest = *db.Items.Find(6);  // "Leather Vest", an armour
  vest.ConditionMode = 1;
  vest.Conditions.Count = 2;
  vest.Conditions.Entries = {0, 1};
  TLcfgPlayerItem& actor = *party().MemberAt(0);
  actor.PlaceEquipment(vest.EquipmentSlot(), vest.Id);
  ASSERT_FALSE(actor.HasCondition(2));
  startEvent(eventBattle(kGolemTroop, 0, true, false));
  frames(5);
  EXPECT_TRUE(actor.HasCondition(2));
  for (int32_t i = 0; i < battle().Rules()->Troop.Size(); ++i) battle().Rules()->Troop.MonsterAt(i).LoseHp(1000000, true);
  untilTheMap({});
  ASSERT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_FALSE(actor.HasCondition(2));
  EXPECT_TRUE(actor.IsEquipped(vest.Id));
}

TEST_F(BattleScene, ABattleInWhichNoActorCanActStillEnds) {
  // A sleep that may wear off: the actors are not out for good, yet none can act.
  TLcfStatusItem& sleep = const_cast<TLcfDataBase&>(GameDataBase()).Conditions.Obtain(2);
  sleep.Name = "Asleep";
  sleep.Restriction = 1;
  sleep.RecoveryChance = 1;
  sleep.Persistent = 1;
  for (int32_t i = 0; i < party().MemberCount(); ++i) party().MemberAt(i)->AddCondition(2);
  const int32_t hp = party().MemberAt(0)->Hp;
  startEvent(eventBattle(kGolemTroop, 0, true, true));  // first strike for a party that cannot strike
  EXPECT_LT(untilTheMap({}, 30000), 30000);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_LT(party().MemberAt(0)->Hp, hp);  // the monsters did act
}


TEST_F(BattleScene, BattlersFaceTheOtherSideAtTheStartByTheCondition) {
  // The bats and the slime against Aren and Lise: in a back attack the party
  // stands on the left facing right, in a surround the actors alternate.
  const struct {
    int32_t Condition;
    std::vector<int32_t> Actors, Monsters;
  } cases[] = {{0, {0, 0}, {0, 0, 0}}, {2, {1, 1}, {1, 1, 1}}, {3, {0, 1}, {1, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Condition);
    std::vector<TLine> lines = eventBattle(2, 0, true, false);
    lines[0].Params[6] = c.Condition;
    startEvent(lines);
    frames(2);
    ASSERT_NE(battle().Rules(), nullptr);
    ASSERT_EQ(battle().Rules()->Formation, c.Condition);
    std::vector<int32_t> actors, monsters;
    for (int32_t i = 0; i < party().MemberCount(); ++i) actors.push_back(party().MemberAt(i)->Facing);
    TLcfgMonster& troop = battle().Rules()->Troop;
    for (int32_t i = 0; i < troop.Size(); ++i) monsters.push_back(troop.MonsterAt(i).Facing);
    EXPECT_EQ(actors, c.Actors);
    EXPECT_EQ(monsters, c.Monsters);
    for (int32_t i = 0; i < troop.Size(); ++i) troop.MonsterAt(i).LoseHp(1000000, true);
    untilTheMap({});
    ASSERT_EQ(GameSystem().Scene, kSceneField);
    frames(10);
  }
}

// ---- presentation: animations, poses, popups and the monsters' effects

constexpr int32_t kWolfTroop = 3;
constexpr int32_t kHitAnimation = 1, kFlameAnimation = 3;

class BattlePresentation : public BattleScene {
 protected:
  void SetUp() override {
    BattleScene::SetUp();
    if (IsSkipped()) return;
    startEvent(eventBattle(kWolfTroop, 0, true, false));
    frames(5);
    ASSERT_TRUE(battle().Running());
    battle().MonstersMayAct = false;  // a still scene: only what the test starts moves
  }
  TLcfgMonsterItem& wolf() { return battle().Rules()->Troop.MonsterAt(0); }
  TLcfgPlayerItem& actor(int32_t index) { return *party().MemberAt(index); }
  void expectStored(const std::string& name) {
    const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/battle/pictures/" + name;
    const TNimbusBoard& board = form_->NimbusDraw->ScreenBoard;
    std::vector<uint8_t> png = EncodePngRgb565(board.Width(), board.Height(), board.Pixels(), board.Stride());
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
    ASSERT_TRUE(std::filesystem::exists(stored)) << "missing " << stored;
    EXPECT_TRUE(png == platform::ReadFileBytes(stored)) << "the battle differs from " << name;
  }
  // Frames counted while `f` runs (each frame the display waits for).
  int32_t framesDuring(const std::function<void()>& f) {
    int32_t n = 0;
    form_->NimbusDraw->OnFrameWaited = [&](uint64_t) { ++n; };
    f();
    form_->NimbusDraw->OnFrameWaited = nullptr;
    return n;
  }
};

TEST_F(BattlePresentation, AnAnimationOnAMonsterLooksAsStoredAtFixedFrames) {
  // Flame: eight frames, a screen flash and shake at its first frame, a flash
  // and shake of the target at its fourth.
  battle().ShowAnimation(kFlameAnimation, {&wolf()}, false);
  EXPECT_TRUE(battle().AnimationPlaying());
  frames(1);
  EXPECT_EQ(GameSaveData().Screen.ShakeFrames, 30);
  expectStored("flame-1.png");
  frames(6);
  EXPECT_EQ(wolf().ShakeFrames, 30);  // set anew on each frame the timing covers
  EXPECT_GT(wolf().FlashStrength, 0);
  expectStored("flame-7.png");
  frames(8);
  EXPECT_TRUE(battle().AnimationPlaying());
  frames(1);  // the sixteenth step ends eight frames
  EXPECT_FALSE(battle().AnimationPlaying());
}

TEST_F(BattlePresentation, TheWaitingEntryPointReturnsWhenTheAnimationHasPlayed) {
  const struct {
    int32_t Animation;
    bool OnActors;
    int32_t Frames;
  } cases[] = {
      {kHitAnimation, false, 10},  // five frames, two display frames each
      {kHitAnimation, true, 10},
      {0, false, 20},              // the troop's pause
      {0, true, 0},                // the actors have none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Animation) + (c.OnActors ? " on the actors" : " on the troop"));
    std::vector<TLcfgUnitItem*> targets = {c.OnActors ? static_cast<TLcfgUnitItem*>(&actor(0)) : &wolf()};
    EXPECT_EQ(framesDuring([&] { battle().ShowAnimation(c.Animation, targets, true); }), c.Frames);
    EXPECT_FALSE(battle().AnimationPlaying());
  }
  EXPECT_EQ(test::ErrorOf([&] { battle().ShowAnimation(99, {&wolf()}, true); }),
            "Event script referenced a battle animation that does not exist.");
  // Without targets an animation runs for twice its timing length (Hit's one
  // timing is at frame 1), here shorter than its frames.
  EXPECT_EQ(framesDuring([&] { battle().ShowAnimation(kHitAnimation, {}, true); }), 2);

  // Without waiting the battle goes on, but no gauge fills while it plays.
  frames(20);
  std::vector<int32_t> gauges = {wolf().Gauge, actor(0).Gauge, actor(1).Gauge};
  battle().ShowAnimation(kFlameAnimation, {&wolf()}, false);
  frames(15);
  EXPECT_TRUE(battle().AnimationPlaying());
  EXPECT_EQ(gauges, (std::vector<int32_t>{wolf().Gauge, actor(0).Gauge, actor(1).Gauge}));
  frames(1);
  EXPECT_FALSE(battle().AnimationPlaying());
}

TEST_F(BattlePresentation, PosesAndPopupsLookAsStored) {
  actor(0).Pose = upDefending;
  actor(1).Pose = upCasting;
  actor(1).Facing = 1;
  actor(0).GainHp(7);  // a heal popup, shown from the second frame on
  wolf().TakeDamage(23, false);
  frames(12);
  expectStored("poses-popups.png");
  // The popups rise and fall back within 32 frames; the poses hold.
  frames(32);
  EXPECT_EQ(actor(0).PopupTimer, 0);
  EXPECT_EQ(actor(0).Pose, upDefending);
  actor(1).Pose = upDamaged;
  frames(29);
  EXPECT_EQ(actor(1).Pose, upDamaged);
  frames(1);  // 30 frames: back to what its conditions call for
  EXPECT_EQ(actor(1).Pose, upIdle);
}

TEST_F(BattlePresentation, AttackPosesSwingTheWeaponOfTheHandAndASpeedOf0DividesNothing) {
  actor(0).Pose = upAttack1;
  actor(1).Pose = upAttack2;
  frames(8);  // at speed 10 the second of the three frames
  expectStored("attack-poses.png");
  GameDataBase().BattlerAnimations.Get(1).Speed = 0;  // the last frame at once
  frames(1);
  expectStored("attack-poses-speed-0.png");
  GameDataBase().BattlerAnimations.Get(1).Speed = 10;
}

TEST_F(BattlePresentation, ARangedWeaponShootsItsMissileBeforeTheAttacksAnimation) {
  // Aren's sword, made to fly at speed 1: 80 motion units, 40 frames; then
  // Hit's five frames.
  TLcfCBADataItem& entry = GameDataBase().Items.Get(4).BattlerPresentation.Get(1);
  entry.MoveToTarget = 1;
  entry.MoveSpeed = 1;
  TLcfgPlayerItem& aren = actor(0);
  aren.Pose = upAttack1;
  aren.Action.Kind = akBasic;
  aren.Action.BasicKind = bkAttack;
  aren.Action.TargetKind = tkOneMonster;
  aren.Action.TargetIndex = 0;
  const int32_t hp = wolf().Hp;
  bool shot = false;
  int32_t n = 0;
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) {
    if (++n == 20) {
      shot = true;
      expectStored("missile-halfway.png");
    }
  };
  battle().Rules()->DoAction(aren);
  form_->NimbusDraw->OnFrameWaited = nullptr;
  entry.MoveToTarget = 0;
  entry.MoveSpeed = 0;
  EXPECT_TRUE(shot);
  EXPECT_GE(n, 40 + 10);
  EXPECT_FALSE(battle().AnimationPlaying());
  EXPECT_LE(wolf().Hp, hp);
}

TEST_F(BattlePresentation, ARowChangeMovesTheActor24PixelsAwayFromTheTroopAndBack) {
  TLcfgPlayerItem& aren = actor(0);
  const int32_t x = aren.X;
  aren.Action.Kind = akBasic;
  aren.Action.BasicKind = bkChangeRow;
  battle().Rules()->DoAction(aren);  // into the back row: away from the monsters on the left
  frames(1);
  EXPECT_EQ(aren.X, x + 24);
  EXPECT_EQ(aren.HomeX, x + 24);
  EXPECT_EQ(aren.Pose, upIdle);
  battle().Rules()->DoAction(aren);
  frames(1);
  EXPECT_EQ(aren.X, x);
}

TEST_F(BattlePresentation, AMonsterAboutToActFlashesWhite) {
  battle().MonstersMayAct = true;
  wolf().Gauge = kFullGauge;
  int32_t strongest = 0;
  form_->NimbusDraw->OnFrameWaited = [&](uint64_t) { strongest = std::max(strongest, wolf().FlashStrength); };
  for (int32_t i = 0; i < 200 && wolf().TurnCount == 0; ++i) frames(1);
  frames(10);
  form_->NimbusDraw->OnFrameWaited = nullptr;
  EXPECT_EQ(wolf().TurnCount, 1);
  EXPECT_EQ(wolf().FlashRed, 31);
  EXPECT_GE(strongest, 9);  // strength 10 fading over 10 frames
  EXPECT_EQ(wolf().FlashStrength, 0);
}

TEST_F(BattlePresentation, ADefeatedMonsterBlinksThenFadesFor36Frames) {
  wolf().BlinkTimer = 20;
  wolf().LoseHp(1000000, true);
  wolf().FadeTimer = 36;
  // Drawn at 36 x 7 = 252 first: a timer counts from the frame after it was set.
  frames(1);
  EXPECT_EQ(wolf().BlinkTimer, 20);
  EXPECT_EQ(wolf().FadeTimer, 36);
  frames(35);
  EXPECT_EQ(wolf().BlinkTimer, 0);
  EXPECT_EQ(wolf().FadeTimer, 1);  // the 36th frame drawn
  frames(1);
  EXPECT_EQ(wolf().FadeTimer, 0);
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// A terrain that asks for the two scrolling layers shows them, from the
// "Frame" folder (here the package's), instead of the backdrop: the second
// over the first through its transparent colour.
TEST_F(BattleScene, ATerrainWithLayersShowsThemBehindTheBattlers) {
  test::TempFolder package;
  std::filesystem::create_directories(package.Path() + "Frame");
  test::WriteXyz(package.Path() + "Frame/Sky.xyz", test::Sign(48, 32));
  test::WriteXyz(package.Path() + "Frame/Front.xyz", test::Sign(20, 12));
  SetRuntimePackagePath(package.Path());
  for (int32_t i = 0; i < GameDataBase().Terrain.Count(); ++i) {
    TLcfGroundItem& terrain = *GameDataBase().Terrain.GetItem(i);
    terrain.BackgroundKind = 1;
    terrain.Layer1 = "Sky";
    terrain.Layer1WrapX = terrain.Layer1WrapY = 1;
    terrain.Layer2Shown = 1;
    terrain.Layer2 = "Front";
    terrain.Layer2WrapX = terrain.Layer2WrapY = 1;
  }
  std::vector<TLine> lines = eventBattle(kGolemTroop, 0, true, false);
  lines[0].Params[2] = 2;  // the background of terrain 1
  lines[0].Params.insert(lines[0].Params.end(), {0, 1});
  startEvent(lines);
  frames(3);
  ASSERT_NE(battle().Rules(), nullptr);
  // The same two layers drawn on their own.
  TNimbusBoard expected(320, 240);
  std::array<TLcfgPanorama, 2> layers;
  for (int32_t i = 0; i < 2; ++i) {
    TPanoramaConfig config;
    config.Used = config.LoopH = config.LoopV = true;
    config.Transparent = i == 1;
    config.MapWidth = 320;
    config.MapHeight = 240;
    layers[i].Configure(config);
    ASSERT_EQ(layers[i].LoadFramePicture(i == 0 ? "Sky" : "Front"), "");
    for (int32_t y = 0; y < 240; y += 16)
      for (int32_t x = 0; x < 320; x += 16) layers[i].DrawCell(expected, x, y, 0, 0);
  }
  // A strip at the left, between the message window and the status window, where no battler stands.
  const TNimbusBoard& screen = form_->NimbusDraw->ScreenBoard;
  for (int32_t y = 96; y < 112; ++y)
    for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(screen.Row(y)[x], expected.Row(y)[x]) << x << "," << y;
  for (int32_t i = 0; i < battle().Rules()->Troop.Size(); ++i) battle().Rules()->Troop.MonsterAt(i).LoseHp(1000000, true);
  untilTheMap({});
}

}  // namespace
}  // namespace veldra
