// Reading database-shaped chunk data: a table of actor-like records, each with
// names, numbers, flags, a parameter curve and other blocks, a nested record and
// a nested keyed list. Target: 2 MB at
// 100 MB/s or more.
#include <benchmark/benchmark.h>

#include "data/Catalog.h"

namespace veldra {
namespace {

// Generates a table of records in memory and measures how fast it loads and saves. Each record
// class names its fields by chunk id in BindChunk, and nested records and lists do the same with
// their own ids. databaseBytes fills a table until its saved form is large enough, in ascending or
// descending id order. The read benchmarks load those bytes into a fresh table each round, while
// the write benchmark loads once and saves the same table repeatedly.
class TBenchSound : public TCatalogBaseItem {
 public:
  std::string FileName;
  int32_t Volume, Tempo, Balance;
  TBenchSound() { Clear(); }
  // The numbers set here equal the defaults passed in BindChunk (100, 100 and 50), so change them
  // together. The constructor relies on this call, as the numeric fields have no initializers of
  // their own.
  void Clear() override {
    FileName = "(OFF)";
    Volume = Tempo = 100;
    Balance = 50;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("FileName", FileName, false);
      case 2: return var.BindInt("Volume", Volume, 100);
      case 3: return var.BindInt("Tempo", Tempo, 100);
      case 4: return var.BindInt("Balance", Balance, 50);
    }
  }
};

// An entry of the keyed list inside each item. Its id comes from the list through the constructor
// and is not one of the chunks bound below.
class TBenchLine : public TCatalogItem {
 public:
  int32_t Frame, Target;
  uint8_t Kind;
  explicit TBenchLine(int32_t id) : TCatalogItem(id) { Clear(); }
  void Clear() override {
    TCatalogItem::Clear();
    Frame = Target = 0;
    Kind = 0;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindInt("Frame", Frame);
      case 2: return var.BindInt("Target", Target);
      // Kind is a single byte but goes through the fixed block path, whereas the item's TwoHanded
      // and Cursed use BindByte.
      case 3: return var.BindFixedBlock("Kind", Kind);
    }
  }
};

class TBenchItem : public TCatalogItem {
 public:
  std::string Title, Graphic;
  int32_t Level, Hp, Mp, Attack, Defense, Price;
  uint8_t TwoHanded, Cursed;
  double Rate;
  std::array<int16_t, 8> Rect;
  std::vector<int16_t> Curve;
  std::vector<uint8_t> Attributes;
  TBenchSound Sound;
  TCatalogOf<TBenchLine> Lines;

  explicit TBenchItem(int32_t id) : TCatalogItem(id) { Clear(); }
  // Resets the nested record and list along with the plain fields, so a cleared item keeps nothing
  // from earlier contents. Level starts at 1, the same default that BindChunk gives it.
  void Clear() override {
    TCatalogItem::Clear();
    Title.clear();
    Graphic.clear();
    Level = 1;
    Hp = Mp = Attack = Defense = Price = 0;
    TwoHanded = Cursed = 0;
    Rate = 0;
    Rect = {};
    Curve.clear();
    Attributes.clear();
    Sound.Clear();
    Lines.Clear();
  }
  // An id without a case binds nothing. Ids inside Sound and Lines are resolved by those classes'
  // own switches, so their 1 to 4 do not clash with the ones here.
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("Name", Name, true);
      case 2: return var.BindString("Title", Title, true);
      case 3: return var.BindString("Graphic", Graphic, true);
      case 11: return var.BindInt("Level", Level, 1);
      case 12: return var.BindInt("Hp", Hp);
      case 13: return var.BindInt("Mp", Mp);
      case 14: return var.BindInt("Attack", Attack);
      case 15: return var.BindInt("Defense", Defense);
      case 16: return var.BindInt("Price", Price);
      case 21: return var.BindByte("TwoHanded", TwoHanded);
      case 22: return var.BindByte("Cursed", Cursed);
      case 23: return var.BindDouble("Rate", Rate);
      case 31: return var.BindFixedBlock("Rect", Rect);
      case 32: return var.BindBlock("Curve", Curve);
      case 33: return var.BindBlock("Attributes", Attributes);
      case 41: return var.BindRecord("Sound", Sound);
      case 42: return var.BindList("Lines", Lines);
    }
  }
};

