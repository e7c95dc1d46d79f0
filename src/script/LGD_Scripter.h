// The event interpreters. An interpreter holds a stack of frames, each a copy
// of a command list with the next line to run, and executes commands until
// one has to wait (a message, a wait time, a movement, a scene switch); it
// resumes in a later frame of the main loop. Branches, choices and loops are
// found at run time by indent level, with one result byte per indent level in
// the frame.
//
// TLcfgScripter is the map's foreground interpreter (one stack for every
// started event and auto-start common event), TLcfgRegularScripter the
// parallel process inside each map event and common event (it loops over its
// list), TLcfgBattleScripter the troop events' interpreter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "game/ResultTarget.h"
#include "script/CommandCodes.h"

namespace veldra {

class TBattleEventHost;
class TLcfBattleEventTrigger;
class TLcfgCharacter;
class TLcfgUnitItem;


// Character ids of event commands beyond the map events' own.
inline constexpr int32_t kHeroCharacter = 10001;
inline constexpr int32_t kBoatCharacter = 10002;
inline constexpr int32_t kShipCharacter = 10003;
inline constexpr int32_t kAirshipCharacter = 10004;
inline constexpr int32_t kThisEventCharacter = 10005;

// Branch result byte: execution is inside the chosen branch.
inline constexpr uint8_t kInsideBranch = 255;

// One stack frame; its id is its depth, 1 at the bottom.
class TLcfgScriptData : public TCatalogItem {
 public:
  explicit TLcfgScriptData(int32_t id);
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // An empty list at line 0; the branch bytes are new, so that a result
  // target given out earlier no longer reaches this frame.
  void Clear() override;
  // The record, then the command list decoded.
  void LoadFromStream(ReadStream& s) override;
  // The command list encoded, then the record.
  void SaveToStream(WriteStream& s) override;

  // The line at `index`, or null outside the list.
  const TLcfEventScriptLine* LineAt(int32_t index) const { return Commands.GetItem(index); }
  // The result byte of an indent level; the bytes grow to reach it (new bytes 0).
  uint8_t& Branch(int32_t indent);
  // Where a scene or window delivers the outcome of the branching command at `indent`.
  TResultTarget BranchTarget(int32_t indent);
  // The result byte of `line`, a branching line of this frame's list. A list
  // nests at most one level per line, so an indent beyond its line count comes
  // from a damaged file; it raises ENestingTooDeep instead of growing the
  // bytes to it.
  uint8_t& LineBranch(const TLcfEventScriptLine& line);

  TLcfEventScriptList Commands;
  int32_t Index = 0;
  int32_t EventId = 0;  // the map event the frame belongs to; 0 for common and battle events
  uint8_t ByActionKey = 0;
  std::shared_ptr<std::vector<uint8_t>> BranchResults;

 private:
  std::vector<uint8_t> encoded_;
  int32_t encodedSize_ = 0;
  int32_t branchSize_ = 0;
};

// The stack: pushing adds id depth + 1, popping removes the top id.
class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {};

class TLcfgBaseScripter : public TCatalogBaseItem {
 public:
  // Commands run per main-loop frame at most: a list that never waits cannot freeze the game.
  static constexpr int32_t kPassLimit = 10000;
  // Frames a call may find on the stack; one more call is an overflow.
  static constexpr int32_t kMaxCallDepth = 1000;

  TLcfgBaseScripter() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // An empty stack, every wait and key field cleared.
  void Clear() override;
  // Cleared; the saved record is taken only when the map file is still the
  // one the game was saved with, otherwise the interpreter starts empty.
  void LoadFromStream(ReadStream& s) override;
  void SaveToStream(WriteStream& s) override;

