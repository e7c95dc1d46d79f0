// Stored shapes that several database tables share: parameter curves, rank and
// flag sets, skill learning lists, battle command slots, and keyed tables with
// strict lookups.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/Errors.h"
#include "data/Catalog.h"

namespace veldra {

// A keyed list whose strict lookups raise `Message` for an absent item.
template <class T, const char* Message>
class TLcfStrictCatalog : public TCatalogOf<T> {
 public:
  T& Get(int32_t id) const {
    if (T* item = this->Find(id)) return *item;
    throw Exception(Message);
  }
  T& GetByIndex(int32_t index) const {
    if (T* item = this->GetItem(index)) return *item;
    throw Exception(Message);
  }
};

// Six tables of 99 levels: maximum HP, maximum SP, attack, defence, spirit, agility.
using TLcfCurves = std::array<uint16_t, 6 * 99>;
// Table 0..5 at level 1..99; 0 outside.
int32_t CurveValue(const TLcfCurves& curves, int32_t table, int32_t level);

// Seven battle command ids (-1 none); an index above 5 answers -1.
using TLcfBattleCommands = std::array<int32_t, 7>;
int32_t BattleCommandAt(const TLcfBattleCommands& commands, int32_t index);

// One byte per id 1..n, stored as a count chunk and a block chunk: a rank set
// (0 = A .. 4 = E) or a flag set (0 or not). The count and the block may
// disagree; only ids within both hold a value, every other id has the set's
// default. Written back up to its last meaningful entry only.
class TLcfByteSet {
 public:
  // `trimDefaults`: saving also drops trailing entries equal to the default.
  TLcfByteSet(uint8_t defaultValue, bool trimDefaults) : Default(defaultValue), trimDefaults_(trimDefaults) {}

  const uint8_t Default;
  int32_t Count = 0;
  std::vector<uint8_t> Entries;

  void Clear() {
    Count = 0;
    Entries.clear();
  }
  // Ids that hold a stored value: 1 to this.
  int32_t StoredCount() const;
  uint8_t Get(int32_t id) const;
  bool Flag(int32_t id) const { return Get(id) != 0; }

  // The two chunks of the set.
  void BindCount(const char* name, TCatalogVarData& var, bool reading);
  void BindEntries(const char* name, TCatalogVarData& var, bool reading);

 private:
  int32_t savedLength() const;

  bool trimDefaults_;
  // What saving writes, made at binding time.
  int32_t savedCount_ = 0;
  std::vector<uint8_t> savedEntries_;
};

// Condition (or attribute) ranks: 0 = A, 1 = B, 2 = C, 3 = D, 4 = E.
inline constexpr uint8_t kRankA = 0, kRankB = 1, kRankC = 2, kRankD = 3, kRankE = 4;

// A skill learned at a level.
class TLcfLearningItem : public TCatalogItem {
 public:
  explicit TLcfLearningItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Level;
  int32_t SkillId;
};

using TLcfLearning = TCatalogOf<TLcfLearningItem>;

}  // namespace veldra
