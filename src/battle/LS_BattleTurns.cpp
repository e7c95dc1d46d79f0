// The turn flow of the battle scene: gauges and the ready queue, the party
// command, an actor's command input with its skill, item and target lists,
// the action queue and the end conditions.
#include <algorithm>

#include "battle/LS_Battle.h"
#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// Vocabulary entry for the row line that openCommandWindow puts at the end of the command list.
constexpr int32_t kRowTerm = 119;
// Marks a list line whose choice would be refused now. The mark alone refuses nothing here:
// takeSkill, takeItem and commandInput test the condition again and sound the buzzer.
constexpr int32_t kGreyed = 3;
// The windows slide 72 pixels, in nine steps of 8, one a frame.
constexpr int32_t kSlideSteps = 9, kSlidePixels = 8;
// The flash of the actor under the status cursor, renewed every 30 frames.
constexpr int32_t kSelectedFlashEvery = 30;

}  // namespace

bool TLcfBattleScene::decisionPressed() const { return host_.Input().IsRepeated(ibDecision); }
bool TLcfBattleScene::cancelPressed() const { return host_.Input().IsPressed(ibCancel); }

// Gives 0 for an actor who has not commanded yet, which is also the value stored for the row
// entry. An automatic turn is stored as -1.
int32_t TLcfBattleScene::LastBattleCommand(int32_t actorId) const {
  auto it = lastCommands_.find(actorId);
  return it == lastCommands_.end() ? 0 : it->second;
}

// May be null, for instance when the index no longer fits the party. chooseActor and commandInput
// test for that first; the window, skill, item and completion methods they call dereference the
// result without a test.
TLcfgPlayerItem* TLcfBattleScene::chosenActor() const { return host_.Party().MemberAt(chosenIndex_); }

// Formation 2 turns the rows round, so that Row 1 counts as the front. Until the rules exist, the
// formation asked for in the request is used.
bool TLcfBattleScene::inFrontRow(const TLcfgUnitItem& actor) const {
  const int32_t formation = rules_ ? rules_->Formation : request_.Condition;
  return formation == 2 ? actor.Row == 1 : actor.Row == 0;
}

// The whole party can flee only before any battle turn has been counted, and then only with the
// first strike or in formation 1 or 3. An actor's own escape command follows different conditions,
// tested in commandInput.
bool TLcfBattleScene::partyEscapePossible() const {
  return rules_ && rules_->EscapeAllowed && host_.Party().BattleTurns == 0 &&
         (rules_->FirstStrike || rules_->Formation == 1 || rules_->Formation == 3);
}

bool TLcfBattleScene::anyActorCanAct() const {
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    if (party.MemberAt(i)->CanAct()) return true;
  return false;
}

// ---- end conditions

void TLcfBattleScene::checkEnd() {
  if (!rules_ || endState_ != 0) return;
  // Escape comes before the other checks, so a party that has fled is not judged for victory or
  // defeat in the same call.
  if (rules_->Escaped) {
    phase_ = 4;
    return;
  }
  TLcfgPartyInfo& party = host_.Party();
  bool present = false, standing = false;
  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    const TLcfgPlayerItem& actor = *party.MemberAt(i);
    present = present || actor.Present;
    standing = standing || !actor.IsDisabledForGood();
  }
  // Also true for an empty party: with nobody present the battle ends as an escape.
  if (!present) requestEnd(brEscape);
  // With nobody able to act the first strike would hold the monsters back for ever.
  if (rules_->FirstStrike && !anyActorCanAct()) rules_->FirstStrike = false;
  // Once an outcome is pending it stays as it is. Without this return each further call would set
  // the countdown back to 60.
  if (defeatPending_ || victoryPending_) return;
  // Defeat is tested before victory, so if both sides fall together the battle counts as lost.
  if (!standing) {
    defeatPending_ = true;
    endCountdown_ = 60;
  } else if (rules_->Troop.LivingCount() == 0) {
    victoryPending_ = true;
    endCountdown_ = 60;
    // A command may be half entered when the last monster falls. Its windows close and phase 1
    // takes over, where updateGauges hands out no new commands while the victory is pending.
    closeInputWindows();
    phase_ = 1;
  }
}

// ---- gauges and the ready queue

