// The battle scene: a side-view battle with active-time gauges. The actors'
// gauges fill with their agility and a full gauge asks the player for a
// command (or the actor chooses by itself); the monsters act by their action
// patterns. Actions are queued and carried out one at a time by the battle
// rules (party/BattleActions), which show what happens through this scene.
// The battle ends in victory, defeat, escape or abort, hands out the rewards
// and returns to the map, or ends a battle test.
//
// A battle ends along one path: whatever notices the end (an end condition, a
// timer, a game over, the escape) asks for it, the request unwinds to Update,
// and Update ends the battle there, after every caller that used the troop
// and the rules has let go of them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/NimbusSheet.h"
#include "field/LGD_Panorama.h"
#include "game/BattleRequest.h"
#include "game/GR_Animation.h"
#include "game/LS_Base.h"
#include "party/BattleActions.h"
#include "script/LGD_Scripter.h"
#include "ui/BattleWindows.h"

namespace veldra {

class TLcfMessageWindow;
class TLcfAnimation2Item;
class TLcfCBADataItem;
class TLcfCBAWeaponItem;
class TLcfgBattleScripter;
class TLcfgMonsterItem;
class TLcfgPartyInfo;
class TLcfgPlayer;
class TLcfgPlayerItem;
class TLcfgScreen;
class TLcfgSystem;
class TMultiInput;

// What the battle may ask of the game.
class TBattleHost {
 public:
  virtual ~TBattleHost() = default;
  // The battle a caller asked for (random encounter, event battle, battle test).
  virtual TBattleRequest& Request() = 0;
  // True once for each battle asked for; the scene then sets it up anew.
  virtual bool TakeNewBattle() = 0;
  virtual TLcfgPartyInfo& Party() = 0;
  virtual TLcfgPlayer& Actors() = 0;
  // The global state: switches, the music to resume after the battle, sounds.
  virtual TLcfgSystem& System() = 0;
  // The screen's tone, flash, shake and weather, which go on from the map.
  virtual TLcfgScreen& Screen() = 0;
  virtual TLcfgBattleScripter& Interpreter() = 0;
  virtual TWindowHost& Windows() = 0;
  // The message window the troop events show their messages in.
  virtual TLcfMessageWindow& MessageWindow() = 0;
  virtual TMultiInput& Input() = 0;
  virtual bool IsBattleTest() = 0;
  virtual bool IsTestPlay() = 0;
  // The debug scene in a loop of its own, back here once it closes.
  virtual void RunDebugScene() = 0;
  // Back on the map: the events re-check their pages.
  virtual void RefreshMapEvents() = 0;
  // The defeat teleport of an encounter.
  virtual void RequestTeleport(int32_t map, int32_t x, int32_t y, int32_t direction) = 0;
  // The defeat common event of an encounter.
  virtual void StartCommonEvent(int32_t id) = 0;
  // The field scene shows itself with a transition.
  virtual void ShowField(int32_t transition) = 0;
  // A line of the automated run's trace.
  virtual void Note(const std::string& text) = 0;
};

// A battle animation played on battlers of one side, or at the screen
// position only; the troop's and the actors' players each play one at a time.
struct TBattleAnimationPlayer {
  TLcfAnimationGraphic Graphic;
  bool Playing = false;
  int32_t AnimationId = 0;              // 0: the troop's pause without animation
  std::vector<TLcfgUnitItem*> Targets;  // none: drawn at the screen position only
  int32_t Tick = 0;                     // display frames since the start
};

// Battle outcomes as written to the result target.
enum TBattleResult : int32_t { brVictory = 0, brEscape = 1, brDefeat = 2, brAbort = 3 };

class TLcfBattleScene : public TLcfScene, public TBattleView, public TBattleEventHost {
 public:
  explicit TLcfBattleScene(TBattleHost& host);
  ~TLcfBattleScene() override;

  // Forgets the battle under way (the power-on reset).
  void Reset() override;
  void Update() override;
  void Draw() override;

  // The program ends in the middle of a battle (a frame limit): the trace is told.
  void Abandon();

  // Plays battle animation `animationId` of the database on `targets` (actors
  // or monsters; none: only at the screen position) with its sounds and
  // flashes. With `wait` it returns once the animation has played (the battle
  // goes on frame by frame meanwhile); without, it plays on by itself. On
  // monsters (or none) id 0 is a pause of 20 frames. An id the database lacks
  // raises its error.
  void ShowAnimation(int32_t animationId, const std::vector<TLcfgUnitItem*>& targets, bool wait);
  // Some animation (or the troop's pause) is playing.
  bool AnimationPlaying() const { return troopPlayer_.Playing || actorPlayer_.Playing; }
  const TBattleAnimationPlayer& TroopPlayer() const { return troopPlayer_; }
  const TBattleAnimationPlayer& ActorPlayer() const { return actorPlayer_; }

