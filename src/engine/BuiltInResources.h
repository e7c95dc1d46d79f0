// Files of the res/ folder, built into the program: res/NAME.EXT is the
// resource NAME of type EXT (both matched without regard to case).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace veldra {

struct TBuiltInResource {
  const char* Name;  // upper case, without extension
  const char* Type;  // upper case extension
  const uint8_t* Data;
  size_t Size;
  std::span<const uint8_t> Bytes() const { return {Data, Size}; }
};

// Every built-in resource (the table is generated at build time).
std::span<const TBuiltInResource> BuiltInResources();
// The resource, or nullptr when the program has none of that name and type.
const TBuiltInResource* FindBuiltInResource(std::string_view name, std::string_view type);

}  // namespace veldra
