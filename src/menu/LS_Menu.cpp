/*
 * Runs the main menu as a state machine: subScreen_ picks the handler that reads the buttons and
 * the windows that are drawn. Most screens open through openSubScreen, which builds the windows
 * between a fade out and a fade in. selectedItem_, selectedSkill_ and member_ carry a choice from
 * one screen to the next; a selectedItem_ of 0 means the skill was picked directly, which decides
 * who pays and where cancel leads. Every way out of the menu goes through leaveMenu, and whatever
 * the host must do about the next scene follows it.
 */
#include "menu/LS_Menu.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "data/DataBaseObj.h"
#include "game/GR_System.h"
#include "game/LGD_System.h"
#include "input/MultiInput.h"
#include "menu/MenuSkill.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {

// Main-menu command codes.
enum TMenuCommand : int32_t {
  // The database stores these numbers as its menu entries, so their values must stay; they also
  // index kCommandTerms.
  mcItems = 1, mcSkills, mcEquipment, mcSave, mcStatus, mcRow, mcOrder, mcBattleMode
};
// Entry 0 only fills the gap before the first code. The table ends at mcOrder, because the label
// of mcBattleMode depends on the current mode.
constexpr int32_t kCommandTerms[] = {0, 106, 107, 108, 110, 118, 119, 120};
constexpr int32_t kWaitModeOnTerm = 121, kWaitModeOffTerm = 122, kEndGameTerm = 112;
constexpr int32_t kCurrencyTerm = 95, kPossessedTerm = 92, kCostTerm = 131;
constexpr int32_t kEndQuestionTerm = 151, kEndYesTerm = 152, kEndNoTerm = 153;
constexpr int32_t kUnavailable = 3;

// Item kinds and skill kinds the menu tells apart.
constexpr uint8_t kMedicine = 6, kSkillBook = 7, kSeed = 8, kSkillItem = 9, kSwitchItem = 10;
constexpr uint8_t kTeleportSkill = 1, kEscapeSkill = 2, kSwitchSkill = 3;

// The format must take exactly one int. Text beyond 31 characters is cut off.
std::string formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Relies on the three special kinds being consecutive numbers.
bool isSpecialSkill(const TLcfSkillItem& skill) { return skill.Kind >= kTeleportSkill && skill.Kind <= kSwitchSkill; }

}  // namespace

// gold_ receives functions instead of values, so the amount and its term are looked up when the
// window asks. They refer to the host, which must outlive the scene.
TLcfMenuScene::TLcfMenuScene(TMenuHost& host)
    : host_(host),
      command_(host.Windows()),
      gold_(host.Windows(), [&host] { return host.Party().Gold; },
            [&host] { return host.DataBase().Vocabulary.Term(kCurrencyTerm); }),
      status_(host.Windows()),
      target_(host.Windows()),
      items_(host.Windows()),
      skills_(host.Windows()),
      teleport_(host.Windows()),
      equip_(host.Windows()),
      end_(host.Windows()),
      view_(host.Windows()),
      sort_(host.Windows()) {}

void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  subScreen_ = ssMain;
  for (TLcfWindow* w : std::initializer_list<TLcfWindow*>{&command_, &gold_, &status_, &target_, &items_, &skills_,
                                                          &teleport_, &equip_, &end_, &view_, &sort_})
    w->Release();
}

bool TLcfMenuScene::pressed(int32_t button) const { return (host_.PressedButtons() & ButtonBit(button)) != 0; }

// Presents at once, so the old screen is gone before the next one is built.
void TLcfMenuScene::clearToBackground() {
  TNimbusBoard& screen = host_.Windows().Screen();
  const TPaletteEntry back = host_.Windows().SystemGraphic().BackgroundColor();
  screen.FillColor(screen.Bounds(), back.Red, back.Green, back.Blue);
  host_.Present();
}

// subScreen_ changes before setUp runs, so a Draw from then on picks the new screen. setUp may
// also release the windows of the old one, since the picture has already been faded out.
void TLcfMenuScene::openSubScreen(uint8_t state, const std::function<void()>& setUp) {
  FadeOut(20);
  clearToBackground();
  subScreen_ = state;
  setUp();
  FadeIn(20);
}

// Sets the scene to kSceneField as its last step. Callers that want something else, such as the
// save scene or a reset, must ask for it after this returns, or it could be overwritten.
void TLcfMenuScene::leaveMenu(double step) {
  FadeOut(step);
  host_.Windows().Screen().Clear();
  host_.Present();
  Reset();
  host_.System().Scene = kSceneField;
}

