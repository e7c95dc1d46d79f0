/*
 * Checks the heroes' rules: experience and levels, parameters, equipment, conditions, overrides of
 * database values, battle commands, class changes and saving. A test fills database records first,
 * starts a new game to build heroes from them, and then calls hero methods and reads the fields.
 * Equipment tests also watch the party's bag, because a piece put on leaves it and a piece taken
 * off returns to it. Many hero fields hold a marker or -1 while the database value applies, so
 * several tests tell the stored field from the value its getter returns.
 */
#include "party/LGD_Player.h"

#include "support/BattleTestSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// Fixture whose fresh() starts a new game and returns one hero. The database record has to be
// complete before the call, as level, skills and equipment are taken from it then.
class Player : public test::BattleTest {
 protected:
  TLcfgPlayerItem& fresh(int32_t id = 1) {
    newGame();
    return hero(id);
  }
};

// Collects level-up messages as text. Closing is recorded as a line of its own, so one comparison
// covers the wording, the order and the end of the message.
class Lines : public TActorMessages {
 public:
  void AddLine(const std::string& line) override { Text.push_back(line); }
  void Close() override { Text.push_back("(close)"); }
  std::vector<std::string> Text;
};

TEST_F(Player, ExperienceCurve) {
  struct Case {
    // Each level i below the wanted one adds base + extra * i + correction. With 300 and 300,
    // level 2 needs 600 and level 3 needs 600 + 900 = 1500. Level 1 and lower need 0. Results are
    // capped at 10000000, as at level 14 of the steep curve, where the sum is 10400000. There is
    // no lower limit, so a falling curve can give a negative result.
    int32_t base, extra, correction, level, exp;
  } cases[] = {
      {300, 300, 0, 1, 0},          {300, 300, 0, 2, 600},        {300, 300, 0, 3, 1500},
      {300, 300, 0, 50, 382200},    {300, 300, 0, 99, 1484700},   {300, 300, 0, 0, 0},
      {10, 0, 5, 4, 45},            {0, 0, 0, 99, 0},             {0, 0, 0, 2000000000, 0},
      {100000, 100000, 0, 13, 9000000}, {100000, 100000, 0, 14, 10000000}, {100000, 0, 0, 101, 10000000}, {50, -10, 0, 3, 70},
      {6000000, -1000000, 0, 3, 10000000},  // too much at the first step, if less at the last
      {5000000, -5000000, 0, 3, -5000000},
  };
  actor(1);
  for (const auto& c : cases) {
    TLcfPlayerItem& a = db.Actors.Get(1);
    a.ExpBase = c.base, a.ExpExtra = c.extra, a.ExpCorrection = c.correction;
    EXPECT_EQ(fresh().ExpForLevel(c.level), c.exp) << c.base << "/" << c.extra << "/" << c.correction << " L" << c.level;
  }
}

// The highest level is the lower of the record's MaxLevel and the last level whose experience fits
// under kMaxExp. With the steep curve level 13 needs 9000000 and fits, while level 14 does not, so
// 99 becomes 13.
TEST_F(Player, MaximumLevelIsTheLastOneWithinTheCap) {
  TLcfPlayerItem& a = actor(1);
  a.ExpBase = a.ExpExtra = 300;
  a.MaxLevel = 99;
  EXPECT_EQ(fresh().GetMaxLevel(), 99);
  a.ExpBase = a.ExpExtra = 100000;
  TLcfgPlayerItem& h = fresh();
  int32_t max = h.GetMaxLevel();
  EXPECT_EQ(max, 13);
  EXPECT_LE(h.ExpForLevel(max), kMaxExp);
  EXPECT_GT(h.ExpForLevel(max + 1), kMaxExp);
  h.GainExp(kMaxExp, false);
  EXPECT_EQ(h.Level, max);
  // A second gain of the same size leaves the experience at the cap instead of doubling it.
  h.GainExp(kMaxExp, false);
  EXPECT_EQ(h.Exp, kMaxExp);
  // Asking for far more levels than the hero has stops at level 1 with no experience.
  h.LowerLevel(98);
  EXPECT_EQ(h.Level, 1);
  EXPECT_EQ(h.Exp, 0);
}

