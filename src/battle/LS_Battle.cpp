/*
 * Runs one battle from its opening to the return to the field, frame by frame. Update starts a
 * battle when one is new, advances the frame, then lets the current phase take input or run queued
 * actions. Longer sequences such as messages, events and the victory stay inside waitFrames or
 * runBattleEvents, which call frameUpdate and DrawFrame themselves. An end can be raised from deep
 * inside these: requestEnd throws a TUnwind, Update catches it, and endBattle cleans up and
 * chooses the next scene. rules_ is made in start and dropped when the battle ends, is abandoned
 * or the scene is reset.
 */
#include "battle/LS_Battle.h"

#include <algorithm>
#include <array>

#include "data/DataBaseObj.h"
#include "engine/NimbusDraw.h"
#include "field/LGD_Screen.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "game/GR_System.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "platform/KeyCodes.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"
#include "sound/Chorale.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// Vocabulary entries.
constexpr int32_t kFirstStrikeTerm = 2, kVictoryTerm = 5, kDefeatTerm = 6, kExpTerm = 7, kGoldFoundTerm = 8,
                  kItemFoundPrefixTerm = 9, kItemFoundSuffixTerm = 10, kBattleStartTerm = 38, kCurrencyTerm = 95;

// What the scene does not show yet, told once per battle in the trace.
constexpr char kNotBuiltNote[] =
    "battle: the actors do not step toward their targets, missiles fly straight to every target, the afterimage is "
    "not drawn, skills are cast with the Skill pose and not their own; "
    "level-up lines show in the battle message window";

const char* resultName(int32_t result) {
  switch (result) {
    case brVictory: return "victory";
    case brEscape: return "escape";
    case brDefeat: return "defeat";
    default: return "abort";
  }
}

// Level-up and skill lines of a victory, collected for the battle message window.
class TCollectedLines : public TActorMessages {
 public:
  void AddLine(const std::string& line) override { Lines.push_back(line); }
  void Close() override {}
  std::vector<std::string> Lines;
};

}  // namespace

TLcfBattleScene::TLcfBattleScene(TBattleHost& host)
    : host_(host),
      status_(host.Windows(), host.Party()),
      partyCommand_(host.Windows()),
      command_(host.Windows()),
      monsters_(host.Windows()),
      actors_(host.Windows()),
      skills_(host.Windows()),
      items_(host.Windows()),
      message_(host.Windows()),
      conditionLine_(host.Windows()) {}

TLcfBattleScene::~TLcfBattleScene() = default;

void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  resetScene();
  rules_.reset();
  started_ = false;
}

// Shared by Reset, before a battle, and endBattle, after one. It leaves rules_ and started_ to the
// caller, and it sets endState_ back to 0, so endBattle writes its 3 only afterwards.
void TLcfBattleScene::resetScene() {
  phase_ = 0;
  endState_ = 0;
  // Four places, with -1 for an empty one; PartyChanged keeps this length when it closes gaps.
  readyQueue_.assign(4, -1);
  actionQueue_.clear();
  chosenIndex_ = -1;
  slideSteps_ = slideDirection_ = 0;
  flashedIndex_ = -1;
  flashAge_ = 0;
  step_ = inCommand;
  pending_.Reset();
  pendingCommand_ = 0;
  lastCommands_.clear();
  defeatPending_ = victoryPending_ = sequenceDue_ = false;
  endCountdown_ = 0;
  holding_ = false;
  messageLine_ = 0;
  turns_ = 0;
  MonstersMayAct = true;
  EventsPending = false;
  LastTargetKind = 0;
  LastTargetIndex = -1;
  LastCommandActor = 0;
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&status_, &partyCommand_, &command_, &monsters_, &actors_,
                                                          &skills_, &items_, &message_, &conditionLine_})
    w->Release();
  skills_.CursorIndex = items_.CursorIndex = 0;  // the lists remember their place for one battle
  host_.Interpreter().Clear();
  host_.Interpreter().Battle = nullptr;
  for (TLcfgPanorama& layer : layers_) {
    layer.Configure(TPanoramaConfig{});
    layer.Reset();
  }
  layered_ = false;
  resetPresentation();
}