void TLcfBattleScene::updateGauges() {
  if (!rules_ || endState_ != 0) return;
  TLcfgPartyInfo& party = host_.Party();
  bool someoneStands = false;
  // Total agility of everyone present on both sides. Gauge speed is relative to it, so a battler
  // who joins slows all the others. It is 64 bits wide so that the multiplication by 100 below
  // cannot overflow.
  int64_t sum = 0;
  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    const TLcfgPlayerItem& actor = *party.MemberAt(i);
    someoneStands = someoneStands || !actor.IsDisabledForGood();
    if (actor.Present) sum += std::max(actor.GetAgility(), 0);
  }
  if (!someoneStands) return;
  TLcfgMonster& troop = rules_->Troop;
  for (int32_t i = 0; i < troop.Size(); ++i)
    if (troop.MonsterAt(i).Present) sum += std::max(troop.MonsterAt(i).GetAgility(), 0);
  // Nothing fills and no monster starts while a battle animation plays.
  const bool animating = AnimationPlaying();
  // Nothing fills in phase 0, the party command. In time mode 0 the gauges run on while an actor's
  // command is entered (phase 2); in the other modes they fill only in phase 1.
  const bool mayGrow = phase_ != 0 && (host_.System().BattleTimeMode == 0 || phase_ == 1) && !animating;
  // With a sum of 200, agility 49 gives 20000 / 50 = 400, so one call adds a 400th of a full
  // gauge; agility 99 gives 200 and fills twice as fast. The + 1 avoids dividing by an agility of
  // zero, and the lower bound of 1 covers a sum of zero, where the gauge fills in one call.
  auto step = [sum](const TLcfgUnitItem& battler) {
    const int64_t divisor = std::max<int64_t>(sum * 100 / (std::max(battler.GetAgility(), 0) + 1), 1);
    return static_cast<int32_t>(kFullGauge / divisor);
  };

  for (int32_t i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem& actor = *party.MemberAt(i);
    if (!actor.CanAct()) continue;
    if (actor.Acting == 0 && mayGrow) actor.Gauge = std::min(actor.Gauge + step(actor), kFullGauge);
    // A full gauge takes the first free slot, marked -1, so the queue keeps the order in which
    // actors became ready; ties go by party order. The search before it keeps an actor from
    // entering twice. This does not depend on mayGrow, and an actor who finds no free slot tries
    // again on the next call.
    if (actor.Gauge >= kFullGauge && actor.Acting == 0 &&
        std::find(readyQueue_.begin(), readyQueue_.end(), i) == readyQueue_.end()) {
      auto free = std::find(readyQueue_.begin(), readyQueue_.end(), -1);
      if (free != readyQueue_.end()) *free = i;
    }
  }

  // At most one monster begins its turn in a call. Others with a full gauge keep it and get their
  // chance in later calls.
  bool turnBegun = false;
  for (int32_t i = 0; i < troop.Size(); ++i) {
    TLcfgMonsterItem& monster = troop.MonsterAt(i);
    if (!monster.IsAlive()) continue;
    if (monster.Gauge >= kFullGauge) {
      // While monsters may not act a full gauge waits there, never beyond.
      monster.Gauge = kFullGauge;
      if (MonstersMayAct && !turnBegun && !animating) {
        monster.Gauge = 0;
        // Acting is 1 while the turn waits in the action queue, 2 while it is carried out and 0
        // afterwards. A gauge does not fill unless it is 0.
        monster.Acting = 1;
        LastCommandActor = -1;
        beginMonsterTurn(monster);
        turnBegun = true;
      }
    } else if (mayGrow && monster.Acting == 0) {
      monster.Gauge = std::min(monster.Gauge + step(monster), kFullGauge);
    }
  }

  if (phase_ == 1) {
    // Drops one actor who can no longer act, or has left, per call. Pushing a -1 for each erased
    // entry keeps the length fixed and the free slots at the back: {2, 0, -1} without member 2
    // becomes {0, -1, -1}. chooseFromReadyQueue relies on both when it reads entry 0.
    for (size_t k = 0; k < readyQueue_.size(); ++k) {
      const TLcfgPlayerItem* actor = party.MemberAt(readyQueue_[k]);
      if (readyQueue_[k] >= 0 && (!actor || !actor->CanAct())) {
        readyQueue_.erase(readyQueue_.begin() + static_cast<std::ptrdiff_t>(k));
        readyQueue_.push_back(-1);
        break;
      }
    }
    if (!victoryPending_ && !defeatPending_) chooseFromReadyQueue();
  }
}

