/*
 * Builds the enemy side of a battle from a database troop, chooses a monster's action and adds up
 * what the troop gives when beaten. SetUpTroop comes first: it creates the members and decides who
 * appears before it places them, because positions depend on the loaded sprites and on how many
 * appear. A monster keeps its MonsterId and running values, while its name, maximums and base
 * stats are read from the database through that id. Its own ChooseAction hands over to the troop,
 * which also sees the party, the switches and the other monsters, and the result is left in the
 * monster's Action.
 */
#include "party/LGD_Monster.h"

#include <cstdio>

#include <algorithm>
#include <limits>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"

namespace veldra {

namespace {

int32_t clampToInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// Kinds 1 to 3 are special: ChooseAction gives them no target and does not test whether they would
// affect anyone.
bool isNormalSkill(const TLcfSkillItem& skill) { return skill.Kind == 0 || skill.Kind >= 4; }

}  // namespace

// Monster record ----------------------------------------------------------------

TLcfgMonsterItem::TLcfgMonsterItem(int32_t id) : TLcfgUnitItem(id) {
  Sprite.AutoSize = MirroredSprite.AutoSize = true;
  resetFields();
}

void TLcfgMonsterItem::Clear() {
  resetFields();
  // Flying monsters do not bob in step.
  MotionTimer = Random(64);
}

// Troop is not touched here: SetUpTroop sets the owner before InitMonster clears the record, and
// the link must survive that.
void TLcfgMonsterItem::resetFields() {
  TLcfgUnitItem::Clear();
  MonsterId = 0;
  Hp = Sp = 0;
  Sprite.Free();
  MirroredSprite.Free();
  BlinkTimer = FadeTimer = ExplodeTimer = 0;
  ClassOverride = 0;
  Gauge = 0;
}

const TLcfMonsterItem& TLcfgMonsterItem::DataBaseMonster() const {
  // A troop member whose monster the database lacks stays out of the battle as a blank.
  static const TLcfMonsterItem kNoMonster(0);
  // Find gives null for an unknown id. The shared blank record then stands in, so callers get a
  // valid reference either way.
  const TLcfMonsterItem* monster = GameDataBase().Monsters.Find(MonsterId);
  return monster ? *monster : kNoMonster;
}

// These getters look the record up on each call and cache nothing, so a new MonsterId changes the
// stats at once. InitMonster and TransformInto therefore set MonsterId before they ask for a
// maximum.
std::string TLcfgMonsterItem::GetName() const { return DataBaseMonster().Name; }
int32_t TLcfgMonsterItem::GetMaxHp() const { return DataBaseMonster().MaxHp; }
int32_t TLcfgMonsterItem::GetMaxSp() const { return DataBaseMonster().MaxSp; }
int32_t TLcfgMonsterItem::GetBaseAttack() const { return DataBaseMonster().Attack; }
int32_t TLcfgMonsterItem::GetBaseDefense() const { return DataBaseMonster().Defence; }
int32_t TLcfgMonsterItem::GetBaseSpirit() const { return DataBaseMonster().Spirit; }
int32_t TLcfgMonsterItem::GetBaseAgility() const { return DataBaseMonster().Agility; }

int32_t TLcfgMonsterItem::GetAttributeRank(int32_t attribute) const {
  return DataBaseMonster().AttributeRank(attribute);
}

int32_t TLcfgMonsterItem::GetConditionRank(int32_t condition) const {
  return DataBaseMonster().ConditionRank(condition);
}

// The database stores the chance as one in N: 30 gives 100.0 / 30, about 3.3 percent.
double TLcfgMonsterItem::GetCriticalChance() const {
  const TLcfMonsterItem& m = DataBaseMonster();
  // A divisor of 0 or less gives no chance rather than an infinite one.
  return m.CanCritical && m.CriticalChance > 0 ? 100.0 / m.CriticalChance : 0.0;
}

int32_t TLcfgMonsterItem::GetHitRate() const { return DataBaseMonster().MissesOften ? 70 : 90; }

void TLcfgMonsterItem::ChooseAction() {
  // Without an owner there are no patterns to weigh against the battle, so the monster gets an
  // empty action.
  if (Troop) {
    Troop->ChooseAction(*this);
  } else {
    Action.Reset();
  }
}

// Troop --------------------------------------------------------------------------

TLcfgMonster::TLcfgMonster(TLcfgPartyInfo& party, const TLcfgSystem& system) : party_(party), system_(system) {}

void TLcfgMonster::Reset() {
  Clear();
  troopId_ = 0;
}

// Turns a null from GetItem into an exception, so the loops over the troop can use the result
// unchecked.
TLcfgMonsterItem& TLcfgMonster::MonsterAt(int32_t index) const {
  if (TLcfgMonsterItem* m = GetItem(index)) return *m;
  throw Exception(kMissingMonster);
}

// Loads the same picture into both sheets, shifts the hue of each and mirrors the second. Both are
// freed first, so a failed load does not leave the graphic of a former monster behind.
void TLcfgMonster::loadGraphic(TLcfgMonsterItem& monster) {
  const TLcfMonsterItem& data = monster.DataBaseMonster();
  monster.Sprite.Free();
  monster.MirroredSprite.Free();
  // Colour 0 is the background; the database's transparency is a fade the
  // battle presentation applies when drawing.
  for (TNimbusSheet* sheet : {&monster.Sprite, &monster.MirroredSprite}) {
    if (!LoadGamePicture(*sheet, data.FileName, "Monster")) return;
    sheet->Transparent = true;
    if (data.Hue != 0) sheet->ShiftHue(data.Hue);
  }
  monster.MirroredSprite.Mirror();
}

// Clear sets MonsterId to 0, so the id is stored after it, and the maximums and the graphic after
// the id they are read through. A negative maximum counts as 0.
void TLcfgMonster::InitMonster(TLcfgMonsterItem& monster, int32_t monsterId) {
  monster.Clear();
  monster.MonsterId = monsterId;
  monster.Hp = std::max(monster.GetMaxHp(), 0);
  monster.Sp = std::max(monster.GetMaxSp(), 0);
  loadGraphic(monster);
}

void TLcfgMonster::TransformInto(TLcfgMonsterItem& monster, int32_t monsterId) {
  GameDataBase().Monsters.Get(monsterId);  // a monster that does not exist raises before anything changes
  monster.MonsterId = monsterId;
  // HP carries over but is capped by the new form: 80 HP becomes 50 when the new maximum is 50,
  // and stays 80 when it is 300.
  monster.Hp = std::min(monster.Hp, std::max(monster.GetMaxHp(), 0));
  // The new form comes with full SP, and never more than its maximum.
  monster.Sp = std::max(monster.GetMaxSp(), 0);
  loadGraphic(monster);
  monster.FlashRed = monster.FlashGreen = monster.FlashBlue = 31;
  monster.FlashStrength = 31;
  monster.FlashDuration = 20;
  monster.FlashRepeats = 0;
}

void TLcfgMonster::SetUpTroop(TBattleRequest& request) {
  const TLcfDataBase& db = GameDataBase();
  // Looked up before Reset, so a troop that cannot be found is noticed while the former troop is
  // still in place.
  const TLcfMonGroupItem& troop = db.Troops.Get(request.TroopId);
  Reset();
  troopId_ = request.TroopId;

  // 1. Members and who appears.
  bool anyPresent = false;
  for (int32_t i = 0; i < troop.Members.Count(); ++i) {
    const TLcfMonGroupMonsterItem& member = *troop.Member(i);
    TLcfgMonsterItem& monster = Add();
    monster.Troop = this;
    InitMonster(monster, member.MonsterId);
    // Games edited after a monster was deleted still name it: the battle goes
    // on without that member instead of ending the game.
    const bool exists = db.Monsters.Find(member.MonsterId) != nullptr;
    if (!exists)
      std::fprintf(stderr, "veldra: troop %d names monster %d, which the database lacks: that member stays out\n",
                   request.TroopId, member.MonsterId);
    // Hidden and missing members still get a record, so that troop indexes keep matching the
    // database's member list.
    bool present = member.Hidden == 0 && exists;
    // With random appearance a member shows up on 9 of 15 draws. The first one eligible skips the
    // draw, so the troop is not empty by chance.
    if (present && troop.RandomAppearance && anyPresent) present = Random(15) < 9;
    monster.Present = present ? 1 : 0;
    anyPresent = anyPresent || present;
  }
  // Placement needs the final number of present members, which is why it runs as a second pass.
  int32_t presentCount = 0;
  for (int32_t i = 0; i < Size(); ++i) presentCount += MonsterAt(i).Present;

  // 2. Formations the battle cannot place.
  bool autoPlace = db.BattleSettings.AutoPlaceActors != 0;
  // Surround (3) falls back to initiative (1) and pincer (4) to back attack (2) when places are
  // not automatic or the side to be split has fewer than two battlers. The change is written to
  // the request, so its owner sees the formation really used.
  if (request.Condition == 3 && (!autoPlace || party_.MemberCount() < 2)) request.Condition = 1;
  if (request.Condition == 4 && (!autoPlace || presentCount < 2)) request.Condition = 2;
  const int32_t condition = request.Condition;

  // 3 to 5. Positions, facings and starting gauges.
  const TLcfGroundItem* terrain = request.TerrainId > 0 ? db.Terrain.Find(request.TerrainId) : nullptr;
  // Counts the present members placed so far, so a hidden one leaves no gap in the formation.
  int32_t k = 0;
  for (int32_t i = 0; i < Size(); ++i) {
    TLcfgMonsterItem& monster = MonsterAt(i);
    const TLcfMonGroupMonsterItem& member = *troop.Member(i);
    // Half sizes, because X and Y mark the sprite's centre. For a sprite 80 high the clamp below
    // keeps y between 40 and 190.
    int32_t halfWidth = monster.Sprite.Width() / 2, halfHeight = monster.Sprite.Height() / 2;
    int32_t x, y;
    if (troop.AutoPlace || condition == 3 || condition == 4) {
      // A member that is not present is laid out against the whole troop's size, so it too has a
      // position.
      int32_t n = monster.Present ? presentCount : Size();
      x = MonsterX(condition, request.LayoutVariant, halfWidth, k, n, terrain);
      y = MonsterY(condition, request.LayoutVariant, k, n, terrain) - halfHeight;
    } else {
      // A back attack mirrors the database position across the 320 wide screen: X 100 becomes 220.
      x = condition == 2 ? 320 - member.X : member.X;
      y = member.Y;
    }
    // The upper bound first: a sprite taller than the screen ends at its half height.
    y = std::max(std::min(y, 230 - halfHeight), halfHeight);
    monster.X = monster.HomeX = monster.TargetX = x;
    monster.Y = monster.HomeY = monster.TargetY = y;
    monster.Facing = BattlerFacing(condition, k);
    // Initiative and surround start the monsters empty, back attack and pincer start them full.
    // Otherwise they start half full, or empty when the request has FirstStrike.
    if (!monster.Present) {
      monster.Gauge = 0;
    } else if (condition == 1 || condition == 3) {
      monster.Gauge = 0;
    } else if (condition == 2 || condition == 4) {
      monster.Gauge = kFullGauge;
    } else {
      monster.Gauge = request.FirstStrike ? 0 : kFullGauge / 2;
    }
    if (monster.Present) ++k;
  }
}

// Action choice ------------------------------------------------------------------

int32_t TLcfgMonster::RandomLivingActor() const {
  // Gathering the living first lets a single draw choose among them, with no retry loop that could
  // run on when nobody lives.
  std::vector<int32_t> living;
  for (int32_t i = 0; i < party_.MemberCount(); ++i)
    if (party_.MemberAt(i)->IsAlive()) living.push_back(i);
  if (living.empty()) return -1;
  return living[static_cast<size_t>(Random(static_cast<int32_t>(living.size())))];
}

// Range conditions include both ends, so equal bounds match exactly one value and a lower bound
// above the upper one matches nothing.
bool TLcfgMonster::patternMet(const TLcfgMonsterItem& monster, const TLcfMonsterActItem& p) const {
  switch (p.ConditionType) {
    case 0: return true;
    case 1: return system_.GetSwitch(p.ConditionSwitch) != 0;
    // ConditionA is the interval and ConditionB the first turn: 3 and 2 match turns 2, 5, 8 and so
    // on.
    case 2: return party_.MatchesBattleTurn(p.ConditionA, p.ConditionB);
    case 3: return p.ConditionA <= LivingCount() && LivingCount() <= p.ConditionB;
    case 4: {
      int32_t v = monster.HpPercent();
      return p.ConditionA <= v && v <= p.ConditionB;
    }
    case 5: {
      int32_t v = monster.SpPercent();
      return p.ConditionA <= v && v <= p.ConditionB;
    }
    case 6: {
      int32_t v = party_.AverageLevel();
      return p.ConditionA <= v && v <= p.ConditionB;
    }
    case 7: {
      int32_t v = party_.Exhaustion();
      return p.ConditionA <= v && v <= p.ConditionB;
    }
  }
  // A condition type not listed above counts as met.
  return true;
}

// Filters the patterns by condition, turns their ratings into weights, draws one and translates it
// into the Action. The action is reset first, so the early returns leave the monster idle.
void TLcfgMonster::ChooseAction(TLcfgMonsterItem& monster) {
  TLcfgUnitActItem& action = monster.Action;
  action.Reset();
  if (!monster.CanAct()) return;

  // Attacks a random living actor; with nobody alive there is no target and no action.
  auto attackLivingActor = [&](uint8_t basicKind) {
    int32_t target = RandomLivingActor();
    if (target < 0) return action.Reset();
    action.Kind = akBasic;
    action.BasicKind = basicKind;
    action.TargetKind = tkOneActor;
    action.TargetIndex = target;
  };
  // Tested before confusion, so a berserk or charged monster goes for the party even when it is
  // also confused.
  if (monster.IsBerserk() || monster.Charged) return attackLivingActor(bkAttack);
  if (monster.IsConfused()) {
    action.Kind = akBasic;
    action.BasicKind = bkAttack;
    action.TargetKind = tkOneMonster;
    // The draw covers the whole troop, the confused monster's own index included.
    action.TargetIndex = Random(Size());
    return;
  }

  const TLcfDataBase& db = GameDataBase();
  const TCatalogOf<TLcfMonsterActItem>& patterns = monster.DataBaseMonster().Actions;
  const int32_t n = patterns.Count();
  std::vector<int32_t> weight(static_cast<size_t>(n), 0);
  int32_t best = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TLcfMonsterActItem& p = *patterns.GetItem(i);
    // A skill pattern must also be castable now. A pattern that fails gets weight 0 and does not
    // raise the best rating.
    bool passes = patternMet(monster, p) && (p.Kind != 1 || monster.CanUseSkill(p.SkillId));
    weight[static_cast<size_t>(i)] = passes ? p.Rating : 0;
    best = std::max(best, weight[static_cast<size_t>(i)]);
  }
  if (best <= 0) return;
  for (int32_t i = 0; i < n; ++i) {
    int32_t& w = weight[static_cast<size_t>(i)];
    // Only ratings within 9 of the best stay in the draw. With 50, 45 and 40 the weights become
    // 10, 5 and 0.
    if (w > 0) w = std::max(w + 10 - best, 0);
    const TLcfMonsterActItem& p = *patterns.GetItem(i);
    if (w <= 0 || p.Kind != 1) continue;
    const TLcfSkillItem& skill = db.Skills.Get(p.SkillId);
    if (!isNormalSkill(skill)) continue;
    // A skill for the monster itself (2), one ally (3) or the whole troop (4) drops out when it
    // would affect none of them. The best rating is not worked out again, so the other weights
    // stay as they are.
    if (skill.Scope == 2) {
      if (!monster.SkillAffects(p.SkillId)) w = 0;
    } else if (skill.Scope == 3 || skill.Scope == 4) {
      bool any = false;
      for (int32_t m = 0; m < Size() && !any; ++m) any = MonsterAt(m).SkillAffects(p.SkillId);
      if (!any) w = 0;
    }
  }
  int64_t sum = 0;
  for (int32_t w : weight) sum += w;
  // Reached when the remaining candidates were all skills without effect; the monster then does
  // nothing.
  if (sum <= 0) return;
  int32_t r = Random(static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max())));
  int32_t chosen = -1;
  // Walks the weights, taking each off r until r falls inside one. With 10, 5 and 0, draws 0 to 9
  // choose the first pattern and 10 to 14 the second.
  for (int32_t i = 0; i < n && chosen < 0; ++i) {
    if (r < weight[static_cast<size_t>(i)]) chosen = i;
    r -= weight[static_cast<size_t>(i)];
  }
  VELDRA_ASSERT(chosen >= 0);

  const TLcfMonsterActItem& p = *patterns.GetItem(chosen);
  switch (p.Kind) {
    case 0:
      if (p.BasicAction == bkAttack || p.BasicAction == bkDoubleAttack) {
        attackLivingActor(p.BasicAction);
        // No living target: leave before the switches below are recorded, since the pattern is not
        // carried out.
        if (action.Kind == akNone) return;
      } else {
        action.Kind = akBasic;
        action.BasicKind = p.BasicAction;
        action.TargetKind = p.BasicAction == bkSelfDestruct ? tkAllActors : tkNone;
      }
      break;
    case 1: {
      action.Kind = akSkill;
      action.SkillOrItem = p.SkillId;
      const TLcfSkillItem& skill = db.Skills.Get(p.SkillId);
      // A special skill keeps the target fields as Reset left them.
      if (!isNormalSkill(skill)) break;
      switch (skill.Scope) {
        case 0: {
          int32_t target = RandomLivingActor();
          if (target < 0) return action.Reset();
          action.TargetKind = tkOneActor;
          action.TargetIndex = target;
          break;
        }
        case 1: action.TargetKind = tkAllActors; break;
        case 2:
          action.TargetKind = tkOneMonster;
          action.TargetIndex = monster.Index();
          break;
        case 3:
          action.TargetKind = tkOneMonster;
          action.TargetIndex = 0;
          // Draws until it hits a monster the skill affects. The weighting has already found at
          // least one; index 0 stands if 100 draws all miss.
          for (int32_t tries = 0; tries < 100; ++tries) {
            int32_t m = Random(Size());
            if (MonsterAt(m).SkillAffects(p.SkillId)) {
              action.TargetIndex = m;
              break;
            }
          }
          break;
        case 4: action.TargetKind = tkAllMonsters; break;
      }
      break;
    }
    case 2:
      action.Kind = akTransform;
      action.TransformTo = p.TransformId;
      break;
    default: return action.Reset();  // a kind this runtime does not know: no action
  }
  // The switches are only noted in the action here, not changed.
  if (p.SwitchOn) action.SwitchOn = p.SwitchOnId;
  if (p.SwitchOff) action.SwitchOff = p.SwitchOffId;
}