  // Phase: 0 party command, 1 waiting (gauges running), 2 command input, 4 escaping.
  int32_t Phase() const { return phase_; }
  // 0 running, 1 defeat in progress, 2 victory in progress, 3 ended.
  int32_t EndState() const { return endState_; }
  bool Running() const { return rules_ != nullptr; }
  TBattleRules* Rules() const { return rules_.get(); }
  const std::vector<int32_t>& ReadyQueue() const { return readyQueue_; }
  const TLcfBattleMessageWindow& MessageWindow() const { return message_; }
  const TLcfBattleConditionLine& ConditionLine() const { return conditionLine_; }
  const TLcfBattleStatusWindow& StatusWindow() const { return status_; }
  const TLcfBattleListWindow& PartyCommandWindow() const { return partyCommand_; }
  const TLcfBattleListWindow& MonsterWindow() const { return monsters_; }
  int32_t Layout() const { return layout_; }

  // What the last completed actor command aims at; troop events read them.
  int32_t LastTargetKind = 0;
  int32_t LastTargetIndex = -1;
  int32_t LastCommandActor = 0;
  // The battle command an actor took last in this battle (its id; 0 the row
  // entry, -1 an actor that chose by itself, 0 before its first command).
  int32_t LastBattleCommand(int32_t actorId) const override;
  // Cleared by the event command that makes the party flee.
  bool MonstersMayAct = true;
  // Troop battle events are to be checked and run.
  bool EventsPending = false;