void TLcfBattleScene::chooseFromReadyQueue() {
  // Layout 0 gives the player no choice of actor; whoever became ready first commands first.
  if (layout_ == 0) {
    if (readyQueue_[0] >= 0) chooseActor(readyQueue_[0]);
    return;
  }
  // The other layouts: the player picks a ready actor in the status window.
  if (readyQueue_[0] < 0) {
    if (status_.Active) status_.SetCursorVisible(false);
    return;
  }
  // The cursor is placed on the first ready actor only when the window wakes up, so later calls do
  // not undo the player's own cursor moves.
  if (!status_.Active) {
    status_.SetCursor(readyQueue_[0]);
    status_.SetActive(true);
  }
  // Actors who choose for themselves go ahead without waiting for the player's decision. Free
  // slots hold -1, hence the null test.
  for (int32_t index : readyQueue_) {
    const TLcfgPlayerItem* actor = host_.Party().MemberAt(index);
    if (actor && rules_->ChoosesAutomatically(*actor)) return chooseActor(index);
  }
  const TLcfgPlayerItem* actor = host_.Party().MemberAt(status_.CursorIndex);
  // The cursor can rest on a member who is not ready, so both the full gauge and the place in the
  // queue are required.
  if (status_.IsReady() && decisionPressed() && actor && actor->Gauge >= kFullGauge &&
      std::find(readyQueue_.begin(), readyQueue_.end(), status_.CursorIndex) != readyQueue_.end()) {
    PlaySystemSound(ssDecision);
    chooseActor(status_.CursorIndex);
  }
}

// The window is opened at its resting place, moved 72 pixels to the left, and brought back by nine
// steps of 8. It stays inactive until slideWindows has made the last step. Phase 0 stops the
// gauges meanwhile.
void TLcfBattleScene::backToPartyCommand() {
  PlaySystemSound(ssCancel);
  status_.SetCursorVisible(false);
  openPartyCommand();  // with the escape line as it stands now
  partyCommand_.X -= kSlideSteps * kSlidePixels;
  partyCommand_.SetActive(false);
  phase_ = 0;
  startSlide(1);
}

void TLcfBattleScene::startSlide(int32_t direction) {
  slideDirection_ = direction;
  slideSteps_ = kSlideSteps;
  // The first step is made at once, which leaves eight for later calls.
  slideWindows();
}

void TLcfBattleScene::slideWindows() {
  partyCommand_.X += slideDirection_ * kSlidePixels;
  status_.X += slideDirection_ * kSlidePixels;
  if (--slideSteps_ > 0) return;
  // A slide to the left ends the party command, and only here does phase 1 begin, so the gauges
  // hold still during the slide. A slide to the right ends by handing input to the party window.
  if (slideDirection_ < 0) {
    partyCommand_.Release();
    phase_ = 1;
  } else if (partyCommand_.IsOpen()) {
    partyCommand_.SetActive(true);
  }
}

void TLcfBattleScene::flashSelectedActor() {
  if (layout_ == 0 || !status_.Active || !status_.CursorVisible) {
    // Forgetting the index makes the actor flash at once when the cursor comes back, even on the
    // same member.
    flashedIndex_ = -1;
    return;
  }
  // A cursor move flashes the new actor immediately and restarts the count, so the next flashes
  // come 30 and 60 calls later.
  if (status_.CursorIndex != flashedIndex_) {
    flashedIndex_ = status_.CursorIndex;
    flashAge_ = 0;
  } else if (++flashAge_ % kSelectedFlashEvery != 0) {
    return;
  }
  if (TLcfgPlayerItem* actor = host_.Party().MemberAt(flashedIndex_)) actor->SetFlash(31, 31, 16, 24, 31);
}

void TLcfBattleScene::chooseActor(int32_t index) {
  chosenIndex_ = index;
  TLcfgPlayerItem* actor = chosenActor();
  if (!actor) return;
  phase_ = 2;
  step_ = inCommand;
  pending_.Reset();
  if (layout_ != 0) status_.SetActive(false);
  // No window opens for an automatic actor. A placeholder action goes straight through
  // completeCommand, queueActorAction replaces it by calling ChooseAction, and the phase is back
  // at 1 on return.
  if (rules_->ChoosesAutomatically(*actor)) {
    pending_.Kind = akDecideLater;
    pendingCommand_ = -1;
    completeCommand();
    return;
  }
  openCommandWindow();
}

// ---- the party command