void TLcfBattleScene::Update() {
  try {
    // TakeNewBattle stands first so that it is asked in either case. A battle that ended or was
    // abandoned has started_ false, so an Update reached after it begins afresh even when the host
    // announces nothing new.
    if (host_.TakeNewBattle() || !started_) start();
    frameUpdate();
    // The end sequences run here and not in frameUpdate, which they call themselves through
    // waitFrames. Defeat is tested first and wins when both are pending: defeat() leaves by an
    // exception, so victory() is not reached.
    if (sequenceDue_) {
      sequenceDue_ = false;
      if (endState_ == 0 && defeatPending_) defeat();
      if (endState_ == 0 && victoryPending_) victory();
    }
    if (slideSteps_ > 0) return slideWindows();
    switch (phase_) {
      case 0: partyCommandInput(); break;
      case 1:
        if (layout_ != 0 && cancelPressed() && status_.Active)
          backToPartyCommand();
        else
          runActionQueue();
        break;
      case 2:
        commandInput();
        if (phase_ == 2) runActionQueue();
        break;
      case 4: escape();
    }
  } catch (const TUnwind& end) {
    endBattle(end.Result);
  }
}

// Never returns: the throw leaves every nested wait up to the catch in Update, so nothing after a
// call to it runs. That catch is what turns the result into endBattle.
void TLcfBattleScene::requestEnd(int32_t result) { throw TUnwind{result}; }

void TLcfBattleScene::escape() {
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem& actor = *party.MemberAt(i);
    actor.Action.Reset();
    if (!actor.IsDisabledForGood()) actor.Pose = upRunningAway;
  }
  closeInputWindows();
  PlaySystemSound(ssEscape);
  waitFrames(10, 30);
  requestEnd(brEscape);
}

// ---- start

void TLcfBattleScene::start() {
  Reset();
  started_ = true;
  const TLcfDataBase& db = GameDataBase();
  request_ = host_.Request();
  if (request_.Condition < 0 || request_.Condition > 4) request_.Condition = 0;
  layout_ = std::clamp(db.BattleSettings.Layout, 0, 2);
  compact_ = db.BattleSettings.CompactCommands == 1;
  host_.Note(kNotBuiltNote);

  rules_ = std::make_unique<TBattleRules>(host_.Party(), host_.System(), *this);
  TLcfgPartyInfo& party = host_.Party();
  if (party.MemberCount() == 0) requestEnd(brEscape);  // nobody to fight

  setUpBackground();

  // SetUp comes before placeActors: seatActor takes the formation from the rules, not from the
  // request.
  rules_->SetUp(request_);
  host_.Interpreter().Battle = this;
  host_.Screen().StartFlash(0, 0, 0, 0, 0, 0);  // a flash of the map does not go on in the battle
  placeActors();
  faceAtStart();
  GameDisplay().ScreenBoard.Brightness = 100;

  TLcfgSystem& system = host_.System();
  ShowScreen(system.GetTransition(stBattleStartShow));
  const TLcfVocabulary& words = db.Vocabulary;
  if (!words.Term(kBattleStartTerm).empty()) {
    message_.ShowLine(0, words.Term(kBattleStartTerm));
    waitFrames(10, 80);
  }
  const int32_t condition = rules_->Formation;
  // Conditions 1 and 3, and 0 with a first strike, put the first strike line over the opening
  // text; 2 and 4 only pause for the same 30 to 70 frames, and a plain 0 goes straight on.
  if (condition == 1 || condition == 3 || (condition == 0 && rules_->FirstStrike)) {
    message_.ShowLine(0, words.Term(kFirstStrikeTerm));
    waitFrames(30, 70);
  } else if (condition > 0) {
    waitFrames(30, 70);
  }
  // frameUpdate advances the interpreter only while this is set, and clears it when UpdateBattle
  // returns false.
  EventsPending = true;
  runBattleEvents(TLcfgBattleScripter::bmBattleStart, nullptr);
  message_.Release();
  status_.Open(layout_, compact_);
  refreshMonsterList();
  openPartyCommand();
  phase_ = 0;
}

