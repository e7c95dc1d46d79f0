// Common events at run time: one item per database common event, their
// parallel processes, the auto-start question and what a save keeps.
#include "field/LGD_CmnEvent.h"

#include <gtest/gtest.h>

#include "data/StreamUtils.h"
#include "field/FieldWorldSupport.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::TTestWorld;

// Holds one world for a test. The tests first describe common events in its database and then call
// Common.Reset(), which makes the live items from them, so a definition added later counts only
// after another Reset().
class CommonEvents : public ::testing::Test {
 protected:
  // The startup state is shared by the whole program, so it is put back to its defaults before
  // each test.
  CommonEvents() { Startup() = TStartupState{}; }

  // Database common event `id` with `comments` comment lines before its end.
  TLcfCommonEventItem& define(int32_t id, uint8_t trigger, int32_t comments = 1) {
    // Obtain also returns an event that exists already, so its script is cleared before lines are
    // added. With `comments` at 0 only the end line remains, which counts as having no commands.
    TLcfCommonEventItem& event = world_.DataBase.CommonEvents.Obtain(id);
    event.Trigger = trigger;
    event.Script.Clear();
    for (int32_t i = 0; i < comments; ++i) event.Script.AddLine().Code = scComment;
    event.Script.AddLine().Code = scEnd;
    return event;
  }

  TTestWorld world_;
};

TEST_F(CommonEvents, EveryDatabaseIdHasItsItem) {
  world_.DataBase.CommonEvents.Clear();
  define(1, TLcfCommonEventItem::kCalled);
  define(3, TLcfCommonEventItem::kCalled);
  world_.Common.Reset();
  ASSERT_EQ(world_.Common.Count(), 2);
  // Id 3 is the second item, so this fails if items are looked up by position instead of by id.
  EXPECT_EQ(world_.Common.ById(3).Id, 3);
  try {
    world_.Common.ById(2);
    FAIL() << "no error for a missing common event";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a common event that does not exist.");
  }
}

TEST_F(CommonEvents, AParallelCommonEventRunsOncePerFrameWhileItsSwitchIsOn) {
  world_.DataBase.CommonEvents.Clear();
  TLcfCommonEventItem& parallel = define(1, TLcfCommonEventItem::kParallel, 2);
  parallel.SwitchCondition = 1;
  parallel.SwitchId = 6;
  define(2, TLcfCommonEventItem::kAutoStart);
  world_.Common.Reset();
  TLcfgRegularScripter& process = world_.Common.ById(1).Interpreter;

  world_.Common.UpdateParallel();
  EXPECT_FALSE(process.IsRunning()) << "its switch is off";
  world_.System().SetSwitch(6, 1);
  world_.Common.UpdateParallel();
  ASSERT_TRUE(process.IsRunning());
  EXPECT_EQ(process.TopFrame()->EventId, 0);
  // From here TimeCount rises by one for each line run. Two comments and the end line make 3 a
  // pass, so one pass per update gives 3 and then 6.
  process.CountTime = 1;  // counts the passes from here on
  world_.Common.UpdateParallel();
  EXPECT_EQ(process.TimeCount, 3);
  world_.Common.UpdateParallel();
  EXPECT_EQ(process.TimeCount, 6);
  EXPECT_FALSE(world_.Common.ById(2).Interpreter.IsRunning()) << "an auto-start event is not a parallel process";
}

TEST_F(CommonEvents, AutoStartNeedsItsTriggerItsSwitchAndCommands) {
  struct Case {
    uint8_t Trigger;
    uint8_t SwitchCondition;
    bool SwitchOn;
    int32_t Comments;
    bool Active;
  };
  const Case cases[] = {
      {TLcfCommonEventItem::kAutoStart, 0, false, 1, true},
      {TLcfCommonEventItem::kAutoStart, 1, true, 1, true},
      {TLcfCommonEventItem::kAutoStart, 1, false, 1, false},
      {TLcfCommonEventItem::kAutoStart, 0, false, 0, false},
      {TLcfCommonEventItem::kParallel, 0, false, 1, false},
      {TLcfCommonEventItem::kCalled, 0, false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "trigger " << int(c.Trigger) << " condition " << int(c.SwitchCondition)
                                    << " on " << c.SwitchOn << " comments " << c.Comments);
    world_.DataBase.CommonEvents.Clear();
    // Event 1 is only ever called, so the search for the first active auto-start has to pass over
    // it and reach event 2 or find nothing.
    define(1, TLcfCommonEventItem::kCalled);
    TLcfCommonEventItem& event = define(2, c.Trigger, c.Comments);
    event.SwitchCondition = c.SwitchCondition;
    event.SwitchId = 3;
    // The cases share one world, so the switch is set in both directions or the value of an
    // earlier case would remain.
    world_.System().SetSwitch(3, c.SwitchOn);
    world_.Common.Reset();
    EXPECT_EQ(world_.Common.ById(2).IsActiveAutoStart(), c.Active);
    EXPECT_EQ(world_.Common.FirstActiveAutoStart(), c.Active ? &world_.Common.ById(2) : nullptr);
  }
}

TEST_F(CommonEvents, ASaveKeepsTheProcessesOnlyForTheSameDatabase) {
  // The database's save count is 3. A save made under the same count keeps its process, while one
  // made under 2 comes back without it.
  for (const int32_t savedCount : {3, 2}) {
    SCOPED_TRACE(savedCount);
    world_.DataBase.CommonEvents.Clear();
    world_.DataBase.System.SaveCount = 3;
    world_.SavedDatabaseSaveCount = savedCount;
    define(1, TLcfCommonEventItem::kParallel, 3);
    world_.Common.Reset();
    world_.Common.UpdateParallel();
    world_.Common.ById(1).Interpreter.TopFrame()->Index = 2;
    WriteStream out;
    world_.Common.SaveToStream(out);

    // The database gained a common event since.
    define(2, TLcfCommonEventItem::kCalled);
    // Makes the items anew, so a process that runs after loading can only have come from the
    // stream.
    world_.Common.Reset();
    ReadStream in(out.Bytes());
    world_.Common.LoadFromStream(in);
    // The stream was written with one common event, and loading it must not remove the one added
    // since.
    EXPECT_EQ(world_.Common.Count(), 2);
    const TLcfgRegularScripter& process = world_.Common.ById(1).Interpreter;
    ASSERT_EQ(process.IsRunning(), savedCount == 3);
    if (process.IsRunning()) {
      EXPECT_EQ(process.TopFrame()->Index, 2);
    }
  }
}

}  // namespace
}  // namespace veldra
