// The commands on actors: experience, levels, parameters, skills, equipment,
// HP, SP, conditions, recovery, the simulated attack, class and battle
// commands, names, titles, graphics and faces, and the vehicles' graphics.
#include <algorithm>
#include <limits>
#include <vector>

#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "field/LGD_Ship.h"
#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// Takes a pair of parameters: the one at param tells how to read the one after it. With 0 the
// second is the value itself, with anything else it is the id of the variable that holds the
// value. So 0, 7 gives 7, while 1, 7 gives the content of variable 7.
int32_t constOrVariable(const TLcfEventScriptLine& line, int32_t param) {
  const int32_t value = line.GetParam(param + 1);
  return line.GetParam(param) == 0 ? value : FieldWorld().System().GetVariable(value);
}

// The actors a command addresses: the party in order, or one actor by id
// (party member or not). Missing actors raise the script error.
std::vector<TLcfgPlayerItem*> actorTargets(const TLcfEventScriptLine& line) {
  std::vector<TLcfgPlayerItem*> actors;
  // Any other selector leaves the list empty, and the command then does nothing.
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

// Null stands alike for an empty hand (id 0), an id without a record and an item that is no
// weapon, so the caller needs a single test.
const TLcfItemItem* weaponRecord(int32_t id) {
  const TLcfItemItem* item = id > 0 ? GameDataBase().Items.Find(id) : nullptr;
  return item && item->Kind == ikWeapon ? item : nullptr;
}

// An id of 0 or below, an unknown id or an item that is not equipment leaves the actor as it was.
void equip(TLcfgPlayerItem& actor, int32_t itemId) {
  const TLcfItemItem* item = itemId > 0 ? GameDataBase().Items.Find(itemId) : nullptr;
  if (!item || !item->IsEquipment()) return;
  int32_t slot = item->EquipmentSlot();
  if (item->Kind == ikWeapon && actor.TwoWeapons && actor.GetEquipment(1) == 0) {
    // A second weapon goes into the other hand when neither needs both.
    const TLcfItemItem* held = weaponRecord(actor.GetEquipment(0));
    // With an empty first hand there is no held weapon, and the new one keeps its ordinary slot.
    if (held && !held->TwoHanded && !item->TwoHanded) slot = 1;
  }
  actor.Equip(slot, itemId);
}

// A slot equal to kEquipmentSlots, one past the last, empties them all; other values out of range
// are ignored.
void unequip(TLcfgPlayerItem& actor, int32_t slot) {
  if (slot == kEquipmentSlots) {
    for (int32_t s = 0; s < kEquipmentSlots; ++s) actor.Unequip(s);
  } else if (slot >= 0 && slot < kEquipmentSlots) {
    actor.Unequip(slot);
  }
}

// Attack less the actor's own defense and spirit, weighted by the command, then spread at random.
// Attack 100, defense 50 against 80 and spirit 40 against 60 give 100 - 10 - 3 = 87. The sums run
// in 64 bits because a product of two 32-bit values may not fit in 32.
int32_t simulatedDamage(const TLcfgPlayerItem& actor, const TLcfEventScriptLine& line) {
  const int64_t attack = line.GetParam(2), defense = line.GetParam(3), spirit = line.GetParam(4);
  const int64_t variance = line.GetParam(5);
  int64_t damage = attack - defense * actor.GetDefense() / 400 - spirit * actor.GetSpirit() / 800;
  damage = std::max<int64_t>(damage, 0);
  if (variance > 0) {
    // Damage 87 with variance 4 gives a spread of 34, half of which is taken off the random draw.
    // The lower bound of 1 lets even a damage of 0 vary; the upper one keeps spread + 1 within
    // int32_t.
    const int64_t spread = std::clamp<int64_t>(damage * variance / 10, 1, std::numeric_limits<int32_t>::max() - 1);
    damage += Random(static_cast<int32_t>(spread + 1)) - spread / 2;
  }
  // A variance above 20 makes half the spread larger than the damage, so the result can fall below
  // zero and is bounded again before it is narrowed.
  return static_cast<int32_t>(std::clamp<int64_t>(damage, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Returns true for a code that belongs here, even when its parameters make it do nothing, and
// false for other codes.
bool TLcfgBaseScripter::executeActorCommand(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const int32_t code = line.Code;
  // For most of the commands on a group this is the operation, 0 to give and 1 to take, and other
  // values change nothing. The class and battle command cases pass it on as an argument instead.
  const int32_t p2 = line.GetParam(2);
  switch (code) {
    case scChangeExp: case scChangeLevel: case scChangeParameters: case scChangeSkills:
    case scChangeEquipment: case scChangeHp: case scChangeSp: case scChangeCondition:
    case scFullRecovery: case scSimulatedAttack: case scChangeClass: case scChangeBattleCommands: {
      const std::vector<TLcfgPlayerItem*> actors = actorTargets(line);
      // An empty group also skips the game over check below.
      if (actors.empty()) return true;
      for (TLcfgPlayerItem* actor : actors) {
        switch (code) {
          case scChangeExp:
            if (p2 == 0) actor->GainExp(constOrVariable(line, 3), line.GetParam(5) != 0);
            else if (p2 == 1) actor->LoseExp(constOrVariable(line, 3));
            break;
          case scChangeLevel:
            if (p2 == 0) actor->RaiseLevel(constOrVariable(line, 3), line.GetParam(5) != 0);
            else if (p2 == 1) actor->LowerLevel(constOrVariable(line, 3));
            break;
          case scChangeParameters: {
            // The parameter's index sits at 3, so the pair with the amount starts one place later
            // than in the other cases.
            const int32_t which = line.GetParam(3), amount = constOrVariable(line, 4);
            // This leaves only the inner switch: the loop still goes on to the next actor.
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
            // Each actor gets a damage of its own but all write the same variable, so with a whole
            // party the last member's figure remains.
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
      // Checked once, after the whole group has been changed, not between two actors.
      checkGameOverAfterCommand();
      return true;
    }
    case scSetActorCommandTuning: {
      const int32_t id = line.GetParam(0);
      // Tested before the lookup, so an id out of range is passed over here instead of raising the
      // script error.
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
      world.RefreshHeroGraphic();
      return true;
    case scChangeActorFace: {
      const int32_t id = line.GetParam(0);
      GameActors().ActorById(id).SetFace(line.String, line.GetParam(1));
      TLcfgPartyInfo& party = world.Party();
      // Only a slot that holds this actor loads its face again; for an actor outside the party the
      // new face is just stored.
      for (int32_t slot = 0; slot < party.MemberCount(); ++slot)
        if (party.Members[static_cast<size_t>(slot)] == id) party.LoadFace(slot);
      return true;
    }
    case scChangeVehicleGraphic: {
      const int32_t vehicle = line.GetParam(0);
      // The command counts vehicles from 0 to 2, which is added to vkBoat to get the kind.
      if (vehicle < 0 || vehicle > 2) return true;
      world.Ship(vkBoat + vehicle).SetGraphicOverride(line.String, line.GetParam(1));
      return true;
    }
  }
  return false;
}

}  // namespace veldra
