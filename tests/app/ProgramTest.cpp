// The real program, run headless as a user or a script would run it.
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "engine/PngWriter.h"
#include "script/CommandCodes.h"
#include "support/OggFiles.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// A game of default database and map tree, written with the project's own writers.
void writeMinimalGame(const std::string& folder, bool database = true) {
  // The folder must end in a slash, because the file names are simply appended to it.
  WriteStream tree;
  TLcfMapTree().SaveFile(tree);
  WriteFileBytes(folder + "VELDRA.lmt", tree.Bytes());
  // Leaving the database out gives a game that fails on exactly that file.
  if (!database) return;
  WriteStream db;
  TLcfDataBase().SaveToStream(db);
  WriteFileBytes(folder + "VELDRA.ldb", db.Bytes());
}

struct Result {
  // Stays -1 when the program did not exit by itself, for example when a signal ended it.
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
  // A trace's frame lines, without the lines that only note an event.
  static std::vector<std::string> frameLines(const std::string& file) {
    std::vector<std::string> frames = lines(file);
    std::erase_if(frames, [](const std::string& line) { return line.find(" note=") != std::string::npos; });
    return frames;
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
  // Searching backwards from position 0 can only match at the very start, so this tests for a
  // prefix.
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
    // Status 2 stands for a bad command line; failures while loading or running the game give 1 in
    // the tests below.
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
  EXPECT_EQ(noDatabase.status, 2);
  EXPECT_NE(noDatabase.output.find(game.Path() + " holds no game: no VELDRA.ldb"), std::string::npos) << noDatabase.output;

  std::ofstream(game.Path() + "VELDRA.ldb") << "\x0bLcfDataBas";  // cut inside the signature
  Result broken = run("--headless --frames 10 --game " + game.Path());
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.output.find("Stream read error"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("VELDRA.ldb: reading stopped at byte 1"), std::string::npos) << broken.output;

  writeMinimalGame(game.Path());
  std::filesystem::rename(game.Path() + "VELDRA.ldb", game.Path() + "veldra.LDB");  // copied in another case
  EXPECT_EQ(run("--headless --frames 10 --game " + game.Path()).status, 0);
  EXPECT_EQ(run("--headless --frames 10 --encoding NOSUCH --game " + game.Path()).status, 2);
}

TEST_F(Program, RuntimePackageIsRequiredUnlessTheGameIsComplete) {
  test::TempFolder game;
  writeMinimalGame(game.Path());
  std::ofstream(game.Path() + "VELDRA.ini") << "[VELDRA]\nGameTitle=T\n";
  // Sets the variable to nothing, so that a package named in the tester's own environment cannot
  // satisfy the check.
  Result missing = run("--headless --frames 5 --game " + game.Path(), "VELDRA_RTP=");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.output.find("The Lanthor Kit Runtime Package is not present or not registered."), std::string::npos)
      << missing.output;
  EXPECT_EQ(run("--headless --frames 5 --game " + game.Path(), emptyPackage()).status, 0);
  // The flag now stands only in an ini file with a lower-case name. The other one is removed, so a
  // success shows that the name was matched without regard to case.
  std::ofstream(game.Path() + "veldra.ini") << "[VELDRA]\nFullPackageFlag=1\n";
  std::filesystem::remove(game.Path() + "VELDRA.ini");
  EXPECT_EQ(run("--headless --frames 5 --game " + game.Path(), "VELDRA_RTP=").status, 0);
}

