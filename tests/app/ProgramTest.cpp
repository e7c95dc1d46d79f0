// The real program, run headless as a user or a script would run it.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "engine/PngWriter.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// A game of default database and map tree, written with the project's own writers.
void writeMinimalGame(const std::string& folder, bool database = true) {
  WriteStream tree;
  TLcfMapTree().SaveFile(tree);
  WriteFileBytes(folder + "VELDRA.lmt", tree.Bytes());
  if (!database) return;
  WriteStream db;
  TLcfDataBase().SaveToStream(db);
  WriteFileBytes(folder + "VELDRA.ldb", db.Bytes());
}

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr
};

class Program : public testing::Test {
 protected:
  // Runs veldra with `args` in an environment of its own (settings, runtime package).
  Result run(const std::string& args, const std::string& env = "") {
    std::string command = "env XDG_CONFIG_HOME=" + home_.Path() + "config XDG_DATA_HOME=" + home_.Path() + "data " +
                          env + " " + VELDRA_BUILD_DIR "/src/veldra " + args + " 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  static std::vector<std::string> lines(const std::string& file) {
    std::ifstream in(file);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  }
  std::string emptyPackage() {
    std::filesystem::create_directories(home_.Path() + "rtp");
    return "VELDRA_RTP=" + home_.Path() + "rtp";
  }
  test::TempFolder home_;
};

TEST_F(Program, HelpAndVersion) {
  Result help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("Usage: veldra"), std::string::npos);
  Result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("veldra ", 0), 0u);
}

TEST_F(Program, BadCommandLinesFailWithOneClearLine) {
  struct Case {
    std::string args, message;
  } cases[] = {{"--bogus", "unknown option --bogus"},
               {"--headless --game /nonexistent/game", "the game folder /nonexistent/game does not exist"},
               {"--headless --frames", "--frames needs a value"}};
  for (const auto& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST_F(Program, MissingOrBrokenGameFilesFailWithAMessage) {
  test::TempFolder game;
  std::ofstream(game.Path() + "VELDRA.ini") << "[VELDRA]\nFullPackageFlag=1\n";
  writeMinimalGame(game.Path(), false);
  Result noDatabase = run("--headless --frames 10 --game " + game.Path());
  EXPECT_EQ(noDatabase.status, 1);
  EXPECT_NE(noDatabase.output.find("VELDRA.ldb"), std::string::npos) << noDatabase.output;

  std::ofstream(game.Path() + "VELDRA.ldb") << "\x0bLcfDataBas";  // cut inside the signature
  Result broken = run("--headless --frames 10 --game " + game.Path());
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("Stream read error"), std::string::npos) << broken.output;

  writeMinimalGame(game.Path());
  std::filesystem::rename(game.Path() + "VELDRA.ldb", game.Path() + "veldra.LDB");  // copied in another case
  EXPECT_EQ(run("--headless --frames 10 --game " + game.Path()).status, 0);
  EXPECT_EQ(run("--headless --frames 10 --encoding NOSUCH --game " + game.Path()).status, 2);
}

TEST_F(Program, RuntimePackageIsRequiredUnlessTheGameIsComplete) {
  test::TempFolder game;
  writeMinimalGame(game.Path());
  std::ofstream(game.Path() + "VELDRA.ini") << "[VELDRA]\nGameTitle=T\n";
  Result missing = run("--headless --frames 5 --game " + game.Path(), "VELDRA_RTP=");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("The Lanthor Kit Runtime Package is not present or not registered."), std::string::npos)
      << missing.output;
  EXPECT_EQ(run("--headless --frames 5 --game " + game.Path(), emptyPackage()).status, 0);
  std::ofstream(game.Path() + "veldra.ini") << "[VELDRA]\nFullPackageFlag=1\n";
  std::filesystem::remove(game.Path() + "VELDRA.ini");
  EXPECT_EQ(run("--headless --frames 5 --game " + game.Path(), "VELDRA_RTP=").status, 0);
}

TEST_F(Program, RealGamePlaysHeadlessForTheRequestedFrames) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& name : test::FixtureGames()) {
    SCOPED_TRACE(name);
    std::string shot = home_.Path() + name + ".png", trace = home_.Path() + name + ".txt";
    Result r = run("--headless --game " + test::FixtureGamesFolder() + name +
                       " --frames 600 --screenshot 599:" + shot + " --trace " + trace,
                   emptyPackage());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::vector<std::string> t = lines(trace);
    ASSERT_EQ(t.size(), 600u);
    EXPECT_EQ(t[0].rfind("wait=1 frame=", 0), 0u) << t[0];
    EXPECT_NE(t[599].find("scene=6"), std::string::npos) << t[599];
  }
}