// A terrain of BackgroundKind 1 gives two scrolling layers, and the request's picture name is then
// ignored. Otherwise one picture is loaded, the request's name taking precedence over the
// terrain's. Without a terrain the request's name stands alone.
void TLcfBattleScene::setUpBackground() {
  const TLcfGroundItem* terrain = request_.TerrainId > 0 ? GameDataBase().Terrain.Find(request_.TerrainId) : nullptr;
  layered_ = terrain && terrain->BackgroundKind == 1;
  backdrop_.SetSize(320, 240);
  backdrop_.Clear();
  if (!layered_) {
    std::string backdrop = request_.BackdropName;
    if (terrain && backdrop.empty()) backdrop = terrain->Backdrop;
    LoadGamePicture(backdrop_, backdrop, "Backdrop");
    return;
  }
  // The second layer lies over the first with its transparent colour, and only when the terrain shows it.
  const struct {
    const std::string& file;
    bool used, wrapX, wrapY;
    int32_t speedX, speedY;
  } layers[2] = {{terrain->Layer1, true, terrain->Layer1WrapX != 0, terrain->Layer1WrapY != 0, terrain->Layer1SpeedX,
                  terrain->Layer1SpeedY},
                 {terrain->Layer2, terrain->Layer2Shown != 0, terrain->Layer2WrapX != 0, terrain->Layer2WrapY != 0,
                  terrain->Layer2SpeedX, terrain->Layer2SpeedY}};
  for (int32_t i = 0; i < 2; ++i) {
    TPanoramaConfig config;
    config.File = layers[i].file;
    config.Used = layers[i].used;
    config.LoopH = layers[i].wrapX;
    config.LoopV = layers[i].wrapY;
    config.AutoScrollH = layers[i].speedX != 0;
    config.AutoScrollV = layers[i].speedY != 0;
    config.SpeedH = layers[i].speedX;
    config.SpeedV = layers[i].speedY;
    config.Transparent = i == 1;
    config.MapWidth = 320;
    config.MapHeight = 240;
    layers_[i].Configure(config);
    if (!config.Used) continue;
    const std::string problem = layers_[i].LoadFramePicture(config.File);
    if (!problem.empty()) host_.Note(problem);
  }
}

void TLcfBattleScene::placeActors() {
  TLcfgPartyInfo& party = host_.Party();
  // Holds the actor id for each party index as last seated; PartyChanged needs this old order to
  // translate indices after the party has changed.
  seatedIds_.clear();
  for (int32_t k = 0; k < party.MemberCount(); ++k) {
    seatActor(k, true);
    seatedIds_.push_back(party.MemberAt(k)->Id);
  }
}

void TLcfBattleScene::seatActor(int32_t k, bool entering) {
  const TLcfDataBase& db = GameDataBase();
  TLcfgPartyInfo& party = host_.Party();
  const TLcfGroundItem* terrain = request_.TerrainId > 0 ? db.Terrain.Find(request_.TerrainId) : nullptr;
  const int32_t condition = rules_->Formation;
  TLcfgPlayerItem& actor = *party.MemberAt(k);
  // Only a member entering the battle takes this and the armour conditions below; one merely
  // reseated keeps its requested row and the conditions it has.
  if (entering) actor.RequestedRow = actor.Row;
  const int32_t rowOffset = inFrontRow(actor) ? 24 : 0;
  int32_t x, y;
  if (db.BattleSettings.AutoPlaceActors) {
    x = ActorX(condition, request_.LayoutVariant, rowOffset, k, party.MemberCount(), terrain);
    y = ActorY(condition, request_.LayoutVariant, k, party.MemberCount(), terrain) - 24;
  } else {
    const TLcfPlayerItem& stored = actor.DataBaseActor();
    // Condition 2 mirrors the stored position across the 320-wide screen. With BattleX 240 in the
    // front row, x is 240 - 24 = 216 normally and 320 - 24 - 240 = 56 mirrored; a result below 24
    // is raised to 24.
    x = condition == 2 ? 320 - rowOffset - stored.BattleX : stored.BattleX - rowOffset;
    y = stored.BattleY;
  }
  x = std::max(x, 24);
  actor.X = actor.HomeX = actor.TargetX = x;
  actor.Y = actor.HomeY = actor.TargetY = y;
  actor.Facing = BattlerFacing(condition, k);
  if (entering) actor.ImposeArmourConditions();  // with the battle's own conditions of the armour
}

