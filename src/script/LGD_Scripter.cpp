/*
 * Runs event scripts as a stack of frames, each with its command list, line index and one result
 * byte per indent level. A driver (UpdateForeground, UpdateParallel or UpdateBattle) is called
 * repeatedly; it deals with wait counts and message waits first, then calls ExecuteNext in a
 * bounded loop. ExecuteNext asks holdsBeforeCommand whether something still blocks, advances the
 * index, runs the line and lets finishCommand do the deferred work. Waits are kept in fields, not
 * in blocked threads, so SaveToStream can write them with the frames.
 */
#include "script/LGD_Scripter.h"

#include <algorithm>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "input/MultiInput.h"
#include "platform/KeyCodes.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

const char kNoEvent[] = "Event script referenced an event that does not exist.";
const char kStackOverflow[] = "Event call stack overflow.";

// ExecuteNext returns before it advances the index when one of these meets an open window, so the
// same line is tried again on a later call.
bool waitsForClosedWindow(int32_t code) {
  switch (code) {
    case scStartEventBattle: case scStartShop: case scStartNameEntry: case scTeleport: case scTeleportToVariables:
    case scEraseScreen: case scShowScreen: case scShowPicture: case scMovePicture: case scErasePicture:
    case scPlayMovie: case scOpenSaveMenu: case scOpenMainMenu: case scGameOver: case scReturnToTitle:
      return true;
  }
  return false;
}

bool isMessageCommand(int32_t code) {
  return code == scShowMessage || code == scMessageOptions || code == scChangeFace || code == scShowChoices ||
         code == scInputNumber;
}

}  // namespace

// ---- frames

TLcfgScriptData::TLcfgScriptData(int32_t id) : TCatalogItem(id) { Clear(); }

void TLcfgScriptData::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("CommandsSize", encodedSize_, 0);
    // encoded_ is a staging buffer for loading and saving, emptied afterwards; the lines
    // themselves live in Commands.
    case 2: return var.BindBlock("Commands", encoded_);
    case 11: return var.BindInt("Index", Index, 0);
    case 12: return var.BindInt("EventId", EventId, 0);
    case 13: return var.BindByte("ByActionKey", ByActionKey);
    case 21: return var.BindInt("BranchResultsSize", branchSize_, 0);
    case 22: return var.BindBlock("BranchResults", *BranchResults);
  }
}

void TLcfgScriptData::Clear() {
  TCatalogItem::Clear();
  Commands.Clear();
  Index = EventId = 0;
  ByActionKey = 0;
  // A new vector rather than clear(): a holder of the old pointer keeps the old bytes and cannot
  // change this frame's results.
  BranchResults = std::make_shared<std::vector<uint8_t>>();
  encoded_.clear();
  encodedSize_ = branchSize_ = 0;
}

void TLcfgScriptData::LoadFromStream(ReadStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  ReadStream in(encoded_);
  Commands.Decode(in);
  encoded_.clear();
}

void TLcfgScriptData::SaveToStream(WriteStream& s) {
  WriteStream out;
  Commands.Encode(out);
  // The block and both sizes must be ready before the base class writes the chunks.
  encoded_ = out.TakeBytes();
  encodedSize_ = static_cast<int32_t>(encoded_.size());
  branchSize_ = static_cast<int32_t>(BranchResults->size());
  TCatalogBaseItem::SaveToStream(s);
  encoded_.clear();
}

uint8_t& TLcfgScriptData::Branch(int32_t indent) {
  // Negative indents share slot 0. With one byte stored, indent 3 grows the vector to four, the
  // new bytes being 0. Growth can move the bytes, so the returned reference must not be kept
  // across another Branch call.
  const size_t i = static_cast<size_t>(std::max(indent, 0));
  if (BranchResults->size() <= i) BranchResults->resize(i + 1, 0);
  return (*BranchResults)[i];
}

