// The tables of actors, classes, skills, items, monsters, troops, battle
// settings, battler animations, terrain, attributes, conditions and battle
// animations against the real games' databases.
#include <functional>
#include <map>
#include <memory>

#include "data/CatalogJson.h"
#include "data/FixtureDataBase.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

struct Table {
  int32_t Id;  // top-level chunk id in the database file
  const char* Name;
  std::function<std::unique_ptr<TStoredObject>()> Create;
};

template <class T>
Table table(int32_t id, const char* name) {
  return {id, name, [] { return std::make_unique<T>(); }};
}

const Table kTables[] = {
    table<TLcfPlayer>(11, "actors"),      table<TLcfSkill>(12, "skills"),        table<TLcfItem>(13, "items"),
    table<TLcfMonster>(14, "monsters"),   table<TLcfMonGroup>(15, "troops"),     table<TLcfGround>(16, "terrain"),
    table<TLcfAttrib>(17, "attributes"),  table<TLcfStatus>(18, "conditions"),   table<TLcfAnimation>(19, "animations"),
    table<TLcfBattle>(29, "battle"),      table<TLcfJob>(30, "classes"),         table<TLcfAnimation2>(32, "battlers"),
};

TEST(DataBaseTables, RealGamesHoldEveryTableAndEveryStoredChunkIsBound) {
  VELDRA_REQUIRE_FIXTURES();
  for (const auto& game : test::FixtureGames()) {
    std::string path = test::FixtureDataBasePath(game);
    std::vector<int32_t> ids = test::DataBaseChunkIds(path);
    for (const Table& t : kTables) {
      SCOPED_TRACE(game + " " + t.Name);
      EXPECT_NE(std::find(ids.begin(), ids.end(), t.Id), ids.end());
      auto object = t.Create();
      EXPECT_EQ(test::UnboundChunks(path, t.Id, *object), std::set<std::string>());
    }
  }
}

// A record that binds only its name: the check above must see the rest.
class TNameOnly : public TCatalogItem {
 public:
  explicit TNameOnly(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    if (id == 1) var.BindString("Name", Name, true);
  }
};

TEST(DataBaseTables, UnboundChunksAreSeen) {
  VELDRA_REQUIRE_FIXTURES();
  TCatalogOf<TNameOnly> terrain;
  std::set<std::string> unbound = test::UnboundChunks(test::FixtureDataBasePath("you-may-not"), 16, terrain);
  EXPECT_TRUE(unbound.count("16[]:46")) << ::testing::PrintToString(unbound);
  EXPECT_FALSE(unbound.count("16[]:1"));
}

TEST(DataBaseTables, RealTablesRoundTripByValueAndThenByteForByte) {
  VELDRA_REQUIRE_FIXTURES();
  for (const auto& game : test::FixtureGames()) {
    for (const Table& t : kTables) {
      SCOPED_TRACE(game + " " + t.Name);
      auto loaded = t.Create();
      ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath(game), t.Id, *loaded));
      std::vector<uint8_t> saved = test::SavedBytes(*loaded);
      auto reloaded = t.Create();
      test::LoadBytes(*reloaded, saved);
      // Saving trims sets to what their accessors answer, so the values, not
      // the stored bytes, survive the first round; the second is exact.
      EXPECT_EQ(ToJson(*reloaded, "CP932"), ToJson(*loaded, "CP932"));
      EXPECT_EQ(test::SavedBytes(*reloaded), saved);
    }
  }
}

TEST(DataBaseTables, RealTablesComeBackFromTheirJson) {
  VELDRA_REQUIRE_FIXTURES();
  for (const auto& game : test::FixtureGames()) {
    for (const Table& t : kTables) {
      SCOPED_TRACE(game + " " + t.Name);
      auto loaded = t.Create();
      ASSERT_TRUE(test::LoadDataBaseTable(test::FixtureDataBasePath(game), t.Id, *loaded));
      Json json = ToJson(*loaded, "CP932");
      auto back = t.Create();
      FromJson(*back, json, "CP932");
      EXPECT_EQ(ToJson(*back, "CP932"), json);
      EXPECT_EQ(test::SavedBytes(*back), test::SavedBytes(*loaded));
    }
  }
}

// Every field has a name, and no two fields of a record share one unless they
// are the same field under two ids.
void expectNamedFields(TStoredObject& object, const std::string& where) {
  auto* record = dynamic_cast<TCatalogBaseItem*>(&object);
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    if (list->Count() == 0) list->Obtain(1);
    for (int32_t i = 0; i < list->Count(); ++i) expectNamedFields(*list->GetItem(i), where + "[]");
    return;
  }
  ASSERT_NE(record, nullptr) << where;
  for (bool reading : {true, false}) {
    std::map<std::string, void*> seen;
    VisitFields(*record, reading, [&](int32_t id, TCatalogVarData& var) {
      ASSERT_NE(var.Name, nullptr) << where << ":" << id;
      EXPECT_NE(std::string(var.Name), "") << where << ":" << id;
      auto [it, fresh] = seen.emplace(var.Name, var.Data);
      if (!fresh && reading) {
        EXPECT_EQ(it->second, var.Data) << where << " names two fields " << var.Name;
      }
      if (reading && (var.Kind == ckList || var.Kind == ckRecord))
        expectNamedFields(var.Object(), where + "." + var.Name);
    });
  }
}

TEST(DataBaseTables, EveryFieldHasItsOwnName) {
  for (const Table& t : kTables) {
    auto object = t.Create();
    expectNamedFields(*object, t.Name);
    EXPECT_TRUE(ToJson(*object, "CP932").is_structured()) << t.Name;
  }
}

// A record as Clear leaves it holds the defaults its bindings state: saving it
// leaves out every integer, byte and omittable string.
void expectClearedToBindingDefaults(TStoredObject& object, const std::string& where) {
  if (auto* list = dynamic_cast<TCatalog*>(&object)) {
    for (int32_t i = 0; i < list->Count(); ++i) {
      TCatalogItem& item = *list->GetItem(i);
      item.Clear();  // an owner may give its items other values (pose names)
      expectClearedToBindingDefaults(item, where + "[" + std::to_string(item.Id) + "]");
    }
    return;
  }
  auto* record = dynamic_cast<TCatalogBaseItem*>(&object);
  ASSERT_NE(record, nullptr) << where;
  VisitFields(*record, false, [&](int32_t id, TCatalogVarData& var) {
    switch (var.Kind) {
      case ckInteger:
        if (std::string(var.Name) == "ScriptSize") break;  // the size of the command block, always written
        [[fallthrough]];
      case ckByte:
      case ckDouble:
        EXPECT_TRUE(var.IsOmitted()) << where << ":" << id << " " << var.Name;
        break;
      case ckString:
        EXPECT_TRUE(!var.OmitIfEmpty || var.IsOmitted()) << where << ":" << id << " " << var.Name;
        break;
      case ckList:
      case ckRecord:
        expectClearedToBindingDefaults(var.Object(), where + "." + var.Name);
        break;
      default:
        break;
    }
  });
}

TEST(DataBaseTables, ClearedRecordsHoldTheirBindingsDefaults) {
  for (const Table& t : kTables) {
    auto object = t.Create();
    if (auto* list = dynamic_cast<TCatalog*>(object.get())) list->Resize(2);  // condition 1 has its own defaults
    expectClearedToBindingDefaults(*object, t.Name);
  }
}

}  // namespace
}  // namespace veldra
