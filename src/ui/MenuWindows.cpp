/*
 * Builds the menu's windows from the party, actor and database globals and writes their texts at
 * fixed pixel positions. A setup method sizes a window, sets its item count and draws it; compound
 * windows own their side windows and pass Draw and Release on to them. Texts reach the picture
 * either through Contents on a refresh or at once through DrawText with its refresh flag set.
 * Faces are the exception: they go straight onto the screen after the window's picture. The order
 * screen edits two id arrays that its name lists read by reference, so a refresh is enough to show
 * a change.
 */
#include "ui/MenuWindows.h"

#include <algorithm>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "game/GameGlobals.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace veldra {

namespace {

// Vocabulary entries of the menu's labels.
constexpr int32_t kLongLevelTerm = 123, kLongHpTerm = 124, kLongSpTerm = 125, kExpTerm = 127;
constexpr int32_t kLevelTerm = 128, kHpTerm = 129, kSpTerm = 130;
// The order must match parameters(): index 2 there is spirit, and its label is 132 + 2 = 134.
constexpr int32_t kFirstParameterTerm = 132;  // attack; defense, spirit, agility follow
constexpr int32_t kWeaponTerm = 136, kShieldTerm = 137;  // armour, helmet, accessory follow at 138..140
constexpr int32_t kLabel = 1;

std::string formatted(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

const std::string& term(int32_t id) { return GameDataBase().Vocabulary.Term(id); }

// "experience/next level", or dashes at the last level.
std::string experienceText(const TLcfgPlayerItem& actor) {
  // Past the last level there is no next threshold to ask for. The dashes have the same 15
  // characters as the two seven-digit fields, so the columns stay in line.
  if (actor.Level >= actor.GetMaxLevel()) return "-------/-------";
  char text[40];
  std::snprintf(text, sizeof text, "%7d/%7d", actor.Exp, actor.ExpForLevel(actor.Level + 1));
  return text;
}

// Callers pair index p with label kFirstParameterTerm + p, so a change of order here has to be
// made in the labels too.
std::array<int32_t, 4> parameters(const TLcfgPlayerItem& actor) {
  return {actor.GetAttack(), actor.GetDefense(), actor.GetSpirit(), actor.GetAgility()};
}

}  // namespace

// ---------------------------------------------------------------------------
// TLcfMemberWindow

void TLcfMemberWindow::setupMembers(int32_t x, int32_t width, int32_t cursorWidth) {
  Setup(x, 0, false, 240, width);
  const int32_t members = GameParty().MemberCount();
  // Four rows of 58 and the 8-pixel top margin fill the height: 4 * 58 + 8 = 240. The cursor
  // covers the three 16-pixel text lines, 48 pixels, which leaves a gap of 10 between rows.
  RowHeight = 58;
  LeftMargin = 64;
  CursorWidth = cursorWidth;
  CursorHeight = 48;
  // An empty party still gets one row, while ItemCount stays 0 and no cursor is drawn.
  VisibleRows = std::max(members, 1);
  ItemCount = members;
  Refresh();
}

// The loop runs over the party and not over ItemCount, because the target window sets ItemCount to
// 1 while still showing all members. The texts go into Contents only, so the whole sheet is then
// copied to Picture, and the cursor is drawn after that copy.
void TLcfMemberWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPartyInfo& party = GameParty();
  for (int32_t m = 0; m < party.MemberCount(); ++m) drawMember(*party.MemberAt(m), 58 * m + 8);
  Picture.CopySheet(0, 0, {0, 0, Width, Height}, Contents);
  if (ItemCount > 0) DrawItem(CursorIndex, true);
}

// The faces are not part of Picture, so they have to be drawn again on each call. Their y matches
// the text rows: member 2 is at Y + 58 * 2 + 8 = Y + 124.
void TLcfMemberWindow::Draw() {
  TLcfWindow::Draw();
  if (!IsOpen()) return;
  TLcfgPartyInfo& party = GameParty();
  for (int32_t m = 0; m < party.MemberCount(); ++m)
    party.DrawFace(m, host_.Screen(), faceX(*party.MemberAt(m)), Y + 58 * m + 8);
}

