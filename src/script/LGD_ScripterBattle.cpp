// The event battle command; the troop's battle event pages, when they may
// run, and the battle's own commands, which act on the battle as it stands.
#include <algorithm>
#include <limits>

#include "base/Errors.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "game/BattleRequest.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "party/BattleActions.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// A battle condition outside the five known ones is a normal battle.
int32_t battleCondition(int32_t value) { return value >= 0 && value <= 4 ? value : 0; }

// A mask holding the single bit of one trigger kind: bit(3) gives 8. The result is 16 bits wide,
// so kinds 0 to 15 fit and kind 16 would be cut to 0.
constexpr uint16_t bit(int32_t b) { return static_cast<uint16_t>(1u << b); }
using TTrigger = TLcfBattleEventTrigger;
// A page is looked at when a battler's turn begins only if it asks for a
// turn or a chosen command, and after an action only if it asks for
// anything else.
constexpr uint16_t kTurnConditions =
    bit(TTrigger::btTurn) | bit(TTrigger::btMonsterTurn) | bit(TTrigger::btActorTurn) | bit(TTrigger::btActorCommand);
// No kind is listed in both masks. A page that asks only for a switch is passed over when a turn
// begins, one that asks only for a turn is passed over after an action, and one that asks for both
// is considered at both moments. The battle's start uses neither mask.
constexpr uint16_t kActionConditions = bit(TTrigger::btSwitchA) | bit(TTrigger::btSwitchB) |
                                       bit(TTrigger::btVariable) | bit(TTrigger::btExhaustion) |
                                       bit(TTrigger::btMonsterHp) | bit(TTrigger::btActorHp);

// Both ends are included, so 50 lies within 50 to 100; a range whose highest is below its lowest
// matches nothing.
bool within(int32_t value, int32_t lowest, int32_t highest) { return value >= lowest && value <= highest; }

// The battle formations the flee command looks at.
constexpr int32_t kPartySurrounds = 3, kTroopSurrounds = 4;
constexpr int32_t kFadeFrames = 36;

// The troop member at a 0-based index; outside a battle the troop is empty
// ("Event script referenced a monster that does not exist.").
TLcfgMonsterItem& monsterAt(int32_t index) {
  if (TBattleRules* rules = CurrentBattle()) return rules->Troop.MonsterAt(index);
  throw Exception(kMissingMonster);
}

// Works out the amount from its kind (a constant, a variable's value or a percentage of the
// monster's Hp), then adds it for operation 0 or takes it away for operation 1. An unknown kind
// leaves the amount at 0, and an unknown operation leaves the Hp alone.
void changeMonsterHp(const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& monster = monsterAt(line.GetParam(0));
  const int32_t kind = line.GetParam(2), value = line.GetParam(3);
  int32_t amount = 0;
  switch (kind) {
    case 0: amount = value; break;
    case 1: amount = FieldWorld().System().GetVariable(value); break;
    case 2:
      // The percentage is of the Hp the monster has now. With 33 Hp, 50 percent is 1650 / 100 =
      // 16; with 1 Hp it would be 0 and is raised to 1. The product is taken in 64 bits because
      // two large 32-bit values would overflow, and it is clamped before it is narrowed.
      amount = static_cast<int32_t>(
          std::clamp<int64_t>(static_cast<int64_t>(value) * monster.Hp / 100, 1, std::numeric_limits<int32_t>::max()));
      break;
  }
  // Taken before the change, so that the defeat sound and the fade start only when this command
  // brings the monster to 0, and not again for one that was already there.
  const bool wasAlive = monster.Hp > 0;
  if (line.GetParam(1) == 0) {
    monster.GainHp(amount);
  } else if (line.GetParam(1) == 1) {
    monster.LoseHp(amount, line.GetParam(4) != 0);
  }
  if (wasAlive && monster.Hp == 0) {
    if (TBattleRules* rules = CurrentBattle()) rules->View().PlaySystemSound(ssMonsterDefeated);
    monster.FadeTimer = kFadeFrames;
  }
}

void monsterFlees(TLcfgMonsterItem& monster) {
  if (!monster.IsAlive()) return;
  if (TBattleRules* rules = CurrentBattle()) rules->View().PlaySystemSound(ssEscape);
  // The monster leaves by losing Present, while its Hp stays as it is. The command that shows a
  // hidden monster sets the same field back to 1.
  monster.Present = 0;
  monster.FadeTimer = kFadeFrames;
}

}  // namespace

