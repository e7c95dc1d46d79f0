/*
 * Keeps the party's members, items, gold, timers and counters, and reads and writes them as
 * numbered chunks. Members holds actor ids only; the actors themselves come from GameActors. The
 * bag is three parallel lists in ascending order of item id, which AddItems and RemoveItems change
 * together so that one index fits all three. Face pictures are cached per party slot and not
 * saved, so they are loaded again whenever slots shift and once more in AfterLoad. SetGameParty
 * must have supplied the party before GameParty is called.
 */
#include "party/LGD_PartyInfo.h"

#include <algorithm>
#include <limits>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "game/LGD_System.h"

namespace veldra {

namespace {

// A value that neither stored count can have, so a count never equals it.
constexpr int32_t kAlwaysWritten = std::numeric_limits<int32_t>::min();

int32_t clampToInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }

// Multiplies in 64 bits before dividing, and drops the fraction: 33 percent of 250 plus 20 is 82 +
// 20 = 102.
int32_t percentPlus(int32_t max, int32_t percent, int32_t fixed) {
  return clampToInt(static_cast<int64_t>(max) * percent / 100 + fixed, std::numeric_limits<int32_t>::min(),
                    std::numeric_limits<int32_t>::max());
}

// Kinds 1 to 3 are teleport, escape and switch skills, which IsItemUsable treats one by one.
bool isNormalSkill(const TLcfSkillItem& skill) { return skill.Kind == 0 || skill.Kind >= 4; }
// Scopes 2 to 4 are the user, one ally and all allies.
bool isAllyScope(const TLcfSkillItem& skill) { return skill.Scope >= 2 && skill.Scope <= 4; }

}  // namespace

TLcfgPartyInfo::TLcfgPartyInfo() {
  for (auto& face : faces_) face.SetSize(48, 48);
  Clear();
}

// Serves both loading and saving, so each field has one chunk id for both directions; changing an
// id would lose that field in existing saves. An id not listed binds nothing.
void TLcfgPartyInfo::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1:
      // The count fields are only copies of the list lengths, so they are refreshed just before
      // writing.
      if (!reading) memberCount_ = MemberCount();
      return var.BindInt("MemberCount", memberCount_, kAlwaysWritten);
    case 2: return var.BindBlock("Members", Members);
    case 11:
      if (!reading) itemKindCount_ = ItemKindCount();
      return var.BindInt("ItemKindCount", itemKindCount_, kAlwaysWritten);
    case 12: return var.BindBlock("ItemIds", ItemIds);
    case 13: return var.BindBlock("ItemCounts", ItemCounts);
    case 14: return var.BindBlock("ItemUses", ItemUses);
    case 21: return var.BindInt("Gold", Gold);
    case 23: return var.BindInt("Timer1Frames", Timers[0].Frames);
    case 24: return var.BindByte("Timer1Running", Timers[0].Running);
    case 25: return var.BindByte("Timer1Visible", Timers[0].Visible);
    case 26: return var.BindByte("Timer1InBattle", Timers[0].InBattle);
    case 27: return var.BindInt("Timer2Frames", Timers[1].Frames);
    case 28: return var.BindByte("Timer2Running", Timers[1].Running);
    case 29: return var.BindByte("Timer2Visible", Timers[1].Visible);
    case 30: return var.BindByte("Timer2InBattle", Timers[1].InBattle);
    case 32: return var.BindInt("Battles", Battles);
    case 33: return var.BindInt("Defeats", Defeats);
    case 34: return var.BindInt("Escapes", Escapes);
    case 35: return var.BindInt("Victories", Victories);
    case 41: return var.BindInt("BattleTurns", BattleTurns);
    case 42: return var.BindInt("Steps", Steps);
  }
}

void TLcfgPartyInfo::Clear() {
  Members.clear();
  ItemIds.clear();
  ItemCounts.clear();
  ItemUses.clear();
  Gold = 0;
  Timers = {};
  Battles = Defeats = Escapes = Victories = BattleTurns = Steps = 0;
  for (auto& face : faces_) face.Clear();
}

// Builds the starting party from the database. AddMember loads the face from the actor, so the
// actors must be ready before this call. Ids outside the actor list are passed over, and AddMember
// drops repeats and anyone beyond the party limit.
void TLcfgPartyInfo::Reset() {
  Clear();
  const TLcfDataBase& db = GameDataBase();
  for (int32_t i = 0; i < db.System.PartySize; ++i) {
    int32_t actor = db.System.PartyMember(i);
    if (actor >= 1 && actor <= db.Actors.Count()) AddMember(actor);
  }
}

