/*
 * Checks event scripts, event pages, move routes, events and common events, mostly by saving an
 * object to bytes and loading those into a fresh one. Hand-made byte blocks pin the stored form
 * and show that cut data raises a read error. A fresh page, event or common event already holds
 * one default child, and several tests make sure that loading replaces it instead of adding to it.
 */
#include "data/LD_Event.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

// Works for whichever stored object is passed, since both directions go through the TStoredObject
// interface. The bytes carry no outer length.
Bytes save(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

void load(TStoredObject& object, const Bytes& bytes) {
  ReadStream in(bytes);
  object.LoadFromStream(in);
}

// A line is stored as code, indent, string length, string, parameter count and parameters. Numbers
// are packed in groups of seven bits, high group first, with the top bit set on all but the last
// byte: 10110 = 78 * 128 + 126 gives CE 7E. The whole line takes 2 + 1 + 1 + 1 + 1 = 6 bytes.
TEST(EventScript, LineEncodingMatchesTheStoredForm) {
  TLcfEventScriptList list;
  TLcfEventScriptLine& line = list.AddLine();
  line.Code = 10110;
  line.String = "A";
  EXPECT_EQ(save(list), (Bytes{0xCE, 0x7E, 0x00, 0x01, 0x41, 0x00}));
  EXPECT_EQ(list.EncodedSize(), 6);

  TLcfEventScriptLine& second = list.AddLine();
  second.Code = 11410;
  second.Indent = 2;
  // -1 is packed as an unsigned 32-bit value and takes five bytes, 300 takes two and 0 one, so
  // EncodedSize has to measure each value.
  second.Params = {-1, 300, 0};
  Bytes bytes = save(list);
  EXPECT_EQ(list.EncodedSize(), static_cast<int32_t>(bytes.size()));
  TLcfEventScriptList back;
  // A script list has no end mark of its own; it is read until the stream runs out.
  load(back, bytes);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetLine(0).String, "A");
  EXPECT_EQ(back.GetLine(1).Indent, 2);
  EXPECT_EQ(back.GetLine(1).Params, (std::vector<int32_t>{-1, 300, 0}));
  EXPECT_EQ(back.GetLine(1).GetParam(3), 0);
  back.GetLine(1).SetParam(7, 5);  // ignored beyond the count
  EXPECT_EQ(back.GetLine(1).ParamCount(), 3);

  TLcfEventScriptList copy;
  copy.CopyFrom(back);
  EXPECT_EQ(save(copy), bytes);
}