// Troop values -------------------------------------------------------------------

int32_t TLcfgMonster::ExperienceOf(const TLcfgMonsterItem& monster) const { return monster.DataBaseMonster().Exp; }
int32_t TLcfgMonster::GoldOf(const TLcfgMonsterItem& monster) const { return monster.DataBaseMonster().Gold; }
int32_t TLcfgMonster::DropItemOf(const TLcfgMonsterItem& monster) const { return monster.DataBaseMonster().DropItem; }
int32_t TLcfgMonster::DropChanceOf(const TLcfgMonsterItem& monster) const {
  return monster.DataBaseMonster().DropChance;
}

// Sums in 64 bits and clamps at the end, so large values cannot wrap. Negative experience or gold
// counts as 0, and a member without a drop item uses no random draw.
TBattleRewards TLcfgMonster::CollectRewards() const {
  TBattleRewards rewards;
  int64_t exp = 0, gold = 0;
  for (int32_t i = 0; i < Size(); ++i) {
    const TLcfgMonsterItem& monster = MonsterAt(i);
    if (!monster.Present) continue;
    exp += std::max(ExperienceOf(monster), 0);
    gold += std::max(GoldOf(monster), 0);
    if (DropItemOf(monster) > 0 && DropChanceOf(monster) >= Random(100)) rewards.Items.push_back(DropItemOf(monster));
  }
  rewards.Exp = clampToInt(exp, 0, kMaxExp);
  rewards.Gold = clampToInt(gold, 0, kMaxGold);
  return rewards;
}

// Hidden and dead members count too. The division drops the fraction: 10 and 15 average 12.
int32_t TLcfgMonster::AverageAgility() const {
  if (Size() == 0) return 1;
  int64_t sum = 0;
  for (int32_t i = 0; i < Size(); ++i) sum += MonsterAt(i).GetAgility();
  int32_t average = static_cast<int32_t>(sum / Size());
  return average == 0 ? 1 : average;
}

int32_t TLcfgMonster::LivingCount() const {
  int32_t n = 0;
  for (int32_t i = 0; i < Size(); ++i) n += MonsterAt(i).IsAlive() ? 1 : 0;
  return n;
}

void TLcfgMonster::ResetTurnCounters() {
  for (int32_t i = 0; i < Size(); ++i) MonsterAt(i).TurnCount = 0;
}

}  // namespace veldra
