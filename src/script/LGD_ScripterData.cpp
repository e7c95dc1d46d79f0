// The commands of the game's state: switches, variables, timers, gold, items,
// the party's members, the actors (experience, levels, parameters, skills,
// equipment, HP, SP, conditions, names and graphics), the vehicles' graphics,
// the system musics, sounds, window graphic and transitions, the terrain and
// event queries, key input, the permissions, the escape and teleport
// locations and the inn.
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Item.h"
#include "field/LGD_Map.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "party/BattleActions.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"
#include "sound/Chorale.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// controlVariables works in 64 bits and clamps each result to -9999999..9999999 before narrowing
// it to 32 bits. The other commands here pass their values to SetVariable without this clamp.
constexpr int64_t kVariableLimit = 9999999;
// changeSystemMusic adds the slot to smBattle, so slots 0 to 6 rely on seven consecutive
// TSystemMusic values from there.
constexpr int32_t kMusicSlots = 7;
constexpr int32_t kTransitionSlots = 6;

// The switch or variable ids a command addresses: one id, a range, or the id
// held in a variable. A range is cut to 1..maxId before it runs: ids beyond
// the cap hold nothing, and a range from data must not run for billions of ids.
template <class Visit>
void forEachTarget(const TLcfEventScriptLine& line, const TLcfgSystem& system, int32_t maxId, Visit visit) {
  // Only the range form is cut to maxId. The single id and the id from a variable reach the
  // visitor as they are, and an unknown mode visits nothing.
  switch (line.GetParam(0)) {
    case 0: visit(line.GetParam(1)); break;
    case 1:
      // A range of 0..5 runs as 1..5, and a reversed one such as 8..3 visits nothing. Both ends
      // are fixed before the first visit, so changes made by the visitor do not move them.
      for (int32_t id = std::max(line.GetParam(1), 1), last = std::min(line.GetParam(2), maxId); id <= last; ++id)
        visit(id);
      break;
    // The id is read once before the visit, so a visitor that overwrites the naming variable still
    // works on the id first read.
    case 2: visit(system.GetVariable(line.GetParam(1))); break;
  }
}

// A const/var pair at `param`: the value that follows, or the value of the variable it names.
int32_t constOrVariable(const TLcfEventScriptLine& line, int32_t param) {
  // The pair takes two parameters, so a caller's next parameter is at param + 2. With 1 and 12 in
  // the pair the result is the value of variable 12; every kind other than 0 means a variable.
  const int32_t value = line.GetParam(param + 1);
  return line.GetParam(param) == 0 ? value : FieldWorld().System().GetVariable(value);
}

// A facing as a digit of the numeric pad.
int32_t padDigit(uint8_t facing) {
  switch (facing) {
    case dirUp: return 8;
    case dirRight: return 6;
    case dirDown: return 2;
    case dirLeft: return 4;
  }
  return 0;
}

// The field readers return 64 bits because their result goes straight into the wide arithmetic of
// controlVariables. Unknown fields answer 0 instead of failing.
int64_t actorField(const TLcfgPlayerItem& actor, int32_t field) {
  switch (field) {
    case 0: return actor.Level;
    case 1: return actor.Exp;
    case 2: return actor.Hp;
    case 3: return actor.Sp;
    case 4: return actor.GetMaxHp();
    case 5: return actor.GetMaxSp();
    case 6: return actor.GetAttack();
    case 7: return actor.GetDefense();
    case 8: return actor.GetSpirit();
    case 9: return actor.GetAgility();
  }
  // Fields from 10 on are equipment slots, so field 10 reads slot 0 and field 12 reads slot 2. The
  // upper test keeps the slot below kEquipmentSlots.
  if (field >= 10 && field < 10 + kEquipmentSlots) return actor.GetEquipment(field - 10);
  return 0;
}

// A member of the current troop by its 0-based index; the troop is empty
// outside a battle, and a missing member answers 0 like an unknown field.
int64_t monsterField(int32_t index, int32_t field) {
  const TBattleRules* rules = CurrentBattle();
  // The null test has to come first, since rules is null outside a battle, and the index test
  // keeps MonsterAt within the troop.
  if (!rules || index < 0 || index >= rules->Troop.Size()) return 0;
  const TLcfgMonsterItem& monster = rules->Troop.MonsterAt(index);
  switch (field) {
    case 0: return monster.Hp;
    case 1: return monster.Sp;
    case 2: return monster.GetMaxHp();
    case 3: return monster.GetMaxSp();
    case 4: return monster.GetAttack();
    case 5: return monster.GetDefense();
    case 6: return monster.GetSpirit();
    case 7: return monster.GetAgility();
  }
  return 0;
}

