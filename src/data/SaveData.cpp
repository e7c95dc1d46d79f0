#include "data/SaveData.h"

namespace veldra {

void TLcfgSaveData::ResetAll() { System.Reset(); }

}  // namespace veldra
