// The troop of a battle at run time: one battler per troop member, its values
// from the database monster, its place on the battle screen, its starting
// gauge, and the choice of its action from the monster's action patterns.
// The troop lives only during a battle and is never saved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/BattleRequest.h"
#include "party/LGD_Unit.h"
#include "data/LD_Monster.h"

namespace veldra {

class TLcfgMonster;
class TLcfgPartyInfo;
class TLcfgSystem;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  // `id`: the 1-based troop index.
  explicit TLcfgMonsterItem(int32_t id);
  void Clear() override;

  // The database record (raises "Event script referenced a monster that does not exist.").
  const TLcfMonsterItem& DataBaseMonster() const;
  // The 0-based troop index.
  int32_t Index() const { return Id - 1; }

  std::string GetName() const override;
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefense() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  // Monsters attack with no hand; their agility stands in.
  int32_t GetHandAgility() const override { return GetBaseAgility(); }
  int32_t GetAttributeRank(int32_t attribute) const override;
  int32_t GetConditionRank(int32_t condition) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsMonster(); }
  bool IsActor() const override { return false; }
  bool IsMonster() const override { return true; }
  // The action patterns decide (TLcfgMonster::ChooseAction).
  void ChooseAction() override;

  int32_t MonsterId = 0;
  TNimbusSheet Sprite;          // the graphic with its hue
  TNimbusSheet MirroredSprite;  // the same, mirrored left to right
  int32_t BlinkTimer = 0;       // frames of the damage blink left
  int32_t FadeTimer = 0;        // frames of the fade-out after death or escape
  int32_t ExplodeTimer = 0;     // frames of the fade-out after self-destruct

  TLcfgMonster* Troop = nullptr;  // the owner

 private:
  // The reset without the motion timer's draw (a record made to be set up at once).
  void resetFields();
};

// What a won battle gives: summed over the members that took part.
struct TBattleRewards {
  int32_t Exp = 0;
  int32_t Gold = 0;
  std::vector<int32_t> Items;  // one entry per piece dropped, in troop order
};

class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
 public:
  // The party the monsters fight and the switches their patterns read.
  TLcfgMonster(TLcfgPartyInfo& party, const TLcfgSystem& system);

  // Empties the troop.
  void Reset();
  // Builds the troop of the request from the database: members, who appears,
  // positions, facings and starting gauges. The request's Condition may change
  // (surround to initiative, pincer to back attack) when the battle cannot
  // place battlers that way.
  void SetUpTroop(TBattleRequest& request);
  void InitMonster(TLcfgMonsterItem& monster, int32_t monsterId);
  void TransformInto(TLcfgMonsterItem& monster, int32_t monsterId);
  void ChooseAction(TLcfgMonsterItem& monster);

  // 0-based; raises "Event script referenced a monster that does not exist.".
  TLcfgMonsterItem& MonsterAt(int32_t index) const;
  int32_t Size() const { return Count(); }
  int32_t TroopId() const { return troopId_; }

  int32_t ExperienceOf(const TLcfgMonsterItem& monster) const;
  int32_t GoldOf(const TLcfgMonsterItem& monster) const;
  int32_t DropItemOf(const TLcfgMonsterItem& monster) const;
  int32_t DropChanceOf(const TLcfgMonsterItem& monster) const;
  // Experience, gold and drops of every Present member; each drop is drawn.
  TBattleRewards CollectRewards() const;

  // Effective agility summed over the members, div their number; 1 when that
  // is 0 or the troop is empty.
  int32_t AverageAgility() const;
  int32_t LivingCount() const;
  void ResetTurnCounters();
  // A random living party index, or -1 when nobody in the party lives.
  int32_t RandomLivingActor() const;

  TLcfgPartyInfo& Party() const { return party_; }

 private:
  bool patternMet(const TLcfgMonsterItem& monster, const TLcfMonsterActItem& pattern) const;
  void loadGraphic(TLcfgMonsterItem& monster);

  TLcfgPartyInfo& party_;
  const TLcfgSystem& system_;
  int32_t troopId_ = 0;
};

}  // namespace veldra
