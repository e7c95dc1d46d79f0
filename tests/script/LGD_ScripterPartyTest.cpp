// The commands on actors run through the interpreter: who they address, and
// what experience, levels, parameters, skills, equipment, HP, SP, conditions,
// recovery, the simulated attack, names and graphics leave behind.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "data/LD_Item.h"
#include "field/HeroWorldSupport.h"
#include "field/LGD_Ship.h"
#include "script/GameCommandsFixture.h"

namespace veldra {
namespace {

using test::Line;

// Fixture with three actors of equal, flat parameters and a few pieces of equipment. Actors 1 and
// 2 form the party, while actor 3 stays outside it, so commands to the party and to a single actor
// can be told apart.
class ActorCommands : public test::GameCommands {
 public:
  ActorCommands() {
    for (const int32_t id : {1, 2, 3}) {
      TLcfPlayerItem& a = world_.DataBase.Actors.Obtain(id);
      // The curves lie one after another in a single array, 99 levels each: parameter p at a level
      // counted from 0 is entry p * 99 + level, so parameter 2 starts at 198. Equal values at all
      // levels keep a change of level from altering the expected numbers.
      for (int32_t level = 0; level < 99; ++level) {
        a.Curves[static_cast<size_t>(level)] = 200;       // max HP
        a.Curves[static_cast<size_t>(99 + level)] = 50;   // max SP
        for (int32_t p = 2; p < 6; ++p) a.Curves[static_cast<size_t>(p * 99 + level)] = 40;
      }
    }
    item(1, ikWeapon);
    item(2, ikWeapon);
    item(3, ikShield);
    item(4, ikHelmet);
    item(5, ikWeapon).TwoHanded = 1;
    // Comes after the database is filled, so that the actors are set up again from these curves.
    save_->Actors.Reset();
    party().Members = {1, 2};
  }
  // Returns the database entry itself, so that a caller can set more fields, as the constructor
  // does with TwoHanded.
  TLcfItemItem& item(int32_t id, uint8_t kind) {
    TLcfItemItem& made = world_.DataBase.Items.Obtain(id);
    made.Kind = kind;
    return made;
  }
  // The HP of actors 1, 2 and 3.
  std::vector<int32_t> hps() { return {actor(1).Hp, actor(2).Hp, actor(3).Hp}; }
};

TEST_F(ActorCommands, TargetsAreThePartyOrOneActorByIdOrByVariable) {
  struct Case {
    const char* Name;
    std::vector<int32_t> Target;
    std::vector<int32_t> Hps;
  };
  // The first number chooses how the second is read: 0 the whole party, 1 an actor's id, 2 a
  // variable that holds the id. Any other number, like the 3 here, addresses nobody.
  const Case cases[] = {
      {"the party", {0, 0}, {190, 190, 200}},
      {"actor 3, not in the party", {1, 3}, {200, 200, 190}},
      {"the actor in variable 4", {2, 4}, {200, 190, 200}},
      {"an unknown target", {3, 1}, {200, 200, 200}},
  };
  // Makes target {2, 4} mean actor 2.
  system().SetVariable(4, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const int32_t id : {1, 2, 3}) actor(id).Hp = 200;
    std::vector<int32_t> params = c.Target;
    // The change itself is the same in all cases: lower, by a constant, 10, not to death. An
    // addressed actor ends at 190.
    params.insert(params.end(), {1, 0, 10, 0});
    TLcfEventScriptList& commands = list({});
    // The line that list({}) already holds is turned into the command, and a new scEnd goes behind
    // it.
    commands.GetLine(0).Code = scChangeHp;
    commands.GetLine(0).Params = params;
    commands.AddLine().Code = scEnd;
    world_.Foreground.Push(0, commands);
    world_.Foreground.ExecuteNext();
    EXPECT_EQ(hps(), c.Hps);
    world_.Foreground.Clear();
  }
  // An unknown kind of target is passed over, but a proper target with an id that has no actor is
  // an error.
  EXPECT_THROW(run({{scChangeHp, 0, {1, 9, 1, 0, 10}}}), Exception) << "an actor the game lacks";
}

TEST_F(ActorCommands, AnEmptyPartyTargetDoesNothingAtAll) {
  party().Members.clear();
  // With nobody addressed, not even the check for game over takes place.
  run({{scChangeHp, 0, {0, 0, 1, 0, 10}}, {scFullRecovery, 0, {0}}});
  EXPECT_EQ(world_.GameOverChecks, 0);
  run({{scChangeHp, 0, {1, 3, 1, 0, 10}}});
  EXPECT_EQ(world_.GameOverChecks, 1) << "an actor command checks for game over afterwards";
}

TEST_F(ActorCommands, HpSpAndConditions) {
  // More than the 200 HP and 50 SP the actors have, so each change by this variable runs into a
  // limit.
  system().SetVariable(7, 500);
  struct Case {
    const char* Name;
    Line Command;
    std::function<void(ActorCommands&)> Check;
  };
  TLcfgPlayerItem& alex = actor(1);
  // After the target come 0 to raise or 1 to lower, 1 for an amount in a variable, the amount and,
  // for HP, whether it may kill. 200 - 500 stops at 1 without that last flag and at 0 with it. For
  // conditions the third number is 0 to add and 1 to remove.
  const Case cases[] = {
      {"lower HP", {scChangeHp, 0, {1, 1, 1, 0, 50}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 150); }},
      {"lower HP by a variable, not to death", {scChangeHp, 0, {1, 1, 1, 1, 7, 0}},
       [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 1); }},
      {"lower HP, may kill", {scChangeHp, 0, {1, 1, 1, 1, 7, 1}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 0); }},
      {"raise HP up to the maximum", {scChangeHp, 0, {1, 1, 0, 1, 7}},
       [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Hp, 200); }},
      {"lower SP", {scChangeSp, 0, {1, 1, 1, 0, 20}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Sp, 30); }},
      {"lower SP below 0", {scChangeSp, 0, {1, 1, 1, 1, 7}}, [](ActorCommands& t) { EXPECT_EQ(t.actor(1).Sp, 0); }},
      {"add a condition", {scChangeCondition, 0, {1, 1, 0, 2}},
       [](ActorCommands& t) { EXPECT_TRUE(t.actor(1).HasCondition(2)); }},
      {"add an unknown condition", {scChangeCondition, 0, {1, 1, 0, 9}},
       [](ActorCommands& t) { EXPECT_FALSE(t.actor(1).HasCondition(9)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Undoes what the previous case did to HP, SP and conditions.
    alex.FullRecover();
    run({c.Command});
    c.Check(*this);
  }
  alex.AddCondition(2);
  // Low values, so that the full recovery below has something to restore along with lifting the
  // condition.
  alex.Hp = 3;
  alex.Sp = 0;
  run({{scChangeCondition, 0, {1, 1, 1, 2}}});
  EXPECT_FALSE(alex.HasCondition(2));
  alex.AddCondition(3);
  run({{scFullRecovery, 0, {1, 1}}});
  EXPECT_EQ(alex.Hp, 200);
  EXPECT_EQ(alex.Sp, 50);
  EXPECT_FALSE(alex.HasCondition(3));
}

TEST_F(ActorCommands, ExperienceLevelsParametersAndSkills) {
  TLcfgPlayerItem& alex = actor(1);
  // The actor starts at level 1: four levels up make 5, and two down leave 3.
  run({{scChangeLevel, 0, {1, 1, 0, 0, 4, 0}}});
  EXPECT_EQ(alex.Level, 5);
  run({{scChangeLevel, 0, {1, 1, 1, 0, 2}}});
  EXPECT_EQ(alex.Level, 3);
  // The following changes are measured from here, so the test does not depend on the experience
  // curve: up by the 7 of variable 3, then down by 5, leaves 2 more.
  const int32_t exp = alex.Exp;
  system().SetVariable(3, 7);
  run({{scChangeExp, 0, {1, 1, 0, 1, 3, 0}}});
  EXPECT_EQ(alex.Exp, exp + 7);
  run({{scChangeExp, 0, {1, 1, 1, 0, 5}}});
  EXPECT_EQ(alex.Exp, exp + 2);
  // The fourth number picks the parameter: 0 is maximum HP, 2 attack and 5 agility, the last
  // raised by variable 3. The numbers 6 and -1 name no parameter, and their 99 must not land in a
  // neighbouring bonus.
  run({{scChangeParameters, 0, {1, 1, 0, 0, 0, 30}}, {scChangeParameters, 0, {1, 1, 1, 2, 0, 6}},
       {scChangeParameters, 0, {1, 1, 0, 5, 1, 3}}, {scChangeParameters, 0, {1, 1, 0, 6, 0, 99}},
       {scChangeParameters, 0, {1, 1, 0, -1, 0, 99}}});
  EXPECT_EQ(alex.MaxHpBonus, 30);
  EXPECT_EQ(alex.AttackBonus, -6);
  EXPECT_EQ(alex.AgilityBonus, 7);
  EXPECT_EQ(alex.MaxSpBonus, 0);
  EXPECT_EQ(alex.DefenseBonus, 0);
  // The skills are learned out of order, yet the list has to come out sorted.
  run({{scChangeSkills, 0, {1, 1, 0, 0, 4}}, {scChangeSkills, 0, {1, 1, 0, 1, 3}}, {scChangeSkills, 0, {1, 1, 0, 0, 2}}});
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{2, 4, 7})) << "4, the 7 of variable 3, and 2";
  run({{scChangeSkills, 0, {1, 1, 1, 0, 4}}});
  EXPECT_EQ(alex.Skills, (std::vector<uint16_t>{2, 7}));
}

