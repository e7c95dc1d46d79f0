/*
 * Tests how catalog records and id-keyed lists are read from and written to a chunk stream. A
 * record is a run of chunks, each a packed id, a packed length and that many bytes, closed by a 0;
 * a list is a count followed by an id and a record for each item. The sample classes map ids to
 * fields in BindChunk, which serves both reading and writing, while save and load carry them to
 * and from byte vectors. Hand-written streams pin down defaults, damaged input, kept chunks and
 * list order, and the last test walks real game files with classes that keep every chunk raw.
 */
#include "data/Catalog.h"

#include <filesystem>
#include <map>
#include <random>

#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;
// Takes ints so that numbers and character literals can stand in one list; each is cut down to a
// byte.
Bytes bytesOf(std::initializer_list<int> list) { return Bytes(list.begin(), list.end()); }

Bytes save(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

// Does not check that the stream was used up, so bytes after the end of the object go unnoticed
// here.
void load(TStoredObject& object, const Bytes& bytes) {
  ReadStream in(bytes);
  object.LoadFromStream(in);
}

class TSampleMusic : public TCatalogBaseItem {
 public:
  std::string FileName;
  int32_t Volume;
  TSampleMusic() { Clear(); }
  void Clear() override {
    FileName = "(OFF)";
    Volume = 100;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      // The last argument decides whether an empty string may be left out. With false the chunk is
      // written even when the name is still "(OFF)", whereas Volume disappears at 100.
      case 1: return var.BindString("FileName", FileName, false);
      case 3: return var.BindInt("Volume", Volume, 100);
    }
  }
};

class TSampleChild : public TCatalogItem {
 public:
  int32_t Value;
  explicit TSampleChild(int32_t id) : TCatalogItem(id) { Clear(); }
  void Clear() override {
    TCatalogItem::Clear();
    Value = 0;
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("Name", Name, true);
      case 2: return var.BindInt("Value", Value);
    }
  }
};

// One field of each kind.
class TSample : public TCatalogItem {
 public:
  int32_t Level;
  uint8_t Flag;
  double Ratio;
  std::string Title;        // omitted when empty
  std::string Note;         // always written
  uint8_t Type;             // fixed block of 1 byte
  std::array<int16_t, 3> Rect;  // fixed block of 6 bytes
  std::vector<int16_t> Values;  // block
  TCatalogOf<TSampleChild> Children;
  TSampleMusic Music;

  explicit TSample(int32_t id = 0) : TCatalogItem(id) { Clear(); }
  void Clear() override {
    TCatalogItem::Clear();
    // The values set here must match the defaults passed in BindChunk. Level 1 and Ratio 0.5 are
    // not written, so a reader gets them back only from this method.
    Level = 1;
    Flag = 0;
    Ratio = 0.5;
    Title.clear();
    Note.clear();
    Type = 0;
    Rect = {0, 0, 0};
    Values.clear();
    Children.Clear();
    Music.Clear();
  }
  // Called with one id at a time; an id without a case leaves var unbound, which is how the reader
  // learns that the record has no field for a chunk.
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    switch (id) {
      case 1: return var.BindString("Name", Name, true);
      case 2: return var.BindInt("Level", Level, 1);
      case 3: return var.BindByte("Flag", Flag, 0);
      case 4: return var.BindDouble("Ratio", Ratio, 0.5);
      case 5: return var.BindString("Title", Title, true);
      case 6: return var.BindString("Note", Note, false);
      case 7: return var.BindFixedBlock("Type", Type);
      case 8: return var.BindFixedBlock("Rect", Rect);
      case 9: return var.BindBlock("Values", Values);
      case 10: return var.BindList("Children", Children);
      case 11: return var.BindRecord("Music", Music);
      // Shares Level with id 2, so when a stream holds both chunks the later one decides the
      // value.
      case 1200: return var.BindInt("Far", Level);  // read, never written
    }
  }
};

// Gives each field a value other than its default, so that a field lost in saving, loading or
// assigning shows up as a difference. The children are obtained as 3, then 1, to bring in the
// ordering as well.
void fill(TSample& s) {
  s.Name = "Alex";
  s.Level = -7;
  s.Flag = 1;
  s.Ratio = 1.25;
  s.Title = "T";
  s.Note = "N";
  s.Type = 2;
  s.Rect = {1, -2, 300};
  s.Values = {5, -5, 32767};
  s.Children.Obtain(3).Value = 30;
  s.Children.Obtain(1).Name = "one";
  s.Music.FileName = "Town";
  s.Music.Volume = 80;
}