void TLcfMenuScene::backToMain() {
  FadeOut(20);
  subScreen_ = ssMain;
  target_.Release();
  // The party is read again because a sub-screen may have changed members' values, equipment or
  // order. The command window needs no rebuilding and is already active, since mainFrame gives it
  // the focus before a member's screen opens.
  status_.SetupParty();
  FadeIn(20);
}

// ---------------------------------------------------------------------------
// The main screen

void TLcfMenuScene::setUpCommands() {
  const TLcfSystem& system = host_.DataBase().System;
  // The count is bounded by the codes the database holds.
  const int32_t count = std::clamp<int32_t>(system.MenuCommandCount, 0, static_cast<int32_t>(system.MenuCommands.size()));
  codes_.clear();
  for (int32_t k = 0; k < count; ++k) codes_.push_back(system.MenuCommands[static_cast<size_t>(k)]);
  // One line more than the codes, for the end-game entry: four commands make five lines and 16 * 5
  // + 16 = 96 in height.
  command_.Setup(0, 0, false, 16 * (count + 1) + 16, 88);
  command_.ItemCount = count + 1;
}

void TLcfMenuScene::drawCommandTexts() {
  command_.Refresh();
  const TLcfVocabulary& words = host_.DataBase().Vocabulary;
  const int32_t members = host_.Party().MemberCount();
  for (size_t k = 0; k < codes_.size(); ++k) {
    const int32_t code = codes_[k];
    // An unknown code leaves its line blank instead of closing the gap, so a line number still
    // indexes codes_ directly.
    if (code < mcItems || code > mcBattleMode) continue;
    int32_t colour = 0;
    // mcBattleMode must not index the table, which has no entry for it; the switch below sets its
    // label.
    int32_t label = code == mcBattleMode ? 0 : kCommandTerms[code];
    switch (code) {
      case mcSave: colour = host_.System().SaveAllowed ? 0 : kUnavailable; break;
      case mcOrder: colour = members >= 2 ? 0 : kUnavailable; break;
      case mcBattleMode: label = host_.System().BattleTimeMode ? kWaitModeOnTerm : kWaitModeOffTerm; break;
      // The remaining commands all need at least one member. Colours here only show what is
      // allowed; mainFrame checks the same conditions again on decision.
      default: colour = members > 0 ? 0 : kUnavailable; break;
    }
    command_.DrawText(8, 16 * static_cast<int32_t>(k) + 8, true, colour, words.Term(label));
  }
  command_.DrawText(8, 16 * CommandCount() + 8, true, 0, words.Term(kEndGameTerm));
  // Drawn last, over the fresh texts, so the marked line does not lose its cursor when only a
  // label has changed.
  if (command_.CursorVisible) command_.DrawItem(command_.CursorIndex, true);
}

// The commands must be set up before their texts are drawn, because drawing walks codes_. The
// cursor goes to the first line only on a return from the save scene.
void TLcfMenuScene::enter() {
  Reset();
  host_.Windows().Screen().Clear();
  host_.Present();
  subScreen_ = ssMain;
  Entered = true;
  setUpCommands();
  gold_.SetupAndRefresh(0, 208, false, 32, 88);
  status_.SetupParty();
  drawCommandTexts();
  command_.SetActive(true);
  if (host_.TakeReturnFromSave()) command_.SetCursor(0);
  FadeIn(20);
}

void TLcfMenuScene::Update() {
  if (!Entered) enter();
  // The state is read once per frame, so a screen opened by a handler gets its own first frame at
  // the next Update and does not see the press that opened it.
  switch (subScreen_) {
    case ssMain: mainFrame(); break;
    case ssItems: itemsFrame(); break;
    case ssItemTarget: itemTargetFrame(); break;
    case ssSkills: skillsFrame(); break;
    case ssSkillTarget: skillTargetFrame(); break;
    case ssTeleport: teleportFrame(); break;
    case ssEquipment: equipmentFrame(); break;
    case ssEndGame: endGameFrame(); break;
    case ssStatus: statusFrame(); break;
    case ssOrder: orderFrame(); break;
  }
}

