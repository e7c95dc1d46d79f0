// Battler animations of side-view battles: poses and weapon graphics per
// animation set, and the per-set presentation entries of skills and weapons.
#pragma once

#include <cstdint>
#include <string>

#include "data/LD_Common.h"

namespace veldra {

inline constexpr char kMissingBattleAnimation[] = "Event script referenced a battle animation that does not exist.";
inline constexpr char kMissingBattlePose[] = "Event script referenced a battle pose that does not exist.";
inline constexpr char kMissingWeaponAnimation[] = "Event script referenced a weapon animation that does not exist.";

inline constexpr int32_t kBattlerPoses = 32;

// A pose: a strip of a battle character set, or a battle animation.
class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  explicit TLcfBattleMyCharacterItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  std::string FileName;  // "BattleCharSet" folder
  int32_t Index;
  int32_t Kind;          // 0 a pose of the graphic, otherwise a battle animation
  int32_t AnimationId;
};

class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  explicit TLcfCBAWeaponItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  std::string FileName;  // "BattleWeapon" folder
  int32_t Index;
};

class TLcfBattlePoses : public TLcfStrictCatalog<TLcfBattleMyCharacterItem, kMissingBattlePose> {};
class TLcfCBAWeapons : public TLcfStrictCatalog<TLcfCBAWeaponItem, kMissingWeaponAnimation> {};

class TLcfAnimation2Item : public TCatalogItem {
 public:
  explicit TLcfAnimation2Item(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Speed;  // frames per pose frame
  TLcfBattlePoses Poses;      // by 0-based index: GetByIndex
  TLcfCBAWeapons Weapons;     // by 0-based index: GetByIndex
};

class TLcfAnimation2 : public TLcfStrictCatalog<TLcfAnimation2Item, kMissingBattleAnimation> {};

// How a skill or a weapon is presented by one battler animation set (keyed by
// its id).
class TLcfCBADataItem : public TCatalogItem {
 public:
  explicit TLcfCBADataItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Setting2;
  int32_t Setting3;
  int32_t Setting4;
  int32_t Setting5;
  int32_t Setting6;
  int32_t WeaponIndex;    // weapon animation index
  uint8_t MoveToTarget;   // the weapon moves to the target
  int32_t Setting9;
  int32_t MoveSpeed;      // 0, 1, 2: 40, 80, 120 frames
  int32_t Setting13;
  int32_t Setting14;
};

class TLcfCBAData : public TLcfStrictCatalog<TLcfCBADataItem, kMissingBattleAnimation> {};

}  // namespace veldra
