// The attributes (elements) of the database.
#pragma once

#include <array>
#include <cstdint>

#include "data/LD_Common.h"

namespace veldra {

inline constexpr char kMissingAttrib[] = "Event script referenced an attribute that does not exist.";

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // Damage rate in percent against rank 0 (A) to 4 (E); 0 for any other rank.
  int32_t Rate(int32_t rank) const;

  uint8_t Kind;  // 0 weapon attribute, 1 magic attribute
  std::array<int32_t, 5> Rates;
};

class TLcfAttrib : public TLcfStrictCatalog<TLcfAttribItem, kMissingAttrib> {};

}  // namespace veldra