// Derives the varying values from the id, so every run builds the same table. It appends four
// lines without clearing the list first, so it expects an item that was just added.
void fillItem(TBenchItem& item, int curveLength) {
  int32_t n = item.Id;
  item.Name = "Item " + std::to_string(n);
  // The space after the last escape matters: a hex escape takes in every hex digit that follows
  // it.
  item.Title = "\x83\x5C\x95\x5C title of item " + std::to_string(n);
  item.Graphic = "Actor" + std::to_string(n % 7);
  item.Level = n % 99 + 1;
  item.Hp = n * 37 % 9999;
  item.Mp = n * 11 % 999;
  // Gives values from 0 down to -299, so negative numbers are packed as well.
  item.Attack = -(n % 300);
  item.Defense = n % 500;
  item.Price = n * 1000;
  item.TwoHanded = n & 1;
  item.Rate = n / 7.0;
  item.Rect = {1, 2, 3, 4, 5, 6, 7, static_cast<int16_t>(n)};
  item.Curve.assign(static_cast<size_t>(curveLength), static_cast<int16_t>(n));
  item.Attributes.assign(20, 1);
  item.Sound.FileName = "Sound" + std::to_string(n % 13);
  item.Sound.Volume = 80;
  for (int k = 0; k < 4; ++k) {
    TBenchLine& line = item.Lines.Add();
    line.Frame = k * 3;
    line.Target = n;
    line.Kind = 2;
  }
}

// The first pass adds 100 items and later ones estimate from the average size. If 100 items took
// 70000 bytes, 2027152 would be missing from 2 MB, and 2027152 / 700 + 1 adds 2896 more. The added
// one guarantees progress when the quotient is zero. The result may run slightly over the size
// asked for.
std::vector<uint8_t> databaseBytes(size_t atLeast, int curveLength, bool descending) {
  TCatalogOf<TBenchItem> table;
  WriteStream out;
  while (out.Size() < atLeast) {
    // Items are all about the same size: grow the table by what is missing.
    size_t perItem = table.Count() ? out.Size() / static_cast<size_t>(table.Count()) : 0;
    size_t more = perItem ? (atLeast - out.Size()) / perItem + 1 : 100;
    for (size_t i = 0; i < more; ++i) fillItem(table.Add(), curveLength);
    // Each pass saves the whole table again, so the previous output has to go first.
    out.Clear();
    table.SaveToStream(out);
  }
  if (!descending) return out.TakeBytes();
  // The same items stored from the last id to the first.
  WriteStream reversed;
  // This must follow the layout that LoadFromStream reads back: the count, then each item's id
  // followed by its record.
  WritePackedInt(reversed, table.Count());
  // The index has to be signed, since the loop ends when it reaches -1.
  for (int32_t i = table.Count() - 1; i >= 0; --i) {
    WritePackedInt(reversed, table.GetItem(i)->Id);
    table.SaveItem(i, reversed);
  }
  return reversed.TakeBytes();
}

// Argument: the length of each record's curve block; 300 (six parameters over
// 50 levels) is an actor's, 50 makes small records where per-record costs rule.
void readTable(benchmark::State& state, bool descending) {
  const std::vector<uint8_t> bytes = databaseBytes(2 << 20, static_cast<int>(state.range(0)), descending);
  int32_t count = 0;
  for (auto _ : state) {
    // A database is read once into empty tables: freeing them is not reading.
    auto table = std::make_unique<TCatalogOf<TBenchItem>>();
    // A new stream for every round starts again at the first byte.
    ReadStream in(bytes);
    table->LoadFromStream(in);
    count = table->Count();
    state.PauseTiming();
    // Freed by hand while the timer is paused; left to the end of the scope, the table would be
    // destroyed after timing had resumed.
    table.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["items"] = count;
}

void BM_ReadDatabaseTable(benchmark::State& state) { readTable(state, false); }
void BM_ReadDatabaseTableDescending(benchmark::State& state) { readTable(state, true); }

void BM_WriteDatabaseTable(benchmark::State& state) {
  const std::vector<uint8_t> bytes = databaseBytes(2 << 20, 300, false);
  TCatalogOf<TBenchItem> table;
  ReadStream in(bytes);
  table.LoadFromStream(in);
  for (auto _ : state) {
    // The stream starts empty each round, so growing its buffer is part of the measured cost.
    WriteStream out;
    table.SaveToStream(out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_ReadDatabaseTable)->Arg(300)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDatabaseTableDescending)->Arg(300)->Arg(50)->Unit(benchmark::kMillisecond);
// Takes no argument because the function fixes the curve length at 300 itself.
BENCHMARK(BM_WriteDatabaseTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veldra
