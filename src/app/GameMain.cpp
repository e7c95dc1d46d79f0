/*
 * Starts the program, owns the game's objects and runs its scenes. RunVeldra checks the arguments,
 * finds the game folder, makes the platform and builds the form in steps: the constructor,
 * FormCreate for the display, then FormShow for sound, input, data and scenes. After that
 * NimbusDrawMain resets the game and calls RunFrame over and over; it updates the scene that the
 * system's Scene field names, draws it when time allows and waits for the next frame. A scene
 * hands over to another by changing that field. Other code reaches the form through GameForm().
 */
#include "app/GameMain.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "app/LS_GameOver.h"
#include "app/GameWorld.h"
#include "app/LS_Title.h"
#include "game/ResourceLookup.h"
#include "app/RunControl.h"
#include "app/ShopHosts.h"
#include "field/LS_Field.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "menu/LS_Debug.h"
#include "platform/FileLookup.h"
#include "platform/Compatibility.h"
#include "platform/IniFile.h"
#include "platform/KeyCodes.h"
#include "platform/Paths.h"
#include "sound/Chorale.h"
#include "game/GameFont.h"
#include "platform/TextEncoding.h"

namespace fs = std::filesystem;

namespace veldra {

namespace {

// The live form, not owned here. The constructor sets it before FormCreate and FormShow run, so
// code they call may use GameForm(), which asserts that it is set.
TFormLcfGameMain* gForm = nullptr;

// The vocabulary entry of the currency unit.
constexpr int32_t kCurrencyTerm = 95;

// The editor's integer conversion: optional sign and decimal digits, nothing else.
bool parseInteger(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Stops long before v could overflow its 64 bits, yet lets 2147483648 through, because
    // "-2147483648" is a valid value. Without the minus sign the INT32_MAX test below refuses that
    // number.
    if (v > 2147483648LL) return false;
  }
  v = negative ? -v : v;
  if (v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

}  // namespace

// Feeds the display's device samples, key presses and activation to the input object.
class TFormLcfGameMain::InputSink : public TInputSink {
 public:
  explicit InputSink(TMultiInput& input) : input_(input) {}
  void Sample() override { input_.Sample(); }
  void KeyPressed(int32_t vk, bool altHeld) override { input_.KeyPressed(vk, altHeld); }
  void SetActive(bool active) override { input_.SetActive(active); }

