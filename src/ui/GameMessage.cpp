/*
 * Types event texts into a window frame by frame and then waits for the player's answer.
 * OpenMessage places the window and clears the state, so lines, choices and result fields must be
 * set after it. AddLine stores text whose variables and names are already filled in, while colour,
 * speed and pause codes stay in it for typing. Once the window is fully open, Update walks the
 * stored lines through line_ and pos_, letting typeControlCodes run before typeCharacters. After
 * the last line finishTyping activates the choices, and later frames go to answer, which writes
 * the result and closes the window.
 */
#include "ui/GameMessage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "input/MultiInput.h"
#include "game/GR_System.h"

namespace veldra {

namespace {

constexpr int32_t kMaxLines = 4;
// More digits than this would not fit an int32 value.
constexpr int32_t kMaxDigits = 9;
// Stands for a narrow space in a prepared line. typeCharacters advances 6 pixels per byte and then
// takes 3 back for each of these.
constexpr uint8_t kNarrowSpace = 1;

// The cast matters because std::tolower is undefined for negative values, which the bytes of
// two-byte characters may be where char is signed.
int32_t lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// The number in square brackets at `pos` (just after a code letter): the
// longest prefix of the collected characters that is an integer, -1 when none
// or when no "[" follows. `pos` moves past the "]", or to the end of the text
// when the bracket is never closed.
int32_t bracketNumber(const std::string& text, size_t& pos) {
  // Without a bracket `pos` stays where it is, so the text after the code letter is kept.
  if (pos >= text.size() || text[pos] != '[') return -1;
  const size_t close = text.find(']', pos + 1);
  const size_t end = close == std::string::npos ? text.size() : close;
  int64_t value = 0;
  bool negative = false, digits = false;
  size_t i = pos + 1;
  if (i < end && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  for (; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int64_t next = value * 10 + (text[i] - '0');
    // The 64-bit value is tested before it is taken over, so a digit that would overflow ends the
    // number: "[2147483648]" gives 214748364. A minus allows one more, so INT32_MIN can still be
    // read.
    if (next > int64_t{INT32_MAX} + (negative ? 1 : 0)) break;
    value = next;
    digits = true;
  }
  // The whole bracket is skipped even when the number ended early: "[12ab]" gives 12 and goes on
  // after the "]".
  pos = close == std::string::npos ? text.size() : close + 1;
  if (!digits) return -1;
  return static_cast<int32_t>(negative ? -value : value);
}

// Gives 1 for zero or less. The result fits an int32 up to n = 9, and stepDigit stays below that
// because Digits is capped at kMaxDigits.
int32_t powerOfTen(int32_t n) {
  int32_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

}  // namespace

// A page break and an empty pool both come back as "", so a caller that must tell them apart
// checks Count first, as FeedFromPool does.
std::string TLcfMessagePool::Pop() {
  if (texts_.empty()) return {};
  std::string text = std::move(texts_.front());
  texts_.pop_front();
  return text;
}

// The gold window gets functions instead of values, so its Refresh reads the party's gold and the
// currency word at that moment.
TLcfMessageWindow::TLcfMessageWindow(TMessageHost& host)
    : TLcfWindow(host),
      msgHost_(host),
      gold_(std::make_unique<TLcfGoldWindow>(
          host, [&host] { return host.Party().Gold; }, [&host] { return host.CurrencyWord(); })) {}

bool TLcfMessageWindow::faceOnLeft() {
  const TLcfgSystem& system = msgHost_.System();
  return system.FaceShown() && system.FaceRight == 0;
}

// Must run after Setup: it needs the new Width and replaces the margins and ItemCount that Setup
// filled in. ItemCount has to be 0 here because AddChoice and finishTyping take a positive count
// as a sign of choices.
void TLcfMessageWindow::clearText() {
  Lines.clear();
  Columns = 1;
  ColumnWidth = Width;
  ItemCount = 0;
  LeftMargin = 14;
  CursorWidth = Width - 28;
  line_ = pos_ = lineX_ = 0;
  instant_ = false;
  numberActive_ = false;
  TextColor = 0;
  Speed = 1;
  WaitFrames = 0;
  WaitForKey = false;
  AutoClose = false;
  CancelChoice = 0;
  ResultTarget = TResultTarget();
  NumberValue = 0;
  Digits = 0;
  NumberVariable = 0;
  InnMode = false;
  InnPrice = 0;
}

void TLcfMessageWindow::OpenMessage() {
  Columns = 1;
  if (!msgHost_.SceneIsField()) {
    Position = 0;
    Setup(0, 0, false, 80, 320);
  } else {
    const TLcfgSystem& system = msgHost_.System();
    // A damaged save may hold any number; the window stays on the screen.
    Position = std::clamp(system.MessagePosition, 0, 2);
    // A window meant for the middle moves away from the hero's half of the screen. One meant for
    // the top or bottom goes to the end farther from the hero, but keeps its place for a y from
    // 113 to 151. With Position 2 and the hero at y 200 it goes to the top.
    if (system.MessageAvoidHero) {
      const int32_t heroY = msgHost_.HeroScreenY();
      if (Position == 1)
        Position = heroY >= 120 ? 0 : 2;
      else if (heroY <= 112)
        Position = 2;
      else if (heroY > 151)
        Position = 0;
    }
    // Position 0, 1 or 2 gives y 0, 80 or 160. While WasOpen is set, the next message appears
    // fully open instead of repeating the opening animation.
    Setup(0, 80 * Position, !WasOpen, 80, 320);
    WasOpen = true;
    // The frame has to go from Background as well, because Refresh and DrawItem rebuild Picture
    // from it and would bring the frame back.
    if (system.MessageTransparency == 1) {
      Picture.FillIndex(Picture.Bounds(), 0);
      Background.FillIndex(Background.Bounds(), 0);
    }
  }
  clearText();
}

// A height of 32 leaves room for one row: (32 - 16) / 16 = 1, and the same with rows of 15.
void TLcfMessageWindow::ResetForBattle() {
  Position = 0;
  Columns = 1;
  Setup(0, 0, false, 32, 320);
  clearText();
}

void TLcfMessageWindow::AddLine(const std::string& text) {
  if (LineCount() >= kMaxLines) return;
  // A "\$" that starts the message opens the gold window before typing begins. When the code is
  // typed later, ShowGold finds the window open and returns.
  if (Lines.empty() && text.size() >= 2 && text[0] == '\\' && text[1] == '$') ShowGold();

  // Variables and narrow spaces first, so that a variable's digits cannot form codes.
  std::string first;
  // Two passes let a variable supply an actor id: with variable 3 holding 5, "\n[\v[3]]" becomes
  // "\n[5]" here and actor 5's name in the second pass.
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char code = text[i + 1];
      if (lower(code) == 'v') {
        size_t pos = i + 2;
        const int32_t id = bracketNumber(text, pos);
        first += std::to_string(msgHost_.System().GetVariable(id));
        i = pos;
        continue;
      }
      if (code == '_') {
        first += static_cast<char>(kNarrowSpace);
        i += 2;
        continue;
      }
      if (code == '\\') {
        // The pair stays doubled through both passes, so that typeControlCodes can still tell a
        // literal backslash from the start of a code.
        first += "\\\\";
        i += 2;
        continue;
      }
    }
    // Copying whole characters keeps the second byte of a two-byte character from being read as a
    // backslash. The limit covers a last character that is cut short.
    const size_t length = std::min(static_cast<size_t>(msgHost_.CharacterLength(std::string_view(text).substr(i))),
                                   text.size() - i);
    first.append(text, i, length);
    i += length;
  }

