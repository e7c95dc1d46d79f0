// Launch to the first frame: the program started headless on a large game for
// one frame, as a process, SDL and the sound font included. The game is the
// demo with a 2.2 MB database (SyntheticGame.h) and a map tree of 623 maps.
// Targets: 100 ms (median of 5) and 0.1 s of CPU (`cpu_s`, all threads).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "SyntheticGame.h"
#include "data/LD_MapTree.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const WriteStream& out) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(out.Bytes().data(), 1, out.Size(), f) != out.Size()) throw Exception("cannot write " + path.string());
  std::fclose(f);
}

// The demo copied to a fresh folder, its database and map tree made large;
// removed when the program ends.
struct TLargeGame {
  std::string Path;
  ~TLargeGame() { fs::remove_all(Path); }
};

std::string largeGame() {
  const fs::path demo = fs::path(VELDRA_DEMO_DIR);
  const fs::path game = fs::temp_directory_path() / ("veldra-launch-" + std::to_string(getpid()));
  fs::remove_all(game);
  fs::copy(demo, game, fs::copy_options::recursive);
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->LoadDataBase(game.string() + "/");
  AddGameBulk(*dataBase, 2200 * 1024);
  WriteStream out;
  dataBase->SaveToStream(out);
  writeFile(game / kDataBaseFileName, out);

  TLcfMapTree tree;
  tree.LoadMapTree(game.string() + "/");
  for (int32_t id = tree.Count(); id < 623; ++id) {
    TLcfMapTreeItem& map = tree.Add();
    map.Name = "Map " + std::to_string(map.Id);
    map.ParentId = 0;
    tree.TreeOrder.push_back(map.Id);
  }
  out.Clear();
  tree.SaveFile(out);
  writeFile(game / kMapTreeFileName, out);
  return game.string();
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
  static const TLargeGame made{largeGame()};
  const std::string& game = made.Path;
  double cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execl(VELDRA_PROGRAM, VELDRA_PROGRAM, "--game", game.c_str(), "--headless", "--frames", "1", nullptr);
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("the program failed");
    cpu += usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LaunchToFirstFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldra
