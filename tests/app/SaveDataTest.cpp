// Save files written and read by a running headless game: the real games'
// saves load and play, a game in progress survives save and load byte for
// byte, and the file's layout rules (order, unknown ids, header, folders).
#include "app/SaveData.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "game/GameGlobals.h"
#include "app/GameMain.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"
#include "engine/NimbusXyz.h"
#include "engine/PngWriter.h"
#include "field/LS_Field.h"
#include "platform/InputDevices.h"
#include "platform/Platform.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"
#include "ui/GameMessage.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = VELDRA_BUILD_DIR "/demo/";

using test::TNoKeys;

// A save's top-level chunks by id, in file order.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> chunksOf(const std::vector<uint8_t>& file) {
  ReadStream in(file);
  ReadSignature(in, kSaveDataSignature);
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> chunks;
  while (!in.AtEnd()) {
    int32_t id = ReadPackedInt(in);
    ReadStream payload = in.Chunk(ReadPackedLength(in));
    std::string_view bytes = payload.ReadView(payload.Size());
    chunks.emplace_back(id, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  return chunks;
}

std::vector<uint8_t> fileOf(const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& chunks) {
  WriteStream out;
  WritePackedString(out, kSaveDataSignature);
  for (const auto& [id, payload] : chunks) {
    WritePackedInt(out, id);
    WritePackedInt(out, static_cast<int32_t>(payload.size()));
    out.Write(payload.data(), payload.size());
  }
  return out.TakeBytes();
}

// The chunk ids of a record's payload, up to its terminating 0.
std::set<int32_t> recordIds(const std::vector<uint8_t>& payload) {
  ReadStream in(payload);
  std::set<int32_t> ids;
  for (int32_t id; (id = ReadPackedInt(in)) != 0;) {
    ids.insert(id);
    in.Skip(ReadPackedLength(in));
  }
  return ids;
}

// Two saves of the same state: everything but the header's time is the same.
void expectSameSave(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  auto chunksA = chunksOf(a), chunksB = chunksOf(b);
  ASSERT_EQ(chunksA.size(), chunksB.size());
  for (size_t i = 0; i < chunksA.size(); ++i) {
    ASSERT_EQ(chunksA[i].first, chunksB[i].first);
    if (chunksA[i].first == 100) {
      TLcfgSaveHeader headerA, headerB;
      test::LoadBytes(headerA, chunksA[i].second);
      test::LoadBytes(headerB, chunksB[i].second);
      headerA.SaveTime = headerB.SaveTime = 0;
      EXPECT_EQ(test::SavedBytes(headerA), test::SavedBytes(headerB));
    } else {
      EXPECT_EQ(chunksA[i].second, chunksB[i].second) << "chunk " << chunksA[i].first;
    }
  }
}

class SaveGame : public testing::Test {
 protected:
  // The headless program on the game in `folder`, as the main form starts it.
  void start(const std::string& folder) {
    headless_.reset();
    headless_ = std::make_unique<test::THeadlessGame>(folder, keys_);
    form_ = headless_->Form.get();
  }
  // A new game on the demo, played until its opening message is up.
  void demoInProgress() {
    save().NewGame(*form_->MapTree);
    GameSystem().Scene = kSceneField;
    frames(40);
    ASSERT_TRUE(form_->MessageWindow->IsOpen());
    ASSERT_TRUE(save().Interpreter.IsRunning());
  }
  // Main-loop passes, drawn every tenth (as the loop draws when it lags).
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(form_->RunFrame(i % 10 == 0));
  }
  std::vector<uint8_t> slotBytes(int32_t slot) { return platform::ReadFileBytes(save().SlotFileName(slot)); }
  void writeSlot(int32_t slot, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(game_.Path() + "Save" + (slot < 10 ? "0" : "") + std::to_string(slot) + ".lsd", bytes);
  }
  TLcfgSaveData& save() { return *form_->SaveData; }

  test::TempFolder game_;
  TNoKeys keys_;
  std::unique_ptr<test::THeadlessGame> headless_;
  TFormLcfGameMain* form_ = nullptr;
};

