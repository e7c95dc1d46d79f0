// Process-wide state written once at start-up and read by many units, and the
// devices of the running platform.
#pragma once

#include <string>
#include <vector>

namespace veldra {

namespace platform {
struct Platform;
}
class TLcfDataBase;
class TNimbusDraw;
class TMultiInput;

struct TStartupState {
  std::string GameDir;         // the game folder, with a trailing '/'
  std::string GameFolderName;  // last component of GameDir
  std::string ExeDir;          // folder of the executable, with a trailing '/'
  std::string ExeName;         // file name of the executable; names the ini that holds "GameTitle"
  bool IsBattleTest = false;
  bool IsTestPlay = false;
  bool ShowLogo = true;
  bool ShowTitle = true;
  bool ExeReadOnly = false;    // the game folder cannot be written: saves go to the documents folder
  std::vector<std::string> Args;  // positional arguments, Args[0] is argument 1

  // Positional argument `position` (1-based); empty when missing.
  const std::string& Arg(size_t position) const {
    static const std::string kNone;
    return position >= 1 && position <= Args.size() ? Args[position - 1] : kNone;
  }
};

TStartupState& Startup();

// The devices of this run. Set once by the program (or a test) before any game object is made.
platform::Platform& Os();
void SetOs(platform::Platform* platform);

// The database of the running game (read-only at run time). Set by the program
// once loaded, or by a test.
TLcfDataBase& GameDataBase();
void SetGameDataBase(TLcfDataBase* dataBase);
bool HasGameDataBase();

// The display and the game buttons of the running game. Set by the form once
// made, or by a test.
TNimbusDraw& GameDisplay();
void SetGameDisplay(TNimbusDraw* display);
TMultiInput& GameInput();
void SetGameInput(TMultiInput* input);

}  // namespace veldra
