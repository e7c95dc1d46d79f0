// A folder of the fuzz process's own under the temporary folder, for readers
// that take a file name; removed at exit.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace veldra::fuzz {

class TWorkFolder {
 public:
  explicit TWorkFolder(const std::string& kind)
      : path_(std::filesystem::temp_directory_path() /
              ("veldra-fuzz-" + kind + "-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path_);
  }
  ~TWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TWorkFolder(const TWorkFolder&) = delete;
  TWorkFolder& operator=(const TWorkFolder&) = delete;

  // The folder with a trailing '/'.
  std::string Path() const { return path_.string() + "/"; }

  // Writes the bytes to `name` in the folder; answers its path.
  std::string Write(const std::string& name, const uint8_t* data, size_t size) const {
    std::string path = Path() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace veldra::fuzz
