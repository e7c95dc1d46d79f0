// Message digests printed by the tool.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace veldra::tool {

// SHA-256 of the bytes, as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace veldra::tool
