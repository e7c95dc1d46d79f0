/*
 * Keeps the changing state of one actor during a game: graphics, level and experience, skills,
 * equipment, conditions and battle commands, laid over the fixed database record with the same id.
 * Text and graphics stay as markers or empty strings while they match the database, and the
 * getters then fall back to that record. Parameters are not stored but computed on request from
 * the level curve, a saved bonus and the worn items, so a change of level, class or equipment
 * shows up at once. Curves, ranks, experience and learning come from the class record once
 * ClassOverride is positive, otherwise from the actor. Equipment moves pieces to and from the
 * current party, and level gains report through an optional message sink. The database must be in
 * place before an actor is built, since construction already reads it.
 */
#include "party/LGD_Player.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "party/LGD_PartyInfo.h"
#include "data/DataBaseObj.h"
#include "game/LGD_System.h"

namespace veldra {

namespace {

// May stay null, so the code tests it before each use and levels can rise silently.
TActorMessages* gMessages = nullptr;

// Goes where ClassOverride passes its own default of -1: the lowest int32, a value that levels,
// counts and HP do not reach.
constexpr int32_t kAlwaysWritten = std::numeric_limits<int32_t>::min();

// Callers add in 64 bits and narrow here, so the sum of two extreme int32 values is bounded
// instead of overflowing.
int32_t clampToInt(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::clamp(v, lo, hi)); }
int32_t saturate(int64_t v) {
  return clampToInt(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// A range test: it relies on the enum keeping the armour kinds side by side, from shield to
// accessory.
bool isArmourKind(const TLcfItemItem& item) { return item.Kind >= ikShield && item.Kind <= ikAccessory; }
// ConditionMode 1 makes worn armour inflict its conditions on the wearer; mode 0 makes the same
// list a protection, see ArmourConditionGuard.
bool imposes(const TLcfItemItem& item) { return isArmourKind(item) && item.ConditionMode == 1; }
bool isTwoHanded(const TLcfItemItem* item) { return item && item->Kind == ikWeapon && item->TwoHanded == 1; }

// Id 0 stands for an empty slot and gives nullptr without a lookup. Callers test the result,
// because a save can also name an item that has no record.
const TLcfItemItem* itemRecord(int32_t id) { return id > 0 ? GameDataBase().Items.Find(id) : nullptr; }

bool inBattle() { return GameSystem().Scene == kSceneBattle; }

// Adds the conditions of an imposing armour item: those lasting beyond battle,
// or all of them while a battle runs (`all` forces every one).
void addImposed(TLcfgUnitItem& unit, const TLcfItemItem& item, bool all) {
  const TLcfStatus& table = GameDataBase().Conditions;
  // Condition ids start at 1, so the last stored flag belongs to id StoredCount() itself.
  for (int32_t id = 1; id <= item.Conditions.StoredCount(); ++id) {
    if (!item.Condition(id)) continue;
    const TLcfStatusItem* c = table.Find(id);
    if (c && (all || c->Persistent == 1 || inBattle())) unit.AddCondition(id);
  }
}

}  // namespace

void SetActorMessages(TActorMessages* messages) { gMessages = messages; }

// Clear runs after the base constructor because it looks the actor up by Id. Called from a
// constructor, it is this class's own version that runs.
TLcfgPlayerItem::TLcfgPlayerItem(int32_t id) : TLcfgUnitItem(id) { Clear(); }

void TLcfgPlayerItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("Name", Name, false);
    case 2: return var.BindString("Title", Title, false);
    case 11: return var.BindString("CharSetName", CharSetName, true);
    case 12: return var.BindInt("CharSetIndex", CharSetIndex);
    case 13: return var.BindInt("CharSetFlags", CharSetFlags);
    case 21: return var.BindString("FaceSetName", FaceSetName, true);
    case 22: return var.BindInt("FaceIndex", FaceIndex);
    case 31: return var.BindInt("Level", Level, kAlwaysWritten);
    case 32: return var.BindInt("Exp", Exp, kAlwaysWritten);
    case 33: return var.BindInt("MaxHpBonus", MaxHpBonus, kAlwaysWritten);
    case 34: return var.BindInt("MaxSpBonus", MaxSpBonus, kAlwaysWritten);
    case 41: return var.BindInt("AttackBonus", AttackBonus);
    case 42: return var.BindInt("DefenseBonus", DefenseBonus);
    case 43: return var.BindInt("SpiritBonus", SpiritBonus);
    case 44: return var.BindInt("AgilityBonus", AgilityBonus);
    case 51:
      // The count is taken from the list at the moment of writing. When reading, the saved number
      // lands in skillCount_ and is compared with the block in LoadFromStream.
      if (!reading) skillCount_ = SkillCount();
      return var.BindInt("SkillCount", skillCount_, kAlwaysWritten);
    case 52: return var.BindBlock("Skills", Skills);
    case 61: return var.BindFixedBlock("Equipment", Equipment);
    case 71: return var.BindInt("Hp", Hp, kAlwaysWritten);
    case 72: return var.BindInt("Sp", Sp, kAlwaysWritten);
    case 80: return var.BindFixedBlock("BattleCommands", BattleCommands);
    case 81:
      if (!reading) conditionCount_ = static_cast<int32_t>(Conditions.size());
      return var.BindInt("ConditionCount", conditionCount_);
    case 82: return var.BindBlock("Conditions", Conditions);
    case 83: return var.BindByte("CommandsChanged", CommandsChanged);
    // The default -1 means the class was never changed, which differs from 0, an actor whose class
    // was taken away.
    case 90: return var.BindInt("ClassOverride", ClassOverride, -1);
    case 91: return var.BindInt("Row", Row);
    case 92: return var.BindByte("TwoWeapons", TwoWeapons);
    case 93: return var.BindByte("LockedEquipment", LockedEquipment);
    case 94: return var.BindByte("AutoBattle", AutoBattle);
    case 95: return var.BindByte("StrongDefense", StrongDefense);
    case 96: return var.BindInt("BattlerAnimation", BattlerAnimation);
  }
}