TEST_F(Program, RealGamePlaysHeadlessForTheRequestedFrames) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& name : test::FixtureGames()) {
    SCOPED_TRACE(name);
    std::string shot = home_.Path() + name + ".png", trace = home_.Path() + name + ".txt";
    // Frames count from 0, so 599 is the last of the 600 and the screenshot is taken just before
    // the run ends.
    Result r = run("--headless --game " + test::FixtureGamesFolder() + name +
                       " --frames 600 --screenshot 599:" + shot + " --trace " + trace,
                   emptyPackage());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(shot));
    std::vector<std::string> t = lines(trace);
    // The trace has one line for each frame, so its index is the frame number. The checks below
    // would read past the end of a shorter one, hence the ASSERT.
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
  // A long run of random input ends at its frame limit only: the command buzzes.
  r = run("--headless --no-shut-down --game " + test::FixtureGamesFolder() + "you-may-not --frames 500 --input " +
              work.Path() + "input.txt --trace " + work.Path() + "t.txt",
          emptyPackage());
  EXPECT_EQ(r.status, 0) << r.output;
  t = lines(work.Path() + "t.txt");
  ASSERT_EQ(t.size(), 500u);
  EXPECT_NE(t[499].find("scene=6"), std::string::npos) << t[499];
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
  // soto nemuri's troops name monsters its database no longer has: those
  // members stay out, said once on standard error, and the battle is fought.
  for (int32_t troop = 1; troop <= 5; ++troop) {
    auto [r5, ended5] = battleTest(test::FixtureGamesFolder() + "you-may-not", troop, 3000);
    EXPECT_EQ(r5.status, 0) << troop << r5.output;
    ASSERT_EQ(ended5.size(), 1u) << troop;
    EXPECT_NE(ended5[0].find("note=battle ended: "), std::string::npos) << ended5[0];
    EXPECT_NE(r5.output.find("which the database lacks: that member stays out"), std::string::npos) << r5.output;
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
  // 600 frames last ten seconds, and nine are asked for: 48000 * 4 * 9 = 1728000 bytes of sound
  // after the 44 bytes of header. This also makes sure that the loop below finds a full second to
  // read.
  ASSERT_GT(bytes.size(), 44u + 48000 * 4 * 9);  // ten seconds of 16-bit stereo at 48 kHz, nearly
  // The title's music plays once the logo is over: the last second is far from silence.
  const size_t second = 48000 * 2;
  const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
  // Counts single 16-bit samples, left and right separately, so one second is 96000 of them.
  size_t count = (bytes.size() - 44) / 2;
  double sum = 0;
  for (size_t i = count - second; i < count; ++i) sum += double(samples[i]) * samples[i];
  // The root mean square, scaled so that full volume is 1. The bound of 0.01 is a level of about
  // 328 out of 32768.
  EXPECT_GT(std::sqrt(sum / second) / 32768, 0.01);
}

// A title music in Ogg Vorbis: heard with the compatibility extensions, silence
// with [Compatibility] Extensions=0 in the settings file.
TEST_F(Program, OggTitleMusicIsHeardOnlyWithTheExtensions) {
  test::TempFolder game;
  writeMinimalGame(game.Path(), false);
  TLcfDataBase db;
  db.System.Music[TLcfSystem::kTitleMusic].FileName = "Title";
  WriteStream out;
  db.SaveToStream(out);
  WriteFileBytes(game.Path() + "VELDRA.ldb", out.Bytes());
  std::filesystem::create_directories(game.Path() + "Music");
  WriteFileBytes(game.Path() + "Music/Title.ogg", test::EncodeVorbis(2, 44100, test::Sine(2, 44100, 2.0, 440)));
  for (bool extensions : {true, false}) {
    SCOPED_TRACE(extensions ? "extensions on" : "extensions off");
    std::filesystem::create_directories(home_.Path() + "config/veldra");
    std::ofstream(home_.Path() + "config/veldra/settings.ini") << "[Compatibility]\nExtensions=" << (extensions ? 1 : 0) << "\n";
    const std::string wav = home_.Path() + "a.wav";
    Result r = run("--headless --game " + game.Path() + " --frames 300 --audio-out " + wav, emptyPackage());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<uint8_t> bytes = platform::ReadFileBytes(wav);
    ASSERT_GT(bytes.size(), 44u + 48000 * 4 * 4);
    const int16_t* samples = reinterpret_cast<const int16_t*>(bytes.data() + 44);
    const size_t count = (bytes.size() - 44) / 2, second = 48000 * 2;
    double sum = 0;
    for (size_t i = count - second; i < count; ++i) sum += double(samples[i]) * samples[i];
    const double level = std::sqrt(sum / second) / 32768;
    if (extensions)
      EXPECT_GT(level, 0.1) << "a sine at half scale";
    else
      EXPECT_EQ(level, 0.0);
  }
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
  // The reset does not begin a new run: the trace goes on and still ends at the frame limit of
  // 200.
  ASSERT_EQ(t.size(), 200u);
  // Before the reset the title had been counting frames; after it, the power-on wait starts over.
  EXPECT_NE(t[99].find("scene=6"), std::string::npos) << t[99];
  // Ten frames after the key the counter still stands at 0, and by the last frame the title is
  // back.
  EXPECT_NE(t[110].find("frame=0 "), std::string::npos) << t[110];
  EXPECT_NE(t[199].find("scene=6"), std::string::npos) << t[199];
}

