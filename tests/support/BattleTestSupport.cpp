/*
 * Fills a small in-memory database and runs battles on it for tests, with a recording view in
 * place of a screen. The constructor installs a headless platform and the database as globals, the
 * builders add or change records, and newGame and battle turn those records into running state.
 * During a battle the rules call the view, which turns most calls into text lines that a test
 * collects with Take. WritePicture and SetEntries are free helpers that don't use the fixture.
 */
#include "support/BattleTestSupport.h"

#include <fstream>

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

// The rules hold references into the state and the view, so they go first, then the state, and
// last the globals that both may look up.
BattleTest::~BattleTest() {
  rules.reset();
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
  // The curves lie end to end, 99 levels each: HP at 0 to 98, SP at 99 to 197, then four
  // parameters from 198 to 593. Values are cut to 16 bits.
  for (int32_t level = 0; level < 99; ++level) {
    a.Curves[static_cast<size_t>(level)] = static_cast<uint16_t>(hp);
    a.Curves[static_cast<size_t>(99 + level)] = static_cast<uint16_t>(sp);
    for (int32_t t = 2; t < 6; ++t) a.Curves[static_cast<size_t>(t * 99 + level)] = static_cast<uint16_t>(p);
  }
  return a;
}

TLcfSkillItem& BattleTest::skill(int32_t id) { return db.Skills.Obtain(id); }

TLcfMonsterItem& BattleTest::monster(int32_t id, int32_t hp, int32_t sp, int32_t p) {
  TLcfMonsterItem& m = db.Monsters.Obtain(id);
  m.Name = "M" + std::to_string(id);
  m.MaxHp = hp, m.MaxSp = sp;
  m.Attack = m.Defence = m.Spirit = m.Agility = p;
  // Clearing first leaves exactly one action even when the same id is set up twice.
  m.Actions.Clear();
  m.Actions.Add();  // a basic attack, rated 50
  return m;
}

TLcfMonGroupItem& BattleTest::troop(int32_t id, std::initializer_list<int32_t> monsters) {
  TLcfMonGroupItem& t = db.Troops.Obtain(id);
  t.Members.Clear();
  int32_t i = 0;
  for (int32_t m : monsters) {
    TLcfMonGroupMonsterItem& member = t.Members.Add();
    member.MonsterId = m;
    // Three monsters stand at x 100, 140 and 180.
    member.X = 100 + 40 * i++;
    member.Y = 120;
  }
  return t;
}

TLcfAttribItem& BattleTest::attribute(int32_t id, uint8_t kind, std::array<int32_t, 5> rates) {
  TLcfAttribItem& a = db.Attributes.Obtain(id);
  a.Kind = kind;
  a.Rates = rates;
  return a;
}

TBattleRules& BattleTest::battle(int32_t troopId, int32_t condition) {
  state->System.Scene = kSceneBattle;
  view_ = std::make_unique<RecordingView>();
  view = view_.get();
  // Assignment alone would build the new rules while the old ones still existed.
  rules.reset();
  rules = std::make_unique<TBattleRules>(state->Party, state->System, *view);
  // A fresh request keeps fields a test set for an earlier battle from leaking into this one.
  request = TBattleRequest{};
  request.TroopId = troopId;
  request.Condition = condition;
  rules->SetUp(request);
  return *rules;
}

void RecordingView::PlaySystemSound(TSystemSound which) { Lines.push_back("sound " + std::to_string(which)); }
void RecordingView::PlaySound(const TLcfSound& sound) { Lines.push_back("sound " + sound.FileName); }
void RecordingView::FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  Lines.push_back("flash " + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) + " " +
                  std::to_string(strength) + " " + std::to_string(frames));
}
void RecordingView::ShowMessage(const std::string& text, int32_t minFrames, int32_t maxFrames) {
  Lines.push_back("message " + text + " " + std::to_string(minFrames) + "-" + std::to_string(maxFrames));
}
void RecordingView::PlayAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) {
  // With no targets the line ends in "on".
  std::string line = "animation " + std::to_string(animation) + " on";
  for (TLcfgUnitItem* t : targets) line += " " + t->GetName();
  Lines.push_back(line);
}
void RecordingView::ShowMissPopup(TLcfgUnitItem& target) { Lines.push_back("miss " + target.GetName()); }

std::vector<std::string> RecordingView::Take() {
  std::vector<std::string> taken;
  // The swap empties Lines, so the next call returns just what was recorded since; Clears keeps
  // counting.
  taken.swap(Lines);
  return taken;
}

void WritePicture(const std::string& path, int32_t width, int32_t height) {
  // Bitmap rows are padded to a multiple of four bytes: width 5 gives stride 8.
  const int32_t stride = (width + 3) / 4 * 4;
  // File header, info header and 256 palette entries of four bytes put the pixels at 1078; a 5 by
  // 3 picture makes 1102 bytes.
  const uint32_t offset = 14 + 40 + 1024, size = offset + static_cast<uint32_t>(stride * height);
  std::string out;
  auto u16 = [&out](uint32_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8 & 0xFF); };
  auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  out += "BM";
  u32(size), u32(0), u32(offset);
  u32(40), u32(static_cast<uint32_t>(width)), u32(static_cast<uint32_t>(height)), u16(1), u16(8), u32(0);
  u32(static_cast<uint32_t>(stride * height)), u32(2835), u32(2835), u32(256), u32(0);
  for (int32_t i = 0; i < 256; ++i) u32(i == 1 ? 0xFFFFFF : 0);
  for (int32_t y = 0; y < height; ++y) {
    out.append(static_cast<size_t>(width), '\x01');
    out.append(static_cast<size_t>(stride - width), '\0');
  }
  // The temporary stream closes at the end of this statement, so the file can be read once the
  // function returns.
  std::ofstream(path, std::ios::binary) << out;
}

void BattleTest::newGame() {
  state->Actors.Reset();
  state->Party.Reset();
}


void SetEntries(TLcfByteSet& set, std::initializer_list<std::pair<int32_t, uint8_t>> entries) {
  int32_t n = 0;
  // The highest id sets the length, and gaps get the default: ids 2 and 5 give five entries, with
  // 1, 3 and 4 defaulted. Ids start at 1; for a repeated id the last value wins.
  for (auto [id, value] : entries) n = std::max(n, id);
  set.Count = n;
  set.Entries.assign(static_cast<size_t>(n), set.Default);
  for (auto [id, value] : entries) set.Entries[static_cast<size_t>(id - 1)] = value;
}

}  // namespace veldra::test
