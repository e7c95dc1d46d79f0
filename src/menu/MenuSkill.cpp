/*
 * Computes the strength of a skill used from the menu and applies it to one target. ApplyMenuSkill
 * takes the strength from SkillStrength, which scales it through SkillAttributeMultiplier, then
 * restores points, changes conditions and, if the target came back to life, heals it. The revival
 * healing has to come last, because it depends on the condition being gone.
 */
#include "menu/MenuSkill.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "party/LGD_Unit.h"

namespace veldra {

int32_t SkillAttributeMultiplier(const TLcfSkillItem& skill, const TLcfgUnitItem& target, int32_t base) {
  const TLcfAttrib& attributes = GameDataBase().Attributes;
  bool weapon = false, magic = false;
  int32_t p = -9999, m = -9999;
  for (int32_t a = 1; a <= skill.Attributes.StoredCount(); ++a) {
    if (!skill.Attribute(a)) continue;
    const TLcfAttribItem* attribute = attributes.Find(a);
    if (!attribute) continue;
    const int32_t rate = attribute->Rate(target.GetEffectiveAttributeRank(a));
    if (attribute->Kind == 0) {
      weapon = true;
      p = std::max(p, rate);
    } else {
      magic = true;
      m = std::max(m, rate);
    }
  }
  const int64_t b = base;
  // With both kinds the best rate of each is applied in turn: base 200 at 150 and 50 gives 300,
  // then 150. If either rate is negative, only the lower one counts, so two negatives cannot turn
  // positive.
  if (weapon && magic) {
    if (p >= 0 && m >= 0) return static_cast<int32_t>(b * p / 100 * m / 100);
    return static_cast<int32_t>(b * std::min(p, m) / 100);
  }
  if (weapon) return static_cast<int32_t>(b * p / 100);
  if (magic) return static_cast<int32_t>(b * m / 100);
  return base;
}

int32_t SkillStrength(const TLcfgUnitItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target) {
  int64_t e = static_cast<int64_t>(skill.BasePower) + static_cast<int64_t>(user.GetAttack()) * skill.AttackInfluence / 20 +
              static_cast<int64_t>(user.GetSpirit()) * skill.SpiritInfluence / 40;
  if (skill.Scope <= 1 && !skill.IgnoreDefence)
    e = e - static_cast<int64_t>(target.GetDefense()) * skill.AttackInfluence / 40 -
        static_cast<int64_t>(target.GetSpirit()) * skill.SpiritInfluence / 80;
  int32_t strength = static_cast<int32_t>(std::clamp<int64_t>(e, 0, INT32_MAX));
  strength = SkillAttributeMultiplier(skill, target, strength);
  if (strength > 0 && skill.Variance > 0) {
    // Strength 100 with variance 2 gives a spread of 20; a draw of 5 then makes 95.
    const int32_t spread = std::max(1, static_cast<int32_t>(static_cast<int64_t>(strength) * skill.Variance / 10));
    strength = strength + Random(spread + 1) - spread / 2;
  }
  return strength;
}

bool ApplyMenuSkill(const TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target) {
  const int32_t e = SkillStrength(user, skill, target);
  const bool wasDead = target.Hp == 0;
  bool effect = false;
  // A dead target gains nothing (GainHp) until the skill has revived it.
  if (skill.AffectHp) effect |= target.GainHp(e) > 0;
  if (skill.AffectSp) effect |= target.GainSp(e) > 0;
  for (int32_t id = 1; id <= GameDataBase().Conditions.Count(); ++id) {
    if (!skill.Condition(id)) continue;
    const bool held = target.HasCondition(id);
    // 0 cures the conditions the skill names, 1 inflicts them; the effect counts only if the
    // target really changed.
    if (skill.ReverseConditions == 0 && held) {
      target.RemoveCondition(id);
      effect |= !target.HasCondition(id);
    } else if (skill.ReverseConditions == 1 && !held) {
      target.AddCondition(id);
      effect |= target.HasCondition(id);
    }
  }
  if (wasDead && target.Hp > 0) {
    // Without AffectHp the strength is a percentage: 30 of 200 maximum hit points gives 60, of
    // which 59 are added to what revival left.
    const int32_t healing =
        skill.AffectHp ? e : static_cast<int32_t>(static_cast<int64_t>(e) * target.GetMaxHp() / 100);
    target.GainHp(healing - 1);
  }
  return effect;
}

}  // namespace veldra
