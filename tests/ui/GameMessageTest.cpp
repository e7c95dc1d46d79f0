// The message window's typing, control codes, choices, number input and
// placement, driven frame by frame through a fake game; the pictures are
// compared with stored ones. The text uses the program's own small font (no
// font files are opened), so the pictures do not depend on installed fonts.
// To render them anew on purpose: VELDRA_UPDATE_PICTURES=1 ui_tests --gtest_filter='Message*'
#include "ui/GameMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/UiTestSupport.h"
#include "game/GameGlobals.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "app/SaveData.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "input/MultiInput.h"
#include "game/ResourceLookup.h"
#include "platform/Compatibility.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"
#include "game/GR_System.h"
#include "game/GameFont.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

constexpr uint32_t kDecision = ButtonBit(ibDecision);
constexpr uint32_t kCancel = ButtonBit(ibCancel);

// The game around the window: state objects of a small database, buttons set
// by the test, sounds counted.
class FakeGame : public TMessageHost {
 public:
  FakeGame(TLcfSystemGraphic& graphic, TNimbusBoard& screen, TLcfgSaveData& state)
      : graphic_(graphic), screen_(screen), state_(state) {}

  TLcfSystemGraphic& SystemGraphic() override { return graphic_; }
  TNimbusBoard& Screen() override { return screen_; }
  uint32_t RepeatedButtons() override { return Repeated; }
  void PlayCursorSound() override { Sounds.push_back(ssCursor); }
  bool MessageTransparent() override { return state_.System.MessageTransparency != 0; }
  bool TranslucentWindows() override { return false; }
  bool CompactBattleLayout() override { return false; }

  TLcfgSystem& System() override { return state_.System; }
  void PlaySound(TSystemSound which) override { Sounds.push_back(which); }
  // Any lead byte starts a pair, as a careless reader of the text would have it
  // (unless a font of the game's code page is given).
  int32_t CharacterLength(std::string_view text) override {
    if (Font) return Font->CharacterLength(text);
    const auto b = static_cast<uint8_t>(text[0]);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
  }
  TLcfgPartyInfo& Party() override { return state_.Party; }
  TLcfgPlayer& Actors() override { return state_.Actors; }
  std::string CurrencyWord() override { return "G"; }
  bool SceneIsField() override { return Field; }
  bool SceneIsBattle() override { return Battle; }
  int32_t HeroScreenY() override { return HeroY; }
  bool IsTestPlay() override { return TestPlay; }
  uint32_t HeldButtons() override { return Held; }
  uint32_t PressedButtons() override { return Pressed; }

  uint32_t Repeated = 0, Held = 0, Pressed = 0;
  bool Field = false, Battle = false, TestPlay = false;
  TGameFont* Font = nullptr;
  int32_t HeroY = 120;
  std::vector<TSystemSound> Sounds;

 private:
  TLcfSystemGraphic& graphic_;
  TNimbusBoard& screen_;
  TLcfgSaveData& state_;
};

// The program's own ASCII font: no font files are looked for.
TGameFont& smallFont() {
  static TGameFont font("/nonexistent/fonts/");
  return font;
}

class Message : public ::testing::Test {
 protected:
  Message() {
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
    SetGameDataBase(&db_);
    db_.Actors.Clear();
    db_.Actors.Obtain(1).Name = "Alex";
    db_.Actors.Obtain(2).Name = "Brianna";
    db_.System.PartySize = 0;
    db_.System.Party.clear();
    state_ = std::make_unique<TLcfgSaveData>();
    state_->Actors.Reset();
    state_->Party.Reset();
    state_->Party.AddMember(2);
    test::PaintTestSkin(graphic_.Skin);
    game_ = std::make_unique<FakeGame>(graphic_, screen_, *state_);
    window_ = std::make_unique<TLcfMessageWindow>(*game_);
  }
  ~Message() override {
    window_.reset();
    state_.reset();
    SetGameDataBase(nullptr);
    SetOs(nullptr);
  }

