/*
 * Tests that a game database survives loading and saving, that bad input raises the program's own
 * errors, and that a game's text encoding is judged from the strings its database holds. The
 * helpers build files in memory as a packed signature followed by chunks, each an id, a byte count
 * and a payload, and the load and save helpers go through such bytes. Round trips compare one save
 * with another, so they ask for stable output and not for a copy of the file read. The encoding
 * tests mostly put raw text straight into a new database. The chosen encoding outlives a single
 * test, so the test that sets it also puts it back.
 */
#include "data/DataBaseObj.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "game/ResourceLookup.h"
#include "platform/Compatibility.h"
#include "platform/TextEncoding.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes saved(TLcfDataBase& dataBase) {
  WriteStream out;
  dataBase.SaveToStream(out);
  return out.TakeBytes();
}

void load(TLcfDataBase& dataBase, const Bytes& bytes) {
  ReadStream in(bytes);
  dataBase.LoadFromStream(in);
}

// A packed string has its length in front, so this is the byte 11 and then the eleven letters.
// With no chunk after it, it already counts as a loadable database.
Bytes signature() {
  WriteStream out;
  WritePackedString(out, "LcfDataBase");
  return out.TakeBytes();
}

void appendChunk(Bytes& file, int32_t id, const Bytes& payload) {
  WriteStream out;
  WritePackedInt(out, id);
  WritePackedInt(out, static_cast<int32_t>(payload.size()));
  out.Write(payload.data(), payload.size());
  file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
}

