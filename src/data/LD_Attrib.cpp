/*
 * Binds an attribute's chunks to its fields and looks up its damage rate by rank.
 */
#include "data/LD_Attrib.h"

namespace veldra {

void TLcfAttribItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindFixedBlock("Kind", Kind);
    // Chunk ids 11 to 15 fill Rates[id - 11].
    case 11: return var.BindInt("RateA", Rates[0], 300);
    case 12: return var.BindInt("RateB", Rates[1], 200);
    case 13: return var.BindInt("RateC", Rates[2], 100);
    case 14: return var.BindInt("RateD", Rates[3], 50);
    case 15: return var.BindInt("RateE", Rates[4], 0);
  }
}

void TLcfAttribItem::Clear() {
  TCatalogItem::Clear();
  Kind = 0;
  Rates = {300, 200, 100, 50, 0};
}

// The range is tested before the cast, which would turn -1 into a huge index. With the defaults,
// Rate(1) is 200 and Rate(5) is 0.
int32_t TLcfAttribItem::Rate(int32_t rank) const {
  return rank >= 0 && rank < 5 ? Rates[static_cast<size_t>(rank)] : 0;
}

}  // namespace veldra
