// A small database built in code for the battler tests, with the running
// game's state container around it, on the headless platform; the game
// folder is Startup().GameDir (empty unless a test names one).
#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GameGlobals.h"
#include "party/BattleActions.h"
#include "data/DataBaseObj.h"
#include "app/SaveData.h"
#include "platform/Platform.h"

namespace veldra::test {

class BattleTest : public testing::Test {
 protected:
  BattleTest();
  ~BattleTest() override;

  // A condition with the given priority (every other value as a new record).
  TLcfStatusItem& condition(int32_t id, int32_t priority = 50);
  TLcfItemItem& item(int32_t id, uint8_t kind);
  // Actor `id` with flat curves: max HP `hp`, max SP `sp`, the four parameters `p`.
  TLcfPlayerItem& actor(int32_t id, int32_t hp = 100, int32_t sp = 50, int32_t p = 10);
  TLcfSkillItem& skill(int32_t id);
  // Monster `id` with max HP `hp`, max SP `sp` and the four parameters `p`,
  // attacking by its one action pattern.
  TLcfMonsterItem& monster(int32_t id, int32_t hp = 100, int32_t sp = 0, int32_t p = 10);
  // Troop `id` of those monsters, placed at x 100 + 40 × i, y 120.
  TLcfMonGroupItem& troop(int32_t id, std::initializer_list<int32_t> monsters);
  TLcfAttribItem& attribute(int32_t id, uint8_t kind, std::array<int32_t, 5> rates);
  // The actors and party of a new game from the database as it is now.
  void newGame();
  TLcfgPlayerItem& hero(int32_t id = 1) { return state->Actors.ActorById(id); }

  // A battle against a troop: the rules made and set up (the scene id
  // becomes the battle's).
  TBattleRules& battle(int32_t troopId, int32_t condition = 0);

  std::unique_ptr<platform::Platform> os;
  TLcfDataBase db;
  std::unique_ptr<TLcfgSaveData> state;
  class RecordingView* view = nullptr;
  std::unique_ptr<TBattleRules> rules;
  TBattleRequest request;

 private:
  std::unique_ptr<class RecordingView> view_;
};

// What the rules ask the scene to show, one line each.
class RecordingView : public TBattleView {
 public:
  void PlaySystemSound(TSystemSound which) override;
  void PlaySound(const TLcfSound& sound) override;
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override;
  void ShowMessage(const std::string& text, int32_t minFrames, int32_t maxFrames) override;
  void ClearMessageLines() override { ++Clears; }
  void PlayAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) override;
  void ShowMissPopup(TLcfgUnitItem& target) override;

  // Takes the lines recorded so far.
  std::vector<std::string> Take();

  std::vector<std::string> Lines;
  int32_t Clears = 0;
};

// An 8-bit picture of the size, all colour 1 (colour 0 transparent).
void WritePicture(const std::string& path, int32_t width, int32_t height);

// Sets a byte set to exactly the given entries (1-based ids with their value).
void SetEntries(TLcfByteSet& set, std::initializer_list<std::pair<int32_t, uint8_t>> entries);

}  // namespace veldra::test