// On a copy of the demo game, so that its saves go to a folder of the test.
class DemoSave : public SaveGame {
 protected:
  void SetUp() override {
    if (!fs::exists(kDemo + "VELDRA.ldb")) GTEST_SKIP() << "the demo game is not built in " << kDemo;
    fs::copy(kDemo, game_.Path(), fs::copy_options::recursive);
    start(game_.Path());
  }
};

TEST_F(SaveGame, EveryRealSaveLoadsAndPlaysOnItsMap) {
  VELDRA_REQUIRE_FIXTURES();
  const std::regex slotName("save(\\d\\d)\\.lsd", std::regex::icase);
  int32_t loaded = 0;
  for (const std::string& name : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + name + "/";
    start(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::smatch match;
      const std::string file = entry.path().filename().string();
      if (!std::regex_match(file, match, slotName)) continue;
      SCOPED_TRACE(name + "/" + file);
      const int32_t slot = std::stoi(match[1]);
      ASSERT_TRUE(save().LoadGame(slot));
      EXPECT_GT(save().Header.SaveTime, 0);
      const int32_t mapId = save().Hero.MapId;
      ASSERT_GT(mapId, 0);
      EXPECT_EQ(form_->Map->Id, mapId);
      GameSystem().Scene = kSceneField;
      frames(60);
      EXPECT_EQ(GameSystem().Scene, kSceneField);
      ++loaded;
    }
  }
  EXPECT_GT(loaded, 0);
}

TEST_F(DemoSave, AGameInProgressWritesTheSameBytesAfterLoadingItsSave) {
  demoInProgress();
  const int32_t x = save().Hero.X, y = save().Hero.Y;
  save().SaveGame(1);
  frames(30);
  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(save().Hero.X, x);
  EXPECT_EQ(save().Hero.Y, y);
  EXPECT_TRUE(save().Interpreter.IsRunning());
  save().SaveGame(2);
  expectSameSave(slotBytes(1), slotBytes(2));
  EXPECT_FALSE(fs::exists(save().SlotFileName(1) + ".new"));

  // Every object is written, in order, the panorama as an empty record.
  const auto chunks = chunksOf(slotBytes(1));
  ASSERT_EQ(chunks.size(), 15u);
  for (int32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(chunks[static_cast<size_t>(i)].first, 100 + i);
    if (i == 12) EXPECT_EQ(chunks[static_cast<size_t>(i)].second, std::vector<uint8_t>{0});
  }
}

// Screen effects and pictures running when the game is saved come back with
// the save, the fog's colours with them, and write back the same bytes; a
// picture whose file has gone since shows nothing and the game goes on.
TEST_F(DemoSave, ScreenEffectsAndPicturesSurviveSaveAndLoad) {
  TNimbusBitmap sign;
  sign.Reset(24, 16, 8, true);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 24; ++x) sign.Row(y)[x] = static_cast<uint8_t>(1 + (x + y) % 3);
  sign.Palette[1] = {200, 150, 80, 0};
  sign.Palette[2] = {90, 60, 30, 0};
  sign.Palette[3] = {250, 250, 250, 0};
  fs::create_directories(game_.Path() + "Picture");
  WriteFileBytes(game_.Path() + "Picture/Notice.xyz", EncodeXyz(sign));
  platform::ForgetFolderListings();

  demoInProgress();
  TLcfgScreen& screen = save().Screen;
  screen.StartTint(140, 90, 70, 80, 60);
  screen.StartFlash(31, 20, 0, 24, 30, 1);
  screen.StartShake(5, 5, 65535, 1);
  screen.SetWeather(4, 1);
  save().Pictures.Item(2).Show("Notice", 100, 80, true, 150, 20, 60, true, 120, 100, 100, 100, 2, 3);
  save().Pictures.Item(2).Move(200, 120, 100, 0, 0, 100, 100, 100, 100, 2, 6, 90);
  save().Pictures.Item(9).Show("Notice", 30, 30, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 5);
  frames(10);
  save().SaveGame(1);
  const double toneRed = screen.ToneRed;
  frames(30);
  screen.SetWeather(0, 0);
  save().Pictures.EraseAll();

  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(screen.WeatherKind, 4);
  EXPECT_EQ(screen.FogOpacity1, 64);  // applied again after reading
  EXPECT_EQ(screen.FogOpacity2, 80);
  EXPECT_EQ(screen.ToneRed, toneRed);
  EXPECT_EQ(screen.FlashMode, 1);
  EXPECT_TRUE(save().Pictures.Item(2).Shown());
  EXPECT_TRUE(save().Pictures.Item(9).Shown());
  EXPECT_FALSE(save().Pictures.Item(3).Shown());
  save().SaveGame(2);
  expectSameSave(slotBytes(1), slotBytes(2));
  GameSystem().Scene = kSceneField;
  frames(5);

  // The file gone, or broken: the save loads, the slot shows nothing.
  for (const char* damage : {"gone", "broken"}) {
    SCOPED_TRACE(damage);
    fs::remove(game_.Path() + "Picture/Notice.xyz");
    if (std::string(damage) == "broken") WriteFileBytes(game_.Path() + "Picture/Notice.xyz", {'X', 'Y', 'Z', '1', 9});
    platform::ForgetFolderListings();
    ASSERT_TRUE(save().LoadGame(1));
    EXPECT_FALSE(save().Pictures.Item(2).Shown());
    EXPECT_EQ(save().Pictures.Item(2).PictureName, "Notice");
    frames(5);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
  }
}

// The fountain's animation on the hero, saved while it plays: it plays on
// after loading; a save naming an animation or a target that are gone loads
// without it.
TEST_F(DemoSave, AMapAnimationSavedWhilePlayingLoadsOnItsTargetOrIsDropped) {
  demoInProgress();
  TLcfgScreen& screen = save().Screen;
  screen.ShowAnimation(GameDataBase().Animations.Get(2), false, 10001, save().Hero, false);
  frames(3);
  save().SaveGame(1);
  frames(20);
  EXPECT_EQ(screen.AnimationPlaying, 0);

  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(screen.AnimationPlaying, 1);
  EXPECT_EQ(screen.AnimationTick, 3);
  EXPECT_EQ(screen.AnimationTargetCharacter(), &save().Hero);
  GameSystem().Scene = kSceneField;
  frames(1);
  EXPECT_EQ(screen.AnimationTick, 4);

  const struct {
    int32_t Animation, Target;
  } gone[] = {{99, 10001}, {2, 500}};
  for (const auto& g : gone) {
    SCOPED_TRACE(std::to_string(g.Animation) + " on " + std::to_string(g.Target));
    ASSERT_TRUE(save().LoadGame(1));
    screen.AnimationId = g.Animation;
    screen.AnimationTarget = g.Target;
    save().SaveGame(2);
    ASSERT_NO_THROW(save().LoadGame(2));
    EXPECT_EQ(screen.AnimationPlaying, 0);
    EXPECT_EQ(screen.AnimationTargetCharacter(), nullptr);
    GameSystem().Scene = kSceneField;
    frames(2);
  }
}

// The demo's meadow rains at dusk; a game saved there comes back so.
TEST_F(DemoSave, AGameSavedInTheRainAtDuskLoadsWithThem) {
  save().NewGame(*form_->MapTree);
  GameSystem().Scene = kSceneField;
  static_cast<TLcfFieldScene&>(*form_->Scenes[kSceneField]).RequestTeleport(3, 10, 10, 0);
  frames(200);
  TLcfgScreen& screen = save().Screen;
  ASSERT_EQ(save().Hero.MapId, 3);
  ASSERT_EQ(screen.WeatherKind, TLcfgScreen::wkRain);
  ASSERT_EQ(screen.ToneRedNow(), 125);
  save().SaveGame(1);
  screen.SetWeather(0, 0);
  screen.StartTint(100, 100, 100, 100, 0);
  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(screen.WeatherKind, TLcfgScreen::wkRain);
  EXPECT_EQ(screen.WeatherStrength, 1);
  EXPECT_EQ(screen.ToneRedNow(), 125);
  EXPECT_EQ(screen.ToneBlueNow(), 80);
  frames(30);
  EXPECT_EQ(screen.WeatherKind, TLcfgScreen::wkRain);
  EXPECT_EQ(screen.ToneRedNow(), 125);
}

