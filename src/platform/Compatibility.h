// The compatibility extensions: files that games made for newer players use and
// that the kit's own runtime refuses (truecolour and low-depth PNG pictures, Ogg
// music and sounds, more code pages). They only widen what loads: whatever the
// kit's runtime loads loads the same with them on. On by default; the settings
// file's [Compatibility] Extensions=0 turns them off for the kit's exact behaviour.
#pragma once

#include "platform/SettingsStore.h"

namespace veldra::platform {

bool ExtensionsOn();
void SetExtensionsOn(bool on);
// Takes the setting from the store: "0" (or "false", "off", "no") turns them off.
void ReadExtensionsSetting(SettingsStore& settings);

// Sets the extensions for a scope and restores what was there (tests).
class ScopedExtensions {
 public:
  explicit ScopedExtensions(bool on) : before_(ExtensionsOn()) { SetExtensionsOn(on); }
  ~ScopedExtensions() { SetExtensionsOn(before_); }
  ScopedExtensions(const ScopedExtensions&) = delete;
  ScopedExtensions& operator=(const ScopedExtensions&) = delete;

 private:
  bool before_;
};

}  // namespace veldra::platform