uint8_t& TLcfgScriptData::LineBranch(const TLcfEventScriptLine& line) {
  // The indent comes from script data and would set the vector's size, so the line count caps it:
  // in a 10-line script indent 9 passes and 10 throws.
  if (line.Indent >= Commands.Count()) throw ENestingTooDeep();
  return Branch(line.Indent);
}

TResultTarget TLcfgScriptData::BranchTarget(int32_t indent) {
  // Called for its resize alone: the slot must exist before the target refers to it. The target
  // gets the shared vector and an index, since a plain reference would break when the vector
  // grows.
  Branch(indent);
  return TResultTarget(BranchResults, std::max(indent, 0));
}

// ---- the interpreter record

void TLcfgBaseScripter::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindList("Frames", Frames);
    case 4: return var.BindByte("WaitingForMessage", WaitingForMessage);
    case 11: return var.BindByte("EndOnEscape", EndOnEscape);
    case 13: return var.BindByte("WaitingForRoutes", WaitingForRoutes);
    case 21: return var.BindByte("WaitingForKey", WaitingForKey);
    case 22: return var.BindByte("KeyVariable", keyVariableByte_);
    case 23: return var.BindByte("KeyDirections", KeyDirections);
    case 24: return var.BindByte("KeyDecision", KeyDecision);
    case 25: return var.BindByte("KeyCancel", KeyCancel);
    case 26: return var.BindByte("KeyDigits", KeyDigits);
    case 27: return var.BindByte("KeyOperators", KeyOperators);
    case 28: return var.BindByte("KeyShift", KeyShift);
    case 31: return var.BindInt("WaitFrames", WaitFrames, 0);
    case 32: return var.BindInt("TimeVariable", TimeVariable, 0);
    case 35: return var.BindByte("KeyDown", KeyDown);
    case 36: return var.BindByte("KeyLeft", KeyLeft);
    case 37: return var.BindByte("KeyRight", KeyRight);
    case 38: return var.BindByte("KeyUp", KeyUp);
    case 41: return var.BindByte("CountTime", CountTime);
    case 42: return var.BindByte("WaitingForDecision", WaitingForDecision);
  }
}

void TLcfgBaseScripter::Clear() {
  Frames.Clear();
  WaitingForMessage = EndOnEscape = WaitingForRoutes = WaitingForKey = 0;
  KeyVariable = 0;
  keyVariableByte_ = 0;
  KeyDirections = KeyDecision = KeyCancel = KeyDigits = KeyOperators = KeyShift = 0;
  WaitFrames = TimeVariable = 0;
  KeyDown = KeyLeft = KeyRight = KeyUp = 0;
  CountTime = WaitingForDecision = 0;
  TimeCount = 0;
}

void TLcfgBaseScripter::LoadFromStream(ReadStream& s) {
  // Cleared before the test, so a save made with another state of the map file leaves an empty
  // stack, not old frames. The hero's map must already be in place, as its save count is compared.
  Clear();
  TFieldWorld& world = FieldWorld();
  // A frame's line numbers only fit the map file the game was saved with.
  if (world.HeroMapSaveCount() != world.MapUnit().SaveCount) return;
  TCatalogBaseItem::LoadFromStream(s);
  KeyVariable = keyVariableByte_;
}

void TLcfgBaseScripter::SaveToStream(WriteStream& s) {
  // Chunk 22 is a byte, so KeyVariable passes through keyVariableByte_ here and is copied back
  // after a load.
  keyVariableByte_ = static_cast<uint8_t>(KeyVariable & 0xFF);
  TCatalogBaseItem::SaveToStream(s);
}

// ---- the stack

TLcfgScriptData& TLcfgBaseScripter::Push(int32_t eventId, const TLcfEventScriptList& commands) {
  TLcfgScriptData& frame = Frames.Add();
  frame.Commands.CopyFrom(commands);
  frame.EventId = eventId;
  return frame;
}