void TLcfBattleScene::openPartyCommand() {
  if (layout_ == 0) return;  // the traditional layout has no party command
  const TLcfVocabulary& words = GameDataBase().Vocabulary;
  std::vector<TBattleListLine> lines = {{words.Term(101), 0, "", 0},
                                        {words.Term(102), 0, "", 1},
                                        {words.Term(103), partyEscapePossible() ? 0 : 3, "", 2}};
  partyCommand_.Open(0, compact_ ? 172 : 160, 76, compact_ ? 68 : 80, std::move(lines));
  partyCommand_.SetActive(true);
}

// ---- frames

void TLcfBattleScene::frameUpdate() {
  if (!rules_) return;
  host_.Screen().Update();
  updatePresentation();
  // endState_ is 0 while fighting, 1 in defeat, 2 in victory and 3 after the end. The countdown,
  // gauges and input windows run only at 0; the status window goes on updating in victory but not
  // in defeat.
  if (endState_ == 0) {
    // Counts frames only while an outcome is pending: a countdown of 3 falls due on the third such
    // frame, and at 0 it cannot fall due again.
    if ((defeatPending_ || victoryPending_) && endCountdown_ > 0 && --endCountdown_ == 0) sequenceDue_ = true;
    checkEnd();
    // Gauges and windows stand still while an event runs and, through holding_, while the cancel
    // key is held after a wait.
    if (!holding_ && !(EventsPending && host_.Interpreter().IsRunning())) {
      updateGauges();
      for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&monsters_, &command_, &status_, &partyCommand_,
                                                              &skills_, &items_, &actors_})
        w->Update();
    }
    flashSelectedActor();
  } else if (endState_ == 2) {
    status_.Update();
  }
  message_.Update();
  host_.MessageWindow().Update();
  // The troop's events wait while a battle animation plays.
  if (EventsPending && !AnimationPlaying() && !host_.Interpreter().UpdateBattle(rules_->Troop.LivingCount() > 0)) {
    EventsPending = false;
    refreshMonsterList();  // the events may have shown or revived a monster
  }
  for (TLcfgPanorama& layer : layers_) layer.Update();

  TLcfgPartyInfo& party = host_.Party();
  std::array<bool, 2> inBattle{};
  // Noted before the tick, and only for timers both running and meant for battle: reaching zero on
  // any other does not abort the fight.
  for (size_t which = 0; which < 2; ++which) inBattle[which] = party.Timers[which].Running && party.Timers[which].InBattle;
  if (inBattle[0] || inBattle[1]) {
    party.TickTimers();
    // A timer that runs out stops itself: it was running a moment ago.
    for (int32_t which = 0; which < 2; ++which)
      if (inBattle[static_cast<size_t>(which)] && party.TimerSeconds(which) == 0) requestEnd(brAbort);
  }
  // Once the game over scene has been set, the battle ends as a defeat, and endBattle returns
  // early on seeing that scene, without counting the battle.
  if (host_.System().Scene == kSceneGameOver) requestEnd(brDefeat);
  if (host_.IsTestPlay() && host_.Input().IsKeyDown(platform::vk::kF9)) host_.RunDebugScene();
}

// Runs whole frames of the battle while it waits. The decision key counts only from frame
// minFrames on, so (10, 80) lasts 10 to 80 frames and (30, 30) exactly 30, before any further time
// the cancel key is held. frameUpdate can end the battle in here, so a caller may not get control
// back.
void TLcfBattleScene::waitFrames(int32_t minFrames, int32_t maxFrames) {
  TMultiInput& input = host_.Input();
  for (int32_t frame = 0; frame < maxFrames; ++frame) {
    input.Update();
    if (frame >= minFrames && input.IsPressed(ibDecision)) break;
    frameUpdate();
    DrawFrame();
  }
  holding_ = true;
  for (input.Update(); input.IsHeld(ibCancel); input.Update()) {
    frameUpdate();
    DrawFrame();
  }
  holding_ = false;
  input.Flush();
}