void TLcfMenuScene::Draw() {
  if (!Entered) return;
  TNimbusBoard& screen = host_.Windows().Screen();
  const TPaletteEntry back = host_.Windows().SystemGraphic().BackgroundColor();
  screen.FillColor(screen.Bounds(), back.Red, back.Green, back.Blue);
  // Both target states share one window, and the gold window appears on the main and the status
  // screens.
  switch (subScreen_) {
    case ssMain:
      command_.Draw();
      gold_.Draw();
      status_.Draw();
      break;
    case ssItems: items_.Draw(); break;
    case ssItemTarget:
    case ssSkillTarget: target_.Draw(); break;
    case ssSkills: skills_.Draw(); break;
    case ssTeleport: teleport_.Draw(); break;
    case ssEquipment: equip_.Draw(); break;
    case ssEndGame: end_.Draw(); break;
    case ssStatus:
      view_.Draw();
      gold_.Draw();
      break;
    case ssOrder: sort_.Draw(); break;
  }
}

void TLcfMenuScene::mainFrame() {
  // The main screen has two phases, told apart by which window is active: choosing a command, then
  // choosing a member for the commands that need one.
  command_.Update();
  status_.Update();
  const TLcfgPartyInfo& party = host_.Party();
  TLcfgSystem& system = host_.System();
  if (command_.Active) {
    if (pressed(ibDecision)) {
      const int32_t line = command_.CursorIndex;
      // The end-game line lies just past the codes, so it must be handled before codes_ is
      // indexed.
      if (line == CommandCount()) {
        play(ssDecision);
        openSubScreen(ssEndGame, [this] {
          const TLcfVocabulary& words = host_.DataBase().Vocabulary;
          end_.SetupTexts(words.Term(kEndQuestionTerm), words.Term(kEndYesTerm), words.Term(kEndNoTerm));
        });
        return;
      }
      const int32_t code = codes_[static_cast<size_t>(line)];
      switch (code) {
        case mcItems:
          if (party.MemberCount() == 0) {
            play(ssBuzzer);
            break;
          }
          play(ssDecision);
          openSubScreen(ssItems, [this] { items_.SetupForParty(); });
          break;
        case mcSkills:
        case mcEquipment:
        case mcStatus:
        case mcRow:
          if (party.MemberCount() == 0) {
            play(ssBuzzer);
            break;
          }
          play(ssDecision);
          // Remembered until a member is picked in the second phase, which decides by it what to
          // open.
          chosenCommand_ = code;
          // Active is cleared directly and the line redrawn, so the cursor stays visible on the
          // command while the member is chosen.
          command_.Active = false;
          command_.DrawItem(command_.CursorIndex, true);
          status_.SetCursor(0);
          status_.SetActive(true);
          break;
        case mcSave:
          if (!system.SaveAllowed) {
            play(ssBuzzer);
            break;
          }
          play(ssDecision);
          // leaveMenu comes first because it sets the scene itself and would replace one chosen by
          // OpenSaveScene.
          leaveMenu(20);
          host_.OpenSaveScene();
          break;
        case mcOrder:
          if (party.MemberCount() < 2) {
            play(ssBuzzer);
            break;
          }
          play(ssDecision);
          openOrder();
          break;
        case mcBattleMode:
          play(ssDecision);
          system.BattleTimeMode = system.BattleTimeMode ? 0 : 1;
          // The label names the current mode, so the texts are drawn again after the switch.
          drawCommandTexts();
          break;
        default: break;  // an empty line
      }
    } else if (pressed(ibCancel)) {
      play(ssCancel);
      leaveMenu(20);
    }
    // Without this return, the press that just activated the status window would also pick its
    // first member.
    return;
  }
  if (!status_.Active) return;
  if (pressed(ibDecision)) {
    TLcfgPlayerItem* actor = status_.Member();
    // Only the skill screen refuses a member who cannot act; equipment, status and row stay open
    // to them.
    if (chosenCommand_ == mcSkills && (!actor || !actor->CanAct())) {
      play(ssBuzzer);
      return;
    }
    play(ssDecision);
    // The focus goes back to the commands before the sub-screen opens, so backToMain finds the
    // main screen ready for input.
    command_.SetActive(true);
    status_.SetCursorVisible(false);
    member_ = status_.CursorIndex;
    switch (chosenCommand_) {
      case mcSkills: openSubScreen(ssSkills, [this] { skills_.SetupForActor(host_.Party().Members[member_]); }); break;
      case mcEquipment: openSubScreen(ssEquipment, [this] { equip_.SetupFor(*host_.Party().MemberAt(member_)); }); break;
      case mcStatus: openStatus(member_); break;
      case mcRow: {
        // Row 0 is counted as the front, and at least one member has to stay in it. With two in
        // front, a front member moves to row 1; the last one in front stays at 0. A member in row
        // 1 always comes forward.
        int32_t front = 0;
        for (int32_t m = 0; m < party.MemberCount(); ++m) front += party.MemberAt(m)->Row == 0;
        const int32_t row = front > 1 ? (actor->Row == 0 ? 1 : 0) : 0;
        actor->Row = actor->RequestedRow = row;
        status_.SetupParty();
        break;
      }
    }
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    command_.SetActive(true);
    status_.SetCursorVisible(false);
  }
}

