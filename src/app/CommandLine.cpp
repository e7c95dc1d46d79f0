/*
 * Turns the program's arguments into a TRunOptions in one pass from left to right, and later turns
 * the positional rest into start-up flags. ParseCommandLine takes out what begins with two dashes
 * and keeps everything else in Positional, in the order given. RunVeldra copies that list into the
 * start-up state, where ApplyPositionalArguments reads it by fixed position. A bad option ends the
 * parse at once with an EUsageError, so a caller never gets half-filled options.
 */
#include "app/CommandLine.h"

#include <charconv>

#include "game/GameGlobals.h"

namespace veldra {

namespace {

// Accepts only text that from_chars reads to its last character, so "12x", " 12", "+12" and an
// empty value are refused, as is a number too large for T. With an unsigned T a minus sign is
// refused too; with a signed T it passes, and the caller has to check the range itself.
template <typename T>
T parseNumber(const std::string& option, const std::string& text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty())
    throw EUsageError("the value of " + option + " must be a whole number, not \"" + text + "\"");
  return value;
}

}  // namespace

TRunOptions ParseCommandLine(const std::vector<std::string>& args) {
  TRunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // One dash does not make an option: "-x" goes to Positional, while a bare "--" ends as an
    // unknown option.
    if (a.rfind("--", 0) != 0) {
      o.Positional.push_back(a);
      continue;
    }
    std::string name = a, value;
    bool inlineValue = false;
    // Splits at the first '=' only, so "--input=a=b" gives the name --input and the value "a=b".
    // inlineValue tells an empty value, as in "--input=", from no value at all.
    if (size_t eq = a.find('='); eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    // Without an inline value the next argument is taken whatever it looks like, so "--trace
    // --headless" names a trace file "--headless". Advancing i here keeps the loop from reading
    // the value again as an argument of its own.
    auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw EUsageError(name + " needs a value");
      return args[++i];
    };
    auto noValue = [&]() {
      if (inlineValue) throw EUsageError(name + " takes no value");
    };
    if (name == "--help") {
      noValue();
      o.Help = true;
    } else if (name == "--version") {
      noValue();
      o.Version = true;
    } else if (name == "--headless") {
      noValue();
      o.Headless = true;
    } else if (name == "--window") {
      noValue();
      o.Window = true;
    } else if (name == "--game") {
      o.GameFolder = takeValue();
      if (o.GameFolder.empty()) throw EUsageError("--game needs a folder");
    } else if (name == "--frames") {
      o.Frames = parseNumber<int64_t>(name, takeValue());
      if (o.Frames < 0) throw EUsageError("--frames cannot be negative");
    } else if (name == "--seed") {
      o.Seed = parseNumber<uint32_t>(name, takeValue());
    } else if (name == "--input") {
      o.InputFile = takeValue();
    } else if (name == "--encoding") {
      o.Encoding = takeValue();
      if (o.Encoding.empty()) throw EUsageError("--encoding needs a code page name");
    } else if (name == "--audio-out") {
      o.AudioOut = takeValue();
    } else if (name == "--trace") {
      o.TraceFile = takeValue();
    } else if (name == "--no-shut-down") {
      noValue();
      o.NoShutDown = true;
    } else if (name == "--memory-every") {
      o.MemoryEvery = parseNumber<int64_t>(name, takeValue());
      if (o.MemoryEvery <= 0) throw EUsageError("--memory-every needs a number of frames above 0");
    } else if (name == "--screenshot") {
      std::string v = takeValue();
      // "12:shots/a.png" gives frame 12 and the file shots/a.png. The first colon splits, so the
      // file name may hold further colons; with nothing before the colon, parseNumber refuses the
      // empty frame number.
      size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw EUsageError("--screenshot takes FRAME:FILE.png, not \"" + v + "\"");
      o.Screenshots.push_back({parseNumber<uint64_t>(name, v.substr(0, colon)), v.substr(colon + 1)});
    } else {
      throw EUsageError("unknown option " + name + " (see --help)");
    }
  }
  // Checked after the loop, so --trace may stand before or after --memory-every.
  if (o.MemoryEvery > 0 && o.TraceFile.empty()) throw EUsageError("--memory-every writes into the trace: give --trace");
  return o;
}

// "TestPlay HideTitle Window" sets IsTestPlay, clears ShowLogo and ShowTitle and answers true. A
// battle test counts as test play as well, so it also goes without the logo. A word in the wrong
// place does nothing: "Window" as the first argument leaves the logo and title on and answers
// false.
bool ApplyPositionalArguments(TStartupState& start) {
  start.IsBattleTest = start.Arg(1) == "BattleTest";
  start.IsTestPlay = start.IsBattleTest || start.Arg(1) == "TestPlay";
  start.ShowLogo = !start.IsTestPlay;
  start.ShowTitle = start.Arg(2) != "HideTitle";
  return start.Arg(3) == "Window";
}

std::string UsageText() {
  return R"(Usage: veldra [options] [BattleTest|TestPlay] [HideTitle] [Window] [TROOP LAYOUT CONDITION TERRAIN]

Plays a game made with the Lanthor Kit. The game is the folder of the executable,
or the one given with --game; with neither, the bundled demo game.

Options:
  --game DIR              play the game in DIR
  --window                start in a window (as the positional "Window" does)
  --headless              no window and no sound device; a virtual clock runs the
                          game as fast as the machine allows, deterministically
  --frames N              quit after N frames
  --seed N                seed the random generator with N (default: 1 when
                          headless, the clock otherwise)
  --input FILE            scripted input: lines "FRAME NAME[,NAME...]" hold those
                          inputs from that frame on, "FRAME -" holds none
  --screenshot FRAME:FILE save the picture shown at FRAME (0-based) as a PNG file;
                          may be given more than once
  --trace FILE            write one line per frame (frame=, scene=, ...)
  --memory-every N        every N frames a trace line "note=rss=KB": the program's
                          resident memory, for long runs that watch it grow
  --no-shut-down          the title's shut-down command only buzzes: a long run of
                          random input ends at --frames only
  --audio-out FILE.wav    write what a player hears to a wave file (also with a window)
  --encoding NAME         the code page of the game's text and file names (for
                          example CP932 or CP1252; default: judged from the database)
  --help                  show this text
  --version               show the version

Positional arguments (as the kit's editor passes them):
  1  "BattleTest" runs one battle and quits; "TestPlay" enables the test-play aids
  2  "HideTitle" skips the title picture and music
  3  "Window" starts in a window instead of full screen
  4-7 battle test: troop id, layout variant, condition, terrain id

Input names for --input: down left right up decision cancel mouse-left
mouse-right shift ctrl 0-9 plus minus multiply divide decimal f4 f5 f9 f10 f12 alt

Keys: arrows, numeric pad 2/4/6/8 or H J K L move; Space, Enter or Z decide;
Esc, Insert, numeric pad 0, X C V B N cancel; F4 or Alt+Enter switches between
window and full screen; F5 switches the window size (1x/2x); F12 resets to the title.
)";
}

}  // namespace veldra
