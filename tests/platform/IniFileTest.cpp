#include "platform/IniFile.h"

#include <fstream>

#include "support/TestSupport.h"

namespace veldra::platform {
namespace {

TEST(IniFile, ReadsKeysWithoutRegardToCase) {
  test::TempFolder dir;
  std::ofstream(dir.Path() + "a.ini") << "[VELDRA]\r\nGameTitle=Three Daisies\r\nFullPackageFlag=1\r\nBad=yes\r\n"
                                      << "[Other]\nGameTitle=No\n";
  IniFile ini = IniFile::Load(dir.Path() + "a.ini");
  EXPECT_EQ(ini.ReadString("veldra", "gametitle", "Untitled"), "Three Daisies");
  EXPECT_TRUE(ini.ReadBool("VELDRA", "FullPackageFlag", false));
  EXPECT_FALSE(ini.ReadBool("VELDRA", "Bad", false));  // not an integer: the default
  EXPECT_EQ(ini.ReadInteger("VELDRA", "Missing", 7), 7);
  EXPECT_EQ(ini.ReadString("Other", "GameTitle", ""), "No");
}

TEST(IniFile, MissingFileGivesDefaultsAndSaveRoundTrips) {
  test::TempFolder dir;
  IniFile ini = IniFile::Load(dir.Path() + "none.ini");
  EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
  ini.WriteString("S", "K", "v1");
  ini.WriteString("s", "k", "v2");
  ASSERT_TRUE(ini.Save(dir.Path() + "out.ini"));
  EXPECT_EQ(IniFile::Load(dir.Path() + "out.ini").ReadString("S", "K", ""), "v2");
}

}  // namespace
}  // namespace veldra::platform