  // One frame with `pressed` newly pressed (and repeated).
  void frame(uint32_t pressed = 0) {
    game_->Pressed = game_->Repeated = pressed;
    window_->Update();
    game_->Pressed = game_->Repeated = 0;
  }
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) frame();
  }
  void open(std::initializer_list<std::string> lines) {
    window_->OpenMessage();
    for (const std::string& line : lines) window_->AddLine(line);
  }
  // Whether the 6-pixel character cell `cell` of a line shows ink over the clean window.
  bool inked(int32_t cell, int32_t line = 0) const {
    const int32_t x = 8 + 6 * cell, y = 16 * line + 10;
    for (int32_t j = y; j < y + 12; ++j)
      for (int32_t i = x; i < x + 6; ++i)
        if (window_->Picture.RowPointer(j)[i] != window_->Background.RowPointer(j)[i]) return true;
    return false;
  }
  // Frames until the cell first shows ink (0: never within `limit`).
  int32_t framesUntilInked(int32_t cell, int32_t limit = 100) {
    for (int32_t n = 1; n <= limit; ++n) {
      frame();
      if (inked(cell)) return n;
    }
    return 0;
  }
  // Frames until everything is typed.
  int32_t framesUntilShown(int32_t limit = 500) {
    for (int32_t n = 1; n <= limit; ++n) {
      frame();
      if (window_->AllShown()) return n;
    }
    return 0;
  }
  void setFace(bool right) {
    TLcfgSystem& system = state_->System;
    system.FaceName = "Faces";
    system.MessageInUse = 1;
    system.FaceRight = right ? 1 : 0;
    TNimbusSheet& face = system.FaceSheet;
    face.SetSize(48, 48);
    face.Clear();
    face.Palette[1] = {230, 180, 140, 0};
    face.Palette[2] = {60, 40, 30, 0};
    face.Palette[3] = {40, 90, 200, 0};
    face.RebuildColorTable();
    face.FillIndex({8, 6, 40, 44}, 1);     // the head
    face.FillIndex({8, 2, 40, 12}, 2);     // hair
    face.FillIndex({14, 18, 20, 22}, 3);   // eyes
    face.FillIndex({28, 18, 34, 22}, 3);
    face.FillIndex({2, 14, 8, 34}, 2);     // hair on the left side only
  }
  // The screen as a picture, compared with (or, on request, stored as) the stored one.
  void expectScreenAsStored(const std::string& name) {
    const std::vector<uint8_t> png = EncodePngRgb565(320, 240, screen_.Pixels(), screen_.Stride());
    WriteFileBytes(std::string(VELDRA_BUILD_DIR) + "/ui-" + name, png);
    const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/ui/pictures/" + name;
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
    EXPECT_TRUE(png == platform::ReadFileBytes(stored)) << "the screen differs from " << stored << "; see the build's ui-" << name;
  }
  void drawScreen() {
    const TPaletteEntry background = graphic_.BackgroundColor();
    screen_.FillColor(screen_.Bounds(), background.Red, background.Green, background.Blue);
    window_->Draw();
  }

  std::unique_ptr<platform::Platform> os_;
  TLcfDataBase db_;
  std::unique_ptr<TLcfgSaveData> state_;
  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_{screen_, &smallFont()};
  std::unique_ptr<FakeGame> game_;
  std::unique_ptr<TLcfMessageWindow> window_;
};

TEST_F(Message, AddLinePreparesVariablesNamesAndNarrowSpaces) {
  state_->System.SetVariable(3, -5);
  state_->System.SetVariable(12, 42);
  const struct {
    std::string Text, Line;
  } cases[] = {
      {"\\V[3] gold", "-5 gold"},
      {"\\v[12]\\V[99]", "420"},
      {"\\N[0] and \\n[1]", "Brianna and Alex"},
      {"a\\_b", "a\x01" "b"},
      {"\\\\V[3]", "\\\\V[3]"},  // a doubled backslash is no code
      {"\\\\N[1]", "\\\\N[1]"},
      {"\\C[2]\\.x", "\\C[2]\\.x"},  // typing codes are left for the typing
      {"\x82\\V[3]", "\x82\\V[3]"},  // a trail byte 0x5C belongs to its character
      {"A\\V[3", "A-5"},             // an unclosed bracket ends at the line's end
      {"\\V[x]", "0"},               // no number: variable -1, which reads 0
      {"\\V[12abc]", "42"},          // the longest prefix that is a number
  };
  for (const auto& c : cases) {
    open({c.Text});
    ASSERT_EQ(window_->LineCount(), 1);
    EXPECT_EQ(window_->Lines[0], c.Line) << c.Text;
  }
}

