/*
 * Ties the numbered chunks of a save header to the fields that hold them, and empties those
 * fields.
 */
#include "game/SaveHeader.h"

namespace veldra {

// The flag is ignored, so a chunk binds the same field in either direction; an id without a case
// binds nothing.
void TLcfgSaveHeader::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindDouble("SaveTime", SaveTime);
    case 11: return var.BindString("LeaderName", LeaderName, true);
    case 12: return var.BindInt("LeaderLevel", LeaderLevel);
    case 13: return var.BindInt("LeaderHp", LeaderHp);
    // Face n has its name at id 19 + 2n and its index at 20 + 2n: face 3 uses 25 and 26.
    case 21: return var.BindString("Face1Name", FaceName[0], true);
    case 22: return var.BindInt("Face1Index", FaceIndex[0]);
    case 23: return var.BindString("Face2Name", FaceName[1], true);
    case 24: return var.BindInt("Face2Index", FaceIndex[1]);
    case 25: return var.BindString("Face3Name", FaceName[2], true);
    case 26: return var.BindInt("Face3Index", FaceIndex[2]);
    case 27: return var.BindString("Face4Name", FaceName[3], true);
    case 28: return var.BindInt("Face4Index", FaceIndex[3]);
  }
}

void TLcfgSaveHeader::Clear() {
  SaveTime = 0;
  LeaderName.clear();
  LeaderLevel = LeaderHp = 0;
  for (auto& name : FaceName) name.clear();
  FaceIndex.fill(0);
}

}  // namespace veldra
