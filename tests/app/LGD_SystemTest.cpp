/*
 * Exercises the switch and variable store of TLcfgSystem and the values its Reset gives a new
 * game. Ids count from 1, a write grows the store up to the id written, and a read past the end
 * gives 0.
 */
#include "app/LGD_System.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

TEST(LGD_System, SwitchesAndVariablesGrowToTheIdWithinTheBound) {
  TLcfgSystem s;
  EXPECT_EQ(s.GetSwitch(5), 0);
  s.SetSwitch(0, 1);
  s.SetSwitch(-3, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
  s.SetSwitch(5000, 1);
  EXPECT_EQ(s.SwitchCount(), 5000);
  EXPECT_EQ(s.GetSwitch(5000), 1);
  EXPECT_EQ(s.GetSwitch(4999), 0);
  EXPECT_EQ(s.SwitchBlock().size(), 5000u);

  s.SetVariable(TLcfgSystem::kMaxVariableId + 1, 9);  // a wild id is ignored
  s.SetSwitch(2000000000, 1);
  EXPECT_EQ(s.VariableCount(), 0);
  EXPECT_EQ(s.GetVariable(TLcfgSystem::kMaxVariableId + 1), 0);
  EXPECT_EQ(s.SwitchCount(), 5000);
  s.SetVariable(3, -70000);
  EXPECT_EQ(s.GetVariable(3), -70000);
  // Three variables of four bytes each give 12; a switch takes one byte, so 5000 switches gave
  // 5000 above.
  EXPECT_EQ(s.VariableBlock().size(), 12u);
}

TEST(LGD_System, BlocksRoundTripAndAShortBlockLimitsTheCount) {
  TLcfgSystem a;
  a.SetVariable(1, 1);
  a.SetVariable(2, -2);
  a.SetVariable(3, 0x12345678);
  TLcfgSystem b;
  b.SetVariableBlock(3, a.VariableBlock());
  EXPECT_EQ(b.GetVariable(3), 0x12345678);
  EXPECT_EQ(b.GetVariable(2), -2);
  // Nine bytes hold two whole variables and one stray byte, so the claimed 1000 shrinks to 2.
  b.SetVariableBlock(1000, a.VariableBlock().substr(0, 9));  // the count claims more than the block holds
  EXPECT_EQ(b.VariableCount(), 2);
  // The explicit length keeps the zero in the middle; a plain literal would end after the first
  // byte.
  b.SetSwitchBlock(10, std::string("\1\0\1", 3));
  EXPECT_EQ(b.SwitchCount(), 3);
  EXPECT_EQ(b.GetSwitch(3), 1);
}

TEST(LGD_System, ResetGivesTheNewGameValues) {
  TLcfgSystem s;
  s.Scene = kSceneMenu;
  s.FrameCount = 99;
  s.MessagePosition = 0;
  s.SaveAllowed = false;
  s.TransitionOverrides[2] = 4;
  s.SetSwitch(1, 1);
  s.Reset();
  EXPECT_EQ(s.Scene, kSceneField);
  EXPECT_EQ(s.FrameCount, 0);
  EXPECT_EQ(s.MessagePosition, 2);
  EXPECT_TRUE(s.MessageAvoidHero);
  EXPECT_TRUE(s.SaveAllowed);
  EXPECT_EQ(s.TransitionOverrides[2], 255);
  EXPECT_EQ(s.LastSaveSlot, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
}

}  // namespace
}  // namespace veldra