void TLcfgPartyInfo::SetUpTestParty() {
  while (MemberCount() > 0) RemoveMember(Members[0]);
  const TLcfDataBase& db = GameDataBase();
  for (const auto& entry : db.System.TestPlayers.Items()) {
    const auto& test = static_cast<const TLcfTestPlayerItem&>(*entry);
    TLcfgPlayerItem& actor = GameActors().ActorById(test.ActorId);
    AddMember(test.ActorId);
    actor.LowerLevel(100);
    // The raise counts from level 1, so a test level of 20 asks for 19 levels.
    actor.RaiseLevel(test.Level - 1, false);
    // All slots are emptied before any is filled, so CanEquip does not meet leftovers of the
    // actor's former equipment.
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) actor.Unequip(slot);
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot)
      if (actor.CanEquip(slot, test.Equipment(slot))) actor.Equip(slot, test.Equipment(slot));
    // Comes last so that it fills HP and SP to the maximums of the new level and equipment.
    actor.FullRecover();
  }
  // IsItemUsable depends on the current scene, so the scene must be set before this call or the
  // bag gets the wrong items.
  for (int32_t id = 1; id <= db.Items.Count(); ++id)
    if (IsItemUsable(id)) AddItems(id, kMaxItemCount);
}

void TLcfgPartyInfo::LoadFromStream(ReadStream& s) {
  // -1 marks a count as not stored. The list's own length then decides, whereas a stored 0 empties
  // the list.
  memberCount_ = itemKindCount_ = -1;
  TCatalogBaseItem::LoadFromStream(s);
  // The stored counts bound the lists; the three item lists keep one length.
  if (memberCount_ >= 0) Members.resize(std::min(Members.size(), static_cast<size_t>(memberCount_)));
  // A member stored twice keeps its first place: the party never holds an
  // actor twice, and re-adding the members (the order screen) would lose one.
  std::vector<uint16_t> unique;
  for (uint16_t actor : Members)
    if (std::find(unique.begin(), unique.end(), actor) == unique.end()) unique.push_back(actor);
  Members = std::move(unique);
  if (Members.size() > static_cast<size_t>(kMaxPartySize)) Members.resize(kMaxPartySize);
  // The shortest length wins: 5 ids, 4 counts and a stored count of 6 leave 4 entries. Missing
  // uses are filled with 0.
  size_t kinds = std::min(ItemIds.size(), ItemCounts.size());
  if (itemKindCount_ >= 0) kinds = std::min(kinds, static_cast<size_t>(itemKindCount_));
  ItemIds.resize(kinds);
  ItemCounts.resize(kinds);
  ItemUses.resize(kinds, 0);
}

// Must run after the actors are loaded too, since each face name and index comes from the actor in
// that slot.
void TLcfgPartyInfo::AfterLoad() {
  for (int32_t slot = 0; slot < kMaxPartySize; ++slot) LoadFace(slot);
}

// Members ------------------------------------------------------------------------

void TLcfgPartyInfo::AddMember(int32_t actor) {
  // The upper bound is what the 16-bit Members entries can hold. A refused actor changes nothing.
  if (MemberCount() >= kMaxPartySize || IsMember(actor) || actor < 1 || actor > 0xFFFF) return;
  Members.push_back(static_cast<uint16_t>(actor));
  // The new member takes the last slot, so the other faces stay valid.
  LoadFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int32_t actor) {
  auto it = std::find(Members.begin(), Members.end(), actor);
  if (it == Members.end()) return;
  // Taken before the erase, which invalidates the iterator.
  size_t from = static_cast<size_t>(it - Members.begin());
  Members.erase(it);
  // Later members move up one slot. After the second of four leaves, slots 1 and 2 load their new
  // actors, and slot 3 is cleared because MemberAt gives null there.
  for (size_t slot = from; slot < static_cast<size_t>(kMaxPartySize); ++slot) LoadFace(static_cast<int32_t>(slot));
}

bool TLcfgPartyInfo::IsMember(int32_t actor) const { return std::find(Members.begin(), Members.end(), actor) != Members.end(); }

// Gives null outside the party, which LoadFace and UseItemOnActors use to recognise an empty slot.
TLcfgPlayerItem* TLcfgPartyInfo::MemberAt(int32_t index) const {
  if (index < 0 || index >= MemberCount()) return nullptr;
  return &GameActors().ActorById(Members[static_cast<size_t>(index)]);
}

