// The game's ini file (and the user's settings file), read as a game reads it.
// What loads writes back to a file that loads and writes back the same.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "FuzzSupport.h"
#include "platform/IniFile.h"

namespace veldra::fuzz {
namespace {

namespace fs = std::filesystem;

// A folder of this process's own under the temporary folder, removed at exit.
struct TWorkFolder {
  fs::path Path = fs::temp_directory_path() / ("veldra-fuzz-ini-" + std::to_string(std::random_device{}()));
  TWorkFolder() { fs::create_directories(Path); }
  ~TWorkFolder() {
    std::error_code ignored;
    fs::remove_all(Path, ignored);
  }
};

const fs::path& workFolder() {
  static const TWorkFolder folder;
  return folder.Path;
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace
}  // namespace veldra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  const fs::path input = workFolder() / "VELDRA.ini", first = workFolder() / "first.ini",
                 second = workFolder() / "second.ini";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Refusing([&] {
    platform::IniFile ini = platform::IniFile::Load(input.string());
    (void)ini.ReadString("VELDRA", "GameTitle", "Untitled");
    (void)ini.ReadBool("VELDRA", "FullPackageFlag", false);
    (void)ini.ReadInteger("veldra", "MapEditMode", 0);
    Require(ini.Save(first.string()), "the ini file is written");
    Require(platform::IniFile::Load(first.string()).Save(second.string()), "the ini file is written again");
    Require(fileText(first) == fileText(second), "a written ini file reads back to the same text");
  });
  return 0;
}
