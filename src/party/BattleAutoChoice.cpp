// The automatic choice of actors who get no command window: berserk and
// confused actors, actors with the automatic battle option, and everybody
// while the party fights automatically. The normal attack is scored against
// every known skill with fixed weights, bonuses and a small random term.
#include <algorithm>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "party/BattleActions.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"

namespace veldra {

namespace {

// Kinds 1 to 3 fail this test, so ScoreSkill gives them 0 and they are not chosen automatically.
bool isNormalSkill(const TLcfSkillItem& skill) { return skill.Kind == 0 || skill.Kind >= 4; }

double randomTerm() { return Random(100) / 100.0; }

// The skill's cost as the choice weighs it: never halved by armour.
double plainCost(const TLcfgPlayerItem& actor, const TLcfSkillItem& skill) {
  // The product is widened to 64 bits before multiplying, and the integer division drops the
  // fraction: 5 percent of 50 maximum SP weighs as 2, not 2.5.
  if (skill.CostIsPercent) return static_cast<double>(static_cast<int64_t>(actor.GetMaxSp()) * skill.CostPercent / 100);
  return skill.Cost;
}

}  // namespace

// Outside a battle there are no rules to ask, so the action is cleared and left marked as
// undecided.
void TLcfgPlayerItem::ChooseAction() {
  if (TBattleRules* battle = CurrentBattle()) return battle->ChooseActorAction(*this);
  Action.Reset();
  Action.Kind = akDecideLater;
}

// Compares addresses, not contents, so the target has to be the troop's own object; a party member
// gives false.
bool TBattleRules::isFirstLivingMonster(const TLcfgUnitItem& target) const {
  for (int32_t i = 0; i < Troop.Size(); ++i)
    if (Troop.MonsterAt(i).IsAlive()) return &Troop.MonsterAt(i) == &target;
  return false;
}

// Damage is capped at the target's HP, so the ratio reaches 1 only on a kill, which then counts as
// 1.5. Half the HP of a later monster gives 0.5 * 1.5 = 0.75; on the first living one it gives
// (0.5 * 1.5 + 0.5) * 1.5 = 1.875, each before the random term.
double TBattleRules::ScoreAttack(const TLcfgPlayerItem& actor, const TLcfgUnitItem& target) const {
  if (!target.IsAlive()) return 0;
  int32_t d = std::min(AttackDamage(actor, target), target.Hp);
  double r = static_cast<double>(d) / target.Hp;
  if (r == 1) r = 1.5;
  if (isFirstLivingMonster(target)) r = r * 1.5 + 0.5;
  return r > 0 ? r * 1.5 + randomTerm() : r;
}

double TBattleRules::ScoreBestAttack(const TLcfgPlayerItem& actor) const {
  double best = 0;
  for (int32_t i = 0; i < Troop.Size(); ++i) best = std::max(best, ScoreAttack(actor, Troop.MonsterAt(i)));
  return best;
}

double TBattleRules::ScoreSkillOn(const TLcfgPlayerItem& actor, const TLcfSkillItem& skill,
                                  const TLcfgUnitItem& target) const {
  const int32_t maxSp = actor.GetMaxSp();
  // Scopes 0 and 1 aim at monsters and are scored by HP removed; the others aim at the party and
  // are scored by HP restored.
  if (skill.Scope <= 1) {
    if (!target.IsAlive() || !skill.AffectHp) return 0;
    int32_t d = std::min(SkillEffect(actor, skill, target), target.Hp);
    double r = static_cast<double>(d) / target.Hp;
    if (r == 1) r = 1.5;
    // Costing 20 of 100 maximum SP takes off 0.05. The floor at 0 comes before the first monster's
    // bonus, so even a worthless hit on that monster scores 0.5.
    if (maxSp > 0) r = std::max(0.0, r - plainCost(actor, skill) / maxSp * 0.25);
    if (isFirstLivingMonster(target)) r = r * 1.5 + 0.5;
    return r;
  }
  // Reviving with base power 200 scores 1.2, above healing, whose ratio cannot exceed 1.
  if (target.Hp == 0) return skill.Condition(kDeathCondition) ? skill.BasePower / 1000.0 + 1 : 0;
  if (!skill.AffectHp) return 0;
  const int32_t maxHp = target.GetMaxHp();
  if (maxHp <= 0) return 0;
  // Capped at the HP missing, so a member at full health adds nothing.
  int32_t d = std::min(SkillEffect(actor, skill, target), maxHp - target.Hp);
  double r = static_cast<double>(d) / maxHp;
  if (maxSp > 0) r = std::max(0.0, r - plainCost(actor, skill) / maxSp * 0.125);
  return r;
}

// Single-target scopes keep the best score while group scopes add them up, so more targets favour
// a group skill. The random term joins only a positive score, which keeps useless skills at
// exactly 0.
double TBattleRules::ScoreSkill(const TLcfgPlayerItem& actor, int32_t skillId) const {
  if (!actor.CanUseSkill(skillId)) return 0;
  const TLcfSkillItem& skill = GameDataBase().Skills.Get(skillId);
  if (!isNormalSkill(skill)) return 0;
  double score = 0;
  switch (skill.Scope) {
    case 0:
      for (int32_t i = 0; i < Troop.Size(); ++i) score = std::max(score, ScoreSkillOn(actor, skill, Troop.MonsterAt(i)));
      break;
    case 1:
      for (int32_t i = 0; i < Troop.Size(); ++i) score += ScoreSkillOn(actor, skill, Troop.MonsterAt(i));
      break;
    case 2: score = ScoreSkillOn(actor, skill, actor); break;
    case 3:
      for (int32_t i = 0; i < PartySize(); ++i) score = std::max(score, ScoreSkillOn(actor, skill, *ActorAt(i)));
      break;
    case 4:
      for (int32_t i = 0; i < PartySize(); ++i) score += ScoreSkillOn(actor, skill, *ActorAt(i));
      break;
  }
  return score > 0 ? score + randomTerm() : score;
}

void TBattleRules::ChooseActorAction(TLcfgPlayerItem& actor) {
  TLcfgUnitActItem& action = actor.Action;
  action.Reset();
  // An actor unable to act keeps the freshly reset action.
  if (!actor.CanAct()) return;
  // Berserk wins when both conditions hold, so the target is then a monster.
  if (actor.IsBerserk() || actor.IsConfused()) {
    action.Kind = akBasic;
    action.BasicKind = bkAttack;
    // Any index, dead or hidden members too: the attack moves to a living one.
    action.TargetKind = actor.IsBerserk() ? tkOneMonster : tkOneActor;
    action.TargetIndex = Random(actor.IsBerserk() ? Troop.Size() : PartySize());
    return;
  }

  double best = 0;
  std::vector<double> scores;
  for (int32_t i = 0; i < actor.SkillCount(); ++i) {
    scores.push_back(ScoreSkill(actor, actor.SkillAt(i)));
    best = std::max(best, scores.back());
  }
  // The index with the strictly highest score, from 0.
  auto bestOf = [](int32_t n, auto score) {
    // With no score above 0, index 0 is returned.
    int32_t index = 0;
    double top = 0;
    for (int32_t i = 0; i < n; ++i) {
      double s = score(i);
      if (s > top) top = s, index = i;
    }
    return index;
  };
  // On a tie the attack wins, also when no skill scores above 0.
  if (ScoreBestAttack(actor) < best) {
    // The stored scores are searched because scoring again would draw new random terms and might
    // not match `best`.
    int32_t chosen = static_cast<int32_t>(std::find(scores.begin(), scores.end(), best) - scores.begin());
    const TLcfSkillItem& skill = GameDataBase().Skills.Get(actor.SkillAt(chosen));
    action.Kind = akSkill;
    action.SkillOrItem = skill.Id;
    switch (skill.Scope) {
      case 0:
        action.TargetKind = tkOneMonster;
        action.TargetIndex =
            bestOf(Troop.Size(), [&](int32_t i) { return ScoreSkillOn(actor, skill, Troop.MonsterAt(i)); });
        break;
      case 1: action.TargetKind = tkAllMonsters; break;
      case 2:
        action.TargetKind = tkOneActor;
        for (int32_t i = 0; i < PartySize(); ++i)
          if (ActorAt(i) == &actor) action.TargetIndex = i;
        break;
      case 3:
        action.TargetKind = tkOneActor;
        action.TargetIndex = bestOf(PartySize(), [&](int32_t i) { return ScoreSkillOn(actor, skill, *ActorAt(i)); });
        break;
      case 4: action.TargetKind = tkAllActors; break;
    }
    return;
  }
  action.Kind = akBasic;
  action.BasicKind = bkAttack;
  if (actor.WeaponAttacksAll()) {
    action.TargetKind = tkAllMonsters;
    return;
  }
  action.TargetKind = tkOneMonster;
  // Scores are drawn anew here, so the target may differ from the one behind ScoreBestAttack's
  // result.
  action.TargetIndex = bestOf(Troop.Size(), [&](int32_t i) { return ScoreAttack(actor, Troop.MonsterAt(i)); });
}

}  // namespace veldra