void expectSameFields(const TSample& a, const TSample& b) {
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Level, b.Level);
  EXPECT_EQ(a.Flag, b.Flag);
  EXPECT_EQ(a.Ratio, b.Ratio);
  EXPECT_EQ(a.Title, b.Title);
  EXPECT_EQ(a.Note, b.Note);
  EXPECT_EQ(a.Type, b.Type);
  EXPECT_EQ(a.Rect, b.Rect);
  EXPECT_EQ(a.Values, b.Values);
  // The loop below follows pointers from both lists by position, and GetItem gives null past the
  // end, so unequal counts must stop the comparison here.
  ASSERT_EQ(a.Children.Count(), b.Children.Count());
  for (int32_t i = 0; i < a.Children.Count(); ++i) {
    EXPECT_EQ(a.Children.GetItem(i)->Id, b.Children.GetItem(i)->Id);
    EXPECT_EQ(a.Children.GetItem(i)->Name, b.Children.GetItem(i)->Name);
    EXPECT_EQ(a.Children.GetItem(i)->Value, b.Children.GetItem(i)->Value);
  }
  EXPECT_EQ(a.Music.FileName, b.Music.FileName);
  EXPECT_EQ(a.Music.Volume, b.Music.Volume);
}

TEST(Catalog, RecordRoundTripsFieldByFieldAndByteForByte) {
  TSample original;
  fill(original);
  Bytes first = save(original);
  TSample copy;
  load(copy, first);
  expectSameFields(original, copy);
  // Saving the copy again also catches differences that the field comparison does not look at,
  // such as kept chunks.
  EXPECT_EQ(save(copy), first);

  TSample assigned;
  assigned.Assign(original);
  expectSameFields(original, assigned);
}

TEST(Catalog, DefaultRecordWritesOnlyWhatCannotBeOmitted) {
  TSample s;
  // Fixed blocks, blocks, nested objects and the non-omittable string, then 00.
  EXPECT_EQ(save(s), bytesOf({6, 0,                      // Note, empty
                              7, 1, 0,                   // Type
                              8, 6, 0, 0, 0, 0, 0, 0,    // Rect
                              9, 0,                      // Values, empty
                              10, 1, 0,                  // Children: count 0
                              11, 8, 1, 5, '(', 'O', 'F', 'F', ')', 0,  // Music: FileName always, Volume default
                              0}));
}

// One stream to load and the check to run on the record it gives.
struct ReadCase {
  const char* What;
  Bytes Stream;
  std::function<void(const TSample&)> Check;
};

