// The live map event: a map character made from the map unit's event of the
// same id. It chooses its page from the game state (last page first), takes
// the page's graphic and movement, walks by the page's move type, starts its
// commands when its trigger fires and runs a parallel page in its own
// interpreter.
#pragma once

#include <cstdint>
#include <memory>

#include "data/LD_Event.h"
#include "field/LGD_Map.h"
#include "script/LGD_Scripter.h"

namespace veldra {

// Page move types.
enum TEventMoveType : uint8_t {
  mtFixed, mtRandom, mtUpDown, mtLeftRight, mtTowardHero, mtAwayFromHero, mtCustomRoute
};

class TLcfgEventItem : public TLcfgMapEvent {
 public:
  explicit TLcfgEventItem(int32_t id);
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The character reset, then the place of the map unit's event and its page
  // (without a field world: none).
  void Clear() override;
  // The record; then the map unit's event is looked up again and the page
  // chosen, which keeps the saved state when the page is still the same.
  void LoadFromStream(ReadStream& s) override;

  void RefreshPage() override;
  bool HasPage() const override { return Page != nullptr; }
  int32_t Trigger() const override { return Page ? static_cast<int32_t>(Page->Trigger) : trNoPage; }
  void Start() override;
  // The selected page's id, 0 without a page.
  int32_t PageId() const { return Page ? Page->Id : 0; }

  void DecideMove() override;
  void MoveStep(int32_t direction) override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TNimbusBoard& board) override;

  const TLcfEventItem* MapEvent = nullptr;     // looked up, not saved
  const TLcfEventPageItem* Page = nullptr;     // none: the event is inactive
  int32_t RouteIndex = 0;                      // next command of the page's custom route
  TLcfgRegularScripter Interpreter;            // the parallel page's process

 private:
  bool conditionsHold(const TLcfEventPageItem& page) const;
  void applyPage(const TLcfEventPageItem& page, const TLcfEventPageItem* previous);
  // A start by a touch or a bump rather than by the hero's keys.
  void startByTouch();
};

// The item factory of the runtime map's event list.
std::unique_ptr<TCatalogItem> NewMapEvent(int32_t id);

}  // namespace veldra
