// The debug screen driven frame by frame with scripted keys through a fake
// host: pages across both kinds, flipping a switch, typing a variable digit
// by digit, values its seven digits cannot hold, and the position kept from
// one visit to the next.
#include "menu/LS_Debug.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "game/GR_System.h"
#include "game/GameFont.h"
#include "input/MultiInput.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

// Drives the debug scene and its windows against an in-memory host and checks what they show,
// write and play. A test fills Counts, Switches and Variables, then frame() turns a button mask
// into Pressed and Repeated and runs one Update. The scene reads Pressed from the host itself,
// while the windows read Repeated through the nested FakeWindows; both append to the same Sounds,
// so one list holds the order of cursor, decision and cancel sounds. Edits come back through
// SetSwitch and SetVariable into the maps the tests inspect.
class FakeDebugHost : public TDebugHost {
 public:
  // windows_ receives a host that is still being constructed, so FakeWindows may only store the
  // reference in its constructor, not call through it.
  FakeDebugHost(TLcfSystemGraphic& graphic, TNimbusBoard& screen) : windows_(*this, graphic, screen) {}

  TWindowHost& Windows() override { return windows_; }

  int32_t Count(TDebugKind kind) override { return Counts[kind]; }
  std::string Name(TDebugKind kind, int32_t id) override {
    return (kind == dkSwitches ? "Switch " : "Variable ") + std::to_string(id);
  }
  // An id that was never written reads as 0. The lookup uses find, not operator[], so displaying a
  // list adds no entries and a test can take an entry in the map as proof of a write.
  int32_t Value(TDebugKind kind, int32_t id) override {
    auto& values = kind == dkSwitches ? Switches : Variables;
    auto found = values.find(id);
    return found == values.end() ? 0 : found->second;
  }
  // No range check against Counts here: a write to an id past the end would land in the map, where
  // the tests look for it.
  void SetSwitch(int32_t id, bool on) override { Switches[id] = on ? 1 : 0; }
  void SetVariable(int32_t id, int32_t value) override { Variables[id] = value; }
  uint32_t PressedButtons() override { return Pressed; }
  void PlaySound(TSystemSound which) override { Sounds.push_back(which); }
  uint8_t SceneToReturnTo() override { return Opener; }
  void SetScene(uint8_t scene) override { Scene = scene; }
  void RefreshMapEvents() override { ++Refreshes; }

  // Indexed by TDebugKind, switches first. Both defaults are below ten, so each kind fits in one
  // range on one page.
  std::array<int32_t, 2> Counts{7, 5};
  std::map<int32_t, int32_t> Switches, Variables;
  uint32_t Repeated = 0, Pressed = 0;
  std::vector<TSystemSound> Sounds;
  uint8_t Opener = kSceneField;
  // Starts as the debug scene, so a different value means the scene has asked to leave.
  uint8_t Scene = kSceneDebug;
  int32_t Refreshes = 0;

 private:
  // The windows' part: the repeated keys and the cursor sound go with the rest.
  class FakeWindows : public TWindowHost {
   public:
    FakeWindows(FakeDebugHost& host, TLcfSystemGraphic& graphic, TNimbusBoard& screen)
        : host_(host), graphic_(graphic), screen_(screen) {}
    TLcfSystemGraphic& SystemGraphic() override { return graphic_; }
    TNimbusBoard& Screen() override { return screen_; }
    uint32_t RepeatedButtons() override { return host_.Repeated; }
    void PlayCursorSound() override { host_.Sounds.push_back(ssCursor); }
    bool MessageTransparent() override { return false; }
    bool TranslucentWindows() override { return false; }
    bool CompactBattleLayout() override { return false; }

   private:
    FakeDebugHost& host_;
    TLcfSystemGraphic& graphic_;
    TNimbusBoard& screen_;
  };
  FakeWindows windows_;
};

constexpr uint32_t kDecision = ButtonBit(ibDecision), kCancel = ButtonBit(ibCancel);
constexpr uint32_t kUp = ButtonBit(ibUp), kDown = ButtonBit(ibDown), kLeft = ButtonBit(ibLeft),
                   kRight = ButtonBit(ibRight);

class DebugScene : public ::testing::Test {
 protected:
  DebugScene() : graphic_(screen_, &GameFont()), host_(graphic_, screen_), scene_(host_) {
    test::PaintTestSkin(graphic_.Skin);
  }