// ---------------------------------------------------------------------------
// Items

void TLcfMenuScene::itemsFrame() {
  items_.Update();
  if (pressed(ibCancel)) {
    play(ssCancel);
    items_.Release();
    backToMain();
    return;
  }
  if (!pressed(ibDecision)) return;
  TLcfgPartyInfo& party = host_.Party();
  const int32_t id = items_.SelectedItem();
  // An id of 0 means there is no item under the cursor.
  if (id == 0 || !party.IsItemUsable(id)) {
    play(ssBuzzer);
    return;
  }
  // A non-zero id marks the item as the source of whatever follows, so the item is spent and no
  // one's SP.
  selectedItem_ = id;
  play(ssDecision);
  const TLcfItemItem& item = host_.DataBase().Items.Get(id);
  // Items that act by themselves are handled here; those that cast a skill go on below and follow
  // the same path as skills.
  if (!item.InvokesSkill && item.Kind != kSkillItem) {
    if (item.Kind == kMedicine || item.Kind == kSkillBook || item.Kind == kSeed) {
      openItemTarget();
    } else if (item.Kind == kSwitchItem) {
      // The item is spent and the switch set before the events are refreshed, so they choose by
      // the new state. The menu then closes.
      party.UseOneItem(id);
      host_.System().SetSwitch(item.SwitchId, 1);
      host_.RefreshEvents();
      leaveMenu(20);
    }
    return;
  }
  selectedSkill_ = item.SkillId;
  // Special skills need no party target, so they skip the target screen.
  if (isSpecialSkill(host_.DataBase().Skills.Get(selectedSkill_)))
    useSpecialSkill();
  else
    openItemTarget();
}

void TLcfMenuScene::setUpTarget() {
  target_.SetupParty();
  const TLcfDataBase& db = host_.DataBase();
  bool all = false;
  // -1 matches no skill scope, so an item that casts nothing is shaped by `all` alone.
  int32_t scope = -1;
  if (selectedItem_ != 0) {
    const TLcfItemItem& item = db.Items.Get(selectedItem_);
    // Item scopes count differently from skill scopes: 1 means the whole party here, while for a
    // skill that is 4.
    if (item.Kind == kMedicine && item.Scope == 1) all = true;
    if (item.Kind == kSkillItem || item.InvokesSkill) scope = db.Skills.Get(selectedSkill_).Scope;
  } else {
    scope = db.Skills.Get(selectedSkill_).Scope;
  }
  // Scope 4 marks everyone and 2 a single fixed member. Any other scope keeps the free cursor from
  // SetupParty.
  if (all || scope == 4)
    target_.ShapeForAll();
  else if (scope == 2)
    target_.ShapeForOne(status_.CursorIndex);
}

void TLcfMenuScene::drawItemHeader() {
  TLcfWindow& name = target_.NameHeader();
  TLcfWindow& count = target_.CountHeader();
  name.Refresh();
  count.Refresh();
  name.DrawText(8, 8, true, 0, host_.DataBase().Items.Get(selectedItem_).Name);
  count.DrawText(8, 8, true, 1, host_.DataBase().Vocabulary.Term(kPossessedTerm));
  count.DrawText(116, 8, true, 0, formatted("%2d", host_.Party().CountItem(selectedItem_)));
}

void TLcfMenuScene::openItemTarget() {
  openSubScreen(ssItemTarget, [this] {
    // Taken before Release, so that backToItems can restore the same view.
    savedItemTop_ = items_.TopRow;
    savedItemCursor_ = items_.CursorIndex;
    items_.Release();
    setUpTarget();
    drawItemHeader();
    target_.SetActive(true);
  });
}