// Fills the world's battle request from the line, starts the battle and leaves the outcome to
// arrive in the frame's branch byte, where the case lines at the same indent can read it. The
// request is reset first so that nothing from an earlier battle stays in fields this line does not
// set.
void TLcfgBaseScripter::startEventBattle(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const TLcfgSystem& system = world.System();
  const TLcfDataBase& db = GameDataBase();
  TBattleRequest& request = world.BattleRequest();
  request = TBattleRequest{};
  const bool full = line.ParamCount() >= 8;
  // A line with fewer than seven parameters carries no condition and gets 0, the normal battle.
  const int32_t condition = battleCondition(line.ParamCount() >= 7 ? line.GetParam(6) : 0);
  request.Condition = condition;
  switch (line.GetParam(0)) {
    case 0: request.TroopId = line.GetParam(1); break;
    case 1: request.TroopId = system.GetVariable(line.GetParam(1)); break;
    default: request.TroopId = 0; break;
  }
  switch (line.GetParam(2)) {
    case 0:
      // A backdrop set for the map comes before the terrain's own. Only without one does the
      // terrain under the hero decide, and a terrain the database lacks leaves the backdrop name
      // empty.
      if (!system.MapBattleBackdrop.empty()) {
        request.BackdropName = system.MapBattleBackdrop;
        request.TerrainId = 0;
      } else {
        request.TerrainId = world.Hero().TerrainUnder();
        if (const TLcfGroundItem* terrain = db.Terrain.Find(request.TerrainId)) request.BackdropName = terrain->Backdrop;
      }
      break;
    case 1:
      request.BackdropName = line.String;
      request.LayoutVariant = full ? line.GetParam(7) : 1;
      request.TerrainId = 0;
      break;
    case 2:
      request.TerrainId = full ? line.GetParam(8) : 1;
      if (const TLcfGroundItem* terrain = db.Terrain.Find(request.TerrainId)) request.BackdropName = terrain->Backdrop;
      break;
  }
  // Parameter 3 has more than two meanings: any value above 0 allows the escape, but only 1 also
  // sets EndOnEscape below. With 2 the party may escape and EndOnEscape stays 0.
  request.EscapeAllowed = line.GetParam(3) > 0;
  request.DefeatAllowed = line.GetParam(4) > 0;
  request.FirstStrike = line.GetParam(5) != 0;
  request.FromEvent = true;
  // Called for its check alone, the returned byte is not used. It has to come before BranchTarget
  // and StartBattle, so that a damaged indent raises before the battle is started.
  frame.LineBranch(line);  // an indent no list can reach raises here
  request.ResultTarget = frame.BranchTarget(line.Indent);
  world.StartBattle();
  // The terrain's roll for a special battle does not apply to an event battle.
  request.Condition = condition;
  EndOnEscape = line.GetParam(3) == 1 ? 1 : 0;
}

// ---- the troop's pages

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  // The flags are dropped, not just zeroed; CheckTroopPages sizes them again for the next troop.
  // Clear is virtual, so the abort command run by this interpreter also ends up here.
  pageFlags_.clear();
}

// The size is kept and only the values are reset; frames already on the stack are not touched.
void TLcfgBattleScripter::ClearPageFlags() { std::fill(pageFlags_.begin(), pageFlags_.end(), 0); }

bool TLcfgBattleScripter::PageHasRun(int32_t page) const {
  // Pages count from 1 and flags from 0, so page 3 reads flag 2. Page 0, a negative page or one
  // beyond the flags counts as not run.
  return page >= 1 && static_cast<size_t>(page) <= pageFlags_.size() && pageFlags_[static_cast<size_t>(page - 1)] != 0;
}

// Pages are tried in list order and at most one is started per call, so an earlier page wins when
// several may run. Flags are kept by page position and not by troop, so they must be cleared
// before another troop is checked or its pages would count as run.
bool TLcfgBattleScripter::CheckTroopPages(int32_t troopId, int32_t moment, const TLcfgUnitItem* battler) {
  const TLcfMonGroupItem* troop = GameDataBase().Troops.Find(troopId);
  if (!troop) return false;
  const size_t count = static_cast<size_t>(troop->Pages.Count());
  if (pageFlags_.size() < count) pageFlags_.resize(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const TLcfBattleEventPageItem& page = *troop->Pages.GetItem(static_cast<int32_t>(i));
    if (pageFlags_[i] != 0 || !pageMayRun(page.Trigger, moment, battler)) continue;
    Push(0, page.Script);
    // Marked when it is pushed, not when it ends, so a further check cannot push the same page
    // again while it is still running.
    pageFlags_[i] = 1;
    return true;
  }
  return false;
}