TEST_F(Program, TitleShowsTheLogoThenTheCommandsAndShutsDown) {
  VELDRA_REQUIRE_FIXTURES();
  test::TempFolder work;
  // The logo and the title's fade-in are over by frame 300: down twice to "shut down", then decide.
  std::ofstream(work.Path() + "input.txt") << "300 down\n301 -\n310 down\n311 -\n320 decision\n321 -\n";
  Result r = run("--headless --game " + test::FixtureGamesFolder() + "you-may-not --frames 2000 --input " +
                     work.Path() + "input.txt --trace " + work.Path() + "t.txt --screenshot 60:" + work.Path() +
                     "logo.png",
                 emptyPackage());
  EXPECT_EQ(r.status, 0) << r.output;
  std::vector<std::string> t = lines(work.Path() + "t.txt");
  EXPECT_GT(t.size(), 320u);
  EXPECT_LT(t.size(), 400u);  // ended by the command, not by the frame limit
  EXPECT_TRUE(std::filesystem::exists(work.Path() + "logo.png"));
}

TEST_F(Program, BattleTestReadsItsNumbers) {
  test::TempFolder game;
  writeMinimalGame(game.Path());
  std::ofstream(game.Path() + "VELDRA.ini") << "[VELDRA]\nFullPackageFlag=1\n";
  std::string base = "--headless --frames 30 --trace " + game.Path() + "t.txt --game " + game.Path() + " BattleTest x x ";
  Result bad = run(base + "1 0 0 zero");
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.output.find("Event script referenced a monster group that does not exist."), std::string::npos)
      << bad.output;
  // The game's database has no actors: the battle ends at once as an escape, and so does the test.
  Result good = run("--headless --frames 300 --trace " + game.Path() + "t.txt --game " + game.Path() +
                    " BattleTest x x 1 0 0 0");
  EXPECT_EQ(good.status, 0) << good.output;
  std::vector<std::string> trace = lines(game.Path() + "t.txt");
  ASSERT_FALSE(trace.empty());
  EXPECT_LT(trace.size(), 300u);
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
    return line.find("note=battle ended: escape turns=0") != std::string::npos;
  }));
}

// The battle test of the demo game with the decision key held from the start:
// every actor attacks the first monster until the battle ends.
class ProgramBattleTest : public Program {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    std::ofstream(home_.Path() + "hold.txt") << "0 decision\n";
    std::ofstream(home_.Path() + "pick.txt") << "0 -\n700 decision\n701 -\n";
  }
  // The game's exit status and its "battle ended" notes.
  std::pair<Result, std::vector<std::string>> battleTest(const std::string& game, int32_t troop, int32_t frames,
                                                         const std::string& more = "",
                                                         const std::string& input = "hold.txt") {
    Result r = run("--headless --seed 11 --frames " + std::to_string(frames) + " --input " + home_.Path() + input +
                       " --trace " + home_.Path() + "t.txt " + more + " --game " + game +
                       " BattleTest HideTitle Window " + std::to_string(troop) + " 0 0 0",
                   emptyPackage());
    std::vector<std::string> ended;
    for (const std::string& line : lines(home_.Path() + "t.txt"))
      if (line.find("note=battle ended: ") != std::string::npos) ended.push_back(line.substr(line.find("note=")));
    return {r, ended};
  }
  const std::string kDemo = VELDRA_BUILD_DIR "/demo/";
};

TEST_F(ProgramBattleTest, EveryDemoTroopIsFoughtToItsEnd) {
  for (int32_t troop = 1; troop <= 4; ++troop) {
    auto [r, ended] = battleTest(kDemo, troop, 60000);
    EXPECT_EQ(r.status, 0) << troop << ": " << r.output;
    ASSERT_EQ(ended.size(), 1u) << troop;
    EXPECT_EQ(ended[0].rfind("note=battle ended: victory turns=", 0), 0u) << troop << ": " << ended[0];
  }
}

TEST_F(ProgramBattleTest, AFrameCapEndsABattleAsAborted) {
  auto [r, ended] = battleTest(kDemo, 4, 300);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].rfind("note=battle ended: abort turns=", 0), 0u) << ended[0];
}

TEST_F(ProgramBattleTest, TheBattleLooksAsStored) {
  // No key: frame 100 shows the battle-start message, frame 700 the first actor's commands; a press of
  // the decision key takes the attack, and frame 730 shows the choice of its target.
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/app/pictures/";
  std::string shots;
  for (const char* frame : {"100", "700", "730"})
    shots += std::string(" --screenshot ") + frame + ":" + home_.Path() + "battle-" + frame + ".png";
  auto [r, ended] = battleTest(kDemo, 1, 800, shots, "pick.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* name : {"battle-100.png", "battle-700.png", "battle-730.png"}) {
    std::vector<uint8_t> png = platform::ReadFileBytes(home_.Path() + name);
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored + name, png);
    EXPECT_TRUE(png == platform::ReadFileBytes(stored + name)) << "the battle differs from " << name;
  }
}

