// The actors at run time: level and experience, permanent bonuses, learned
// skills, equipment, class, changed names and graphics, battle commands, and
// everything a battler has. One record per database actor, party member or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "party/LGD_Unit.h"
#include "data/LD_Player.h"

namespace veldra {

class TLcfItemItem;
class TLcfJobItem;

inline constexpr int32_t kMaxExp = 9999999;
// The marker of a name or title that is the database's.
inline constexpr char kDataBaseNameMarker[] = "\x01";

// Where an actor's level-up and skill-learned lines go (the message queue).
// Without one set, the lines are not shown.
class TActorMessages {
 public:
  virtual ~TActorMessages() = default;
  virtual void AddLine(const std::string& line) = 0;
  // The lines of one report are complete.
  virtual void Close() = 0;
};
void SetActorMessages(TActorMessages* messages);

class TLcfgPlayerItem : public TLcfgUnitItem {
 public:
  explicit TLcfgPlayerItem(int32_t id);
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The new-game state from the database actor.
  void Clear() override;
  void LoadFromStream(ReadStream& s) override;

  // The database record (raises "Event script referenced a hero that does not exist.").
  const TLcfPlayerItem& DataBaseActor() const;

  // Battler values.
  std::string GetName() const override;
  int32_t GetMaxHp() const override;
  int32_t GetMaxSp() const override;
  int32_t GetBaseAttack() const override;
  int32_t GetBaseDefense() const override;
  int32_t GetBaseSpirit() const override;
  int32_t GetBaseAgility() const override;
  int32_t GetHandAgility() const override;
  int32_t GetAttributeRank(int32_t attribute) const override;
  int32_t GetConditionRank(int32_t condition) const override;
  bool WeaponHasAttribute(int32_t attribute) const override;
  int32_t WeaponConditionChance(int32_t condition) const override;
  int32_t ArmourConditionGuard(int32_t condition) const override;
  double GetCriticalChance() const override;
  int32_t GetHitRate() const override;
  bool HasStrongDefense() const override { return StrongDefense != 0; }
  bool HasPreemptiveWeapon() const override;
  bool WeaponAttacksTwice() const override;
  bool WeaponAttacksAll() const override;
  bool WeaponIgnoresEvasion() const override;
  bool PreventsCriticalHits() const override;
  bool RaisesEvasion() const override;
  bool HalvesSpCost() const override;
  bool IgnoresTerrainDamage() const override;
  int32_t GetWeaponSpCost() const override;
  bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsMonster() const override { return false; }
  bool CanUseItem(int32_t item) const override;
  // The automatic choice of the running battle; outside a battle the action
  // is left to be decided when it is carried out.
  void ChooseAction() override;
  void FullRecover() override;

  // Parameter curve p (0 max HP .. 5 agility) at a level, of the class when
  // one is set, else of the actor; 0 outside 1..99 and 0..5.
  int32_t Curve(int32_t p, int32_t level) const;
  int32_t GetClassId() const;

  int32_t ExpForLevel(int32_t level) const;
  int32_t GetMaxLevel() const;
  void GainExp(int32_t amount, bool showMessages);
  void LoseExp(int32_t amount);
  void RaiseLevel(int32_t levels, bool showMessages);
  void LowerLevel(int32_t levels);

  void LearnSkill(int32_t skill);
  void ForgetSkill(int32_t skill);
  bool KnowsSkill(int32_t skill) const;
  int32_t SkillAt(int32_t index) const;
  int32_t SkillCount() const { return static_cast<int32_t>(Skills.size()); }

  // The user permission of an item, by class or by actor (medicine is not exempt here).
  bool IsPermitted(int32_t item) const;
  int32_t GetEquipment(int32_t slot) const;
  bool IsEquipped(int32_t item) const;
  bool CanEquip(int32_t slot, int32_t item) const;
  // With exchange against the party's inventory.
  void Equip(int32_t slot, int32_t item);
  void Unequip(int32_t slot) { Equip(slot, 0); }
  // Without touching the inventory.
  void PlaceEquipment(int32_t slot, int32_t item);
  int32_t CountEquipCandidates(int32_t slot) const;
  int32_t EquipCandidateAt(int32_t slot, int32_t n) const;
  void ImposeArmourConditions();