TEST_F(Message, NamesOfAbsentActorsAreTheLookupsError) {
  open({});
  EXPECT_EQ(test::ErrorOf([this] { window_->AddLine("\\N[7]"); }),
            "Event script referenced a hero that does not exist.");
  state_->Party.RemoveMember(2);
  EXPECT_EQ(test::ErrorOf([this] { window_->AddLine("\\N[0]"); }),
            "Event script referenced a hero that does not exist.");
}

TEST_F(Message, AtMostFourLinesAndChoicesCountOnlyWhenShown) {
  open({"one", "two", "three"});
  window_->AddChoice("yes");
  window_->AddChoice("no");
  window_->AddLine("six");
  ASSERT_EQ(window_->LineCount(), 4);
  EXPECT_EQ(window_->Lines[3], "  yes");
  EXPECT_EQ(window_->ItemCount, 1);
  EXPECT_EQ(window_->TopMargin, 56);
}

TEST_F(Message, TypingPaceAndPauses) {
  const struct {
    std::string Text;
    int32_t Cell;         // the character cell watched
    int32_t Frames;       // frames until it shows
    bool TestPlayShift;
  } cases[] = {
      {"ab", 1, 1, false},               // speed 1: two characters a frame
      {"abc", 2, 2, false},
      {"a\\.b", 1, 18, false},           // a frame for "a", one for the code, 15 paused
      {"a\\|b", 1, 63, false},
      {"a\\|b", 1, 1, true},             // test play with shift: no pauses, all at once
      {"a\\>\\|b", 1, 2, false},         // ">" from the code on
      {"a\\>\\<bc", 2, 3, false},        // "<" back to typing
      {"\\S[2]ab", 1, 3, false},         // one character, then (1 x 2) div 2 frames
      {"\\S[4]ab", 1, 4, false},
      {"\\S[3]$Ab", 2, 5, false},        // "$A" is one glyph: (2 x 3) div 2 frames
      {"$$a", 1, 2, false},              // "$$" is one dollar sign wide
      {"a$$b", 2, 3, false},             // at speed 1 a "$" waits for the next step
      {"\\C[2]\\c[3]\\S[1]ab", 1, 1, false},  // colour and speed codes take no frame
  };
  for (const auto& c : cases) {
    game_->TestPlay = c.TestPlayShift;
    game_->Held = c.TestPlayShift ? ButtonBit(ibShift) : 0;
    open({c.Text});
    EXPECT_EQ(framesUntilInked(c.Cell), c.Frames) << c.Text;
    EXPECT_FALSE(inked(c.Cell + 1)) << c.Text;
  }
  // Shift without test play is only a key.
  game_->TestPlay = false;
  game_->Held = ButtonBit(ibShift);
  open({"a\\|b"});
  EXPECT_EQ(framesUntilInked(1), 63);
}

TEST_F(Message, InstantModeSpansTheWholeMessageOnlyWithShift) {
  game_->TestPlay = true;
  game_->Held = ButtonBit(ibShift);
  open({"first line\\.", "second\\|", "third"});
  frame();
  EXPECT_TRUE(window_->AllShown());
  frame();  // the frame after the text; the pauses were skipped, not put off
  frame(kDecision);
  EXPECT_GT(window_->State(), 0);
  // A key wait still holds the text, and no pause comes before it.
  open({"a\\|\\!b"});
  frame();
  EXPECT_TRUE(window_->WaitForKey);
  EXPECT_FALSE(inked(1));
  frame(kDecision);
  EXPECT_TRUE(inked(1));
  // ">" lasts for its line: the next line starts typing again.
  game_->Held = 0;
  open({"\\>first line", "second"});
  frame();
  EXPECT_FALSE(window_->AllShown());
  EXPECT_TRUE(inked(9, 0));
  EXPECT_TRUE(inked(1, 1));
  EXPECT_FALSE(inked(2, 1));
}

