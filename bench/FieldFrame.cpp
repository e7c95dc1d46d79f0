// A field frame (update and draw) on the largest map of the real games, on the
// headless form: plain, and with fifty pictures, rain and a tone. Targets:
// 0.1 ms and 0.25 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/PngWriter.h"
#include "field/LS_Field.h"
#include "platform/FileLookup.h"
#include "support/HeadlessGame.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

using test::TNoKeys;

struct TLargestMap {
  std::string Game;  // with a trailing '/'
  // Stays 0 when no map was found, which fieldFrames takes as its cue to skip.
  int32_t Id = 0;
};

// Compares the file sizes of the maps in each game's folder; of equal sizes the first one listed
// wins. An error while listing one game ends that game's listing only, and a file whose size can't
// be read is passed over.
TLargestMap largestMap() {
  TLargestMap best;
  uintmax_t bestSize = 0;
  std::error_code ec;
  for (auto game = fs::directory_iterator(fs::path(VELDRA_FIXTURES) / "games", ec); !ec && game != fs::directory_iterator();
       game.increment(ec)) {
    std::error_code listed;
    for (auto file = fs::directory_iterator(game->path(), listed); !listed && file != fs::directory_iterator();
         file.increment(listed)) {
      const std::string name = file->path().filename().string();
      // Eleven characters leave four between "Map" and ".lmu", the ones read as the id below:
      // Map0123.lmu gives 123.
      if (name.size() != 11 || name.rfind("Map", 0) != 0 || file->path().extension() != ".lmu") continue;
      std::error_code sized;
      const uintmax_t size = fs::file_size(file->path(), sized);
      if (sized || size <= bestSize) continue;
      bestSize = size;
      best = {game->path().string() + "/", std::stoi(name.substr(3, 4))};
    }
  }
  return best;
}

// An empty runtime package but for one picture of 64 x 64.
class TPackage {
 public:
  // The process id in the folder name keeps benchmarks running at the same time apart.
  TPackage() : path_(fs::temp_directory_path() / ("veldra-field-" + std::to_string(getpid()))) {
    fs::create_directories(path_ / "Picture");
    std::vector<uint16_t> pixels(64 * 64);
    // The first 8 pixels of each row are 0; the others are full green with 0 to 30 of blue, which
    // stays inside the low five bits. Pixel 40 gives 0x7E0 + 9.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i % 64 < 8 ? 0 : 0x7E0 + i % 31);
    WriteFileBytes((path_ / "Picture" / "Bench.png").string(), EncodePngRgb565(64, 64, pixels.data(), 64));
    setenv("VELDRA_RTP", path_.c_str(), 1);
  }
  ~TPackage() {
    unsetenv("VELDRA_RTP");
    fs::remove_all(path_);
  }

 private:
  static void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  fs::path path_;
};

void fieldFrames(benchmark::State& state, bool effects) {
  const TLargestMap map = largestMap();
  if (map.Id == 0) return state.SkipWithError("no real games in " VELDRA_FIXTURES);
  // Declared before the form, so that the folder and VELDRA_RTP are there when it is built and go
  // only after it is destroyed.
  TPackage package;
  TNoKeys keys;
  test::THeadlessGame headless(map.Game, keys);
  TFormLcfGameMain& form = *headless.Form;
  GameSystem().Scene = kSceneField;
  form.SaveData->NewGame(*form.MapTree);
  for (int i = 0; i < 5; ++i) form.RunFrame();
  TLcfMap stored;
  stored.LoadFromFile(map.Game + MapFileName(map.Id));
  // The middle of the map, by the size read from its file.
  static_cast<TLcfFieldScene&>(*form.Scenes[kSceneField]).RequestTeleport(map.Id, stored.Width / 2, stored.Height / 2, 2);
  // The teleport is only requested above; these untimed frames give it time to happen, and the
  // hero's map id then shows whether it did.
  for (int i = 0; i < 60; ++i) form.RunFrame();
  if (form.SaveData->Hero.MapId != map.Id) return state.SkipWithError("the hero did not reach the map");
  if (effects) {
    for (int32_t id = 1; id <= 50; ++id)
      form.SaveData->Pictures.Item(id).Show("Bench", id * 6, 40 + id * 3, false, 100, 0, 0, true, 100, 100, 100, 100, 0, 0);
    form.SaveData->Screen.SetWeather(TLcfgScreen::wkRain, 2);
    form.SaveData->Screen.StartTint(120, 90, 80, 100, 0);
    for (int i = 0; i < 30; ++i) form.RunFrame();
  }
  // The game runs on between rounds, so each one times the next frame and not the same one again.
  for (auto _ : state) benchmark::DoNotOptimize(form.RunFrame());
  state.SetLabel(map.Game + MapFileName(map.Id));
}

void BM_FieldFrame(benchmark::State& state) { fieldFrames(state, false); }
void BM_FieldFrameWithPicturesWeatherAndTone(benchmark::State& state) { fieldFrames(state, true); }
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldFrameWithPicturesWeatherAndTone)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veldra