  // TBattleView: what the rules show.
  void PlaySystemSound(TSystemSound which) override;
  void PlaySound(const TLcfSound& sound) override;
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) override;
  void ShowMessage(const std::string& text, int32_t minFrames, int32_t maxFrames) override;
  void ClearMessageLines() override;
  void PlayAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) override;
  void ShowMissPopup(TLcfgUnitItem& target) override;

  // TBattleEventHost: what the troop events ask of the battle.
  TLastCommand LastCommand() const override;
  void MakePartyFlee() override;
  void ChangeBackdrop(const std::string& name) override;
  void AbortBattle() override;
  void ShowBattleAnimation(int32_t animationId, bool onActors, int32_t target) override;
  void PartyChanged() override;

 private:
  // Thrown to end the battle: caught by Update, which ends it.
  struct TUnwind {
    int32_t Result;
  };
  enum TInputStep { inCommand, inSkill, inItem, inMonsterTarget, inActorTarget };

  // LS_Battle.cpp: start, frames, drawing and the end.
  void resetScene();
  void start();
  // The terrain's two layers when it asks for them, else the backdrop picture.
  void setUpBackground();
  void placeActors();
  // One member at party index k: position, home and facing; `entering`: it
  // comes into the battle now (requested row, armour conditions).
  void seatActor(int32_t k, bool entering);
  void openPartyCommand();
  void frameUpdate();
  void waitFrames(int32_t minFrames, int32_t maxFrames);
  // The troop's pages that may run at this moment run, one after the other,
  // with frames going on while each runs.
  void runBattleEvents(int32_t moment, const TLcfgUnitItem* battler);
  [[noreturn]] void requestEnd(int32_t result);
  // The party gets away: the escape sound, a moment, the end.
  [[noreturn]] void escape();
  void endBattle(int32_t result);
  void victory();
  void defeat();
  void showLines(const std::vector<std::string>& lines);
  void drawTimers();
  // The animated pointer at the target or the actor under the status cursor.
  void drawPointer();

  // LS_BattleShow.cpp: the animation players and the battlers' presentation,
  // advanced by frameUpdate and drawn by Draw.
  struct TBattlerSheet {
    TNimbusSheet Sheet, Mirrored;  // the mirrored copy turns every frame in place
  };
  // Who faces which way at the start, by where the other side stands.
  void faceAtStart();
  void stepPlayer(TBattleAnimationPlayer& player);
  void updatePresentation();
  void updateActorMotion(TLcfgPlayerItem& actor);
  void renderPopup(TLcfgUnitItem& battler);
  void resetPresentation();
  // The actor's pose (0-based) for its motion state, and its frame of three.
  int32_t actorPose(const TLcfgPlayerItem& actor) const;
  int32_t actorPoseFrame(const TLcfgPlayerItem& actor, int32_t speed) const;
  // A battle character set or weapon picture, loaded once a battle.
  TBattlerSheet& battlerSheet(const char* folder, const std::string& name, int32_t frameSize);
  // Battlers in their drawing order, by depth.
  std::vector<TLcfgUnitItem*> battlersByDepth() const;
  void drawBattlers(const std::vector<TLcfgUnitItem*>& battlers);
  void drawMonster(TLcfgMonsterItem& monster);
  void drawActor(TLcfgPlayerItem& actor);
  // The weapon of the striking hand over an attacking actor, in step with its pose.
  void drawWeapon(TLcfgPlayerItem& actor, int32_t frame, int32_t x, int32_t y);
  void drawPlayer(TBattleAnimationPlayer& player);
  void drawPopups(const std::vector<TLcfgUnitItem*>& battlers);
  // A ranged weapon's missile: the attacking actor (the one in an attack
  // pose) whose weapon entry says it moves to the target shoots it at the
  // targets before the attack's animation; answers once it has arrived.
  void flyMissile(const std::vector<TLcfgUnitItem*>& targets);
  // The weapon strip of the actor's hand for its battler set, or null.
  const TLcfCBAWeaponItem* weaponStrip(const TLcfgPlayerItem& actor, const TLcfCBADataItem** entry = nullptr) const;
  void drawMissile();

  // LS_BattleTurns.cpp: gauges, commands and the action queue.
  void updateGauges();
  void checkEnd();
  void chooseActor(int32_t index);
  void chooseFromReadyQueue();
  void backToPartyCommand();
  void partyCommandInput();
  // The party command and the status window slide one step a frame: left as
  // the fight begins, back right when the player returns to the command.
  void startSlide(int32_t direction);
  void slideWindows();
  // In the alternative and gauge layouts the actor under the status cursor flashes.
  void flashSelectedActor();
  void commandInput();
  void openCommandWindow();
  void openSkillWindow(int32_t command);
  void openItemWindow();
  // The traditional layout's monster window lists the living monsters; the
  // target choice uses the same list.
  void showMonsterList();
  void refreshMonsterList();
  void openMonsterTargets();
  void openActorTargets();
  void takeSkill(int32_t skill);
  void takeItem(int32_t item);
  void aimAtScope(int32_t scope);
  void completeCommand();
  void closeInputWindows();
  // The condition line follows the monster under the target cursor.
  void updateConditionLine();
  void queueActorAction(int32_t partyIndex);
  void beginMonsterTurn(TLcfgMonsterItem& monster);
  void runActionQueue();
  bool carryOutAction(TLcfgUnitItem& battler);
  bool partyEscapePossible() const;
  bool inFrontRow(const TLcfgUnitItem& actor) const;
  bool anyActorCanAct() const;
  TLcfgPlayerItem* chosenActor() const;
  bool decisionPressed() const;
  bool cancelPressed() const;

  TBattleHost& host_;
  std::unique_ptr<TBattleRules> rules_;
  TBattleRequest request_;
  int32_t layout_ = 0;
  bool compact_ = false;
  bool started_ = false;
  int32_t phase_ = 0;
  int32_t endState_ = 0;
  std::vector<int32_t> readyQueue_;
  std::deque<TLcfgUnitItem*> actionQueue_;
  std::vector<int32_t> seatedIds_;  // the actors seated, in party order
  int32_t chosenIndex_ = -1;
  int32_t slideSteps_ = 0;      // steps of the window slide still to go
  int32_t slideDirection_ = 0;  // -1 left, 1 right
  int32_t flashedIndex_ = -1;   // the actor under the status cursor that flashes, -1 none
  int32_t flashAge_ = 0;        // frames since the cursor came to it
  TInputStep step_ = inCommand;
  TInputStep targetReturn_ = inCommand;  // where cancel in a target list goes
  TLcfgUnitActItem pending_;             // the action being entered
  int32_t pendingCommand_ = 0;           // its battle command id (-1 automatic, 0 row)
  std::map<int32_t, int32_t> lastCommands_;  // by actor id
  bool defeatPending_ = false, victoryPending_ = false;
  int32_t endCountdown_ = 0;
  bool sequenceDue_ = false;
  bool holding_ = false;
  int32_t messageLine_ = 0;
  int32_t turns_ = 0;
  TNimbusSheet backdrop_;
  // The terrain's two scrolling background layers, used instead of the backdrop when it asks.
  std::array<TLcfgPanorama, 2> layers_;
  bool layered_ = false;
  TBattleAnimationPlayer troopPlayer_, actorPlayer_;
  std::map<std::string, std::unique_ptr<TBattlerSheet>> battlerSheets_;  // by folder and name, for one battle
  std::map<int32_t, std::unique_ptr<TLcfAnimationGraphic>> poseAnimations_;  // by actor id
  std::map<int32_t, uint8_t> shownPoses_;  // by actor id: the pose its motion timer counts for
  std::vector<std::array<int32_t, 3>> monsterTimers_;  // by troop index: blink, fade, explode as last seen
  struct TMissile {
    TLcfgPlayerItem* From = nullptr;  // null: none flies
    std::vector<TLcfgUnitItem*> To;
    int32_t Timer = 0, Length = 40;  // in motion timer units, two a frame
  } missile_;

  TLcfBattleStatusWindow status_;
  TLcfBattleListWindow partyCommand_;
  TLcfBattleListWindow command_;
  TLcfBattleListWindow monsters_;
  TLcfBattleListWindow actors_;
  TLcfBattleListWindow skills_;
  TLcfBattleListWindow items_;
  TLcfBattleMessageWindow message_;
  TLcfBattleConditionLine conditionLine_;
};

}  // namespace veldra