TEST_F(Message, ColourAndSpeedCodes) {
  const struct {
    std::string Text;
    int32_t Color, Speed;
  } cases[] = {
      {"\\C[3]\\C[21]a", 3, 1},  // out of range: unchanged
      {"\\C[19]a", 19, 1},
      {"\\c[-1]a", 0, 1},
      {"\\C4a", 0, 1},           // no bracket: no number, and the "4" is text
      {"\\S[0]a", 0, 1},
      {"\\S[99]a", 0, 20},
      {"\\S[7]\\Sa", 0, 1},      // without brackets: -1, limited to 1
      {"\\s[12]a", 0, 12},
  };
  for (const auto& c : cases) {
    open({c.Text});
    frame();
    EXPECT_EQ(window_->TextColor, c.Color) << c.Text;
    EXPECT_EQ(window_->Speed, c.Speed) << c.Text;
  }
}

TEST_F(Message, BrokenCodesAndCharactersStayWithinTheLine) {
  // An unclosed bracket, a code letter at the very end, and a lead byte
  // without its trail byte: the line is typed to its end and no further.
  for (const std::string text : {"ab\\C[2", "ab\\S[", "ab\\", "ab\\C", "ab\x82", "a\x82", "\x82"}) {
    open({text, "next"});
    ASSERT_GT(framesUntilShown(), 0) << text;
    EXPECT_TRUE(inked(0, 1)) << text;
  }
  open({"ab\\C[2"});
  framesUntilShown();
  EXPECT_EQ(window_->TextColor, 2);
}

TEST_F(Message, ClosingByKeyAndAutomatically) {
  open({"a\\!b"});
  frames(2);  // "a", then the key wait
  EXPECT_TRUE(window_->WaitForKey);
  frames(30);
  EXPECT_FALSE(inked(1));
  frame(kCancel);  // either key goes on; the press is spent on the wait
  EXPECT_TRUE(inked(1));
  EXPECT_TRUE(window_->AllShown());
  frames(5);
  EXPECT_EQ(window_->State(), 0);
  frame(kDecision);
  EXPECT_GT(window_->State(), 0);
  frames(7);
  EXPECT_FALSE(window_->IsOpen());
  EXPECT_EQ(window_->LineCount(), 0);

  open({"ab\\^"});
  frames(4);
  EXPECT_EQ(window_->State(), 0);
  frame();
  EXPECT_GT(window_->State(), 0);

  // In battle the window goes at once.
  game_->Battle = true;
  window_->ResetForBattle();
  window_->AddLine("Slime attacks!");
  EXPECT_EQ(window_->Height, 32);
  framesUntilShown();
  frames(2);
  frame(kDecision);
  EXPECT_FALSE(window_->IsOpen());
}

TEST_F(Message, PositionsAvoidTheHero) {
  game_->Field = true;
  const struct {
    int32_t Position, AvoidHero, HeroY, Y;
  } cases[] = {
      {2, 0, 200, 160}, {1, 0, 200, 80}, {0, 0, 20, 0}, {5, 0, 0, 160},  // a wild position stays on screen
      {2, 1, 152, 0},   {2, 1, 151, 160}, {0, 1, 112, 160}, {0, 1, 113, 0},
      {1, 1, 120, 0},   {1, 1, 119, 160},
  };
  for (const auto& c : cases) {
    state_->System.MessagePosition = c.Position;
    state_->System.MessageAvoidHero = static_cast<uint8_t>(c.AvoidHero);
    game_->HeroY = c.HeroY;
    window_->Release();
    window_->OpenMessage();
    EXPECT_EQ(window_->Y, c.Y) << c.Position << " " << c.AvoidHero << " " << c.HeroY;
  }
  game_->Field = false;
  state_->System.MessagePosition = 2;
  window_->OpenMessage();
  EXPECT_EQ(window_->Y, 0);
}

TEST_F(Message, ASecondMessageWhileOpenSkipsTheOpening) {
  game_->Field = true;
  open({"hello"});
  EXPECT_EQ(window_->OpenState, 1);
  frames(6);
  EXPECT_FALSE(window_->IsReady());
  frame();  // open: typing starts in the same frame
  EXPECT_TRUE(window_->IsReady());
  EXPECT_TRUE(inked(1));
  open({"again"});
  EXPECT_TRUE(window_->IsReady());
  frame();
  EXPECT_TRUE(inked(1));
  // Once closed and released, the next message opens with the animation.
  framesUntilShown();
  frames(2);
  frame(kDecision);
  frames(7);
  EXPECT_FALSE(window_->WasOpen);
  open({"third"});
  EXPECT_EQ(window_->OpenState, 1);
}

