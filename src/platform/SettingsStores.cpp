/*
 * Keeps string settings by section and key behind one interface, either in settings.ini in the
 * configuration folder or in memory only. The file-backed store reloads the file on each read and
 * each write, so its cached copy is not relied on between calls. The in-memory store keeps its
 * values only as long as the object lives.
 */
#include <cstdio>
#include <filesystem>
#include <map>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Platform.h"

namespace veldra::platform {

namespace {

class UserSettingsStore : public SettingsStore {
 public:
  // path_ has to stay declared before ini_: members are initialised in declaration order, and the
  // load reads path_.
  UserSettingsStore() : path_(ConfigFolder() + "settings.ini"), ini_(IniFile::Load(path_)) {}

  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override {
    ini_ = IniFile::Load(path_);  // another veldra may have written it meanwhile
    return ini_.ReadString(section, key, def);
  }

  void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
    // Saving writes the whole set, so a stale copy would undo keys another process has saved
    // since.
    ini_ = IniFile::Load(path_);
    ini_.WriteString(section, key, value);
    std::error_code ec;
    std::filesystem::create_directories(ConfigFolder(), ec);
    if (!ini_.Save(path_)) std::fprintf(stderr, "veldra: cannot write the settings file %s\n", path_.c_str());
  }

 private:
  std::string path_;
  IniFile ini_;
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override {
    return ini_.ReadString(section, key, def);
  }
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override {
    ini_.WriteString(section, key, value);
  }

 private:
  IniFile ini_;
};

}  // namespace

std::unique_ptr<SettingsStore> CreateUserSettingsStore() { return std::make_unique<UserSettingsStore>(); }
std::unique_ptr<SettingsStore> CreateMemorySettingsStore() { return std::make_unique<MemorySettingsStore>(); }

}  // namespace veldra::platform
