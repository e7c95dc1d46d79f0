/*
 * Checks the button masks a TMultiInput gives when keys, key events and a joystick change between
 * frames. Each test sets the fake's public fields, runs Sample and then Update, which together
 * make one frame, and reads the held, pressed, repeated or direction state. Keys come in two ways:
 * polled from the fake's set, or reported directly through KeyPressed. Pressed, repeated and
 * direction depend on earlier frames, so the steps inside a test can't be reordered.
 */
#include "input/MultiInput.h"

#include <set>

#include "platform/KeyCodes.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;

class FakeDevices : public platform::InputDevices {
 public:
  void Refresh() override {}
  bool IsKeyDown(int code) override { return keys.count(code) > 0; }
  bool JoystickCaps(platform::JoystickCaps& caps) override {
    // The range 0 to 1000 puts the stick's rest position at 500, where joy starts.
    caps = {0, 1000, 0, 1000};
    return joystick;
  }
  bool ReadJoystick(platform::JoystickState& state) override {
    state = joy;
    return joystick;
  }
  uint32_t MouseButtons() override { return 0; }
  std::set<int> keys;
  bool joystick = false;
  platform::JoystickState joy{500, 500, 0};
};

class MultiInputTest : public testing::Test {
 protected:
  void frame() {
    input.Sample();
    input.Update();
  }
  // Must stay above input, whose initializer binds to it, since members are built in the order
  // they are declared.
  FakeDevices devices;
  TMultiInput input{devices};
};

// Frames count from 1, so the second repeat falls on 1 + 23 = 24 and the others on 28, 32, 36 and
// 40.
TEST_F(MultiInputTest, HeldButtonRepeatsOnPressThen23FramesLaterThenEvery4) {
  devices.keys = {vk::kDown};
  std::vector<int> repeats;
  for (int f = 1; f <= 40; ++f) {
    frame();
    if (input.IsRepeated(ibDown)) repeats.push_back(f);
  }
  EXPECT_EQ(repeats, (std::vector<int>{1, 24, 28, 32, 36, 40}));
  EXPECT_TRUE(input.IsHeld(ibDown));
}

// Z is only reported, never down when polled, so the press must be kept until the next Update and
// be gone one frame later.
TEST_F(MultiInputTest, PressAndReleaseWithinAFrameCountsAsPressedOnly) {
  input.KeyPressed('Z', false);
  frame();
  EXPECT_TRUE(input.IsPressed(ibDecision));
  EXPECT_FALSE(input.IsHeld(ibDecision));
  EXPECT_FALSE(input.IsRepeated(ibDecision));
  frame();
  EXPECT_FALSE(input.IsPressed(ibDecision));
}

TEST_F(MultiInputTest, TheHigherButtonOfTwoNewPressesRepeats) {
  devices.keys = {vk::kSpace, vk::kEscape};  // decision 4, cancel 5
  frame();
  EXPECT_EQ(input.Repeated(), ButtonBit(ibCancel));
}

// Each step builds on the one before: adding up to a held right gives 8, letting up go returns to
// 6, and opposite keys cancel to 0.
TEST_F(MultiInputTest, DirectionGoesToTheNewestAxis) {
  struct Step {
    std::set<int> keys;
    int direction;
  } steps[] = {{{vk::kRight}, 6}, {{vk::kRight, vk::kUp}, 8}, {{vk::kRight}, 6},
               {{vk::kUp}, 8},    {{vk::kUp, vk::kLeft}, 4},   {{vk::kLeft, vk::kRight}, 0},
               {{}, 0}};
  for (const auto& s : steps) {
    devices.keys = s.keys;
    frame();
    EXPECT_EQ(input.Direction(), s.direction);
  }
}

TEST_F(MultiInputTest, AltDisablesTheKeyboard) {
  devices.keys = {vk::kMenu, vk::kReturn};
  input.KeyPressed(vk::kReturn, true);
  frame();
  EXPECT_EQ(input.Held(), 0u);
  EXPECT_EQ(input.Pressed(), 0u);
}

TEST_F(MultiInputTest, InactiveWindowClearsAndHeldKeysCountAsNewOnReturn) {
  devices.keys = {vk::kSpace};
  frame();
  // The second frame makes the press old, so the press seen after SetActive(true) can only come
  // from the return.
  frame();
  EXPECT_FALSE(input.IsPressed(ibDecision));
  input.SetActive(false);
  EXPECT_EQ(input.Held() | input.Pressed() | input.Repeated(), 0u);
  frame();
  EXPECT_EQ(input.Held(), 0u);
  input.SetActive(true);
  frame();
  EXPECT_TRUE(input.IsPressed(ibDecision));
}

TEST_F(MultiInputTest, KeyTableMapsEveryButton) {
  struct Case {
    int key;
    std::vector<int32_t> buttons;
  } cases[] = {{'J', {ibDown}},           {vk::kNumpad0 + 4, {ibLeft, ibDigit0 + 4}}, {'L', {ibRight}},
               {'K', {ibUp}},             {vk::kReturn, {ibDecision}},  {vk::kInsert, {ibCancel}},
               {vk::kNumpad0, {ibCancel, ibDigit0}}, {'7', {ibDigit0 + 7}}, {vk::kAdd, {ibPlus}},
               {vk::kDecimal, {ibDecimal}}, {vk::kShift, {ibShift}},    {vk::kControl, {ibControl}}};
  for (const auto& c : cases) {
    devices.keys = {c.key};
    frame();
    uint32_t expected = 0;
    for (int32_t b : c.buttons) expected |= ButtonBit(b);
    EXPECT_EQ(input.Held(), expected) << "key " << c.key;
    // An empty frame between cases releases the key before the next one is tried.
    devices.keys.clear();
    frame();
  }
}

TEST(MultiInputJoystick, AxesAndButtons) {
  FakeDevices devices;
  devices.joystick = true;
  TMultiInput input(devices);
  devices.joy = {0, 1000, (1u << 0) | (1u << 1) | (1u << 4)};  // x low, y high, buttons 1, 2, 5
  input.Sample();
  input.Update();
  EXPECT_EQ(input.Held(), ButtonBit(ibLeft) | ButtonBit(ibDown) | ButtonBit(ibDecision) | ButtonBit(ibCancel) |
                              ButtonBit(ibShift));
  devices.joy = {625, 375, 0};  // inside the dead zone (375..625 are not beyond the thresholds)
  input.Sample();
  input.Update();
  EXPECT_EQ(input.Held(), 0u);
}

}  // namespace
}  // namespace veldra
