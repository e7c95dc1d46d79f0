// What a skill does to an actor when it is used from the menu: its strength
// against the target, and the healing, refreshing and curing that follow.
#pragma once

#include <cstdint>

namespace veldra {

class TLcfSkillItem;
class TLcfgUnitItem;

// The skill's strength from the user on the target, with its random variance.
int32_t SkillStrength(const TLcfgUnitItem& user, const TLcfSkillItem& skill, const TLcfgUnitItem& target);
// The base scaled by the target's rates for the attributes of the skill.
int32_t SkillAttributeMultiplier(const TLcfSkillItem& skill, const TLcfgUnitItem& target, int32_t base);
// Applies the skill outside battle; true when it changed anything on the target.
bool ApplyMenuSkill(const TLcfgUnitItem& user, const TLcfSkillItem& skill, TLcfgUnitItem& target);

}  // namespace veldra
