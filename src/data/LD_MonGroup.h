// The troops (monster groups) of the database, with their members and battle
// event pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/LD_Common.h"
#include "data/LD_Event.h"

namespace veldra {

inline constexpr char kMissingMonGroup[] = "Event script referenced a monster group that does not exist.";

// The conditions under which a battle event page runs: a set of flag bits, each
// with its values.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  // Flag bits.
  enum : int32_t {
    btSwitchA,
    btSwitchB,
    btVariable,
    btTurn,
    btExhaustion,
    btMonsterHp,
    btActorHp,
    btMonsterTurn,
    btActorTurn,
    btActorCommand,
  };

  TLcfBattleEventTrigger() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // Whether flag bit 0..15 is set (false for any other bit).
  bool Has(int32_t bit) const { return bit >= 0 && bit < 16 && (Flags >> bit & 1) != 0; }

  uint16_t Flags;
  int32_t SwitchA;
  int32_t SwitchB;
  int32_t VariableId;
  int32_t VariableValue;
  int32_t TurnInterval;
  int32_t TurnFirst;
  int32_t ExhaustionLow;
  int32_t ExhaustionHigh;
  int32_t MonsterIndex;
  int32_t MonsterHpLow;
  int32_t MonsterHpHigh;
  int32_t ActorId;
  int32_t ActorHpLow;
  int32_t ActorHpHigh;
  int32_t MonsterTurnIndex;
  int32_t MonsterTurnInterval;
  int32_t MonsterTurnFirst;
  int32_t ActorTurnId;
  int32_t ActorTurnInterval;
  int32_t ActorTurnFirst;
  int32_t CommandActorId;
  int32_t CommandId;
};

// A battle event page: its trigger and its command list.
class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfBattleEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  TLcfBattleEventTrigger Trigger;
};

class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupMonsterItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t MonsterId;
  int32_t X;
  int32_t Y;
  uint8_t Hidden;  // at the start of the battle
};

class TLcfMonGroupItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // The member at a 0-based index in troop order, or nullptr.
  TLcfMonGroupMonsterItem* Member(int32_t index) const { return Members.GetItem(index); }
  bool TerrainAllowed(int32_t terrainId) const { return Terrains.Flag(terrainId); }

  TCatalogOf<TLcfMonGroupMonsterItem> Members;
  int32_t AutoPlace;
  TLcfByteSet Terrains{1, false};
  uint8_t RandomAppearance;
  TCatalogOf<TLcfBattleEventPageItem> Pages;
};

class TLcfMonGroup : public TLcfStrictCatalog<TLcfMonGroupItem, kMissingMonGroup> {};

}  // namespace veldra