// CursorIndex is taken as the party position. After ShapeForAll or ShapeForOne it is 0, so this
// gives the first member whichever row the cursor frames.
TLcfgPlayerItem* TLcfMemberWindow::Member() const { return GameParty().MemberAt(CursorIndex); }

void TLcfMenuStatusWindow1::drawMember(const TLcfgPlayerItem& a, int32_t y) {
  DrawText(64, y, false, 0, a.GetName());
  DrawText(152, y, false, 0, a.GetTitle());
  DrawText(64, y + 16, false, kLabel, term(kLevelTerm));
  DrawText(76, y + 16, false, 0, formatted("%2d", a.Level));
  DrawText(106, y + 16, false, a.GetConditionColour(), a.GetConditionLabel());
  DrawText(158, y + 16, false, kLabel, term(kHpTerm));
  DrawText(158, y + 32, false, kLabel, term(kSpTerm));
  // Fifteen characters of 6 pixels end at 64 + 90 = 154, just short of the SP label at 158.
  DrawText(64, y + 32, false, 0, experienceText(a));
  DrawText(170, y + 16, false, a.HpColour(), formatted("%4d", a.Hp));
  DrawText(170, y + 32, false, a.SpColour(), formatted("%4d", a.Sp));
  DrawText(194, y + 16, false, 0, formatted("/%4d", a.GetMaxHp()));
  DrawText(194, y + 32, false, 0, formatted("/%4d", a.GetMaxSp()));
}

// A member with Row 1, which the status screen labels "Back", has the face 8 pixels further right.
int32_t TLcfMenuStatusWindow1::faceX(const TLcfgPlayerItem& actor) const { return X + (actor.Row == 1 ? 12 : 4); }

// ---------------------------------------------------------------------------
// TLcfMenuStatusWindow2

TLcfMenuStatusWindow2::TLcfMenuStatusWindow2(TWindowHost& host)
    : TLcfMemberWindow(host), nameHeader_(host), countHeader_(host) {}

// The two headers are stacked in the left 136 pixels and the members take the other 184. The
// headers open empty; their texts are written through NameHeader and CountHeader.
void TLcfMenuStatusWindow2::SetupParty() {
  nameHeader_.SetupAndRefresh(0, 0, false, 32, 136);
  countHeader_.SetupAndRefresh(0, 32, false, 32, 136);
  setupMembers(136, 184, 112);
}

// The old cursor is taken off before its index and size change, since DrawItem works from the
// current values. One item then spans the party: for three members the height is 58 * 3 - 10 =
// 164, the last row's gap left out.
void TLcfMenuStatusWindow2::ShapeForAll() {
  DrawItem(CursorIndex, false);
  ItemCount = 1;
  CursorIndex = 0;
  CursorHeight = 58 * GameParty().MemberCount() - 10;
  Refresh();
}

// The single item is moved to the member's row through TopMargin: member 2 gives 124, the same y
// at which its texts are drawn. CursorHeight is not set here, so the 48 from setupMembers must
// still be in place, with no ShapeForAll in between.
void TLcfMenuStatusWindow2::ShapeForOne(int32_t member) {
  DrawItem(CursorIndex, false);
  ItemCount = 1;
  CursorIndex = 0;
  TopMargin = 58 * member + 8;
  Refresh();
}

void TLcfMenuStatusWindow2::drawMember(const TLcfgPlayerItem& a, int32_t y) {
  DrawText(64, y, false, 0, a.GetName());
  DrawText(64, y + 16, false, kLabel, term(kLevelTerm));
  DrawText(76, y + 16, false, 0, formatted("%2d", a.Level));
  DrawText(64, y + 32, false, a.GetConditionColour(), a.GetConditionLabel());
  DrawText(110, y + 16, false, kLabel, term(kHpTerm));
  DrawText(122, y + 16, false, a.HpColour(), formatted("%4d", a.Hp));
  DrawText(146, y + 16, false, 0, formatted("/%4d", a.GetMaxHp()));
  DrawText(110, y + 32, false, kLabel, term(kSpTerm));
  // SP has three digits here against four for HP; starting at 128 instead of 122, both end at 146,
  // where the maximum begins.
  DrawText(128, y + 32, false, a.SpColour(), formatted("%3d", a.Sp));
  DrawText(146, y + 32, false, 0, formatted("/%4d", a.GetMaxSp()));
}