// Every condition set in the trigger's flags must hold; a page with none set never runs. The
// moment filter only asks whether one suitable condition is present, and the others are then
// checked as well.
bool TLcfgBattleScripter::pageMayRun(const TLcfBattleEventTrigger& trigger, int32_t moment,
                                     const TLcfgUnitItem* battler) {
  if (trigger.Flags == 0) return false;
  if (moment == bmTurnBegins && (trigger.Flags & kTurnConditions) == 0) return false;
  if (moment == bmActionDone && (trigger.Flags & kActionConditions) == 0) return false;
  TFieldWorld& world = FieldWorld();
  const TLcfgSystem& system = world.System();
  const TLcfgPartyInfo& party = world.Party();
  using T = TLcfBattleEventTrigger;
  if (trigger.Has(T::btSwitchA) && system.GetSwitch(trigger.SwitchA) == 0) return false;
  if (trigger.Has(T::btSwitchB) && system.GetSwitch(trigger.SwitchB) == 0) return false;
  if (trigger.Has(T::btVariable) && system.GetVariable(trigger.VariableId) < trigger.VariableValue) return false;
  if (trigger.Has(T::btTurn) && !party.MatchesBattleTurn(trigger.TurnInterval, trigger.TurnFirst)) return false;
  if (trigger.Has(T::btExhaustion) && !within(party.Exhaustion(), trigger.ExhaustionLow, trigger.ExhaustionHigh))
    return false;
  if (trigger.Has(T::btMonsterHp)) {
    // The battler only has to exist here; it need not be the monster whose Hp is tested. At the
    // battle's start there is none, so pages with an Hp condition cannot run then.
    if (!battler) return false;
    if (!within(monsterAt(trigger.MonsterIndex).HpPercent(), trigger.MonsterHpLow, trigger.MonsterHpHigh)) return false;
  }
  if (trigger.Has(T::btActorHp)) {
    if (!battler) return false;
    const TLcfgPlayerItem& actor = GameActors().ActorById(trigger.ActorId);
    if (!party.IsMember(actor.Id) || !within(actor.HpPercent(), trigger.ActorHpLow, trigger.ActorHpHigh)) return false;
  }
  if (trigger.Has(T::btMonsterTurn)) {
    const TLcfgMonsterItem& monster = monsterAt(trigger.MonsterTurnIndex);
    if (!monster.MatchesTurn(trigger.MonsterTurnInterval, trigger.MonsterTurnFirst)) return false;
    // Battlers are compared by address, so the caller must pass the troop's or the actor list's
    // own object; a copy would never match. Without a battler the turn count alone decides.
    if (battler && battler != &monster) return false;
  }
  if (trigger.Has(T::btActorTurn)) {
    const TLcfgPlayerItem& actor = GameActors().ActorById(trigger.ActorTurnId);
    if (!actor.MatchesTurn(trigger.ActorTurnInterval, trigger.ActorTurnFirst)) return false;
    if (battler && battler != &actor) return false;
  }
  if (trigger.Has(T::btActorCommand)) {
    if (!battler) return false;
    const TLcfgPlayerItem& actor = GameActors().ActorById(trigger.CommandActorId);
    if (battler != &actor) return false;
    // The command comes from the scene, so the condition fails while no scene is set.
    if (!Battle || Battle->LastBattleCommand(actor.Id) != trigger.CommandId) return false;
  }
  return true;
}

// ---- the battle's own commands

bool TLcfgBaseScripter::executeBattleCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  switch (line.Code) {
    case scChangeMonsterHp: changeMonsterHp(line); return true;
    case scChangeMonsterSp: {
      TLcfgMonsterItem& monster = monsterAt(line.GetParam(0));
      const int32_t kind = line.GetParam(2), value = line.GetParam(3);
      // Kind 0 is a constant and kind 1 a variable's value; any other kind gives 0. There is no
      // percentage here, unlike the Hp command.
      const int32_t amount = kind == 0 ? value : kind == 1 ? FieldWorld().System().GetVariable(value) : 0;
      if (line.GetParam(1) == 0) {
        monster.GainSp(amount);
      } else if (line.GetParam(1) == 1) {
        monster.LoseSp(amount);
      }
      return true;
    }
    case scChangeMonsterCondition: {
      TLcfgMonsterItem& monster = monsterAt(line.GetParam(0));
      const int32_t condition = line.GetParam(2);
      if (line.GetParam(1) == 0) {
        monster.AddCondition(condition);
      } else if (line.GetParam(1) == 1) {
        monster.RemoveCondition(condition);
      }
      return true;
    }
    case scShowHiddenMonster: monsterAt(line.GetParam(0)).Present = 1; return true;
    case scChangeBattleBackdrop:
      // Without a scene the command does nothing, yet the result is still true, because the code
      // was recognised as a battle command.
      if (TBattleEventHost* scene = battleScene()) scene->ChangeBackdrop(line.String);
      return true;
    case scShowBattleAnimationInBattle: showBattleAnimation(line); return true;
    case scForceFlee: forceFlee(line); return true;
    // A condition that fails leaves 1 in the branch byte, the value the else line below asks for;
    // one that holds leaves 255, so the else part is skipped.
    case scBattleBranch: enterBranch(frame, line, battleBranchHolds(line)); return true;
    case scBattleElse: enterOrSkip(frame, line, 1); return true;
    case scAbortBattle:
      if (TBattleEventHost* scene = battleScene()) {
        scene->AbortBattle();
        // The running script is not continued.
        Clear();
      }
      return true;
  }
  return false;
}