void TLcfMenuScene::backToItems() {
  FadeOut(20);
  subScreen_ = ssItems;
  target_.Release();
  items_.SetupForParty();
  if (items_.ItemCount > 0) {
    // The last item may have been used up, making the list shorter. With 5 items in 2 columns the
    // last row is (5 - 1) / 2 = 2, so a saved top row of 4 becomes 2.
    items_.TopRow = std::min(savedItemTop_, std::max(0, (items_.ItemCount - 1) / items_.Columns));
    items_.Refresh();
    items_.SetCursor(savedItemCursor_);
    items_.ShowHelp();
  }
  FadeIn(20);
}

// A use does not close the screen, so the same item can be given again until cancel or until none
// is left.
void TLcfMenuScene::itemTargetFrame() {
  target_.Update();
  if (pressed(ibDecision)) {
    useItemOnTarget();
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    backToItems();
  }
}

void TLcfMenuScene::useItemOnTarget() {
  TLcfgPartyInfo& party = host_.Party();
  // The screen stays open after the last one is spent, so the count has to be checked at each
  // press.
  if (party.CountItem(selectedItem_) == 0) {
    play(ssBuzzer);
    return;
  }
  const TLcfItemItem& item = host_.DataBase().Items.Get(selectedItem_);
  if (item.Kind == kSkillItem || item.InvokesSkill) {
    useMenuSkill();
    return;
  }
  // The party plays the item-use sound or the buzzer and spends the use.
  if (party.UseItemOnActors(selectedItem_, target_.CursorIndex)) {
    // Members' values and the remaining count have both changed, so both parts are drawn again.
    target_.Refresh();
    drawItemHeader();
  }
}

// ---------------------------------------------------------------------------
// Skills

void TLcfMenuScene::skillsFrame() {
  skills_.Update();
  if (pressed(ibCancel)) {
    play(ssCancel);
    skills_.Release();
    backToMain();
    return;
  }
  if (!pressed(ibDecision)) return;
  const int32_t skill = skills_.SelectedSkill();
  TLcfgPlayerItem* actor = host_.Party().MemberAt(member_);
  if (skill == 0 || !actor || !actor->CanUseSkill(skill)) {
    play(ssBuzzer);
    return;
  }
  // 0 tells the later steps that member_ casts the skill and pays for it with SP.
  selectedItem_ = 0;
  selectedSkill_ = skill;
  play(ssDecision);
  if (isSpecialSkill(host_.DataBase().Skills.Get(skill)))
    useSpecialSkill();
  else
    openSkillTarget();
}

void TLcfMenuScene::drawSkillHeader() {
  TLcfWindow& name = target_.NameHeader();
  TLcfWindow& cost = target_.CountHeader();
  name.Refresh();
  cost.Refresh();
  const TLcfSkillItem& skill = host_.DataBase().Skills.Get(selectedSkill_);
  name.DrawText(8, 8, true, 0, skill.Name);
  cost.DrawText(8, 8, true, 1, host_.DataBase().Vocabulary.Term(kCostTerm));
  const TLcfgPlayerItem* actor = host_.Party().MemberAt(member_);
  if (!actor) return;
  if (skill.CostIsPercent) {
    // The product is formed in 64 bits so it cannot overflow. Halving goes into the divisor, so
    // rounding happens once: 350 SP at 9 percent is 3150, shown as 31, or 15 when halved.
    const int64_t spent = static_cast<int64_t>(actor->GetMaxSp()) * skill.CostPercent;
    const int32_t shown = static_cast<int32_t>(spent / (actor->HalvesSpCost() ? 200 : 100));
    // A percentage of 100 or more may need a third digit, so the number starts further left.
    if (skill.CostPercent > 99)
      cost.DrawText(104, 8, true, 0, formatted("%3d", shown));
    else
      cost.DrawText(110, 8, true, 0, formatted("%2d", shown));
  } else {
    // A halved odd cost is rounded down, 7 to 3. This is for display only; payMenuSkillCost asks
    // the actor for the cost it takes.
    cost.DrawText(110, 8, true, 0, formatted("%3d", actor->HalvesSpCost() ? skill.Cost / 2 : skill.Cost));
  }
}

void TLcfMenuScene::openSkillTarget() {
  openSubScreen(ssSkillTarget, [this] {
    savedSkillTop_ = skills_.TopRow;
    savedSkillCursor_ = skills_.CursorIndex;
    skills_.Release();
    setUpTarget();
    drawSkillHeader();
    target_.SetActive(true);
  });
}