TLcfgScriptData& TLcfgBaseScripter::PushCall(const TLcfEventScriptList& commands, int32_t eventId) {
  // Tested before the push and with >, so the bottom frame is not counted: a limit of N allows N
  // calls on top of it.
  if (Frames.Count() > kMaxCallDepth) throw Exception(kStackOverflow);
  return Push(eventId, commands);
}

void TLcfgBaseScripter::popFrame() {
  if (TLcfgScriptData* top = TopFrame()) Frames.Delete(top->Id);
}

void TLcfgBaseScripter::EndScript() {
  TLcfgScriptData* top = TopFrame();
  if (!top) return;
  // A map event is released only when the last frame ends; a called script returns to a caller
  // that is still running. Frames with EventId 0 belong to no map event and are just removed.
  if (Frames.Count() == 1 && top->EventId > 0) {
    TFieldWorld& world = FieldWorld();
    // After a teleport the event may be gone with its map.
    if (TLcfgMapEvent* event = world.MapState().Events.Find(top->EventId)) {
      event->UpdateFacing();
      event->Locked = 0;
    }
    world.System().MessageInUse = 0;
  }
  popFrame();
}

TLcfgCharacter& TLcfgBaseScripter::ResolveCharacter(int32_t id, const TLcfgScriptData& frame) {
  TFieldWorld& world = FieldWorld();
  switch (id) {
    case kHeroCharacter: return world.Hero();
    case kBoatCharacter:
    case kShipCharacter:
    case kAirshipCharacter:
      if (TLcfgCharacter* vehicle = world.Vehicle(id - kHeroCharacter)) return *vehicle;
      throw Exception(kNoEvent);
    case kThisEventCharacter: return world.MapState().Events.ById(frame.EventId);
  }
  return world.MapState().Events.ById(id);
}

// Moves Index to the next line at the command's own indent and leaves it on that line. ExecuteNext
// has already stepped past a running command, so it does not match itself: for indents 1, 2, 2, 1
// Index goes from 1 to 3. Without a match or an end line it stops at Count().
void TLcfgBaseScripter::SkipToSameIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t indent = line.Indent;
  for (; frame.Index < frame.Commands.Count(); ++frame.Index) {
    const TLcfEventScriptLine& next = frame.Commands.GetLine(frame.Index);
    if (next.Indent == indent || next.Code == scEnd) return;
  }
}

// ---- keys

int32_t TLcfgBaseScripter::ReadKeyCode(bool waiting) const {
  // The enabled groups are tested in turn and a later hit overwrites an earlier one: decision and
  // cancel together give 6, and Shift (7) beats digits (10 to 19) and operators (20 to 24). The
  // single direction flags come last and override them all. 0 means that no enabled key was found.
  const TMultiInput& input = FieldWorld().Input();
  const uint32_t view = waiting ? input.Pressed() : input.Held();
  auto down = [view](int32_t button) { return (view & ButtonBit(button)) != 0; };
  int32_t code = 0;
  if (KeyDirections) {
    if (!waiting) {
      switch (input.Direction()) {
        case 2: code = 1; break;
        case 4: code = 2; break;
        case 6: code = 3; break;
        case 8: code = 4; break;
      }
    } else if (down(ibUp)) {
      code = 4;
    } else if (down(ibRight)) {
      code = 3;
    } else if (down(ibLeft)) {
      code = 2;
    } else if (down(ibDown)) {
      code = 1;
    }
  }
  if (KeyDecision && down(ibDecision)) code = 5;
  if (KeyCancel && down(ibCancel)) code = 6;
  if (KeyDigits)
    for (int32_t d = 0; d <= 9; ++d)
      if (down(ibDigit0 + d)) code = 10 + d;
  if (KeyOperators)
    for (int32_t op = 0; op <= 4; ++op)
      if (down(ibPlus + op)) code = 20 + op;
  if (KeyShift && down(ibShift)) code = 7;
  if (KeyDown && down(ibDown)) code = 1;
  if (KeyLeft && down(ibLeft)) code = 2;
  if (KeyRight && down(ibRight)) code = 3;
  if (KeyUp && down(ibUp)) code = 4;
  return code;
}