void TLcfgPlayerItem::LoadFromStream(ReadStream& s) {
  // -1 marks a count as not read. If the chunk is absent from the save, the block then keeps its
  // full length instead of being cut to a stale count.
  skillCount_ = -1;
  conditionCount_ = -1;
  TCatalogBaseItem::LoadFromStream(s);
  // A count that claims less than its block holds cuts the block.
  if (skillCount_ >= 0 && static_cast<size_t>(skillCount_) < Skills.size()) Skills.resize(static_cast<size_t>(skillCount_));
  // With a count of 2 and a block of 5 conditions, the first 2 remain. A count larger than the
  // block changes nothing.
  if (conditionCount_ >= 0 && static_cast<size_t>(conditionCount_) < Conditions.size())
    Conditions.resize(static_cast<size_t>(conditionCount_));
  // RequestedRow has no chunk of its own above, so it is set to agree with the row just loaded.
  RequestedRow = Row;
}

// Plain values come first, so that an id without a database record still ends in a usable state;
// the record then overrides them. The order in the second half matters too: Level feeds the
// experience and curve lookups, and TwoWeapons decides which kinds CanEquip accepts in the second
// hand.
void TLcfgPlayerItem::Clear() {
  TLcfgUnitItem::Clear();
  Name = Title = kDataBaseNameMarker;
  CharSetName.clear();
  CharSetIndex = CharSetFlags = 0;
  FaceSetName.clear();
  FaceIndex = 0;
  MaxHpBonus = MaxSpBonus = AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  Skills.clear();
  Equipment.fill(0);
  BattleCommands.fill(-1);
  CommandsChanged = 0;
  BattlerAnimation = 0;
  CurrentHand = 0;
  CommandTuningA = CommandTuningB = 0;
  classChanging_ = false;
  Level = 1;
  Exp = 0;
  TwoWeapons = LockedEquipment = AutoBattle = StrongDefense = 0;

  // A save may hold actors the database no longer has: they keep the plain values.
  const TLcfPlayerItem* actor = GameDataBase().Actors.Find(Id);
  if (!actor) return;
  Level = actor->InitialLevel;
  // The actor starts exactly on the threshold of the initial level, with no surplus experience.
  Exp = ExpForLevel(Level);
  Hp = actor->Curve(0, Level);
  Sp = actor->Curve(1, Level);
  TwoWeapons = actor->TwoWeapons;
  LockedEquipment = actor->LockEquipment;
  AutoBattle = actor->AutoBattle;
  StrongDefense = actor->StrongDefence;
  // Entries up to and including the initial level are learned. LearnSkill ignores repeats, so a
  // skill listed twice is stored once.
  for (const auto& entry : actor->Learning.Items()) {
    const auto& learning = static_cast<const TLcfLearningItem&>(*entry);
    if (learning.Level <= Level) LearnSkill(learning.SkillId);
  }
  // A two-handed weapon leaves no second hand. The database stays as read:
  // the correction is made on this copy.
  std::array<uint16_t, kEquipmentSlots> initial = actor->InitialEquip;
  if (initial[0] && initial[1] && (isTwoHanded(itemRecord(initial[0])) || isTwoHanded(itemRecord(initial[1]))))
    initial[1] = 0;
  for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
    int32_t item = initial[static_cast<size_t>(slot)];
    // An empty slot passes, as CanEquip accepts item 0. A piece of the wrong kind, or one the
    // actor may not wear, leaves its slot empty.
    if (!CanEquip(slot, item)) continue;
    // PlaceEquipment and not Equip: the starting equipment does not come out of the party's
    // inventory.
    PlaceEquipment(slot, item);
    if (const TLcfItemItem* placed = itemRecord(item); placed && imposes(*placed)) addImposed(*this, *placed, false);
  }
}

const TLcfPlayerItem& TLcfgPlayerItem::DataBaseActor() const { return GameDataBase().Actors.Get(Id); }

// Null for both -1 and 0. In either case the callers read curves, ranks and learning from the
// actor's own record.
const TLcfJobItem* TLcfgPlayerItem::jobRecord() const {
  return ClassOverride > 0 ? &GameDataBase().Classes.Get(ClassOverride) : nullptr;
}

int32_t TLcfgPlayerItem::Curve(int32_t p, int32_t level) const {
  if (const TLcfJobItem* job = jobRecord()) return job->Curve(p, level);
  return DataBaseActor().Curve(p, level);
}

// An override of 0 is returned as it is, so an actor whose class was removed does not fall back to
// the initial one.
int32_t TLcfgPlayerItem::GetClassId() const { return ClassOverride != -1 ? ClassOverride : DataBaseActor().InitialJob; }

// Names and graphics -------------------------------------------------------------

std::string TLcfgPlayerItem::GetName() const { return Name == kDataBaseNameMarker ? DataBaseActor().Name : Name; }
std::string TLcfgPlayerItem::GetTitle() const { return Title == kDataBaseNameMarker ? DataBaseActor().Title : Title; }

// A name equal to the database's is stored as the marker, so the actor goes back to following the
// database instead of holding a copy.
void TLcfgPlayerItem::SetName(const std::string& name) {
  Name = name == DataBaseActor().Name ? kDataBaseNameMarker : name;
}

void TLcfgPlayerItem::SetTitle(const std::string& title) {
  Title = title == DataBaseActor().Title ? kDataBaseNameMarker : title;
}

