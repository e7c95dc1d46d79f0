/*
 * Finds an embedded resource by a linear scan of the table, so the first entry whose name and type
 * both match wins; case is folded byte by byte through std::toupper.
 */
#include "engine/BuiltInResources.h"

#include <algorithm>
#include <cctype>

namespace veldra {

namespace {

bool sameText(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

const TBuiltInResource* FindBuiltInResource(std::string_view name, std::string_view type) {
  for (const TBuiltInResource& r : BuiltInResources())
    if (sameText(r.Name, name) && sameText(r.Type, type)) return &r;
  return nullptr;
}

}  // namespace veldra