// The list is built anew because the casts may have changed which skills can be paid for. The top
// row is then limited to the last row, as in backToItems.
void TLcfMenuScene::backToSkills() {
  openSubScreen(ssSkills, [this] {
    target_.Release();
    skills_.SetupForActor(host_.Party().Members[member_]);
    if (skills_.ItemCount > 0) {
      skills_.TopRow = std::min(savedSkillTop_, std::max(0, (skills_.ItemCount - 1) / skills_.Columns));
      skills_.Refresh();
      skills_.SetCursor(savedSkillCursor_);
      skills_.ShowHelp();
    }
  });
}

void TLcfMenuScene::skillTargetFrame() {
  target_.Update();
  if (pressed(ibDecision)) {
    useMenuSkill();
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    backToSkills();
  }
}

// Plays the first sound in the animation's timings that is not "(OFF)" and ignores the later ones.
void TLcfMenuScene::playSkillAnimationSound() {
  const TLcfDataBase& db = host_.DataBase();
  // A skill without an animation, or naming one the database lacks, is silent.
  const TLcfAnimationItem* animation = db.Animations.Find(db.Skills.Get(selectedSkill_).AnimationId);
  if (!animation) return;
  for (int32_t t = 0; t < animation->Timings.Count(); ++t) {
    const TLcfSound& sound = animation->Timings.GetItem(t)->Sound;
    if (sound.FileName != "(OFF)") {
      host_.PlaySound(sound);
      return;
    }
  }
}

// Works out who casts, applies the skill by its scope, and takes payment only if at least one
// target was affected. Otherwise the buzzer sounds and neither item nor SP is lost.
void TLcfMenuScene::useMenuSkill() {
  TLcfgPartyInfo& party = host_.Party();
  const TLcfSkillItem& skill = host_.DataBase().Skills.Get(selectedSkill_);
  TLcfgPlayerItem* user = nullptr;
  if (selectedItem_ != 0) {
    // For an item, the caster is the highest-level member who is permitted to use it and can act.
    // On a tie the earlier one stays: levels 12, 15, 15 pick the second. If nobody qualifies, user
    // stays null and the use fails.
    for (int32_t m = 0; m < party.MemberCount(); ++m) {
      TLcfgPlayerItem* a = party.MemberAt(m);
      if (a->IsPermitted(selectedItem_) && a->CanAct() && (!user || a->Level > user->Level)) user = a;
    }
  } else {
    user = party.MemberAt(member_);
    // Checked again at each use, because earlier casts on this screen may have left too little SP.
    if (!user || !user->CanUseSkill(selectedSkill_)) {
      play(ssBuzzer);
      return;
    }
  }
  bool effect = false;
  if (user) {
    switch (skill.Scope) {
      case 2: effect = ApplyMenuSkill(*user, skill, *user); break;
      case 3:
        if (TLcfgPlayerItem* target = party.MemberAt(target_.CursorIndex)) effect = ApplyMenuSkill(*user, skill, *target);
        break;
      case 4:
        // The |= operator calls ApplyMenuSkill for each member; a short-circuiting || would stop
        // at the first success.
        for (int32_t m = 0; m < party.MemberCount(); ++m) effect |= ApplyMenuSkill(*user, skill, *party.MemberAt(m));
        break;
      default: break;  // enemies: nothing to do here
    }
  }
  if (!effect) {
    play(ssBuzzer);
    return;
  }
  playSkillAnimationSound();
  // Payment comes before the redraw, so the party values and the header show what is left.
  payMenuSkillCost();
  target_.Refresh();
  if (selectedItem_ != 0)
    drawItemHeader();
  else
    drawSkillHeader();
}

// An item pays with one use and costs no SP, even though a member is the caster.
void TLcfMenuScene::payMenuSkillCost() {
  if (selectedItem_ != 0) {
    host_.Party().UseOneItem(selectedItem_);
    return;
  }
  if (TLcfgPlayerItem* user = host_.Party().MemberAt(member_))
    user->LoseSp(user->SkillCost(host_.DataBase().Skills.Get(selectedSkill_)));
}