// ---- running

bool TLcfgBaseScripter::holdsBeforeCommand() {
  TFieldWorld& world = FieldWorld();
  if (EndOnEscape) {
    // Cleared first, so the outcome is looked at once. Index was advanced before the battle
    // command ran, which puts its line at Index - 1.
    EndOnEscape = 0;
    // The battle command's outcome byte: that of the line just passed.
    TLcfgScriptData* top = TopFrame();
    const TLcfEventScriptLine* battle = top ? top->LineAt(top->Index - 1) : nullptr;
    if (battle && top->LineBranch(*battle) == 1) {
      EndScript();
      return true;
    }
  }
  if (innHolds()) return true;
  if (WaitingForRoutes) {
    TLcfgMap& map = world.MapState();
    for (int32_t i = 0; i < map.CharacterCount(); ++i) {
      const TLcfgCharacter* c = map.CharacterAt(i);
      if (c && c->ForcedRouteActive && !c->ForcedRouteDone) return true;
    }
    WaitingForRoutes = 0;
  }
  if (WaitingForKey) {
    if (world.MessageWindow().IsOpen()) return true;
    const int32_t code = ReadKeyCode(true);
    world.System().SetVariable(KeyVariable, code);
    world.MapState().Events.RefreshAll();
    if (code == 0) return true;
    WaitingForKey = 0;
    // Integer division keeps whole units only: 60 and 65 counts both store 10.
    if (CountTime) world.System().SetVariable(TimeVariable, TimeCount / 6);
  }
  if (WaitingForDecision) {
    if (world.MessageWindow().IsOpen()) return true;
    if (!world.Input().IsPressed(ibDecision) && ReadKeyCode(true) == 0) return true;
    WaitingForDecision = 0;
  }
  return false;
}

bool TLcfgBaseScripter::ExecuteNext() {
  if (holdsBeforeCommand()) return false;
  TLcfgScriptData* frame = TopFrame();
  if (!frame) return false;
  const TLcfEventScriptLine* line = frame->LineAt(frame->Index);
  if (!line) {
    // A list without its end line ends where it stops.
    EndScript();
    return true;
  }
  TLcfMessageWindow& window = FieldWorld().MessageWindow();
  if (window.IsOpen()) {
    if (isMessageCommand(line->Code) && window.State() == 0) return false;
    if (waitsForClosedWindow(line->Code)) return false;
  }
  // Advanced before running, because a command may set Index itself or push and remove frames.
  // After execute, frame and line may no longer exist, so nothing below uses them.
  ++frame->Index;
  const bool goOn = execute(*frame, *line);
  finishCommand();
  return goOn;
}

// Does the work flagged during a command once that command has finished, even if it told the
// driver to stop. A game-over check requested outside the field scene is dropped, not kept for
// later.
void TLcfgBaseScripter::finishCommand() {
  TFieldWorld& world = FieldWorld();
  if (refreshEvents_) {
    refreshEvents_ = false;
    world.MapState().Events.RefreshAll();
  }
  if (checkGameOver_) {
    checkGameOver_ = false;
    if (world.System().Scene == kSceneField) world.CheckGameOver();
  }
}

// ---- the three kinds