// Plays the troop's due pages one after another to their end before returning, with one frame per
// turn of the inner loop. After an action nothing is started while a page still runs or a message
// is open.
void TLcfBattleScene::runBattleEvents(int32_t moment, const TLcfgUnitItem* battler) {
  TLcfgBattleScripter& events = host_.Interpreter();
  if (moment == TLcfgBattleScripter::bmActionDone && (events.IsRunning() || host_.MessageWindow().IsOpen())) return;
  TMultiInput& input = host_.Input();
  bool ran = false;
  while (events.CheckTroopPages(rules_->Troop.TroopId(), moment, battler)) {
    ran = true;
    // With the troop gone the events execute nothing more: the victory follows.
    while (events.IsRunning() && rules_->Troop.LivingCount() > 0) {
      // Set again each turn, because frameUpdate clears it when UpdateBattle returns false and
      // would then not advance the next page.
      EventsPending = true;
      input.Update();
      frameUpdate();
      DrawFrame();
    }
  }
  if (ran) refreshMonsterList();  // the events may have shown or revived a monster
}

void TLcfBattleScene::PartyChanged() {
  if (!rules_) return;
  TLcfgPartyInfo& party = host_.Party();
  std::vector<int32_t> ids;
  for (int32_t k = 0; k < party.MemberCount(); ++k) ids.push_back(party.MemberAt(k)->Id);
  // The party indices the scene holds follow their actors; those of a member
  // who left are dropped.
  auto follow = [&](int32_t index) {
    // With actors 1, 2 and 3 seated and actor 2 gone, index 2 becomes 1, index 1 becomes -1 and
    // index 0 stays.
    if (index < 0 || index >= static_cast<int32_t>(seatedIds_.size())) return -1;
    auto at = std::find(ids.begin(), ids.end(), seatedIds_[static_cast<size_t>(index)]);
    return at == ids.end() ? -1 : static_cast<int32_t>(at - ids.begin());
  };
  std::vector<int32_t> ready;
  for (int32_t index : readyQueue_)
    if (int32_t k = follow(index); k >= 0) ready.push_back(k);
  // The kept entries move up in their old order: in that example {2, 1, -1, -1} becomes {1, -1,
  // -1, -1}.
  ready.resize(readyQueue_.size(), -1);
  readyQueue_ = std::move(ready);
  // This queue holds pointers to battlers, so those of departed actors must go; monsters stay,
  // even if an id equals an actor's.
  std::erase_if(actionQueue_, [&](const TLcfgUnitItem* b) {
    return b->IsActor() && std::find(ids.begin(), ids.end(), b->Id) == ids.end();
  });
  flashedIndex_ = follow(flashedIndex_);
  // Taken before chosenIndex_ is translated, to tell a chosen actor who has just left from nobody
  // having been chosen.
  const bool commanding = phase_ == 2 && chosenIndex_ >= 0;
  chosenIndex_ = follow(chosenIndex_);
  if (commanding && chosenIndex_ < 0) {  // the actor being commanded left
    closeInputWindows();
    phase_ = 1;
  } else if (commanding && step_ == inActorTarget) {
    openActorTargets();  // the list of actors to aim at, as the party now stands
  }
  // All members are reseated, since a place can depend on index and party size, but only newcomers
  // get SetUpActor. The test uses the old seatedIds_, which may therefore be replaced only after
  // the loop.
  for (int32_t k = 0; k < party.MemberCount(); ++k) {
    const bool entering = std::find(seatedIds_.begin(), seatedIds_.end(), ids[static_cast<size_t>(k)]) == seatedIds_.end();
    if (entering) rules_->SetUpActor(*party.MemberAt(k));
    seatActor(k, entering);
  }
  seatedIds_ = std::move(ids);
  status_.Refill();
}

// ---- TBattleView

void TLcfBattleScene::PlaySystemSound(TSystemSound which) { host_.System().PlaySystemSound(which); }
void TLcfBattleScene::PlaySound(const TLcfSound& sound) { host_.System().PlaySound(sound); }
void TLcfBattleScene::FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
  host_.Screen().StartFlash(red, green, blue, strength, frames, 0);
}