 private:
  // Only a reference, so the sink must be dropped before the input object it feeds.
  TMultiInput& input_;
};

namespace {

// A movie's sound goes to the audio facade's movie voice.
class TChoraleMovieSound : public TMovieSound {
 public:
  void Open() override { ChoraleOpenMovieSound(); }
  void Queue(const float* stereo, size_t frames) override { ChoraleQueueMovieSound(stereo, frames); }
  void SetPaused(bool paused) override { ChoralePauseMovieSound(paused); }
  void Close() override { ChoraleCloseMovieSound(); }
};

}  // namespace

TLcfSystemGraphic& TGameWindowHost::SystemGraphic() { return GameSystem().SkinGraphic(); }
TNimbusBoard& TGameWindowHost::Screen() { return GameForm().NimbusDraw->ScreenBoard; }
uint32_t TGameWindowHost::RepeatedButtons() { return GameForm().Input->Repeated(); }
void TGameWindowHost::PlayCursorSound() { GameSystem().PlaySystemSound(ssCursor); }
bool TGameWindowHost::MessageTransparent() { return GameSystem().MessageTransparency != 0; }
bool TGameWindowHost::TranslucentWindows() {
  uint8_t scene = GameSystem().Scene;
  // The database setting counts in the field and in battle only; in another scene the answer is
  // false whatever it says.
  return GameDataBase().BattleSettings.WindowOption != 0 && (scene == kSceneField || scene == kSceneBattle);
}
bool TGameWindowHost::CompactBattleLayout() {
  return GameSystem().Scene == kSceneBattle && GameDataBase().BattleSettings.CompactCommands == 1;
}
TLcfgSystem& TGameWindowHost::System() { return GameSystem(); }
void TGameWindowHost::PlaySound(TSystemSound which) { GameSystem().PlaySystemSound(which); }
int32_t TGameWindowHost::CharacterLength(std::string_view text) { return GameFont().CharacterLength(text); }
TLcfgPartyInfo& TGameWindowHost::Party() { return GameSaveData().Party; }
TLcfgPlayer& TGameWindowHost::Actors() { return GameSaveData().Actors; }
std::string TGameWindowHost::CurrencyWord() { return GameDataBase().Vocabulary.Term(kCurrencyTerm); }
bool TGameWindowHost::SceneIsField() { return GameSystem().Scene == kSceneField; }
bool TGameWindowHost::SceneIsBattle() { return GameSystem().Scene == kSceneBattle; }
// Without a field world there is no hero to ask, so a fixed 120 is answered.
int32_t TGameWindowHost::HeroScreenY() { return HasFieldWorld() ? FieldWorld().Hero().ScreenY() : 120; }
bool TGameWindowHost::IsTestPlay() { return Startup().IsTestPlay; }
uint32_t TGameWindowHost::HeldButtons() { return GameForm().Input->Held(); }
uint32_t TGameWindowHost::PressedButtons() { return GameForm().Input->Pressed(); }

TFormLcfGameMain& GameForm() {
  VELDRA_ASSERT(gForm != nullptr);
  return *gForm;
}

TFormLcfGameMain::TFormLcfGameMain(platform::Platform& os, platform::InputDevices& input, const TRunOptions& options)
    : os_(os), inputDevices_(input), options_(options) {
  gForm = this;
}

// Takes things down from user to used. The display lets go of the sink before the sink is freed,
// and the sink goes before the Input it refers to. Scenes and the message window go before the
// save data, world and database, and each global pointer is cleared before its object is freed.
// NimbusDraw goes last.
TFormLcfGameMain::~TFormLcfGameMain() {
  ChoraleClose();
  if (NimbusDraw) NimbusDraw->SetInputSink(nullptr);
  inputSink_.reset();
  SetGameInput(nullptr);
  Input.reset();
  for (auto& scene : Scenes) scene.reset();
  MessageWindow.reset();
  SaveData.reset();
  World.reset();
  Map.reset();
  MapTree.reset();
  SetGameDataBase(nullptr);
  DataBase.reset();
  SetGameDisplay(nullptr);
  NimbusDraw.reset();
  if (gForm == this) gForm = nullptr;
}

void TFormLcfGameMain::FormCreate() {
  NimbusDraw = std::make_unique<TNimbusDraw>(*os_.Clock, *os_.Display, *os_.Messages);
  SetGameDisplay(NimbusDraw.get());
  NimbusDraw->SetTitle("veldra");
  NimbusDraw->OnMain = [this] { NimbusDrawMain(); };
  NimbusDraw->SetFrameRate(60);
  NimbusDraw->SetMaxLag(20);
  NimbusDraw->SetScreenZoom(true);
  NimbusDraw->UseMovie = true;

  TStartupState& start = Startup();
  // The call must stay on the left of the ||: it also sets the start-up flags, and with --window
  // on the left the short circuit would skip it.
  bool windowed = ApplyPositionalArguments(start) || options_.Window;
  NimbusDraw->SetScreenMode(windowed ? TScreenMode::smWindow : TScreenMode::smFullScreen);

  start.ExeReadOnly = !platform::IsFolderWritable(start.GameDir);
  NimbusDraw->Initialize();

  std::string gameDir = start.GameDir;
  // A path that ends in a slash has an empty filename(), so "/games/demo/" is cut to "/games/demo"
  // to give "demo". The length test keeps the root "/" whole.
  if (gameDir.size() > 1 && gameDir.back() == '/') gameDir.pop_back();
  start.GameFolderName = fs::path(gameDir).filename().string();

  std::string ini = platform::FindFileNoCase(start.GameDir, start.ExeName + ".ini");
  const platform::IniFile gameIni = platform::IniFile::Load(ini);
  gameTitle_ = gameIni.ReadString("VELDRA", "GameTitle", "Untitled");
  // The game's own word on its code page (an extension beyond the kit's keys);
  // --encoding comes first.
  if (platform::ExtensionsOn() && options_.Encoding.empty()) {
    const std::string encoding = gameIni.ReadString("VELDRA", "Encoding", "");
    if (!encoding.empty() && !ChooseGameEncoding(encoding))
      std::fprintf(stderr, "veldra: %s names an unknown encoding %s: the text's code page is judged instead\n",
                   ini.c_str(), encoding.c_str());
  }
  // A title that cannot be converted is shown with its bytes as they are. FormShow sets the title
  // again once the database has settled the code page.
  NimbusDraw->SetTitle(platform::GameTextToUtf8(gameTitle_).value_or(gameTitle_));
}

void TFormLcfGameMain::FormShow() {
  NimbusDraw->ScreenBoard.Clear();
  NimbusDraw->Present();

  // A machine without a sound card or a sound font plays that kind of sound silently.
  ChoraleOpen(*os_.Audio, *os_.Clock, *os_.Settings);
  ChoraleInitMidi();
  ChoraleInitWave();
  // Static because the display keeps only a pointer to it, and this way the object outlives the
  // form and its display.
  static TChoraleMovieSound movieSound;
  NimbusDraw->MovieSound = &movieSound;

  // A headless run is a repeatable run: the same input plays the same game.
  if (options_.Seed)
    SeedRandom(*options_.Seed);
  else if (options_.Headless)
    SeedRandom(1);
  else
    SeedRandom(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));