TEST_F(DemoSave, ChunksLoadTheSameInAnyOrderAndUnknownIdsAreSkipped) {
  demoInProgress();
  save().SaveGame(1);
  auto chunks = chunksOf(slotBytes(1));
  std::reverse(chunks.begin(), chunks.end());
  chunks.insert(chunks.begin() + 3, {{99, {1, 2, 3}}, {115, {}}, {40000, {0}}});
  writeSlot(2, fileOf(chunks));

  ASSERT_TRUE(save().LoadGame(2));
  save().SaveGame(3);
  expectSameSave(slotBytes(1), slotBytes(3));
  // Only the header is read for the slot list, wherever it stands.
  ASSERT_TRUE(save().LoadHeader(2));
  EXPECT_GT(save().Header.SaveTime, 0);
}

// The panorama's record is empty (chunks it does not know are kept and
// written back); what comes back with a save is the map's panorama override,
// its picture loaded again and its offset taken anew from the map scroll.
// One whose picture has gone since shows black and the game goes on.
TEST_F(DemoSave, ThePanoramaComesBackFromTheMapStateAndItsChunkWritesBackTheSame) {
  TNimbusBitmap sky;
  sky.Reset(40, 32, 8, true);
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 40; ++x) sky.Row(y)[x] = static_cast<uint8_t>(1 + y / 8);
  for (int32_t i = 1; i <= 4; ++i)
    sky.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(60 + 30 * i), 250, 0};
  fs::create_directories(game_.Path() + "Panorama");
  WriteFileBytes(game_.Path() + "Panorama/Sky.xyz", EncodeXyz(sky));
  platform::ForgetFolderListings();
  demoInProgress();
  save().Map.SetPanorama("Sky", true, false, true, -3, false, 0);
  EXPECT_EQ(save().Panorama.PictureWidth, 40);
  frames(10);
  EXPECT_NE(save().Panorama.OffsetX, 0);
  save().SaveGame(1);
  auto chunks = chunksOf(slotBytes(1));
  ASSERT_EQ(chunks[12].first, 112);
  EXPECT_EQ(chunks[12].second, std::vector<uint8_t>{0});
  // A chunk the record does not know: kept, and written back.
  chunks[12].second = {7, 2, 0x81, 0x05, 0};
  writeSlot(2, fileOf(chunks));

  save().ResetAll();
  EXPECT_EQ(save().Panorama.PictureWidth, 0);
  ASSERT_TRUE(save().LoadGame(2));
  const TLcfgPanorama& panorama = save().Panorama;
  EXPECT_EQ(panorama.Config().File, "Sky");
  EXPECT_TRUE(panorama.Config().LoopH && panorama.Config().AutoScrollH);
  EXPECT_EQ(panorama.Config().SpeedH, -3);
  EXPECT_EQ(panorama.PictureWidth, 40);
  EXPECT_EQ(panorama.OffsetX, save().Map.ScrollX % (40 * 32));
  save().SaveGame(3);
  EXPECT_EQ(chunksOf(slotBytes(3))[12].second, (std::vector<uint8_t>{7, 2, 0x81, 0x05, 0}));

  // The picture gone: black, and the map plays on.
  fs::remove(game_.Path() + "Panorama/Sky.xyz");
  platform::ForgetFolderListings();
  ASSERT_NO_THROW(save().LoadGame(2));
  EXPECT_EQ(save().Panorama.PictureWidth, 16);
  GameSystem().Scene = kSceneField;
  frames(20);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
}

