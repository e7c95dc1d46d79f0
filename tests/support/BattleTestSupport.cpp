#include "support/BattleTestSupport.h"

namespace veldra::test {

BattleTest::BattleTest() {
  Startup() = TStartupState{};
  os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  SetOs(os.get());
  SetGameDataBase(&db);
  db.Conditions.Resize(1);  // death
  db.Actors.Clear();
  db.System.PartySize = 0;
  db.System.Party.clear();
  state = std::make_unique<TLcfgSaveData>();
}

BattleTest::~BattleTest() {
  state.reset();
  SetGameDataBase(nullptr);
  SetOs(nullptr);
}

TLcfStatusItem& BattleTest::condition(int32_t id, int32_t priority) {
  TLcfStatusItem& c = db.Conditions.Obtain(id);
  c.Priority = priority;
  return c;
}

TLcfItemItem& BattleTest::item(int32_t id, uint8_t kind) {
  TLcfItemItem& i = db.Items.Obtain(id);
  i.Kind = kind;
  return i;
}

TLcfPlayerItem& BattleTest::actor(int32_t id, int32_t hp, int32_t sp, int32_t p) {
  TLcfPlayerItem& a = db.Actors.Obtain(id);
  for (int32_t level = 0; level < 99; ++level) {
    a.Curves[static_cast<size_t>(level)] = static_cast<uint16_t>(hp);
    a.Curves[static_cast<size_t>(99 + level)] = static_cast<uint16_t>(sp);
    for (int32_t t = 2; t < 6; ++t) a.Curves[static_cast<size_t>(t * 99 + level)] = static_cast<uint16_t>(p);
  }
  return a;
}

TLcfSkillItem& BattleTest::skill(int32_t id) { return db.Skills.Obtain(id); }

void BattleTest::newGame() {
  state->Actors.Reset();
  state->Party.Reset();
}


void SetEntries(TLcfByteSet& set, std::initializer_list<std::pair<int32_t, uint8_t>> entries) {
  int32_t n = 0;
  for (auto [id, value] : entries) n = std::max(n, id);
  set.Count = n;
  set.Entries.assign(static_cast<size_t>(n), set.Default);
  for (auto [id, value] : entries) set.Entries[static_cast<size_t>(id - 1)] = value;
}

}  // namespace veldra::test
