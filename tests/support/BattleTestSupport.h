// A small database built in code for the battler tests, with the running
// game's state container around it, on the headless platform; the game
// folder is Startup().GameDir (empty unless a test names one).
#pragma once

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/GameGlobals.h"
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
  // The actors and party of a new game from the database as it is now.
  void newGame();
  TLcfgPlayerItem& hero(int32_t id = 1) { return state->Actors.ActorById(id); }

  std::unique_ptr<platform::Platform> os;
  TLcfDataBase db;
  std::unique_ptr<TLcfgSaveData> state;
};

// Sets a byte set to exactly the given entries (1-based ids with their value).
void SetEntries(TLcfByteSet& set, std::initializer_list<std::pair<int32_t, uint8_t>> entries);

}  // namespace veldra::test