std::string TLcfgPlayerItem::GetCharSetName() const {
  return CharSetName.empty() ? DataBaseActor().CharSet : CharSetName;
}

// The index counts only together with a name: while CharSetName is empty, the stored index and
// flags are ignored.
int32_t TLcfgPlayerItem::GetCharSetIndex() const {
  return CharSetName.empty() ? DataBaseActor().CharIndex : CharSetIndex;
}

int32_t TLcfgPlayerItem::GetCharSetFlags() const {
  if (!CharSetName.empty()) return CharSetFlags;
  return DataBaseActor().Transparent ? 3 : 0;
}

// The override is dropped only when name, index and transparency all match the database. A
// difference in one of them stores all three, because the getters switch between the two sources
// as a whole.
void TLcfgPlayerItem::SetCharSet(const std::string& name, int32_t index, bool transparent) {
  const TLcfPlayerItem& actor = DataBaseActor();
  if (name == actor.CharSet && index == actor.CharIndex && transparent == (actor.Transparent != 0)) {
    CharSetName.clear();
    CharSetIndex = CharSetFlags = 0;
    return;
  }
  CharSetName = name;
  CharSetIndex = index;
  CharSetFlags = transparent ? 3 : 0;
}

std::string TLcfgPlayerItem::GetFaceSetName() const {
  return FaceSetName.empty() ? DataBaseActor().FaceSet : FaceSetName;
}

int32_t TLcfgPlayerItem::GetFaceIndex() const { return FaceSetName.empty() ? DataBaseActor().FaceIndex : FaceIndex; }

// Name and index are judged as a pair: the same face file with another index is still stored as an
// override.
void TLcfgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TLcfPlayerItem& actor = DataBaseActor();
  if (name == actor.FaceSet && index == actor.FaceIndex) {
    FaceSetName.clear();
    FaceIndex = 0;
    return;
  }
  FaceSetName = name;
  FaceIndex = index;
}

// Parameters ---------------------------------------------------------------------

const TLcfItemItem* TLcfgPlayerItem::equippedItem(int32_t slot) const {
  if (slot < 0 || slot >= kEquipmentSlots) return nullptr;
  return itemRecord(Equipment[static_cast<size_t>(slot)]);
}

bool TLcfgPlayerItem::isWeaponIn(int32_t slot) const {
  const TLcfItemItem* item = equippedItem(slot);
  return item && item->Kind == ikWeapon;
}

bool TLcfgPlayerItem::isArmourIn(int32_t slot) const {
  const TLcfItemItem* item = equippedItem(slot);
  return item && isArmourKind(*item);
}

// The weapon of the hand now striking. A CurrentHand other than 1 means the first hand; an empty
// hand or a shield gives nullptr.
const TLcfItemItem* TLcfgPlayerItem::handWeapon() const {
  int32_t slot = CurrentHand == 1 ? 1 : 0;
  return isWeaponIn(slot) ? equippedItem(slot) : nullptr;
}

// Parameters are numbered 0 max HP, 1 max SP, 2 attack, 3 defence, 4 spirit, 5 agility, here as in
// Curve and ChangePermanentParameter. Equipment adds only to 2 through 5.
int32_t TLcfgPlayerItem::baseParameter(int32_t p, int32_t bonus, bool handOnly) const {
  int64_t sum = static_cast<int64_t>(Curve(p, Level)) + bonus;
  for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = equippedItem(slot);
    if (!item) continue;
    // In the two hand slots a shield still counts, but a weapon only if its hand is the current
    // one. With weapons of attack 10 and 20 in slots 0 and 1 and CurrentHand 1, only the 20 is
    // added. Slots 2 to 4 are not affected.
    if (handOnly && slot <= 1 && item->Kind != ikShield && !(item->Kind == ikWeapon && slot == CurrentHand)) continue;
    switch (p) {
      case 2: sum += item->Attack; break;
      case 3: sum += item->Defence; break;
      case 4: sum += item->Spirit; break;
      case 5: sum += item->Agility; break;
    }
  }
  return clampToInt(sum, 1, 999);
}

// Max HP never falls below 1, however negative the bonus, while max SP may be 0.
int32_t TLcfgPlayerItem::GetMaxHp() const { return clampToInt(static_cast<int64_t>(Curve(0, Level)) + MaxHpBonus, 1, 9999); }
int32_t TLcfgPlayerItem::GetMaxSp() const { return clampToInt(static_cast<int64_t>(Curve(1, Level)) + MaxSpBonus, 0, 999); }
int32_t TLcfgPlayerItem::GetBaseAttack() const { return baseParameter(2, AttackBonus, false); }
int32_t TLcfgPlayerItem::GetBaseDefense() const { return baseParameter(3, DefenseBonus, false); }
int32_t TLcfgPlayerItem::GetBaseSpirit() const { return baseParameter(4, SpiritBonus, false); }
int32_t TLcfgPlayerItem::GetBaseAgility() const { return baseParameter(5, AgilityBonus, false); }
int32_t TLcfgPlayerItem::GetHandAgility() const { return baseParameter(5, AgilityBonus, true); }
int32_t TLcfgPlayerItem::GetHandAttack() const { return baseParameter(2, AttackBonus, true); }