void TLcfMenuStatusWindow2::Draw() {
  nameHeader_.Draw();
  countHeader_.Draw();
  TLcfMemberWindow::Draw();
}

void TLcfMenuStatusWindow2::Release() {
  TLcfMemberWindow::Release();
  nameHeader_.Release();
  countHeader_.Release();
}

// ---------------------------------------------------------------------------
// TLcfTeleportWindow

void TLcfTeleportWindow::SetupLines(std::vector<std::string> lines) {
  // The lines are stored before Refresh because DrawItemContent reads them from here.
  lines_ = std::move(lines);
  Columns = 2;
  Setup(0, 160, false, 80, 320);
  ItemCount = static_cast<int32_t>(lines_.size());
  Refresh();
  SetActive(true);
}

void TLcfTeleportWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  // A cell without a line stays blank, as the right one of the last row does when the number of
  // lines is odd.
  if (index >= 0 && index < static_cast<int32_t>(lines_.size())) DrawText(x, y, false, 0, lines_[index]);
}

// ---------------------------------------------------------------------------
// The equipment windows

void TLcfEquipSubWindow1::Show(const TLcfgPlayerItem& actor) {
  Refresh();
  DrawText(8, 8, true, 0, actor.GetName());
  // These values are what ShowPreview compares with, so Show must run while the actor still wears
  // the real equipment.
  old_ = parameters(actor);
  for (int32_t p = 0; p < 4; ++p) {
    DrawText(8, 24 + 16 * p, true, kLabel, term(kFirstParameterTerm + p));
    DrawText(56, 24 + 16 * p, true, 0, formatted("%4d", old_[p]));
    DrawText(80, 24 + 16 * p, true, kLabel, "->");
  }
}

// The actor passed in must already carry the equipment to be previewed; nothing is put on here.
// Calling with `shown` false clears the old preview and stops.
void TLcfEquipSubWindow1::ShowPreview(const TLcfgPlayerItem& actor, bool shown) {
  // The column is cleared first, in the contents and on the picture.
  const TRect column{92, 24, Width - 8, 24 + 16 * 4};
  // With the window 124 wide the column runs from 92 to 116, just the four characters of a value.
  Contents.FillIndex(column, 0);
  Picture.CopySheet(column.Left, column.Top, column, Background);
  if (!shown) return;
  const std::array<int32_t, 4> now = parameters(actor);
  for (int32_t p = 0; p < 4; ++p) {
    // Colour 2 marks a gain, 3 a loss and 0 no change: 40 before and 45 now is drawn in 2.
    const int32_t colour = now[p] > old_[p] ? 2 : now[p] < old_[p] ? 3 : 0;
    DrawText(92, 24 + 16 * p, true, colour, formatted("%4d", now[p]));
  }
}

void TLcfEquipSubWindow2::SetupAt(int32_t x, int32_t y, const TLcfgPlayerItem& actor) {
  Setup(x, y, false, 96, 196);
  Show(actor);
}

void TLcfEquipSubWindow2::Show(const TLcfgPlayerItem& actor) {
  // Only the pointer is kept, and cells read the actor when they are drawn, so the actor must
  // outlive its use here. It is set before Refresh for the same reason.
  actor_ = &actor;
  ItemCount = 5;
  Refresh();
  if (CursorVisible) DrawItem(CursorIndex, true);
}