TEST_F(Message, TheTransparencyOptionLeavesOnlyTheText) {
  game_->Field = true;
  state_->System.MessageTransparency = 1;
  open({"hello"});
  EXPECT_TRUE(window_->Picture.IsRectClear(window_->Picture.Bounds()));
  EXPECT_TRUE(window_->TransparentBack);
  frames(8);
  EXPECT_TRUE(inked(1));
}

TEST_F(Message, ChoicesWriteTheirResultIntoALiveTarget) {
  const struct {
    uint32_t Moves;      // down presses before answering
    uint32_t Answer;
    int32_t CancelChoice;
    bool TargetAlive;
    int32_t Written;     // -1: nothing
    TSystemSound Sound;
  } cases[] = {
      {0, kDecision, 0, true, 0, ssDecision},
      {2, kDecision, 0, true, 2, ssDecision},
      {3, kDecision, 0, true, 0, ssDecision},  // the list wraps
      {1, kCancel, 2, true, 1, ssCancel},
      {1, kDecision, 0, false, -1, ssDecision},
  };
  for (const auto& c : cases) {
    auto target = std::make_shared<std::vector<uint8_t>>(1, 9);
    window_->OpenMessage();
    window_->AddLine("Which one?");
    for (const char* choice : {"Red", "Green", "Blue"}) window_->AddChoice(choice);
    window_->ResultTarget = TResultTarget(target, 2);
    window_->CancelChoice = c.CancelChoice;
    framesUntilShown();
    EXPECT_TRUE(window_->Active);
    frame();
    for (uint32_t i = 0; i < c.Moves; ++i) frame(ButtonBit(ibDown));
    if (!c.TargetAlive) target.reset();
    game_->Sounds.clear();
    frame(c.Answer);
    EXPECT_GT(window_->State(), 0);
    ASSERT_FALSE(game_->Sounds.empty());
    EXPECT_EQ(game_->Sounds.back(), c.Sound);
    if (c.Written >= 0) {
      ASSERT_EQ(target->size(), 3u);
      EXPECT_EQ((*target)[2], c.Written);
    }
    frames(8);
  }
  // Cancel does nothing unless a choice is named for it.
  open({});
  window_->AddChoice("Yes");
  window_->AddChoice("No");
  framesUntilShown();
  frame();
  frame(kCancel);
  EXPECT_EQ(window_->State(), 0);
  EXPECT_TRUE(window_->IsOpen());
}

TEST_F(Message, AnInnWithTooLittleGoldOnlyBuzzes) {
  auto target = std::make_shared<std::vector<uint8_t>>(1, 9);
  for (int32_t gold : {99, 100}) {
    state_->Party.Gold = gold;
    window_->OpenMessage();
    window_->InnMode = true;
    window_->InnPrice = 100;
    window_->ResultTarget = TResultTarget(target, 0);
    window_->AddLine("A night is 100 G.");
    window_->AddChoice("Stay");
    window_->AddChoice("Leave");
    framesUntilShown();
    frame();
    game_->Sounds.clear();
    frame(kDecision);
    if (gold < 100) {
      EXPECT_EQ(game_->Sounds, std::vector<TSystemSound>{ssBuzzer});
      EXPECT_EQ(window_->State(), 0);
      EXPECT_EQ((*target)[0], 9);
      // The second choice needs no gold.
      frame(ButtonBit(ibDown));
      frame(kDecision);
      EXPECT_EQ((*target)[0], 1);
    } else {
      EXPECT_EQ(game_->Sounds, std::vector<TSystemSound>{ssDecision});
      EXPECT_EQ((*target)[0], 0);
    }
    EXPECT_GT(window_->State(), 0);
    frames(8);
  }
}