// Field 3 gives the facing as a pad digit, so a script reads 8 for up. The facing test in
// conditionHolds compares the raw facing instead, and the two numberings must not be mixed.
int64_t characterField(const TLcfgCharacter& character, int32_t field) {
  switch (field) {
    case 0: return character.MapId;
    case 1: return character.X;
    case 2: return character.Y;
    case 3: return padDigit(character.Facing);
    case 4: return character.ScreenX();
    case 5: return character.ScreenY();
  }
  return 0;
}

// The two timers are not neighbours in this numbering: 1 is the first timer and 9 the second.
// Unknown numbers answer 0.
int64_t gameValue(int32_t which) {
  TFieldWorld& world = FieldWorld();
  const TLcfgPartyInfo& party = world.Party();
  switch (which) {
    case 0: return party.Gold;
    case 1: return party.TimerSeconds(0);
    case 2: return party.MemberCount();
    case 3: return world.System().SaveCount;
    case 4: return party.Battles;
    case 5: return party.Victories;
    case 6: return party.Defeats;
    case 7: return party.Escapes;
    case 8: return ChoraleMusicPosition();
    case 9: return party.TimerSeconds(1);
  }
  return 0;
}

// The actors a command addresses: the party in order, or one actor by id
// (party member or not). Missing actors raise the script error.
std::vector<TLcfgPlayerItem*> actorTargets(const TLcfEventScriptLine& line) {
  // The list stays empty for an empty party and for an unknown mode; the caller treats both as
  // nothing to do. The pointers refer to the live actors, so changes made through them last beyond
  // the command.
  std::vector<TLcfgPlayerItem*> actors;
  switch (line.GetParam(0)) {
    case 0: {
      const TLcfgPartyInfo& party = FieldWorld().Party();
      for (int32_t i = 0; i < party.MemberCount(); ++i) actors.push_back(party.MemberAt(i));
      break;
    }
    case 1: actors.push_back(&GameActors().ActorById(line.GetParam(1))); break;
    case 2: actors.push_back(&GameActors().ActorById(FieldWorld().System().GetVariable(line.GetParam(1)))); break;
  }
  return actors;
}

// An empty hand (id 0), an id the database lacks and an item that is no weapon all give null, so
// the caller needs a single test.
const TLcfItemItem* weaponRecord(int32_t id) {
  const TLcfItemItem* item = id > 0 ? GameDataBase().Items.Find(id) : nullptr;
  return item && item->Kind == ikWeapon ? item : nullptr;
}

// An id of 0 or less, an unknown item or one that cannot be worn leaves the actor's equipment as
// it was.
void equip(TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem* item = itemId > 0 ? GameDataBase().Items.Find(itemId) : nullptr;
  if (!item || !item->IsEquipment()) return;
  int32_t slot = item->EquipmentSlot();
  // With weapon 5 in slot 0, slot 1 empty and both weapons one-handed, a new weapon goes to slot 1
  // and weapon 5 stays. If slot 0 is empty, held is null and the item keeps its usual slot.
  if (item->Kind == ikWeapon && actor.TwoWeapons && actor.GetEquipment(1) == 0) {
    // A second weapon goes into the other hand when neither needs both.
    const TLcfItemItem* held = weaponRecord(actor.GetEquipment(0));
    if (held && !held->TwoHanded && !item->TwoHanded) slot = 1;
  }
  actor.Equip(slot, itemId);
}

// The slot number one past the last stands for all slots. Other numbers out of range do nothing.
void unequip(TLcfgPlayerItem& actor, int32_t slot) {
  if (slot == kEquipmentSlots) {
    for (int32_t s = 0; s < kEquipmentSlots; ++s) actor.Unequip(s);
  } else if (slot >= 0 && slot < kEquipmentSlots) {
    actor.Unequip(slot);
  }
}

