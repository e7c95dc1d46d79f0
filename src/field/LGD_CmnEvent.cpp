/*
 * Gives each common event of the database a run-time item with an interpreter of its own, and
 * keeps a short list of the auto-start ones. Reset or LoadFromStream comes first: both end in
 * complete, which adds missing items and rebuilds that list for FirstActiveAutoStart. Trigger,
 * switch and script are read from the database record, while an item's own record binds only the
 * interpreter.
 */
#include "field/LGD_CmnEvent.h"

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"

namespace veldra {

namespace {
const char kNoCommonEvent[] = "Event script referenced a common event that does not exist.";
}

void TLcfgCommonEventItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  if (id == 1) var.BindRecord("Interpreter", Interpreter);
}

void TLcfgCommonEventItem::Clear() {
  TCatalogItem::Clear();
  Interpreter.Clear();
}

const TLcfCommonEventItem* TLcfgCommonEventItem::DataBaseEvent() const {
  if (!looked_) {
    event_ = GameDataBase().CommonEvents.Find(Id);
    // A failed search is remembered as well, so this flag, and not a null event_, tells whether
    // the database was asked.
    looked_ = true;
  }
  return event_;
}

void TLcfgCommonEventItem::UpdateParallel() {
  const TLcfCommonEventItem* event = DataBaseEvent();
  if (!event) return;
  if (event->SwitchCondition && !FieldWorld().System().GetSwitch(event->SwitchId)) return;
  if (event->Trigger != TLcfCommonEventItem::kParallel) return;
  // A finished script starts again from its first command, so the process repeats while the switch
  // is on; with the switch off the interpreter is left where it stands and goes on from there
  // later.
  if (!Interpreter.IsRunning()) Interpreter.Push(0, event->Script);
  Interpreter.UpdateParallel();
}

bool TLcfgCommonEventItem::IsActiveAutoStart() const {
  const TLcfCommonEventItem* event = DataBaseEvent();
  if (!event || event->Trigger != TLcfCommonEventItem::kAutoStart || event->Script.Count() <= 1) return false;
  return !event->SwitchCondition || FieldWorld().System().GetSwitch(event->SwitchId);
}

void TLcfgCommonEvent::Reset() {
  autoStarts_.clear();
  Clear();
  complete();
}

void TLcfgCommonEvent::LoadFromStream(ReadStream& s) {
  autoStarts_.clear();
  Clear();
  if (FieldWorld().HeroDatabaseSaveCount() == GameDataBase().System.SaveCount) TCatalog::LoadFromStream(s);
  complete();
}

void TLcfgCommonEvent::complete() {
  for (const auto& event : GameDataBase().CommonEvents.Items()) Obtain(event->Id);
  autoStarts_.clear();
  for (int32_t i = 0; i < Count(); ++i)
    if (const TLcfCommonEventItem* event = GetItem(i)->DataBaseEvent();
        event && event->Trigger == TLcfCommonEventItem::kAutoStart)
      autoStarts_.push_back(GetItem(i));
}

TLcfgCommonEventItem& TLcfgCommonEvent::ById(int32_t id) const {
  if (TLcfgCommonEventItem* item = Find(id)) return *item;
  throw Exception(kNoCommonEvent);
}

void TLcfgCommonEvent::UpdateParallel() {
  // Items are never added or removed while the interpreters run.
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->UpdateParallel();
}

TLcfgCommonEventItem* TLcfgCommonEvent::FirstActiveAutoStart() const {
  for (TLcfgCommonEventItem* item : autoStarts_)
    if (item->IsActiveAutoStart()) return item;
  return nullptr;
}

}  // namespace veldra