void TLcfBattleScene::ShowMessage(const std::string& text, int32_t minFrames, int32_t maxFrames) {
  message_.ShowLine(messageLine_, text);
  messageLine_ = std::min(messageLine_ + 1, TLcfBattleMessageWindow::kLines - 1);
  waitFrames(minFrames, maxFrames);
}

void TLcfBattleScene::ClearMessageLines() {
  message_.ClearFrom(1);
  messageLine_ = std::min(messageLine_, 1);
}

void TLcfBattleScene::PlayAnimation(int32_t animation, const std::vector<TLcfgUnitItem*>& targets) {
  flyMissile(targets);
  ShowAnimation(animation, targets, true);
}

// ---- TBattleEventHost

TBattleEventHost::TLastCommand TLcfBattleScene::LastCommand() const {
  return {LastTargetKind, LastTargetIndex, LastCommandActor};
}

void TLcfBattleScene::MakePartyFlee() {
  MonstersMayAct = false;
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem& actor = *party.MemberAt(i);
    if (actor.IsDisabledForGood()) continue;
    actor.Pose = upRunningAway;
    rules_->TryActorEscape();
  }
}

void TLcfBattleScene::ChangeBackdrop(const std::string& name) {
  // With the terrain id at 0 the new name is used even where a layered background stood before.
  // seatActor reads the same id, so members seated later are placed without a terrain.
  request_.BackdropName = name;
  request_.TerrainId = 0;
  setUpBackground();
}

void TLcfBattleScene::AbortBattle() { requestEnd(brAbort); }

// A negative target means the whole side; an index outside it gives an empty list.
void TLcfBattleScene::ShowBattleAnimation(int32_t animationId, bool onActors, int32_t target) {
  if (!rules_) return;
  std::vector<TLcfgUnitItem*> targets;
  if (onActors) {
    TLcfgPartyInfo& party = host_.Party();
    for (int32_t i = 0; i < party.MemberCount(); ++i)
      if (target < 0 || i == target) targets.push_back(party.MemberAt(i));
  } else {
    for (int32_t i = 0; i < rules_->Troop.Size(); ++i)
      if (target < 0 || i == target) targets.push_back(&rules_->Troop.MonsterAt(i));
  }
  // The interpreter does its own waiting; the events hold while the animation plays.
  ShowAnimation(animationId, targets, false);
}

// ---- the end

void TLcfBattleScene::victory() {
  // Set before the first wait, so that the frames run by waitFrames no longer count down or call
  // checkEnd.
  endState_ = 2;
  TLcfgSystem& system = host_.System();
  system.PlayMusic(system.GetMusic(smVictory), false);
  waitFrames(30, 30);
  message_.Release();
  messageLine_ = 0;

  const TLcfVocabulary& words = GameDataBase().Vocabulary;
  TBattleRewards rewards = rules_->Troop.CollectRewards();
  std::vector<std::string> lines = {words.Term(kVictoryTerm)};
  if (rewards.Exp > 0) lines.push_back(std::to_string(rewards.Exp) + words.Term(kExpTerm));
  // Built by joining the texts: a vocabulary entry is never a format.
  if (rewards.Gold > 0)
    lines.push_back(std::to_string(rewards.Gold) + words.Term(kCurrencyTerm) + words.Term(kGoldFoundTerm));
  for (int32_t item : rewards.Items)
    if (const TLcfItemItem* found = GameDataBase().Items.Find(item))
      lines.push_back(words.Term(kItemFoundPrefixTerm) + found->Name + words.Term(kItemFoundSuffixTerm));
  showLines(lines);

  TCollectedLines levelUps;
  // Redirects the level-up lines into levelUps, a local, so it must be set back to nullptr before
  // this method ends. Each living member gains the full Exp, not a share of it.
  SetActorMessages(&levelUps);
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    if (party.MemberAt(i)->Hp > 0) party.MemberAt(i)->GainExp(rewards.Exp, true);
  SetActorMessages(nullptr);
  party.AddGold(rewards.Gold);
  for (int32_t item : rewards.Items) party.AddItems(item, 1);
  showLines(levelUps.Lines);
  requestEnd(brVictory);
}

