/*
 * Pins down how the program's arguments and its input scripts are read. ParseCommandLine separates
 * the options from the positional arguments, ApplyPositionalArguments turns the latter into
 * startup flags, and ReadInputScript maps frames to the keys held. Malformed options and script
 * lines must raise EUsageError.
 */
#include "app/CommandLine.h"

#include <sstream>

#include "game/GameGlobals.h"
#include "app/RunControl.h"
#include "platform/KeyCodes.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// The first argument chooses the mode, the second can hide the title and the third asks for a
// window. BattleTest implies test play, and either mode drops the logo but not the title.
TEST(CommandLine, PositionalArgumentsSetTheStartupFlags) {
  struct Case {
    std::vector<std::string> args;
    bool battleTest, testPlay, showLogo, showTitle, window;
  } cases[] = {
      {{}, false, false, true, true, false},
      {{"TestPlay"}, false, true, false, true, false},
      {{"BattleTest"}, true, true, false, true, false},
      {{"x", "TestPlay"}, false, false, true, true, false},        // only position 1 counts
      {{"testplay"}, false, false, true, true, false},             // case-sensitive
      {{"TestPlay", "HideTitle", "Window"}, false, true, false, false, true},
      {{"", "", "Window"}, false, false, true, true, true},        // an empty argument 2 keeps the title
      {{"", "hidetitle", "window"}, false, false, true, true, false},
  };
  for (const auto& c : cases) {
    TStartupState start;
    start.Args = c.args;
    // The wish for a window is the return value, not a field of the startup state.
    bool window = ApplyPositionalArguments(start);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(start.IsBattleTest, c.battleTest);
    EXPECT_EQ(start.IsTestPlay, c.testPlay);
    EXPECT_EQ(start.ShowLogo, c.showLogo);
    EXPECT_EQ(start.ShowTitle, c.showTitle);
    EXPECT_EQ(window, c.window);
  }
}

TEST(CommandLine, OwnOptionsAreTakenOutBeforePositions) {
  // Options stand between the positional arguments on purpose: neither they nor their values, such
  // as 600, may shift a position. Both "--frames 600" and "--seed=7" are accepted forms.
  TRunOptions o = ParseCommandLine({"--headless", "TestPlay", "--frames", "600", "HideTitle", "--seed=7",
                                    "--screenshot", "599:out.png", "--trace", "t.txt", "--game", "g", "Window",
                                    "--memory-every", "3600", "--no-shut-down"});
  EXPECT_TRUE(o.Headless);
  EXPECT_EQ(o.MemoryEvery, 3600);
  EXPECT_TRUE(o.NoShutDown);
  EXPECT_EQ(o.Frames, 600);
  EXPECT_EQ(o.Seed, 7u);
  // Stops the test here if the list is empty, as the next lines index into it.
  ASSERT_EQ(o.Screenshots.size(), 1u);
  EXPECT_EQ(o.Screenshots[0].Frame, 599u);
  EXPECT_EQ(o.Screenshots[0].File, "out.png");
  EXPECT_EQ(o.TraceFile, "t.txt");
  EXPECT_EQ(o.GameFolder, "g");
  EXPECT_EQ(o.Positional, (std::vector<std::string>{"TestPlay", "HideTitle", "Window"}));
}

TEST(CommandLine, BadOptionsAreUsageErrors) {
  // Of the two --memory-every rows, 0 is refused even with a trace file and 60 is refused without
  // one. Switches such as --headless take no value.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "x"}, {"--frames", "-1"}, {"--seed", "1.5"},
      {"--screenshot", "12"}, {"--screenshot", "a:b.png"}, {"--headless=1"}, {"--game", ""},
      {"--memory-every", "0", "--trace", "t.txt"}, {"--memory-every", "60"}, {"--no-shut-down=1"}};
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), EUsageError) << testing::PrintToString(args);
}

TEST(InputScript, ReadsFramesAndNames) {
  // The comment and the blank line yield no entry, while "-" yields one with no keys, hence four
  // entries.
  std::istringstream in("# comment\n0 down\n\n10 decision,shift,7\n20 -\n30 mouse-left,f12\n");
  auto script = ReadInputScript(in, "s.txt");
  ASSERT_EQ(script.size(), 4u);
  EXPECT_EQ(script[0], (std::set<int32_t>{platform::vk::kDown}));
  EXPECT_EQ(script[10], (std::set<int32_t>{platform::vk::kReturn, platform::vk::kShift, '7'}));
  EXPECT_TRUE(script[20].empty());
  // The left mouse button is reported as -1 among the key codes.
  EXPECT_EQ(script[30], (std::set<int32_t>{-1, platform::vk::kF12}));
}

TEST(InputScript, BadLinesNameTheLine) {
  for (const char* text : {"x down\n", "5 jump\n", "5\n", "5 down up\n"}) {
    std::istringstream in(std::string("0 -\n") + text);
    try {
      ReadInputScript(in, "s.txt");
      ADD_FAILURE() << text;
    } catch (const EUsageError& e) {
      // rfind with position 0 finds the text only at the very start, so this checks the message's
      // prefix.
      EXPECT_EQ(std::string(e.what()).rfind("s.txt:2: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace veldra
