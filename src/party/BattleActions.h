// The rules of a battle, apart from its scene: the troop, the formation, the
// damage formulas, what attacks, skills, items and the basic actions do, and
// the automatic choice of actors. What the scene shows of it (sounds, screen
// flashes, battle messages, animations, the miss popup) goes through
// TBattleView; poses, popups and blink or fade timers are left in the
// battlers' own fields for the scene to animate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "game/BattleRequest.h"
#include "party/LGD_Monster.h"
#include "party/LGD_Unit.h"

namespace veldra {

class TLcfItemItem;
class TLcfSkillItem;
class TLcfgPartyInfo;
class TLcfgPlayerItem;

// What the battle scene shows for the rules. Each call returns once it has
// been shown (the scene waits inside it as long as it needs).
class TBattleView {
 public:
  virtual ~TBattleView() = default;
  virtual void PlaySystemSound(TSystemSound which) = 0;
  virtual void PlaySound(const TLcfSound& sound) = 0;
  // Colour on the 0..31 scale.
  virtual void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) = 0;
  // A line in the battle message window, shown for at least `minFrames` and
  // at most `maxFrames` frames.
  virtual void ShowMessage(const std::string& text, int32_t minFrames, int32_t maxFrames) = 0;
  // An effect took place: the lower lines of the battle message window clear.
  virtual void ClearMessageLines() = 0;
  // Plays a battle animation of the database (one that exists) on the
  // battlers and waits for its end.
  virtual void PlayAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) = 0;
  // The miss popup (the vocabulary's miss word) over a battler.
  virtual void ShowMissPopup(TLcfgUnitItem& target) = 0;
};

class TBattleRules {
 public:
  // The rules of the running battle; set while they exist (the last made).
  TBattleRules(TLcfgPartyInfo& party, TLcfgSystem& system, TBattleView& view);
  ~TBattleRules();
  TBattleRules(const TBattleRules&) = delete;
  TBattleRules& operator=(const TBattleRules&) = delete;

  // A new battle from its request: the troop is set up (which may change the
  // request's Condition), the party's and every battler's turn counters start
  // at 0, the actors get their starting gauges and the escape chance is set.
  void SetUp(TBattleRequest& request);
  // An actor as it enters the battle: its turn counter at 0, its requested row
  // its row, its starting gauge by the formation.
  void SetUpActor(TLcfgPlayerItem& actor) const;

  TLcfgMonster Troop;
  int32_t Formation = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  bool FirstStrike = false;
  bool EscapeAllowed = true;
  int32_t EscapeChance = 0;  // percent
  bool AutoMode = false;     // the party command "auto" was chosen
  bool Escaped = false;      // an actor's escape succeeded: the party escape follows

  // The party member at a party index, or nullptr.
  TLcfgPlayerItem* ActorAt(int32_t index) const;
  int32_t PartySize() const;
  // An actor that chooses no command: berserk, confused, its own automatic
  // battle option, or the party's automatic mode.
  bool ChoosesAutomatically(const TLcfgPlayerItem& actor) const;

  // Damage formulas.
  int32_t AttributeMultiplier(const std::vector<int32_t>& attributes, const TLcfgUnitItem& target, int32_t base) const;
  int32_t AttackDamage(const TLcfgUnitItem& attacker, const TLcfgUnitItem& target) const;
  int32_t HandAttackDamage(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target) const;
  // Includes the variance draw.
  int32_t SkillEffect(const TLcfgUnitItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target) const;

  // Effects; each takes a chance in percent and answers whether it had an effect.
  bool ApplyDamage(TLcfgUnitItem& target, int32_t amount, int32_t popupStart, int32_t cureChance, int32_t chance);
  bool ApplyHeal(TLcfgUnitItem& target, int32_t amount, int32_t chance);
  // which: 1 SP, 2 attack, 3 defense, 4 spirit, 5 agility.
  bool LowerStat(TLcfgUnitItem& target, int32_t which, int32_t chance, int32_t amount);
  bool RaiseStat(TLcfgUnitItem& target, int32_t which, int32_t chance, int32_t amount);
  bool AbsorbHp(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount);
  bool AbsorbSp(TLcfgUnitItem& user, TLcfgUnitItem& target, int32_t chance, int32_t amount);
  bool InflictCondition(TLcfgUnitItem& target, int32_t condition, int32_t chance);
  bool CureCondition(TLcfgUnitItem& target, int32_t condition, int32_t chance);
  bool TryWeakenResistance(TLcfgUnitItem& target, int32_t attribute, int32_t chance);
  bool TryStrengthenResistance(TLcfgUnitItem& target, int32_t attribute, int32_t chance);
  void ShowMiss(TLcfgUnitItem& target);
  void HandleDeath(TLcfgUnitItem& target);

  // Carrying out the pending action of a battler, by its kind; an actor pays
  // for its skill at once (a scene that shows the cast pays when the cast
  // reaches its effect, and calls DoSkill itself).
  void DoAction(TLcfgUnitItem& battler);
  void DoBasicAction(TLcfgUnitItem& battler);
  // One strike of a normal attack (an actor's with its current hand).
  void DoAttackHit(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
  void DoSkill(TLcfgUnitItem& user);
  void ApplySkillToTarget(TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target);
  void DoItem(TLcfgPlayerItem& actor);
  void ApplyMedicine(const TLcfItemItem& item, TLcfgPlayerItem& target);
  void DoTransform(TLcfgMonsterItem& monster);
  // The SP a skill costs its user are paid (monsters when the skill starts,
  // actors when their cast reaches its effect).
  void PaySkillCost(TLcfgUnitItem& user, int32_t skill);
  // An actor's escape attempt; true when the party gets away.
  bool TryActorEscape();

  // The automatic choice of actors.
  void ChooseActorAction(TLcfgPlayerItem& actor);
  double ScoreAttack(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target) const;
  double ScoreBestAttack(const TLcfgPlayerItem& actor) const;
  double ScoreSkillOn(const TLcfgPlayerItem& actor, const TLcfSkillItem& skill, const TLcfgUnitItem& target) const;
  double ScoreSkill(const TLcfgPlayerItem& actor, int32_t skill) const;

  // The battlers an action reaches, in party or troop order; a single target
  // that is gone moves to the living member of its side with the lowest index,
  // and with nobody left there is no target.
  // `mayBeDead`: a dead single target stays (a skill that revives).
  std::vector<TLcfgUnitItem*> TargetsOf(uint8_t targetKind, int32_t targetIndex, bool mayBeDead = false) const;

  TBattleView& View() const { return view_; }

 private:
  bool rowBonus(const TLcfgUnitItem& attacker) const;
  bool rowProtected(const TLcfgUnitItem& target) const;
  double missChance(const TLcfgUnitItem& user, int32_t hitRate, const TLcfgUnitItem& target, bool ignoreEvasion,
                    int32_t userAgility) const;
  void attack(TLcfgUnitItem& battler, int32_t strikes);
  void useSkill(TLcfgUnitItem& user, const TLcfSkillItem& skill, uint8_t targetKind, int32_t targetIndex);
  void playAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets);
  void effectTookPlace() { view_.ClearMessageLines(); }
  bool isFirstLivingMonster(const TLcfgUnitItem& target) const;

  TLcfgPartyInfo& party_;
  TLcfgSystem& system_;
  TBattleView& view_;
  TBattleRules* outer_;
};

// The rules of the running battle, or nullptr outside battles.
TBattleRules* CurrentBattle();

}  // namespace veldra