TEST_F(Player, LevelsUpWithMessagesAndSkills) {
  TLcfPlayerItem& a = actor(1);
  a.Name = "Ann";
  // Skill 4 is known from the start, skill 2 comes on the way from level 1 to 4, and skill 9 lies
  // beyond it and must stay unlearned.
  for (auto [level, skillId] : {std::pair{1, 4}, {3, 2}, {5, 9}}) {
    TLcfLearningItem& l = a.Learning.Add();
    l.Level = level, l.SkillId = skillId;
    skill(skillId).Name = "S" + std::to_string(skillId);
  }
  db.Vocabulary.Terms[123] = "Level";
  db.Vocabulary.Terms[36] = " up";
  db.Vocabulary.Terms[37] = " learned";
  TLcfgPlayerItem& h = fresh();
  EXPECT_EQ(h.Skills, (std::vector<uint16_t>{4}));
  Lines lines;
  // The receiver is a local object, so it is taken out again right after the call that should
  // write to it.
  SetActorMessages(&lines);
  h.RaiseLevel(3, true);
  SetActorMessages(nullptr);
  EXPECT_EQ(h.Level, 4);
  EXPECT_EQ(h.Exp, h.ExpForLevel(4));
  // Skill 2 was learned after 4 but stands before it: the list is kept sorted by id.
  EXPECT_EQ(h.Skills, (std::vector<uint16_t>{2, 4}));
  // Three levels gained give one line with the final level, followed by the skills learned. The
  // literal is split before the 4 because a hex escape would otherwise take the digit as part of
  // itself.
  EXPECT_EQ(lines.Text, (std::vector<std::string>{"Ann  Level\x01" "4\x01 up", "S2 learned", "(close)"}));
  // Takes away just enough to land on the threshold of level 2, so the level has to follow the
  // experience down from 4.
  h.LoseExp(h.Exp - h.ExpForLevel(2));
  EXPECT_EQ(h.Level, 2);
  EXPECT_TRUE(h.KnowsSkill(2));  // learned skills stay
}

// Parameters are the curve value plus the permanent bonus plus the equipment, cut to their limits
// on reading. The bonus has limits of its own, so the stored field and the final value are checked
// separately.
TEST_F(Player, ParametersFollowCurvesBonusesAndEquipmentWithinLimits) {
  actor(1, 9000, 990, 900);
  TLcfItemItem& sword = item(1, ikWeapon);
  sword.Attack = 150;
  sword.Agility = 5;
  TLcfItemItem& shield = item(2, ikShield);
  shield.Defence = 20;
  shield.Agility = 3;
  db.Actors.Get(1).InitialEquip = {1, 2, 0, 0, 0};
  TLcfgPlayerItem& h = fresh();
  EXPECT_EQ(h.GetMaxHp(), 9000);
  EXPECT_EQ(h.Hp, 9000);
  EXPECT_EQ(h.Sp, 990);
  EXPECT_EQ(h.GetBaseAttack(), 999);  // 1050 capped
  EXPECT_EQ(h.GetBaseDefense(), 920);
  // Both pieces count here: 900 + 5 + 3 = 908.
  EXPECT_EQ(h.GetBaseAgility(), 908);
  h.CurrentHand = 1;  // the second hand holds no weapon: only the shield counts
  EXPECT_EQ(h.GetHandAgility(), 903);
  EXPECT_EQ(h.GetHandAttack(), 900);

  h.ChangePermanentParameter(0, 5000);
  // The bonus is stored in full although 9000 + 5000 exceeds the maximum of 9999; the cut happens
  // in the getter.
  EXPECT_EQ(h.MaxHpBonus, 5000);
  EXPECT_EQ(h.GetMaxHp(), 9999);
  h.ChangePermanentParameter(0, -2000000000);
  // The bonus itself stops at -9999. The sum 9000 - 9999 is below zero, and maximum HP then falls
  // back to 1.
  EXPECT_EQ(h.MaxHpBonus, -9999);
  EXPECT_EQ(h.GetMaxHp(), 1);
  EXPECT_EQ(h.Hp, 1);  // clamped to the new maximum
  h.ChangePermanentParameter(1, -5000);
  EXPECT_EQ(h.MaxSpBonus, -999);
  // Maximum SP may reach 0, unlike maximum HP, which keeps at least 1.
  EXPECT_EQ(h.GetMaxSp(), 0);
  EXPECT_EQ(h.Sp, 0);
  h.ChangePermanentParameter(2, -999);
  // The sword has to come off, as its 150 would otherwise lift 900 - 999 above the lower limit. It
  // goes back to the party's bag.
  h.Unequip(0);
  EXPECT_EQ(h.GetBaseAttack(), 1);  // at least 1
  EXPECT_EQ(state->Party.CountItem(1), 1);
}