TEST_F(ProgramBattleTest, TheRealGamesFightTheirFirstTroops) {
  VELDRA_REQUIRE_FIXTURES();
  // Three Daisies has one troop, without members: won at once.
  auto [r, ended] = battleTest(test::FixtureGamesFolder() + "three-daisies", 1, 3000);
  EXPECT_EQ(r.status, 0) << r.output;
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], "note=battle ended: victory turns=0");
  // soto nemuri's troops name monsters its database no longer has: the game's own error.
  for (int32_t troop = 1; troop <= 5; ++troop) {
    auto [bad, none] = battleTest(test::FixtureGamesFolder() + "you-may-not", troop, 3000);
    EXPECT_EQ(bad.status, 1) << troop;
    EXPECT_NE(bad.output.find("Event script referenced a monster that does not exist."), std::string::npos)
        << bad.output;
  }
}

TEST_F(Program, TitleMusicReachesTheAudioFile) {
  VELDRA_REQUIRE_FIXTURES();
  std::string wav = home_.Path() + "a.wav";
  Result r = run("--headless --game " + test::FixtureGamesFolder() + "you-may-not --frames 600 --audio-out " + wav,
                 emptyPackage());
  ASSERT_EQ(r.status, 0) << r.output;
  std::ifstream in(wav, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44u + 48000 * 4 * 9);  // ten seconds of 16-bit stereo at 48 kHz, nearly
  // The title's music plays once the logo is over: the last second is far from silence.
  const size_t second = 48000 * 2;
  const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
  size_t count = (bytes.size() - 44) / 2;
  double sum = 0;
  for (size_t i = count - second; i < count; ++i) sum += double(samples[i]) * samples[i];
  EXPECT_GT(std::sqrt(sum / second) / 32768, 0.01);
}

TEST_F(Program, ScriptedF12ResetsTheGame) {
  VELDRA_REQUIRE_FIXTURES();
  test::TempFolder work;
  std::ofstream(work.Path() + "input.txt") << "100 f12\n101 -\n";
  Result r = run("--headless --game " + test::FixtureGamesFolder() + "three-daisies --frames 200 --input " +
                     work.Path() + "input.txt --trace " + work.Path() + "t.txt",
                 emptyPackage());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> t = lines(work.Path() + "t.txt");
  ASSERT_EQ(t.size(), 200u);
  // Before the reset the title had been counting frames; after it, the power-on wait starts over.
  EXPECT_NE(t[99].find("scene=6"), std::string::npos) << t[99];
  EXPECT_NE(t[110].find("frame=0 "), std::string::npos) << t[110];
  EXPECT_NE(t[199].find("scene=6"), std::string::npos) << t[199];
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Random keys, changing every few frames, from a fixed seed: a player who
// knows nothing of the game.
std::string randomInput(uint32_t seed, int first, int last) {
  static const char* keys[] = {"up", "down", "left", "right", "decision", "cancel", "-", "up,decision"};
  uint32_t state = seed;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  std::ostringstream out;
  for (int frame = first; frame < last; frame += 3 + static_cast<int>(next(18)))
    out << frame << ' ' << keys[next(std::size(keys))] << '\n';
  return out.str();
}

TEST_F(Program, RealGamesPlayOnTheMapUnderRandomInput) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& game : test::FixtureGames()) {
    // New game from the title (the decision key until it takes), then 3000 frames of play.
    std::string script = "300 decision\n301 -\n400 decision\n401 -\n500 decision\n501 -\n600 decision\n601 -\n" +
                         randomInput(7, 700, 3700);
    std::ofstream(home_.Path() + "input.txt") << script;
    Result r = run("--headless --seed 3 --game " + test::FixtureGamesFolder() + game + " --frames 3700 --input " +
                       home_.Path() + "input.txt --trace " + home_.Path() + "t.txt",
                   emptyPackage());
    EXPECT_EQ(r.status, 0) << game << ": " << r.output;
    int field = 0, frames = 0;
    for (const std::string& line : lines(home_.Path() + "t.txt")) {
      if (line.find(" note=") != std::string::npos) continue;
      ++frames;
      if (line.find(" scene=0 ") != std::string::npos && line.find(" map=0 ") == std::string::npos) ++field;
    }
    EXPECT_EQ(frames, 3700) << game;
    EXPECT_GT(field, 3000 / 2) << game << ": frames on the map";
  }
}

}  // namespace
}  // namespace veldra
