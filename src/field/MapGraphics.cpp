/*
 * Points both map graphics at a newly loaded map, looking its chipset up by id.
 */
#include "field/MapGraphics.h"

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"

namespace veldra {

void TLcfMapGraphics::TakeMap(const TLcfMap& map, const TLcfDataBase& dataBase) {
  ChipSetGraphic.SetChipSet(dataBase.ChipSets.Find(map.ChipSetId));
  CharSetGraphic.PreloadCharSets(map.Events);
}

}  // namespace veldra