void TLcfEquipSubWindow2::DrawItemContent(int32_t x, int32_t y, int32_t slot) {
  if (!actor_) return;
  // Slots 0 to 4 map to labels 136 to 140. Slot 1 is the shield, but takes the weapon label again
  // for an actor with two weapons.
  int32_t label = kWeaponTerm + slot;
  if (slot == 1) label = actor_->TwoWeapons ? kWeaponTerm : kShieldTerm;
  DrawText(x, y, false, kLabel, term(label));
  if (const int32_t item = actor_->GetEquipment(slot)) DrawText(x + 60, y, false, 0, GameDataBase().Items.Get(item).Name);
}

TLcfEquipWindow::TLcfEquipWindow(TWindowHost& host) : TLcfWindow(host), Help(host), Parameters(host), Slots(host) {
  Columns = 2;
}

// Actor and Slot are set before RefreshList and ShowHelp, which both depend on them. Slots is
// activated before ShowHelp, so the first help text is that of the item worn in slot 0. Saved
// keeps a copy of the equipment as it stood at this point, and -1 in PreviewCursor matches no list
// index.
void TLcfEquipWindow::SetupFor(TLcfgPlayerItem& actor) {
  Actor = &actor;
  Slot = 0;
  Saved = actor.Equipment;
  PreviewCursor = -1;
  Help.SetupAndRefresh(0, 0, false, 32, 320);
  Parameters.Setup(0, 32, false, 96, 124);
  Parameters.Show(actor);
  Slots.SetupAt(124, 32, actor);
  Slots.SetActive(true);
  Columns = 2;
  Setup(0, 128, false, 112, 320);
  RefreshList();
  ShowHelp();
}

// Slot is kept, so the new actor's candidates are for the same place. The help line keeps its old
// text until ShowHelp is called.
void TLcfEquipWindow::ChangeActor(TLcfgPlayerItem& actor) {
  Actor = &actor;
  Saved = actor.Equipment;
  Parameters.Show(actor);
  Slots.Show(actor);
  RefreshList();
}

// The cursor and scroll position go back to the top because the new list may be shorter than the
// last. Locked equipment gives an empty list, whatever the party carries.
void TLcfEquipWindow::RefreshList() {
  TopRow = 0;
  CursorIndex = 0;
  ItemCount = Actor->LockedEquipment ? 0 : Actor->CountEquipCandidates(Slot);
  Refresh();
}

int32_t TLcfEquipWindow::Candidate() const { return Actor->EquipCandidateAt(Slot, CursorIndex); }

void TLcfEquipWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  const int32_t item = Actor->EquipCandidateAt(Slot, index);
  if (item == 0) return;  // the empty line takes the item off
  DrawText(x, y, false, 0, GameDataBase().Items.Get(item).Name);
  DrawText(x + 120, y, false, 0, formatted(": %2d", GameParty().CountItem(item)));
}

void TLcfEquipWindow::ShowHelp() {
  // While the slots have the cursor, the worn item is described; otherwise the candidate is. An
  // empty list gives 0, and so an empty help line, without asking for a candidate.
  const int32_t item = Slots.Active ? Actor->GetEquipment(Slot) : (ItemCount > 0 ? Candidate() : 0);
  Help.SetText(item ? GameDataBase().Items.Get(item).Description : std::string());
}

// The side windows are drawn and released with the list. Update is not overridden, so updating
// this window does not update them.
void TLcfEquipWindow::Draw() {
  Help.Draw();
  Parameters.Draw();
  Slots.Draw();
  TLcfWindow::Draw();
}

void TLcfEquipWindow::Release() {
  TLcfWindow::Release();
  Help.Release();
  Parameters.Release();
  Slots.Release();
}

// ---------------------------------------------------------------------------
// TLcfEndWindow

