// The message and flow-control commands of the interpreter, and the dispatch
// by command code.
#include <algorithm>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "input/MultiInput.h"
#include "script/LGD_Scripter.h"
#include "sound/Chorale.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// The choice lines of the 10140 at `index`: its same-indent 20140 lines up to
// the first other same-indent line (the cancel case 4 included).
int32_t countChoices(const TLcfgScriptData& frame, int32_t index) {
  const TLcfEventScriptLine& choices = frame.Commands.GetLine(index);
  int32_t count = 0;
  for (int32_t i = index + 1; i < frame.Commands.Count(); ++i) {
    const TLcfEventScriptLine& line = frame.Commands.GetLine(i);
    if (line.Code == scEnd) break;
    // Lines at another indent belong to the choices' contents, so a choice command nested inside a
    // case does not add to the count.
    if (line.Indent != choices.Indent) continue;
    if (line.Code != scChoiceCase) break;
    ++count;
  }
  return count;
}

// Both modes include equality: with a limit of 10, a value of 10 passes either way.
bool atLeastOrAtMost(int32_t v, int32_t w, int32_t mode) { return mode == 0 ? v >= w : v <= w; }

constexpr int32_t kCancelCase = 5;  // the cancel type with a case of its own

}  // namespace

bool TLcfgBaseScripter::execute(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  switch (line.Code) {
    case scEnd:
    case scEndEventProcessing:
      EndScript();
      break;
    case scShowMessage: showMessage(frame, line); break;
    case scMessageOptions: {
      TLcfgSystem& system = world.System();
      system.MessageTransparency = line.GetParam(0);
      system.MessagePosition = line.GetParam(1);
      system.MessageAvoidHero = static_cast<uint8_t>(line.GetParam(2) != 0);
      system.MessageEventsContinue = static_cast<uint8_t>(line.GetParam(3) != 0);
      break;
    }
    case scChangeFace: changeFace(line); break;
    case scShowChoices: showChoices(frame, line); break;
    case scInputNumber: inputNumber(line); break;
    case scChoiceCase: enterOrSkip(frame, line, line.GetParam(0)); break;
    case scWait: wait(line); break;
    case scConditionalBranch: conditionalBranch(frame, line); break;
    // The else part enters on 1, the value enterBranch stores when the condition fails.
    case scElseBranch: enterOrSkip(frame, line, 1); break;
    case scJumpToLabel: jumpToLabel(frame, line); break;
    case scLoopEnd: loopEnd(frame, line); break;
    case scBreakLoop: breakLoop(frame); break;
    case scEraseEvent: eraseEvent(frame); break;
    case scCallEvent: callEvent(frame, line); break;
    case scCallCommonEvent:
      // The 0 is passed where callEvent passes a map event's id, so the called script belongs to
      // no map event.
      PushCall(GameDataBase().CommonEvents.CommonEventById(line.GetParam(0)).Script, 0);
      break;
    case scComment:
      // Index already points past the current line, so the loop only has to step over the
      // continuation lines.
      while (const TLcfEventScriptLine* next = frame.LineAt(frame.Index)) {
        if (next->Code != scCommentLine) break;
        ++frame.Index;
      }
      break;
    case scGameOver: gameOver(); break;
    case scReturnToTitle: returnToTitle(); break;
    default:
      // The handlers are tried in order and the first that knows the code ends the search; a code
      // is noted only when all four decline it.
      if (executeGameCommand(frame, line) || executeMapCommand(frame, line) || executeScreenCommand(frame, line) ||
          executeBattleCommand(frame, line))
        break;
      // Labels, loop starts, continuation lines, the lines that close a
      // structure and every code without a handler are passed over.
      noteNotCarriedOut(line.Code);
      break;
  }
  return true;
}

// ---- messages

void TLcfgBaseScripter::showMessage(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfMessageWindow& window = world.MessageWindow();
  world.System().MessageInUse = 1;
  window.OpenMessage();
  window.AddLine(line.String);
  while (const TLcfEventScriptLine* next = frame.LineAt(frame.Index)) {
    if (next->Code != scMessageLine) break;
    window.AddLine(next->String);
    ++frame.Index;
  }
  WaitingForMessage = 1;
  // Choices or a number input that fit below the text share its window.
  const TLcfEventScriptLine* next = frame.LineAt(frame.Index);
  if (!next) return;
  if (next->Code == scShowChoices) {
    // Three choices and a cancel case count as 4, less 1 for the case that is not displayed. They
    // fit under one line of text (3 + 1 = 4), but under two lines they are left to run as the next
    // command.
    const int32_t visible = countChoices(frame, frame.Index) - (next->GetParam(0) == kCancelCase ? 1 : 0);
    if (visible + window.LineCount() > 4) return;
    // Index has to pass the choices' own line first, because showChoices looks for the cases from
    // Index on.
    ++frame.Index;
    showChoices(frame, *next);
  } else if (next->Code == scInputNumber && window.LineCount() < 4) {
    ++frame.Index;
    inputNumber(*next);
  }
}