  void ChangeClass(int32_t classId, bool resetLevel, int32_t skillMode, int32_t parameterMode, bool showMessages);
  int32_t GetBattleCommand(int32_t index) const;
  void ChangeBattleCommands(int32_t command, bool add);
  // which: 0 max HP, 1 max SP, 2 attack, 3 defense, 4 spirit, 5 agility.
  void ChangePermanentParameter(int32_t which, int32_t delta);
  int32_t GetBattlerAnimation() const;
  int32_t GetHandAttack() const;
  // The weapon in the current hand, or nullptr.
  const TLcfItemItem* HandWeapon() const { return handWeapon(); }

  // Names and graphics: a value equal to the database's clears the override.
  std::string GetTitle() const;
  void SetName(const std::string& name);
  void SetTitle(const std::string& title);
  std::string GetCharSetName() const;
  int32_t GetCharSetIndex() const;
  int32_t GetCharSetFlags() const;
  void SetCharSet(const std::string& name, int32_t index, bool transparent);
  std::string GetFaceSetName() const;
  int32_t GetFaceIndex() const;
  void SetFace(const std::string& name, int32_t index);

  // Saved.
  std::string Title;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  int32_t CharSetFlags = 0;
  std::string FaceSetName;
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHpBonus = 0, MaxSpBonus = 0;
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  std::vector<uint16_t> Skills;  // ascending
  std::array<uint16_t, kEquipmentSlots> Equipment{};
  std::array<int32_t, 7> BattleCommands{};
  uint8_t CommandsChanged = 0;
  uint8_t TwoWeapons = 0;
  uint8_t LockedEquipment = 0;
  uint8_t AutoBattle = 0;
  uint8_t StrongDefense = 0;
  int32_t BattlerAnimation = 0;

  // Not saved: the hand whose attack is being shown (0 weapon, 1 second weapon).
  int32_t CurrentHand = 0;
  // Not saved: two values an event gives the battle scene for the actor's battle commands.
  int32_t CommandTuningA = 0, CommandTuningB = 0;

 protected:
  void TakeConditionPose() override;
  bool ConditionHeldByArmour(int32_t condition) const override;

 private:
  const TLcfJobItem* jobRecord() const;
  const TLcfItemItem* equippedItem(int32_t slot) const;
  const TLcfItemItem* handWeapon() const;
  bool isWeaponIn(int32_t slot) const;
  bool isArmourIn(int32_t slot) const;
  bool kindFits(int32_t slot, const TLcfItemItem& item) const;
  bool twoHandedIn(int32_t slot) const;
  void exchange(int32_t slot, int32_t item);
  int32_t baseParameter(int32_t p, int32_t bonus, bool handOnly) const;
  void learnFromList(int32_t oldLevel, bool levelOneToo, bool showMessages);

  bool classChanging_ = false;
  // Written chunk counts, made at binding time.
  int32_t skillCount_ = 0;
  int32_t conditionCount_ = 0;
};

class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem> {
 public:
  // A new game: records 1 to the database's actor count, each reset.
  void Reset();
  // A save's list, completed with fresh records for actors it does not hold.
  void LoadFromStream(ReadStream& s) override;
  // Raise "Event script referenced a hero that does not exist." when absent.
  TLcfgPlayerItem& ActorById(int32_t id) const;
  TLcfgPlayerItem& ActorByIndex(int32_t index) const;
};

// The actors of the running game: the save data's (or a test's).
TLcfgPlayer& GameActors();
void SetGameActors(TLcfgPlayer* actors);

}  // namespace veldra