TEST(Catalog, RecordReadingEdgeCases) {
  const ReadCase cases[] = {
      {"single 00 is all defaults", bytesOf({0}),
       [](const TSample& s) {
         EXPECT_EQ(s.Level, 1);
         EXPECT_EQ(s.Ratio, 0.5);
         EXPECT_EQ(s.Music.FileName, "(OFF)");
       }},
      {"integer decoded although the chunk is longer; the next chunk starts after it",
       bytesOf({2, 3, 0x82, 0x2C, 0xEE, 3, 1, 9, 0}),
       [](const TSample& s) {
         // Packed integers carry seven bits a byte, high part first, and the top bit says that
         // more follow: 0x82 0x2C is 2 * 128 + 44 = 300. The third byte of the chunk, 0xEE, is
         // passed over.
         EXPECT_EQ(s.Level, 300);
         EXPECT_EQ(s.Flag, 9);
       }},
      {"integer running past its chunk keeps the value", bytesOf({2, 1, 0x82, 3, 1, 9, 0}),
       [](const TSample& s) {
         // 0x82 announces another byte, but the chunk is only one byte long. Level therefore stays
         // at the default 1 that loading began with, not the -7 from fill.
         EXPECT_EQ(s.Level, 1);
         EXPECT_EQ(s.Flag, 9);
       }},
      {"fixed block of the wrong length is skipped", bytesOf({8, 2, 1, 1, 7, 1, 4, 0}),
       [](const TSample& s) {
         // Rect takes exactly 6 bytes and the chunk has 2, so none of it is stored; the chunk
         // after it is still read.
         EXPECT_EQ(s.Rect, (std::array<int16_t, 3>{0, 0, 0}));
         EXPECT_EQ(s.Type, 4);
       }},
      {"byte and double of the wrong length are skipped", bytesOf({3, 2, 1, 1, 4, 1, 0, 0}),
       [](const TSample& s) {
         // Flag wants 1 byte and gets 2, Ratio wants 8 and gets 1.
         EXPECT_EQ(s.Flag, 0);
         EXPECT_EQ(s.Ratio, 0.5);
       }},
      {"block of length 0 is empty", bytesOf({9, 2, 1, 0, 9, 0, 0}),
       [](const TSample& s) { EXPECT_TRUE(s.Values.empty()); }},
      {"block of an odd length keeps whole elements", bytesOf({9, 3, 1, 0, 2, 2, 1, 5, 0}),
       [](const TSample& s) {
         // Of the three bytes, 1 and 0 make the element 1, low byte first; the odd 2 is dropped.
         EXPECT_EQ(s.Values, (std::vector<int16_t>{1}));
         EXPECT_EQ(s.Level, 5);
       }},
      {"unbound ids skipped, order free, later repeats win, ids above 999 read",
       bytesOf({50, 2, 9, 9, 3, 1, 1, 2, 1, 4, 2, 1, 6, 0x89, 0x30, 1, 8, 0}),
       [](const TSample& s) {
         // The bytes 0x89 0x30 are the id 9 * 128 + 48 = 1200, bound to Level. Level goes from 4
         // to 6 through id 2 and then to 8 through id 1200.
         EXPECT_EQ(s.Flag, 1);
         EXPECT_EQ(s.Level, 8);
       }},
      {"nested record without terminator ends with its chunk", bytesOf({11, 3, 3, 1, 7, 2, 1, 4, 0}),
       [](const TSample& s) {
         // The Music chunk is 3 bytes long and has no closing 0; its length ends it, and the 2
         // that follows is again an id of the outer record.
         EXPECT_EQ(s.Music.Volume, 7);
         EXPECT_EQ(s.Level, 4);
       }},
      {"nested record reading less than its chunk", bytesOf({11, 4, 3, 1, 7, 0, 2, 1, 4, 0}),
       [](const TSample& s) {
         EXPECT_EQ(s.Music.Volume, 7);
         EXPECT_EQ(s.Level, 4);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TSample s;
    fill(s);  // loading replaces everything
    load(s, c.Stream);
    c.Check(s);
  }
}

TEST(Catalog, ChunksNotTakenAreKeptAndWrittenBackInTheirPlaces) {
  // Rect (8) stored with 2 bytes, an unbound 50 between known chunks, an
  // unbound 1300 beyond the written ids, and Level.
  const Bytes stored = bytesOf({8, 2, 1, 1, 50, 2, 9, 9, 0x8A, 0x14, 1, 7, 2, 1, 5, 0});
  // 0x8A 0x14 in the stream is the id 10 * 128 + 20 = 1300.
  TSample s;
  load(s, stored);
  EXPECT_EQ(s.Rect, (std::array<int16_t, 3>{0, 0, 0}));
  EXPECT_EQ(s.Level, 5);
  // A chunk is kept both when its id has no field and when its field cannot take it, as with the 2
  // bytes for Rect. The count is asserted first because the next lines index the entries.
  ASSERT_EQ(s.KeptChunks.size(), 3u);
  EXPECT_EQ(s.KeptChunks[0].Id, 8);
  EXPECT_EQ(s.KeptChunks[1].Id, 50);
  EXPECT_EQ(s.KeptChunks[2].Id, 1300);
  // In id order; the kept Rect stands in for the field's default write.
  EXPECT_EQ(save(s), bytesOf({2, 1, 5, 6, 0, 7, 1, 0, 8, 2, 1, 1, 9, 0, 10, 1, 0,
                              11, 8, 1, 5, '(', 'O', 'F', 'F', ')', 0,
                              50, 2, 9, 9, 0x8A, 0x14, 1, 7, 0}));
  // Assign has to carry the kept chunks along with the fields, or the copy would save to fewer
  // bytes.
  TSample copy;
  copy.Assign(s);
  EXPECT_EQ(save(copy), save(s));
  load(s, bytesOf({0}));
  EXPECT_TRUE(s.KeptChunks.empty()) << "each load starts afresh";
}

// A field bound only while writing (as saved events that fit only their map).
class TWrittenOnly : public TCatalogBaseItem {
 public:
  int32_t Value = 0;
  // While reading, id 5 is left unbound, so a stored chunk 5 ends up among the kept ones. While
  // writing, the same id comes from Value, which is left out at 0.
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override {
    if (id == 5 && !reading) var.BindInt("Value", Value, 0);
  }
};

TEST(Catalog, AFieldTheGameChangedWinsOverTheBytesKeptForItsId) {
  // Bound only when writing: the kept bytes stand until the record writes the field.
  TWrittenOnly late;
  load(late, bytesOf({5, 1, 9, 0}));
  EXPECT_EQ(late.Value, 0);
  // 3 differs from the default 0, so the field now has something to write for id 5. Only one chunk
  // 5 may come out, and it must be this one.
  late.Value = 3;
  EXPECT_EQ(save(late), bytesOf({5, 1, 3, 0})) << "the live value, never the stale bytes";

  // Stored with a size the field cannot take: the kept bytes stand while the
  // field holds what the reading left, the field once the game changes it.
  TSample s;
  load(s, bytesOf({8, 2, 1, 1, 0}));
  // Saved before Rect changes, because the same record must first show the kept bytes and then the
  // field.
  const Bytes kept = save(s), raw = bytesOf({8, 2, 1, 1});
  EXPECT_NE(std::search(kept.begin(), kept.end(), raw.begin(), raw.end()), kept.end());
  s.Rect = {1, 2, 3};
  const Bytes changed = save(s);
  // The three 16-bit numbers, low byte first, under id 8 with length 6.
  const Bytes rect = bytesOf({8, 6, 1, 0, 2, 0, 3, 0});
  EXPECT_NE(std::search(changed.begin(), changed.end(), rect.begin(), rect.end()), changed.end());
}

TEST(Catalog, BytesKeptBesideAFieldGoOnceTheFieldIsCleared) {
  // Flag read as 9, then a chunk 3 it cannot take: kept while the flag stays 9.
  TSample s;
  // The second chunk 3 has length 0, which a byte field cannot take, so it is kept beside the 9
  // already read.
  load(s, bytesOf({3, 1, 9, 3, 0, 0}));
  ASSERT_EQ(s.KeptChunks.size(), 1u);
  EXPECT_TRUE(s.WritesKeptChunk(s.KeptChunks[0]));
  // A record cleared (as a nested one is when its owner is read again) drops them.
  s.Clear();
  // Clear does not empty KeptChunks, and the index here relies on that. The entry is no longer
  // written because Flag has gone from the 9 it held after reading to 0.
  EXPECT_FALSE(s.WritesKeptChunk(s.KeptChunks[0]));
  TSample fresh;
  EXPECT_EQ(save(s), save(fresh));
}

TEST(Catalog, MalformedRecordsAreReadErrors) {
  // The length 0x81 0x00 is 128, with three bytes left. In the third case the inner chunk claims 5
  // bytes, which the whole stream could supply, but its parent has only one left, so the limit
  // must be the parent's end. The cut list item stops after the chunk id 2, before any length.
  const std::pair<const char*, Bytes> cases[] = {
      {"no terminator at the end of the file", bytesOf({2, 1, 5})},
      {"chunk longer than the data", bytesOf({9, 0x81, 0x00, 1, 2, 0})},
      {"inner chunk longer than its parent chunk", bytesOf({11, 3, 3, 5, 7, 0, 0, 0, 0})},
      {"list count beyond its chunk", bytesOf({10, 2, 5, 1, 0})},
      {"list item cut short", bytesOf({10, 3, 1, 1, 2, 0})},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    TSample s;
    EXPECT_THROW(load(s, bytes), EStreamReadError);
  }
}

TEST(Catalog, DamagedDataLoadsOrFailsWithAReadError) {
  TSample original;
  fill(original);
  const Bytes good = save(original);
  // A fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 3000; ++round) {
    Bytes damaged = good;
    int changes = 1 + static_cast<int>(random() % 4);
    // One to four bytes are overwritten; positions may repeat and a new value may equal the old
    // one, so a round can also leave the data intact.
    for (int i = 0; i < changes; ++i) damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
    // The remainder is smaller than the current size, so this always shortens the data, possibly
    // to nothing.
    if (round % 3 == 0) damaged.resize(random() % damaged.size());
    TSample s;
    // Loading without an error is as acceptable as a read error. An exception that is not an
    // EStreamReadError leaves the loop and fails the test.
    try {
      load(s, damaged);
    } catch (const EStreamReadError&) {
    }
  }
}

// A record that holds itself, as deep as the data goes.
class TNested : public TCatalogBaseItem {
 public:
  std::unique_ptr<TNested> Child;
  void BindChunk(int32_t id, TCatalogVarData& var, bool) override {
    if (id != 1) return;
    // BindRecord is given a reference, so the child has to exist before the call.
    if (!Child) Child = std::make_unique<TNested>();
    var.BindRecord("Child", *Child);
  }
};

// Builds from the inside out, wrapping the record so far as chunk 1 of a new one. Depth 0 gives
// {0}, depth 1 gives {1, 1, 0, 0} and depth 2 gives {1, 4, 1, 1, 0, 0, 0}. The length is packed
// because it soon outgrows a single byte.
Bytes nestedBytes(int depth) {
  Bytes record = bytesOf({0});
  for (int i = 0; i < depth; ++i) {
    Bytes outer = {1};
    WriteStream length;
    WritePackedInt(length, static_cast<int32_t>(record.size()));
    outer.insert(outer.end(), length.Bytes().begin(), length.Bytes().end());
    outer.insert(outer.end(), record.begin(), record.end());
    outer.push_back(0);
    record = std::move(outer);
  }
  return record;
}

TEST(Catalog, NestingIsBounded) {
  TNested shallow;
  // The outermost record counts too: kMaxNestingDepth - 1 wrappings make kMaxNestingDepth records,
  // the deepest nesting that must still load.
  EXPECT_NO_THROW(load(shallow, nestedBytes(kMaxNestingDepth - 1)));
  TNested deep;
  EXPECT_THROW(load(deep, nestedBytes(1000)), ENestingTooDeep);
}

std::vector<int32_t> ids(const TCatalog& list) {
  std::vector<int32_t> out;
  for (auto& item : list.Items()) out.push_back(item->Id);
  return out;
}

TEST(Catalog, KeyedListIsHeldAndWrittenInIdOrder) {
  // Items 3, 1, 2, then 1 again: sorted, and the second 1 starts from defaults.
  Bytes stream = bytesOf({4, 3, 2, 1, 30, 0, 1, 2, 1, 10, 0, 2, 2, 1, 20, 0, 1, 1, 1, 'x', 0});
  TCatalogOf<TSampleChild> list;
  // An item that the stream does not hold, to show that loading replaces the contents instead of
  // adding to them.
  list.Obtain(9);
  load(list, stream);
  EXPECT_EQ(ids(list), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(list.Find(1)->Value, 0);
  EXPECT_EQ(list.Find(1)->Name, "x");
  EXPECT_EQ(list.Find(3)->Value, 30);
  // The count written is 3, the number of items held, not the 4 that the stream announced.
  EXPECT_EQ(save(list), bytesOf({3, 1, 1, 1, 'x', 0, 2, 2, 1, 20, 0, 3, 2, 1, 30, 0}));
}

TEST(Catalog, FailedListReadLeavesTheListEmpty) {
  TCatalogOf<TSampleChild> list;
  // Starts with items so that an empty list afterwards proves something. In the stream, item 1 is
  // complete and item 2 breaks off in a chunk of 5 bytes with no data; neither the old items nor
  // the good first one may remain.
  list.Resize(3);
  EXPECT_THROW(load(list, bytesOf({2, 1, 0, 2, 2, 5})), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);
}

TEST(Catalog, ListInDescendingOrderLoadsSorted) {
  WriteStream out;
  const int32_t n = 5000;
  WritePackedInt(out, n);
  // Each id is lower than those before it, so nothing arrives in its final place and the list has
  // to be put in order as a whole.
  for (int32_t id = n; id >= 1; --id) {
    WritePackedInt(out, id);
    // The length is given because the closing 0 is part of the data.
    out.Write("\x02\x01\x07\x00", 4);  // Value 7
  }
  TCatalogOf<TSampleChild> list;
  load(list, out.Bytes());
  ASSERT_EQ(list.Count(), n);
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(list.GetItem(i)->Id, i + 1);
}

// A list built from the ids in Start, one operation on it, and the ids it must hold afterwards.
struct ListOpCase {
  const char* What;
  std::vector<int32_t> Start;
  std::function<void(TCatalogOf<TSampleChild>&)> Op;
  std::vector<int32_t> Expected;
};

TEST(Catalog, ListOperations) {
  const ListOpCase cases[] = {
      {"Delete renumbers the items after it", {1, 2, 3}, [](auto& l) { l.Delete(2); }, {1, 2}},
      {"Delete of an absent id does nothing", {1, 3}, [](auto& l) { l.Delete(2); }, {1, 3}},
      {"Obtain inserts in order", {1, 5}, [](auto& l) { l.Obtain(3); }, {1, 3, 5}},
      {"Obtain before the first", {4, 5}, [](auto& l) { l.Obtain(-2); }, {-2, 4, 5}},
      {"Obtain of a present id adds nothing", {1, 2}, [](auto& l) { l.Obtain(2); }, {1, 2}},
      {"Add after the last id", {2, 7}, [](auto& l) { EXPECT_EQ(l.Add().Id, 8); }, {2, 7, 8}},
      {"Add to an empty list", {}, [](auto& l) { EXPECT_EQ(l.Add().Id, 1); }, {1}},
      {"Resize makes 1 to n", {4, 9}, [](auto& l) { l.Resize(3); }, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TCatalogOf<TSampleChild> list;
    for (int32_t id : c.Start) list.Obtain(id).Value = id * 10;
    c.Op(list);
    EXPECT_EQ(ids(list), c.Expected);
  }

  // The ids alone would look the same if the last item had been dropped instead; the value 30
  // shows that the former item 3 is now found as 2.
  TCatalogOf<TSampleChild> list;
  for (int32_t id : {1, 2, 3}) list.Obtain(id).Value = id * 10;
  list.Delete(2);
  EXPECT_EQ(list.Find(2)->Value, 30);  // the former 3
}

TEST(Catalog, FindAnswersOnlyPresentIds) {
  // Here the ids run from 1 to the count without gaps, while the second list has a gap between 3
  // and 10. Both must answer null below, above and, in the second, between the ids held.
  TCatalogOf<TSampleChild> dense;
  dense.Resize(4);
  EXPECT_EQ(dense.Find(5), nullptr);
  EXPECT_EQ(dense.Find(0), nullptr);
  EXPECT_EQ(dense.Find(4)->Id, 4);
  TCatalogOf<TSampleChild> sparse;
  for (int32_t id : {2, 3, 10, 11}) sparse.Obtain(id);
  for (int32_t id : {-1, 0, 1, 4, 9, 12}) EXPECT_EQ(sparse.Find(id), nullptr) << id;
  for (int32_t id : {2, 3, 10, 11}) EXPECT_EQ(sparse.Find(id)->Id, id);
  // GetItem counts positions from 0, not ids, so 4 is the first position past these four items.
  EXPECT_EQ(sparse.GetItem(4), nullptr);
  EXPECT_EQ(sparse.GetItem(-1), nullptr);
}

TEST(Catalog, ListAssignCopiesItems) {
  TCatalogOf<TSampleChild> source;
  source.Obtain(2).Value = 20;
  source.Obtain(5).Name = "five";
  TCatalogOf<TSampleChild> target;
  // Begins with the ids 1 to 7, which include 2 and 5, so Assign must drop the other five and
  // overwrite those two.
  target.Resize(7);
  target.Assign(source);
  EXPECT_EQ(ids(target), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(target.Find(2)->Value, 20);
  EXPECT_EQ(target.Find(5)->Name, "five");
}

TEST(Catalog, VisitFieldsNamesEveryBoundField) {
  TSample s;
  std::vector<std::pair<int32_t, std::string>> seen;
  VisitFields(s, false, [&](int32_t id, TCatalogVarData& var) { seen.emplace_back(id, var.Name); });
  // The eleven are the ids 1 to 11; the alias at 1200 is not visited.
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.front(), (std::pair<int32_t, std::string>{1, "Name"}));
  EXPECT_EQ(seen.back(), (std::pair<int32_t, std::string>{11, "Music"}));
}

// Any record: every chunk kept as raw bytes, written back in id order.
class TRawRecord : public TCatalogItem {
 public:
  explicit TRawRecord(int32_t id = 0) : TCatalogItem(id) {}
  std::map<int32_t, std::vector<uint8_t>> Chunks;
  void Clear() override { Chunks.clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override {
    // The index operator makes an entry for an id not seen before, and a map keeps references to
    // its elements valid while others are added.
    if (reading) return var.BindBlock("raw", Chunks[id]);
    // Looks the id up without creating it; an entry made here would be an empty block, and empty
    // blocks are written.
    if (auto it = Chunks.find(id); it != Chunks.end()) var.BindBlock("raw", it->second);
  }
};

// A top-level payload taken apart as a keyed list or a record, whichever reads
// it to its exact end. Written again and read back, it must write the same bytes
// (the editor does not always store chunks in id order, so the first writing
// may differ from the file).
class TRawPayload : public TStoredObject {
 public:
  void LoadFromStream(ReadStream& s) override {
    std::string_view payload = s.ReadView(s.Remaining());
    Bytes bytes(payload.begin(), payload.end());
    // Leaves chosen_ null, so SaveToStream writes nothing, and Unchanged stays true.
    if (bytes.empty()) return;  // an empty top-level chunk holds nothing
    // The list is tried first, the record only if that fails. Returning on failure matters, since
    // chosen_ is still null and is dereferenced below.
    if (!readsExactly(list_, bytes) && !readsExactly(record_, bytes)) {
      ADD_FAILURE() << "payload of " << bytes.size() << " bytes is neither a record nor a keyed list";
      return;
    }
    Bytes written = save(*chosen_);
    // Only noted, not asserted, because chunks stored out of id order come back sorted. What has
    // to hold is that a second round of loading and saving changes nothing more.
    Unchanged = written == bytes;
    if (chosen_ == &list_) {
      TCatalogOf<TRawRecord> again;
      load(again, written);
      EXPECT_EQ(save(again), written);
    } else {
      TRawRecord again;
      load(again, written);
      EXPECT_EQ(save(again), written);
    }
  }
  void SaveToStream(WriteStream& s) override {
    if (chosen_) chosen_->SaveToStream(s);
  }
  bool Unchanged = true;

 private:
  // Succeeds only if the candidate stops at the very end of the bytes. Stopping early or a read
  // error both mean the wrong shape, and chosen_ is set only on success, so a half-filled
  // candidate is never saved.
  bool readsExactly(TStoredObject& candidate, const Bytes& bytes) {
    try {
      ReadStream whole(bytes);
      ReadStream window = whole.Chunk(bytes.size());
      candidate.LoadFromStream(window);
      if (!window.AtEnd()) return false;
      chosen_ = &candidate;
      return true;
    } catch (const EStreamReadError&) {
      return false;
    }
  }

  TCatalogOf<TRawRecord> list_;
  TRawRecord record_;
  // Points into this same object, so a copied TRawPayload would still refer to the members of the
  // one it was copied from.
  TStoredObject* chosen_ = nullptr;
};

// Reads each top-level chunk through TRawPayload.
class TopLevelWalker : public TStoredObject {
 public:
  void LoadFromStream(ReadStream& s) override {
    // A fresh payload for each chunk, so nothing from the previous one remains in its list or
    // record; only the two counters carry over.
    TRawPayload payload;
    payload.LoadFromStream(s);
    ++Count;
    // The bool adds 1 for a payload that was written back byte for byte, otherwise 0.
    Unchanged += payload.Unchanged;
  }
  void SaveToStream(WriteStream&) override {}
  int Count = 0;
  int Unchanged = 0;
};

// Each class's ids are found once, on the first record read; they must serve
// every later record of the class, whatever it holds: a field written only
// when it holds something, and ids bound only when reading.
class TSometimesWritten : public TCatalogItem {
 public:
  explicit TSometimesWritten(int32_t id = 0) : TCatalogItem(id) {}
  int32_t Level = 0;
  std::vector<uint8_t> Flags;
  std::map<int32_t, std::vector<uint8_t>> Other;  // any other id, as read
  void Clear() override {
    Level = 0;
    Flags.clear();
    Other.clear();
  }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override {
    if (id == 1) return var.BindInt("Level", Level);
    if (id == 2) {
      // Left unbound while writing when there are no flags, since a bound empty block would still
      // be written, as an id and a length of 0.
      if (reading || !Flags.empty()) var.BindBlock("Flags", Flags);
      return;
    }
    if (reading) return var.BindBlock("Other", Other[id]);
    if (auto it = Other.find(id); it != Other.end()) var.BindBlock("Other", it->second);
  }
};

TEST(Catalog, TheIdsOfAClassServeEveryRecordOfIt) {
  // The first record read holds neither flags nor other chunks.
  TCatalogOf<TSometimesWritten> first;
  load(first, bytesOf({1, 1, 1, 1, 5, 0}));
  EXPECT_EQ(save(first), bytesOf({1, 1, 1, 1, 5, 0}));
  TCatalogOf<TSometimesWritten> later;
  // Item 1 holds empty flags and a chunk 7, item 2 a level of 3 and a chunk 40, none of which
  // occurred in the first list except the level.
  const Bytes stored = bytesOf({2, 1, 2, 2, 1, 0, 7, 1, 9, 0, 2, 1, 1, 3, 40, 1, 8, 0});
  load(later, stored);
  EXPECT_EQ(save(later), stored);
  later.Find(2)->Flags = {4, 4};
  // As a packed id 300 is 0x82 0x2C, written after 40. Neither this id nor flags were in item 2
  // when it was read, yet both must now be written.
  later.Find(2)->Other[300] = {6};
  EXPECT_EQ(save(later), bytesOf({2, 1, 2, 2, 1, 0, 7, 1, 9, 0, 2, 1, 1, 3, 2, 2, 4, 4, 40, 1, 8, 0x82, 0x2C, 1, 6, 0}));
}

TEST(Catalog, VisitFieldsOfChosenKinds) {
  TSample s;
  std::vector<int32_t> strings, chosen;
  VisitFields(s, false, [&](int32_t id, TCatalogVarData& var) {
    if (var.Kind == ckString) strings.push_back(id);
  });
  // Filtering by the mask must select the same ids in the same order as testing the kind in the
  // callback.
  VisitFields(s, false, [&](int32_t id, TCatalogVarData&) { chosen.push_back(id); }, ChunkKindBit(ckString));
  // Without this, two empty results would count as agreement.
  EXPECT_FALSE(strings.empty());
  EXPECT_EQ(chosen, strings);
}

TEST(Catalog, RealDataFilesWalkAsChunkTrees) {
  VELDRA_REQUIRE_FIXTURES();
  namespace fs = std::filesystem;
  int files = 0;
  for (const std::string& game : test::FixtureGames()) {
    for (auto& entry : fs::directory_iterator(test::FixtureGamesFolder() + game)) {
      std::string name = entry.path().filename().string();
      std::string ext = entry.path().extension().string();
      if (ext != ".ldb" && ext != ".lmt" && ext != ".lmu" && ext != ".lsd") continue;
      SCOPED_TRACE(game + "/" + name);
      ++files;
      Bytes bytes = platform::ReadFileBytes(entry.path().string());
      ReadStream in(bytes);
      // Stays empty for .ldb and .lsd, which are not written again here; the size test at the end
      // then skips the byte comparison.
      WriteStream out;
      if (ext == ".ldb" || ext == ".lsd") {
        std::string signature = ext == ".ldb" ? "LcfDataBase" : "LcfSaveData";
        ReadSignature(in, signature);
        TopLevelWalker walker;
        // The same walker is returned for each id, so its counters cover the whole file.
        ReadTopLevelChunks(in, [&](int32_t) { return &walker; });
        EXPECT_GT(walker.Count, 10);
        // Chunks may be stored out of id order, so only more than half of the payloads have to
        // come back unchanged.
        EXPECT_GT(walker.Unchanged, walker.Count / 2);
      } else if (ext == ".lmt") {
        ReadSignature(in, "LcfMapTree");
        WritePackedString(out, "LcfMapTree");
        TCatalogOf<TRawRecord> maps;
        maps.LoadFromStream(in);
        maps.SaveToStream(out);
        size_t count = ReadPackedLength(in);
        WritePackedInt(out, static_cast<int32_t>(count));
        // The bound is inclusive: a count of 3 copies four integers, the last being the extra one.
        // Reading and writing in step keeps the stream at the start of the record that follows.
        for (size_t i = 0; i <= count; ++i) WritePackedInt(out, ReadPackedInt(in));  // the order, then one integer
        TRawRecord start;
        start.LoadFromStream(in);
        start.SaveToStream(out);
        EXPECT_GT(maps.Count(), 0);
      } else {
        ReadSignature(in, "LcfMapUnit");
        WritePackedString(out, "LcfMapUnit");
        TRawRecord map;
        map.LoadFromStream(in);
        map.SaveToStream(out);
      }
      // Reading must end exactly at the end of the file; leftover bytes would mean that a length
      // or count was misread.
      EXPECT_TRUE(in.AtEnd());
      if (out.Size()) {
        EXPECT_TRUE(out.Bytes() == bytes) << "written again, the file differs";
      }
    }
  }
  // Keeps the test from passing on a folder where the loop found little or nothing to check.
  EXPECT_GT(files, 60);
}

}  // namespace
}  // namespace veldra