// Long runs watch the program's memory through the trace.
TEST_F(Program, TheTraceNotesTheResidentMemoryEveryNFrames) {
  if (!std::filesystem::exists(VELDRA_BUILD_DIR "/demo/VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built";
  const std::string trace = home_.Path() + "t.txt";
  Result r = run("--headless --frames 130 --memory-every 60 --trace " + trace);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> notes;
  for (const std::string& line : lines(trace))
    if (line.find(" note=rss=") != std::string::npos) notes.push_back(line);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].rfind("wait=60 note=rss=", 0), 0u) << notes[0];
  EXPECT_EQ(notes[1].rfind("wait=120 note=rss=", 0), 0u) << notes[1];
  EXPECT_GT(std::atoll(notes[1].c_str() + notes[1].find("rss=") + 4), 1000) << "kB";
}

TEST_F(Program, TheDemosLookoutWalksTheHeroAndTeleportsItBack) {
  const std::string demo = VELDRA_BUILD_DIR "/demo/";
  if (!std::filesystem::exists(demo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << demo;
  // Through the title and the intro's messages, then two steps right onto the lookout.
  std::ofstream(home_.Path() + "input.txt") << "60 decision\n61 -\n120 decision\n121 -\n300 decision\n301 -\n"
                                               "360 decision\n361 -\n420 decision\n421 -\n480 decision\n481 -\n"
                                               "560 right\n576 -\n";
  Result r = run("--headless --game " + demo + " --frames 1000 --input " + home_.Path() + "input.txt --trace " +
                 home_.Path() + "t.txt");
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> t = frameLines(home_.Path() + "t.txt");
  ASSERT_EQ(t.size(), 1000u);
  auto at = [&t](const std::string& place, size_t from) {
    for (size_t i = from; i < t.size(); ++i)
      if (t[i].find(" map=1 " + place) != std::string::npos) return i;
    return t.size();
  };
  // The keys take the hero to x 17 only; the lookout's route walks it on to
  // x 19, and its teleport puts it back on the square.
  const size_t lookout = at("x=17 y=12", 0);
  const size_t walked = at("x=19 y=12", lookout);
  const size_t back = at("x=15 y=12", walked);
  ASSERT_LT(lookout, t.size());
  ASSERT_LT(walked, t.size()) << "the route was not walked";
  EXPECT_GT(walked, 576u);
  ASSERT_LT(back, t.size()) << "the teleport did not happen";
  EXPECT_NE(t.back().find(" map=1 x=15 y=12"), std::string::npos) << t.back();
  // On the erased screen between the two, the lookout's movie: 16 pictures, 2 s of frames.
  size_t movieEnd = 0;
  for (const std::string& line : lines(home_.Path() + "t.txt"))
    if (line.find(" note=movie Lookout played: 16 pictures") != std::string::npos)
      movieEnd = std::stoul(line.substr(5));  // "wait=N"
  ASSERT_GT(movieEnd, 0u) << "the movie was not played";
  EXPECT_GT(movieEnd, walked + 120);
  EXPECT_LE(movieEnd, back + 1);
}

// The demo, saved at the town's save stone and loaded after a restart: the
// first run starts a game, passes the intro, steps to the stone and saves in
// slot 3; the second continues from the title and loads the newest slot.
class ProgramSaves : public Program {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(VELDRA_BUILD_DIR "/demo/VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built";
    std::filesystem::copy(VELDRA_BUILD_DIR "/demo", game_.Path(), std::filesystem::copy_options::recursive);
  }
  Result play(const std::string& script, int frames) {
    std::ofstream(home_.Path() + "input.txt") << script;
    return run("--headless --game " + game_.Path() + " --frames " + std::to_string(frames) + " --input " +
               home_.Path() + "input.txt --trace " + home_.Path() + "t.txt");
  }
  void saveInSlotThree() {
    Result r = play("300 decision\n301 -\n500 decision\n501 -\n600 decision\n601 -\n700 decision\n701 -\n"
                    "800 right\n808 -\n830 up\n832 -\n850 decision\n851 -\n"
                    "900 down\n901 -\n910 down\n911 -\n920 decision\n921 -\n",
                    1000);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> t = frameLines(home_.Path() + "t.txt");
    ASSERT_EQ(t.size(), 1000u);
    EXPECT_NE(t[880].find("scene=5"), std::string::npos) << t[880];
    EXPECT_NE(t[999].find("scene=0 map=1 x=16 y=12"), std::string::npos) << t[999];
    ASSERT_TRUE(std::filesystem::exists(game_.Path() + "Save03.lsd"));
  }
  std::vector<uint8_t> slotThree() { return platform::ReadFileBytes(game_.Path() + "Save03.lsd"); }
  test::TempFolder game_;
};

TEST_F(ProgramSaves, SavedAtTheStoneAndLoadedByContinueAfterARestart) {
  saveInSlotThree();
  Result r = play("300 down\n301 -\n310 decision\n311 -\n400 decision\n401 -\n", 1100);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> t = frameLines(home_.Path() + "t.txt");
  ASSERT_EQ(t.size(), 1100u);
  EXPECT_NE(t[390].find("scene=5"), std::string::npos) << t[390];
  // 600 frames of play where the game was saved.
  for (size_t i = 500; i < t.size(); ++i) ASSERT_NE(t[i].find("scene=0 map=1 x=16 y=12"), std::string::npos) << t[i];
}

TEST_F(ProgramSaves, F12DuringTheLoadGivesItUpAndTheSlotStaysAsItWas) {
  saveInSlotThree();
  const std::vector<uint8_t> saved = slotThree();
  // F12 while the music fades out before the load; then Continue again.
  Result r = play("300 down\n301 -\n310 decision\n311 -\n400 decision\n401 -\n430 f12\n431 -\n"
                  "650 down\n651 -\n660 decision\n661 -\n750 decision\n751 -\n",
                  1000);
  ASSERT_EQ(r.status, 0) << r.output;
  const std::vector<std::string> t = frameLines(home_.Path() + "t.txt");
  ASSERT_EQ(t.size(), 1000u);
  // Never on the map until the second load (the reset's own wait shows scene 0 without one).
  for (size_t i = 400; i < 650; ++i) ASSERT_EQ(t[i].find(" map=1 "), std::string::npos) << t[i];
  EXPECT_NE(t[500].find("scene=6"), std::string::npos) << t[500];
  EXPECT_NE(t[999].find("scene=0 map=1 x=16 y=12"), std::string::npos) << t[999];
  EXPECT_EQ(slotThree(), saved);
}

TEST_F(Program, RealGamesOwnSavesLoadThroughContinueAndPlay) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& name : test::FixtureGames()) {
    SCOPED_TRACE(name);
    std::ofstream(home_.Path() + "input.txt") << "300 down\n301 -\n310 decision\n311 -\n400 decision\n401 -\n";
    Result r = run("--headless --game " + test::FixtureGamesFolder() + name + " --frames 1100 --input " +
                       home_.Path() + "input.txt --trace " + home_.Path() + "t.txt",
                   emptyPackage());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> t = frameLines(home_.Path() + "t.txt");
    ASSERT_EQ(t.size(), 1100u);
    for (size_t i = 500; i < t.size(); ++i) {
      ASSERT_NE(t[i].find("scene=0 "), std::string::npos) << t[i];
      ASSERT_EQ(t[i].find(" map=0 "), std::string::npos) << t[i];
    }
  }
}


}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Random keys, changing every few frames, from a fixed seed: a player who
// knows nothing of the game. Without `cancel` the menu stays shut (a random
// player in the menu soon ends the game and quits at the title).
std::string randomInput(uint32_t seed, int first, int last, bool cancel = false) {
  static const char* keys[] = {"up", "down", "left", "right", "decision", "-", "up,decision", "cancel"};
  const uint32_t choices = std::size(keys) - (cancel ? 0 : 1);
  uint32_t state = seed;
  auto next = [&state](uint32_t n) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  std::ostringstream out;
  for (int frame = first; frame < last; frame += 3 + static_cast<int>(next(18)))
    out << frame << ' ' << keys[next(choices)] << '\n';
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
    // The commands of the game's state are all carried out.
    static const std::set<int32_t> gameState = {
        scControlSwitches, scControlVariables, scControlTimer, scChangeGold, scChangeItems, scChangeParty,
        scChangeExp, scChangeLevel, scChangeParameters, scChangeSkills, scChangeEquipment, scChangeHp,
        scChangeSp, scChangeCondition, scFullRecovery, scSimulatedAttack, scChangeActorName, scChangeActorTitle,
        scChangeActorGraphic, scChangeActorFace, scChangeVehicleGraphic, scChangeSystemMusic,
        scChangeSystemSound, scChangeSystemGraphic, scChangeTransition, scGetTerrainId, scGetEventId,
        scKeyInput, scSetActorCommandTuning, scChangeClass, scChangeBattleCommands, scInn,
        scChangeTeleportTargets, scAllowTeleport, scSetEscapeLocation, scAllowEscape, scAllowSaving,
        scAllowMainMenu};
    int field = 0, frames = 0;
    for (const std::string& line : lines(home_.Path() + "t.txt")) {
      if (const size_t at = line.find(" note=command "); at != std::string::npos)
        EXPECT_EQ(gameState.count(std::atoi(line.c_str() + at + 14)), 0u) << game << ": " << line;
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

namespace veldra {
namespace {

// The menu opened by random keys on the map and worked by random keys. (The
// hero of three-daisies is rarely free early on: the menu is reached in
// you-may-not.)
TEST_F(Program, RealGamesMenusUnderRandomInput) {
  VELDRA_REQUIRE_FIXTURES();
  int menu = 0;
  for (const std::string& game : test::FixtureGames()) {
    // A copy of its own: whatever the menu leads to (a save) stays out of the fixture.
    test::TempFolder copy;
    std::filesystem::copy(test::FixtureGamesFolder() + game, copy.Path(), std::filesystem::copy_options::recursive);
    std::string script = "300 decision\n301 -\n400 decision\n401 -\n500 decision\n501 -\n600 decision\n601 -\n" +
                         randomInput(11, 700, 3700, true);
    std::ofstream(home_.Path() + "input.txt") << script;
    Result r = run("--headless --seed 3 --game " + copy.Path() + " --frames 3700 --input " + home_.Path() +
                       "input.txt --trace " + home_.Path() + "t.txt",
                   emptyPackage());
    EXPECT_EQ(r.status, 0) << game << ": " << r.output;
    for (const std::string& line : lines(home_.Path() + "t.txt")) {
      EXPECT_EQ(line.find("(1) is not built yet"), std::string::npos) << game << ": " << line;
      if (line.find(" note=") == std::string::npos && line.find(" scene=1 ") != std::string::npos) ++menu;
    }
  }
  EXPECT_GT(menu, 0) << "frames in the menu";
}

}  // namespace
}  // namespace veldra