void TLcfBattleScene::partyCommandInput() {
  // Layout 0 has no party window to slide away and enters phase 1 directly. The other layouts get
  // there when slideWindows finishes.
  auto fight = [&](bool automatic) {
    rules_->AutoMode = automatic;
    if (layout_ == 0) {
      phase_ = 1;
      return;
    }
    partyCommand_.SetActive(false);
    startSlide(-1);
  };
  if (layout_ == 0) return fight(false);
  if (!partyCommand_.IsReady() || !decisionPressed()) return;
  switch (partyCommand_.CursorIndex) {
    case 0:
      PlaySystemSound(ssDecision);
      fight(false);
      break;
    case 1:
      PlaySystemSound(ssDecision);
      fight(true);
      break;
    case 2:
      if (!partyEscapePossible()) {
        PlaySystemSound(ssBuzzer);
        break;
      }
      partyCommand_.Release();
      phase_ = 4;
      break;
  }
}

// ---- an actor's command

void TLcfBattleScene::openCommandWindow() {
  const TLcfgPlayerItem& actor = *chosenActor();
  const TLcfBattle& settings = GameDataBase().BattleSettings;
  const bool actorEscape = request_.EscapeAllowed && rules_->Formation <= 3;
  std::vector<TBattleListLine> lines;
  for (int32_t k = 0; k < 6; ++k) {
    const int32_t id = actor.GetBattleCommand(k);
    // The first empty slot ends the list, while an id missing from the database is merely skipped.
    if (id <= 0) break;
    const TLcfBattleCMDItem* command = settings.Commands.Find(id);
    if (!command) continue;
    lines.push_back({command->Name, command->Kind == bcEscape && !actorEscape ? kGreyed : 0, "", id});
  }
  // The row entry has the value 0, which cannot clash with a command because only ids above 0 are
  // listed.
  lines.push_back({GameDataBase().Vocabulary.Term(kRowTerm), 0, "", 0});
  const int32_t x = layout_ == 0 ? 28 : (layout_ == 1 ? 244 : 0);
  const int32_t y = layout_ == 2 ? 80 : 160;
  // The compact window starts 12 pixels lower and is 12 shorter, so its lower edge stays put: 172
  // + 68 and 160 + 80 both give 240.
  command_.Open(x, compact_ ? y + 12 : y, 76, compact_ ? 68 : 80, std::move(lines));
  command_.SetActive(true);
  step_ = inCommand;
}

void TLcfBattleScene::openSkillWindow(int32_t) {
  const TLcfgPlayerItem& actor = *chosenActor();
  std::vector<TBattleListLine> lines;
  const TLcfDataBase& db = GameDataBase();
  for (int32_t i = 0; i < actor.SkillCount(); ++i) {
    const TLcfSkillItem* skill = db.Skills.Find(actor.SkillAt(i));
    if (!skill) continue;
    lines.push_back({skill->Name, actor.CanUseSkill(skill->Id) ? 0 : kGreyed,
                     std::to_string(actor.SkillCost(*skill)), skill->Id});
  }
  // Nothing has been changed yet at this point, so after the buzzer the player is still in the
  // command window.
  if (lines.empty()) {
    PlaySystemSound(ssBuzzer);
    return;
  }
  PlaySystemSound(ssDecision);
  // The old cursor index is passed along, so the list reopens at the entry last used.
  skills_.Open(0, 160, 320, 80, std::move(lines), skills_.CursorIndex);
  command_.SetActive(false);
  skills_.SetActive(true);
  step_ = inSkill;
}

void TLcfBattleScene::openItemWindow() {
  const TLcfgPlayerItem& actor = *chosenActor();
  TLcfgPartyInfo& party = host_.Party();
  const TLcfDataBase& db = GameDataBase();
  std::vector<TBattleListLine> lines;
  for (int32_t i = 0; i < party.ItemKindCount(); ++i) {
    const TLcfItemItem* item = db.Items.Find(party.ItemAt(i));
    if (!item) continue;
    lines.push_back({item->Name, actor.CanUseItem(item->Id) ? 0 : kGreyed, std::to_string(party.ItemCountAt(i)),
                     item->Id});
  }
  // Equipped items that invoke a skill may be used too, one each.
  for (int32_t slot = 0; slot < kEquipmentSlots; ++slot) {
    const TLcfItemItem* item = db.Items.Find(actor.GetEquipment(slot));
    // These lines are never greyed, since takeItem accepts an equipped skill item without asking
    // CanUseItem. The same item in two slots gives two lines.
    if (item && item->InvokesSkill) lines.push_back({item->Name, 0, "1", item->Id});
  }
  if (lines.empty()) {
    PlaySystemSound(ssBuzzer);
    return;
  }
  PlaySystemSound(ssDecision);
  items_.Open(0, 160, 320, 80, std::move(lines), items_.CursorIndex);
  command_.SetActive(false);
  items_.SetActive(true);
  step_ = inItem;
}

