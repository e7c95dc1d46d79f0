// Conversion between the game's code page and UTF-8, for everything that meets
// the outside world: file names on disk, window titles, JSON.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace veldra::platform {

// The code page games are written in unless told otherwise: Windows code page
// 932 (Microsoft's Shift-JIS table, where 0x5C after a lead byte belongs to the
// character).
inline constexpr const char* kDefaultGameEncoding = "CP932";

// The double-byte code page a name stands for: 932 (Shift-JIS), 936 (GBK),
// 949 (Korean), 950 (Big5); 0 for a single-byte one.
int DoubleByteCodePage(const std::string& encoding);
// Bytes that start a two-byte character in that code page, and those that may
// follow one (in 932 a trail byte 0x5C is part of the character, never a backslash).
bool IsLeadByte(int codePage, uint8_t byte);
bool IsTrailByte(int codePage, uint8_t byte);

// True when the system can convert from and to the named code page.
bool IsKnownEncoding(const std::string& encoding);
// The bytes as UTF-8; nullopt when they are not valid text in that code page
// or the code page is unknown.
std::optional<std::string> DecodeToUtf8(std::string_view bytes, const std::string& encoding);
// The inverse; nullopt when the text is not valid UTF-8 or has characters the
// code page lacks.
std::optional<std::string> EncodeFromUtf8(std::string_view utf8, const std::string& encoding);

// The code page of the game's text (default kDefaultGameEncoding), judged from
// its database or given on the command line. False, and no change, when the
// system does not know `name`.
bool SetGameEncoding(const std::string& name);
const std::string& GameEncoding();
// Game text as UTF-8; nullopt when it is not valid in the game's code page.
std::optional<std::string> GameTextToUtf8(std::string_view text);

}  // namespace veldra::platform