// A hero starting at level 3 knows the skills for levels 1 and 3 but not the one for level 4. The
// two-handed weapon leaves the second hand empty even though this actor may carry two weapons, so
// item 2 is dropped.
TEST_F(Player, NewGameStateFromTheDatabaseActor) {
  TLcfPlayerItem& a = actor(1, 120, 30, 12);
  a.InitialLevel = 3;
  a.TwoWeapons = 1;
  a.StrongDefence = 1;
  for (auto [level, skillId] : {std::pair{1, 1}, {3, 5}, {4, 6}}) {
    TLcfLearningItem& l = a.Learning.Add();
    l.Level = level, l.SkillId = skillId;
  }
  TLcfItemItem& great = item(1, ikWeapon);
  great.TwoHanded = 1;
  item(2, ikWeapon);
  item(3, ikArmour);
  item(4, ikHelmet);  // stored in the accessory slot: refused
  a.InitialEquip = {1, 2, 3, 0, 4};
  TLcfgPlayerItem& h = fresh();
  EXPECT_EQ(h.Level, 3);
  EXPECT_EQ(h.Exp, h.ExpForLevel(3));
  EXPECT_EQ(h.Hp, 120);
  EXPECT_EQ(h.Sp, 30);
  EXPECT_EQ(h.Skills, (std::vector<uint16_t>{1, 5}));
  EXPECT_EQ(h.Equipment, (std::array<uint16_t, 5>{1, 0, 3, 0, 0}));
  EXPECT_EQ(h.TwoWeapons, 1);
  EXPECT_TRUE(h.HasStrongDefense());
  // The name is not copied from the database; the marker stands for it, and -1 plays the same part
  // for the class and the battle commands.
  EXPECT_EQ(h.Name, kDataBaseNameMarker);
  EXPECT_EQ(h.ClassOverride, -1);
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(h.BattleCommands[static_cast<size_t>(i)], -1);
  EXPECT_EQ(db.Actors.Get(1).InitialEquip[1], 2);  // the database stays as read
}

// Equip moves one piece from the bag to the slot and returns what it replaces. Counting the bag
// after each step shows that no piece is lost or doubled when one change pushes out a second
// piece.
TEST_F(Player, TwoHandedWeaponsAndCurses) {
  actor(1);
  TLcfItemItem& great = item(1, ikWeapon);
  great.TwoHanded = 1;
  item(2, ikWeapon);
  item(3, ikShield);
  TLcfItemItem& cursed = item(4, ikWeapon);
  cursed.TwoHanded = 1;
  cursed.Cursed = 1;
  TLcfgPlayerItem& h = fresh();
  TLcfgPartyInfo& party = state->Party;
  for (int32_t id = 1; id <= 4; ++id) party.AddItems(id, 1);

  h.Equip(0, 2);
  h.Equip(1, 3);
  EXPECT_EQ(party.CountItem(2), 0);
  EXPECT_EQ(party.CountItem(3), 0);
  h.Equip(0, 1);  // the two-handed weapon pushes the shield back
  EXPECT_EQ(h.Equipment[0], 1);
  EXPECT_EQ(h.Equipment[1], 0);
  EXPECT_EQ(party.CountItem(3), 1);
  EXPECT_EQ(party.CountItem(2), 1);
  EXPECT_EQ(party.CountItem(1), 0);

  h.Equip(1, 3);  // the shield pushes the two-handed weapon back
  EXPECT_EQ(h.Equipment[0], 0);
  EXPECT_EQ(h.Equipment[1], 3);

  h.Equip(0, 4);  // the cursed one goes on and the shield makes way
  EXPECT_EQ(h.Equipment[0], 4);
  EXPECT_EQ(h.Equipment[1], 0);
  EXPECT_EQ(party.CountItem(3), 1);
  // The weapon would have to make way for the shield, but a cursed one cannot be taken off. The
  // whole change is refused, so the shield stays in the bag.
  h.Equip(1, 3);  // refused while the cursed two-handed weapon is held
  EXPECT_EQ(h.Equipment[0], 4);
  EXPECT_EQ(h.Equipment[1], 0);
  EXPECT_EQ(party.CountItem(3), 1);
  // Slots run from 0 to 4; another number is a failed assertion, not a plain refusal.
  EXPECT_THROW(h.CanEquip(5, 3), EAssertionFailure);
}

