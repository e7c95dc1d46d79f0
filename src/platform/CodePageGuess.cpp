/*
 * Feeds the whole text to a fresh uchardet detector, raises the charset name it reports to upper
 * case and looks that up in a fixed table. A detector that can't be made, a failed feed and a name
 * absent from the table all end in nullopt.
 */
#include "platform/CodePageGuess.h"

#include <uchardet/uchardet.h>

#include <cctype>
#include <memory>

namespace veldra::platform {

namespace {

struct Mapping {
  const char* answer;
  const char* codePage;
};

// Keys have to be in upper case, since the answer is raised before the exact comparison.
constexpr Mapping kMappings[] = {
    {"SHIFT_JIS", "CP932"},    {"CP932", "CP932"},        {"EUC-JP", "CP932"},         {"ISO-2022-JP", "CP932"},
    {"GB18030", "CP936"},      {"GB2312", "CP936"},       {"GBK", "CP936"},            {"HZ-GB-2312", "CP936"},
    {"EUC-CN", "CP936"},       {"UHC", "CP949"},          {"EUC-KR", "CP949"},         {"CP949", "CP949"},
    {"ISO-2022-KR", "CP949"},  {"JOHAB", "CP949"},        {"BIG5", "CP950"},           {"EUC-TW", "CP950"},
    {"WINDOWS-1250", "CP1250"}, {"ISO-8859-2", "CP1250"}, {"IBM852", "CP1250"},        {"MAC-CENTRALEUROPE", "CP1250"},
    {"WINDOWS-1251", "CP1251"}, {"ISO-8859-5", "CP1251"}, {"KOI8-R", "CP1251"},        {"KOI8-U", "CP1251"},
    {"IBM866", "CP1251"},      {"IBM855", "CP1251"},      {"MAC-CYRILLIC", "CP1251"},  {"WINDOWS-1252", "CP1252"},
    {"ISO-8859-1", "CP1252"},  {"ISO-8859-15", "CP1252"},
};

}  // namespace

std::optional<std::string> GuessCodePage(std::string_view text) {
  std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
  if (!detector) return std::nullopt;
  if (uchardet_handle_data(detector.get(), text.data(), text.size()) != 0) return std::nullopt;
  // Closing the data makes the detector settle its answer, so this comes before the charset is
  // read.
  uchardet_data_end(detector.get());
  std::string answer = uchardet_get_charset(detector.get());
  for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Mapping& m : kMappings)
    if (answer == m.answer) return std::string(m.codePage);
  return std::nullopt;
}

}  // namespace veldra::platform
