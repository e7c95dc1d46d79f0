// Loading a game's picture by its resource name. The game goes on without a
// picture it does not have, or one the picture loader rejects: the sheet is
// then left cleared, and a rejected file is reported once on stderr.
#pragma once

#include <cstdint>
#include <string>

#include "engine/NimbusSheet.h"

namespace veldra {

// Looks `name` up in `folder` (picture extensions) and loads it into `sheet`
// from the origin; true when a picture was loaded.
bool LoadGamePicture(TNimbusSheet& sheet, const std::string& name, const char* folder, int32_t originX = 0,
                     int32_t originY = 0);

}  // namespace veldra
