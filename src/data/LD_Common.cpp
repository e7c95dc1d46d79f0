/*
 * Gives range-checked access to the shared curves, command slots and byte sets, and trims byte
 * sets for saving. Both bind methods of TLcfByteSet take their length from savedLength, so the
 * count and the block agree if the set stays unchanged between them.
 */
#include "data/LD_Common.h"

#include <algorithm>

namespace veldra {

int32_t CurveValue(const TLcfCurves& curves, int32_t table, int32_t level) {
  if (table < 0 || table > 5 || level < 1 || level > 99) return 0;
  // Levels start at 1: table 2 at level 10 is entry 2 * 99 + 9 = 207.
  return curves[static_cast<size_t>(table * 99 + level - 1)];
}

int32_t BattleCommandAt(const TLcfBattleCommands& commands, int32_t index) {
  if (index < 0 || index > 5) return -1;
  return commands[static_cast<size_t>(index)];
}

int32_t TLcfByteSet::StoredCount() const {
  return std::clamp(Count, 0, static_cast<int32_t>(std::min<size_t>(Entries.size(), INT32_MAX)));
}

uint8_t TLcfByteSet::Get(int32_t id) const {
  return id >= 1 && id <= StoredCount() ? Entries[static_cast<size_t>(id - 1)] : Default;
}

int32_t TLcfByteSet::savedLength() const {
  int32_t n = StoredCount();
  // With default 1, the entries 0, 1, 1 shrink to length 1; defaults before the last differing
  // entry stay.
  if (trimDefaults_)
    while (n > 0 && Entries[static_cast<size_t>(n - 1)] == Default) --n;
  return n;
}

void TLcfByteSet::BindCount(const char* name, TCatalogVarData& var, bool reading) {
  if (reading) return var.BindInt(name, Count, 0);
  // Kept apart from Count, so saving does not alter the loaded value.
  savedCount_ = savedLength();
  var.BindInt(name, savedCount_, 0);
}

void TLcfByteSet::BindEntries(const char* name, TCatalogVarData& var, bool reading) {
  if (reading) return var.BindBlock(name, Entries);
  int32_t n = savedLength();
  if (n == 0) return;  // nothing worth writing
  savedEntries_.assign(Entries.begin(), Entries.begin() + n);
  var.BindBlock(name, savedEntries_);
}

void TLcfLearningItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("Level", Level, 1);
    case 2: return var.BindInt("SkillId", SkillId, 1);
  }
}

void TLcfLearningItem::Clear() {
  TCatalogItem::Clear();
  Level = 1;
  SkillId = 1;
}

}  // namespace veldra
