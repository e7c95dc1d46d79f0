// The game's terms and message texts, each kept under its chunk id.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace veldra {

// The eleven texts of one shop type (the vocabulary's own strings).
class TLcfVocabularyShop {
 public:
  explicit TLcfVocabularyShop(const std::string* first) : first_(first) {}
  // Text 1 to 11.
  const std::string& Text(int32_t i) const;

 private:
  const std::string* first_;
};

// The five texts of one inn type.
class TLcfVocabularyInn {
 public:
  explicit TLcfVocabularyInn(const std::string* first) : first_(first) {}
  // Text 1 to 5.
  const std::string& Text(int32_t i) const;

 private:
  const std::string* first_;
};

class TLcfVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int32_t kLastId = 153;

  TLcfVocabulary() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // The entry stored under `id`; empty for an id the vocabulary does not hold.
  const std::string& Term(int32_t id) const;
  // Shop type 0 to 2, inn type 0 or 1 (other types: the first).
  TLcfVocabularyShop Shop(int32_t type) const;
  TLcfVocabularyInn Inn(int32_t type) const;
  // True for the 125 ids the record stores.
  static bool HoldsId(int32_t id);

  std::array<std::string, kLastId + 1> Terms;  // by chunk id
};

}  // namespace veldra