TEST_F(DemoSave, ASignatureAloneLoadsAsAFreshGame) {
  save().ResetAll();
  std::vector<TStoredObject*> objects = {&save().System, &save().Actors, &save().Party, &save().Teleport,
                                         &save().Interpreter, &save().CommonEvents};
  std::vector<std::vector<uint8_t>> fresh;
  for (TStoredObject* object : objects) fresh.push_back(test::SavedBytes(*object));

  demoInProgress();
  save().SaveGame(1);  // a header with a time, to be replaced
  WriteStream signature;
  WritePackedString(signature, kSaveDataSignature);
  writeSlot(1, signature.Bytes());
  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(save().Header.SaveTime, 0);
  EXPECT_EQ(save().Hero.MapId, 0);
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(test::SavedBytes(*objects[i]), fresh[i]) << i;
  EXPECT_TRUE(save().LoadHeader(1));
  EXPECT_EQ(save().Header.SaveTime, 0);
}

TEST_F(DemoSave, MissingAndCorruptSlots) {
  demoInProgress();
  save().SaveGame(1);
  const std::vector<uint8_t> good = slotBytes(1);
  const int32_t mapId = save().Hero.MapId;
  EXPECT_FALSE(save().LoadGame(9));
  EXPECT_EQ(save().Hero.MapId, mapId);  // nothing was reset

  WriteStream otherKind;
  WritePackedString(otherKind, "LcfMapUnit");
  std::vector<uint8_t> tooLong = fileOf({});
  tooLong.insert(tooLong.end(), {101, 0x7F, 0});
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    bool headerReadable;  // the slot list reads no further than the header
  };
  const TCase cases[] = {
      {"another file's signature", otherKind.Bytes(), false},
      {"an empty file", {}, false},
      {"cut inside the last chunk", std::vector<uint8_t>(good.begin(), good.end() - 3), true},
      {"a chunk longer than the file", tooLong, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    writeSlot(2, c.bytes);
    EXPECT_EQ(test::ErrorOf([&] { save().LoadGame(2); }), "Stream read error");
    EXPECT_EQ(save().LoadHeader(2), c.headerReadable);
  }
}

TEST_F(DemoSave, TheHeaderOfAPartyOfTwo) {
  demoInProgress();
  TLcfgPartyInfo& party = save().Party;
  ASSERT_EQ(party.MemberCount(), 2);
  TLcfgPlayerItem& leader = *party.MemberAt(0);
  leader.Hp = 7;
  party.MemberAt(1)->SetFace("Faces", 3);  // an event's face wins over the database's
  save().SaveGame(4);

  const auto chunks = chunksOf(slotBytes(4));
  ASSERT_EQ(chunks.front().first, 100);
  // (Index 0 of the leader's face is the chunk's default, so it is left out.)
  EXPECT_EQ(recordIds(chunks.front().second), (std::set<int32_t>{1, 11, 12, 13, 21, 23, 24}));
  ASSERT_TRUE(save().LoadHeader(4));
  const TLcfgSaveHeader& header = save().Header;
  // A headless game stamps its saves by its virtual clock: 1 January 2000
  // (day 36526) at midnight, then the time played, to the second.
  const uint32_t played = Os().Clock->ElapsedMs() / 1000;
  ASSERT_LT(played, 86400u);
  EXPECT_DOUBLE_EQ(header.SaveTime, 36526 + played / 86400.0);
  EXPECT_EQ(header.LeaderName, leader.GetName());
  EXPECT_EQ(header.LeaderLevel, leader.Level);
  EXPECT_EQ(header.LeaderHp, 7);
  EXPECT_EQ(header.FaceName[0], "Faces");
  EXPECT_EQ(header.FaceIndex[0], 0);
  EXPECT_EQ(header.FaceName[1], "Faces");
  EXPECT_EQ(header.FaceIndex[1], 3);
  EXPECT_TRUE(header.FaceName[2].empty());
}

