// The message window through which events talk to the player: up to four
// lines typed out at an adjustable speed with inline control codes, an
// optional face, a list of choices or a number input whose result goes back
// to the interpreter; and the queue of texts the battle and level-up code
// fill for it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/LGD_System.h"
#include "game/ResultTarget.h"
#include "ui/GameWindows.h"

namespace veldra {

class TLcfgPartyInfo;
class TLcfgPlayer;

// What the message window needs of the running game beyond any window's needs.
class TMessageHost : public TWindowHost {
 public:
  // Options, face and variables.
  virtual TLcfgSystem& System() = 0;
  // A system sound effect (decision, cancel, buzzer, cursor).
  virtual void PlaySound(TSystemSound which) = 0;
  // Bytes of the game-text character at the start of `text` (not empty): 1 or 2.
  virtual int32_t CharacterLength(std::string_view text) = 0;
  // Gold and the first member.
  virtual TLcfgPartyInfo& Party() = 0;
  // The actors, for their names.
  virtual TLcfgPlayer& Actors() = 0;
  // The vocabulary's currency word.
  virtual std::string CurrencyWord() = 0;
  virtual bool SceneIsField() = 0;
  virtual bool SceneIsBattle() = 0;
  // The hero's y on the logical screen.
  virtual int32_t HeroScreenY() = 0;
  virtual bool IsTestPlay() = 0;
  // Bits of TInputButton: held now, and newly pressed this frame.
  virtual uint32_t HeldButtons() = 0;
  virtual uint32_t PressedButtons() = 0;
};

// Texts the battle and level-up code queue for the message window; "" is a page break.
class TLcfMessagePool {
 public:
  int32_t Count() const { return static_cast<int32_t>(texts_.size()); }
  void Clear() { texts_.clear(); }
  void Push(std::string text) { texts_.push_back(std::move(text)); }
  // Removes and returns the first text; "" when the pool is empty.
  std::string Pop();

 private:
  std::deque<std::string> texts_;
};

class TLcfMessageWindow : public TLcfWindow {
 public:
  explicit TLcfMessageWindow(TMessageHost& host);

  // Before a message, a choice, a number input or an inn: places the window
  // and clears the text, the typing state and the result fields.
  void OpenMessage();
  // The battle's one-row message strip at the top of the screen.
  void ResetForBattle();
  // Prepares a line (variables, names, narrow spaces); ignored once 4 lines are stored.
  void AddLine(const std::string& text);
  // A line of the choice list; the first one marks where the choices begin.
  void AddChoice(const std::string& text);
  // Opens the gold window (field scene only).
  void ShowGold();
  int32_t LineCount() const { return static_cast<int32_t>(Lines.size()); }
  // The closing animation's progress: 0 not closing, 1..7 closing (the window's CloseState).
  int32_t State() const { return CloseState; }
  // The pool-feeding protocol: no face, OpenMessage, pop while <= 3 lines ("" ends a
  // page when lines are present), Close when no line was added. True when lines were added.
  bool FeedFromPool(TLcfMessagePool& pool);

  void Close() override;
  void Release() override;
  void Update() override;
  void Draw() override;
  // The digits of the number input, one per item.
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;

  // The window's gold window (shown by the "$" code and the inn).
  TLcfGoldWindow& GoldWindow() { return *gold_; }
  // True once every stored line has been typed.
  bool AllShown() const { return line_ >= LineCount(); }

  std::vector<std::string> Lines;  // prepared lines, choice lines included
  int32_t Position = 2;            // 0 top, 1 middle, 2 bottom
  int32_t TextColor = 0;           // colour swatch 0..19
  int32_t Speed = 1;               // 1..20
  int32_t WaitFrames = 0;
  bool WaitForKey = false;
  bool AutoClose = false;

  // Set by the interpreter after OpenMessage:
  int32_t CancelChoice = 0;          // 1-based choice that cancel selects; 0: cancel does nothing
  TResultTarget ResultTarget;        // receives the chosen choice index (0-based), or CancelChoice - 1
  int32_t NumberValue = 0;
  int32_t Digits = 0;                // 0: no number input
  int32_t NumberVariable = 0;        // receives NumberValue on decision
  bool InnMode = false;
  int32_t InnPrice = 0;
  bool WasOpen = false;              // the field clears it while the window is closing

 private:
  // Typing, the result of one frame: true when the frame stops here.
  bool typeControlCodes(const std::string& text);
  // The next character or pair; `length` receives its byte count.
  void typeCharacters(const std::string& text, int32_t& length);
  // The last line has just been typed: the choices or the wait begin.
  void finishTyping();
  // Waiting for the player once everything is typed; `pressed`: this frame's new presses.
  void answer(uint32_t pressed);
  void stepDigit(int32_t delta);
  bool faceOnLeft();
  // The window's layout for a new page of text, and the cleared typing state.
  void clearText();

  TMessageHost& msgHost_;
  std::unique_ptr<TLcfGoldWindow> gold_;
  int32_t line_ = 0;       // line being typed
  int32_t pos_ = 0;        // byte position in it
  int32_t lineX_ = 0;      // pixel x of the next character
  bool instant_ = false;
  bool numberActive_ = false;
};

}  // namespace veldra
