#include "data/SaveData.h"

namespace veldra {

void TLcfgSaveData::ResetAll() { System.Clear(); }

}  // namespace veldra