// Each line carries the monster's index in the troop, not its place in the list, because the dead
// are left out. With monster 0 dead, the first line has the value 1, and that is what becomes the
// target index.
void TLcfBattleScene::showMonsterList() {
  std::vector<TBattleListLine> lines;
  for (int32_t i = 0; i < rules_->Troop.Size(); ++i) {
    const TLcfgMonsterItem& m = rules_->Troop.MonsterAt(i);
    if (m.IsAlive()) lines.push_back({m.GetName(), 0, "", i});
  }
  // Outside the traditional layout the list is only the target choice; it
  // shows at the top while a target is chosen.
  if (layout_ == 0)
    monsters_.Open(0, compact_ ? 172 : 160, 104, compact_ ? 68 : 80, std::move(lines));
  else
    monsters_.Open(0, 0, 160, 80, std::move(lines));
}

void TLcfBattleScene::refreshMonsterList() {
  // While a target is being chosen the list is left alone, as reopening it would replace the lines
  // under the player's cursor.
  if (layout_ != 0 || step_ == inMonsterTarget || !rules_) return;
  showMonsterList();
}

void TLcfBattleScene::openMonsterTargets() {
  showMonsterList();
  monsters_.SetActive(true);
  step_ = inMonsterTarget;
}

// Every member is listed, fallen ones too, so a line's value equals its party index.
void TLcfBattleScene::openActorTargets() {
  std::vector<TBattleListLine> lines;
  TLcfgPartyInfo& party = host_.Party();
  for (int32_t i = 0; i < party.MemberCount(); ++i) lines.push_back({party.MemberAt(i)->GetName(), 0, "", i});
  actors_.Open(0, 0, 160, 80, std::move(lines));
  actors_.SetActive(true);
  step_ = inActorTarget;
}

void TLcfBattleScene::updateConditionLine() {
  std::vector<TLcfBattleConditionLine::TLabel> labels;
  // Outside an active monster choice there is no line, and the display is given an empty set of
  // labels.
  const TBattleListLine* line = step_ == inMonsterTarget && monsters_.Active ? monsters_.Current() : nullptr;
  if (line && rules_) {
    TLcfgMonsterItem& monster = rules_->Troop.MonsterAt(line->Value);
    monster.UpdateShownConditions();
    for (int32_t id : monster.ShownConditions)
      if (const TLcfStatusItem* condition = id > 0 ? GameDataBase().Conditions.Find(id) : nullptr)
        labels.push_back({condition->Name, condition->Color});
  }
  conditionLine_.Show(labels);
}

void TLcfBattleScene::closeInputWindows() {
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&command_, &skills_, &items_, &actors_, &conditionLine_})
    w->Release();
  // In layout 0 the monster list stays on screen between commands and is only refreshed below. The
  // step must be reset first, because refreshMonsterList does nothing during inMonsterTarget.
  if (layout_ != 0) monsters_.Release();
  step_ = inCommand;
  refreshMonsterList();
}

// Scope 0 is one monster, 1 all monsters, 2 the user, 3 one party member and anything else the
// whole party. Scopes 0 and 3 only open a list, and commandInput completes the command once a
// target is picked; the others need no answer and complete here.
void TLcfBattleScene::aimAtScope(int32_t scope) {
  switch (scope) {
    case 0: openMonsterTargets(); return;
    case 1: pending_.TargetKind = tkAllMonsters; break;
    case 2:
      pending_.TargetKind = tkOneActor;
      pending_.TargetIndex = chosenIndex_;
      break;
    case 3: openActorTargets(); return;
    default: pending_.TargetKind = tkAllActors; break;
  }
  completeCommand();
}

void TLcfBattleScene::takeSkill(int32_t skillId) {
  TLcfgPlayerItem& actor = *chosenActor();
  const TLcfSkillItem* skill = GameDataBase().Skills.Find(skillId);
  if (!skill || !actor.CanUseSkill(skillId)) {
    PlaySystemSound(ssBuzzer);
    return;
  }
  PlaySystemSound(ssDecision);
  pending_.Kind = akSkill;
  pending_.SkillOrItem = skillId;
  // Tells commandInput which window to wake if the player cancels the target choice. The skill
  // window is only deactivated, so it is still there to return to.
  targetReturn_ = inSkill;
  skills_.SetActive(false);
  // Skills of kinds 1 to 3 take no target, so their scope is not looked at.
  if (skill->Kind >= 1 && skill->Kind <= 3) {
    pending_.TargetKind = tkNone;
    return completeCommand();
  }
  aimAtScope(skill->Scope);
}

