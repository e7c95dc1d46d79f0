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

// A stranger's file may hold any number of sections and keys; repeated ones,
// in any letter case, keep their first value. (Found while fuzzing: each new
// name was compared with every earlier one, so a file of a few hundred
// thousand lines took minutes to load.) A slow load here is that fault back.
TEST(IniFile, ManySectionsAndKeysKeepTheirFirstValues) {
  test::TempFolder dir;
  constexpr int kSections = 50000;
  {
    std::ofstream out(dir.Path() + "big.ini");
    for (int i = 0; i < kSections; ++i) out << "[s" << i << "]\nk" << i << "=" << i << "\nK" << i << "=again\n";
    out << "[S7]\nk7=late\nnew=1\n";
  }
  IniFile ini = IniFile::Load(dir.Path() + "big.ini");
  for (int i : {0, 7, 4242, kSections - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ini.ReadString("s" + std::to_string(i), "k" + std::to_string(i), ""), std::to_string(i));
  }
  EXPECT_EQ(ini.ReadString("s7", "new", ""), "1");  // a repeated section goes on collecting keys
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