void TLcfMenuScene::useSpecialSkill() {
  const TLcfSkillItem& skill = host_.DataBase().Skills.Get(selectedSkill_);
  switch (skill.Kind) {
    case kTeleportSkill:
      // Nothing is paid yet: the player may still cancel, so teleportFrame charges once a location
      // is confirmed.
      openSubScreen(ssTeleport, [this] {
        // The screen can be reached from either list, so both views are saved for whichever one
        // cancel returns to.
        savedItemTop_ = items_.TopRow;
        savedItemCursor_ = items_.CursorIndex;
        savedSkillTop_ = skills_.TopRow;
        savedSkillCursor_ = skills_.CursorIndex;
        items_.Release();
        skills_.Release();
        std::vector<std::string> lines;
        // Counting starts at 1 because location 0 is the one the escape skill uses. A location
        // without a name still gets a blank line, so that line and location numbers keep in step.
        for (int32_t k = 1; k < host_.TeleportCount(); ++k) lines.push_back(host_.TeleportName(k).value_or(""));
        teleport_.SetupLines(std::move(lines));
      });
      break;
    case kEscapeSkill:
      payMenuSkillCost();
      leaveMenu(4);
      // Follows leaveMenu, which would otherwise set the scene after the move had been requested.
      host_.UseLocation(0);
      break;
    case kSwitchSkill:
      payMenuSkillCost();
      host_.System().SetSwitch(skill.SwitchId, 1);
      host_.RefreshEvents();
      leaveMenu(20);
      break;
  }
}

void TLcfMenuScene::teleportFrame() {
  teleport_.Update();
  if (pressed(ibDecision)) {
    // The first line, cursor 0, stands for location 1.
    const int32_t position = teleport_.CursorIndex + 1;
    // A location whose map is gone cannot be reached.
    if (!host_.TeleportName(position)) {
      play(ssBuzzer);
      return;
    }
    host_.PlaySound(host_.DataBase().Skills.Get(selectedSkill_).Sound);
    payMenuSkillCost();
    leaveMenu(4);
    host_.UseLocation(position);
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    teleport_.Release();
    // The source of the skill decides which list to reopen.
    if (selectedItem_ != 0)
      backToItems();
    else
      backToSkills();
  }
}

// ---------------------------------------------------------------------------
// Equipment

int32_t TLcfMenuScene::neighbour(int32_t member, int32_t direction) const {
  const int32_t members = host_.Party().MemberCount();
  // C++ keeps the sign in %, so members is added before the second one: from member 0 of 4 going
  // left, (-1 % 4 + 4) % 4 = 3. The party must not be empty; both callers require two members.
  return ((member + direction) % members + members) % members;
}

// While the list is active, the actor really wears the candidate so that its parameters can be
// previewed, and w.Saved holds the true equipment. Both ways out of the list must therefore put
// w.Saved back first.
void TLcfMenuScene::equipmentFrame() {
  TLcfEquipWindow& w = equip_;
  TLcfgPlayerItem& actor = *w.Actor;
  w.Update();
  w.ShowHelp();
  w.Slots.Update();
  w.Help.Update();
  w.Parameters.Update();
  // The preview is worked out only when the cursor has moved, not every frame.
  if (w.Active && w.CursorIndex != w.PreviewCursor) {
    w.PreviewCursor = w.CursorIndex;
    // The saved items come back as they were, without the two-handed rule,
    // which would clear a hand that held something before the preview.
    actor.Equipment = w.Saved;
    actor.PlaceEquipment(w.Slot, w.Candidate());
    w.Parameters.ShowPreview(actor, true);
  }
  if (w.Slots.Active) {
    if (w.Slots.CursorIndex != w.Slot) {
      w.Slot = w.Slots.CursorIndex;
      // The candidates depend on the slot, so the list follows the slot cursor.
      w.RefreshList();
    }
    if (pressed(ibDecision)) {
      // A cursed item blocks only its own slot, while the other two conditions block every slot.
      const int32_t current = actor.GetEquipment(w.Slot);
      const bool cursed = current != 0 && host_.DataBase().Items.Get(current).Cursed;
      if (actor.LockedEquipment || cursed || actor.EquipmentLocked()) {
        play(ssBuzzer);
        return;
      }
      play(ssDecision);
      // Must be taken here, before the first preview overwrites the equipment.
      w.Saved = actor.Equipment;
      w.Slots.Active = false;  // its cursor stays on the slot
      w.Slots.DrawItem(w.Slots.CursorIndex, true);
      w.SetActive(true);
      // -1 equals no cursor position, so the next frame previews the first candidate at once.
      w.PreviewCursor = -1;
    } else if (pressed(ibCancel)) {
      play(ssCancel);
      w.Release();
      backToMain();
    } else if ((pressed(ibLeft) || pressed(ibRight)) && host_.Party().MemberCount() >= 2) {
      play(ssCursor);
      FadeOut(20);
      member_ = neighbour(member_, pressed(ibRight) ? 1 : -1);
      w.ChangeActor(*host_.Party().MemberAt(member_));
      FadeIn(20);
    }
    // Keeps the press that opened the list from also confirming a candidate in it.
    return;
  }
  if (!w.Active) return;
  if (pressed(ibDecision)) {
    play(ssDecision);
    // Read before RefreshList below, which may put another item under the cursor.
    const int32_t candidate = w.Candidate();
    w.SetCursorVisible(false);
    w.Slots.SetActive(true);
    // Equip has to start from what the actor truly wore, not from the previewed set. w.Saved is
    // then renewed, so a later restore does not undo the change.
    actor.Equipment = w.Saved;
    actor.Equip(w.Slot, candidate);
    w.Saved = actor.Equipment;
    w.RefreshList();
    w.Parameters.Show(actor);
    w.Slots.Show(actor);
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    w.SetCursorVisible(false);
    w.Slots.SetActive(true);
    actor.Equipment = w.Saved;
    w.RefreshList();
    w.Parameters.ShowPreview(actor, false);
  }
}