void TLcfBattleScene::takeItem(int32_t itemId) {
  TLcfgPlayerItem& actor = *chosenActor();
  const TLcfDataBase& db = GameDataBase();
  const TLcfItemItem* item = db.Items.Find(itemId);
  // Worn equipment that invokes a skill is usable by that fact alone; everything else must pass
  // CanUseItem.
  const bool equipped = item && actor.IsEquipped(itemId) && item->InvokesSkill;
  if (!item || (!equipped && !actor.CanUseItem(itemId))) {
    PlaySystemSound(ssBuzzer);
    return;
  }
  PlaySystemSound(ssDecision);
  pending_.Kind = akItem;
  pending_.SkillOrItem = itemId;
  targetReturn_ = inItem;
  items_.SetActive(false);
  // Medicine with scope 1 is passed on as 4, the whole party; any other value becomes 3, which
  // asks for one member.
  if (item->Kind == ikMedicine) return aimAtScope(item->Scope == 1 ? 4 : 3);
  if ((item->IsEquipment() && item->InvokesSkill) || item->Kind == ikSkillItem) {
    // An item that casts a skill is aimed by that skill's scope. If the skill is not found, the
    // command completes without a target.
    if (const TLcfSkillItem* skill = db.Skills.Find(item->SkillId)) {
      if (skill->Kind >= 1 && skill->Kind <= 3) return completeCommand();
      return aimAtScope(skill->Scope);
    }
  }
  completeCommand();
}

void TLcfBattleScene::commandInput() {
  TLcfgPlayerItem* actor = chosenActor();
  // Gauges and actions can run on during input, so the actor may become unable to act halfway
  // through a command. The input is then dropped, and updateGauges removes the actor from the
  // ready queue in phase 1.
  if (!actor || !actor->CanAct()) {
    closeInputWindows();
    phase_ = 1;
    return;
  }
  const TLcfDataBase& db = GameDataBase();
  switch (step_) {
    case inCommand: {
      // Nothing has touched the gauge or the ready queue yet; that happens in queueActorAction, so
      // the same actor can be picked again. Layout 0 has no status window choice to go back to and
      // ignores cancel here.
      if (layout_ != 0 && cancelPressed()) {  // back to the status window; the actor stays ready
        PlaySystemSound(ssCancel);
        command_.Release();
        chosenIndex_ = -1;
        phase_ = 1;
        return;
      }
      if (!command_.IsReady() || !decisionPressed()) return;
      const TBattleListLine* line = command_.Current();
      if (!line) return;
      // Clears what an earlier choice left behind, such as a skill whose target list was
      // cancelled.
      pending_.Reset();
      pendingCommand_ = line->Value;
      if (line->Value == 0) {  // the row entry
        TLcfgPartyInfo& party = host_.Party();
        int32_t front = 0;
        for (int32_t i = 0; i < party.MemberCount(); ++i) front += inFrontRow(*party.MemberAt(i)) ? 1 : 0;
        // At least one member must remain in front. With one in front, that actor is refused,
        // while an actor in the back row may always change.
        if (front < 2 && inFrontRow(*actor)) {
          PlaySystemSound(ssBuzzer);
          return;
        }
        PlaySystemSound(ssDecision);
        pending_.Kind = akBasic;
        pending_.BasicKind = bkChangeRow;
        return completeCommand();
      }
      const TLcfBattleCMDItem* command = db.BattleSettings.Commands.Find(line->Value);
      // A command id that the database lacks is treated as an attack.
      const int32_t kind = command ? command->Kind : bcAttack;
      switch (kind) {
        case bcAttack:
          PlaySystemSound(ssDecision);
          pending_.Kind = akBasic;
          pending_.BasicKind = bkAttack;
          targetReturn_ = inCommand;
          command_.SetActive(false);
          openMonsterTargets();
          return;
        case bcDefend:
          PlaySystemSound(ssDecision);
          pending_.Kind = akBasic;
          pending_.BasicKind = bkDefend;
          return completeCommand();
        case bcItem: return openItemWindow();
        case bcEscape:
          if (!request_.EscapeAllowed || rules_->Formation > 3) {
            PlaySystemSound(ssBuzzer);
            return;
          }
          PlaySystemSound(ssDecision);
          pending_.Kind = akBasic;
          pending_.BasicKind = bkEscape;
          actor->Pose = upRunningAway;
          return completeCommand();
        default: return openSkillWindow(line->Value);
      }
    }
    case inSkill:
      if (cancelPressed()) {
        PlaySystemSound(ssCancel);
        skills_.Release();
        command_.SetActive(true);
        step_ = inCommand;
      } else if (skills_.IsReady() && decisionPressed() && skills_.Current()) {
        takeSkill(skills_.Current()->Value);
      }
      return;
    case inItem:
      if (cancelPressed()) {
        PlaySystemSound(ssCancel);
        items_.Release();
        command_.SetActive(true);
        step_ = inCommand;
      } else if (items_.IsReady() && decisionPressed() && items_.Current()) {
        takeItem(items_.Current()->Value);
      }
      return;
    case inMonsterTarget:
    case inActorTarget: {
      updateConditionLine();
      TLcfBattleListWindow& list = step_ == inMonsterTarget ? monsters_ : actors_;
      if (cancelPressed()) {
        PlaySystemSound(ssCancel);
        // The monster list of layout 0 is permanent, so cancelling just hides its cursor; other
        // target lists are closed.
        if (step_ == inMonsterTarget && layout_ == 0)
          monsters_.SetCursorVisible(false);
        else
          list.Release();
        conditionLine_.Release();
        step_ = targetReturn_;
        TLcfBattleListWindow& back = step_ == inSkill ? skills_ : step_ == inItem ? items_ : command_;
        back.SetActive(true);
        return;
      }
      if (!list.IsReady() || !decisionPressed() || !list.Current()) return;
      PlaySystemSound(ssDecision);
      pending_.TargetKind = step_ == inMonsterTarget ? tkOneMonster : tkOneActor;
      pending_.TargetIndex = list.Current()->Value;
      return completeCommand();
    }
  }
}

