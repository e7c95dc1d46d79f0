/*
 * Checks the system record and the switch and variable tables through small load and save helpers
 * that work on any stored object. Byte lists written by hand test defaults and the count rules,
 * and values set in memory test that a save can be loaded again. Test players and the strict
 * lookups by id are covered at the end.
 */
#include "data/LD_System.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

using Bytes = std::vector<uint8_t>;

void load(TStoredObject& object, const Bytes& bytes) {
  ReadStream in(bytes);
  object.LoadFromStream(in);
}

Bytes save(TStoredObject& object) {
  WriteStream out;
  object.SaveToStream(out);
  return out.TakeBytes();
}

TEST(LcfSystem, DefaultsOfAnEmptyRecord) {
  TLcfSystem system;
  load(system, {0x00});
  EXPECT_EQ(system.PartySize, 1);
  // The default party is one member, actor 1; places beyond it give 0.
  EXPECT_EQ(system.PartyMember(0), 1);
  EXPECT_EQ(system.PartyMember(1), 0);
  EXPECT_EQ(system.MenuCommandCount, 1);
  EXPECT_EQ(system.Music[TLcfSystem::kTitleMusic].FileName, "(OFF)");
  EXPECT_EQ(system.Sound[TLcfSystem::kItemSound].Volume, 100);
  EXPECT_EQ(system.Unused10, 2000);
  EXPECT_EQ(system.Unused82, 1);
  EXPECT_EQ(system.TestPlayers.Count(), 0);
}

// The count rules; the block is read in full and never read beyond.
TEST(LcfSystem, CountsLimitTheBlocks) {
  TLcfSystem system;
  //            26: count 2     27: three 16-bit codes
  load(system, {26, 1, 2, 27, 6, 5, 0, 4, 0, 7, 0, 21, 1, 3, 22, 2, 9, 0, 0});
  // The six-byte block is kept as three codes although the count is 2. The count limits the
  // lookup, not what is stored, so the third code is not lost on saving.
  EXPECT_EQ(system.MenuCommands.size(), 3u);
  EXPECT_EQ(system.MenuCommand(0), 5);
  EXPECT_EQ(system.MenuCommand(1), 4);
  EXPECT_EQ(system.MenuCommand(2), 0);   // beyond the count
  EXPECT_EQ(system.MenuCommand(-1), 0);
  // Chunk 21 says three members, but chunk 22 holds a single 16-bit number, 9. A lookup must stay
  // within both the count and the stored block.
  EXPECT_EQ(system.PartyMember(0), 9);
  EXPECT_EQ(system.PartyMember(1), 0);   // the count says 3, one is stored
  EXPECT_EQ(system.PartyMember(2), 0);

  // Written back as it was read: the whole block, the counts unchanged.
  TLcfSystem back;
  load(back, save(system));
  EXPECT_EQ(back.MenuCommands, system.MenuCommands);
  EXPECT_EQ(back.Party, system.Party);
  EXPECT_EQ(back.PartySize, 3);
}

TEST(LcfSystem, MusicSoundsAndTransitionsRoundTrip) {
  TLcfSystem system;
  system.Music[TLcfSystem::kBattleMusic].FileName = "Battle1";
  system.Music[TLcfSystem::kBattleMusic].Tempo = 120;
  system.Sound[TLcfSystem::kDecisionSound].FileName = "Decide";
  system.Transition[TLcfSystem::kBattleEndShow] = 7;
  system.SystemGraphic = "Skin";
  system.SaveCount = 41;
  system.BattleSetting = 2;
  TLcfTestPlayerItem& member = system.TestPlayers.Obtain(1);
  member.ActorId = 3;
  member.Level = 12;
  TLcfSystem back;
  load(back, save(system));
  // The whole entry is compared, so the tempo is checked along with the file name.
  EXPECT_EQ(back.Music[TLcfSystem::kBattleMusic], system.Music[TLcfSystem::kBattleMusic]);
  EXPECT_EQ(back.Sound[TLcfSystem::kDecisionSound].FileName, "Decide");
  EXPECT_EQ(back.Transition[TLcfSystem::kBattleEndShow], 7);
  EXPECT_EQ(back.SystemGraphic, "Skin");
  EXPECT_EQ(back.SaveCount, 41);  // written as it is, never counted up
  EXPECT_EQ(back.BattleSetting, 2);
  ASSERT_EQ(back.TestPlayers.Count(), 1);
  EXPECT_EQ(back.TestPlayers.Find(1)->Level, 12);
}

TEST(LcfTestPlayer, EquipmentKeepsTheLow16Bits) {
  TLcfTestPlayerItem member(1);
  // 11: 0x00012345 (five-byte packed), 12: 17
  load(member, {11, 3, 0x84, 0xC6, 0x45, 12, 1, 17, 0});
  // Each packed byte carries seven bits: 4 * 16384 + 0x46 * 128 + 0x45 = 0x12345. The low 16 bits
  // of that are 0x2345.
  EXPECT_EQ(member.Equipment(0), 0x2345);
  EXPECT_EQ(member.Equipment(1), 17);
  // Slot 4 was not stored, while 5 and -1 are no slots at all; all three give 0.
  EXPECT_EQ(member.Equipment(4), 0);
  EXPECT_EQ(member.Equipment(5), 0);
  EXPECT_EQ(member.Equipment(-1), 0);
  EXPECT_EQ(member.ActorId, 1);
}

TEST(LcfSwitchVariable, StrictLookups) {
  TLcfSwitch switches;
  switches.Resize(3);
  // Find returns a pointer to the item in the table, so the name set here is what SwitchById sees.
  switches.Find(2)->Name = "Door open";
  TLcfVariable variables;
  variables.Resize(1);
  EXPECT_EQ(switches.SwitchById(2).Name, "Door open");
  // Comparing addresses shows that the strict lookup returns the table's own item, not a copy.
  EXPECT_EQ(&variables.VariableById(1), variables.Find(1));
  try {
    switches.SwitchById(4);
    // Reached only when the lookup did not raise.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a switch that does not exist.");
  }
  try {
    // Ids start at 1, so 0 is unknown even though the table has an item.
    variables.VariableById(0);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a variable that does not exist.");
  }
}

}  // namespace
}  // namespace veldra