  std::string line;
  for (size_t i = 0; i < first.size();) {
    if (first[i] == '\\' && i + 1 < first.size()) {
      if (lower(first[i + 1]) == 'n') {
        size_t pos = i + 2;
        const int32_t id = bracketNumber(first, pos);
        const TLcfgPlayerItem* leader = msgHost_.Party().MemberAt(0);
        // Id 0 means the party's first member. Without one, 0 is looked up as an actor id like
        // other numbers.
        line += id == 0 && leader ? leader->GetName() : msgHost_.Actors().ActorById(id).GetName();
        i = pos;
        continue;
      }
      if (first[i + 1] == '\\') {
        line += "\\\\";
        i += 2;
        continue;
      }
    }
    const size_t length = std::min(static_cast<size_t>(msgHost_.CharacterLength(std::string_view(first).substr(i))),
                                   first.size() - i);
    line.append(first, i, length);
    i += length;
  }
  Lines.push_back(std::move(line));
}

void TLcfMessageWindow::AddChoice(const std::string& text) {
  // A choice whose line does not fit is not offered either.
  if (LineCount() >= kMaxLines) return;
  // Measured before the line is added, so item 0 lies on the choice's own row: after two text
  // lines, 16 * 2 + 8 = 40.
  if (ItemCount == 0) TopMargin = 16 * LineCount() + 8;
  // Two spaces of 6 pixels start the text at x = 20 when no face shifts it, while the cursor box
  // starts at 14 - 4 = 10.
  AddLine("  " + text);
  ++ItemCount;
}

void TLcfMessageWindow::ShowGold() {
  if (!msgHost_.SceneIsField()) return;
  if (gold_->IsOpen() && gold_->CloseState == 0) return;
  // CloseState 1 means Close was called and no Update has followed, as between two messages in a
  // row. The window is then rebuilt fully open, so the closing and opening animations are not
  // seen.
  const bool justClosing = gold_->IsOpen() && gold_->CloseState == 1;
  if (justClosing) gold_->Release();
  gold_->SetupAndRefresh(232, Position == 0 ? 208 : 0, !justClosing, 32, 88);
}

bool TLcfMessageWindow::FeedFromPool(TLcfMessagePool& pool) {
  msgHost_.System().MessageInUse = 0;
  OpenMessage();
  bool added = false;
  // Empty texts before the first line are skipped, while one after a line is taken out and ends
  // the page. With "A", "B", "", "C" queued, one call shows A and B and the next shows C.
  while (pool.Count() > 0 && LineCount() <= 3) {
    const std::string text = pool.Pop();
    if (!text.empty()) {
      AddLine(text);
      added = true;
    } else if (LineCount() > 0) {
      break;
    }
  }
  if (!added) Close();
  return added;
}

// In battle the window vanishes at once. Elsewhere the base class plays the closing animation, and
// its Update calls Release at the end.
void TLcfMessageWindow::Close() {
  gold_->Close();
  if (msgHost_.SceneIsBattle())
    Release();
  else
    TLcfWindow::Close();
}

void TLcfMessageWindow::Release() {
  Lines.clear();
  line_ = pos_ = lineX_ = 0;
  numberActive_ = false;
  gold_->Release();
  WasOpen = false;
  TLcfWindow::Release();
}

void TLcfMessageWindow::DrawItemContent(int32_t x, int32_t y, int32_t index) {
  if (!numberActive_) return;
  char digits[16];
  // The precision pads with zeros, so with Digits 4 the value 42 becomes "0042" and `index` picks
  // one character of it.
  std::snprintf(digits, sizeof digits, "%.*d", Digits, NumberValue);
  DrawText(x, y, false, 0, std::string_view(digits + index, 1));
}

// Control codes at the position; true when the frame stops here.
bool TLcfMessageWindow::typeControlCodes(const std::string& text) {
  // A backslash that is the line's last byte has nothing after it to form a code, so it is left
  // for typeCharacters to draw.
  while (static_cast<size_t>(pos_) + 1 < text.size() && text[static_cast<size_t>(pos_)] == '\\') {
    const char code = text[static_cast<size_t>(pos_) + 1];
    size_t after = static_cast<size_t>(pos_) + 2;
    switch (lower(code)) {
      case 'c': {
        const int32_t color = bracketNumber(text, after);
        // A missing or out-of-range number leaves the colour as it was.
        if (color >= 0 && color < TLcfSystemGraphic::kColorCount) TextColor = color;
        pos_ = static_cast<int32_t>(after);
        continue;
      }
      case 's':
        // Without a number bracketNumber gives -1, which the clamp turns into speed 1. Like the
        // colour code, this one uses up no frame.
        Speed = std::clamp(bracketNumber(text, after), 1, 20);
        pos_ = static_cast<int32_t>(after);
        continue;
      case '\\':
        // The second backslash is drawn as a character.
        ++pos_;
        return false;
      case '!':
        WaitForKey = true;
        FrameCounter = 0;
        break;
      case '$':
        ShowGold();
        break;
      case '.':
        if (!instant_) WaitFrames = 15;
        break;
      case '|':
        if (!instant_) WaitFrames = 60;
        break;
      case '<':
        instant_ = false;
        break;
      case '>':
        instant_ = true;
        break;
      case '^':
        AutoClose = true;
        break;
      default:
        break;
    }
    // The position moves past the code before the frame ends, otherwise the same wait would start
    // again on the next pass.
    pos_ += 2;
    // A key wait holds the text even in instant mode.
    if (!instant_ || WaitForKey) {
      // The longer wait wins: at speed 5 a plain code waits 4 frames, but a "\." keeps its 15.
      if (!instant_) WaitFrames = std::max(WaitFrames, Speed - 1);
      return true;
    }
  }
  return false;
}

// Draws the next character or pair at the position and advances past it.
void TLcfMessageWindow::typeCharacters(const std::string& text, int32_t& length) {
  // `length` counts bytes, and a byte is 6 pixels wide, so a two-byte character advances lineX_ by
  // 12. At speed 1 two single-byte characters are drawn in one step.
  const std::string_view rest = std::string_view(text).substr(static_cast<size_t>(pos_));
  length = msgHost_.CharacterLength(rest);
  if (length == 1 && rest.size() >= 2 && msgHost_.CharacterLength(rest.substr(1)) == 1) {
    // A following backslash starts the next step (a code); "$" pairs with what
    // follows for the glyph code, and at speed 1 any two characters go together
    // except before a "$".
    const char first = rest[0], next = rest[1];
    if (next != '\\' && (first == '$' || (Speed == 1 && next != '$'))) length = 2;
  }
  // Never past the end of the line, whatever the bytes say.
  length = std::min<int32_t>(length, static_cast<int32_t>(rest.size()));
  const std::string_view t = rest.substr(0, static_cast<size_t>(length));

  const bool face = msgHost_.System().FaceShown();
  // Characters beyond the limit are not drawn, yet the position still advances so that the line
  // can end. Without a face the last start is 298 + 8 = 306, the same as 226 + 80 with a face on
  // the left.
  if (lineX_ <= (face ? 226 : 298))
    DrawText(lineX_ + (faceOnLeft() ? 80 : 8), 16 * line_ + 8, true, TextColor, t);
  pos_ += length;
  lineX_ += 6 * length;
  if (t == "$$") lineX_ -= 6;
  lineX_ -= 3 * static_cast<int32_t>(std::count(t.begin(), t.end(), static_cast<char>(kNarrowSpace)));
}

// Margin and cursor width are set before SetActive, which draws the cursor at once. WaitFrames
// then costs one more frame before answer can run.
void TLcfMessageWindow::finishTyping() {
  FrameCounter = 0;
  if (ItemCount > 0) {
    const TLcfgSystem& system = msgHost_.System();
    if (system.FaceShown()) {
      CursorWidth = Width - 100;
      LeftMargin = system.FaceRight == 0 ? 86 : 14;
    }
    SetActive(true);
  }
  WaitFrames = 1;
}

void TLcfMessageWindow::stepDigit(int32_t delta) {
  const int32_t unit = powerOfTen(Digits - 1 - CursorIndex);
  const int32_t digit = NumberValue / unit % 10;
  // The digit wraps without a carry, and the + 10 keeps the remainder from going negative. With 4
  // digits, value 190 and the cursor on index 2, the unit is 10 and a step up turns 9 into 0,
  // giving 100.
  NumberValue += ((digit + delta + 10) % 10 - digit) * unit;
  msgHost_.PlayCursorSound();
}

void TLcfMessageWindow::answer(uint32_t pressed) {
  const uint32_t decision = ButtonBit(ibDecision), cancel = ButtonBit(ibCancel);
  // The first call after typing only builds the input row. Columns equals ItemCount, so the base
  // class moves the cursor with left and right and leaves up and down to stepDigit.
  if (Digits > 0 && !numberActive_) {
    Digits = std::min(Digits, kMaxDigits);
    numberActive_ = true;
    Columns = Digits;
    ItemCount = Digits;
    LeftMargin = faceOnLeft() ? 92 : 20;
    TopMargin = 16 * LineCount() + 8;
    CursorWidth = 6;
    ColumnWidth = 12;
    SetActive(true);
    return;
  }
  if (numberActive_) {
    const uint32_t repeated = msgHost_.RepeatedButtons();
    if (repeated & ButtonBit(ibDown)) stepDigit(-1);
    if (repeated & ButtonBit(ibUp)) stepDigit(1);
    if (pressed & decision) {
      msgHost_.PlaySound(ssDecision);
      msgHost_.System().SetVariable(NumberVariable, NumberValue);
      Close();
    }
    return;
  }
  if (!Active) {
    if (AutoClose || (pressed & (decision | cancel))) Close();
    return;
  }
  if (pressed & decision) {
    // The first choice of an inn is refused while the gold is below the price, and the window
    // stays open for another choice.
    if (InnMode && CursorIndex == 0 && msgHost_.Party().Gold < InnPrice) {
      msgHost_.PlaySound(ssBuzzer);
      return;
    }
    msgHost_.PlaySound(ssDecision);
    ResultTarget.Write(static_cast<uint8_t>(CursorIndex));
    Close();
  } else if ((pressed & cancel) && CancelChoice > 0) {
    msgHost_.PlaySound(ssCancel);
    ResultTarget.Write(static_cast<uint8_t>(CancelChoice - 1));
    Close();
  }
}

void TLcfMessageWindow::Update() {
  if (IsOpen()) {
    TLcfWindow::Update();
    if (gold_->IsOpen()) gold_->Update();
  }
  // Typing and answers wait for the opening animation to end. The base Update has already moved
  // the cursor by now, so answer sees this frame's CursorIndex.
  if (!IsOpen() || OpenState != 8 || CloseState != 0) return;
  if (WaitFrames > 0) {
    --WaitFrames;
    return;
  }
  const uint32_t pressed = msgHost_.PressedButtons();
  if (WaitForKey) {
    // Text always follows a key wait, so the press cannot also answer below.
    if (!(pressed & (ButtonBit(ibDecision) | ButtonBit(ibCancel)))) return;
    WaitForKey = false;
  }
  auto instantHeld = [this] { return msgHost_.IsTestPlay() && (msgHost_.HeldButtons() & ButtonBit(ibShift)); };
  instant_ = instantHeld();

  while (line_ < LineCount()) {
    const std::string& text = Lines[static_cast<size_t>(line_)];
    // Instant mode starts over on each line, so a "\>" lasts to the end of its line at most,
    // unless Shift is held in test play.
    if (pos_ == 0) instant_ = instantHeld();
    if (typeControlCodes(text)) return;
    int32_t length = 0;
    if (static_cast<size_t>(pos_) < text.size()) typeCharacters(text, length);
    // Also ends a line that is empty or finishes with a code; `length` is then 0 and adds no wait.
    if (static_cast<size_t>(pos_) >= text.size()) {
      pos_ = lineX_ = 0;
      ++line_;
      if (line_ == LineCount()) {
        finishTyping();
        return;
      }
    }
    if (!instant_) {
      // The wait grows with the bytes just drawn: at speed 3 one byte waits 3 / 2 = 1 frame and
      // two bytes wait 3.
      if (Speed >= 2) WaitFrames = std::max(WaitFrames, length * Speed / 2);
      return;
    }
  }
  // Reached when the lines were finished in an earlier frame, or when none were stored.
  answer(pressed);
}

void TLcfMessageWindow::Draw() {
  if (numberActive_ && Active) {
    // The digit under the cursor changes; every digit is written anew, the cursor's last.
    for (int32_t i = 0; i < Digits; ++i) Contents.FillIndex(ContentRect(i), 0);
    for (int32_t i = 0; i < Digits; ++i) {
      const TRect r = ContentRect(i);
      DrawItemContent(r.Left + 4, r.Top, i);
    }
    for (int32_t i = 0; i < Digits; ++i)
      if (i != CursorIndex) DrawItem(i, false);
    DrawItem(CursorIndex, true);
  }
  TLcfWindow::Draw();
  if (IsReady()) {
    TLcfgSystem& system = msgHost_.System();
    if (system.FaceShown() && system.FaceSheet.Width() > 0)
      host_.Screen().DrawSheet(X + (system.FaceRight != 0 ? 256 : 16), Y + 16, system.FaceSheet.Bounds(),
                               system.FaceSheet);
  }
  // A number input asked for shows no arrow, even before its digits appear.
  if (IsOpen() && !Active && Digits == 0 && FrameCounter / 20 % 2 == 0 &&
      (WaitForKey || (AllShown() && !AutoClose)))
    host_.SystemGraphic().DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  gold_->Draw();
}

}  // namespace veldra
