/*
 * Runs nettle's SHA-256 over the bytes and spells each digest byte as two hex digits, high half
 * first, so 0xA3 becomes "a3".
 */
#include "veldra-tool/Digest.h"

#include <nettle/sha2.h>

namespace veldra::tool {

std::string Sha256Hex(std::span<const uint8_t> bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), bytes.data());
  uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : digest) {
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

}  // namespace veldra::tool