void TLcfEndWindow::SetupTexts(const std::string& question, const std::string& yes, const std::string& no) {
  // Each byte of text takes 6 pixels, plus a margin of 8 on both sides. A question of 20 bytes
  // gives 136, and its left edge is 160 - 68 = 92, centred on the 320-pixel screen.
  const int32_t w = 6 * static_cast<int32_t>(question.size()) + 16;
  question_.SetupAndRefresh(160 - w / 2, 72, false, 32, w);
  question_.DrawText(8, 8, true, 0, question);
  // The longer answer sets the width, so both fit in one box.
  const int32_t w2 = 6 * static_cast<int32_t>(std::max(yes.size(), no.size())) + 16;
  SetupAndRefresh(160 - w2 / 2, 120, false, 48, w2);
  ItemCount = 2;
  // The answers are drawn after the refresh and are not stored, so a later Refresh has no text
  // here to write them from.
  DrawText(8, 8, true, 0, yes);
  DrawText(8, 24, true, 0, no);
  SetActive(true);
}

void TLcfEndWindow::Draw() {
  question_.Draw();
  TLcfWindow::Draw();
}

void TLcfEndWindow::Release() {
  TLcfWindow::Release();
  question_.Release();
}

// ---------------------------------------------------------------------------
// TLcfStatusViewWindow

TLcfStatusViewWindow::TLcfStatusViewWindow(TWindowHost& host)
    : TLcfWindow(host), hp_(host), abilities_(host), equipment_(host) {}

// The left column is 124 wide; the three windows beside it are 196 wide and 64, 80 and 96 high,
// together the full 240. Apart from the equipment, texts are written once, so changed values need
// another call.
void TLcfStatusViewWindow::SetupFor(TLcfgPlayerItem& a, int32_t slot) {
  slot_ = slot;
  SetupAndRefresh(0, 0, false, 208, 124);
  DrawText(92, 8, true, 0, a.Row == 1 ? "Back" : "Frnt");
  DrawText(8, 56, true, kLabel, "Name");
  DrawText(44, 72, true, 0, a.GetName());
  DrawText(8, 88, true, kLabel, "Class");
  // With no class, or an id the database does not hold, the line under the heading stays empty.
  if (a.GetClassId() > 0)
    if (const TLcfJobItem* job = GameDataBase().Classes.Find(a.GetClassId())) DrawText(44, 104, true, 0, job->Name);
  DrawText(8, 120, true, kLabel, "Title");
  DrawText(44, 136, true, 0, a.GetTitle());
  DrawText(8, 152, true, kLabel, "Condition");
  DrawText(44, 168, true, a.GetConditionColour(), a.GetConditionLabel());
  DrawText(8, 184, true, kLabel, term(kLongLevelTerm));
  DrawText(74, 184, true, 0, formatted("%2d", a.Level));

  hp_.SetupAndRefresh(124, 0, false, 64, 196);
  hp_.DrawText(8, 8, true, kLabel, term(kLongHpTerm));
  hp_.DrawText(8, 24, true, kLabel, term(kLongSpTerm));
  hp_.DrawText(8, 40, true, kLabel, term(kExpTerm));
  hp_.DrawText(74, 8, true, a.HpColour(), formatted("%4d", a.Hp));
  hp_.DrawText(98, 8, true, 0, formatted("/%7d", a.GetMaxHp()));
  hp_.DrawText(74, 24, true, a.SpColour(), formatted("%4d", a.Sp));
  hp_.DrawText(98, 24, true, 0, formatted("/%7d", a.GetMaxSp()));
  // The experience text ends at 56 + 15 * 6 = 146, in line with the maxima above, which end at 98
  // + 8 * 6 = 146.
  hp_.DrawText(56, 40, true, 0, experienceText(a));

  abilities_.SetupAndRefresh(124, 64, false, 80, 196);
  const std::array<int32_t, 4> values = parameters(a);
  for (int32_t p = 0; p < 4; ++p) {
    abilities_.DrawText(8, 8 + 16 * p, true, kLabel, term(kFirstParameterTerm + p));
    abilities_.DrawText(74, 8 + 16 * p, true, 0, formatted("%4d", values[p]));
  }
  equipment_.SetupAt(124, 144, a);
}