TEST_F(ActorCommands, EquipmentGoesIntoTheItemsSlot) {
  struct Case {
    const char* Name;
    bool TwoWeapons;
    std::array<uint16_t, 5> Before;
    int32_t Item;
    std::array<uint16_t, 5> After;
  };
  // Slot 0 is the weapon, 1 the shield or second weapon, 3 the helmet. With TwoWeapons a weapon
  // goes into slot 1 only if that is free and neither weapon is two-handed: {1, 0} with item 2
  // becomes {1, 2}. Otherwise it replaces the first, so {1, 3} becomes {2, 3} and {5, 0} becomes
  // {2, 0}.
  const Case cases[] = {
      {"a weapon", false, {0, 0, 0, 0, 0}, 1, {1, 0, 0, 0, 0}},
      {"a shield", false, {1, 0, 0, 0, 0}, 3, {1, 3, 0, 0, 0}},
      {"a helmet", false, {0, 0, 0, 0, 0}, 4, {0, 0, 0, 4, 0}},
      {"a second weapon into the free hand", true, {1, 0, 0, 0, 0}, 2, {1, 2, 0, 0, 0}},
      {"a weapon replaces the first with one hand taken", true, {1, 3, 0, 0, 0}, 2, {2, 3, 0, 0, 0}},
      {"a weapon with one hand only", false, {1, 0, 0, 0, 0}, 2, {2, 0, 0, 0, 0}},
      {"a two-handed second weapon", true, {1, 0, 0, 0, 0}, 5, {5, 0, 0, 0, 0}},
      {"a second weapon beside a two-handed one", true, {5, 0, 0, 0, 0}, 2, {2, 0, 0, 0, 0}},
      {"no equipment", false, {1, 0, 0, 0, 0}, 6, {1, 0, 0, 0, 0}},
      {"no item", false, {1, 0, 0, 0, 0}, 99, {1, 0, 0, 0, 0}},
  };
  // An item that exists but cannot be worn; 99 below is one that does not exist at all.
  item(6, ikCommon);
  TLcfgPlayerItem& alex = actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    alex.TwoWeapons = c.TwoWeapons;
    alex.Equipment = c.Before;
    run({{scChangeEquipment, 0, {1, 1, 0, 0, c.Item}}});
    EXPECT_EQ(alex.Equipment, c.After);
  }
}

