// Chipset and character-set pictures made for the field tests, and the game
// folder set-up the resource lookup needs.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/NimbusBitmap.h"
#include "engine/NimbusSheet.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace veldra::test {

// A 480 x 256 chipset whose every 8 x 8 piece says where it is: its pixel
// (0, 0) is the piece's column + 1 (1 to 60), its pixel (1, 0) the row + 1
// (1 to 32), the others 200. No pixel is 0. The palette gives every index
// its own colour.
TNimbusBitmap CodedChipSet();
// A 288 x 256 character set coded alike per 24 x 32 cell: pixel (0, 0) is the
// cell column + 1 (1 to 12), pixel (1, 0) the row + 1 (1 to 8).
TNimbusBitmap CodedCharSet();
// A chipset that looks like one: bordered water in three frames, deep water,
// blinking animated tiles, twelve bordered autotiles, patterned floors and
// upper-layer objects on transparent ground (upper tile 0 and lower tile
// 5007 are fully transparent; lower tile 5006 is a roof over transparent
// ground).
TNimbusBitmap ScenicChipSet();
// Eight little figures: colour per character, a face towards the direction,
// legs by frame.
TNimbusBitmap ScenicCharSet();

// A 320 x 240 landscape of sky, hills, a road and a house in sixteen colours
// (index 0 unused), for drawing screen effects over.
TNimbusBitmap Landscape();
// A w x h sign: a frame of index 1 round a field of index 2 with a stripe of
// index 3 across its upper and of index 4 across its lower half; index 0 at
// the four corners (see-through when the picture uses the transparent colour).
TNimbusBitmap Sign(int32_t width, int32_t height);

// The board against tests/field/pictures/`name` (written anew when
// VELDRA_UPDATE_PICTURES is set).
void ExpectStoredPicture(const TNimbusBoard& board, const std::string& name);

// Writes the picture as an XYZ file, creating the folders.
void WriteXyz(const std::string& path, const TNimbusBitmap& bitmap);

// Board colours back to the sheet's palette indices (the palette's colours
// must be distinct on the board).
class TColorIndex {
 public:
  explicit TColorIndex(const TNimbusSheet& sheet);
  // -1 for a colour the sheet does not have.
  int32_t operator()(uint16_t color) const;

 private:
  std::map<uint16_t, int32_t> index_;
};

// A game folder for the resource lookup: Startup().GameDir, an empty runtime
// package, settings in memory. Undone by the destructor.
class TGameFolder {
 public:
  TGameFolder();
  ~TGameFolder();
  const std::string& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  TempFolder package_;
  platform::Platform os_;
};

}  // namespace veldra::test