// With attack 100, defense 80 and spirit 40 against an actor with 100 in both, the base is 100 -
// 20 - 5 = 75. A variance of 4 then gives a spread of 75 * 4 / 10 = 30, so Random(31) is added and
// 15 taken off.
int32_t simulatedDamage(const TLcfgPlayerItem& actor, const TLcfEventScriptLine& line) {
  const int64_t attack = line.GetParam(2), defense = line.GetParam(3), spirit = line.GetParam(4);
  const int64_t variance = line.GetParam(5);
  // The operands are 64-bit, so products of large parameters do not overflow. Each quotient is
  // truncated on its own before the subtraction, so merging the two divisions would change
  // results.
  int64_t damage = attack - defense * actor.GetDefense() / 400 - spirit * actor.GetSpirit() / 800;
  damage = std::max<int64_t>(damage, 0);
  if (variance > 0) {
    // The lower bound of 1 lets even small damage vary. The upper bound leaves room for the + 1
    // below, which must still fit the 32-bit argument of Random.
    const int64_t spread = std::clamp<int64_t>(damage * variance / 10, 1, std::numeric_limits<int32_t>::max() - 1);
    damage += Random(static_cast<int32_t>(spread + 1)) - spread / 2;
  }
  // Half the spread can exceed the damage: 10 with a variance of 30 has a spread of 30, and taking
  // off 15 may lead below zero. The second clamp brings that back to 0 and also makes the
  // narrowing fit.
  return static_cast<int32_t>(std::clamp<int64_t>(damage, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// The result says whether the code was recognised, not whether something changed: a known command
// with an unusable parameter still answers true. False lets execute try its other handlers and
// finally note the code as not carried out.
bool TLcfgBaseScripter::executeGameCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  TLcfgPartyInfo& party = world.Party();
  switch (line.Code) {
    case scControlSwitches: controlSwitches(line); return true;
    case scControlVariables: controlVariables(frame, line); return true;
    case scControlTimer: controlTimer(line); return true;
    case scChangeGold: {
      const int32_t amount = constOrVariable(line, 1);
      // The operation is tested for both known values, so an unknown one changes nothing instead
      // of counting as a loss.
      if (line.GetParam(0) == 0) {
        party.AddGold(amount);
      } else if (line.GetParam(0) == 1) {
        party.LoseGold(amount);
      }
      return true;
    }
    case scChangeItems: {
      // Two pairs follow each other: parameters 1 and 2 give the item, 3 and 4 the count. Each may
      // be a constant or come from a variable.
      const int32_t item = constOrVariable(line, 1), count = constOrVariable(line, 3);
      if (line.GetParam(0) == 0) {
        party.AddItems(item, count);
      } else if (line.GetParam(0) == 1) {
        party.RemoveItems(item, count);
      }
      // The refresh comes after the change so that events are judged by the new item count.
      refreshEventsAfterCommand();
      return true;
    }
    case scChangeParty: changeParty(line); return true;
    case scChangeSystemMusic: changeSystemMusic(line); return true;
    case scChangeSystemSound: changeSystemSound(line); return true;
    case scChangeSystemGraphic: system.SetSystemGraphic(line.String, line.GetParam(0), line.GetParam(1)); return true;
    case scChangeTransition: {
      const int32_t slot = line.GetParam(0);
      // The bounds are tested before the cast, so only slots 0 to 5 become a TSystemTransition.
      if (slot >= 0 && slot < kTransitionSlots) system.SetTransition(static_cast<TSystemTransition>(slot), line.GetParam(1));
      return true;
    }
    // Both queries share the way they read the position; queryPosition looks at the line's code
    // again to choose the answer.
    case scGetTerrainId:
    case scGetEventId: queryPosition(line); return true;
    case scKeyInput: keyInput(line); return true;
    case scAllowTeleport: system.TeleportAllowed = static_cast<uint8_t>(line.GetParam(0) != 0); return true;
    case scAllowEscape: system.EscapeAllowed = static_cast<uint8_t>(line.GetParam(0) != 0); return true;
    case scAllowSaving: system.SaveAllowed = static_cast<uint8_t>(line.GetParam(0) != 0); return true;
    case scAllowMainMenu: system.MainMenuAllowed = static_cast<uint8_t>(line.GetParam(0) != 0); return true;
    case scChangeTeleportTargets: changeTeleportTargets(line); return true;
    case scSetEscapeLocation: setEscapeLocation(line); return true;
    case scInn: inn(frame, line); return true;
    // The expected numbers must agree with the outcome inn leaves in the branch slot: 0 for
    // staying, 1 for leaving.
    case scInnStayCase: enterOrSkip(frame, line, 0); return true;
    case scInnLeaveCase: enterOrSkip(frame, line, 1); return true;
    case scStartShop: startShop(frame, line); return true;
    case scShopTradedCase: enterOrSkip(frame, line, 0); return true;
    case scShopNoTradeCase: enterOrSkip(frame, line, 1); return true;
    case scStartNameEntry: startNameEntry(line); return true;
    case scOpenMainMenu: system.Scene = kSceneMenu; return true;
    case scOpenSaveMenu: world.OpenSaveScene(); return true;
    case scStartEventBattle: startEventBattle(frame, line); return true;
    // The three cases enter on results 0, 1 and 2 for victory, escape and defeat, so whatever
    // records the battle's end in the branch slot has to use the same numbers.
    case scBattleVictoryCase: enterOrSkip(frame, line, 0); return true;
    case scBattleEscapeCase: enterOrSkip(frame, line, 1); return true;
    case scBattleDefeatCase: enterOrSkip(frame, line, 2); return true;
  }
  return executeActorCommand(line);
}

// ---- actors

bool TLcfgBaseScripter::executeActorCommand(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const int32_t code = line.Code;
  const int32_t p2 = line.GetParam(2);
  switch (code) {
    // These commands share a layout: parameters 0 and 1 choose the actors, and for most of them
    // parameter 2 is the operation, 0 to give and 1 to take. The simulated attack, the class
    // change and the battle commands read parameter 2 as a value of their own.
    case scChangeExp: case scChangeLevel: case scChangeParameters: case scChangeSkills:
    case scChangeEquipment: case scChangeHp: case scChangeSp: case scChangeCondition:
    case scFullRecovery: case scSimulatedAttack: case scChangeClass: case scChangeBattleCommands: {
      const std::vector<TLcfgPlayerItem*> actors = actorTargets(line);
      // Without a target the command ends before the game over check, so it cannot bring on a game
      // over by itself.
      if (actors.empty()) return true;
      for (TLcfgPlayerItem* actor : actors) {
        switch (code) {
          case scChangeExp:
            // The value pair fills parameters 3 and 4, which is why the extra flag is at 5. Level
            // and HP changes place their flag the same way.
            if (p2 == 0) actor->GainExp(constOrVariable(line, 3), line.GetParam(5) != 0);
            else if (p2 == 1) actor->LoseExp(constOrVariable(line, 3));
            break;
          case scChangeLevel:
            if (p2 == 0) actor->RaiseLevel(constOrVariable(line, 3), line.GetParam(5) != 0);
            else if (p2 == 1) actor->LowerLevel(constOrVariable(line, 3));
            break;
          case scChangeParameters: {
            // The lowest int32 has no negative; data may hold it.
            const int32_t which = line.GetParam(3);
            const int32_t amount = std::max(constOrVariable(line, 4), -std::numeric_limits<int32_t>::max());
            // The break leaves only the inner switch; the loop goes on to the next actor, for whom
            // the same test fails again.
            if (which < 0 || which > 5) break;
            if (p2 == 0) actor->ChangePermanentParameter(which, amount);
            else if (p2 == 1) actor->ChangePermanentParameter(which, -amount);
            break;
          }
          case scChangeSkills:
            if (p2 == 0) actor->LearnSkill(constOrVariable(line, 3));
            else if (p2 == 1) actor->ForgetSkill(constOrVariable(line, 3));
            break;
          case scChangeEquipment:
            // Putting on takes an item id that may come from a variable, while taking off reads a
            // slot number directly from parameter 3.
            if (p2 == 0) equip(*actor, constOrVariable(line, 3));
            else if (p2 == 1) unequip(*actor, line.GetParam(3));
            break;
          case scChangeHp:
            if (p2 == 0) actor->GainHp(constOrVariable(line, 3));
            else if (p2 == 1) actor->LoseHp(constOrVariable(line, 3), line.GetParam(5) != 0);
            break;
          case scChangeSp:
            if (p2 == 0) actor->GainSp(constOrVariable(line, 3));
            else if (p2 == 1) actor->LoseSp(constOrVariable(line, 3));
            break;
          case scChangeCondition:
            if (p2 == 0) actor->AddCondition(line.GetParam(3));
            else if (p2 == 1) actor->RemoveCondition(line.GetParam(3));
            break;
          case scFullRecovery: actor->FullRecover(); break;
          case scSimulatedAttack: {
            const int32_t damage = simulatedDamage(*actor, line);
            // The variable is written once per actor, so after an attack on the whole party it
            // holds the damage of the last member. It receives the computed damage, before
            // TakeDamage applies it.
            if (line.GetParam(6) != 0) world.System().SetVariable(line.GetParam(7), damage);
            actor->TakeDamage(damage, true);
            break;
          }
          case scChangeClass:
            actor->ChangeClass(p2, line.GetParam(3) != 0, line.GetParam(4), line.GetParam(5), line.GetParam(6) != 0);
            break;
          case scChangeBattleCommands: actor->ChangeBattleCommands(p2, line.GetParam(3) != 0); break;
        }
      }
      // The check runs once after the loop, so a command on the whole party reaches each member
      // before the game can end.
      checkGameOverAfterCommand();
      return true;
    }
    case scSetActorCommandTuning: {
      const int32_t id = line.GetParam(0);
      // The range test comes before ActorById, which raises the script error for a missing actor;
      // here such an id is passed over quietly.
      if (id < 1 || id > GameActors().Count()) return true;
      TLcfgPlayerItem& actor = GameActors().ActorById(id);
      actor.CommandTuningA = line.GetParam(1);
      actor.CommandTuningB = line.GetParam(2);
      return true;
    }
    case scChangeActorName: GameActors().ActorById(line.GetParam(0)).SetName(line.String); return true;
    case scChangeActorTitle: GameActors().ActorById(line.GetParam(0)).SetTitle(line.String); return true;
    case scChangeActorGraphic:
      GameActors().ActorById(line.GetParam(0)).SetCharSet(line.String, line.GetParam(1), line.GetParam(2) != 0);
      // The actor changed may be the one shown as the hero, so the graphic on the map is refreshed
      // after the new one is set.
      world.RefreshHeroGraphic();
      return true;
    case scChangeActorFace: {
      const int32_t id = line.GetParam(0);
      GameActors().ActorById(id).SetFace(line.String, line.GetParam(1));
      TLcfgPartyInfo& party = world.Party();
      // The face is stored for the actor in any case but loaded only for the party slot that holds
      // this id. For an actor outside the party nothing is loaded here.
      for (int32_t slot = 0; slot < party.MemberCount(); ++slot)
        if (party.Members[static_cast<size_t>(slot)] == id) party.LoadFace(slot);
      return true;
    }
    case scChangeVehicleGraphic: {
      const int32_t vehicle = line.GetParam(0);
      // Vehicles 0 to 2 are added to vkBoat, which relies on three consecutive kinds. Another
      // number is ignored, yet the command counts as handled.
      if (vehicle < 0 || vehicle > 2) return true;
      world.Ship(vkBoat + vehicle).SetGraphicOverride(line.String, line.GetParam(1));
      return true;
    }
  }
  return false;
}


// ---- switches and variables

void TLcfgBaseScripter::controlSwitches(const TLcfEventScriptLine& line) {
  TLcfgSystem& system = FieldWorld().System();
  const int32_t operation = line.GetParam(3);
  // The toggle reads each switch as it is visited, so a range flips every switch by its own state.
  // The refresh waits until the whole range is done.
  forEachTarget(line, system, TLcfgSystem::kMaxSwitchId, [&](int32_t id) {
    switch (operation) {
      case 0: system.SetSwitch(id, 1); break;
      case 1: system.SetSwitch(id, 0); break;
      case 2: system.SetSwitch(id, system.GetSwitch(id) ? 0 : 1); break;
    }
  });
  refreshEventsAfterCommand();
}

void TLcfgBaseScripter::controlVariables(const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = FieldWorld().System();
  const int32_t operation = line.GetParam(3);
  // An unknown operation leaves the variables alone, though the refresh below still runs.
  if (operation >= 0 && operation <= 5) {
    forEachTarget(line, system, TLcfgSystem::kMaxVariableId, [&](int32_t id) {
      const int64_t current = system.GetVariable(id);
      // The operand is worked out anew for each target, so a random one is drawn per variable. It
      // also sees earlier writes: with variable 1 at 5 and variables 2 and 3 at 10, adding
      // variable 1 to 1..3 gives 10, 20 and 20.
      int64_t operand = variableOperand(frame, line);
      // A zero divisor is replaced by 1, so a division leaves the variable as it was and a
      // remainder gives 0.
      if ((operation == 4 || operation == 5) && operand == 0) operand = 1;
      int64_t result = 0;
      switch (operation) {
        case 0: result = operand; break;
        case 1: result = current + operand; break;
        case 2: result = current - operand; break;
        case 3: result = current * operand; break;
        // Division truncates toward zero and the remainder takes the sign of the variable: -7 / 2
        // gives -3, and -7 % 3 gives -1.
        case 4: result = current / operand; break;
        case 5: result = current % operand; break;
      }
      // Clamping has to come before the cast: 9000000 * 9000000 fits 64 bits but not 32, and is
      // stored as 9999999.
      system.SetVariable(id, static_cast<int32_t>(std::clamp(result, -kVariableLimit, kVariableLimit)));
    });
  }
  refreshEventsAfterCommand();
}

// Parameter 4 chooses the source, and a and b are read according to it. An unknown source answers
// 0, which controlVariables turns into 1 for a division.
int64_t TLcfgBaseScripter::variableOperand(const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const TLcfgSystem& system = FieldWorld().System();
  const int32_t a = line.GetParam(5), b = line.GetParam(6);
  switch (line.GetParam(4)) {
    case 0: return a;
    case 1: return system.GetVariable(a);
    // Two lookups in a row: if variable a holds 9, the operand is the value of variable 9.
    case 2: return system.GetVariable(system.GetVariable(a));
    case 3: {
      // The span of two 32-bit bounds needs 33 bits; the draw takes at most
      // the generator's range.
      const int64_t span = static_cast<int64_t>(std::max(a, b)) - std::min(a, b) + 1;
      return std::min(a, b) + static_cast<int64_t>(Random(static_cast<int32_t>(
                                  std::min<int64_t>(span, std::numeric_limits<int32_t>::max()))));
    }
    case 4: {
      const TLcfgPartyInfo& party = FieldWorld().Party();
      if (b == 0) return party.CountItem(a);
      return b == 1 ? party.CountEquipped(a) : 0;
    }
    // A missing actor raises the script error here, whereas a missing monster in case 8 answers 0.
    case 5: return actorField(GameActors().ActorById(a), b);
    case 6: return characterField(ResolveCharacter(a, frame), b);
    case 7: return gameValue(a);
    case 8: return monsterField(a, b);
  }
  return 0;
}

// ---- timers, party

void TLcfgBaseScripter::controlTimer(const TLcfEventScriptLine& line) {
  TLcfgPartyInfo& party = FieldWorld().Party();
  const int32_t which = line.GetParam(5);
  // The timer number is in the last parameter. One other than 0 or 1 ends the command before the
  // refresh.
  if (which != 0 && which != 1) return;
  switch (line.GetParam(0)) {
    case 0: party.SetTimer(which, constOrVariable(line, 1)); break;
    case 1: party.StartTimer(which, line.GetParam(3) != 0, line.GetParam(4) != 0); break;
    case 2: party.StopTimer(which); break;
  }
  refreshEventsAfterCommand();
}

void TLcfgBaseScripter::changeParty(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgPartyInfo& party = world.Party();
  const int32_t actor = constOrVariable(line, 1);
  if (line.GetParam(0) == 0) {
    GameActors().ActorById(actor);  // an actor the game lacks is the script's fault
    party.AddMember(actor);
  } else if (line.GetParam(0) == 1) {
    party.RemoveMember(actor);
  }
  // battleScene gives null when there is no battle scene to tell. The party is already changed at
  // this point, so the scene, the hero graphic, the events and lastly the game over check all see
  // the new members.
  if (TBattleEventHost* scene = battleScene()) scene->PartyChanged();
  world.RefreshHeroGraphic();
  refreshEventsAfterCommand();
  checkGameOverAfterCommand();
}

// ---- system musics, sounds

void TLcfgBaseScripter::changeSystemMusic(const TLcfEventScriptLine& line) {
  const int32_t slot = line.GetParam(0);
  if (slot < 0 || slot >= kMusicSlots) return;
  TLcfMusic music;
  music.FileName = line.String;
  music.FadeIn = line.GetParam(1);
  music.Volume = line.GetParam(2);
  music.Tempo = line.GetParam(3);
  music.Balance = line.GetParam(4);
  // Slot 0 is the battle music, the one after the title music.
  FieldWorld().System().SetMusic(static_cast<TSystemMusic>(smBattle + slot), music);
}

void TLcfgBaseScripter::changeSystemSound(const TLcfEventScriptLine& line) {
  const int32_t slot = line.GetParam(0);
  // Unlike the music slots, sound slots are cast without an offset, so slot 0 is the first
  // TSystemSound.
  if (slot < 0 || slot >= ssCount) return;
  TLcfSound sound;
  sound.FileName = line.String;
  sound.Volume = line.GetParam(1);
  sound.Tempo = line.GetParam(2);
  sound.Balance = line.GetParam(3);
  FieldWorld().System().SetSound(static_cast<TSystemSound>(slot), sound);
}

// ---- queries and key input

void TLcfgBaseScripter::queryPosition(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  const TLcfgMap& map = world.MapState();
  int32_t x = line.GetParam(1), y = line.GetParam(2);
  // In mode 1 the two parameters are variable ids, and x and y are replaced by the values those
  // variables hold.
  if (line.GetParam(0) == 1) {
    x = system.GetVariable(x);
    y = system.GetVariable(y);
  }
  // The terrain is judged by the lower layer's tile alone, looked up in the current chip set.
  const int32_t value = line.Code == scGetTerrainId ? map.ChipSet().TerrainOf(map.LowerTileAt(x, y)) : map.EventIdAt(x, y);
  system.SetVariable(line.GetParam(3), value);
}

void TLcfgBaseScripter::keyInput(const TLcfEventScriptLine& line) {
  auto flag = [&line](int32_t param) { return static_cast<uint8_t>(line.GetParam(param) != 0); };
  // The layout depends on the number of parameters. Up to 5 hold only the basic flags; 6 to 9 add
  // digits, operators and timing from 5 on; exactly 10 put shift and the four directions at 5 to 9
  // instead; longer lines have both groups, the directions following at 9 to 13.
  const int32_t count = line.ParamCount();
  KeyVariable = line.GetParam(0);
  KeyDirections = flag(2);
  KeyDecision = flag(3);
  KeyCancel = flag(4);
  // These fields outlive the command, so the optional groups are cleared first. Otherwise a short
  // line would keep keys accepted by an earlier one.
  KeyDigits = KeyOperators = KeyShift = KeyDown = KeyLeft = KeyRight = KeyUp = 0;
  TimeVariable = 0;
  CountTime = 0;
  // Longer lines carry more key groups.
  if (count >= 6 && count != 10) {
    KeyDigits = flag(5);
    KeyOperators = flag(6);
    TimeVariable = line.GetParam(7);
    CountTime = flag(8);
  }
  if (count >= 10) {
    const int32_t first = count == 10 ? 5 : 9;
    // Lines with separate directions do not use the common direction flag, so the one read from
    // parameter 2 is dropped.
    KeyDirections = 0;
    KeyShift = flag(first);
    KeyDown = flag(first + 1);
    KeyLeft = flag(first + 2);
    KeyRight = flag(first + 3);
    KeyUp = flag(first + 4);
  }
  // When all four directions are accepted they are folded back into the one common flag, which
  // leaves a single form for that case.
  if (count > 5 && KeyDown && KeyLeft && KeyRight && KeyUp) {
    KeyDown = KeyLeft = KeyRight = KeyUp = 0;
    KeyDirections = 1;
  }
  if (CountTime) TimeCount = 0;
  TFieldWorld& world = FieldWorld();
  // When waiting, the variable is not written here and no refresh happens. The fields set above
  // must stay as they are until the key arrives, and the input is flushed so that earlier presses
  // do not answer.
  if (line.GetParam(1) != 0) {
    WaitingForKey = 1;
    world.Input().Flush();
    return;
  }
  // ReadKeyCode is given no key list, so this has to follow the setting of the key fields above.
  world.System().SetVariable(KeyVariable, ReadKeyCode(false));
  refreshEventsAfterCommand();
}

// ---- locations and the inn

void TLcfgBaseScripter::changeTeleportTargets(const TLcfEventScriptLine& line) {
  TLcfgTeleport& teleports = FieldWorld().Teleports();
  const int32_t map = line.GetParam(1);
  // Item 0 is the escape location, which only SetEscapeLocation changes.
  if (map <= 0) return;
  if (line.GetParam(0) == 0) {
    teleports.SetTeleportLocation(map, line.GetParam(2), line.GetParam(3), line.GetParam(4) != 0, line.GetParam(5));
  } else if (line.GetParam(0) == 1) {
    teleports.RemoveTeleportLocation(map);
  }
}

void TLcfgBaseScripter::setEscapeLocation(const TLcfEventScriptLine& line) {
  // The reference edits the stored location in place. The switch id is written even when the flag
  // beside it is off.
  TLcfgTeleportItem& escape = FieldWorld().Teleports().EscapeLocation();
  escape.TargetMap = line.GetParam(0);
  escape.TargetX = line.GetParam(1);
  escape.TargetY = line.GetParam(2);
  escape.SetsSwitch = static_cast<uint8_t>(line.GetParam(3) != 0);
  escape.SwitchId = line.GetParam(4);
}

// The outcome lies in the branch slot that the stay and leave cases compare later. The window gets
// the same slot as its ResultTarget, and innHolds reads it from there to settle the bill.
void TLcfgBaseScripter::inn(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfMessageWindow& window = world.MessageWindow();
  // A negative price becomes 0 and so takes the path without a dialogue.
  const int32_t price = std::max(0, line.GetParam(1));
  uint8_t& outcome = frame.LineBranch(line);
  if (price == 0) {
    // No dialogue: the next command's inn step rests the party at once.
    outcome = 0;
    window.InnMode = true;
    window.InnPrice = 0;
    window.ResultTarget = frame.BranchTarget(line.Indent);
    return;
  }
  const TLcfDataBase& dataBase = GameDataBase();
  const TLcfVocabularyInn texts = dataBase.Vocabulary.Inn(line.GetParam(0));
  world.System().MessageInUse = 1;
  window.OpenMessage();
  // Built piece by piece: the database's texts are never read as a format.
  window.AddLine("\\$" + texts.Text(1) + "\x01" + std::to_string(price) + dataBase.Vocabulary.Term(95) + texts.Text(2));
  if (!texts.Text(3).empty()) window.AddLine(texts.Text(3));
  // Having exactly the price counts as enough: with a price of 100, 99 gold colours the choice
  // with \C[3] and 100 gold with \C[0].
  window.AddChoice((world.Party().Gold < price ? "\\C[3]" : "\\C[0]") + texts.Text(4));
  window.AddChoice("\\C[0]" + texts.Text(5));
  window.CancelChoice = 2;
  window.InnMode = true;
  window.InnPrice = price;
  // Until the player answers, the outcome is to leave: a window closed
  // without an answer neither rests nor charges.
  outcome = 1;
  window.ResultTarget = frame.BranchTarget(line.Indent);
  WaitingForMessage = 1;
}

// True means the script must keep waiting for the inn's window. Once it is closed, InnMode is
// cleared before anything else, so gold is taken and the party rested only once per stay.
bool TLcfgBaseScripter::innHolds() {
  TFieldWorld& world = FieldWorld();
  TLcfMessageWindow& window = world.MessageWindow();
  if (!window.InnMode) return false;
  if (window.IsOpen()) return true;
  window.InnMode = false;
  // Any outcome but 0 means the party leaves, without paying. For a free stay the price is 0, so
  // the same path rests the party at no cost.
  if (window.ResultTarget.Read() != 0) return false;
  world.Party().LoseGold(window.InnPrice);
  world.RestAtInn();
  return false;
}

// ---- what is not carried out

void TLcfgBaseScripter::noteNotCarriedOut(int32_t code) {
  if (IsStructuralCode(code)) return;
  TFieldWorld& world = FieldWorld();
  // insert reports whether the code was new, so a command repeated in a loop is noted only the
  // first time.
  if (!world.CodesNotCarriedOut.insert(code).second) return;
  const std::string_view name = CommandName(code);
  world.Note("command " + std::to_string(code) + " not carried out: " +
             (name.empty() ? std::string("unknown") : std::string(name)));
}

}  // namespace veldra