TEST_F(Player, ASecondHandHoldsAWeaponNeverAShield) {
  actor(1).TwoWeapons = 1;
  item(1, ikWeapon);
  item(2, ikWeapon);
  item(3, ikShield);
  TLcfgPlayerItem& h = fresh();
  TLcfgPartyInfo& party = state->Party;
  for (int32_t id = 1; id <= 3; ++id) party.AddItems(id, 1);
  EXPECT_TRUE(h.CanEquip(1, 2));
  EXPECT_FALSE(h.CanEquip(1, 3));
  // Candidates come from the party's bag, filtered by what fits the slot, with item 0 as the last
  // one. The shield is in the bag but is not offered to this hand.
  EXPECT_EQ(h.CountEquipCandidates(1), 3);  // two weapons and "take off"
  EXPECT_EQ(h.EquipCandidateAt(1, 0), 1);
  EXPECT_EQ(h.EquipCandidateAt(1, 1), 2);
  EXPECT_EQ(h.EquipCandidateAt(1, 2), 0);
  h.Equip(0, 1);
  h.Equip(1, 2);
  EXPECT_EQ(h.Equipment[1], 2);
  h.Equip(1, 3);  // refused: nothing changes
  EXPECT_EQ(h.Equipment[0], 1);
  EXPECT_EQ(h.Equipment[1], 2);
  EXPECT_EQ(party.CountItem(3), 1);
  EXPECT_EQ(party.CountItem(2), 0);
  // The rule is read from the hero's own field at the time of asking, so the second slot switches
  // from weapons to shields at once.
  h.TwoWeapons = 0;  // one weapon: the shield hand again
  EXPECT_TRUE(h.CanEquip(1, 3));
  EXPECT_FALSE(h.CanEquip(1, 2));
}

TEST_F(Player, EquipmentPermissionsByActorOrByClass) {
  actor(1).InitialJob = 2;
  actor(2).InitialJob = 1;
  db.Classes.Resize(2);
  TLcfItemItem& sword = item(1, ikWeapon);
  test::SetEntries(sword.ActorPermissions, {{1, 1}, {2, 0}});
  // Hero 1 has class 2 and reads entry 3, allowed; hero 2 has class 1 and reads entry 2, refused.
  // Checking by class therefore gives the same answers as checking by actor in the cases below.
  test::SetEntries(sword.JobPermissions, {{1, 1}, {2, 0}, {3, 1}});  // entry = class + 1
  item(2, ikShield);
  newGame();
  TLcfgPlayerItem& one = hero(1);
  TLcfgPlayerItem& two = hero(2);
  struct Case {
    int32_t byClass, slot, item;
    bool one, two;
  } cases[] = {
      {0, 0, 1, true, false}, {1, 0, 1, true, false}, {0, 1, 1, false, false},  // no second weapon
      {0, 0, 2, false, false}, {0, 1, 2, true, true}, {0, 0, 0, true, true},   {0, 0, 99, false, false},
  };
  for (const auto& c : cases) {
    db.System.EquipByClass = c.byClass;
    EXPECT_EQ(one.CanEquip(c.slot, c.item), c.one) << c.byClass << " " << c.slot << " " << c.item;
    EXPECT_EQ(two.CanEquip(c.slot, c.item), c.two) << c.byClass << " " << c.slot << " " << c.item;
  }
  db.System.EquipByClass = 1;
  // An override of 0 is a real choice of no class, distinct from -1, which leaves the initial
  // class in force.
  two.ClassOverride = 0;  // no class: entry 1
  EXPECT_TRUE(two.CanEquip(0, 1));

  db.System.EquipByClass = 0;
  state->Party.AddItems(1, 2);
  state->Party.AddItems(2, 1);
  EXPECT_EQ(one.CountEquipCandidates(0), 2);  // the sword and "take off"
  EXPECT_EQ(one.EquipCandidateAt(0, 0), 1);
  EXPECT_EQ(one.EquipCandidateAt(0, 1), 0);
  // The bag holds a sword, but this hero may not wear it, so just the choice of taking off is
  // left.
  EXPECT_EQ(two.CountEquipCandidates(0), 1);
}