void TLcfgScripter::UpdateForeground() {
  TFieldWorld& world = FieldWorld();
  if (!world.BattleContinues()) return;
  TLcfMessageWindow& window = world.MessageWindow();
  TLcfMessagePool& pool = world.MessagePool();
  TLcfgSystem& system = world.System();
  // The pass limit makes a script that loops without waiting give control back; it goes on from
  // where it stood at the next call.
  for (int32_t pass = 0; pass < kPassLimit; ++pass) {
    // A WaitFrames of 3 uses up three calls; the next command can run in the fourth.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (Startup().IsTestPlay && world.Input().IsKeyDown(platform::vk::kF10)) {
      if (IsRunning()) {
        window.Close();
        world.Hero().EndForcedRoute();
        EndScript();
      }
      return;
    }
    if (pool.Count() > 0) {
      if (window.IsOpen() && window.State() != 1) return;
      if (window.FeedFromPool(pool)) WaitingForMessage = 1;
      return;
    }
    if (!IsRunning()) {
      if (TLcfgCommonEventItem* common = world.CommonEvents().FirstActiveAutoStart()) {
        Push(0, common->DataBaseEvent()->Script);
        system.MessageInUse = 0;
      }
      TLcfgEventList& events = world.MapState().Events;
      for (int32_t i = 0; i < events.Count(); ++i) {
        TLcfgMapEvent& event = *events.GetItem(i);
        if (!event.Started) continue;
        // The request is used up even if the event is inactive or has no page, so it cannot start
        // a script later. The break below leaves the requests of later events for another call.
        event.Started = 0;
        const TLcfEventPageItem* page = nullptr;
        if (auto* live = dynamic_cast<TLcfgEventItem*>(&event)) page = live->Page;
        if (!event.Active || !page) continue;
        Push(event.Id, page->Script).ByActionKey = event.StartedByActionKey;
        system.MessageInUse = 0;
        break;
      }
      if (!IsRunning()) return;
    }
    if (window.IsOpen() && window.State() == 0) return;
    if (world.HeroChangingVehicle()) return;
    // While a key wait holds, ExecuteNext returns false and ends the loop, so this rises once per
    // call.
    if (CountTime) ++TimeCount;
    if (!ExecuteNext() || system.Scene != kSceneField) return;
  }
}

void TLcfgRegularScripter::UpdateParallel() {
  TFieldWorld& world = FieldWorld();
  for (int32_t pass = 0; pass < kPassLimit; ++pass) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingForMessage && world.MessageWindow().IsOpen()) return;
    WaitingForMessage = 0;
    if (CountTime) ++TimeCount;
    if (!ExecuteNext()) return;
    // A command may have emptied the stack (the owner's page changed).
    const TLcfgScriptData* top = TopFrame();
    if (!top) return;
    if (top->EventId > 0) {
      const TLcfgMapEvent* event = world.MapState().Events.Find(top->EventId);
      if (!event || !event->Active) return;
    }
    if (world.System().Scene != kSceneField) return;
    if (Frames.Count() == 1 && top->Index == 0) return;
  }
}

// A parallel script repeats: its bottom frame is rewound, not removed. The base version is reached
// only with two or more frames, so it removes the called frame and never releases an event.
void TLcfgRegularScripter::EndScript() {
  if (Frames.Count() < 2) {
    if (TLcfgScriptData* bottom = TopFrame()) bottom->Index = 0;
    return;
  }
  TLcfgBaseScripter::EndScript();
}

void TLcfgBattleScripter::EndScript() {
  TLcfgBaseScripter::EndScript();
  FieldWorld().Input().Flush();
}

bool TLcfgBattleScripter::UpdateBattle(bool monstersAlive) {
  TFieldWorld& world = FieldWorld();
  TLcfMessageWindow& window = world.MessageWindow();
  TLcfMessagePool& pool = world.MessagePool();
  for (int32_t pass = 0; pass < kPassLimit; ++pass) {
    if (!IsRunning()) return false;
    if (WaitFrames > 0) {
      --WaitFrames;
      return true;
    }
    if (pool.Count() > 0) {
      if (window.IsOpen() && window.State() != 1) return true;
      if (window.FeedFromPool(pool)) WaitingForMessage = 1;
      return true;
    }
    if (WaitingForMessage && window.IsOpen()) return true;
    WaitingForMessage = 0;
    if (CountTime) ++TimeCount;
    // Placed after the message steps: text already queued is still shown when no monster is left,
    // but no further command starts.
    if (!monstersAlive) return true;
    if (!ExecuteNext()) return false;
  }
  return true;
}

}  // namespace veldra