  // One frame: a key newly pressed (decision, cancel) or repeated (the arrows).
  void frame(uint32_t buttons = 0) {
    // The two masks are disjoint: decision and cancel arrive only as presses, the remaining
    // buttons only as repeats.
    host_.Pressed = buttons & (kDecision | kCancel);
    host_.Repeated = buttons & ~(kDecision | kCancel);
    scene_.Update();
    host_.Pressed = host_.Repeated = 0;
  }
  void frames(uint32_t buttons, int32_t n) {
    for (int32_t i = 0; i < n; ++i) frame(buttons);
  }
  // Opens the screen and enters the list of the current range.
  void openList() {
    // The first frame carries no key because it only lays the screen out; the decision then
    // reaches an active range window. On a screen already laid out the idle frame changes nothing.
    frame();
    frame(kDecision);
  }

  // Members are constructed in this order and each takes references to earlier ones, so the
  // declarations must not be rearranged.
  TNimbusBoard screen_{320, 240};
  TLcfSystemGraphic graphic_;
  FakeDebugHost host_;
  TLcfDebugScene scene_;
};

TEST_F(DebugScene, FlipsASwitchAndGoesBackToTheSceneThatOpenedIt) {
  host_.Opener = kSceneBattle;
  host_.Switches[3] = 0;
  frame();
  ASSERT_TRUE(scene_.LaidOut());
  EXPECT_TRUE(scene_.RangeWindow.Active);
  // Ten rows although seven switches need only one range: the row count does not follow the number
  // of ids.
  EXPECT_EQ(scene_.RangeWindow.ItemCount, 10);
  EXPECT_EQ(scene_.ListWindow.FirstId, 1);

  frame(kDecision);
  EXPECT_FALSE(scene_.RangeWindow.Active);
  EXPECT_TRUE(scene_.ListWindow.Active);
  // Two steps down from id 1 reach id 3.
  frame(kDown);
  frame(kDown);
  frame(kDecision);
  EXPECT_EQ(host_.Switches[3], 1);
  EXPECT_TRUE(scene_.ListWindow.Active) << "the list stays active for the next flip";
  frame(kDecision);
  EXPECT_EQ(host_.Switches[3], 0);
  frame(kDecision);
  EXPECT_EQ(host_.Switches[3], 1);

  frame(kCancel);
  EXPECT_TRUE(scene_.RangeWindow.Active);
  EXPECT_FALSE(scene_.ListWindow.CursorVisible);
  EXPECT_EQ(host_.Scene, kSceneDebug);
  frame(kCancel);
  EXPECT_EQ(host_.Scene, kSceneBattle);
  // Three flips but a single refresh by the time the screen has closed.
  EXPECT_EQ(host_.Refreshes, 1) << "the map's events see the new switch";
  EXPECT_FALSE(scene_.LaidOut());
  EXPECT_FALSE(scene_.RangeWindow.IsOpen());
  EXPECT_FALSE(scene_.ListWindow.IsOpen());
  EXPECT_EQ(host_.Sounds, (std::vector<TSystemSound>{ssDecision, ssCursor, ssCursor, ssDecision, ssDecision,
                                                     ssDecision, ssCancel, ssCancel}));
}

TEST_F(DebugScene, TypesAVariableDigitByDigit) {
  host_.Variables[2] = 42;
  frame();
  frame(kRight);  // seven switches fill one page: right goes on to the variables
  ASSERT_EQ(scene_.Kind(), dkVariables);
  frame(kDecision);
  frame(kDown);
  frame(kDecision);
  ASSERT_TRUE(scene_.ValueWindow.IsOpen());
  EXPECT_TRUE(scene_.ValueWindow.Active);
  EXPECT_FALSE(scene_.ListWindow.Active);
  // Cell 0 is the sign and cells 1 to 7 are the digits, so index 7 is the ones.
  EXPECT_EQ(scene_.ValueWindow.CursorIndex, 7) << "an edit starts on the last digit";
  EXPECT_EQ(scene_.ValueWindow.Text(), "+0000042");

  frame(kUp);
  EXPECT_EQ(scene_.ValueWindow.Text(), "+0000043");
  frame(kLeft);
  // The cursor is on the tens, so 43 becomes 33.
  frame(kDown);
  EXPECT_EQ(scene_.ValueWindow.Text(), "+0000033");
  // Six steps left from cell 6 end on the sign.
  frames(kLeft, 6);
  EXPECT_EQ(scene_.ValueWindow.CursorIndex, 0);
  frame(kUp);
  EXPECT_EQ(scene_.ValueWindow.Text(), "-0000033");
  EXPECT_EQ(host_.Variables[2], 42) << "nothing is written before the decision";

  frame(kDecision);
  EXPECT_EQ(host_.Variables[2], -33);
  EXPECT_FALSE(scene_.ValueWindow.IsOpen());
  EXPECT_TRUE(scene_.ListWindow.Active);

  // Cancel drops an edit.
  frame(kDecision);
  // Up raises the digit itself, not the signed value, so -33 becomes -34.
  frame(kUp);
  EXPECT_EQ(scene_.ValueWindow.Text(), "-0000034");
  frame(kCancel);
  EXPECT_FALSE(scene_.ValueWindow.IsOpen());
  EXPECT_TRUE(scene_.ListWindow.Active);
  EXPECT_EQ(host_.Variables[2], -33);
}

