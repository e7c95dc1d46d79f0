/*
 * Fills two scrolling lists, the party's items and an actor's skills, from the global game state.
 * Setup opens the upper windows first, then the list itself, sets ItemCount, activates, refreshes
 * and writes the help line. Entries are looked up again by index whenever a cell is drawn, so no
 * copy of the inventory or skills is kept here. Update, Draw and Release pass through the base
 * window and carry the help line along.
 */
#include "ui/ListWindows.h"

#include <cstdio>
#include <string>

#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {
constexpr int32_t kLevelTerm = 128, kHpTerm = 129, kSpTerm = 130;
constexpr int32_t kUnavailable = 3;

std::string formatted(const char* format, int32_t value) {
  // snprintf cuts a longer result to 31 characters and still ends it with a zero.
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}
}  // namespace

// ---------------------------------------------------------------------------
// TLcfItemWindow

TLcfItemWindow::TLcfItemWindow(TWindowHost& host) : TLcfWindow(host), help_(host) { Columns = 2; }

// The help line takes the top 32 pixels and the list the other 208 of the 240-pixel screen.
// ShowHelp comes last because it reads the item under the cursor.
void TLcfItemWindow::SetupForParty() {
  help_.SetupAndRefresh(0, 0, false, 32, 320);
  Columns = 2;
  Setup(0, 32, false, 208, 320);
  ItemCount = GameParty().ItemKindCount();
  SetActive(true);
  Refresh();
  ShowHelp();
}

int32_t TLcfItemWindow::SelectedItem() const { return GameParty().ItemAt(CursorIndex); }

void TLcfItemWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const TLcfgPartyInfo& party = GameParty();
  const int32_t id = party.ItemAt(index);
  // Id 0 means no entry at this index, and the cell stays blank.
  if (id == 0) return;
  const int32_t colour = party.IsItemUsable(id) ? 0 : kUnavailable;
  DrawText(x, y, false, colour, GameDataBase().Items.Get(id).Name);
  DrawText(x + 120, y, false, colour, formatted(": %2d", party.ItemCountAt(index)));
}

void TLcfItemWindow::ShowHelp() {
  const int32_t id = SelectedItem();
  help_.SetText(id ? GameDataBase().Items.Get(id).Description : std::string());
}

void TLcfItemWindow::Update() {
  TLcfWindow::Update();
  // The base update runs first, so the help text follows the cursor position it leaves. During the
  // opening and closing squeeze the help line is left alone.
  if (IsReady()) ShowHelp();
}

void TLcfItemWindow::Draw() {
  help_.Draw();
  TLcfWindow::Draw();
}

void TLcfItemWindow::Release() {
  TLcfWindow::Release();
  help_.Release();
}

// ---------------------------------------------------------------------------
// TLcfSkillWindow

TLcfSkillWindow::TLcfSkillWindow(TWindowHost& host) : TLcfWindow(host), help_(host), info_(host) { Columns = 2; }

TLcfgPlayerItem& TLcfSkillWindow::actor() const { return GameActors().ActorById(actor_); }

// The actor id is stored first because actor() and the cell drawing look the actor up through it.
// The info line is written once, so a later change of HP or SP shows there after another call.
void TLcfSkillWindow::SetupForActor(int32_t actorId) {
  actor_ = actorId;
  help_.SetupAndRefresh(0, 0, false, 32, 320);
  info_.SetupAndRefresh(0, 32, false, 32, 320);
  const TLcfgPlayerItem& a = actor();
  const TLcfVocabulary& words = GameDataBase().Vocabulary;
  info_.DrawText(8, 8, true, 0, a.GetName());
  info_.DrawText(88, 8, true, 1, words.Term(kLevelTerm));
  info_.DrawText(100, 8, true, 0, formatted("%2d", a.Level));
  info_.DrawText(132, 8, true, a.GetConditionColour(), a.GetConditionLabel());
  info_.DrawText(186, 8, true, 1, words.Term(kHpTerm));
  // Four characters of 6 pixels end at 198 + 24 = 222, exactly where the slash of the maximum
  // begins.
  info_.DrawText(198, 8, true, a.HpColour(), formatted("%4d", a.Hp));
  info_.DrawText(222, 8, true, 0, formatted("/%4d", a.GetMaxHp()));
  info_.DrawText(258, 8, true, 1, words.Term(kSpTerm));
  info_.DrawText(270, 8, true, a.SpColour(), formatted("%3d", a.Sp));
  info_.DrawText(288, 8, true, 0, formatted("/%3d", a.GetMaxSp()));

  Columns = 2;
  Setup(0, 64, false, 176, 320);
  ItemCount = a.SkillCount();
  SetActive(true);
  Refresh();
  ShowHelp();
}

// An actor_ of 0 means no setup has happened yet, and the actor lookup is skipped.
int32_t TLcfSkillWindow::SelectedSkill() const { return actor_ ? actor().SkillAt(CursorIndex) : 0; }

void TLcfSkillWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const TLcfgPlayerItem& a = actor();
  const int32_t id = a.SkillAt(index);
  if (id == 0) return;
  const TLcfSkillItem& skill = GameDataBase().Skills.Get(id);
  const int32_t colour = a.CanUseSkill(id) ? 0 : kUnavailable;
  DrawText(x, y, false, colour, skill.Name);
  DrawText(x + 120, y, false, colour, formatted("-%3d", a.SkillCost(skill)));
}

void TLcfSkillWindow::ShowHelp() {
  const int32_t id = SelectedSkill();
  help_.SetText(id ? GameDataBase().Skills.Get(id).Description : std::string());
}

void TLcfSkillWindow::Update() {
  TLcfWindow::Update();
  if (IsReady()) ShowHelp();
}

void TLcfSkillWindow::Draw() {
  help_.Draw();
  info_.Draw();
  TLcfWindow::Draw();
}

void TLcfSkillWindow::Release() {
  TLcfWindow::Release();
  help_.Release();
  info_.Release();
}

}  // namespace veldra
