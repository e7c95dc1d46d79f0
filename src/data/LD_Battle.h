// The battle settings of the database, its battle commands, and the automatic
// placement of battlers on the battle screen.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"
#include "data/LD_Ground.h"

namespace veldra {

inline constexpr char kMissingBattleCommand[] = "Event script referenced a battle command that does not exist.";

// Battle command kinds.
enum : int32_t { bcAttack, bcSkill, bcSkillType, bcDefend, bcItem, bcEscape, bcSpecial };

class TLcfBattleCMDItem : public TCatalogItem {
 public:
  explicit TLcfBattleCMDItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Kind;  // bc...
};

class TLcfBattleCMD : public TLcfStrictCatalog<TLcfBattleCMDItem, kMissingBattleCommand> {};

class TLcfBattle : public TCatalogBaseItem {
 public:
  TLcfBattle() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t AutoPlaceActors;
  int32_t DefeatHandling;  // non-zero: a random-encounter defeat returns to the map
  int32_t Stored6;
  int32_t Layout;          // 0 traditional, 1 alternative, 2 gauge
  uint8_t Stored9;
  TLcfBattleCMD Commands;
  int32_t DefeatCommonEvent;
  int32_t CompactCommands;
  uint8_t WindowOption;
  uint8_t DefeatTeleport;
  int32_t DefeatMap;
  int32_t DefeatX;
  int32_t DefeatY;
  int32_t DefeatDirection;
};

// Automatic placement. c: battle condition (0 normal, 1 the party strikes
// first, 2 back attack, 3 surrounding the monsters, 4 pincer attack); v: layout
// variant; k: index among the present battlers of the side; n: their number;
// terrain: the battle's terrain, or nullptr. n is taken within 1 to 8 and k
// within 0 to n - 1.
// r: row offset (24 front row, 0 back row).
int32_t ActorX(int32_t c, int32_t v, int32_t r, int32_t k, int32_t n, const TLcfGroundItem* terrain);
int32_t ActorY(int32_t c, int32_t v, int32_t k, int32_t n, const TLcfGroundItem* terrain);
// h: half the monster graphic's width.
int32_t MonsterX(int32_t c, int32_t v, int32_t h, int32_t k, int32_t n, const TLcfGroundItem* terrain);
int32_t MonsterY(int32_t c, int32_t v, int32_t k, int32_t n, const TLcfGroundItem* terrain);
int32_t BattlerFacing(int32_t c, int32_t k);

}  // namespace veldra