TEST_F(DebugScene, DigitsWrapWithoutCarryAndTheSignNegates) {
  struct Case {
    int32_t value;
    int32_t cell;
    uint32_t key;
    const char* text;
    int32_t result;
  };
  // Each case changes one cell only. 9 with up on the ones gives 0, not 10; 5 with down on cell 1
  // turns the millions from 0 to 9, giving 9000005; up or down on cell 0 swaps the sign.
  const Case cases[] = {
      {0, 7, kDown, "+0000009", 9},        {9, 7, kUp, "+0000000", 0},
      {9, 6, kDown, "+0000099", 99},      {5, 1, kDown, "+9000005", 9000005},
      {-10, 0, kUp, "+0000010", 10},       {10, 0, kDown, "-0000010", -10},
      {-9999999, 1, kUp, "-0999999", -999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TLcfDebugValueWindow window(host_.Windows());
    window.Open(c.value);
    // Set after Open, since an edit starts on the last digit.
    window.CursorIndex = c.cell;
    host_.Sounds.clear();
    host_.Repeated = c.key;
    window.Update();
    host_.Repeated = 0;
    EXPECT_EQ(window.Text(), c.text);
    EXPECT_EQ(window.Value(), c.result);
    EXPECT_EQ(host_.Sounds, std::vector<TSystemSound>{ssCursor});
  }
}

TEST_F(DebugScene, ValuesBeyondSevenDigitsAreClamped) {
  struct Case {
    int32_t stored;
    const char* shown;
    int32_t written;
  };
  // INT32_MIN is the delicate case: its negation does not fit in an int32_t, so a clamp that
  // negates first would overflow. The two values of exactly seven nines must pass unchanged.
  const Case cases[] = {
      {12345678, "+9999999", 9999999},   {-12345678, "-9999999", -9999999}, {INT32_MIN, "-9999999", -9999999},
      {INT32_MAX, "+9999999", 9999999},  {9999999, "+9999999", 9999999},    {-9999999, "-9999999", -9999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    host_.Variables[1] = c.stored;
    frame();
    // Only the first case starts on the switches. Later visits reopen on the variables, where
    // another right would toggle back to the switches.
    if (scene_.Kind() != dkVariables) frame(kRight);
    frame(kDecision);
    frame(kDecision);
    EXPECT_EQ(scene_.ValueWindow.Text(), c.shown);
    frame(kCancel);
    EXPECT_EQ(host_.Variables[1], c.stored) << "cancel keeps the value as it was";
    frame(kDecision);
    frame(kUp);  // the last digit wraps: 9 becomes 0
    // Back from 0 to 9, so the decision writes the clamped number that was shown, not the stored
    // one.
    frame(kDown);
    frame(kDecision);
    EXPECT_EQ(host_.Variables[1], c.written);
    // One cancel leaves the list, the next leaves the screen, so the following case begins with a
    // new visit.
    frame(kCancel);
    frame(kCancel);
    ASSERT_FALSE(scene_.LaidOut());
  }
}

TEST_F(DebugScene, PagesRunOnIntoTheOtherKindKeepingTheRow) {
  host_.Counts = {245, 120};  // switch pages 0 to 2, variable pages 0 and 1
  frame();
  frames(kDown, 4);
  // A position is page * 10 + row, and its range starts at id position * 10 + 1: position 4 begins
  // at 41.
  EXPECT_EQ(scene_.Position(dkSwitches), 4);
  EXPECT_EQ(scene_.ListWindow.FirstId, 41);

  struct Step {
    uint32_t key;
    TDebugKind kind;
    int32_t position;
  };
  // Crossing to the other kind keeps row 4 and enters its first page going right, its last going
  // left. Variable position 14 would begin at id 141, beyond the 120 that exist, yet the cursor
  // may still rest there.
  const Step steps[] = {
      {kRight, dkSwitches, 14},   {kRight, dkSwitches, 24},  {kRight, dkVariables, 4},
      {kRight, dkVariables, 14},  {kRight, dkSwitches, 4},   {kLeft, dkVariables, 14},
      {kLeft, dkVariables, 4},    {kLeft, dkSwitches, 24},
  };
  for (const Step& s : steps) {
    frame(s.key);
    EXPECT_EQ(scene_.Kind(), s.kind);
    EXPECT_EQ(scene_.Position(s.kind), s.position);
    EXPECT_EQ(scene_.RangeWindow.Kind, s.kind);
    EXPECT_EQ(scene_.RangeWindow.Page, s.position / 10);
    EXPECT_EQ(scene_.RangeWindow.CursorIndex, 4);
    EXPECT_TRUE(scene_.RangeWindow.Active);
    EXPECT_EQ(scene_.ListWindow.Kind, s.kind);
    EXPECT_EQ(scene_.ListWindow.FirstId, s.position * 10 + 1);
  }

  // Row 4 of the last switch page covers 241 to 250, but only 245 exist.
  frame(kDecision);
  frame(kUp);  // the list wraps to its last row: id 250
  host_.Sounds.clear();
  frame(kDecision);
  // count is used because operator[] would itself create the entry being tested for.
  EXPECT_EQ(host_.Switches.count(250), 0u);
  EXPECT_TRUE(host_.Sounds.empty());
  // Five rows up from 250 is 245, the last id that exists, and there the flip works.
  frames(kUp, 5);
  frame(kDecision);
  EXPECT_EQ(host_.Switches[245], 1);
}

TEST_F(DebugScene, AGameWithoutSwitchesStillShowsTheRanges) {
  host_.Counts = {0, 0};
  openList();
  EXPECT_EQ(scene_.RangeWindow.ItemCount, 10);
  host_.Sounds.clear();
  frame(kDecision);
  EXPECT_TRUE(host_.Switches.empty());
  EXPECT_TRUE(host_.Sounds.empty()) << "no id there, no sound";
  frame(kCancel);
  frame(kRight);  // both kinds have one page: right toggles the kind
  EXPECT_EQ(scene_.Kind(), dkVariables);
  frame(kLeft);
  EXPECT_EQ(scene_.Kind(), dkSwitches);
}

TEST_F(DebugScene, ANewVisitStartsWhereTheLastEnded) {
  host_.Counts = {100, 300};
  frame();
  // With 100 switches there is a single switch page, so left crosses at once to variable page 2 of
  // 0 to 2, at position 20. Three steps down make it 23.
  frame(kLeft);  // to the last variable page
  frames(kDown, 3);
  frame(kDecision);
  frames(kDown, 5);
  frame(kCancel);
  frame(kCancel);
  ASSERT_FALSE(scene_.LaidOut());
  scene_.Reset();  // a game reset keeps the place too

  // Position 23 starts at id 231, and list row 5 makes it 236, the variable the remembered cursors
  // should open.
  host_.Variables[236] = 7;
  frame();
  EXPECT_EQ(scene_.Kind(), dkVariables);
  EXPECT_EQ(scene_.Position(dkVariables), 23);
  EXPECT_EQ(scene_.RangeWindow.CursorIndex, 3);
  EXPECT_EQ(scene_.RangeWindow.Page, 2);
  EXPECT_EQ(scene_.ListCursor(), 5);
  EXPECT_EQ(scene_.ListWindow.CursorIndex, 5);
  frame(kDecision);
  frame(kDecision);
  EXPECT_EQ(scene_.ValueWindow.Text(), "+0000007");
  EXPECT_EQ(scene_.ValueWindow.CursorIndex, 7);
}

TEST_F(DebugScene, AResetWhileTypingClosesTheValueWindow) {
  frame();
  frame(kRight);
  // The right key has already selected the variables, so the next decision opens the value window
  // instead of flipping a switch.
  openList();
  frame(kDecision);
  ASSERT_TRUE(scene_.ValueWindow.IsOpen());
  scene_.Reset();
  EXPECT_FALSE(scene_.ValueWindow.IsOpen());
  frame();
  EXPECT_TRUE(scene_.RangeWindow.Active) << "the next visit lays the screen out anew";
  EXPECT_FALSE(scene_.ValueWindow.Active);
}

}  // namespace
}  // namespace veldra