void TLcfgPartyInfo::LoadFace(int32_t slot) {
  VELDRA_ASSERT(slot >= 0 && slot < kMaxPartySize);
  TNimbusSheet& face = faces_[static_cast<size_t>(slot)];
  TLcfgPlayerItem* actor = MemberAt(slot);
  if (!actor) {
    face.Clear();
    return;
  }
  int32_t index = actor->GetFaceIndex();
  // A face set is a grid four faces wide, 48 pixels each: index 6 is column 2, row 1, at 96, 48.
  LoadGamePicture(face, actor->GetFaceSetName(), "FaceSet", (index % 4) * 48, (index / 4) * 48);
}

// Draws the cached picture, so a change of an actor's face shows only after LoadFace has run for
// that slot.
void TLcfgPartyInfo::DrawFace(int32_t slot, TNimbusBoard& screen, int32_t x, int32_t y) {
  VELDRA_ASSERT(slot >= 0 && slot < kMaxPartySize);
  TNimbusSheet& face = faces_[static_cast<size_t>(slot)];
  screen.DrawSheet(x, y, face.Bounds(), face);
}

// Items --------------------------------------------------------------------------

int32_t TLcfgPartyInfo::indexOf(int32_t item) const {
  // A binary search, which relies on ItemIds being in ascending order.
  auto it = std::lower_bound(ItemIds.begin(), ItemIds.end(), item);
  return it != ItemIds.end() && *it == item ? static_cast<int32_t>(it - ItemIds.begin()) : -1;
}

// Removes the entry from all three lists; erasing from just one would shift every later item onto
// another's count and uses.
void TLcfgPartyInfo::eraseEntry(size_t index) {
  ItemIds.erase(ItemIds.begin() + static_cast<ptrdiff_t>(index));
  ItemCounts.erase(ItemCounts.begin() + static_cast<ptrdiff_t>(index));
  ItemUses.erase(ItemUses.begin() + static_cast<ptrdiff_t>(index));
}

// Tops up an existing stack or inserts a new one at its sorted place. Anything above kMaxItemCount
// is lost without notice.
void TLcfgPartyInfo::AddItems(int32_t item, int32_t n) {
  if (item <= 0 || item > 0xFFFF || n <= 0) return;
  if (int32_t i = indexOf(item); i >= 0) {
    uint8_t& count = ItemCounts[static_cast<size_t>(i)];
    // The sum is 64-bit so that a huge n cannot wrap before the cap brings it back into a byte.
    count = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, static_cast<int64_t>(count) + n));
    // As with removing: a changed stack starts its uses again.
    ItemUses[static_cast<size_t>(i)] = 0;
    return;
  }
  // The place that keeps the ids sorted: adding 5 to 3 and 8 gives position 1, used for all three
  // lists.
  auto at = std::lower_bound(ItemIds.begin(), ItemIds.end(), item) - ItemIds.begin();
  ItemIds.insert(ItemIds.begin() + at, static_cast<uint16_t>(item));
  ItemCounts.insert(ItemCounts.begin() + at, static_cast<uint8_t>(std::min(kMaxItemCount, n)));
  ItemUses.insert(ItemUses.begin() + at, 0);
}

// Asking for more than the bag holds removes the whole stack. Equipped pieces are not touched.
void TLcfgPartyInfo::RemoveItems(int32_t item, int32_t n) {
  int32_t i = indexOf(item);
  if (n <= 0 || i < 0) return;
  size_t index = static_cast<size_t>(i);
  int32_t left = std::max(0, ItemCounts[index] - n);
  ItemCounts[index] = static_cast<uint8_t>(left);
  ItemUses[index] = 0;
  if (left == 0) eraseEntry(index);
}

int32_t TLcfgPartyInfo::CountItem(int32_t item) const {
  int32_t i = indexOf(item);
  return i >= 0 ? ItemCounts[static_cast<size_t>(i)] : 0;
}

int32_t TLcfgPartyInfo::CountEquipped(int32_t item) const {
  // 0 stands for an empty slot, so counting it would count the free slots.
  if (item == 0) return 0;
  int32_t count = 0;
  for (int32_t m = 0; m < MemberCount(); ++m)
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot)
      if (MemberAt(m)->GetEquipment(slot) == item) ++count;
  return count;
}

