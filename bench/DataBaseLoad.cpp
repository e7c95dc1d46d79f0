// Loading a database: the largest real one, and a made-up one of 2 MB that
// must load in under 20 ms.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/DataBaseObj.h"
#include "platform/FileLookup.h"
#include "SyntheticGame.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// The largest VELDRA.ldb of the real games beside the checkout; empty when there are none.
std::string largestFixtureDataBase() {
  fs::path games = fs::path(__FILE__).parent_path() / ".." / ".." / "shared" / "fixtures" / "games";
  std::error_code ec;
  std::string best;
  uintmax_t bestSize = 0;
  for (auto it = fs::directory_iterator(games, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    fs::path file = it->path() / "VELDRA.ldb";
    std::error_code sizeError;
    uintmax_t size = fs::file_size(file, sizeError);
    if (!sizeError && size > bestSize) {
      bestSize = size;
      best = file.string();
    }
  }
  return best;
}

// Common events full of messages and conditions, and named switches and
// variables, until the file holds about `bytes` bytes.
std::vector<uint8_t> syntheticDataBase(size_t bytes) {
  auto dataBase = std::make_unique<TLcfDataBase>();
  dataBase->Switches.Resize(5000);
  dataBase->Variables.Resize(5000);
  for (int32_t id = 1; id <= 5000; ++id) {
    dataBase->Switches.Find(id)->Name = "Switch " + std::to_string(id);
    dataBase->Variables.Find(id)->Name = "Variable " + std::to_string(id);
  }
  dataBase->CommonEvents.Clear();
  WriteStream out;
  for (int32_t id = 1;; ++id) {
    TLcfCommonEventItem& event = dataBase->CommonEvents.Obtain(id);
    event.Name = "Event " + std::to_string(id);
    event.Script.Clear();
    for (int32_t line = 0; line < 200; ++line) {
      TLcfEventScriptLine& l = event.Script.AddLine();
      l.Code = line % 2 ? 10110 : 12010;
      l.Indent = line % 3;
      if (line % 2) l.String = "The quick brown fox jumps over the lazy dog.";
      else l.Params = {0, 12, 1, 0, 30000, -5};
    }
    event.Script.AddLine();
    if (id % 20 == 0) {
      out.Clear();
      dataBase->SaveToStream(out);
      if (out.Size() >= bytes) return out.TakeBytes();
    }
  }
}

void BM_LoadLargestFixtureDataBase(benchmark::State& state) {
  std::string path = largestFixtureDataBase();
  if (path.empty()) {
    state.SkipWithError("the real games of ../shared/fixtures/games/ are not in this checkout");
    return;
  }
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  auto dataBase = std::make_unique<TLcfDataBase>();
  for (auto _ : state) {
    ReadStream in(bytes);
    dataBase->LoadFromStream(in);
    benchmark::DoNotOptimize(dataBase->CommonEvents.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.SetLabel(path);
}
BENCHMARK(BM_LoadLargestFixtureDataBase)->Unit(benchmark::kMillisecond);

// Target: under 20 ms. The game loads into a database that holds nothing yet;
// so that no round frees what an earlier one made (which a start-up never
// does), every round loads into a fresh database, all freed at the end.
void BM_LoadSynthetic2MbDataBase(benchmark::State& state) {
  std::vector<uint8_t> bytes = syntheticDataBase(2 * 1024 * 1024);
  std::vector<std::unique_ptr<TLcfDataBase>> loaded;
  for (auto _ : state) {
    state.PauseTiming();
    loaded.push_back(std::make_unique<TLcfDataBase>());
    state.ResumeTiming();
    ReadStream in(bytes);
    loaded.back()->LoadFromStream(in);
    benchmark::DoNotOptimize(loaded.back()->CommonEvents.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["lines"] = static_cast<double>(loaded.back()->CommonEvents.Count()) * 201;
}
BENCHMARK(BM_LoadSynthetic2MbDataBase)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

// What start-up does with the database: read it into a database that holds
// nothing yet and judge the code page of its text. Target: 15 ms. Before the
// rounds, the database read is written again and must give the same bytes.
const std::vector<uint8_t>& syntheticGameBytes() {
  static const std::vector<uint8_t> bytes = SyntheticGameDataBase(2200 * 1024);  // made once for all repetitions
  return bytes;
}

void BM_StartSynthetic2_2MbDataBase(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = syntheticGameBytes();
  static const bool writesBack = [&bytes] {
    TLcfDataBase dataBase;
    ReadStream in(bytes);
    dataBase.LoadFromStream(in);
    WriteStream out;
    dataBase.SaveToStream(out);
    return out.Bytes() == bytes;
  }();
  if (!writesBack) return state.SkipWithError("the database read and written again differs");
  // As in BM_LoadSynthetic2MbDataBase, no round frees what an earlier one made.
  std::vector<std::unique_ptr<TLcfDataBase>> kept;
  std::string encoding;
  for (auto _ : state) {
    auto loaded = std::make_unique<TLcfDataBase>();
    ReadStream in(bytes);
    loaded->LoadFromStream(in);
    encoding = GuessGameEncoding(*loaded);
    state.PauseTiming();
    kept.push_back(std::move(loaded));
    state.ResumeTiming();
  }
  TLcfDataBase& loaded = *kept.back();
  if (encoding != "CP932") state.SkipWithError(("judged " + encoding + ", not CP932").c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["cells"] = 0;
  for (auto& animation : loaded.Animations.Items())
    for (auto& frame : static_cast<TLcfAnimationItem&>(*animation).Frames.Items())
      state.counters["cells"] += static_cast<TLcfAnimationPatternItem&>(*frame).Cells.Count();
  state.counters["MB"] = static_cast<double>(bytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_StartSynthetic2_2MbDataBase)->Unit(benchmark::kMillisecond)->Iterations(10);

// Its two halves: the reading alone, and the judgement alone (of one database,
// again and again).
void BM_ReadSynthetic2_2MbDataBase(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = syntheticGameBytes();
  std::vector<std::unique_ptr<TLcfDataBase>> kept;
  for (auto _ : state) {
    auto loaded = std::make_unique<TLcfDataBase>();
    ReadStream in(bytes);
    loaded->LoadFromStream(in);
    state.PauseTiming();
    kept.push_back(std::move(loaded));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadSynthetic2_2MbDataBase)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_JudgeSynthetic2_2MbDataBase(benchmark::State& state) {
  TLcfDataBase loaded;
  ReadStream in(syntheticGameBytes());
  loaded.LoadFromStream(in);
  for (auto _ : state) benchmark::DoNotOptimize(GuessGameEncoding(loaded));
}
BENCHMARK(BM_JudgeSynthetic2_2MbDataBase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldra
