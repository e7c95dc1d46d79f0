/*
 * Drives a map event from the choice of its page to its steps. RefreshPage picks the page and
 * applyPage copies its settings into the character fields that the base class works with.
 * DecideMove lets the forced route go first and the page's move type after it, and MoveStep turns
 * a bump into the hero into a start. Start only raises Started and Locked; the one script run here
 * is that of a parallel page, in Update. Commands can change the page or leave none, so Page is
 * tested again after them.
 */
#include "field/LGD_Event.h"

#include <algorithm>

#include "game/GameRandom.h"
#include "game/LGD_System.h"
#include "party/LGD_PartyInfo.h"

namespace veldra {

namespace {

}  // namespace

std::unique_ptr<TCatalogItem> NewMapEvent(int32_t id) { return std::make_unique<TLcfgEventItem>(id); }

TLcfgEventItem::TLcfgEventItem(int32_t id) : TLcfgMapEvent(id) { Clear(); }

void TLcfgEventItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 101: return var.BindByte("Started", Started);
    case 102: return var.BindInt("RouteIndex", RouteIndex, 0);
    case 103: return var.BindByte("StartedByActionKey", StartedByActionKey);
    case 108: return var.BindRecord("Interpreter", Interpreter);
  }
  TLcfgCharacter::BindChunk(id, var, reading);
}

void TLcfgEventItem::Clear() {
  TLcfgCharacter::Clear();
  MapEvent = nullptr;
  Page = nullptr;
  Started = StartedByActionKey = 0;
  RouteIndex = 0;
  Interpreter.Clear();
  // Outside a game (a tool reading a save's shape) there is no map to stand on.
  if (!HasFieldWorld()) return;
  TLcfMap& unit = FieldWorld().MapUnit();
  MapEvent = unit.Events.Find(Id);
  MapId = unit.Id;
  if (MapEvent) {
    X = MapEvent->X;
    Y = MapEvent->Y;
  }
  RefreshPage();
}

void TLcfgEventItem::LoadFromStream(ReadStream& s) {
  TLcfgCharacter::LoadFromStream(s);
  MapEvent = FieldWorld().MapUnit().Events.Find(Id);
  if (!MapEvent) Page = nullptr;
  RefreshPage();
  if (Page && !IsValidRouteIndex(Page->MoveRoute, RouteIndex)) RouteIndex = 0;
}

// ---- pages

bool TLcfgEventItem::conditionsHold(const TLcfEventPageItem& page) const {
  TFieldWorld& world = FieldWorld();
  const TLcfgSystem& system = world.System();
  const TLcfgPartyInfo& party = world.Party();
  const TLcfEventCondition& c = page.Condition;
  if ((c.Flags & TLcfEventCondition::kSwitchA) && !system.GetSwitch(c.SwitchA)) return false;
  if ((c.Flags & TLcfEventCondition::kSwitchB) && !system.GetSwitch(c.SwitchB)) return false;
  // An unknown comparison code rejects nothing.
  if ((c.Flags & TLcfEventCondition::kVariable) &&
      !CompareValues(system.GetVariable(c.VariableId), c.VariableValue, c.VariableCompare, true))
    return false;
  if ((c.Flags & TLcfEventCondition::kItem) && !party.HasItem(c.ItemId)) return false;
  if ((c.Flags & TLcfEventCondition::kActor) && !party.IsMember(c.ActorId)) return false;
  if ((c.Flags & TLcfEventCondition::kTimer1) && party.TimerSeconds(0) > c.Timer1Seconds) return false;
  if ((c.Flags & TLcfEventCondition::kTimer2) && party.TimerSeconds(1) > c.Timer2Seconds) return false;
  return true;
}

void TLcfgEventItem::RefreshPage() {
  const TLcfEventPageItem* chosen = nullptr;
  if (MapEvent) {
    // Counting down gives later pages priority: if the first and third of three pages both
    // qualify, the third is taken and the first is not tested.
    for (int32_t i = MapEvent->Pages.Count() - 1; i >= 0 && !chosen; --i) {
      const TLcfEventPageItem* page = MapEvent->Pages.GetItem(i);
      if (conditionsHold(*page)) chosen = page;
    }
  }
  if (!chosen) {
    Page = nullptr;
    Started = Locked = 0;
    // An event without a page must not block: TileEventAt skips it while Through is set. applyPage
    // takes the flag back from Phasing when a page is chosen again.
    Through = 1;
    return;
  }
  // An unchanged page is not applied again, so a refresh disturbs neither the walk, the route
  // index nor a running parallel process.
  if (chosen == Page) return;
  applyPage(*chosen, Page);
}

void TLcfgEventItem::applyPage(const TLcfEventPageItem& page, const TLcfEventPageItem* previous) {
  Page = &page;
  Started = Locked = 0;
  CharsetName = page.CharSet;
  CharsetIndex = page.CharIndex;
  // A step in progress keeps its direction. Pages with equal direction and pattern also keep it,
  // so an event that has turned left since its old page was applied still heads left on the new
  // one.
  if (StepRemaining == 0 &&
      (!previous || previous->Direction != page.Direction || previous->Pattern != page.Pattern))
    Direction = Facing = page.Direction;
  if (page.AnimationType == animFixedGraphic || page.AnimationType == animSpin) AnimFrame = page.Pattern;
  Transparency = page.Transparent ? 3 : 0;
  MoveFrequency = std::clamp(page.MoveFrequency, 1, 8);
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
  Layer = page.Layer;
  OverlapForbidden = page.NoOverlap;
  AnimationType = page.AnimationType;
  DirectionFixed = page.AnimationType == animStandardFixed || page.AnimationType == animContinuousFixed ||
                   page.AnimationType == animFixedGraphic;
  if (DirectionFixed) Facing = page.Direction;
  MoveSpeed = std::clamp(page.MoveSpeed, 1, 6);
  const int32_t wait = MoveWaitFor(MoveFrequency);
  // The random page varies its pause: with a table value of 100 it waits 60 when Random(4) gives 0
  // and 120 when it gives 3. A custom route would wait 50.
  if (page.MoveType == mtRandom)
    MoveWait = (Random(4) + 3) * wait / 5;
  else if (page.MoveType == mtCustomRoute)
    MoveWait = wait / 2;
  else
    MoveWait = wait;
  // RouteIndex counts commands of one particular list, so it survives a page change only when both
  // pages hold the same commands.
  if (!previous || !previous->MoveRoute.SameCommands(page.MoveRoute)) RouteIndex = 0;
  Through = Phasing;
  // A parallel process of the old page stops.
  Interpreter.Clear();
}

// ---- starting

void TLcfgEventItem::Start() {
  if (!Active || Started || !Page || Page->Script.Count() <= 1) return;
  Started = Locked = 1;
  if (Page->Trigger <= trTouchByHeroOrEvent && !DirectionFixed && AnimationType != animSpin) {
    // TurnTowardsHero works on Direction, so the walking direction is set aside and put back: only
    // the facing turns to the hero, and a pacing event later goes on the way it was heading.
    const uint8_t walking = Direction;
    TurnTowardsHero();
    Facing = Direction;
    Direction = walking;
  }
}

void TLcfgEventItem::startByTouch() {
  StopCount = 0;
  Start();
  StartedByActionKey = 0;
}

// ---- moving

void TLcfgEventItem::DecideMove() {
  if (!Page) return;
  RunMoveRoute(ForcedRoute, ForcedRouteIndex, true);
  // A switch on the route may have changed the page.
  if (!Page) return;
  if (Page->Trigger == trAutoStart) {
    Start();
    StartedByActionKey = 0;
  }
  if (StepRemaining > 0) return;
  TFieldWorld& world = FieldWorld();
  const TLcfgCharacter& hero = world.Hero();
  const bool interpreting = world.InterpreterRunning();
  // This covers an event above or below the hero's layer, which is touched by sharing the tile. On
  // the hero's own layer the touch is a blocked step, which MoveStep handles.
  if (!interpreting && hero.X == X && hero.Y == Y && Layer != layerSame && Page->Trigger == trTouchByHeroOrEvent &&
      !hero.ForcedRouteActive)
    startByTouch();
  if (!Page || Locked || ForcedRouteActive || Page->MoveType == mtFixed || StopCount < MoveWait) return;
  if (interpreting && !world.System().MessageEventsContinue) return;

  const uint8_t direction = Direction, facing = Facing;
  const uint8_t moveType = Page->MoveType;
  const int32_t wait = MoveWaitFor(MoveFrequency);
  switch (moveType) {
    case mtRandom: {
      const int32_t r = Random(10);
      if (r <= 1) {
        TurnLeft90();
      } else if (r <= 3) {
        TurnRight90();
      } else if (r == 4) {
        Turn180();
      } else if (r >= 8) {
        // Standing still starts the count part of the way to MoveWait: with a MoveWait of 60 and a
        // draw of 20, the next decision is due after 40 more counts.
        StopCount = Random(MoveWait);
        return;
      }
      MoveStep(Direction);
      break;
    }
    case mtUpDown:
    case mtLeftRight: {
      const bool vertical = moveType == mtUpDown;
      if (vertical && Direction != dirUp && Direction != dirDown) Direction = dirDown;
      if (!vertical && Direction != dirLeft && Direction != dirRight) Direction = dirRight;
      MoveStep(Direction);
      // StepRemaining still at 0 means the step was blocked. The pacer turns back only 20 counts
      // after its normal wait, so with a wait of 40 it reverses at 60.
      if (StepRemaining == 0 && StopCount >= wait + 20) {
        Turn180();
        MoveStep(Direction);
      }
      break;
    }
    case mtTowardHero:
    case mtAwayFromHero: {
      // Away from the screen r is fixed at 0, so the event wanders at random instead of following
      // or fleeing. Near it, 0 is a random turn, 1 keeps the direction and the rest react to the
      // hero.
      const int32_t r = IsNearScreen() ? Random(10) : 0;
      if (r == 0)
        FaceRandom();
      else if (r != 1 && moveType == mtTowardHero)
        TurnTowardsHero();
      else if (r != 1)
        TurnAwayFromHero();
      MoveStep(Direction);
      break;
    }
    case mtCustomRoute:
      // Returning here passes over the blocked-step code below, which would take back turns the
      // route has made.
      RunMoveRoute(Page->MoveRoute, RouteIndex, false);
      return;
    default:
      return;
  }
  if (StepRemaining == 0) {
    // A blocked walker does not visibly turn until it has been stuck a while.
    if (Started || StopCount >= wait + 60) {
      // The new direction is accepted and the pause begins again. In the other branch StopCount
      // stays as it is, so the blocked walker may try again at the next decision.
      StopCount = 0;
    } else {
      Direction = direction;
      if (!DirectionFixed) Facing = facing;
    }
  } else {
    MoveWait = moveType == mtRandom ? (Random(4) + 3) * wait / 5 : wait;
  }
}

void TLcfgEventItem::MoveStep(int32_t direction) {
  const bool stepping = StepRemaining > 0;
  TLcfgCharacter::MoveStep(direction);
  if (stepping || StepRemaining > 0 || !Page) return;
  TFieldWorld& world = FieldWorld();
  const TLcfgMap& map = world.MapState();
  const TLcfgCharacter& hero = world.Hero();
  // The tile ahead is wrapped as positions are: on a looping map 20 tiles wide, an event at x 19
  // stepping right bumps into a hero at x 0.
  const int32_t x = map.WrapX(X + DirectionDx(Direction)), y = map.WrapY(Y + DirectionDy(Direction));
  if (!world.InterpreterRunning() && hero.X == x && hero.Y == y && Layer == layerSame &&
      Page->Trigger == trTouchByHeroOrEvent)
    startByTouch();
}

void TLcfgEventItem::UpdateFacing() {
  if (!Page || AnimationType == animSpin) return;
  TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  // A character updated earlier in the frame (by a collision test) is not updated again.
  if (!Active || !Page || UpdatedThisFrame) return;
  if (Page->Trigger == trParallel) {
    // A finished script is pushed again, so it repeats until applyPage clears the interpreter for
    // another page.
    if (!Interpreter.IsRunning()) Interpreter.Push(Id, Page->Script);
    Interpreter.UpdateParallel();
  }
  TLcfgCharacter::Update();
}

void TLcfgEventItem::Draw(TNimbusBoard& board) {
  if (Page) TLcfgCharacter::Draw(board);
}

}  // namespace veldra
