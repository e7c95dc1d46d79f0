/*
 * Checks which code page is in use after a game starts, given its ini file, the command line's
 * option and the extensions setting. The fixture writes a small game folder once per test, and
 * start() adds the ini file, runs the form through creation and showing, and answers the code
 * page. The encoding, the startup state and the platform pointer are global, so they are set anew
 * for each start and cleaned up afterwards.
 */
#include "app/GameMain.h"

#include <gtest/gtest.h>

#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "platform/Compatibility.h"
#include "platform/Platform.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// The code page a game's ini file names ("Encoding=" in [VELDRA], an
// extension): taken over the judgement with the extensions on, after --encoding.
class GameIniEncoding : public testing::Test {
 protected:
  GameIniEncoding() {
    WriteStream tree;
    TLcfMapTree().SaveFile(tree);
    WriteFileBytes(game_.Path() + "VELDRA.lmt", tree.Bytes());
    TLcfDataBase db;
    db.Vocabulary.Terms[114] = "New Game";
    WriteStream out;
    db.SaveToStream(out);
    WriteFileBytes(game_.Path() + "VELDRA.ldb", out.Bytes());
  }
  // Also covers a start() left early by an exception, which would leave the global pointer to a
  // platform already destroyed.
  ~GameIniEncoding() override {
    ChooseGameEncoding("");
    platform::SetGameEncoding(platform::kDefaultGameEncoding);
    SetOs(nullptr);
  }
  // Starts the form on the game as the program does; answers the code page in use.
  std::string start(const std::string& ini, const std::string& option) {
    // Replaces the ini file of the case before; the map tree and database stay the same for all
    // cases.
    WriteFileBytes(game_.Path() + "VELDRA.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    ChooseGameEncoding(option);  // as the program does for --encoding
    Startup() = TStartupState{};
    Startup().GameDir = game_.Path();
    Startup().ExeName = "VELDRA";
    Startup().ShowLogo = false;
    auto os = platform::CreateHeadlessPlatform();
    // A new store for each start, so no setting carries over from one case to the next.
    os->Settings = platform::CreateMemorySettingsStore();
    SetOs(os.get());
    TRunOptions options;
    options.Encoding = option;
    {
      // The inner scope ends the form while the platform it refers to still exists and is still
      // set.
      TFormLcfGameMain form(*os, *os->Input, options);
      form.FormCreate();
      form.FormShow();
    }
    SetOs(nullptr);
    // Read before the choice is withdrawn, so that the answer is what the start left in use.
    const std::string encoding = platform::GameEncoding();
    ChooseGameEncoding("");
    return encoding;
  }

  test::TempFolder game_;
};

TEST_F(GameIniEncoding, TheIniNamesTheCodePageUnlessTheCommandLineDoes) {
  const struct {
    const char* What;
    bool Extensions;
    std::string Ini, Option, Expected;
  } cases[] = {
      {"the ini's choice", true, "[VELDRA]\nEncoding=CP950\n", "", "CP950"},
      {"--encoding first", true, "[VELDRA]\nEncoding=CP950\n", "CP1251", "CP1251"},
      {"an unknown one is judged", true, "[VELDRA]\nEncoding=NO-SUCH-PAGE\n", "", "CP932"},
      {"no line: judged", true, "[VELDRA]\nGameTitle=x\n", "", "CP932"},
      {"not without the extensions", false, "[VELDRA]\nEncoding=CP950\n", "", "CP932"},
  };
  // The last case repeats the first one's ini file with only the extensions turned off, so the
  // change from CP950 to CP932 comes from that setting alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    platform::ScopedExtensions setting(c.Extensions);
    EXPECT_EQ(start(c.Ini, c.Option), c.Expected);
  }
}

}  // namespace
}  // namespace veldra
