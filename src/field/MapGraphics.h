// The pictures of the map on show: the tiles of its chipset and the character
// sets its events name (the character sets are kept across maps).
#pragma once

#include "field/GR_CharSet.h"
#include "field/GR_ChipSet.h"

namespace veldra {

class TLcfDataBase;
class TLcfMap;

struct TLcfMapGraphics {
  TLcfChipSetGraphic ChipSetGraphic;
  TLcfCharSetGraphic CharSetGraphic;

  // A map just loaded: its chipset's picture is loaded and the character sets
  // of its event pages are preloaded.
  void TakeMap(const TLcfMap& map, const TLcfDataBase& dataBase);
};

}  // namespace veldra