void TLcfgBaseScripter::showChoices(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfMessageWindow& window = world.MessageWindow();
  // An open window whose State is not above 0 is reused, which is how choices join the text that
  // showMessage has just added.
  if (!window.IsOpen() || window.State() > 0) {
    world.System().MessageInUse = 1;
    window.OpenMessage();
  }
  window.CancelChoice = line.GetParam(0);
  // The scan leaves Index alone: the case lines run later as commands and compare the answer
  // themselves.
  for (int32_t i = frame.Index; i < frame.Commands.Count(); ++i) {
    const TLcfEventScriptLine& choice = frame.Commands.GetLine(i);
    if (choice.Code == scEnd) break;
    if (choice.Indent != line.Indent) continue;
    // A case numbered above 3 is the cancel case; it ends the list and is not displayed.
    if (choice.Code != scChoiceCase || choice.GetParam(0) > 3) break;
    window.AddChoice(choice.String);
  }
  WaitingForMessage = 1;
  frame.LineBranch(line);
  window.ResultTarget = frame.BranchTarget(line.Indent);
}

void TLcfgBaseScripter::inputNumber(const TLcfEventScriptLine& line) {
  TLcfMessageWindow& window = FieldWorld().MessageWindow();
  if (!window.IsOpen() || window.State() > 0) window.OpenMessage();
  window.Digits = line.GetParam(0);
  window.NumberVariable = line.GetParam(1);
  WaitingForMessage = 1;
}

void TLcfgBaseScripter::changeFace(const TLcfEventScriptLine& line) {
  TLcfgSystem& system = FieldWorld().System();
  system.FaceName = line.String;
  system.FaceIndex = line.GetParam(0);
  system.FaceRight = line.GetParam(1);
  system.FaceMirrored = static_cast<uint8_t>(line.GetParam(2) != 0);
  // LoadFace takes no arguments, so the fields must be set before it is called.
  system.LoadFace();
}

// ---- branches

void TLcfgBaseScripter::enterOrSkip(TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t expected) {
  // The slot is held by reference, so entering marks it as kInsideBranch. The following cases at
  // this indent then find no match and are skipped, which requires that mark to differ from every
  // expected value.
  uint8_t& result = frame.LineBranch(line);
  if (result == expected) {
    result = kInsideBranch;
  } else {
    SkipToSameIndent(frame, line);
  }
}

void TLcfgBaseScripter::conditionalBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  enterBranch(frame, line, conditionHolds(frame, line));
}

// A failed condition stores 1 before skipping, so that an else part at the same indent can enter;
// a condition that holds leaves the inside mark and the else part is skipped.
void TLcfgBaseScripter::enterBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, bool holds) {
  uint8_t& result = frame.LineBranch(line);
  if (holds) {
    result = kInsideBranch;
  } else {
    result = 1;
    SkipToSameIndent(frame, line);
  }
}

bool TLcfgBaseScripter::conditionHolds(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const TLcfgSystem& system = world.System();
  const TLcfgPartyInfo& party = world.Party();
  const int32_t p1 = line.GetParam(1), p2 = line.GetParam(2), p3 = line.GetParam(3);
  switch (line.GetParam(0)) {
    case 0: return (system.GetSwitch(p1) != 0) == (p2 == 0);
    case 1: {
      const int32_t w = p2 == 0 ? p3 : system.GetVariable(p3);
      return CompareValues(system.GetVariable(p1), w, line.GetParam(4), false);
    }
    case 2: return atLeastOrAtMost(party.TimerSeconds(0), p1, p2);
    case 3: return atLeastOrAtMost(party.Gold, p1, p2);
    case 4: return party.HasItem(p1) == (p2 == 0);
    case 5: {
      // Membership is answered before the actor is looked up, so this test does not raise the
      // error for a missing actor.
      if (p2 == 0) return party.IsMember(p1);
      const TLcfgPlayerItem& actor = GameActors().ActorById(p1);
      switch (p2) {
        case 1: return actor.GetName() == line.String;
        case 2: return actor.Level >= p3;
        case 3: return actor.Hp >= p3;
        case 4: return actor.KnowsSkill(p3);
        case 5: return actor.IsEquipped(p3);
        case 6: return actor.HasCondition(p3);
      }
      return false;
    }
    case 6: return ResolveCharacter(p1, frame).Facing == p2;
    // The parameter counts vehicles from 0 while the hero's vehicle kind is one higher, so
    // parameter 0 matches kind 1.
    case 7: return world.HeroVehicleKind() == p1 + 1;
    case 8: return frame.ByActionKey != 0;
    case 9: return ChoraleMusicEnded();
    case 10: return atLeastOrAtMost(party.TimerSeconds(1), p1, p2);
  }
  return false;
}

