// The party-wide state: members and their order, the inventory with stack
// counts and use counters, gold, the two countdown timers, the party's
// counters, the members' faces, and the effect of items used from the menu.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfgPlayerItem;

inline constexpr int32_t kMaxPartySize = 4;
inline constexpr int32_t kMaxItemCount = 99;
inline constexpr int32_t kMaxGold = 999999;
inline constexpr int32_t kMaxTimerFrames = 359999;

struct TPartyTimer {
  int32_t Frames = 0;
  uint8_t Running = 0;
  uint8_t Visible = 0;
  uint8_t InBattle = 0;
};

class TLcfgPartyInfo : public TCatalogBaseItem {
 public:
  TLcfgPartyInfo();
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // Everything empty and zero.
  void Clear() override;
  // A new game: Clear, then the database's starting party.
  void Reset();
  // After a save has been read: the members' faces.
  void AfterLoad();
  void LoadFromStream(ReadStream& s) override;
  // The editor's battle test (with the battle scene current): the party
  // becomes the database's battle-test party at its levels and equipment,
  // fully recovered, with 99 of every item usable in battle.
  void SetUpTestParty();

  // Members.
  int32_t MemberCount() const { return static_cast<int32_t>(Members.size()); }
  void AddMember(int32_t actor);
  void RemoveMember(int32_t actor);
  bool IsMember(int32_t actor) const;
  // The actor record at a party index, or nullptr.
  TLcfgPlayerItem* MemberAt(int32_t index) const;
  void LoadFace(int32_t slot);
  void DrawFace(int32_t slot, TNimbusBoard& screen, int32_t x, int32_t y);
  const TNimbusSheet& FaceOf(int32_t slot) const { return faces_[static_cast<size_t>(slot)]; }

  // Items. Adding or removing pieces starts the item's use counter again.
  void AddItems(int32_t item, int32_t n);
  void RemoveItems(int32_t item, int32_t n);
  int32_t CountItem(int32_t item) const;
  int32_t CountEquipped(int32_t item) const;
  bool HasItem(int32_t item) const;
  int32_t ItemKindCount() const { return static_cast<int32_t>(ItemIds.size()); }
  int32_t ItemAt(int32_t index) const;
  int32_t ItemCountAt(int32_t index) const;
  int32_t ItemUsesAt(int32_t index) const;
  void UseOneItem(int32_t item);
  bool IsItemUsable(int32_t item) const;
  // Uses an item from the menu on the member at `target` (for an item on
  // every member, any index). True when it had an effect (a use is then spent).
  bool UseItemOnActors(int32_t item, int32_t target);

  // Gold.
  void AddGold(int32_t n);
  void LoseGold(int32_t n);

  // Timers 1 and 2 (which = 0 for timer 1, 1 for timer 2).
  void SetTimer(int32_t which, int32_t seconds);
  void StartTimer(int32_t which, bool visible, bool inBattle);
  void StopTimer(int32_t which);
  int32_t TimerSeconds(int32_t which) const;
  // Once per frame. True when a shown second changed, so that the map's
  // events re-check their page conditions.
  bool TickTimers();

  // Counters.
  void CountBattle() { ++Battles; }
  void CountVictory() { ++Victories; }
  void CountDefeat() { ++Defeats; }
  void CountEscape() { ++Escapes; }
  void ResetTurns() { BattleTurns = 0; }
  void CountBattleTurn() { ++BattleTurns; }
  void CountStep() { ++Steps; }
  bool MatchesBattleTurn(int32_t interval, int32_t first) const;

  // Party values.
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  int32_t Exhaustion() const;

  std::vector<uint16_t> Members;
  std::vector<uint16_t> ItemIds;  // ascending
  std::vector<uint8_t> ItemCounts;
  std::vector<uint8_t> ItemUses;
  int32_t Gold = 0;
  std::array<TPartyTimer, 2> Timers;
  int32_t Battles = 0, Defeats = 0, Escapes = 0, Victories = 0;
  int32_t BattleTurns = 0;
  int32_t Steps = 0;

 private:
  int32_t indexOf(int32_t item) const;
  void eraseEntry(size_t index);
  bool useOnActor(TLcfgPlayerItem& actor, int32_t item);

  std::array<TNimbusSheet, kMaxPartySize> faces_;
  // Written chunk counts, made at binding time.
  int32_t memberCount_ = 0;
  int32_t itemKindCount_ = 0;
};

// The party of the running game: the save data's (or a test's).
TLcfgPartyInfo& GameParty();
void SetGameParty(TLcfgPartyInfo* party);

}  // namespace veldra