// A worn piece in this mode imposes its condition. Neither curing it nor a full recovery removes
// it, and it ends when the piece is taken off.
TEST_F(Player, ArmourImposedConditionsStayWhileWorn) {
  actor(1);
  TLcfStatusItem& curse = condition(2);
  curse.Persistent = 1;
  TLcfItemItem& ring = item(1, ikAccessory);
  ring.ConditionMode = 1;
  test::SetEntries(ring.Conditions, {{2, 1}});
  TLcfgPlayerItem& h = fresh();
  state->Party.AddItems(1, 1);
  h.Equip(4, 1);
  EXPECT_TRUE(h.HasCondition(2));
  h.RemoveCondition(2);
  EXPECT_TRUE(h.HasCondition(2));  // the ring keeps it
  h.FullRecover();
  EXPECT_TRUE(h.HasCondition(2));
  h.Unequip(4);
  EXPECT_FALSE(h.HasCondition(2));
  EXPECT_EQ(state->Party.CountItem(1), 1);
}

// Setting a name, character graphic or face to the database's own value drops the override instead
// of storing a copy, so the hero follows the record again.
TEST_F(Player, NamesAndGraphicsEqualToTheDatabaseClearTheirOverride) {
  TLcfPlayerItem& a = actor(1);
  a.Name = "Ann";
  a.Title = "Knight";
  a.CharSet = "Hero";
  a.CharIndex = 2;
  a.Transparent = 1;
  a.FaceSet = "Faces";
  a.FaceIndex = 5;
  TLcfgPlayerItem& h = fresh();
  EXPECT_EQ(h.GetName(), "Ann");
  h.SetName("Bea");
  h.SetTitle("Queen");
  EXPECT_EQ(h.GetName(), "Bea");
  EXPECT_EQ(h.GetTitle(), "Queen");
  h.SetName("Ann");
  EXPECT_EQ(h.Name, kDataBaseNameMarker);
  EXPECT_EQ(h.GetCharSetFlags(), 3);
  EXPECT_EQ(h.GetCharSetIndex(), 2);
  h.SetCharSet("Other", 1, false);
  EXPECT_EQ(h.GetCharSetName(), "Other");
  EXPECT_EQ(h.GetCharSetFlags(), 0);
  // Name, index and transparency all have to match the record for the override to go. For the face
  // below, an index of 6 instead of 5 is enough to keep one.
  h.SetCharSet("Hero", 2, true);
  EXPECT_TRUE(h.CharSetName.empty());
  h.SetFace("Faces", 5);
  EXPECT_TRUE(h.FaceSetName.empty());
  h.SetFace("Faces", 6);
  EXPECT_EQ(h.GetFaceIndex(), 6);

  // Created with the same id, so that the values without an override are looked up in the same
  // database record after loading.
  TLcfgPlayerItem copy(1);
  test::LoadBytes(copy, test::SavedBytes(h));
  EXPECT_EQ(copy.Name, kDataBaseNameMarker);  // the marker is saved again
  EXPECT_EQ(copy.Title, "Queen");
  EXPECT_EQ(copy.GetFaceIndex(), 6);
}

TEST_F(Player, BattleCommands) {
  TLcfPlayerItem& a = actor(1);
  a.BattleCommands = {1, 2, 3, -1, -1, -1, -1};
  db.BattleSettings.Commands.Resize(6);
  TLcfgPlayerItem& h = fresh();
  // Until the first change the commands are read from the database record; the first change fills
  // the hero's own list and marks it as changed.
  EXPECT_EQ(h.GetBattleCommand(1), 2);
  EXPECT_EQ(h.GetBattleCommand(6), -1);
  h.ChangeBattleCommands(5, true);
  EXPECT_EQ(h.CommandsChanged, 1);
  // A new command goes in before the closing 0, and unused places hold -1.
  EXPECT_EQ(h.BattleCommands, (std::array<int32_t, 7>{1, 2, 3, 5, 0, -1, -1}));
  h.ChangeBattleCommands(2, false);
  EXPECT_EQ(h.BattleCommands, (std::array<int32_t, 7>{1, 3, 5, 0, -1, -1, -1}));
  h.ChangeBattleCommands(2, true);
  // Command 2 returns at the end of the list, not at its old place, since removing it closed the
  // gap.
  EXPECT_EQ(h.BattleCommands, (std::array<int32_t, 7>{1, 3, 5, 2, 0, -1, -1}));
  h.ChangeBattleCommands(7, true);  // beyond the database's commands
  EXPECT_EQ(h.GetBattleCommand(4), 0);
  // Removing command 0 clears all the others and leaves the 0 itself in first place.
  h.ChangeBattleCommands(0, false);
  EXPECT_EQ(h.GetBattleCommand(0), 0);
  EXPECT_EQ(h.GetBattleCommand(1), -1);
}

