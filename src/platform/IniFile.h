// Reading and writing Windows-style ini files: [Section] lines and Key=Value
// lines; section and key names match without regard to ASCII letter case.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace veldra::platform {

class IniFile {
 public:
  // A missing or unreadable file gives an empty ini: every key its default.
  static IniFile Load(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // Like the platform's ini reader: the value as a decimal integer, else `def`.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // ReadInteger(..., def ? 1 : 0) != 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  // Writes the whole file through a temporary file, so a crash never leaves half of it.
  bool Save(const std::string& path) const;

 private:
  struct Section {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Entries;
  };
  const Section* find(const std::string& section) const;
  std::vector<Section> sections_;
};

}  // namespace veldra::platform
