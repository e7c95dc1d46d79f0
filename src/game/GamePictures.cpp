/*
 * Loads a picture by resource name and turns a missing file or a loader Exception into a false
 * result.
 */
#include "game/GamePictures.h"

#include <cstdio>
#include <set>

#include "base/Errors.h"
#include "game/ResourceLookup.h"

namespace veldra {

bool LoadGamePicture(TNimbusSheet& sheet, const std::string& name, const char* folder, int32_t originX,
                     int32_t originY) {
  // Cleared first, so the early returns do not leave the previous picture showing.
  sheet.Clear();
  if (name.empty()) return false;
  TResourceFile file = FindResourceFile(name, folder, PictureExtensions);
  if (!file.Found()) return false;
  try {
    sheet.LoadImage(file.Path, originX, originY, true);
    return true;
  } catch (const Exception& e) {
    // Keyed by path and kept for the whole run.
    static std::set<std::string> reported;
    if (reported.insert(file.Path).second)
      std::fprintf(stderr, "veldra: %s: %s (shown as an empty picture)\n", file.Path.c_str(), e.what());
    return false;
  }
}

}  // namespace veldra