// ---- labels and loops

void TLcfgBaseScripter::jumpToLabel(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // The search starts at the top and ignores indents, so the first label with the number wins,
  // before or after this line. If none is found the script goes on with the next line.
  const int32_t label = line.GetParam(0);
  for (int32_t i = 0; i < frame.Commands.Count(); ++i) {
    const TLcfEventScriptLine& candidate = frame.Commands.GetLine(i);
    if (candidate.Code == scLabel && candidate.GetParam(0) == label) {
      frame.Index = i + 1;
      return;
    }
  }
}

void TLcfgBaseScripter::loopEnd(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // This line is at Index - 1; the search starts before it.
  for (int32_t i = frame.Index - 2; i >= 0; --i) {
    const TLcfEventScriptLine& candidate = frame.Commands.GetLine(i);
    // Comparing indents passes over loops nested in the body, and the jump lands just after the
    // loop's start line.
    if (candidate.Code == scLoop && candidate.Indent == line.Indent) {
      frame.Index = i + 1;
      return;
    }
  }
}

void TLcfgBaseScripter::breakLoop(TLcfgScriptData& frame) {
  // Index ends up after the loop's end line, since running that line would jump back to the start.
  // If scEnd comes first, Index stays on it and it runs next.
  for (; frame.Index < frame.Commands.Count(); ++frame.Index) {
    const int32_t code = frame.Commands.GetLine(frame.Index).Code;
    if (code == scEnd) return;
    if (code == scLoopEnd) {
      ++frame.Index;
      return;
    }
  }
}

// ---- waits, calls, ending

void TLcfgBaseScripter::wait(const TLcfEventScriptLine& line) {
  if (line.ParamCount() >= 2 && line.GetParam(1) != 0) {
    WaitingForDecision = 1;
    FieldWorld().Input().Flush();
    return;
  }
  // One unit is 6 frames, so 10 waits 60 frames, and 0 still waits one.
  WaitFrames = std::max(1, line.GetParam(0) * 6);
}

void TLcfgBaseScripter::callEvent(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const TLcfgSystem& system = FieldWorld().System();
  const int32_t source = line.GetParam(0);
  if (source == 0) {
    PushCall(GameDataBase().CommonEvents.CommonEventById(line.GetParam(1)).Script, 0);
    return;
  }
  if (source != 1 && source != 2) return;
  int32_t eventId = line.GetParam(1), pageId = line.GetParam(2);
  if (source == 2) {
    eventId = system.GetVariable(eventId);
    pageId = system.GetVariable(pageId);
  }
  // This comes after the variables are read, so a variable may also hold the number that stands
  // for the current event.
  if (eventId == kThisEventCharacter) eventId = frame.EventId;
  const TLcfEventItem& event = FieldWorld().MapUnit().Events.EventById(eventId);
  // The called page runs under the called event's id, so a reference to this event inside it means
  // that event and not the caller.
  PushCall(event.Pages.PageById(pageId).Script, eventId);
}

void TLcfgBaseScripter::eraseEvent(const TLcfgScriptData& frame) {
  // A script without a map event, such as a called common event, has nothing to erase.
  if (frame.EventId <= 0) return;
  if (TLcfgMapEvent* event = FieldWorld().MapState().Events.Find(frame.EventId)) event->Active = 0;
}

void TLcfgBaseScripter::gameOver() {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  world.PlayMusic(system.GetMusic(smGameOver));
  // The fade depends on the scene being left, so it must come before Scene is overwritten below.
  world.FadeOutScene(system.Scene == kSceneBattle ? kSceneBattle : kSceneField, 3);
  system.Scene = kSceneGameOver;
}

void TLcfgBaseScripter::returnToTitle() {
  TFieldWorld& world = FieldWorld();
  world.System().StopMusic();
  ChoraleStopSounds();
  world.RequestReset();
}

}  // namespace veldra
