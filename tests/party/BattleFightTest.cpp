// Whole fights without a scene: the battlers take turns in a fixed order
// (party order, then troop order), actors by the party's automatic command,
// monsters by their action patterns, until one side is gone, the party got
// away, or a turn cap ends a fight in which nobody can do damage.
#include <filesystem>
#include <sstream>

#include "game/GameRandom.h"
#include "game/ResourceLookup.h"
#include "party/BattleActions.h"
#include "support/BattleTestSupport.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

struct FightResult {
  std::string Outcome;  // "victory", "defeat", "escape" or "turn cap (...)"
  int32_t Rounds = 0;
  std::vector<std::string> Log;
};

class Fight : public test::BattleTest {
 protected:
  ~Fight() override {
    Startup().GameDir.clear();
    platform::ForgetFolderListings();
  }

  void loadGame(const std::string& folder) {
    db.LoadDataBase(folder);
    Startup().GameDir = folder;
    platform::ForgetFolderListings();
  }

  std::string status() const {
    std::ostringstream s;
    for (int32_t i = 0; i < rules->PartySize(); ++i) s << " " << rules->ActorAt(i)->Hp;
    s << " |";
    for (int32_t i = 0; i < rules->Troop.Size(); ++i) {
      const TLcfgMonsterItem& m = rules->Troop.MonsterAt(i);
      s << " " << (m.Present ? std::to_string(m.Hp) : "-");
    }
    return s.str();
  }

  bool partyDown() const {
    for (int32_t i = 0; i < rules->PartySize(); ++i)
      if (!rules->ActorAt(i)->IsDisabledForGood()) return false;
    return true;
  }

  // One battler's turn, as the scene carries it out.
  void takeTurn(TLcfgUnitItem& battler, std::vector<std::string>& log) {
    state->Party.CountBattleTurn();
    battler.CountTurn();
    battler.ChooseAction();
    battler.ProcessConditionTurn();
    TLcfgUnitActItem& action = battler.Action;
    if (action.Kind == akDecideLater || battler.IsBerserk() || battler.IsConfused()) battler.ChooseAction();
    if (!battler.IsAlive() || action.Kind == akNone) return;
    if (action.Kind == akSkill && !battler.CanUseSkill(action.SkillOrItem)) return action.Reset();
    std::ostringstream line;
    line << battler.GetName() << " kind " << int(action.Kind) << "/" << int(action.BasicKind) << " skill "
         << action.SkillOrItem << " at " << int(action.TargetKind) << ":" << action.TargetIndex;
    rules->DoAction(battler);
    for (const std::string& shown : view->Take()) line << "; " << shown;
    log.push_back(line.str() + " ->" + status());
    if (!(action.Kind == akBasic && action.BasicKind == bkDefend)) action.Kind = akNone;
  }

  FightResult fight(int32_t troopId, uint32_t seed, int32_t cap = 200) {
    newGame();
    for (int32_t i = 0; i < state->Party.MemberCount(); ++i) state->Party.MemberAt(i)->FullRecover();
    SeedRandom(seed);
    battle(troopId);
    rules->AutoMode = true;  // the party command "auto": every actor chooses by itself
    FightResult result;
    result.Log.push_back("start" + status());
    if (rules->PartySize() == 0) {
      result.Outcome = "escape";  // a battle without party members ends at once
      return result;
    }
    while (result.Outcome.empty()) {
      if (++result.Rounds > cap) {
        result.Outcome = "turn cap (" + std::to_string(cap) + " rounds): neither side could end the fight";
        break;
      }
      std::vector<TLcfgUnitItem*> order;
      for (int32_t i = 0; i < rules->PartySize(); ++i) order.push_back(rules->ActorAt(i));
      for (int32_t i = 0; i < rules->Troop.Size(); ++i) order.push_back(&rules->Troop.MonsterAt(i));
      for (TLcfgUnitItem* battler : order) {
        if (battler->IsAlive()) takeTurn(*battler, result.Log);
        if (rules->Escaped) result.Outcome = "escape";
        else if (partyDown()) result.Outcome = "defeat";
        else if (rules->Troop.LivingCount() == 0) result.Outcome = "victory";
        if (!result.Outcome.empty()) break;
      }
    }
    if (result.Outcome == "victory") {
      TBattleRewards rewards = rules->Troop.CollectRewards();
      std::ostringstream line;
      line << "rewards " << rewards.Exp << " exp " << rewards.Gold << " gold " << rewards.Items.size() << " items";
      result.Log.push_back(line.str());
      for (int32_t i = 0; i < rules->PartySize(); ++i)
        if (rules->ActorAt(i)->Hp > 0) rules->ActorAt(i)->GainExp(rewards.Exp, false);
      state->Party.AddGold(rewards.Gold);
      for (int32_t itemId : rewards.Items) state->Party.AddItems(itemId, 1);
    }
    for (int32_t i = 0; i < state->Actors.Count(); ++i) state->Actors.GetItem(i)->EndBattleCleanup();
    result.Log.push_back(result.Outcome);
    return result;
  }

