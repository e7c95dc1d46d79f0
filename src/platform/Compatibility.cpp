/*
 * Holds one process-wide switch as a relaxed atomic: readers need the flag's value alone, with no
 * ordering against other data.
 */
#include "platform/Compatibility.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>

namespace veldra::platform {

namespace {
// Read by the audio thread's decoders too.
std::atomic<bool> extensionsOn{true};
}  // namespace

bool ExtensionsOn() { return extensionsOn.load(std::memory_order_relaxed); }
void SetExtensionsOn(bool on) { extensionsOn.store(on, std::memory_order_relaxed); }

void ReadExtensionsSetting(SettingsStore& settings) {
  std::string value = settings.ReadString("Compatibility", "Extensions", "1");
  value.erase(std::remove_if(value.begin(), value.end(), [](unsigned char c) { return std::isspace(c); }), value.end());
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Only the four listed words turn it off: " Off " is reduced to "off" and matches, while an
  // unknown word leaves the extensions on.
  SetExtensionsOn(!(value == "0" || value == "false" || value == "off" || value == "no"));
}

}  // namespace veldra::platform