// ---------------------------------------------------------------------------
// Status, end game, order

void TLcfMenuScene::openStatus(int32_t member) {
  openSubScreen(ssStatus, [this, member] {
    view_.SetupFor(*host_.Party().MemberAt(member), member);
    // The gold window is wider here, 124 against 88; statusFrame restores the main screen's width
    // on cancel.
    gold_.SetupAndRefresh(0, 208, false, 32, 124);
  });
}

void TLcfMenuScene::statusFrame() {
  view_.Update();
  gold_.Update();
  if ((pressed(ibLeft) || pressed(ibRight)) && host_.Party().MemberCount() >= 2) {
    play(ssCursor);
    FadeOut(20);
    // If left and right are pressed together, right wins.
    member_ = neighbour(member_, pressed(ibRight) ? 1 : -1);
    view_.SetupFor(*host_.Party().MemberAt(member_), member_);
    FadeIn(20);
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    view_.Release();
    gold_.SetupAndRefresh(0, 208, false, 32, 88);
    backToMain();
  }
}

void TLcfMenuScene::endGameFrame() {
  end_.Update();
  if (pressed(ibDecision)) {
    play(ssDecision);
    if (end_.CursorIndex == 0) {
      host_.System().FadeOutMusic(400);
      leaveMenu(4);
      // Asked for last, after leaveMenu has reset the windows and set the scene.
      host_.RequestReset();
    } else {
      end_.Release();
      backToMain();
    }
  } else if (pressed(ibCancel)) {
    play(ssCancel);
    end_.Release();
    backToMain();
  }
}

void TLcfMenuScene::openOrder() {
  openSubScreen(ssOrder, [this] { sort_.StartOver(); });
}

// Releases sort_, so the new order must have been copied into the party before this is called.
void TLcfMenuScene::finishOrder() {
  status_.Release();
  sort_.Release();
  backToMain();
}

void TLcfMenuScene::orderFrame() {
  sort_.Update();
  if (sort_.ConfirmationOpen()) {
    sort_.Confirmation.Update();
    if (pressed(ibDecision) && sort_.Confirmation.CursorIndex == 0) {
      play(ssDecision);
      TLcfgPartyInfo& party = host_.Party();
      while (party.MemberCount() > 0) party.RemoveMember(party.Members.back());
      // The party was emptied above and is refilled in the chosen order. The order is held by
      // sort_, so emptying the party does not lose it.
      for (int32_t place = 0; place < sort_.Placed(); ++place) party.AddMember(sort_.NewOrder()[static_cast<size_t>(place)]);
      // The first member may be a different one now, so the hero's picture is renewed.
      host_.RefreshHeroGraphic();
      finishOrder();
    } else if (pressed(ibDecision) || pressed(ibCancel)) {
      play(ssCancel);
      sort_.StartOver();
    }
    // While the question is open, presses must not reach the sorting lists behind it.
    return;
  }
  if (pressed(ibDecision)) {
    if (!sort_.PlaceCursorLine()) {
      play(ssBuzzer);
      return;
    }
    play(ssDecision);
    // The question comes only once everyone is placed; a partial order would drop members when the
    // party is refilled.
    if (sort_.AllPlaced()) sort_.OpenConfirmation();
  } else if (pressed(ibCancel)) {
    // Cancel leaves the screen only while nobody is placed. Otherwise it takes back a placement
    // and stays.
    if (sort_.Placed() == 0) {
      finishOrder();
      return;
    }
    play(ssCancel);
    sort_.TakeBack();
  }
}

}  // namespace veldra