void TLcfgBaseScripter::showBattleAnimation(const TLcfEventScriptLine& line) {
  const int32_t animation = line.GetParam(0), target = line.GetParam(1);
  const bool onActors = line.ParamCount() >= 5 && line.GetParam(3) != 0;
  int32_t index = -1;
  if (onActors) {
    // An actor id has to be turned into a party position: with members 4, 7 and 2, target 7 gives
    // index 1. A negative target keeps -1, the whole party.
    if (target >= 0) {
      GameActors().ActorById(target);  // an actor the database lacks raises
      const TLcfgPartyInfo& party = FieldWorld().Party();
      for (int32_t i = 0; i < party.MemberCount(); ++i)
        if (party.MemberAt(i)->Id == target) index = i;
      if (index < 0) return;  // not in the party: no animation and no wait
    }
  } else if (target != -1) {
    // Every index but -1 (all members) names one, and one outside the troop raises here.
    index = monsterAt(target).Index();
  }
  const int32_t frames = GameDataBase().Animations.Get(animation).FrameCount();
  if (TBattleEventHost* scene = battleScene()) scene->ShowBattleAnimation(animation, onActors, index);
  // Two main-loop frames are waited per animation frame, so 20 frames give a wait of 40. The wait
  // is set even when there is no scene to show the animation.
  if (line.GetParam(2) != 0) WaitFrames = frames * 2;
}

void TLcfgBaseScripter::forceFlee(const TLcfEventScriptLine& line) {
  // Without a battle there is no escape to allow: nobody flees, whatever the index.
  TBattleRules* rules = CurrentBattle();
  if (!rules || !rules->EscapeAllowed) return;
  const bool unlessSurrounded = line.ParamCount() >= 3 && line.GetParam(2) != 0;
  switch (line.GetParam(0)) {
    case 0:
      // Each side is held only by the formation in which the other surrounds it: the party by
      // kTroopSurrounds, the monsters by kPartySurrounds. For the party and the whole troop this
      // applies only if parameter 2 asks for it.
      if (unlessSurrounded && rules->Formation == kTroopSurrounds) return;
      rules->EscapeChance = 100;
      if (TBattleEventHost* scene = battleScene()) scene->MakePartyFlee();
      return;
    case 1:
      if (unlessSurrounded && rules->Formation == kPartySurrounds) return;
      rules->EscapeChance = 100;
      for (int32_t i = 0; i < rules->Troop.Size(); ++i) monsterFlees(rules->Troop.MonsterAt(i));
      return;
    case 2: {
      // A single monster is held by this formation whatever parameter 2 says. The index is looked
      // up before EscapeChance is changed, so an invalid one raises with the rules untouched.
      if (rules->Formation == kPartySurrounds) return;
      TLcfgMonsterItem& monster = monsterAt(line.GetParam(1));
      rules->EscapeChance = 100;
      monsterFlees(monster);
      return;
    }
  }
}

bool TLcfgBaseScripter::battleBranchHolds(const TLcfEventScriptLine& line) {
  const TLcfgSystem& system = FieldWorld().System();
  const int32_t p1 = line.GetParam(1), p2 = line.GetParam(2);
  const TBattleEventHost* scene = battleScene();
  // Without a scene the defaults stand in: target index -1 and actor 0.
  const TBattleEventHost::TLastCommand last = scene ? scene->LastCommand() : TBattleEventHost::TLastCommand{};
  switch (line.GetParam(0)) {
    // A p2 of 0 asks for the switch to be on, any other value for it to be off.
    case 0: return (system.GetSwitch(p1) != 0) == (p2 == 0);
    case 1: {
      const int32_t w = p2 == 0 ? line.GetParam(3) : system.GetVariable(line.GetParam(3));
      return CompareValues(system.GetVariable(p1), w, line.GetParam(4), false);
    }
    case 2: return GameActors().ActorById(p1).IsUnrestricted();
    case 3: return monsterAt(p1).IsUnrestricted();
    case 4:
      monsterAt(p1);  // an index outside the troop raises
      return (last.TargetKind == tkOneMonster || last.TargetKind == tkAllMonsters) && last.TargetIndex == p1;
    case 5:
      GameActors().ActorById(p1);
      // The actor must be the one whose command was completed last, and that command must be p2.
      // Once a monster's turn begins the last actor is -1, so the branch fails until an actor
      // completes a command again.
      return last.Actor == p1 && scene && scene->LastBattleCommand(p1) == p2;
  }
  return false;
}

}  // namespace veldra