int32_t TLcfgPlayerItem::GetAttributeRank(int32_t attribute) const {
  const TLcfJobItem* job = jobRecord();
  int32_t rank = job ? job->AttributeRank(attribute) : DataBaseActor().AttributeRank(attribute);
  for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = equippedItem(slot);
    // Equipment raises the rank by one step at most, hence the break: a shield and a helmet with
    // the same attribute turn rank 2 into 3, not 4. Weapons are passed over here; their attributes
    // are read by WeaponHasAttribute.
    if (item && item->Kind != ikWeapon && item->Attribute(attribute)) {
      ++rank;
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int32_t TLcfgPlayerItem::GetConditionRank(int32_t condition) const {
  if (condition <= 0) return kRankC;
  const TLcfJobItem* job = jobRecord();
  return job ? job->ConditionRank(condition) : DataBaseActor().ConditionRank(condition);
}

bool TLcfgPlayerItem::WeaponHasAttribute(int32_t attribute) const {
  for (int32_t slot : {0, 1})
    if (isWeaponIn(slot) && equippedItem(slot)->Attribute(attribute)) return true;
  return false;
}

// The better of the two hands, not their sum: chances of 30 and 50 give 50. Returns 0 when neither
// weapon carries the condition.
int32_t TLcfgPlayerItem::WeaponConditionChance(int32_t condition) const {
  int32_t best = 0;
  for (int32_t slot : {0, 1})
    if (isWeaponIn(slot) && equippedItem(slot)->Condition(condition))
      best = std::max(best, equippedItem(slot)->ConditionChance);
  return best;
}

// Takes the strongest single piece, so guards of 30 and 60 give 60. Armour that imposes the
// condition (mode 1) does not protect from it.
int32_t TLcfgPlayerItem::ArmourConditionGuard(int32_t condition) const {
  int32_t best = 0;
  for (int32_t slot = 1; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = equippedItem(slot);
    if (item && isArmourKind(*item) && item->Condition(condition) && item->ConditionMode == 0)
      best = std::max(best, item->ConditionChance);
  }
  return best;
}

// In per cent. A divisor of 20 gives 100 / 20 = 5, and a weapon bonus of 10 makes it 15.
double TLcfgPlayerItem::GetCriticalChance() const {
  const TLcfPlayerItem& actor = DataBaseActor();
  // A divisor of 0 or less gives no chance of its own rather than an infinite one.
  double own = actor.CanCritical && actor.CriticalChance > 0 ? 100.0 / actor.CriticalChance : 0.0;
  const TLcfItemItem* weapon = handWeapon();
  return own + (weapon ? weapon->CriticalBonus : 0);
}

// A hit rate of -1 on the weapon means none is set; it and an empty hand both give 90.
int32_t TLcfgPlayerItem::GetHitRate() const {
  const TLcfItemItem* weapon = handWeapon();
  return weapon && weapon->HitRate != -1 ? weapon->HitRate : 90;
}

namespace {
// Tests both hands whatever CurrentHand says, unlike handWeapon. The flag sees only weapons, so a
// shield in slot 1 cannot answer for one.
template <class Flag>
bool anyWeapon(const TLcfgPlayerItem& actor, Flag flag) {
  for (int32_t slot : {0, 1}) {
    const TLcfItemItem* item = actor.GetEquipment(slot) ? GameDataBase().Items.Find(actor.GetEquipment(slot)) : nullptr;
    if (item && item->Kind == ikWeapon && flag(*item)) return true;
  }
  return false;
}
// Starts at slot 1 because slot 0 takes only weapons. The second weapon of a two-weapon actor is
// dropped by the kind test.
template <class Flag>
bool anyArmour(const TLcfgPlayerItem& actor, Flag flag) {
  for (int32_t slot = 1; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = actor.GetEquipment(slot) ? GameDataBase().Items.Find(actor.GetEquipment(slot)) : nullptr;
    if (item && isArmourKind(*item) && flag(*item)) return true;
  }
  return false;
}
}  // namespace

bool TLcfgPlayerItem::HasPreemptiveWeapon() const { return anyWeapon(*this, [](auto& i) { return i.FirstStrike != 0; }); }
bool TLcfgPlayerItem::WeaponAttacksAll() const { return anyWeapon(*this, [](auto& i) { return i.AttackAll != 0; }); }
// Depends on the striking hand: with two weapons the answer can change as CurrentHand moves from
// one to the other.
bool TLcfgPlayerItem::WeaponAttacksTwice() const {
  const TLcfItemItem* weapon = handWeapon();
  return weapon && weapon->AttackTwice;
}
bool TLcfgPlayerItem::WeaponIgnoresEvasion() const {
  const TLcfItemItem* weapon = handWeapon();
  return weapon && weapon->IgnoreEvasion;
}
bool TLcfgPlayerItem::PreventsCriticalHits() const { return anyArmour(*this, [](auto& i) { return i.PreventCritical != 0; }); }
bool TLcfgPlayerItem::RaisesEvasion() const { return anyArmour(*this, [](auto& i) { return i.RaiseEvasion != 0; }); }
bool TLcfgPlayerItem::HalvesSpCost() const { return anyArmour(*this, [](auto& i) { return i.HalfSpCost != 0; }); }
bool TLcfgPlayerItem::IgnoresTerrainDamage() const {
  return anyArmour(*this, [](auto& i) { return i.NoTerrainDamage != 0; });
}
int32_t TLcfgPlayerItem::GetWeaponSpCost() const {
  const TLcfItemItem* weapon = handWeapon();
  return weapon ? weapon->SpCost : 0;
}

int32_t TLcfgPlayerItem::GetBattlerAnimation() const {
  return BattlerAnimation ? BattlerAnimation : DataBaseActor().BattlerAnimation;
}

// Moves the saved bonus, not the resulting value, so the change survives later levels. The bonus
// is held within plus or minus the limit: an attack bonus of 990 raised by 50 stops at 999. Other
// numbers for `which` change no bonus.
void TLcfgPlayerItem::ChangePermanentParameter(int32_t which, int32_t delta) {
  auto change = [delta](int32_t& bonus, int32_t limit) { bonus = clampToInt(static_cast<int64_t>(bonus) + delta, -limit, limit); };
  switch (which) {
    case 0: change(MaxHpBonus, 9999); break;
    case 1: change(MaxSpBonus, 999); break;
    case 2: change(AttackBonus, 999); break;
    case 3: change(DefenseBonus, 999); break;
    case 4: change(SpiritBonus, 999); break;
    case 5: change(AgilityBonus, 999); break;
  }
  // A lower bonus can pull the maximum below the current HP or SP, so these are brought back into
  // range at the end.
  ClampHpSp();
}

// Experience and levels ----------------------------------------------------------

int32_t TLcfgPlayerItem::ExpForLevel(int32_t level) const {
  // Level 1 and anything below it cost nothing. LowerLevel relies on this when its target drops
  // under 1.
  if (level < 2) return 0;
  int32_t base, extra, correction;
  if (const TLcfJobItem* job = jobRecord()) {
    base = job->ExpBase, extra = job->ExpExtra, correction = job->ExpCorrection;
  } else {
    const TLcfPlayerItem& actor = DataBaseActor();
    base = actor.ExpBase, extra = actor.ExpExtra, correction = actor.ExpCorrection;
  }
  // The sum of extra × (i - 1) for i = 2..L grows (or shrinks) steadily, so the
  // level-by-level test against the cap comes down to its largest term: the
  // last one for a non-negative extra, the first one otherwise.
  double steps = level - 1.0;
  // With base 30, extra 20, correction 10 and level 3: steps is 2, fixed is 40 × 2 = 80, and last
  // is 80 + 20 × 2 × 3 / 2 = 140. Doubles keep large database values from overflowing.
  double fixed = (static_cast<double>(base) + correction) * steps;
  double last = fixed + static_cast<double>(extra) * steps * level / 2.0;
  double largest = extra >= 0 ? last : fixed + extra;
  // One above the cap marks a level as out of reach, since GainExp and LoseExp hold Exp at kMaxExp
  // or less.
  if (largest > kMaxExp) return kMaxExp + 1;
  return static_cast<int32_t>(std::max(last, static_cast<double>(std::numeric_limits<int32_t>::min())));
}

// Searches downward from the database maximum for the first level whose threshold fits under the
// experience cap. A steep curve can therefore end an actor's growth before MaxLevel.
int32_t TLcfgPlayerItem::GetMaxLevel() const {
  for (int32_t level = DataBaseActor().MaxLevel; level >= 1; --level)
    if (ExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

// Level must already hold its new value: entries above oldLevel and up to Level are due, so going
// from 3 to 5 teaches those of levels 4 and 5. Level 1 entries fall outside that window when
// oldLevel is 1, which is why levelOneToo exists.
void TLcfgPlayerItem::learnFromList(int32_t oldLevel, bool levelOneToo, bool showMessages) {
  const TLcfJobItem* job = jobRecord();
  const TLcfLearning& list = job ? job->Learning : DataBaseActor().Learning;
  for (const auto& entry : list.Items()) {
    const auto& learning = static_cast<const TLcfLearningItem&>(*entry);
    bool due = (oldLevel < learning.Level && learning.Level <= Level) || (levelOneToo && learning.Level == 1);
    if (!due || KnowsSkill(learning.SkillId)) continue;
    LearnSkill(learning.SkillId);
    if (showMessages && gMessages) {
      const TLcfSkillItem* skill = GameDataBase().Skills.Find(learning.SkillId);
      gMessages->AddLine((skill ? skill->Name : std::string()) + GameDataBase().Vocabulary.Term(37));
    }
  }
}

void TLcfgPlayerItem::GainExp(int32_t amount, bool showMessages) {
  // The sum is held between 0 and kMaxExp, so a negative amount cannot take Exp below zero. Level
  // is only raised here; lowering it is left to LoseExp.
  Exp = clampToInt(static_cast<int64_t>(Exp) + amount, 0, kMaxExp);
  int32_t oldLevel = Level;
  int32_t maxLevel = GetMaxLevel();
  while (Level < maxLevel && Exp >= ExpForLevel(Level + 1)) ++Level;
  bool rose = Level > oldLevel;
  // During a class change the level line is shown even if Level stayed the same.
  if ((rose || classChanging_) && showMessages && gMessages) {
    const TLcfVocabulary& words = GameDataBase().Vocabulary;
    std::string name = GetName();
    std::string line = name + "  " + words.Term(123) + "\x01" + std::to_string(Level) + "\x01" + words.Term(36);
    gMessages->AddLine(line);
  }
  // Runs after the level loop because learnFromList compares oldLevel with the new Level. Level 1
  // entries are included only while changing to a real class.
  learnFromList(oldLevel, classChanging_ && jobRecord() != nullptr, showMessages);
  if (showMessages && gMessages) gMessages->Close();
  ClampHpSp();
}

// Level drops until its threshold is met again and stops at 1. Skills learned on the way up are
// kept.
void TLcfgPlayerItem::LoseExp(int32_t amount) {
  Exp = clampToInt(static_cast<int64_t>(Exp) - amount, 0, kMaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  ClampHpSp();
}

// Sets Exp to the exact threshold of the target. With thresholds of 140 for level 3 and 360 for
// level 5, an actor at level 3 with 150 Exp gains 210 for two levels, and the surplus of 10 is
// gone. Past the maximum level Exp may still grow, but GainExp stops the level.
void TLcfgPlayerItem::RaiseLevel(int32_t levels, bool showMessages) {
  int32_t target = saturate(static_cast<int64_t>(Level) + levels);
  GainExp(saturate(static_cast<int64_t>(ExpForLevel(target)) - Exp), showMessages);
}

// Also lands on the threshold: from level 5 with 400 Exp to level 4 at 240, the loss is 160. A
// target of 1 or less takes Exp down to 0.
void TLcfgPlayerItem::LowerLevel(int32_t levels) {
  int32_t target = saturate(static_cast<int64_t>(Level) - levels);
  LoseExp(saturate(static_cast<int64_t>(Exp) - ExpForLevel(target)));
}

// Skills -------------------------------------------------------------------------

void TLcfgPlayerItem::LearnSkill(int32_t skill) {
  // Ids are stored in 16 bits, so larger ones are refused rather than cut to another skill's
  // number.
  if (skill < 0 || skill > 0xFFFF || KnowsSkill(skill)) return;
  // Inserting at the lower bound keeps the list ascending, the order in which SkillAt hands it
  // out.
  Skills.insert(std::lower_bound(Skills.begin(), Skills.end(), skill), static_cast<uint16_t>(skill));
}

void TLcfgPlayerItem::ForgetSkill(int32_t skill) {
  auto it = std::find(Skills.begin(), Skills.end(), skill);
  if (it != Skills.end()) Skills.erase(it);
}

bool TLcfgPlayerItem::KnowsSkill(int32_t skill) const { return std::find(Skills.begin(), Skills.end(), skill) != Skills.end(); }

int32_t TLcfgPlayerItem::SkillAt(int32_t index) const {
  return index >= 0 && index < SkillCount() ? Skills[static_cast<size_t>(index)] : 0;
}

// Items and equipment ------------------------------------------------------------

bool TLcfgPlayerItem::IsPermitted(int32_t itemId) const {
  const TLcfItemItem& item = GameDataBase().Items.Get(itemId);
  // The class table is read one place further on, so that class 0, no class, has an entry of its
  // own: class 0 reads entry 1 and class 3 reads entry 4.
  if (GameDataBase().System.EquipByClass != 0) return item.JobAllowed(GetClassId() + 1);
  return item.ActorAllowed(Id);
}

// Medicine skips the permission test; other kinds must be permitted to this actor. The party then
// decides whether the item can be used at the moment.
bool TLcfgPlayerItem::CanUseItem(int32_t itemId) const {
  if (itemId == 0) return false;
  const TLcfItemItem& item = GameDataBase().Items.Get(itemId);
  if (item.Kind != ikMedicine && !IsPermitted(itemId)) return false;
  return GameParty().IsItemUsable(itemId);
}

int32_t TLcfgPlayerItem::GetEquipment(int32_t slot) const {
  return slot >= 0 && slot < kEquipmentSlots ? Equipment[static_cast<size_t>(slot)] : 0;
}

// Empty slots hold 0, so item 0 has to be refused before the search or it would be found in them.
bool TLcfgPlayerItem::IsEquipped(int32_t item) const {
  return item != 0 && std::find(Equipment.begin(), Equipment.end(), item) != Equipment.end();
}

bool TLcfgPlayerItem::kindFits(int32_t slot, const TLcfItemItem& item) const {
  switch (slot) {
    case 0: return item.Kind == ikWeapon;
    // A two-weapon actor's second hand holds a weapon, never a shield.
    case 1: return TwoWeapons ? item.Kind == ikWeapon : item.Kind == ikShield;
    case 2: return item.Kind == ikArmour;
    case 3: return item.Kind == ikHelmet;
    case 4: return item.Kind == ikAccessory;
  }
  return false;
}

bool TLcfgPlayerItem::CanEquip(int32_t slot, int32_t itemId) const {
  VELDRA_ASSERT(slot >= 0 && slot < kEquipmentSlots);
  // Item 0 means taking the piece off, which fits each slot.
  if (itemId == 0) return true;
  const TLcfItemItem* item = itemRecord(itemId);
  // The record is tested first because IsPermitted fetches it with Get and expects the item to
  // exist.
  return item && IsPermitted(itemId) && kindFits(slot, *item);
}

bool TLcfgPlayerItem::twoHandedIn(int32_t slot) const { return isTwoHanded(equippedItem(slot)); }

// Writes the slot only: the inventory and the conditions stay untouched, which is what Clear
// needs. If a two-handed weapon is then involved, the opposite hand is emptied, so the piece
// placed last stays.
void TLcfgPlayerItem::PlaceEquipment(int32_t slot, int32_t item) {
  VELDRA_ASSERT(slot >= 0 && slot < kEquipmentSlots);
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(item);
  if (slot > 1 || !Equipment[0] || !Equipment[1] || !(twoHandedIn(0) || twoHandedIn(1))) return;
  Equipment[slot == 0 ? 1 : 0] = 0;
}

// Swaps one piece with the party's inventory; itemId 0 empties the slot. Equipment already holds
// the new piece when the conditions are changed, so a call to ConditionHeldByArmour from then on
// judges the new set. The old piece's conditions go before the new one's are added, so a condition
// imposed by both is still there at the end.
void TLcfgPlayerItem::exchange(int32_t slot, int32_t itemId) {
  TLcfgPartyInfo& party = GameParty();
  int32_t old = Equipment[static_cast<size_t>(slot)];
  party.AddItems(old, 1);
  Equipment[static_cast<size_t>(slot)] = static_cast<uint16_t>(itemId);
  party.RemoveItems(itemId, 1);
  if (const TLcfItemItem* oldItem = itemRecord(old); oldItem && imposes(*oldItem))
    for (int32_t id = 1; id <= oldItem->Conditions.StoredCount(); ++id)
      if (oldItem->Condition(id)) RemoveCondition(id);
  if (const TLcfItemItem* newItem = itemRecord(itemId); newItem && imposes(*newItem)) addImposed(*this, *newItem, false);
}

void TLcfgPlayerItem::Equip(int32_t slot, int32_t itemId) {
  if (slot < 0 || slot >= kEquipmentSlots) return;
  // Wearing the same item again is skipped, otherwise its conditions would be taken off and put on
  // for nothing.
  if (CanEquip(slot, itemId) && itemId != Equipment[static_cast<size_t>(slot)]) {
    // A cursed two-handed weapon cannot be pushed out through the other hand.
    int32_t other = slot == 0 ? 1 : 0;
    bool blocked = slot <= 1 && twoHandedIn(other) && equippedItem(other)->Cursed;
    if (!blocked) exchange(slot, itemId);
  }
  // The other hand makes way for a two-handed weapon. This is the consequence
  // of what was just worn, so it is not refused for a cursed weapon.
  if (slot <= 1 && Equipment[0] && Equipment[1] && (twoHandedIn(0) || twoHandedIn(1))) exchange(slot == 0 ? 1 : 0, 0);
}

int32_t TLcfgPlayerItem::CountEquipCandidates(int32_t slot) const {
  const TLcfgPartyInfo& party = GameParty();
  // Starts at 1 for the empty choice. Two fitting items give 3: EquipCandidateAt returns them for
  // 0 and 1, and item 0 for 2. Both methods must keep the same filter, or the list and its length
  // drift apart.
  int32_t count = 1;
  for (int32_t i = 0; i < party.ItemKindCount(); ++i) {
    const TLcfItemItem* item = itemRecord(party.ItemAt(i));
    if (item && kindFits(slot, *item) && IsPermitted(item->Id)) ++count;
  }
  return count;
}

int32_t TLcfgPlayerItem::EquipCandidateAt(int32_t slot, int32_t n) const {
  const TLcfgPartyInfo& party = GameParty();
  for (int32_t i = 0; i < party.ItemKindCount(); ++i) {
    const TLcfItemItem* item = itemRecord(party.ItemAt(i));
    // n is counted down only for items that pass the filter, because the && chain stops before it
    // for the others.
    if (item && kindFits(slot, *item) && IsPermitted(item->Id) && n-- == 0) return item->Id;
  }
  return 0;
}

bool TLcfgPlayerItem::ConditionHeldByArmour(int32_t condition) const {
  const TLcfStatusItem* c = GameDataBase().Conditions.Find(condition);
  // The same rule as in addImposed without `all`: outside battle only a persistent condition is
  // held by armour.
  if (!c || !(c->Persistent == 1 || inBattle())) return false;
  for (int32_t slot = 1; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = equippedItem(slot);
    if (item && imposes(*item) && item->Condition(condition)) return true;
  }
  return false;
}

// Passes `all`, so conditions that do not persist are added outside battle too, unlike when the
// armour is put on.
void TLcfgPlayerItem::ImposeArmourConditions() {
  for (int32_t slot = 1; slot < kEquipmentSlots; ++slot)
    if (const TLcfItemItem* item = equippedItem(slot); item && imposes(*item)) addImposed(*this, *item, true);
  if (inBattle()) TakeConditionPose();
}

// The imposed conditions are put on after the base recovery, so that curing cannot undo what the
// worn armour inflicts.
void TLcfgPlayerItem::FullRecover() {
  TLcfgUnitItem::FullRecover();
  ImposeArmourConditions();
}

void TLcfgPlayerItem::TakeConditionPose() {
  if (inBattle()) Pose = upEndOfAction;
}

// Class change -------------------------------------------------------------------

void TLcfgPlayerItem::ChangeClass(int32_t classId, bool resetLevel, int32_t skillMode, int32_t parameterMode,
                                  bool showMessages) {
  // The old state is recorded before ClassOverride changes, because the parameter getters read the
  // new class's curves from then on.
  int32_t oldClass = GetClassId();
  int32_t oldLevel = Level;
  std::vector<uint16_t> oldSkills = Skills;
  int32_t oldHp = Hp, oldSp = Sp;
  std::array<int32_t, 6> before = {GetMaxHp(), GetMaxSp(), GetAttack(), GetDefense(), GetSpirit(), GetAgility()};

  ClassOverride = classId;
  bool changed = oldClass != classId;
  // While set, GainExp announces the level even without a rise and teaches the level 1 skills of
  // the new class.
  classChanging_ = changed;

  if (classId == 0) {
    const TLcfPlayerItem& actor = DataBaseActor();
    TwoWeapons = actor.TwoWeapons, LockedEquipment = actor.LockEquipment;
    AutoBattle = actor.AutoBattle, StrongDefense = actor.StrongDefence;
    BattlerAnimation = actor.BattlerAnimation;
    BattleCommands = actor.BattleCommands;
  } else {
    const TLcfJobItem& job = GameDataBase().Classes.Get(classId);
    TwoWeapons = job.TwoWeapons, LockedEquipment = job.LockEquipment;
    AutoBattle = job.AutoBattle, StrongDefense = job.StrongDefence;
    BattlerAnimation = job.BattlerAnimation;
    BattleCommands = job.BattleCommands;
  }
  // From here GetBattleCommand reads the copied commands instead of the actor's database list.
  CommandsChanged = 1;

  if (changed) {
    for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) Unequip(slot);
    Skills.clear();
  }
  // Brings a level of up to 99 down to 1 with Exp 0, since the target is then 1 or less. The climb
  // that may follow starts from nothing on the new class's experience curve.
  LowerLevel(98);
  bool learn = skillMode > 0 && changed;
  if (!resetLevel) {
    // From level 1, oldLevel - 1 levels lead back to the old level, or to the highest one the new
    // curve allows. An old level of 1 still passes through GainExp, so level 1 skills are taught.
    RaiseLevel(oldLevel - 1, showMessages && learn);
  } else if (learn && jobRecord()) {
    // With the level reset nothing goes through GainExp, so the list is read directly. Level is 1
    // here, so only level 1 entries are due.
    learnFromList(1, true, showMessages);
    if (showMessages && gMessages) gMessages->Close();
  }

  // Mode 0 puts the saved list back and discards what was just learned; mode 2 merges the old
  // skills into the new ones. Another mode keeps the list as it now stands.
  if (skillMode == 0) {
    Skills = oldSkills;
  } else if (skillMode == 2) {
    for (uint16_t skill : oldSkills) LearnSkill(skill);
  }

  std::array<int32_t*, 6> bonuses = {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus};
  if (parameterMode == 0 || parameterMode == 1) {
    std::array<int32_t, 6> now = {GetMaxHp(), GetMaxSp(), GetAttack(), GetDefense(), GetSpirit(), GetAgility()};
    for (size_t i = 0; i < 6; ++i) {
      // Mode 0 aims at the old values, mode 1 at half of them, by moving each bonus by the
      // difference. With attack 100 before and 70 now, mode 1 wants 50 and changes the bonus by
      // -20.
      int32_t wanted = parameterMode == 0 ? before[i] : before[i] / 2;
      ChangePermanentParameter(static_cast<int32_t>(i), wanted - now[i]);
    }
  } else if (parameterMode == 2) {
    const TLcfJobItem& job = GameDataBase().Classes.Get(classId);
    for (size_t i = 0; i < 6; ++i) *bonuses[i] = 0;
    // Cancels the growth since level 1: if the class curve gives 40 at level 1 and 120 at the
    // current level, the bonus becomes -80 and the sum is 40 again.
    for (int32_t p = 0; p < 6; ++p) ChangePermanentParameter(p, job.Curve(p, 1) - job.Curve(p, Level));
  } else if (parameterMode == 3) {
    // Without bonuses the parameters are the plain curve at the current level plus equipment.
    for (size_t i = 0; i < 6; ++i) *bonuses[i] = 0;
  }

  // The old HP and SP are used because the trip through level 1 may have cut the current ones.
  // They are fitted to the new maxima, with HP at least 1.
  Hp = std::clamp(oldHp, 1, std::max(GetMaxHp(), 1));
  Sp = std::clamp(oldSp, 0, std::max(GetMaxSp(), 0));
  // Left set, the flag would make the next ordinary GainExp announce a level that did not rise.
  classChanging_ = false;
}

// Battle commands ----------------------------------------------------------------

int32_t TLcfgPlayerItem::GetBattleCommand(int32_t index) const {
  if (index > 5) return -1;
  if (CommandsChanged) return index >= 0 ? BattleCommands[static_cast<size_t>(index)] : -1;
  return DataBaseActor().BattleCommand(index);
}

void TLcfgPlayerItem::ChangeBattleCommands(int32_t command, bool add) {
  if (command > GameDataBase().BattleSettings.Commands.Count()) return;
  // The first change copies the database list, so that the edit starts from the commands the actor
  // has been showing.
  if (!CommandsChanged) {
    BattleCommands = DataBaseActor().BattleCommands;
    CommandsChanged = 1;
  }
  if (add) {
    // Takes the first entry below 1, and a 0 is put behind the new command: adding 3 to 1, 2, 0,
    // -1, -1, -1 gives 1, 2, 3, 0, -1, -1. A command already met is not added twice, and a full
    // list stays as it is.
    for (size_t i = 0; i <= 5; ++i) {
      if (BattleCommands[i] == command) return;
      if (BattleCommands[i] < 1) {
        BattleCommands[i] = command;
        if (i + 1 <= 5) BattleCommands[i + 1] = 0;
        return;
      }
    }
    return;
  }
  // Removing command 0 empties the whole list, leaving a 0 followed by -1.
  if (command == 0) {
    BattleCommands.fill(-1);
    BattleCommands[0] = 0;
    return;
  }
  auto it = std::find(BattleCommands.begin(), BattleCommands.begin() + 6, command);
  if (it == BattleCommands.begin() + 6) return;
  // The later entries move up to close the gap: removing 2 from 1, 2, 3, 0, -1, -1 gives 1, 3, 0,
  // -1, -1, -1.
  for (size_t i = static_cast<size_t>(it - BattleCommands.begin()); i < 5; ++i) BattleCommands[i] = BattleCommands[i + 1];
  BattleCommands[5] = -1;
}

// The list -----------------------------------------------------------------------

void TLcfgPlayer::Reset() { Resize(GameDataBase().Actors.Count()); }

void TLcfgPlayer::LoadFromStream(ReadStream& s) {
  TCatalog::LoadFromStream(s);
  // Runs after reading, so that database actors absent from the save are requested as well. Saved
  // actors beyond the database's count are left in the list.
  for (int32_t id = 1; id <= GameDataBase().Actors.Count(); ++id) Obtain(id);
}

// For callers that need the actor to exist: an unknown id throws instead of handing back null,
// which Find does.
TLcfgPlayerItem& TLcfgPlayer::ActorById(int32_t id) const {
  if (TLcfgPlayerItem* actor = Find(id)) return *actor;
  throw Exception(kMissingHero);
}

// Takes a position in the list, not an actor id.
TLcfgPlayerItem& TLcfgPlayer::ActorByIndex(int32_t index) const {
  if (TLcfgPlayerItem* actor = GetItem(index)) return *actor;
  throw Exception(kMissingHero);
}

namespace {
// A borrowed pointer: nothing here deletes the list, so its owner must keep it alive while it is
// set.
TLcfgPlayer* gActors = nullptr;
}

// SetGameActors must have been called with a list before the first use.
TLcfgPlayer& GameActors() {
  VELDRA_ASSERT(gActors != nullptr);
  return *gActors;
}

void SetGameActors(TLcfgPlayer* actors) { gActors = actors; }

}  // namespace veldra