  // The order matters: the sink holds a reference to *Input, and the display is given the sink
  // only when both exist.
  Input = std::make_unique<TMultiInput>(inputDevices_);
  SetGameInput(Input.get());
  inputSink_ = std::make_unique<InputSink>(*Input);
  NimbusDraw->SetInputSink(inputSink_.get());

  MapTree = std::make_unique<TLcfMapTree>();
  Map = std::make_unique<TLcfMap>();
  // The files may have been copied with their names in another letter case.
  auto gameFile = [](const char* name) {
    std::string path = platform::FindFileNoCase(Startup().GameDir, name);
    // When no file matches in any letter case, the plain name is passed on, so the loader is asked
    // for the file under its expected name.
    return path.empty() ? Startup().GameDir + name : path;
  };
  MapTree->LoadFromFile(gameFile(kMapTreeFileName));
  DataBase = std::make_unique<TLcfDataBase>();
  DataBase->LoadFromFile(gameFile(kDataBaseFileName));
  // Published only after loading, so GameDataBase() does not hand out an empty database. The
  // world, the save data and the scenes are made after this point and may ask for it.
  SetGameDataBase(DataBase.get());
  DetectGameEncoding(*DataBase);
  NimbusDraw->SetTitle(platform::GameTextToUtf8(gameTitle_).value_or(gameTitle_));  // now in the game's own code page

  World = std::make_unique<TGameFieldWorld>();
  SaveData = std::make_unique<TLcfgSaveData>();
  SaveData->ResetAll();
  SaveData->RemoveStaleTemporaries();
  MessageWindow = std::make_unique<TLcfMessageWindow>(WindowHost);