// Counts and lengths are checked against what remains before anything is made.
TEST(EventScript, CutOrOverstatedLinesAreReadErrors) {
  // 87 FF FF FF 7F unpacks to 2147483647 and 8F FF FF FF 7F to -1, so a count has to be checked
  // for its sign as well as against the bytes left.
  const Bytes cases[] = {
      {0xCE, 0x7E, 0x00},                          // ends before the string
      {0xCE, 0x7E, 0x00, 0x05, 0x41},              // string longer than the block
      {0x01, 0x00, 0x00, 0x87, 0xFF, 0xFF, 0xFF, 0x7F},  // two billion parameters
      {0x01, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // a negative count
      {0x01, 0x00, 0x00, 0x02, 0x05},              // one of two parameters
  };
  for (const Bytes& bytes : cases) {
    TLcfEventScriptList list;
    EXPECT_THROW(load(list, bytes), EStreamReadError);
  }
}

// The single zero byte ends the record at once, so the one line comes from the page's defaults and
// not from the stream.
TEST(EventPage, WithoutScriptChunksHoldsOneEndLine) {
  TLcfEventPageItem page(1);
  load(page, {0x00});
  ASSERT_EQ(page.Script.Count(), 1);
  const TLcfEventScriptLine& line = page.Script.GetLine(0);
  EXPECT_EQ(line.Code, 0);
  EXPECT_EQ(line.Indent, 0);
  EXPECT_TRUE(line.String.empty());
  EXPECT_EQ(line.ParamCount(), 0);
}

TEST(EventPage, WritesTheScriptSizeOfWhatItHolds) {
  TLcfEventPageItem page(1);
  page.Script.GetLine(0).Code = 10110;
  page.Script.GetLine(0).String = "A";
  page.Script.AddLine();
  page.ScriptSize = 99;  // stale
  TLcfEventPageItem back(1);
  load(back, save(page));
  EXPECT_EQ(back.ScriptSize, 10);
  ASSERT_EQ(back.Script.Count(), 2);
  EXPECT_EQ(back.Script.GetLine(0).String, "A");
  EXPECT_EQ(back.Direction, 2);
  EXPECT_EQ(back.MoveSpeed, 3);
  EXPECT_EQ(back.MoveRoute.Repeat, 1);
}

// How many bytes follow a code depends on the code: 32 and 33 take a switch, 34 a string and an
// index, 35 a string, volume, tempo and balance, and 12 nothing. A wrong length for one code would
// shift the reading of all later commands.
TEST(MoveRoute, DecodesParametersByCode) {
  TLcfMoveRoute route;
  const Bytes block = {0x20, 0x05, 0x0C};
  route.SetEncoded(block.data(), block.size());
  ASSERT_EQ(route.Count(), 2);
  EXPECT_EQ(route.GetCommand(0).Code, 32);
  EXPECT_EQ(route.GetCommand(0).Switch, 5);
  EXPECT_EQ(route.GetCommand(1).Code, 12);

  TLcfMoveRoute full;
  const Bytes more = {34, 1, 'H', 3, 35, 2, 'o', 'k', 80, 100, 50, 33, 7};
  full.SetEncoded(more.data(), more.size());
  ASSERT_EQ(full.Count(), 3);
  EXPECT_EQ(full.GetCommand(0).FileName, "H");
  EXPECT_EQ(full.GetCommand(0).Index, 3);
  EXPECT_EQ(full.GetCommand(1).FileName, "ok");
  EXPECT_EQ(full.GetCommand(1).Volume, 80);
  EXPECT_EQ(full.GetCommand(1).Tempo, 100);
  EXPECT_EQ(full.GetCommand(1).Balance, 50);
  EXPECT_EQ(full.GetCommand(2).Switch, 7);

  TLcfMoveRoute back;
  load(back, save(full));
  EXPECT_EQ(back.EncodedSize, static_cast<int32_t>(more.size()));
  WriteStream encoded;
  back.Commands.Encode(encoded);
  EXPECT_EQ(encoded.Bytes(), more);

  // The block ends after the volume, where code 35 still needs tempo and balance.
  const Bytes cut = {35, 2, 'o', 'k', 80};
  EXPECT_THROW(back.SetEncoded(cut.data(), cut.size()), EStreamReadError);
}

// The first two routes differ only in the switch number after code 32 and count as the same. The
// third has another code in second place.
TEST(MoveRoute, SameCommandsComparesCodesOnly) {
  TLcfMoveRoute a, b, c;
  const Bytes codes1 = {0, 0, 1, 32, 5}, codes2 = {0, 0, 1, 32, 9}, codes3 = {0, 1, 1, 32, 5};
  a.SetEncoded(codes1.data(), codes1.size());
  b.SetEncoded(codes2.data(), codes2.size());
  c.SetEncoded(codes3.data(), codes3.size());
  EXPECT_TRUE(a.SameCommands(b));
  EXPECT_FALSE(a.SameCommands(c));
}

TEST(Event, StoredPagesReplaceTheDefaultPage) {
  TLcfEventItem event(1);
  ASSERT_EQ(event.Pages.Count(), 1);
  // The pages get ids 2 and 3, so a default page 1 left over in the loaded event would show up in
  // both Count and Find.
  event.Pages.Clear();
  event.Pages.Obtain(2);
  event.Pages.Obtain(3).Trigger = 3;
  event.X = 4;
  TLcfEventItem back(1);
  load(back, save(event));
  EXPECT_EQ(back.X, 4);
  ASSERT_EQ(back.Pages.Count(), 2);
  EXPECT_EQ(back.Pages.Find(1), nullptr);
  EXPECT_EQ(back.Pages.PageById(3).Trigger, 3);
  EXPECT_EQ(back.Pages.PageByIndex(0).Id, 2);
}

TEST(Event, StrictLookupsNameWhatIsMissing) {
  TLcfEvent events;
  events.Obtain(1);
  TLcfCommonEvent common;
  common.Obtain(1);
  struct Case {
    // The lookup is wrapped in a function so that it throws inside the try block of the loop and
    // not while the table is being built.
    std::function<void()> Lookup;
    const char* Message;
  } cases[] = {
      {[&] { events.EventById(2); }, "Event script referenced an event that does not exist."},
      {[&] { events.EventByIndex(1); }, "Event script referenced an event that does not exist."},
      {[&] { events.EventById(1).Pages.PageById(2); }, "Event script referenced an event page that does not exist."},
      {[&] { events.EventById(1).Pages.PageByIndex(-1); }, "Event script referenced an event page that does not exist."},
      {[&] { common.CommonEventById(0); }, "Event script referenced a common event that does not exist."},
      {[&] { common.CommonEventByIndex(1); }, "Event script referenced a common event that does not exist."},
  };
  for (const Case& c : cases) {
    try {
      c.Lookup();
      // Reached only if the lookup returns. The failure does not stop the test, so the remaining
      // cases still run.
      ADD_FAILURE() << "no exception for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  // The strict lookup gives the stored item itself, not a copy, so changes made through it reach
  // the table.
  EXPECT_EQ(&common.CommonEventById(1), common.Find(1));
}

// A new common event already has one script line, which is why GetLine(0) works before AddLine.
// Loading two stored lines must give two, not three.
TEST(CommonEvent, DefaultsAndStoredForm) {
  TLcfCommonEventItem item(1);
  EXPECT_EQ(item.Trigger, TLcfCommonEventItem::kCalled);
  EXPECT_EQ(item.SwitchId, 1);
  item.Name = "Door";
  item.Trigger = TLcfCommonEventItem::kParallel;
  item.Script.GetLine(0).Code = 12010;
  item.Script.AddLine();
  TLcfCommonEventItem back(1);
  load(back, save(item));
  EXPECT_EQ(back.Name, "Door");
  EXPECT_EQ(back.Trigger, TLcfCommonEventItem::kParallel);
  EXPECT_EQ(back.Script.Count(), 2);
  EXPECT_EQ(back.Script.GetLine(0).Code, 12010);
}

}  // namespace
}  // namespace veldra