TEST_F(Message, NumberInputDigitsAndTheirBound) {
  const struct {
    int32_t Digits;
    std::vector<uint32_t> Keys;
    int32_t Digit, Value;  // digits in use, the value stored
  } cases[] = {
      {3, {ButtonBit(ibUp)}, 3, 100},
      {3, {ButtonBit(ibRight), ButtonBit(ibDown), ButtonBit(ibRight), ButtonBit(ibUp), ButtonBit(ibUp)}, 3, 92},
      {2, {ButtonBit(ibLeft), ButtonBit(ibDown), ButtonBit(ibDown)}, 2, 80},
      {12, {ButtonBit(ibDown)}, 9, 900000000},  // more than 9 digits count as 9: no overflow
      {12, {ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibRight),
            ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibRight), ButtonBit(ibDown)},
       9, 9},
  };
  for (const auto& c : cases) {
    open({"How many?"});
    window_->Digits = c.Digits;
    window_->NumberVariable = 7;
    framesUntilShown();
    frame();  // the frame after the text
    frame();  // the number input begins
    EXPECT_TRUE(window_->Active);
    EXPECT_EQ(window_->Digits, c.Digit);
    EXPECT_EQ(window_->ItemCount, c.Digit);
    for (uint32_t key : c.Keys) frame(key);
    game_->Sounds.clear();
    frame(kDecision);
    EXPECT_EQ(game_->Sounds, std::vector<TSystemSound>{ssDecision});
    EXPECT_EQ(state_->System.GetVariable(7), c.Value) << c.Digits;
    EXPECT_GT(window_->State(), 0);
    frames(8);
  }
}

TEST_F(Message, TheGoldWindowOnlyOnTheField) {
  open({"\\$Your purse"});
  EXPECT_FALSE(window_->GoldWindow().IsOpen());
  game_->Field = true;
  state_->System.MessagePosition = 0;
  state_->System.MessageAvoidHero = 0;
  open({"\\$Your purse"});
  TLcfGoldWindow& gold = window_->GoldWindow();
  ASSERT_TRUE(gold.IsOpen());
  EXPECT_EQ(gold.Y, 208);
  // The amount and the currency word appear when the opening ends.
  auto textShown = [&gold] {
    for (int32_t y = 0; y < gold.Height; ++y)
      for (int32_t x = 0; x < gold.Width; ++x)
        if (gold.Picture.RowPointer(y)[x] != gold.Background.RowPointer(y)[x]) return true;
    return false;
  };
  frames(6);
  EXPECT_FALSE(textShown());
  frame();
  EXPECT_TRUE(gold.IsReady());
  EXPECT_TRUE(textShown());
  state_->System.MessagePosition = 2;
  window_->OpenMessage();
  window_->ShowGold();  // already open and not closing: stays where it is
  EXPECT_EQ(window_->GoldWindow().Y, 208);
  window_->Close();
  EXPECT_EQ(window_->GoldWindow().CloseState, 1);
  window_->OpenMessage();
  window_->ShowGold();  // just closing: released and opened at once, now at the top
  EXPECT_TRUE(window_->GoldWindow().IsReady());
  EXPECT_EQ(window_->GoldWindow().Y, 0);
  window_->Release();
  EXPECT_FALSE(window_->GoldWindow().IsOpen());
}