void TLcfBattleScene::defeat() {
  endState_ = 1;
  TLcfgSystem& system = host_.System();
  system.PlayMusic(system.GetMusic(smGameOver), false);
  waitFrames(60, 60);
  showLines({GameDataBase().Vocabulary.Term(kDefeatTerm)});
  requestEnd(brDefeat);
}

// Without lines, as after a victory that brings no level-up, there is no wait at all; six lines
// make pages of four and two.
void TLcfBattleScene::showLines(const std::vector<std::string>& lines) {
  // One page of up to four lines at a time, each page held until the
  // decision key or a while has passed.
  for (size_t first = 0; first < lines.size(); first += TLcfBattleMessageWindow::kLines) {
    message_.Release();
    for (size_t i = first; i < lines.size() && i < first + TLcfBattleMessageWindow::kLines; ++i)
      message_.ShowLine(static_cast<int32_t>(i - first), lines[i]);
    waitFrames(20, 90);
  }
  message_.Release();
}

void TLcfBattleScene::endBattle(int32_t result) {
  TLcfgSystem& system = host_.System();
  TLcfgPartyInfo& party = host_.Party();
  host_.Note(std::string("battle ended: ") + resultName(result) + " turns=" + std::to_string(party.BattleTurns));
  // Written before the early returns below, so the request's target gets the result even when the
  // game is over.
  request_.ResultTarget.Write(static_cast<uint8_t>(result));
  TLcfgPlayer& actors = host_.Actors();
  for (int32_t i = 0; i < actors.Count(); ++i) actors.GetItem(i)->EndBattleCleanup();

  // Erased before resetScene, while the windows and battlers are still there to be drawn.
  EraseScreen(system.GetTransition(stBattleEndErase));
  resetScene();
  host_.Screen().StartFlash(0, 0, 0, 0, 0, 0);
  rules_.reset();
  started_ = false;
  endState_ = 3;
  if (system.Scene == kSceneGameOver) return;  // a game over from an event

  // A battle test goes to the game over scene whatever the result, after 30 frames drawn without
  // battlers, since rules_ is gone by now.
  if (host_.IsBattleTest()) {
    for (int32_t i = 0; i < 30; ++i) DrawFrame();
    system.Scene = kSceneGameOver;
    return;
  }
  const TLcfBattle& settings = GameDataBase().BattleSettings;
  const bool encounter = !request_.FromEvent;
  // A defeat is game over unless the request allows it, or the battle is an encounter and
  // DefeatHandling is not 0. An event's battle without DefeatAllowed is therefore game over
  // whatever that setting says.
  if (result == brDefeat && !request_.DefeatAllowed && !(encounter && settings.DefeatHandling != 0)) {
    system.Scene = kSceneGameOver;
    return;
  }
  // An abort counts as a battle fought but as none of the three outcomes.
  party.CountBattle();
  if (result == brVictory) party.CountVictory();
  if (result == brEscape) party.CountEscape();
  if (result == brDefeat) party.CountDefeat();
  host_.RefreshMapEvents();
  system.Scene = kSceneField;
  // Conditions that worn armour imposes for a battle only go with it.
  const TLcfStatus& conditions = GameDataBase().Conditions;
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    for (int32_t k = 0; k < conditions.Count(); ++k) {
      const TLcfStatusItem& condition = *conditions.GetItem(k);
      if (condition.Persistent == 0 && party.MemberAt(i)->HasCondition(condition.Id))
        party.MemberAt(i)->RemoveCondition(condition.Id);
    }
  if (result == brDefeat && encounter) {
    if (settings.DefeatTeleport)
      host_.RequestTeleport(settings.DefeatMap, settings.DefeatX, settings.DefeatY, settings.DefeatDirection);
    if (settings.DefeatCommonEvent > 0) host_.StartCommonEvent(settings.DefeatCommonEvent);
  }
  TLcfMusic music;
  // The fade is cleared on a local music, so the stored BattleReturnMusic keeps its own.
  music.Assign(system.BattleReturnMusic);
  music.FadeIn = 0;
  system.PlayMusic(music, false);
  if (!request_.StartedBlack) host_.ShowField(system.GetTransition(stBattleEndShow));
}