void TLcfStatusViewWindow::Update() {
  TLcfWindow::Update();
  hp_.Update();
  abilities_.Update();
  equipment_.Update();
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  hp_.Draw();
  abilities_.Draw();
  equipment_.Draw();
  // The face is drawn after the window so that it lies on top of it. A negative slot shows no
  // face.
  if (IsOpen() && slot_ >= 0) GameParty().DrawFace(slot_, host_.Screen(), X + 8, Y + 8);
}

void TLcfStatusViewWindow::Release() {
  TLcfWindow::Release();
  hp_.Release();
  abilities_.Release();
  equipment_.Release();
}

// ---------------------------------------------------------------------------
// The order windows

void TLcfActorNameWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  // An id of 0 leaves the line blank instead of closing the gap, so the other names keep their
  // lines.
  if (index < 0 || index >= 4 || ids_[static_cast<size_t>(index)] == 0) return;
  DrawText(x, y, false, 0, GameActors().ActorById(ids_[static_cast<size_t>(index)]).GetName());
}

// Both name lists hold references to arrays of this object. The base is built before remaining_
// exists, but it only binds the reference and reads nothing yet. Second needs order_ in the same
// way.
TLcfSortWindow::TLcfSortWindow(TWindowHost& host)
    : TLcfActorNameWindow(host, remaining_), Second(host, order_), Confirmation(host) {}

// Gives the same start for a first opening and for a redo, since the arrays, the count and the
// question are all reset. At most four members are taken, the size of the arrays. The arrays are
// filled before ShowNames draws from them.
void TLcfSortWindow::StartOver() {
  const TLcfgPartyInfo& party = GameParty();
  members_ = std::min(party.MemberCount(), 4);
  remaining_.fill(0);
  order_.fill(0);
  from_.fill(0);
  for (int32_t m = 0; m < members_; ++m) remaining_[static_cast<size_t>(m)] = party.Members[static_cast<size_t>(m)];
  placed_ = 0;
  Confirmation.Release();
  Second.Setup(164, 48, false, 80, 88);
  Second.ItemCount = members_;
  Setup(68, 48, false, 80, 88);
  ItemCount = members_;
  ShowNames();
  SetActive(true);
}

bool TLcfSortWindow::PlaceCursorLine() {
  const size_t line = static_cast<size_t>(CursorIndex);
  if (line >= remaining_.size() || remaining_[line] == 0 || placed_ >= members_) return false;
  order_[static_cast<size_t>(placed_)] = remaining_[line];
  from_[static_cast<size_t>(placed_)] = CursorIndex;
  remaining_[line] = 0;
  ++placed_;
  ShowNames();
  return true;
}

bool TLcfSortWindow::TakeBack() {
  if (placed_ == 0) return false;
  --placed_;
  const size_t place = static_cast<size_t>(placed_);
  remaining_[static_cast<size_t>(from_[place])] = order_[place];
  order_[place] = 0;
  ShowNames();
  return true;
}

// The list's cursor is hidden so that the question has the only one. Whether all members are
// placed is not checked here; AllPlaced tells the caller.
void TLcfSortWindow::OpenConfirmation() {
  SetCursorVisible(false);
  Confirmation.SetupAndRefresh(120, 144, false, 48, 80);
  Confirmation.ItemCount = 2;
  Confirmation.DrawText(8, 8, true, 0, "Confirm");
  Confirmation.DrawText(8, 24, true, 0, "Redo");
  Confirmation.SetActive(true);
}

void TLcfSortWindow::ShowNames() {
  Second.Refresh();
  Refresh();
  // The cursor is drawn again after the refresh has rebuilt the list.
  DrawItem(CursorIndex, true);
}

// Both name lists are updated together; Confirmation gets no update from here.
void TLcfSortWindow::Update() {
  TLcfWindow::Update();
  Second.Update();
}

void TLcfSortWindow::Draw() {
  TLcfWindow::Draw();
  Second.Draw();
  Confirmation.Draw();
}

void TLcfSortWindow::Release() {
  TLcfWindow::Release();
  Second.Release();
  Confirmation.Release();
}

}  // namespace veldra