// The action must be on the actor before queueActorAction reads it, and the chosen index is
// cleared only after it has been passed on. For an automatic actor the last target recorded here
// is that of the blank placeholder, since ChooseAction runs later.
void TLcfBattleScene::completeCommand() {
  TLcfgPlayerItem& actor = *chosenActor();
  actor.Action = pending_;
  LastTargetKind = pending_.TargetKind;
  LastTargetIndex = pending_.TargetIndex;
  LastCommandActor = actor.Id;
  lastCommands_[actor.Id] = pendingCommand_;
  closeInputWindows();
  queueActorAction(chosenIndex_);
  chosenIndex_ = -1;
  phase_ = 1;
}

// ---- the action queue

void TLcfBattleScene::queueActorAction(int32_t partyIndex) {
  TLcfgPlayerItem* actor = host_.Party().MemberAt(partyIndex);
  if (!actor) return;
  host_.Party().CountBattleTurn();
  actor->CountTurn();
  host_.Interpreter().ClearPageFlags();
  const TLcfgUnitActItem& action = actor->Action;
  // Worked out before ChooseAction below, because action is a reference to the actor's own action
  // and changes with it.
  const bool monsterOnly = action.Kind == akBasic && action.TargetKind == tkNone &&
                           (action.BasicKind == bkDoubleAttack || action.BasicKind == bkObserve ||
                            action.BasicKind == bkCharge || action.BasicKind == bkSelfDestruct);
  if (action.Kind == akDecideLater) actor->ChooseAction();
  if (!monsterOnly || action.Kind == akDecideLater) actionQueue_.push_back(actor);
  auto queued = std::find(readyQueue_.begin(), readyQueue_.end(), partyIndex);
  // Only an actor who was waiting in the ready queue pays with the gauge. An action queued for
  // anyone else leaves gauge and Acting as they are.
  if (queued != readyQueue_.end()) {
    readyQueue_.erase(queued);
    readyQueue_.push_back(-1);
    actor->Gauge = 0;
    actor->Acting = 1;
  }
}

// The action is chosen now but carried out when its place in the queue comes up, which is why
// carryOutAction checks it again.
void TLcfBattleScene::beginMonsterTurn(TLcfgMonsterItem& monster) {
  host_.Party().CountBattleTurn();
  monster.CountTurn();
  if (monster.Present) {
    actionQueue_.push_back(&monster);
    monster.ChooseAction();
  }
  host_.Interpreter().ClearPageFlags();
}

