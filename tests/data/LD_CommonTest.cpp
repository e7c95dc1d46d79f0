/*
 * Checks the small containers that the database records share: byte sets, level curves, battle
 * command lists and catalogs with strict lookups. The byte set tests run through a small record
 * that binds a count chunk and a block chunk to one set, load hand-made bytes into it, then
 * compare what Get answers or what a save writes. The other tests fill their containers directly
 * and probe both sides of each limit.
 */
#include "data/LD_Common.h"

#include "data/FixtureDataBase.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::Bytes;
using test::PackedInt;
using test::RecordOf;

// A record holding one set under chunks 1 (count) and 2 (block).
class TSetRecord : public TCatalogBaseItem {
 public:
  // Count and Entries are loaded from separate chunks and may disagree, which is what the cases
  // below make use of.
  TLcfByteSet Set;
  TSetRecord(uint8_t def, bool trim) : Set(def, trim) { Clear(); }
  void Clear() override { Set.Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override {
    // The same binding serves loading and saving, told apart by the reading flag, so an id changed
    // here changes both directions.
    switch (id) {
      case 1: return Set.BindCount("Count", var, reading);
      case 2: return Set.BindEntries("Entries", var, reading);
    }
  }
};

struct SetCase {
  const char* What;
  Bytes Stored;
  std::vector<std::pair<int32_t, int32_t>> Expected;  // id, value
};

// Ids start at 1, and only the first min(count, block size) of them are stored: count 5 with a
// block of 2 leaves ids 3 and up at the default. A negative count stores none. The default here is
// kRankC, 2, which ids 0 and -1 answer too.
TEST(LcfByteSet, CountAndBlockBothLimitTheStoredIds) {
  const SetCase cases[] = {
      {"count 3, block 0 4 2: A, E, C, then C", RecordOf({{1, PackedInt(3)}, {2, {0, 4, 2}}}),
       {{1, 0}, {2, 4}, {3, 2}, {10, 2}, {0, 2}, {-1, 2}}},
      {"count beyond the block: ids past the block have the default", RecordOf({{1, PackedInt(5)}, {2, {0, 4}}}),
       {{1, 0}, {2, 4}, {3, 2}, {5, 2}, {6, 2}}},
      {"block beyond the count: ids past the count have the default", RecordOf({{1, PackedInt(1)}, {2, {0, 4, 3}}}),
       {{1, 0}, {2, 2}, {3, 2}}},
      {"negative count holds nothing", RecordOf({{1, PackedInt(-1)}, {2, {0, 4}}}), {{1, 2}, {2, 2}}},
      {"block without a count holds nothing", RecordOf({{2, {0, 4}}}), {{1, 2}}},
      {"count with an empty block holds nothing", RecordOf({{1, PackedInt(100000)}, {2, {}}}), {{1, 2}, {99999, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TSetRecord r(kRankC, true);
    test::LoadBytes(r, c.Stored);
    for (auto [id, value] : c.Expected) EXPECT_EQ(r.Set.Get(id), value) << "id " << id;
  }
}

// The block is first cut to the smaller of count and block size, then a trimming set drops
// defaults from the end. With default 2, {0, 2, 4, 2} becomes {0, 2, 4}: the inner 2 stays because
// id 3 would otherwise move. When trimming leaves nothing, both chunks are omitted.
TEST(LcfByteSet, SavingWritesWhatTheAccessorAnswers) {
  struct Case {
    const char* What;
    uint8_t Default;
    bool Trim;
    Bytes Stored;
    Bytes Saved;
  };
  const Case cases[] = {
      {"trailing defaults dropped", kRankC, true, RecordOf({{1, PackedInt(4)}, {2, {0, 2, 4, 2}}}),
       RecordOf({{1, PackedInt(3)}, {2, {0, 2, 4}}})},
      {"all defaults: neither chunk", kRankC, true, RecordOf({{1, PackedInt(2)}, {2, {2, 2}}}), RecordOf({})},
      {"flag set without trimming keeps its defaults", 1, false, RecordOf({{1, PackedInt(2)}, {2, {0, 1}}}),
       RecordOf({{1, PackedInt(2)}, {2, {0, 1}}})},
      {"block cut to the count", 0, true, RecordOf({{1, PackedInt(1)}, {2, {1, 1, 1}}}),
       RecordOf({{1, PackedInt(1)}, {2, {1}}})},
      {"count cut to the block", 0, false, RecordOf({{1, PackedInt(9)}, {2, {0, 1}}}),
       RecordOf({{1, PackedInt(2)}, {2, {0, 1}}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TSetRecord r(c.Default, c.Trim);
    test::LoadBytes(r, c.Stored);
    Bytes saved = test::SavedBytes(r);
    EXPECT_EQ(saved, c.Saved);
    TSetRecord back(c.Default, c.Trim);
    test::LoadBytes(back, saved);
    // Ids 0 to 10 reach past both ends of each set, so the default answers must survive the round
    // trip as well.
    for (int32_t id = 0; id <= 10; ++id) EXPECT_EQ(back.Set.Get(id), r.Set.Get(id)) << "id " << id;
  }
}

// Cutting and trimming would write just {0} with count 1 here, but they must work on the output
// alone and leave the count of 5 and the three entries in memory.
TEST(LcfByteSet, SavingLeavesTheStoredValuesAlone) {
  TSetRecord r(kRankC, true);
  test::LoadBytes(r, RecordOf({{1, PackedInt(5)}, {2, {0, 2, 2}}}));
  test::SavedBytes(r);
  EXPECT_EQ(r.Set.Count, 5);
  EXPECT_EQ(r.Set.Entries, (std::vector<uint8_t>{0, 2, 2}));
}

TEST(LcfCurves, TablesAndLevelsOutsideTheCurvesAnswerZero) {
  TLcfCurves curves;
  // Each value is its position plus one, so table t at level n must answer t * 99 + n. A missing
  // level check would show at once: table 2, level 100 would give 298, the first value of table 3.
  for (size_t i = 0; i < curves.size(); ++i) curves[i] = static_cast<uint16_t>(i + 1);
  EXPECT_EQ(CurveValue(curves, 0, 1), 1);
  EXPECT_EQ(CurveValue(curves, 2, 99), 2 * 99 + 99);
  EXPECT_EQ(CurveValue(curves, 5, 99), 594);
  for (auto [table, level] : {std::pair{2, 100}, {2, 0}, {-1, 1}, {6, 1}}) EXPECT_EQ(CurveValue(curves, table, level), 0);
}

// The list holds a seventh command, yet index 6 answers -1: the limit is the accessor's, not the
// size of the data.
TEST(LcfBattleCommands, IndexesAboveFiveAnswerNoCommand) {
  TLcfBattleCommands commands = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(BattleCommandAt(commands, 0), 1);
  EXPECT_EQ(BattleCommandAt(commands, 5), 6);
  EXPECT_EQ(BattleCommandAt(commands, 6), -1);
  EXPECT_EQ(BattleCommandAt(commands, -1), -1);
}

TEST(LcfStrictCatalog, LookupsOfAbsentItemsRaiseTheTableMessage) {
  // Static storage is needed for the array to serve as a template argument.
  static constexpr char kMessage[] = "Event script referenced a thing that does not exist.";
  TLcfStrictCatalog<TLcfLearningItem, kMessage> list;
  // Obtain(2) adds item 2 without filling in item 1, so id 1 is absent although a higher id
  // exists, while index 0 finds item 2.
  list.Obtain(2).Level = 7;
  EXPECT_EQ(list.Get(2).Level, 7);
  EXPECT_EQ(list.GetByIndex(0).Level, 7);
  EXPECT_EQ(test::ErrorOf([&] { list.Get(1); }), kMessage);
  EXPECT_EQ(test::ErrorOf([&] { list.Get(3); }), kMessage);
  EXPECT_EQ(test::ErrorOf([&] { list.GetByIndex(1); }), kMessage);
  EXPECT_EQ(test::ErrorOf([&] { list.GetByIndex(-1); }), kMessage);
}

}  // namespace
}  // namespace veldra
