/*
 * Tests the saved system state by changing it, writing it to a byte stream and reading it back
 * into a fresh object. Switches and variables are lists that grow when an id is written, while
 * music, sounds and transitions are overrides laid over the game database. The save format leaves
 * out defaults, so loading also has to reset whatever the bytes do not mention. The override test
 * needs the global platform and database set before the first lookup.
 */
#include "game/LGD_System.h"

#include "game/GameGlobals.h"
#include "data/DataBaseObj.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

std::vector<uint8_t> save(TLcfgSystem& s) {
  WriteStream out;
  s.SaveToStream(out);
  return out.TakeBytes();
}

void load(TLcfgSystem& s, const std::vector<uint8_t>& bytes) {
  ReadStream in(bytes);
  s.LoadFromStream(in);
}

TEST(LGD_System, SwitchesAndVariablesGrowToTheIdWithinTheBound) {
  TLcfgSystem s;
  EXPECT_EQ(s.GetSwitch(5), 0);
  s.SetSwitch(0, 1);
  // Ids count from 1, so 0 and negative ids store nothing and the list stays empty.
  s.SetSwitch(-3, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
  s.SetSwitch(5000, 1);
  EXPECT_EQ(s.SwitchCount(), 5000);
  EXPECT_EQ(s.GetSwitch(5000), 1);
  EXPECT_EQ(s.GetSwitch(4999), 0);

  s.SetVariable(TLcfgSystem::kMaxVariableId + 1, 9);  // a wild id is ignored
  s.SetSwitch(2000000000, 1);
  EXPECT_EQ(s.VariableCount(), 0);
  EXPECT_EQ(s.GetVariable(TLcfgSystem::kMaxVariableId + 1), 0);
  EXPECT_EQ(s.SwitchCount(), 5000);
  s.SetVariable(3, -70000);
  EXPECT_EQ(s.GetVariable(3), -70000);

  TLcfgSystem copy;
  load(copy, save(s));
  EXPECT_EQ(copy.SwitchCount(), 5000);  // the save carries all 5000 switch bytes
  EXPECT_EQ(copy.GetSwitch(5000), 1);
  EXPECT_EQ(copy.GetVariable(3), -70000);
  EXPECT_EQ(save(copy), save(s));
}

// Numbers are stored seven bits to a byte, high bit meaning more follows: 0x87 0x68 is 7 * 128 +
// 104 = 1000. Chunk 34 has 10 bytes, which is two whole 4-byte values, 1 and -2 (FE FF FF FF, low
// byte first); the odd 7, 7 is dropped.
TEST(LGD_System, CountsClaimingMoreThanTheBlocksHoldAreCut) {
  // Chunk 31 says 1000 switches, chunk 32 holds 3; chunk 33 says 9 variables, chunk 34 holds 2 and a half.
  std::vector<uint8_t> bytes = {31, 2, 0x87, 0x68, 32, 3, 1, 0, 1, 33, 1, 9, 34, 10, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 7, 7, 0};
  TLcfgSystem s;
  load(s, bytes);
  EXPECT_EQ(s.SwitchCount(), 3);
  EXPECT_EQ(s.GetSwitch(3), 1);
  EXPECT_EQ(s.VariableCount(), 2);
  EXPECT_EQ(s.GetVariable(2), -2);
  EXPECT_EQ(s.GetVariable(3), 0);
}

TEST(LGD_System, NewGameValuesAndWhatASaveOfThemHolds) {
  TLcfgSystem s;
  // Each field is moved off its default first, so that Clear has something to restore.
  s.Scene = kSceneMenu;
  s.FrameCount = 99;
  s.MessagePosition = 0;
  s.SaveAllowed = 0;
  s.TransitionOverrides[stBattleStartErase] = 4;
  s.MusicOverrides[smBattle].FileName = "Battle1";
  s.SetSwitch(1, 1);
  s.Clear();
  EXPECT_EQ(s.Scene, kSceneField);
  EXPECT_EQ(s.FrameCount, 0);
  EXPECT_EQ(s.MessagePosition, 2);
  EXPECT_EQ(s.MessageAvoidHero, 1);
  EXPECT_EQ(s.SaveAllowed, 1);
  EXPECT_EQ(s.TransitionOverrides[stBattleStartErase], 255);
  EXPECT_EQ(s.LastSaveSlot, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
  EXPECT_EQ(s.MusicOverrides[smBattle].FileName, "");  // no override
  EXPECT_EQ(s.CurrentMusic.FileName, "(OFF)");

  // Defaults are left out; fixed blocks and records are always written.
  std::vector<uint8_t> bytes = save(s);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes[0], 1);  // chunk 1, the scene byte
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes.back(), 0);
  TLcfgSystem again;
  // A FrameCount of 0 is a default and so is missing from the bytes; the 5 must vanish because
  // loading starts from the defaults.
  again.FrameCount = 5;
  load(again, bytes);
  EXPECT_EQ(again.FrameCount, 0);
  EXPECT_EQ(save(again), bytes);
}

TEST(LGD_System, OverridesFallBackToTheDatabaseAndClearWhenEqualToIt) {
  auto os = platform::CreateHeadlessPlatform();
  os->Settings = platform::CreateMemorySettingsStore();
  SetOs(os.get());
  TLcfDataBase db;
  db.System.Music[TLcfSystem::kBattleMusic].FileName = "Battle1";
  db.System.Transition[TLcfSystem::kTeleportErase] = 3;
  SetGameDataBase(&db);
  TLcfgSystem s;
  EXPECT_EQ(s.GetMusic(smBattle).FileName, "Battle1");

  TLcfMusic other;
  other.FileName = "Battle2";
  other.Volume = 80;
  s.SetMusic(smBattle, other);
  EXPECT_EQ(s.GetMusic(smBattle).FileName, "Battle2");
  EXPECT_EQ(s.GetMusic(smBattle).Volume, 80);

  TLcfMusic same;
  same.Assign(db.System.Music[TLcfSystem::kBattleMusic]);
  // Setting what the database already holds removes the override instead of storing a copy, so the
  // lookup falls through to the database again.
  s.SetMusic(smBattle, same);
  EXPECT_EQ(s.MusicOverrides[smBattle].FileName, "");  // no override: a save carries chunk 72 with an empty name
  EXPECT_EQ(s.GetMusic(smBattle).FileName, "Battle1");

  TLcfSound sound;
  sound.FileName = "Cursor2";
  s.SetSound(ssCursor, sound);
  EXPECT_EQ(s.GetSound(ssCursor).FileName, "Cursor2");

  EXPECT_EQ(s.GetTransition(stTeleportErase), 3);
  s.SetTransition(stTeleportErase, 7);
  EXPECT_EQ(s.GetTransition(stTeleportErase), 7);
  s.SetTransition(stTeleportErase, 3);
  // 255 marks a transition without an override; choosing the database's own 3 brings it back.
  EXPECT_EQ(s.TransitionOverrides[stTeleportErase], 255);
  // Both globals point at locals of this test and must be cleared before those go out of scope.
  SetGameDataBase(nullptr);
  SetOs(nullptr);
}

}  // namespace
}  // namespace veldra
