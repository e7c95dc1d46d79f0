// Per-user settings that survive the program (where the runtime package is).
#pragma once

#include <string>

namespace veldra::platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
  // Stores the value at once; a failure to write is reported on stderr and
  // otherwise ignored (settings are a convenience, never a reason to stop).
  virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
};

}  // namespace veldra::platform