TEST_F(ActorCommands, EquipmentComesOffOneSlotOrAllAndOtherSlotsAreIgnored) {
  struct Case {
    int32_t Slot;
    std::array<uint16_t, 5> After;
  };
  // Slots count from 0, and 5 clears all of them. Numbers outside 0 to 5 must leave the equipment
  // as it is and must not be used as an index.
  const Case cases[] = {
      {0, {0, 3, 0, 4, 0}}, {3, {1, 3, 0, 0, 0}}, {5, {0, 0, 0, 0, 0}},
      {6, {1, 3, 0, 4, 0}}, {-1, {1, 3, 0, 4, 0}}, {1000, {1, 3, 0, 4, 0}},
  };
  TLcfgPlayerItem& alex = actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Slot);
    alex.Equipment = {1, 3, 0, 4, 0};
    run({{scChangeEquipment, 0, {1, 1, 1, c.Slot}}});
    EXPECT_EQ(alex.Equipment, c.After);
  }
}

TEST_F(ActorCommands, ASimulatedAttackDealsTheFormulasDamage) {
  TLcfgPlayerItem& alex = actor(1);
  // Defense and spirit 40: 100 - 200 * 40 / 400 - 400 * 40 / 800 = 60.
  alex.Hp = 200;
  // After the target come attack, defense percentage, spirit percentage, variance, 1 to store the
  // damage, and the variable to store it in.
  run({{scSimulatedAttack, 0, {1, 1, 100, 200, 400, 0, 1, 8}}});
  EXPECT_EQ(system().GetVariable(8), 60);
  EXPECT_EQ(alex.Hp, 140);
  // A defense above the attack deals 0, never heals.
  run({{scSimulatedAttack, 0, {1, 1, 10, 999, 0, 0, 1, 8}}});
  // The formula gives 10 - 999 * 40 / 400, which is below zero. The variable changes from 60 to 0,
  // so the result was stored.
  EXPECT_EQ(system().GetVariable(8), 0);
  EXPECT_EQ(alex.Hp, 140);
  // Without variance it can kill.
  run({{scSimulatedAttack, 0, {1, 1, 500, 0, 0, 0, 0, 8}}});
  EXPECT_EQ(alex.Hp, 0);
  EXPECT_EQ(system().GetVariable(8), 0) << "not stored when not asked";
  // With variance 10 the damage lies within half of it either way.
  for (int32_t i = 0; i < 50; ++i) {
    // Restored in each round, so that even the highest damage of 150 leaves the actor alive. The
    // damage is random, hence fifty rounds checked against bounds instead of one value.
    alex.Hp = 200;
    run({{scSimulatedAttack, 0, {1, 1, 100, 0, 0, 10, 1, 8}}});
    EXPECT_GE(system().GetVariable(8), 50);
    EXPECT_LE(system().GetVariable(8), 150);
  }
}

