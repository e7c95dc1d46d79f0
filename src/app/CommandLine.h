// The program's command line: our own options (they begin with "--") and the
// positional arguments the kit's editor passes (BattleTest/TestPlay, HideTitle,
// Window, the battle-test numbers).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"

namespace veldra {

// A command line that cannot be obeyed; the text says why.
class EUsageError : public Exception {
 public:
  using Exception::Exception;
};

struct TScreenshotRequest {
  uint64_t Frame = 0;  // taken when frame `Frame` (0-based) has been drawn
  std::string File;
};

struct TRunOptions {
  std::string GameFolder;          // --game DIR
  bool Headless = false;           // --headless
  bool Window = false;             // --window
  int64_t Frames = -1;             // --frames N: quit after N frame waits
  std::optional<uint32_t> Seed;    // --seed N
  std::string InputFile;           // --input FILE
  std::vector<TScreenshotRequest> Screenshots;  // --screenshot FRAME:FILE.png
  std::string TraceFile;           // --trace FILE
  int64_t MemoryEvery = 0;         // --memory-every N: a trace note of the resident memory every N frames
  bool NoShutDown = false;         // --no-shut-down: the title's shut-down command only buzzes
  std::string Encoding;            // --encoding NAME: the code page of the game's text
  std::string AudioOut;            // --audio-out FILE.wav: what a player hears, written to a file
  bool Help = false, Version = false;
  std::vector<std::string> Positional;  // what is left once our options are taken out
};

struct TStartupState;

// Sets the start-up flags from the positional arguments (exact, case-sensitive
// matches at fixed positions). Returns true when argument 3 asks for a window.
bool ApplyPositionalArguments(TStartupState& start);

// Throws EUsageError for an unknown option or a bad value.
TRunOptions ParseCommandLine(const std::vector<std::string>& args);
// The --help text.
std::string UsageText();

}  // namespace veldra