  bool IsRunning() const { return Frames.Count() > 0; }
  bool IsWaiting() const { return WaitFrames > 0; }
  TLcfgScriptData* TopFrame() const { return Frames.GetItem(Frames.Count() - 1); }
  // A new top frame at line 0 with a copy of the list.
  TLcfgScriptData& Push(int32_t eventId, const TLcfEventScriptList& commands);
  // Push for the call commands: "Event call stack overflow." beyond the limit.
  TLcfgScriptData& PushCall(const TLcfEventScriptList& commands, int32_t eventId);
  // 10001 hero, 10002..10004 boat, ship, airship, 10005 the frame's own
  // event, any other id the map event with that id ("Event script
  // referenced an event that does not exist.").
  TLcfgCharacter& ResolveCharacter(int32_t id, const TLcfgScriptData& frame);
  // Moves the frame's Index (already past `line`) to the next line at the
  // same indent, or to the list's end line.
  void SkipToSameIndent(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // Runs one command of the top frame; true when the interpreter may go on
  // within the same main-loop frame.
  bool ExecuteNext();
  // Ends the top frame. With one frame left that belongs to a map event,
  // the event turns to its walking direction and is unlocked.
  virtual void EndScript();
  // The code of the accepted key that is down (0 none): the held buttons, or
  // while a key input waits the newly pressed ones.
  int32_t ReadKeyCode(bool waiting) const;

  TLcfgScriptDataList Frames;
  uint8_t WaitingForMessage = 0;
  uint8_t EndOnEscape = 0;
  uint8_t WaitingForRoutes = 0;
  uint8_t WaitingForKey = 0;
  int32_t KeyVariable = 0;  // a save keeps only its low byte
  uint8_t KeyDirections = 0, KeyDecision = 0, KeyCancel = 0;
  uint8_t KeyDigits = 0, KeyOperators = 0, KeyShift = 0;
  int32_t WaitFrames = 0;
  int32_t TimeVariable = 0;
  uint8_t KeyDown = 0, KeyLeft = 0, KeyRight = 0, KeyUp = 0;
  uint8_t CountTime = 0;
  uint8_t WaitingForDecision = 0;
  int32_t TimeCount = 0;  // frames a key input has waited; not saved

 protected:
  // Removes the top frame.
  void popFrame();

 private:
  // Executes the line (Index already past it); false stops for this frame.
  bool execute(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The commands of the game's state (switches, variables, party, actors,
  // permissions) and those of the map (characters, screen, sound); each false
  // for a code it does not carry out.
  bool executeGameCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  bool executeMapCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The commands on actors (experience to equipment, names, graphics).
  bool executeActorCommand(const TLcfEventScriptLine& line);
  // The battle's own commands (LGD_ScripterBattle.cpp). Every interpreter
  // carries them out on the battle as it stands: outside a battle the troop
  // is empty and there is no scene to flee, abort or show anything.
  bool executeBattleCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void showBattleAnimation(const TLcfEventScriptLine& line);
  void forceFlee(const TLcfEventScriptLine& line);
  bool battleBranchHolds(const TLcfEventScriptLine& line);
  // A code that was passed over: one trace note per code and run, except for
  // structural lines.
  void noteNotCarriedOut(int32_t code);
  // The hand-overs to the shop and the name entry (LGD_ScripterScenes.cpp).
  void startShop(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void startNameEntry(const TLcfEventScriptLine& line);
  // The screen's commands: tint, flash, shake, weather, pictures.
  bool executeScreenCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The message and flow commands.
  void showMessage(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void showChoices(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void inputNumber(const TLcfEventScriptLine& line);
  void controlSwitches(const TLcfEventScriptLine& line);
  void controlVariables(const TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The operand of ControlVariables, evaluated afresh for each target.
  int64_t variableOperand(const TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void controlTimer(const TLcfEventScriptLine& line);
  void changeParty(const TLcfEventScriptLine& line);
  void changeSystemMusic(const TLcfEventScriptLine& line);
  void changeSystemSound(const TLcfEventScriptLine& line);
  // GetTerrainId and GetEventId.
  void queryPosition(const TLcfEventScriptLine& line);
  void keyInput(const TLcfEventScriptLine& line);
  void changeTeleportTargets(const TLcfEventScriptLine& line);
  void setEscapeLocation(const TLcfEventScriptLine& line);
  void inn(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // The inn step before a command: true while the inn's window holds it.
  bool innHolds();
  // The events choose their pages again, and the field checks for a party
  // that has fallen, once the running command is done: a parallel event's
  // page change resets its own interpreter, which must not happen mid-command.
  void refreshEventsAfterCommand() { refreshEvents_ = true; }
  void checkGameOverAfterCommand() { checkGameOver_ = true; }
  void finishCommand();
  // The event battle: the battle request from the line, then the battle scene.
  void startEventBattle(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void changeFace(const TLcfEventScriptLine& line);
  void conditionalBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  bool conditionHolds(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void jumpToLabel(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void loopEnd(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void breakLoop(TLcfgScriptData& frame);
  void wait(const TLcfEventScriptLine& line);
  void callEvent(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void eraseEvent(const TLcfgScriptData& frame);
  void gameOver();
  // Raises the reset request: nothing after it runs.
  void returnToTitle();
  // The waits that hold ExecuteNext before its next command; true when one holds.
  bool holdsBeforeCommand();

  // ---- The map commands (LGD_ScripterMap).
  // Asks for the teleport; the foreground interpreter carries it out at once.
  void teleport(int32_t map, int32_t x, int32_t y, int32_t direction);
  // After the hero changed maps: no frame belongs to an event any more.
  void forgetMapEvents();
  void setVehicleLocation(const TLcfEventScriptLine& line);
  void setEventLocation(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  void swapEventLocations(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // A character to (x, y) of the map it is on.
  void placeOnMap(TLcfgCharacter& character, int32_t x, int32_t y);
  void eraseOrShowScreen(const TLcfEventScriptLine& line, bool show);
  void panScreen(const TLcfEventScriptLine& line);
  void playMovie(const TLcfEventScriptLine& line);
  void setMoveRoute(TLcfgScriptData& frame, const TLcfEventScriptLine& line);

  uint8_t keyVariableByte_ = 0;
  bool refreshEvents_ = false;
  bool checkGameOver_ = false;

 protected:
  // The battle scene the battle's own commands act on; none but the battle
  // interpreter's, and that one only while a battle runs.
  virtual TBattleEventHost* battleScene() const { return nullptr; }
  // A case line: entered when the branch byte is `expected`, else skipped.
  void enterOrSkip(TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t expected);
  // A branch line: entered when its condition holds (the byte then 255),
  // else the byte is 1 and execution goes on at its else line or its end.
  void enterBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, bool holds);
};

// The map's foreground interpreter.
class TLcfgScripter : public TLcfgBaseScripter {
 public:
  // One field frame.
  void UpdateForeground();
};

// A parallel process: its one frame starts over when its list ends.
class TLcfgRegularScripter : public TLcfgBaseScripter {
 public:
  // One field frame: the list runs until something waits, at most once through.
  void UpdateParallel();
  void EndScript() override;
};

// What only the battle scene knows or does for the troop events (the rules
// and the troop are CurrentBattle()'s). The scene sets itself on the battle
// interpreter while it runs a battle.
class TBattleEventHost {
 public:
  // The actor command completed last: its target kind and index (as in the
  // pending action), and the actor's id (0 none yet, -1 since a monster's
  // turn began).
  struct TLastCommand {
    int32_t TargetKind = 0;
    int32_t TargetIndex = -1;
    int32_t Actor = 0;
  };

  virtual ~TBattleEventHost() = default;
  virtual TLastCommand LastCommand() const = 0;
  // The battle command the actor took last in this battle (0 before its first).
  virtual int32_t LastBattleCommand(int32_t actorId) const = 0;
  // The monsters hold still and every member who can runs: the battle ends in an escape.
  virtual void MakePartyFlee() = 0;
  // A new backdrop picture in place of the terrain's.
  virtual void ChangeBackdrop(const std::string& name) = 0;
  // Ends the battle as aborted, at once (the scene does not come back here).
  virtual void AbortBattle() = 0;
  // A battle animation on the troop or on the party; `target` a member's
  // troop or party index, -1 every member.
  virtual void ShowBattleAnimation(int32_t animationId, bool onActors, int32_t target) = 0;
  // An event added a member to the party or removed one: the battle seats the
  // members again, a new one as at the battle's start.
  virtual void PartyChanged() = 0;
};

// The troop events' interpreter; never saved. Its frame update belongs to
// the battle scene.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  // The moments at which the battle scene checks the troop's pages.
  enum TMoment : int32_t { bmTurnBegins = 1, bmActionDone = 2, bmBattleStart = 3 };

  TLcfgBattleScripter() { Clear(); }
  void Clear() override;
  // Ends the top frame, then flushes the input.
  void EndScript() override;
  // One battle frame. `monstersAlive`: some troop member lives (with none,
  // nothing is executed). False when the events have stopped for now (the
  // stack is empty or a command made them wait).
  bool UpdateBattle(bool monstersAlive);

  // Starts the first page of the troop that may run at this moment for this
  // battler (none at the battle's start); true when one started. A page runs
  // once until the flags are cleared.
  bool CheckTroopPages(int32_t troopId, int32_t moment, const TLcfgUnitItem* battler);
  // A battler's action was queued: every page may run again.
  void ClearPageFlags();
  // The page (1-based) has run since the flags were last cleared.
  bool PageHasRun(int32_t page) const;

  // The battle the commands act on; none outside a battle.
  TBattleEventHost* Battle = nullptr;

 protected:
  TBattleEventHost* battleScene() const override { return Battle; }

 private:
  bool pageMayRun(const TLcfBattleEventTrigger& trigger, int32_t moment, const TLcfgUnitItem* battler);

  // One flag per troop page, grown to the page count: a troop may have any number.
  std::vector<uint8_t> pageFlags_;
};

}  // namespace veldra
