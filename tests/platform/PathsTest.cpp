// The folders of the running system.
#include "platform/Paths.h"

#include <filesystem>

#include "support/TestSupport.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// A folder without write permissions is read-only for everyone, the
// superuser included (whom the system itself would let write).
TEST(Paths, AFolderIsWritableOnlyWithAWritePermission) {
  test::TempFolder folder;
  struct TCase {
    fs::perms perms;
    bool writable;
  } cases[] = {{fs::perms::owner_all, true}, {fs::perms::owner_read | fs::perms::owner_exec, false},
               {fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read, true}};
  for (const TCase& c : cases) {
    fs::permissions(folder.Path(), c.perms);
    EXPECT_EQ(platform::IsFolderWritable(folder.Path()), c.writable) << static_cast<int>(c.perms);
  }
  fs::permissions(folder.Path(), fs::perms::owner_all);
  EXPECT_FALSE(platform::IsFolderWritable(folder.Path() + "missing/"));
}

}  // namespace
}  // namespace veldra