// Gives only the body of a table; appendChunk puts the id and the byte count in front of it.
Bytes recordBytes(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

void writeFile(const std::string& path, const Bytes& bytes) {
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a test opens it. Binary mode keeps a byte 10 from becoming two bytes on Windows.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(DataBase, SignatureOnlyLoadsTheResetState) {
  auto dataBase = std::make_unique<TLcfDataBase>();
  // The database is changed first, so the checks below can tell a load that resets everything from
  // one that only leaves absent tables alone.
  dataBase->Switches.Resize(5);
  dataBase->Vocabulary.Terms[5] = "x";
  test::TempFolder dir;
  writeFile(dir.Path() + "VELDRA.ldb", signature());
  dataBase->LoadDataBase(dir.Path());
  // A table the file does not mention goes back to one item, not to none.
  EXPECT_EQ(dataBase->Switches.Count(), 1);
  EXPECT_EQ(dataBase->Variables.Count(), 1);
  EXPECT_EQ(dataBase->CommonEvents.Count(), 1);
  EXPECT_EQ(dataBase->ChipSets.Count(), 1);
  EXPECT_EQ(dataBase->Vocabulary.Term(5), "");
  EXPECT_EQ(dataBase->System.PartyMember(0), 1);
  EXPECT_EQ(dataBase->Actors.Count(), 1);
  EXPECT_EQ(dataBase->Unowned.size(), 0u);
  EXPECT_EQ(dataBase->Tables().size(), 18u);
}

TEST(DataBase, ReadErrors) {
  test::TempFolder dir;
  auto dataBase = std::make_unique<TLcfDataBase>();
  EXPECT_THROW(dataBase->LoadDataBase(dir.Path()), EFileOpenError);

  // A well-formed packed string of length 10, but the signature of another kind of file, so it is
  // the text that is refused and not the length.
  Bytes wrong = {10, 'L', 'c', 'f', 'M', 'a', 'p', 'T', 'r', 'e', 'e'};
  EXPECT_THROW(load(*dataBase, wrong), EStreamReadError);

  Bytes cut = signature();
  appendChunk(cut, 23, recordBytes(dataBase->Switches));
  // The chunk now claims one byte more than the file still holds.
  cut.pop_back();
  EXPECT_THROW(load(*dataBase, cut), EStreamReadError);
}

TEST(DataBase, TablesInAnyOrderAndUnownedChunksWriteBack) {
  TLcfSwitch switches;
  switches.Resize(3);
  switches.Find(3)->Name = "Lamp";
  TLcfChipSet chipsets;
  chipsets.Resize(2);
  chipsets.Find(2)->FileName = "Town";
  // No table takes ids 26 and 33. One is stored empty and one with bytes, because a chunk without
  // a payload has to survive as well.
  const Bytes empty = {}, extra = {9, 9};

  Bytes forward = signature(), backward = signature();
  appendChunk(forward, 26, empty);
  appendChunk(forward, 20, recordBytes(chipsets));
  appendChunk(forward, 23, recordBytes(switches));
  appendChunk(forward, 33, extra);
  appendChunk(backward, 33, extra);
  appendChunk(backward, 23, recordBytes(switches));
  appendChunk(backward, 20, recordBytes(chipsets));
  appendChunk(backward, 26, empty);

  auto a = std::make_unique<TLcfDataBase>(), b = std::make_unique<TLcfDataBase>();
  load(*a, forward);
  load(*b, backward);
  // The same four chunks were read in opposite orders, so equal output shows that the order of
  // writing does not follow the order of reading.
  EXPECT_EQ(saved(*a), saved(*b));
  EXPECT_EQ(a->Switches.SwitchById(3).Name, "Lamp");
  EXPECT_EQ(a->ChipSets.ChipSetById(2).FileName, "Town");

  auto c = std::make_unique<TLcfDataBase>();
  load(*c, saved(*a));
  // The count is asserted before the entry is used: operator[] would insert an empty entry for a
  // lost chunk, and the check for empty bytes would then pass.
  ASSERT_EQ(c->Unowned.count(26), 1u);
  EXPECT_TRUE(c->Unowned[26].Bytes.empty());
  ASSERT_EQ(c->Unowned.count(33), 1u);
  EXPECT_EQ(c->Unowned[33].Bytes, extra);
  EXPECT_EQ(saved(*c), saved(*a));
}

TEST(DataBase, FixtureGamesLoadAndWriteBackTheSameObjects) {
  VELDRA_REQUIRE_FIXTURES();
  for (const std::string& game : test::FixtureGames()) {
    SCOPED_TRACE(game);
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->LoadDataBase(test::FixtureGamesFolder() + game + "/");
    Bytes once = saved(*dataBase);
    auto again = std::make_unique<TLcfDataBase>();
    load(*again, once);
    EXPECT_EQ(saved(*again), once);
  }
}

TEST(DataBase, FactsOfTheFixtureGames) {
  VELDRA_REQUIRE_FIXTURES();
  const struct {
    const char* Game;
    int32_t Switches, Variables, CommonEvents;
    const char* Switch1;
    const char* CommonEvent1;
    const char* TitlePicture;
  } cases[] = {
      {"you-may-not", 100, 100, 10, "IS WOKEN", "pinch cheeks", "titkle"},
      {"three-daisies", 1000, 1200, 300, "--Startup--", "--FUNCTIONS--", "Title"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Game);
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->LoadDataBase(test::FixtureGamesFolder() + c.Game + "/");
    EXPECT_EQ(dataBase->Switches.Count(), c.Switches);
    EXPECT_EQ(dataBase->Variables.Count(), c.Variables);
    EXPECT_EQ(dataBase->CommonEvents.Count(), c.CommonEvents);
    EXPECT_EQ(dataBase->Switches.SwitchById(1).Name, c.Switch1);
    EXPECT_EQ(dataBase->CommonEvents.CommonEventById(1).Name, c.CommonEvent1);
    EXPECT_EQ(dataBase->System.TitlePicture, c.TitlePicture);
  }
}

TEST(GameEncoding, JudgedFromTheDatabaseText) {
  // Text that fits Shift-JIS throughout gives CP932, plain ASCII included. One sequence that does
  // not fit is enough to turn the answer to CP1252, even beside a valid character.
  const struct {
    const char* Text;
    const char* Encoding;
  } cases[] = {
      {"Plain ASCII", "CP932"},
      {"\x93\xfa\x96\x7b", "CP932"},        // two Shift-JIS characters
      {"caf\xe9", "CP1252"},                // a lead byte with nothing after it
      {"na\xefve \xa9 2003", "CP1252"},     // 0xEF 0x76 is no Shift-JIS pair
      {"\x82\xa0 and \x80", "CP1252"},      // one valid character, one invalid byte
  };
  for (const auto& c : cases) {
    auto dataBase = std::make_unique<TLcfDataBase>();
    dataBase->Variables.Find(1)->Name = c.Text;
    EXPECT_EQ(GuessGameEncoding(*dataBase), c.Encoding) << c.Text;
  }
  // Text in a command list counts like any other.
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->CommonEvents.Find(1)->Script.GetLine(0).String = "caf\xe9";
  EXPECT_EQ(GuessGameEncoding(*dataBase), "CP1252");
}

TEST(GameEncoding, FixtureGamesAreShiftJis) {
  VELDRA_REQUIRE_FIXTURES();
  for (bool extensions : {false, true}) {
    // The setting lives for one pass of the loop, so every game is judged once without and once
    // with the extensions, and the answer has to be the same.
    platform::ScopedExtensions setting(extensions);
    for (const std::string& game : test::FixtureGames()) {
      auto dataBase = std::make_unique<TLcfDataBase>();
      dataBase->LoadDataBase(test::FixtureGamesFolder() + game + "/");
      EXPECT_EQ(GuessGameEncoding(*dataBase), "CP932") << game;
    }
  }
}

TEST(GameEncoding, TheDemoIsJudgedAsTheKitJudgesIt) {
  const std::string demo = std::string(VELDRA_BUILD_DIR) + "/demo/";
  if (!std::filesystem::exists(demo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built";
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->LoadDataBase(demo);
  std::string kit;
  // The pass without the extensions has to come first, since its answer is the one the second pass
  // is compared with.
  for (bool extensions : {false, true}) {
    platform::ScopedExtensions setting(extensions);
    const std::string judged = GuessGameEncoding(*dataBase);
    if (!extensions) kit = judged;
    EXPECT_EQ(judged, kit);
  }
}

// With the extensions, uchardet judges texts of other languages; the kit's
// judgement stands for too little text and with the extensions off.
TEST(GameEncoding, OtherCodePagesWithTheExtensions) {
  const struct {
    const char* What;
    std::vector<const char*> Lines;  // UTF-8, stored in the code page
    const char* Encoding;
    const char* Kit;
  } cases[] = {
      {"Japanese", {"勇者よ、よくぞ来た。", "この村は魔王に支配されている。", "どうか助けてください！", "宿屋へようこそ。"}, "CP932", "CP932"},
      {"Big5", {"勇者啊，歡迎你來到這個村莊。", "這個國家被魔王統治著。", "請你幫助我們吧！", "歡迎光臨旅館。"}, "CP950", "CP1252"},
      {"GBK", {"勇者啊，欢迎你来到这个村庄。", "这个国家被魔王统治着。", "请你帮助我们吧！", "欢迎光临旅馆。"}, "CP936", "CP1252"},
      {"Korean", {"용사여, 이 마을에 온 것을 환영한다.", "이 나라는 마왕에게 지배되고 있다.", "부디 우리를 도와주세요!"}, "CP949", "CP1252"},
      {"Russian", {"Добро пожаловать в нашу деревню, герой.", "Эта страна находится под властью короля демонов.", "Пожалуйста, помогите нам!"}, "CP1251", "CP1252"},
      {"Western, a little", {"Café"}, "CP1252", "CP1252"},
      {"Japanese, a little", {"はい"}, "CP932", "CP932"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    auto dataBase = std::make_unique<TLcfDataBase>();
    auto& script = dataBase->CommonEvents.Find(1)->Script;
    for (size_t i = 0; i < c.Lines.size(); ++i) {
      // The line is turned into the bytes a game in that code page would store, so the judge never
      // sees the UTF-8 of the source. A character the page lacks stops the test here, before the
      // empty result is used.
      auto stored = platform::EncodeFromUtf8(c.Lines[i], c.Encoding);
      ASSERT_TRUE(stored) << c.Lines[i];
      script.AddLine().String = *stored;
    }
    // The same database is judged twice and only the setting differs: the Big5 lines give CP950
    // with the extensions and CP1252 without.
    for (bool extensions : {true, false}) {
      platform::ScopedExtensions setting(extensions);
      EXPECT_EQ(GuessGameEncoding(*dataBase), extensions ? c.Encoding : c.Kit) << (extensions ? "on" : "off");
    }
  }
}

TEST(GameEncoding, AnExplicitChoiceWins) {
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->Switches.Find(1)->Name = "caf\xe9";
  EXPECT_EQ(DetectGameEncoding(*dataBase), "CP1252");
  // Detection does more than return a name: it also makes that encoding the current one.
  EXPECT_EQ(platform::GameEncoding(), "CP1252");
  EXPECT_FALSE(ChooseGameEncoding("NO-SUCH-CODE-PAGE"));
  ASSERT_TRUE(ChooseGameEncoding("CP932"));
  // The lone 0xE9 in the switch name still speaks for CP1252, but the explicit choice goes before
  // the text.
  EXPECT_EQ(DetectGameEncoding(*dataBase), "CP932");
  ASSERT_TRUE(ChooseGameEncoding(""));
  EXPECT_EQ(DetectGameEncoding(*dataBase), "CP1252");
  // The encoding is shared by the whole process, so the default is restored for the tests that
  // follow.
  platform::SetGameEncoding(platform::kDefaultGameEncoding);
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Damaged databases either load or raise the program's own errors.
TEST(DataBase, DamagedFilesFailCleanly) {
  VELDRA_REQUIRE_FIXTURES();
  Bytes original = platform::ReadFileBytes(test::FixtureGamesFolder() + "three-daisies/VELDRA.ldb");
  // The fixed seed gives the same damage on every run, so a failing round can be repeated.
  std::mt19937 random(7);
  // One object serves all the rounds, so each load also has to cope with whatever an aborted load
  // left behind.
  auto dataBase = std::make_unique<TLcfDataBase>();
  for (int round = 0; round < 100; ++round) {
    Bytes bytes = original;
    // Rounds 0, 3, 6 and so on are cut to a random length, which may be 0. The loop below
    // therefore tests for empty bytes before it takes a remainder by the size.
    if (round % 3 == 0) bytes.resize(random() % bytes.size());
    for (int flips = 1 + static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    // Only the program's own exception type is caught; another type would leave the test body and
    // fail it.
    try {
      load(*dataBase, bytes);
    } catch (const Exception&) {
    }
  }
}

}  // namespace
}  // namespace veldra