TEST_F(Player, ChangingToTheSameClassKeepsSkillsAndEquipment) {
  TLcfPlayerItem& a = actor(1);
  a.InitialJob = 1;
  a.InitialLevel = 5;
  a.Learning.Add().SkillId = 3;
  TLcfJobItem& job = db.Classes.Obtain(1);
  job.ExpBase = job.ExpExtra = 300;
  for (size_t i = 0; i < job.Curves.size(); ++i) job.Curves[i] = 20;
  item(1, ikWeapon);
  a.InitialEquip = {1, 0, 0, 0, 0};
  TLcfgPlayerItem& h = fresh();
  // Moves the experience off the level's threshold, so that the check below shows the class change
  // setting it back.
  h.Exp += 10;
  h.ChangeClass(1, false, 0, 0, false);
  EXPECT_EQ(h.Level, 5);
  EXPECT_EQ(h.Exp, h.ExpForLevel(5));
  EXPECT_EQ(h.Skills, (std::vector<uint16_t>{3}));
  EXPECT_EQ(h.Equipment[0], 1);
  // The class is stored as an override even though it equals the actor's initial one.
  EXPECT_EQ(h.ClassOverride, 1);

  db.Classes.Obtain(2);
  h.ChangeClass(2, true, 1, 3, false);  // a new class, level 1, plain parameters
  EXPECT_EQ(h.Level, 1);
  EXPECT_EQ(h.Equipment[0], 0);
  EXPECT_EQ(state->Party.CountItem(1), 1);
  EXPECT_TRUE(h.Skills.empty());
  // The class change does not heal: HP stays as it was unless the new maximum is lower.
  EXPECT_EQ(h.Hp, std::min(100, h.GetMaxHp()));
}

// Gives hero 2 values that differ from a new game, so a field missing from the save would come
// back as its default and be noticed.
TEST_F(Player, ListSavesAndLoadsAndIsCompletedFromTheDatabase) {
  actor(1);
  actor(2).InitialLevel = 7;
  actor(3);
  newGame();
  TLcfgPlayerItem& h = hero(2);
  h.GainExp(5000, false);
  h.LearnSkill(12);
  // Death also sets HP to 0, which is checked after loading together with the condition.
  h.AddCondition(kDeathCondition);
  h.ClassOverride = 0;
  h.Row = 1;
  std::vector<uint8_t> saved = test::SavedBytes(state->Actors);

  TLcfgPlayer loaded;
  test::LoadBytes(loaded, saved);
  EXPECT_EQ(test::SavedBytes(loaded), saved);
  TLcfgPlayerItem& back = loaded.ActorById(2);
  EXPECT_EQ(back.Level, h.Level);
  EXPECT_EQ(back.Exp, h.Exp);
  EXPECT_TRUE(back.KnowsSkill(12));
  EXPECT_TRUE(back.HasCondition(kDeathCondition));
  EXPECT_EQ(back.Hp, 0);
  EXPECT_EQ(back.ClassOverride, 0);
  EXPECT_EQ(back.Row, 1);

  // A save of actor 2 only: 1 and 3 come fresh.
  TLcfgPlayer one;
  // Obtain creates just this one entry. Loading the result into the list used above replaces its
  // old contents, so hero 2 has level 9 and the others return to their starting values.
  one.Obtain(2).Level = 9;
  saved = test::SavedBytes(one);
  test::LoadBytes(loaded, saved);
  EXPECT_EQ(loaded.Count(), 3);
  EXPECT_EQ(loaded.ActorById(2).Level, 9);
  EXPECT_EQ(loaded.ActorById(3).Level, 1);
  EXPECT_EQ(test::ErrorOf([&] { loaded.ActorById(4); }), "Event script referenced a hero that does not exist.");
  // Indexes count from 0 and ids from 1, so with three actors both index 3 and id 4 are the first
  // ones out of range, and both raise the same message.
  EXPECT_EQ(test::ErrorOf([&] { loaded.ActorByIndex(3); }), "Event script referenced a hero that does not exist.");
}

}  // namespace
}  // namespace veldra