void TLcfBattleScene::runActionQueue() {
  // One action is taken per call, and none while an animation plays, so actions follow one another
  // instead of overlapping.
  if (actionQueue_.empty() || victoryPending_ || defeatPending_ || endState_ != 0 || AnimationPlaying()) return;
  TLcfgUnitItem& battler = *actionQueue_.front();
  runBattleEvents(TLcfgBattleScripter::bmTurnBegins, &battler);
  if (rules_->Escaped) return;  // an event made the party flee
  // A refused action still uses up the turn: the battler leaves the queue below, and its emptied
  // gauge has to fill again.
  const bool acted = carryOutAction(battler);
  if (battler.IsMonster()) runBattleEvents(TLcfgBattleScripter::bmActionDone, &battler);
  // Defending is the one action left in place, so it remains on the battler until a later action
  // replaces it.
  if (!(battler.Action.Kind == akBasic && battler.Action.BasicKind == bkDefend)) battler.Action.Kind = akNone;
  battler.Acting = 0;
  if (battler.IsMonster()) EventsPending = true;
  // Events or the action itself may have changed the queue, so the front is compared first;
  // popping blindly could drop another battler's turn.
  if (!actionQueue_.empty() && actionQueue_.front() == &battler) actionQueue_.pop_front();
  if (acted) {
    message_.Release();
    messageLine_ = 0;
    refreshMonsterList();
  }
  checkEnd();
}

// Returns true only if the action was really performed. The early checks exist because time has
// passed since the choice: skill points or items may be used up and members gone. Those refusals
// come before any condition is advanced.
bool TLcfBattleScene::carryOutAction(TLcfgUnitItem& battler) {
  TLcfgPartyInfo& party = host_.Party();
  if (battler.IsActor()) {
    if (!party.IsMember(battler.Id) || battler.IsDisabledForGood()) return false;
  } else {
    // First strike holds the monsters back until the party has acted.
    if (rules_->FirstStrike) return false;
    // A monster that fled or died since its turn began does nothing.
    if (!battler.IsAlive()) return false;
  }
  TLcfgUnitActItem& action = battler.Action;
  if (action.Kind == akSkill && !battler.CanUseSkill(action.SkillOrItem)) return false;
  if (action.Kind == akItem && !party.HasItem(action.SkillOrItem) &&
      !(battler.IsActor() && static_cast<TLcfgPlayerItem&>(battler).IsEquipped(action.SkillOrItem)))
    return false;
  if (action.TargetKind == tkOneActor && action.TargetIndex >= party.MemberCount()) return false;
  if (battler.IsMonster() && action.Kind == akSkill) {
    const TLcfSkillItem* skill = GameDataBase().Skills.Find(action.SkillOrItem);
    if (skill && skill->Scope == 0 && rules_->TargetsOf(tkOneActor, action.TargetIndex).empty()) return false;
  }
  // Berserk or confused battlers lose the action they had chosen and pick anew here, after the
  // checks above.
  if (action.Kind == akDecideLater || battler.IsBerserk() || battler.IsConfused()) battler.ChooseAction();
  if (battler.IsMonster()) battler.SetFlash(31, 31, 31, 10, 10);  // the monster about to act

  // Every action that gets this far advances the conditions of all battlers, with the acting one
  // last. This comes before the test for an empty action, so a battler with nothing to do still
  // moves them on.
  for (int32_t i = 0; i < party.MemberCount(); ++i)
    if (party.MemberAt(i) != &battler) party.MemberAt(i)->ProcessConditionTurn();
  for (int32_t i = 0; i < rules_->Troop.Size(); ++i)
    if (&rules_->Troop.MonsterAt(i) != &battler) rules_->Troop.MonsterAt(i).ProcessConditionTurn();
  battler.ProcessConditionTurn();

  if (action.Kind == akNone) {
    // Takes back the flash set above, since no action will follow it.
    if (battler.IsMonster()) battler.SetFlash(0, 0, 0, 0, 0);
    return false;
  }
  battler.Acting = 2;
  battler.ActionPhase = 0;
  // An actor strikes or casts in its pose for as long as the action shows.
  const bool strikes = action.Kind == akBasic && (action.BasicKind == bkAttack || action.BasicKind == bkDoubleAttack);
  if (battler.IsActor() && (strikes || action.Kind == akSkill)) battler.Pose = strikes ? upAttack1 : upCasting;
  rules_->DoAction(battler);
  // Only the two poses set above are ended, so a different pose given during DoAction is kept.
  if (battler.IsActor() && (battler.Pose == upAttack1 || battler.Pose == upCasting)) battler.Pose = upEndOfAction;
  // Monsters are refused while the first strike lasts, so it is an actor's first completed action
  // that ends it.
  rules_->FirstStrike = false;
  TLcfgSystem& system = host_.System();
  if (action.SwitchOn > 0) system.SetSwitch(action.SwitchOn, 1);
  if (action.SwitchOff > 0) system.SetSwitch(action.SwitchOff, 0);
  ++turns_;
  return true;
}

}  // namespace veldra
