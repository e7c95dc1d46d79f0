// A skill's strength outside battle and the attribute rates that scale it,
// on the demo's database (attribute 1 of weapon kind, 2 of magic kind).
#include "menu/MenuSkill.h"

#include "data/DataBaseObj.h"
#include "menu/MenuTestSupport.h"

namespace veldra {
namespace {

using namespace test;

class MenuSkill : public TMenuDemo {
 protected:
  TLcfSkillItem& skill() { return dataBase().Skills.Get(kHealSkill); }
  // Aren takes the middle rank of every attribute: its rate is RateC.
  void rates(int32_t weapon, int32_t magic) {
    dataBase().Attributes.Get(1).Rates[kRankC] = weapon;
    dataBase().Attributes.Get(2).Rates[kRankC] = magic;
  }
  void attributes(std::vector<uint8_t> flags) {
    skill().Attributes.Count = static_cast<int32_t>(flags.size());
    skill().Attributes.Entries = std::move(flags);
  }
};

TEST_F(MenuSkill, AttributeRatesOfOneOrBothKinds) {
  const struct {
    std::vector<uint8_t> Flags;
    int32_t Weapon, Magic, Expected;
  } cases[] = {
      {{}, 150, 50, 80},           // no attribute
      {{1, 0}, 150, 50, 120},      // weapon only
      {{0, 1}, 150, 50, 40},       // magic only
      {{1, 1}, 150, 50, 60},       // both, each applied in turn
      {{1, 1}, -100, 50, -80},     // one negative: the smaller rate alone
      {{1, 1}, 150, -50, -40},
  };
  for (const auto& c : cases) {
    rates(c.Weapon, c.Magic);
    attributes(c.Flags);
    EXPECT_EQ(SkillAttributeMultiplier(skill(), actor(kAren), 80), c.Expected)
        << c.Weapon << " " << c.Magic << " " << c.Flags.size();
  }
}

TEST_F(MenuSkill, StrengthFromTheUsersParametersAndAgainstEnemiesTheirDefence) {
  TLcfSkillItem& s = skill();
  s.Variance = 0;
  s.BasePower = 10;
  s.AttackInfluence = 4;
  s.SpiritInfluence = 8;
  const TLcfgPlayerItem& user = actor(kAren);
  const TLcfgPlayerItem& target = actor(kLise);
  const int32_t own = 10 + user.GetAttack() * 4 / 20 + user.GetSpirit() * 8 / 40;
  s.Scope = 3;
  EXPECT_EQ(SkillStrength(user, s, target), own);
  s.Scope = 0;
  EXPECT_EQ(SkillStrength(user, s, target),
            std::max(0, own - target.GetDefense() * 4 / 40 - target.GetSpirit() * 8 / 80));
  s.IgnoreDefence = 1;
  EXPECT_EQ(SkillStrength(user, s, target), own);

  // The variance spreads it by up to variance tenths of it.
  s.Variance = 5;
  const int32_t spread = own * 5 / 10;
  for (int32_t i = 0; i < 50; ++i) {
    const int32_t e = SkillStrength(user, s, target);
    EXPECT_GE(e, own - spread / 2);
    EXPECT_LE(e, own - spread / 2 + spread);
  }
}

TEST_F(MenuSkill, AppliedSkillsHealRefreshCureOrInflict) {
  TLcfSkillItem& s = skill();
  s.Variance = 0;
  s.AttackInfluence = s.SpiritInfluence = 0;
  s.BasePower = 5;
  s.AffectHp = 0;
  s.AffectSp = 1;
  TLcfgPlayerItem& target = actor(kLise);
  target.Sp = 0;
  EXPECT_TRUE(ApplyMenuSkill(actor(kAren), s, target));
  EXPECT_EQ(target.Sp, 5);
  target.Sp = target.GetMaxSp();
  EXPECT_FALSE(ApplyMenuSkill(actor(kAren), s, target));

  // With reversal the set's conditions are inflicted instead of cured.
  s.AffectSp = 0;
  s.Conditions.Count = 1;
  s.Conditions.Entries = {1};
  s.ReverseConditions = 1;
  EXPECT_TRUE(ApplyMenuSkill(actor(kAren), s, target));
  EXPECT_TRUE(target.HasCondition(1));
  EXPECT_FALSE(ApplyMenuSkill(actor(kAren), s, target));  // held already

  // A revival without HP healing gives strength percent of the maximum.
  s.ReverseConditions = 0;
  s.BasePower = 50;
  target.Hp = 0;
  ASSERT_TRUE(ApplyMenuSkill(actor(kAren), s, target));
  EXPECT_EQ(target.Hp, std::max(1, 50 * target.GetMaxHp() / 100));
}

}  // namespace
}  // namespace veldra