  // The scenes, in id order; those still to come stand in with a placeholder.
  Scenes[kSceneField] = std::make_unique<TLcfFieldScene>();
  // The index is the scene's id. The unchecked casts from TLcfScene elsewhere, in the hosts and in
  // the frame loop, depend on each slot holding exactly this type.
  Scenes[kSceneMenu] = std::make_unique<TLcfMenuScene>(MenuHost);
  Scenes[kSceneBattle] = std::make_unique<TLcfBattleScene>(BattleHost);
  Scenes[kSceneShop] = std::make_unique<TLcfShopScene>(GameShopHost());
  Scenes[kSceneName] = std::make_unique<TLcfNameScene>(GameNameHost());
  Scenes[kSceneSaveFile] = std::make_unique<TLcfSaveFileScene>(SaveHost);
  Scenes[kSceneTitle] = std::make_unique<TLcfTitleScene>();
  Scenes[kSceneGameOver] = std::make_unique<TLcfGameOverScene>();
  Scenes[kSceneDebug] = std::make_unique<TLcfDebugScene>(DebugHost);
}

// RunVeldra calls this after a normal run and after a failure alike, so it must cope with a
// FormCreate that never got as far as making the display. The destructor calls ChoraleClose once
// more, so closing twice has to stay harmless.
void TFormLcfGameMain::FormCloseQuery() {
  if (!NimbusDraw) return;
  NimbusDraw->ScreenBoard.Clear();
  NimbusDraw->Present();
  NimbusDraw->Present();
  ChoraleClose();
}

// Brings the game back to its starting point, at the first start as well as later: sound off,
// screen blank, save data and messages cleared, each scene reset. The first scene is chosen last,
// after the waits, because ResetAll would otherwise come after that choice.
void TFormLcfGameMain::ResetGame() {
  ChoraleStopMusic();
  ChoraleStopSounds();
  TNimbusBoard& screen = NimbusDraw->ScreenBoard;
  screen.Clear();
  screen.Brightness = 0;
  NimbusDraw->Present();

  SaveData->ResetAll();
  MessagePool.Clear();
  MessageWindow->Release();
  // The debug screen too: it closes its windows but keeps where the tester was.
  for (int32_t id = kSceneField; id <= kSceneDebug; ++id)
    if (Scenes[id]) Scenes[id]->Reset();

  while (Input->IsKeyDown(platform::vk::kF12)) NimbusDraw->WaitFrame();
  // At the 60 frames a second set in FormCreate, 20 frames are a third of a second of blank
  // screen.
  for (int i = 0; i < 20; ++i) NimbusDraw->WaitFrame();

  if (Startup().IsBattleTest)
    SetUpBattleTest();
  else
    GameSystem().Scene = kSceneTitle;
}

// Fills the battle request from the command line. "BattleTest HideTitle Window 3 0 0 5" asks for
// troop 3, layout variant 0, condition 0 and terrain 5.
void TFormLcfGameMain::SetUpBattleTest() {
  GameSystem().Scene = kSceneBattle;
  BattleStartRequested = true;
  BattleRequest = TBattleRequest{};
  // The order of these fields is the order of positional arguments 4 to 7. parseInteger refuses
  // empty text, so an argument given as an empty string ends in the exception below.
  int32_t* fields[] = {&BattleRequest.TroopId, &BattleRequest.LayoutVariant, &BattleRequest.Condition,
                       &BattleRequest.TerrainId};
  for (size_t i = 0; i < 4; ++i)
    if (!parseInteger(Startup().Arg(4 + i), *fields[i]))
      throw Exception("Event script referenced a monster group that does not exist.");
  const TLcfDataBase& db = GameDataBase();
  // The terrain's own backdrop is used only with variant 0, a database Layout of 1 and a terrain
  // id of at least 1. In the example above, terrain 5 supplies it when Layout is 1; with terrain 0
  // the system's test background is used.
  if (BattleRequest.LayoutVariant != 0 || db.BattleSettings.Layout != 1 || BattleRequest.TerrainId < 1)
    BattleRequest.BackdropName = db.System.BattleTestBackground;
  else
    BattleRequest.BackdropName = db.Terrain.Get(BattleRequest.TerrainId).Backdrop;
  SaveData->Party.SetUpTestParty();
  TLcfgSystem& system = GameSystem();
  system.PlayMusic(system.GetMusic(smBattle), false);
  system.PlaySystemSound(ssBattleStart);
}

// Each entry resets the game first. The loop ends by itself only when a battle test is over, the
// one case in which runScenes answers false; otherwise an exception has to leave it.
void TFormLcfGameMain::NimbusDrawMain() {
  ResetGame();
  while (RunFrame()) {
  }
}

bool TFormLcfGameMain::RunFrame(bool draw) {
  try {
    return runScenes(draw);
  } catch (const ENimbusDrawAbort&) {
    // The frame limit ends the program: a battle under way ends unfinished.
    if (GameSystem().Scene == kSceneBattle) static_cast<TLcfBattleScene&>(*Scenes[kSceneBattle]).Abandon();
    // Passed on, because swallowing it here would let NimbusDrawMain's loop begin another frame.
    throw;
  }
}

// Runs one frame slot. Usually that is a single pass, but a change of scene starts another pass
// without drawing or waiting. If the title's update switches to the field, both scenes are updated
// in this slot, FrameCount rises by 2 and Input is updated twice, but only the field can be drawn.
bool TFormLcfGameMain::runScenes(bool draw) {
  TLcfgSystem& system = GameSystem();
  for (;;) {
    // A battle test has no scene to go on to, so leaving the battle in any way ends the program.
    if (Startup().IsBattleTest && system.Scene != kSceneBattle) {
      NimbusDraw->Terminate();
      return false;
    }
    // Kept in a local because Update may change system.Scene; comparing the two afterwards is how
    // a change is noticed.
    uint8_t id = system.Scene;
    ++system.FrameCount;
    Input->Update();
    // An id out of range or an empty slot gives null. Such a frame updates and draws nothing but
    // still waits, so the loop keeps its pace.
    TLcfScene* scene = id < kSceneCount ? Scenes[id].get() : nullptr;
    // Set before the update, since the debug host reads it during the update to find the scene to
    // return to.
    UpdatingScene = id;
    if (scene) scene->Update();
    if (system.Scene != id) {
      PreviousScene = id;
      continue;  // the new scene starts in this same frame slot
    }
    const bool mustDraw = id == kSceneField && static_cast<TLcfFieldScene&>(*scene).MustDraw;
    // Leaves out the drawing when the game runs late, to let the updates catch up. With the limit
    // of 20 from FormCreate, a frame is drawn while the lag is below 10. The field's MustDraw
    // overrides the lag, but not a false draw argument.
    if (scene && draw && (NimbusDraw->Lag() < NimbusDraw->MaxLag() / 2 || mustDraw)) {
      scene->Draw();
      NimbusDraw->Present();
    }
    NimbusDraw->WaitFrame();
    return true;
  }
}

// Runs the debug screen inside the battle's own update and returns when the screen sets another
// scene. UpdatingScene is left alone, so the screen finds its way back to the battle. runScenes
// then sees the scene unchanged and goes on with the battle as if nothing had happened. FrameCount
// does not advance in this loop.
void TFormLcfGameMain::RunDebugScene() {
  TLcfgSystem& system = GameSystem();
  TLcfScene& debug = *Scenes[kSceneDebug];
  system.Scene = kSceneDebug;
  while (system.Scene == kSceneDebug) {
    Input->Update();
    debug.Update();
    if (NimbusDraw->Lag() < NimbusDraw->MaxLag() / 2) {
      debug.Draw();
      NimbusDraw->Present();
    }
    NimbusDraw->WaitFrame();
  }
}

namespace {

// A folder holds a game when its database is there.
bool holdsGame(const std::string& folder) { return !platform::FindFileNoCase(folder, "VELDRA.ldb").empty(); }

// "FullPackageFlag" of the game's VELDRA.ini: the game needs no runtime package.
bool IsFullPackage() {
  return platform::IniFile::Load(platform::FindFileNoCase(Startup().GameDir, "VELDRA.ini")).ReadBool("VELDRA", "FullPackageFlag", false);
}

}  // namespace

// Answers the exit status: 2 when the arguments, the game folder, the encoding or the run control
// cannot be used, 1 when the platform or the runtime package is lacking, 0 after --help or
// --version. Once the form has started, the display supplies the status, or it is 1 if an error
// came before there was a display.
int RunVeldra(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  TRunOptions options;
  try {
    options = ParseCommandLine(args);
  } catch (const EUsageError& e) {
    std::fprintf(stderr, "veldra: %s\n", e.what());
    return 2;
  }
  if (options.Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.Version) {
    std::printf("veldra %s\n", VELDRA_VERSION);
    return 0;
  }

  TStartupState& start = Startup();
  start.ExeDir = platform::ExecutableFolder();
  start.ExeName = fs::path(platform::ExecutablePath()).stem().string();
  start.Args = options.Positional;
  // The folder is looked for in a fixed order: --game, the program's own folder, then the demo. A
  // --game folder without a database is an error and does not fall back to the others, so a
  // mistyped path never starts a different game.
  if (!options.GameFolder.empty()) {
    std::error_code ec;
    fs::path dir = fs::absolute(options.GameFolder, ec);
    if (ec || !fs::is_directory(dir, ec)) {
      std::fprintf(stderr, "veldra: the game folder %s does not exist\n", options.GameFolder.c_str());
      return 2;
    }
    if (!holdsGame(withSlash(dir.lexically_normal().string()))) {
      std::fprintf(stderr, "veldra: %s holds no game: no VELDRA.ldb\n", options.GameFolder.c_str());
      return 2;
    }
    // The slash at the end is part of the contract: file names are appended to GameDir as they
    // are. "/games/a/../b" becomes "/games/b/".
    start.GameDir = withSlash(dir.lexically_normal().string());
  } else if (holdsGame(start.ExeDir)) {
    start.GameDir = start.ExeDir;
  } else if (std::string demo = withSlash(fs::path(start.ExeDir + "../demo").lexically_normal().string());
             holdsGame(demo)) {
    start.GameDir = demo;  // the bundled demo game, built beside the program
  } else {
    std::fprintf(stderr, "veldra: no game to play: name a game folder (./run.sh GAME_FOLDER or --game DIR)\n");
    return 2;
  }

  // Settled before the form exists; FormCreate then leaves the ini file's Encoding entry unread,
  // so the option wins.
  if (!options.Encoding.empty() && !ChooseGameEncoding(options.Encoding)) {
    std::fprintf(stderr, "veldra: unknown encoding %s (try CP932, CP1252, ...)\n", options.Encoding.c_str());
    return 2;
  }

  std::unique_ptr<platform::Platform> os;
  try {
    os = options.Headless ? platform::CreateHeadlessPlatform() : platform::CreateSdlPlatform();
    if (!options.AudioOut.empty()) os->Audio->AttachWavWriter(options.AudioOut);
  } catch (const Exception& e) {
    std::fprintf(stderr, "veldra: %s (use --headless to play without a display)\n", e.what());
    return 1;
  }
  // The global pointer does not own the platform. Each return from here on clears it first,
  // because os is freed when the function ends.
  SetOs(os.get());
  platform::ReadExtensionsSetting(*os->Settings);

  if (!IsFullPackage() && GetRuntimePackagePath().empty()) {
    // Without the package the game cannot find its pictures and sounds: stop before any window opens.
    os->Messages->Show("Lanthor Kit", "The Lanthor Kit Runtime Package is not present or not registered.", true);
    SetOs(nullptr);
    return 1;
  }

  int status = 0;
  {
    // Declared before the form and so destroyed after it: the form's hooks below capture control
    // by reference and may be called until the form is gone.
    std::unique_ptr<TRunControl> control;
    try {
      control = std::make_unique<TRunControl>(options, *os->Input);
    } catch (const Exception& e) {
      std::fprintf(stderr, "veldra: %s\n", e.what());
      SetOs(nullptr);
      return 2;
    }
    TFormLcfGameMain form(*os, control->Input(), options);
    try {
      form.FormCreate();
      control->TraceFields = [] {
        // Up to FormShow there is no save data, so the fields read "frame=0 scene=0 map=0 x=0 y=0"
        // instead of following a null pointer.
        const TLcfgSystem* system = gForm && gForm->SaveData ? &gForm->SaveData->System : nullptr;
        const TLcfgParty* hero = gForm && gForm->SaveData ? &gForm->SaveData->Hero : nullptr;
        return "frame=" + std::to_string(system ? system->FrameCount : 0) +
               " scene=" + std::to_string(system ? system->Scene : 0) +
               " map=" + std::to_string(hero ? hero->MapId : 0) + " x=" + std::to_string(hero ? hero->X : 0) +
               " y=" + std::to_string(hero ? hero->Y : 0);
      };
      form.TraceNote = [&control](const std::string& text) { control->Note(text); };
      // Needs the display that FormCreate made, and comes before FormShow so that the run control
      // is already attached when the first picture is presented.
      control->Attach(*form.NimbusDraw);
      form.NimbusDraw->OnFrameWaited = [&control](uint64_t waits) {
        ChoraleUpdate();  // fades, and the mixing of a device without its own audio thread
        control->FrameWaited(waits);
      };
      // A fade under way goes on while the player is in another window.
      form.NimbusDraw->OnPaused = [] { ChoraleUpdate(); };
      form.FormShow();
      status = form.NimbusDraw->Run();
    } catch (const std::exception& e) {
      // With a display, the error and the exit status are its business. Without one, the text goes
      // to stderr, and a failed stream read adds the place where it happened.
      if (form.NimbusDraw) {
        form.NimbusDraw->HandleException(e);
        status = form.NimbusDraw->ExitStatus();
      } else {
        std::fprintf(stderr, "veldra: %s\n", e.what());
        if (const auto* read = dynamic_cast<const EStreamReadError*>(&e))
          std::fprintf(stderr, "veldra: %s\n", read->Place().c_str());
        status = 1;
      }
    }
    form.FormCloseQuery();
  }
  // Cleared only after the block has destroyed the form, whose destructor still closes sound and
  // display.
  SetOs(nullptr);
  return status;
}

}  // namespace veldra