TEST_F(ActorCommands, NamesTitlesGraphicsAndFaces) {
  // The commands of this run address different actors. The tuning line for actor 4, whom the
  // constructor does not set up, must pass without an exception, while renaming actor 9 below
  // throws.
  run({{scChangeActorName, 0, {1}, "Zed"}, {scChangeActorTitle, 0, {2}, "Knight"},
       {scChangeActorGraphic, 0, {1, 3, 1}, "Hero2"}, {scChangeActorFace, 0, {2, 5}, "Faces"},
       {scSetActorCommandTuning, 0, {3, 11, 12}}, {scSetActorCommandTuning, 0, {4, 1, 1}}});
  EXPECT_EQ(actor(1).GetName(), "Zed");
  EXPECT_EQ(actor(2).GetTitle(), "Knight");
  EXPECT_EQ(actor(1).GetCharSetName(), "Hero2");
  EXPECT_EQ(actor(1).GetCharSetIndex(), 3);
  // The parameter 1 for a transparent graphic is stored as 3.
  EXPECT_EQ(actor(1).GetCharSetFlags(), 3);
  // Only the one graphic change asks for the hero to be redrawn; names, titles and faces do not.
  EXPECT_EQ(world_.HeroGraphicRefreshes, 1);
  EXPECT_EQ(actor(2).GetFaceSetName(), "Faces");
  EXPECT_EQ(actor(2).GetFaceIndex(), 5);
  EXPECT_EQ(actor(3).CommandTuningA, 11);
  EXPECT_EQ(actor(3).CommandTuningB, 12);
  // The database's name again clears the override.
  run({{scChangeActorName, 0, {1}, "Alex"}});
  EXPECT_EQ(actor(1).GetName(), "Alex");
  // The stored name is the marker again and not a copy of "Alex", so GetName() reads the database.
  EXPECT_EQ(actor(1).Name, kDataBaseNameMarker);
  EXPECT_THROW(run({{scChangeActorName, 0, {9}, "Nobody"}}), Exception);
}

// On the hero world: the leader's new graphic reaches the hero at once, and
// the vehicles take theirs.
TEST(SpriteCommands, TheHeroAndTheVehiclesShowTheirNewGraphics) {
  test::THeroWorld world;
  world.MakeParty(2);
  TLcfEventScriptList commands;
  auto add = [&commands](int32_t code, std::vector<int32_t> params, const std::string& text) {
    TLcfEventScriptLine& line = commands.AddLine();
    line.Code = code;
    line.Params = std::move(params);
    line.String = text;
  };
  // Actor 1 leads the party, so this graphic has to reach the hero. The change for actor 2 follows
  // it and must not replace it there.
  add(scChangeActorGraphic, {1, 4, 1}, "Knights");
  add(scChangeActorGraphic, {2, 6, 0}, "Others");
  // Vehicles count from 0 here: 0 is the boat and 2 the airship. The numbers 3 and -1 name no
  // vehicle and are passed over.
  add(scChangeVehicleGraphic, {0, 2}, "Raft");
  add(scChangeVehicleGraphic, {2, 7}, "Balloon");
  add(scChangeVehicleGraphic, {3, 1}, "Nothing");
  add(scChangeVehicleGraphic, {-1, 1}, "Nothing");
  commands.AddLine().Code = scEnd;
  world.Foreground.Push(0, commands);
  // Steps until the list has ended; the bound of 20 leaves room for its seven lines.
  for (int32_t i = 0; i < 20 && world.Foreground.IsRunning(); ++i) world.Foreground.ExecuteNext();
  EXPECT_EQ(world.HeroParty.CharsetName, "Knights");
  EXPECT_EQ(world.HeroParty.CharsetIndex, 4);
  EXPECT_EQ(world.HeroParty.Transparency, 3);
  EXPECT_EQ(world.Ship(vkBoat).CharsetName, "Raft");
  EXPECT_EQ(world.Ship(vkBoat).CharsetIndex, 2);
  EXPECT_EQ(world.Ship(vkShip).GraphicName, "");
  EXPECT_EQ(world.Ship(vkAirship).CharsetName, "Balloon");
  EXPECT_EQ(world.Ship(vkAirship).CharsetIndex, 7);
}

}  // namespace
}  // namespace veldra
