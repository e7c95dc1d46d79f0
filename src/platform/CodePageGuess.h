// The code page of a game's text as uchardet judges it, among the code pages
// games are written in: CP932 (Japanese), CP936 (simplified Chinese, GBK),
// CP949 (Korean), CP950 (traditional Chinese, Big5), CP1250, CP1251, CP1252
// (Central European, Cyrillic, Western). A compatibility extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veldra::platform {

// uchardet's answer for the bytes mapped into the list above: GB18030 and
// GB2312 to CP936, UHC and EUC-KR to CP949, BIG5 and EUC-TW to CP950,
// ISO-8859-2 to CP1250, ISO-8859-5, KOI8-R and IBM866 to CP1251, ISO-8859-1
// and -15 to CP1252, and so on. nullopt when it has no answer, answers ASCII
// or UTF-8, or a code page outside the list.
std::optional<std::string> GuessCodePage(std::string_view text);

}  // namespace veldra::platform