bool TLcfgPartyInfo::HasItem(int32_t item) const { return CountItem(item) > 0 || CountEquipped(item) > 0; }

// Positions shift when a stack appears or runs out, so an index holds only until the next change
// of the bag. Outside the list the result is 0, which is no item id.
int32_t TLcfgPartyInfo::ItemAt(int32_t index) const {
  return index >= 0 && index < ItemKindCount() ? ItemIds[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::ItemCountAt(int32_t index) const {
  return index >= 0 && index < ItemKindCount() ? ItemCounts[static_cast<size_t>(index)] : 0;
}

int32_t TLcfgPartyInfo::ItemUsesAt(int32_t index) const {
  return index >= 0 && index < ItemKindCount() ? ItemUses[static_cast<size_t>(index)] : 0;
}

// Counts uses until one piece is spent. With Uses 3 the first two calls only raise the counter;
// the third reaches 3, and RemoveItems takes one piece and sets the counter back to 0. Items with
// Uses 0 and equipment that invokes a skill are not consumed.
void TLcfgPartyInfo::UseOneItem(int32_t itemId) {
  const TLcfItemItem& item = GameDataBase().Items.Get(itemId);
  if (item.Uses == 0 || (item.IsEquipment() && item.InvokesSkill)) return;
  int32_t i = indexOf(itemId);
  if (i < 0) return;
  uint8_t& uses = ItemUses[static_cast<size_t>(i)];
  if (uses < 255) ++uses;
  if (uses >= item.Uses) RemoveItems(itemId, 1);
}

// The answer depends on the scene: the menu and battle have their own rules, and in any other
// scene no item is usable.
bool TLcfgPartyInfo::IsItemUsable(int32_t itemId) const {
  const TLcfDataBase& db = GameDataBase();
  const TLcfItemItem& item = db.Items.Get(itemId);
  const TLcfgSystem& system = GameSystem();
  // The pointer stays null when the item has no skill or the database lacks it, so it is tested
  // before use.
  const TLcfSkillItem* skill = item.InvokesSkill || item.Kind == ikSkillItem ? db.Skills.Find(item.SkillId) : nullptr;

  if (system.Scene == kSceneMenu) {
    if (item.InvokesSkill) return skill && isAllyScope(*skill);
    switch (item.Kind) {
      case ikMedicine:
      case ikSkillBook:
      case ikSeed: return true;
      case ikSwitchItem: return item.UsableOnField != 0;
      case ikSkillItem: break;
      default: return false;
    }
    if (!skill) return false;
    switch (skill->Kind) {
      case 1: return system.TeleportAllowed && FieldQuery().TeleportCount() > 1 && !FieldQuery().InVehicle();
      case 2: return system.EscapeAllowed && FieldQuery().EscapeTargetSet() && !FieldQuery().InVehicle();
      case 3: return skill->UsableOnField != 0;
    }
    if (!isAllyScope(*skill)) return false;
    // A skill item needs at least one member who is permitted to use it and can act.
    bool someone = false;
    for (int32_t m = 0; m < MemberCount() && !someone; ++m) {
      TLcfgPlayerItem& member = *MemberAt(m);
      someone = member.IsPermitted(itemId) && member.CanAct();
    }
    if (!someone) return false;
    // The skill must also have something to do in the menu: restore HP or SP, or deal with at
    // least one condition.
    if (skill->AffectHp || skill->AffectSp) return true;
    for (int32_t id = 1; id <= skill->Conditions.StoredCount(); ++id)
      if (skill->Condition(id)) return true;
    return false;
  }
  if (system.Scene == kSceneBattle) {
    if (item.InvokesSkill) return true;
    switch (item.Kind) {
      case ikMedicine: return item.NotInBattle == 0;
      case ikSwitchItem: return item.UsableInBattle != 0;
      case ikSkillItem: return skill && (isNormalSkill(*skill) || (skill->Kind == 3 && skill->UsableInBattle));
    }
  }
  return false;
}

// Returns true only when something changed, which is how the caller knows whether to spend the
// item.
bool TLcfgPartyInfo::useOnActor(TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem& item = GameDataBase().Items.Get(itemId);
  if (!actor.IsPermitted(itemId)) return false;
  if (item.OnlyDead && actor.Hp > 0) return false;
  bool effect = false;
  // Read before healing and cures, since either may change HP.
  bool wasDead = actor.Hp == 0;
  if (item.HpPercent > 0 || item.HpAmount > 0)
    effect |= actor.GainHp(percentPlus(actor.GetMaxHp(), item.HpPercent, item.HpAmount)) > 0;
  if (item.SpPercent > 0 || item.SpAmount > 0)
    effect |= actor.GainSp(percentPlus(actor.GetMaxSp(), item.SpPercent, item.SpAmount)) > 0;
  for (int32_t id = 1; id <= item.Conditions.StoredCount(); ++id) {
    if (!item.Condition(id) || !actor.HasCondition(id)) continue;
    actor.RemoveCondition(id);
    // Looks again after the removal, so a condition that stays does not count as an effect.
    effect |= !actor.HasCondition(id);
  }
  // An actor revived by the cures gets the healing now, less 1 for the point of HP that revival
  // brings. With maximum HP 200 and 50 percent that is 99.
  if (wasDead && actor.Hp > 0)
    actor.GainHp(std::max(0, percentPlus(actor.GetMaxHp(), item.HpPercent, item.HpAmount) - 1));
  return effect;
}

// The item is spent once per call, even when it treats the whole party, and only if it had an
// effect on someone.
bool TLcfgPartyInfo::UseItemOnActors(int32_t itemId, int32_t target) {
  const TLcfItemItem& item = GameDataBase().Items.Get(itemId);
  // Skill items and items that invoke a skill take the menu's skill path.
  if (item.Kind == ikSkillItem || item.InvokesSkill) return false;
  bool effect = false;
  TLcfgPlayerItem* chosen = MemberAt(target);
  switch (item.Kind) {
    case ikMedicine:
      if (item.Scope == 0) {
        effect = chosen && useOnActor(*chosen, itemId);
      } else {
        // The compound assignment evaluates every call, so members after the first success are
        // treated too.
        for (int32_t m = 0; m < MemberCount(); ++m) effect |= useOnActor(*MemberAt(m), itemId);
      }
      break;
    case ikSkillBook:
      // A dead actor or one who already knows the skill gets nothing, so the book is kept.
      if (chosen && chosen->IsPermitted(itemId) && chosen->Hp > 0 && !chosen->KnowsSkill(item.SkillId)) {
        chosen->LearnSkill(item.SkillId);
        effect = true;
      }
      break;
    case ikSeed:
      if (chosen && chosen->IsPermitted(itemId) && chosen->Hp > 0) {
        // The order must match the parameter numbers 0 to 5 that ChangePermanentParameter takes.
        const int32_t bonus[6] = {item.MaxHpBonus,   item.MaxSpBonus,  item.AttackBonus,
                                  item.DefenceBonus, item.SpiritBonus, item.AgilityBonus};
        for (int32_t p = 0; p < 6; ++p) chosen->ChangePermanentParameter(p, bonus[p]);
        effect = true;
      }
      break;
  }
  TLcfgSystem& system = GameSystem();
  if (effect) {
    system.PlaySystemSound(ssItemUse);
    UseOneItem(itemId);
  } else {
    system.PlaySystemSound(ssBuzzer);
  }
  return effect;
}

// Gold and timers ----------------------------------------------------------------

void TLcfgPartyInfo::AddGold(int32_t n) { Gold = clampToInt(static_cast<int64_t>(Gold) + n, 0, kMaxGold); }
// Widened to 64 bits so the subtraction cannot overflow; a loss greater than the purse leaves 0.
void TLcfgPartyInfo::LoseGold(int32_t n) { Gold = clampToInt(static_cast<int64_t>(Gold) - n, 0, kMaxGold); }

// The extra 59 frames let the first second show in full: 10 seconds gives 659 frames, which still
// reads as 10 for the next 59 ticks.
void TLcfgPartyInfo::SetTimer(int32_t which, int32_t seconds) {
  VELDRA_ASSERT(which == 0 || which == 1);
  Timers[static_cast<size_t>(which)].Frames = clampToInt(static_cast<int64_t>(seconds) * 60 + 59, 0, kMaxTimerFrames);
}

// Leaves Frames alone, so a stopped timer goes on from where it was. A timer with no frames left
// does not count down.
void TLcfgPartyInfo::StartTimer(int32_t which, bool visible, bool inBattle) {
  VELDRA_ASSERT(which == 0 || which == 1);
  TPartyTimer& t = Timers[static_cast<size_t>(which)];
  t.Running = 1;
  t.Visible = visible;
  t.InBattle = inBattle;
}

// Frames is kept here as well, so TimerSeconds can still be read afterwards.
void TLcfgPartyInfo::StopTimer(int32_t which) {
  VELDRA_ASSERT(which == 0 || which == 1);
  TPartyTimer& t = Timers[static_cast<size_t>(which)];
  t.Running = t.Visible = t.InBattle = 0;
}

int32_t TLcfgPartyInfo::TimerSeconds(int32_t which) const {
  VELDRA_ASSERT(which == 0 || which == 1);
  return Timers[static_cast<size_t>(which)].Frames / 60;
}

// Advances both timers by one frame and returns true when the displayed second of either has
// changed.
bool TLcfgPartyInfo::TickTimers() {
  bool secondChanged = false;
  for (int32_t which = 0; which < 2; ++which) {
    TPartyTimer& t = Timers[static_cast<size_t>(which)];
    if (!t.Running || t.Frames <= 0) continue;
    --t.Frames;
    // A remainder of 59 means a new second has just begun: from 600 to 599 frames the display goes
    // from 10 to 9.
    if (t.Frames % 60 == 59) secondChanged = true;
    // The timer ends when the display reaches 0, at 59 frames. A timer set to 10 seconds therefore
    // runs 659 - 59 = 600 ticks.
    if (t.Frames / 60 == 0) StopTimer(which);
  }
  return secondChanged;
}

// Counters and party values ------------------------------------------------------

bool TLcfgPartyInfo::MatchesBattleTurn(int32_t interval, int32_t first) const {
  // Interval 0 means that one turn only, and 1 or -1 every turn from the first on. These cases
  // also keep 0 away from the remainder below. Interval 3 with first turn 2 matches turns 2, 5 and
  // 8.
  if (interval == 0) return BattleTurns == first;
  if (interval == -1 || interval == 1) return BattleTurns >= first;
  return BattleTurns >= first && BattleTurns % interval == first % interval;
}

// Never returns 0: an empty party and an average that rounds down to 0 both give 1.
int32_t TLcfgPartyInfo::AverageAgility() const {
  if (MemberCount() == 0) return 1;
  int64_t sum = 0;
  for (int32_t m = 0; m < MemberCount(); ++m) sum += MemberAt(m)->GetAgility();
  int32_t average = static_cast<int32_t>(sum / MemberCount());
  return average == 0 ? 1 : average;
}

int32_t TLcfgPartyInfo::AverageLevel() const {
  if (MemberCount() == 0) return 1;
  int64_t sum = 0;
  for (int32_t m = 0; m < MemberCount(); ++m) sum += MemberAt(m)->Level;
  int32_t average = static_cast<int32_t>(sum / MemberCount());
  return average == 0 ? 1 : average;
}

// HP weighs two thirds and SP one third. With 50 of 100 HP and 0 of 40 SP, rest is (0.5 * 2 + 0) *
// 100 / 3, about 33.3, cut to 33, so the result is 67.
int32_t TLcfgPartyInfo::Exhaustion() const {
  // An empty party is taken as rested: there is nobody to be exhausted.
  if (MemberCount() == 0) return 0;
  int64_t hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  for (int32_t m = 0; m < MemberCount(); ++m) {
    const TLcfgPlayerItem& a = *MemberAt(m);
    // A loaded save may hold more than the maximum: count it as full.
    hp += std::min(a.Hp, a.GetMaxHp()), maxHp += a.GetMaxHp();
    sp += std::min(a.Sp, a.GetMaxSp()), maxSp += a.GetMaxSp();
  }
  // Avoids dividing by zero when no member has any SP; the SP share is then 0.
  if (maxSp == 0) maxSp = 1;
  // Maximum HP is at least 1 per actor, so maxHp is never 0 here.
  double rest = (static_cast<double>(hp) / static_cast<double>(maxHp) * 2 + static_cast<double>(sp) / static_cast<double>(maxSp)) * 100 / 3;
  int32_t value = 100 - static_cast<int32_t>(rest);
  // Relies on the caps above: without them a member over the maximum could push rest past 100.
  VELDRA_ASSERT(value >= 0 && value <= 100);
  return value;
}

namespace {
// Not owned: whoever sets the party must keep it alive while it is in use, and may pass null to
// detach it.
TLcfgPartyInfo* gParty = nullptr;
}

TLcfgPartyInfo& GameParty() {
  VELDRA_ASSERT(gParty != nullptr);
  return *gParty;
}

void SetGameParty(TLcfgPartyInfo* party) { gParty = party; }

}  // namespace veldra