TEST_F(Message, FeedingFromThePool) {
  TLcfMessagePool pool;
  state_->System.FaceName = "Faces";
  state_->System.MessageInUse = 1;
  for (const char* text : {"", "one", "two", "", "three", "four", "five", "six", "seven"}) pool.Push(text);
  EXPECT_TRUE(window_->FeedFromPool(pool));
  EXPECT_EQ(state_->System.MessageInUse, 0);
  EXPECT_EQ(window_->Lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_TRUE(window_->FeedFromPool(pool));
  EXPECT_EQ(window_->Lines, (std::vector<std::string>{"three", "four", "five", "six"}));
  EXPECT_TRUE(window_->FeedFromPool(pool));
  EXPECT_EQ(window_->Lines, (std::vector<std::string>{"seven"}));
  EXPECT_EQ(pool.Count(), 0);
  pool.Push("");
  EXPECT_FALSE(window_->FeedFromPool(pool));
  EXPECT_GT(window_->State(), 0);
  EXPECT_EQ(pool.Pop(), "");
}

TEST_F(Message, TheDownArrowBlinksOnceAllIsShown) {
  // The arrow's place at the bottom centre of the window at the top.
  auto arrowArea = [this] {
    screen_.Clear();
    window_->Draw();
    std::vector<uint16_t> pixels;
    for (int32_t y = 72; y < 80; ++y) pixels.insert(pixels.end(), screen_.Row(y) + 152, screen_.Row(y) + 168);
    return pixels;
  };
  open({"abcd"});
  frame();
  ASSERT_FALSE(window_->AllShown());
  const std::vector<uint16_t> without = arrowArea();
  framesUntilShown();
  for (int32_t n = 0; n < 40; ++n) {
    EXPECT_EQ(arrowArea() != without, n < 20) << n;
    frame();
  }
  // A message that closes by itself shows no arrow.
  open({"ab\\^"});
  framesUntilShown();
  EXPECT_EQ(arrowArea(), without);

  // A number input shows none either: not while the window opens, not in the
  // frames between its text and the digits, not while the digits are asked for.
  game_->Field = true;
  state_->System.MessagePosition = 0;
  state_->System.MessageAvoidHero = 0;
  for (const bool withText : {false, true}) {
    SCOPED_TRACE(withText ? "after a message" : "alone");
    window_->Release();
    if (withText)
      open({"How many?"});
    else
      open({});
    window_->Digits = 3;
    // Drawn in the visible half of the blink and in the hidden half: an arrow
    // would make the two differ.
    auto arrowShown = [&] {
      const int32_t counter = window_->FrameCounter;
      window_->FrameCounter = 0;
      const std::vector<uint16_t> visible = arrowArea();
      window_->FrameCounter = 20;
      const std::vector<uint16_t> hidden = arrowArea();
      window_->FrameCounter = counter;
      return visible != hidden;
    };
    for (int32_t n = 0; n < 30; ++n) {
      EXPECT_FALSE(arrowShown()) << n;
      frame();
    }
    EXPECT_TRUE(window_->Active);
    window_->Release();
  }
}

// The texts of every message command of the list, a message per entry.
void collectMessages(const TLcfEventScriptList& script, std::vector<std::vector<std::string>>& messages) {
  for (int32_t i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = script.GetLine(i);
    if (line.Code == 10110) messages.push_back({line.String});
    if (line.Code == 20110 && !messages.empty()) messages.back().push_back(line.String);
  }
}

TEST_F(Message, EveryMessageOfTheRealGamesTypesToItsEndAndCloses) {
  VELDRA_REQUIRE_FIXTURES();
  size_t total = 0;  // one of the games has no message at all
  for (const std::string& name : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + name + "/";
    window_.reset();
    state_.reset();
    db_.LoadDataBase(folder);
    state_ = std::make_unique<TLcfgSaveData>();
    state_->Actors.Reset();
    state_->Party.Reset();
    game_ = std::make_unique<FakeGame>(graphic_, screen_, *state_);
    window_ = std::make_unique<TLcfMessageWindow>(*game_);

    std::vector<std::vector<std::string>> messages;
    for (int32_t i = 0; i < db_.CommonEvents.Count(); ++i) collectMessages(db_.CommonEvents.GetItem(i)->Script, messages);
    for (int32_t id = 1; std::filesystem::exists(folder + MapFileName(id)); ++id) {
      TLcfMap map;
      map.LoadFromFile(folder + MapFileName(id));
      for (int32_t e = 0; e < map.Events.Count(); ++e) {
        const TLcfEventItem& event = *map.Events.GetItem(e);
        for (int32_t p = 0; p < event.Pages.Count(); ++p) collectMessages(event.Pages.GetItem(p)->Script, messages);
      }
    }
    total += messages.size();
    for (const std::vector<std::string>& message : messages) {
      window_->OpenMessage();
      for (const std::string& text : message) window_->AddLine(text);
      const std::string first = message.front();
      ASSERT_GT(framesUntilShown(5000), 0) << name << ": " << first;
      int32_t n = 0;
      // Through key waits to the end, then the window closes.
      while (window_->IsOpen() && ++n < 5000) frame(kDecision);
      EXPECT_FALSE(window_->IsOpen()) << name << ": " << first;
    }
  }
  EXPECT_GT(total, 0u);
}

TEST_F(Message, ColoursGlyphsAndTheGoldWindowLookAsStored) {
  game_->Field = true;
  state_->System.MessagePosition = 0;
  state_->System.MessageAvoidHero = 0;
  state_->Party.Gold = 4321;
  state_->System.SetVariable(4, 77);
  open({"\\$\\C[1]Sky \\C[2]orange \\C[5]red \\C[6]green \\C[9]cyan",
        "Glyphs $A$B$c and $$5, narrow\\_\\_spaces",
        "\\C[12]\\N[0] \\C[0]has \\V[4] \\\\ coins",
        "\\C[19]A line that runs on past the window's right edge and is cut"});
  frames(8);
  game_->TestPlay = true;
  game_->Held = ButtonBit(ibShift);
  frame();
  ASSERT_TRUE(window_->AllShown());
  frames(2);  // the gold window's text appears once it is open
  drawScreen();
  expectScreenAsStored("GameMessageColours.png");
}

// With the extensions, Big5 and GBK messages split into characters by their
// own code page (a trail byte 0x5C is no backslash: the colour code after it
// still works) and draw their glyphs full-width from WenQuanYi.
TEST_F(Message, BigFiveAndGbkMessagesLookAsStored) {
  platform::ScopedExtensions on(true);
  static TGameFont font(TGameFont::kDefaultFolder);
  font.UpdateEncoding();
  if (!font.Complete() || !std::filesystem::exists(std::string(TGameFont::kDefaultFolder) + "wenquanyi_9pt.pcf"))
    GTEST_SKIP() << "xfonts-shinonome or xfonts-wqy is not installed";
  TLcfSystemGraphic graphic(screen_, &font);
  test::PaintTestSkin(graphic.Skin);
  FakeGame game(graphic, screen_, *state_);
  game.Font = &font;
  game.Field = true;
  state_->System.MessagePosition = 1;
  state_->System.MessageAvoidHero = 0;
  const struct {
    const char* Encoding;
    std::vector<const char*> Lines;  // UTF-8
    const char* Picture;
  } cases[] = {
      {"CP950", {"勇者啊，歡迎來到這個村莊。", "許\\C[2]多\\C[0]人在等你。(Big5 5C)", "ABC 123 ＡＢＣ"}, "GameMessageBig5.png"},
      {"CP936", {"勇者啊，欢迎来到这个村庄。", "\\C[2]许多\\C[0]人在等你。(GBK)", "ABC 123 ＡＢＣ"}, "GameMessageGbk.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Encoding);
    ASSERT_TRUE(platform::SetGameEncoding(c.Encoding));
    TLcfMessageWindow window(game);
    window.OpenMessage();
    for (const char* line : c.Lines) {
      auto stored = platform::EncodeFromUtf8(line, c.Encoding);
      ASSERT_TRUE(stored) << line;
      window.AddLine(*stored);
    }
    game.TestPlay = true;
    game.Held = ButtonBit(ibShift);
    for (int32_t n = 0; n < 40 && !window.AllShown(); ++n) window.Update();
    ASSERT_TRUE(window.AllShown());
    const TPaletteEntry background = graphic.BackgroundColor();
    screen_.FillColor(screen_.Bounds(), background.Red, background.Green, background.Blue);
    window.Draw();
    expectScreenAsStored(c.Picture);
  }
  platform::SetGameEncoding(platform::kDefaultGameEncoding);
}

TEST_F(Message, AFaceOnTheLeftWithChoicesLooksAsStored) {
  game_->Field = true;
  state_->System.MessagePosition = 1;
  state_->System.MessageAvoidHero = 0;
  setFace(false);
  open({"Shall we go?"});
  window_->AddChoice("Yes, at once");
  window_->AddChoice("Not yet");
  window_->AddChoice("Never");
  frames(7);
  framesUntilShown();
  frame();
  frame(ButtonBit(ibDown));
  frames(2);
  drawScreen();
  expectScreenAsStored("GameMessageFaceLeftChoice.png");
}

TEST_F(Message, AFaceOnTheRightWithNumberInputLooksAsStored) {
  game_->Field = true;
  state_->System.MessagePosition = 2;
  state_->System.MessageAvoidHero = 0;
  setFace(true);
  open({"How many potions?", "\\C[3]Up and down change a digit."});
  window_->Digits = 4;
  frames(7);
  framesUntilShown();
  frames(2);
  frame(ButtonBit(ibUp));
  frame(ButtonBit(ibRight));
  frame(ButtonBit(ibDown));
  frame(ButtonBit(ibDown));
  frame(ButtonBit(ibRight));
  EXPECT_EQ(window_->NumberValue, 1800);
  drawScreen();
  expectScreenAsStored("GameMessageFaceRightNumber.png");
}

}  // namespace
}  // namespace veldra