TEST_F(DemoSave, AReadOnlyGameSavesToTheDocumentsFolder) {
  test::TempFolder home;
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const std::string restore = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", home.Path().c_str(), 1);
  demoInProgress();
  Startup().ExeReadOnly = true;
  Startup().GameFolderName = "Quest";
  save().SaveGame(7);
  const std::string expected = GetPersonalFolder() + "Quest/Save07.lsd";
  EXPECT_EQ(expected.rfind(home.Path(), 0), 0u);
  EXPECT_TRUE(fs::exists(expected));
  EXPECT_FALSE(fs::exists(game_.Path() + "Save07.lsd"));
  EXPECT_TRUE(save().LoadGame(7));
  if (oldHome) setenv("XDG_DATA_HOME", restore.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

// A save killed (SIGKILL) at any point leaves the slot with the old save or
// the new one, whole and loadable: each kill is a forked copy of the game that
// saves with the fault set, at every few bytes of the file, before the rename
// and after it. What a kill left beside the slot goes at the next save of
// the slot, and at start.
TEST_F(DemoSave, ASaveKilledAtAnyPointLeavesTheOldSaveOrTheNewOne) {
  demoInProgress();
  constexpr int32_t kMarker = 1;  // a variable that tells the saves apart
  GameSystem().SetVariable(kMarker, 1);
  save().SaveGame(1);
  const std::vector<uint8_t> old = slotBytes(1);
  const std::string temporary = save().SlotFileName(1) + ".new";
  GameSystem().SetVariable(kMarker, 2);

  // The game saved in a child that is killed at the fault; true when it was.
  auto killedSaving = [&](const platform::TReplaceFault& fault) {
    const pid_t child = fork();
    if (child == 0) {
      platform::SetReplaceFault(fault);
      try {
        save().SaveGame(1);
      } catch (...) {
      }
      _exit(0);  // not killed: the fault was never met
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  };

  using platform::TReplaceFault;
  std::vector<TReplaceFault> faults = {{TReplaceFault::Create, 0, true}};
  constexpr size_t kWriteKills = 200;
  for (size_t k = 0; k < kWriteKills; ++k)
    faults.push_back({TReplaceFault::Write, old.size() * k / kWriteKills, true});
  faults.push_back({TReplaceFault::Rename, 0, true});
  faults.push_back({TReplaceFault::Renamed, 0, true});
  int32_t kills = 0, newOnes = 0;
  for (const TReplaceFault& fault : faults) {
    SCOPED_TRACE("point " + std::to_string(fault.Point) + ", after " + std::to_string(fault.AfterBytes) + " bytes");
    ASSERT_TRUE(killedSaving(fault));
    ++kills;
    const std::vector<uint8_t> now = slotBytes(1);
    if (now == old) continue;
    // Not the old one: then the whole new one, which loads.
    EXPECT_EQ(fault.Point, TReplaceFault::Renamed);
    ASSERT_EQ(now.size(), old.size());
    ASSERT_TRUE(save().LoadGame(1));
    EXPECT_EQ(GameSystem().GetVariable(kMarker), 2);
    ++newOnes;
  }
  EXPECT_GE(kills, 200);
  EXPECT_EQ(newOnes, 1);

  // A kill in the middle leaves a temporary file; the next save of the slot replaces it.
  ASSERT_TRUE(killedSaving({TReplaceFault::Write, old.size() / 2, true}));
  ASSERT_TRUE(fs::exists(temporary));
  save().SaveGame(1);
  EXPECT_FALSE(fs::exists(temporary));
  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(GameSystem().GetVariable(kMarker), 2);
  writeSlot(1, old);
  // So does the next start, and the old save loads.
  ASSERT_TRUE(killedSaving({TReplaceFault::Rename, 0, true}));
  ASSERT_TRUE(fs::exists(temporary));
  start(game_.Path());
  EXPECT_FALSE(fs::exists(temporary));
  ASSERT_TRUE(save().LoadGame(1));
  EXPECT_EQ(GameSystem().GetVariable(kMarker), 1);
}

TEST_F(DemoSave, ASlotThatCannotBeWrittenRaisesTheFileErrorAndKeepsNoTemporary) {
  demoInProgress();
  // A folder in the slot's place cannot be replaced by a file.
  fs::create_directories(game_.Path() + "Save08.lsd/inside");
  EXPECT_EQ(test::ErrorOf([&] { save().SaveGame(8); }), EFileOpenError(save().SlotFileName(8)).what());
  EXPECT_FALSE(fs::exists(game_.Path() + "Save08.lsd.new"));
  EXPECT_TRUE(fs::is_directory(game_.Path() + "Save08.lsd/inside"));
}

}  // namespace
}  // namespace veldra