// Drops the battle without endBattle: no result is written, nothing is counted and the scene is
// not changed. Detaching the interpreter keeps it from reaching a battle whose rules are gone.
void TLcfBattleScene::Abandon() {
  if (!rules_) return;
  host_.Note("battle ended: abort turns=" + std::to_string(host_.Party().BattleTurns));
  host_.Interpreter().Battle = nullptr;
  rules_.reset();
  started_ = false;
}

// ---- drawing

void TLcfBattleScene::Draw() {
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  TLcfgScreen& effects = host_.Screen();
  // Black first, because a shaken backdrop is shifted by up to a whole screen and leaves part of
  // it uncovered.
  screen.FillColor(screen.Bounds(), 0, 0, 0);
  if (layered_) {
    for (TLcfgPanorama& layer : layers_)
      for (int32_t y = 0; y < screen.Height(); y += TLcfgPanorama::kMargin)
        for (int32_t x = 0; x < screen.Width(); x += TLcfgPanorama::kMargin) layer.DrawCell(screen, x, y, 0, 0);
  } else if (backdrop_.Width() > 0) {
    effects.ApplyScreenColor(backdrop_);
    screen.DrawSheet(std::clamp(effects.ShakeX, -320, 320), std::clamp(effects.ShakeY, -240, 240), backdrop_.Bounds(),
                     backdrop_);
  }
  if (rules_) {
    const std::vector<TLcfgUnitItem*> battlers = battlersByDepth();
    drawBattlers(battlers);
    drawMissile();
    drawPlayer(troopPlayer_);
    drawPlayer(actorPlayer_);
    drawPopups(battlers);
  }
  effects.DrawWeather(screen);
  // The monster list lies under the command window, and over it while a target is chosen.
  const bool targeting = step_ == inMonsterTarget;
  if (!targeting) monsters_.Draw();
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&status_, &partyCommand_, &command_, &skills_, &items_})
    w->Draw();
  if (targeting) monsters_.Draw();
  actors_.Draw();
  if (conditionLine_.IsOpen())
    conditionLine_.Draw();  // in place of the battle messages
  else
    message_.Draw();
  host_.MessageWindow().Draw();
  drawPointer();
  drawTimers();
  if (GameDataBase().System.FrameShown == 1) host_.System().SkinGraphic().DrawFrameOverlay();
}

void TLcfBattleScene::drawPointer() {
  if (!rules_) return;
  TLcfSystemGraphic& skin = host_.System().SkinGraphic();
  TLcfgPartyInfo& party = host_.Party();
  if (phase_ == 2 && step_ == inMonsterTarget && monsters_.Active) {
    if (const TBattleListLine* line = monsters_.Current()) {
      const TLcfgMonsterItem& m = rules_->Troop.MonsterAt(line->Value);
      // Half the sprite's width centres the pointer over the monster: X 100 and width 48 give 124.
      skin.DrawAnimatedIcon(m.X + m.Sprite.Width() / 2, m.Y, monsters_.FrameCounter, 0);
    }
  } else if (phase_ == 2 && step_ == inActorTarget && actors_.Active) {
    if (const TBattleListLine* line = actors_.Current())
      if (const TLcfgPlayerItem* a = party.MemberAt(line->Value)) skin.DrawAnimatedIcon(a->X - 24, a->Y, actors_.FrameCounter, 0);
  } else if (status_.Active && status_.CursorVisible) {
    if (const TLcfgPlayerItem* a = party.MemberAt(status_.CursorIndex))
      skin.DrawAnimatedIcon(a->X, a->Y - 40, status_.FrameCounter, 1);
  }
}

void TLcfBattleScene::drawTimers() {
  const TLcfgPartyInfo& party = host_.Party();
  TLcfSystemGraphic& skin = host_.System().SkinGraphic();
  for (int32_t which = 0; which < 2; ++which) {
    const TPartyTimer& timer = party.Timers[static_cast<size_t>(which)];
    // All three flags are needed: a running timer not meant for battle stays hidden here even when
    // it is visible.
    if (timer.Visible && timer.Running && timer.InBattle) skin.DrawTimer(which == 0 ? 4 : 276, 140, timer.Frames);
  }
}

}  // namespace veldra
