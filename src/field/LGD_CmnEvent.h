// The database's common events at run time: each has its own parallel-process
// interpreter, and the list answers which auto-start common event the
// foreground interpreter should run.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "script/LGD_Scripter.h"

namespace veldra {

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  explicit TLcfgCommonEventItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // The database's common event of this id, or null.
  const TLcfCommonEventItem* DataBaseEvent() const;
  // One field frame of a parallel common event whose switch condition holds.
  void UpdateParallel();
  // The switch condition holds (or there is none), the trigger is auto-start
  // and the list holds more than its end line.
  bool IsActiveAutoStart() const;

  TLcfgRegularScripter Interpreter;

 private:
  // The database never changes while a game runs, and the foreground
  // interpreter asks for auto-start events at every pass: looked up once.
  mutable const TLcfCommonEventItem* event_ = nullptr;
  mutable bool looked_ = false;
};

// One item per database common event, in id order.
class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
 public:
  // A new game: one fresh item per database common event.
  void Reset();
  // The saved list is taken only when the database is still the one the
  // game was saved with; either way every database id has its item afterwards.
  void LoadFromStream(ReadStream& s) override;
  // Strict lookup: "Event script referenced a common event that does not exist."
  TLcfgCommonEventItem& ById(int32_t id) const;
  // Every item's UpdateParallel, in id order.
  void UpdateParallel();
  // The first active auto-start common event in list order, or null.
  TLcfgCommonEventItem* FirstActiveAutoStart() const;

 private:
  // Adds the items of database ids the list lacks, and finds the auto-start ones.
  void complete();

  // The items whose database event starts by itself, in list order: the
  // foreground interpreter asks at every pass, and most events are called ones.
  std::vector<TLcfgCommonEventItem*> autoStarts_;
};

}  // namespace veldra
