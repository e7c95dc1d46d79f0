/*
 * Converts text between UTF-8 and a named code page through iconv, and classifies the bytes of
 * four double-byte code pages. Both directions end in convert(), which takes its descriptor from a
 * per-thread cache and reports a failure as nullopt. One process-wide name, changed only through
 * SetGameEncoding, selects the code page for GameTextToUtf8.
 */
#include "platform/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <utility>

namespace veldra::platform {

namespace {

// iconv descriptors are costly to open and not shareable between threads: each
// thread keeps the ones it has used.
class Converters {
 public:
  ~Converters() {
    for (auto& [key, cd] : open_)
      if (cd != invalid()) iconv_close(cd);
  }
  iconv_t get(const std::string& to, const std::string& from) {
    auto key = std::make_pair(to, from);
    auto it = open_.find(key);
    // A failed iconv_open is cached as well, so an unknown name is tried once per thread and
    // direction.
    if (it == open_.end()) it = open_.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
    return it->second;
  }
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  std::map<std::pair<std::string, std::string>, iconv_t> open_;
};

std::optional<std::string> convert(std::string_view in, const std::string& to, const std::string& from) {
  thread_local Converters converters;
  iconv_t cd = converters.get(to, from);
  if (cd == Converters::invalid()) return std::nullopt;
  // The cached descriptor may still carry state from an earlier call that failed midway.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  std::string out(in.size() * 4 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) continue;
    if (errno != E2BIG) return std::nullopt;  // invalid or incomplete sequence
    // iconv has moved dst and dstLeft past what it wrote, and resize may move the buffer, so both
    // are rebuilt. A 28-byte buffer (3 input bytes) with 2 bytes left has 26 used; it grows to 56
    // with 30 free.
    size_t used = out.size() - dstLeft;
    out.resize(out.size() * 2);
    dst = out.data() + used;
    dstLeft = out.size() - used;
  }
  if (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

bool IsKnownEncoding(const std::string& encoding) {
  // Empty input skips the conversion loop, so in effect this tests whether both directions can be
  // opened.
  return DecodeToUtf8("", encoding).has_value() && EncodeFromUtf8("", encoding).has_value();
}

std::optional<std::string> DecodeToUtf8(std::string_view bytes, const std::string& encoding) {
  return convert(bytes, "UTF-8", encoding);
}

std::optional<std::string> EncodeFromUtf8(std::string_view utf8, const std::string& encoding) {
  return convert(utf8, encoding, "UTF-8");
}

namespace {
std::string gGameEncoding = kDefaultGameEncoding;
}

bool SetGameEncoding(const std::string& name) {
  if (!IsKnownEncoding(name)) return false;
  gGameEncoding = name;
  return true;
}

const std::string& GameEncoding() { return gGameEncoding; }

std::optional<std::string> GameTextToUtf8(std::string_view text) { return DecodeToUtf8(text, gGameEncoding); }
int DoubleByteCodePage(const std::string& encoding) {
  std::string name = encoding;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The table holds upper-case names without separators: "Shift_JIS" becomes SHIFTJIS and gives
  // 932, while "UTF-8" becomes UTF8, matches nothing and gives 0.
  name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
  name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
  struct Name {
    const char* name;
    int codePage;
  };
  static constexpr Name kNames[] = {{"CP932", 932},   {"SHIFTJIS", 932}, {"SJIS", 932},   {"WINDOWS31J", 932},
                                    {"CP936", 936},   {"GBK", 936},      {"GB2312", 936}, {"CP949", 949},
                                    {"UHC", 949},     {"EUCKR", 949},    {"CP950", 950},  {"BIG5", 950}};
  for (const Name& n : kNames)
    if (name == n.name) return n.codePage;
  return 0;
}

bool IsLeadByte(int codePage, uint8_t b) {
  switch (codePage) {
    // The gap between the ranges matters: 0xA1 to 0xDF are one-byte katakana in 932.
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936: case 949: case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

// Trail ranges overlap the lead ranges and ASCII letters, so a byte can be classified only when
// the text is scanned from a known character boundary.
bool IsTrailByte(int codePage, uint8_t b) {
  switch (codePage) {
    case 932: return b >= 0x40 && b <= 0xFC && b != 0x7F;
    case 936: return b >= 0x40 && b <= 0xFE && b != 0x7F;
    case 949: return (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || (b >= 0x81 && b <= 0xFE);
    case 950: return (b >= 0x40 && b <= 0x7E) || (b >= 0xA1 && b <= 0xFE);
    default: return false;
  }
}

}  // namespace veldra::platform