  // Each troop fought twice with one seed gives the same fight, and ends.
  void fightsRepeat(int32_t troopId) {
    SCOPED_TRACE("troop " + std::to_string(troopId));
    FightResult first = fight(troopId, 1234);
    FightResult again = fight(troopId, 1234);
    EXPECT_EQ(first.Log, again.Log);
    EXPECT_TRUE(first.Outcome == "victory" || first.Outcome == "defeat" || first.Outcome == "escape")
        << first.Outcome;
    EXPECT_GT(first.Log.size(), 2u);
  }
};

TEST_F(Fight, TheDemoTroopsAreFoughtToAnEndTheSameWayForASeed) {
  const std::string demo = VELDRA_BUILD_DIR "/demo/";
  if (!std::filesystem::exists(demo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << demo;
  loadGame(demo);
  ASSERT_EQ(db.Troops.Count(), 4);
  for (int32_t i = 0; i < db.Troops.Count(); ++i) fightsRepeat(db.Troops.GetItem(i)->Id);
  // Another seed is another fight, or at least another course of it.
  FightResult one = fight(2, 1), two = fight(2, 2);
  EXPECT_NE(one.Log, two.Log);
}

TEST_F(Fight, TheFirstTroopsOfTheRealGamesAreFoughtToAnEnd) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t fought = 0;
  for (const std::string& game : test::FixtureGames()) {
    SCOPED_TRACE(game);
    loadGame(test::FixtureGamesFolder() + game + "/");
    ASSERT_GT(db.Troops.Count(), 0);
    const TLcfMonGroupItem& first = *db.Troops.GetItem(0);
    // One game's troops name monsters its database does not hold: those
    // members stay out and the fight goes on without them.
    fightsRepeat(first.Id);
    ++fought;
    // A troop without members (one game's only troop), or with none the
    // database holds, is won at once.
    bool anyMonster = false;
    for (int32_t i = 0; i < first.Members.Count(); ++i) anyMonster = anyMonster || db.Monsters.Find(first.Member(i)->MonsterId);
    if (!anyMonster) {
      EXPECT_EQ(fight(first.Id, 5).Outcome, "victory");
    }
    // The game's own monsters, in a troop of the first two of them.
    if (db.Monsters.Count() > 0) {
      int32_t id = db.Troops.GetItem(db.Troops.Count() - 1)->Id + 1;
      troop(id, {db.Monsters.GetItem(0)->Id, db.Monsters.GetItem(std::min(1, db.Monsters.Count() - 1))->Id});
      fightsRepeat(id);
    }
  }
  EXPECT_GE(fought, 1);
}

TEST_F(Fight, AFightNobodyCanWinEndsAtTheTurnCap) {
  actor(1, 100, 0, 1);  // attack 1: 1 div 2 - defense div 4 is no damage
  db.System.PartySize = 1;
  db.System.Party = {1};
  monster(1, 100, 0, 1);
  troop(1, {1});
  FightResult result = fight(1, 7, 30);
  EXPECT_EQ(result.Outcome, "turn cap (30 rounds): neither side could end the fight");
  EXPECT_EQ(result.Rounds, 31);
  EXPECT_EQ(hero().Hp, 100);
}

}  // namespace
}  // namespace veldra
