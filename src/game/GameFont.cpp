/*
 * Turns characters of the game's text into 12 x 12 masks, picking a font face by code page and
 * caching what it draws. A caller measures a character with CharacterLength and passes those bytes
 * to Glyph, which sends single bytes to halfWidth, Shift-JIS pairs to the JIS-indexed caches and
 * other pairs to wideGlyph. All of them end in render, the one place that reads pixels from a
 * face. UpdateEncoding must run after the code page or the extensions setting changes, because the
 * byte-indexed and Unicode-indexed caches depend on both.
 */
#include "game/GameFont.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/ResourceLookup.h"
#include "platform/Compatibility.h"
#include "platform/FontFace.h"
#include "platform/TextEncoding.h"

namespace veldra {

namespace {

constexpr int32_t kCell = 12;
constexpr size_t kJisCells = 94 * 94;

const TGlyphMask kBlank{};

// The JIS X 0208 cell (row byte * 256 + cell byte) of a Shift-JIS pair.
uint32_t jisCode(uint8_t lead, uint8_t trail) {
  // Leads 0xE0 and up follow directly on 0x9F once 0x40 is taken off, and each lead covers two JIS
  // rows. The pair 82 A0 gives row 1 * 2 + 0x21 = 0x23, then its trail moves it to row 0x24, cell
  // 0x22: 0x2422.
  uint32_t row = (lead >= 0xE0 ? lead - 0x40u : lead) - 0x81u;
  row = row * 2 + 0x21;
  uint32_t cell;
  if (trail >= 0x9F) {
    ++row;
    cell = trail - 0x9Fu + 0x21;
  } else {
    // Trail bytes skip 0x7F, so those from 0x80 up move down by one to keep the cells contiguous:
    // 0x7E gives 0x5F and 0x80 gives 0x60.
    cell = trail - 0x40u + 0x21 - (trail >= 0x80 ? 1 : 0);
  }
  return row << 8 | cell;
}

// The code point of a UTF-8 text of exactly one character; 0 otherwise.
uint32_t singleCodePoint(const std::string& utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  if (n == 1 && s[0] < 0x80) return s[0];
  if (n == 2 && (s[0] & 0xE0) == 0xC0) return (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
  if (n == 3 && (s[0] & 0xF0) == 0xE0) return (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
  // Four-byte sequences also end here, so characters above U+FFFF count as having no code point.
  return 0;
}

std::unique_ptr<platform::FontFace> openFace(const std::string& folder, const char* file, std::string& missing) {
  auto face = platform::FontFace::Open(folder + file, kCell);
  if (!face) missing += missing.empty() ? file : std::string(", ") + file;
  return face;
}

// The row byte * 256 + cell byte of a character in a 94 x 94 set through its
// EUC form (EUC-JP for JIS X 0208, EUC-KR for KS X 1001); 0 when it has none.
uint32_t eucCell(const std::string& utf8, const char* euc) {
  const auto bytes = platform::EncodeFromUtf8(utf8, euc);
  if (!bytes || bytes->size() != 2) return 0;
  const auto row = static_cast<uint8_t>((*bytes)[0]), cell = static_cast<uint8_t>((*bytes)[1]);
  // Drops two-byte forms outside the 94 x 94 set, such as EUC-JP half-width kana, which start with
  // 0x8E.
  if (row < 0xA1 || row > 0xFE || cell < 0xA1 || cell > 0xFE) return 0;
  return uint32_t(row - 0x80) << 8 | uint32_t(cell - 0x80);
}

}  // namespace

// Only checks that the file exists, so the constructor can list missing fonts without opening the
// large ones. The error_code overload keeps a file system error from throwing.
TGameFont::LazyFace::LazyFace(std::string path) : path_(std::move(path)) {
  std::error_code ec;
  found_ = std::filesystem::is_regular_file(path_, ec);
}

// Defined here because the header only forward-declares FontFace, and unique_ptr needs the
// complete type to delete it.
TGameFont::LazyFace::~LazyFace() = default;
TGameFont::LazyFace& TGameFont::LazyFace::operator=(LazyFace&&) noexcept = default;

// A failed open is remembered through tried_, so later calls return nullptr without touching the
// file again.
platform::FontFace* TGameFont::LazyFace::Get() {
  if (!tried_ && found_) face_ = platform::FontFace::Open(path_, kCell);
  tried_ = true;
  return face_.get();
}

TGameFont::TGameFont(const std::string& folder) {
  const std::string dir = AddBackslash(folder);
  std::string missing;
  latin_ = openFace(dir, "shnm6x12a.pcf.gz", missing);
  kana_ = openFace(dir, "shnm6x12r.pcf.gz", missing);
  for (auto [face, file] : {std::pair{&gothic_, "shnmk12.pcf.gz"}, std::pair{&mincho_, "shnmk12min.pcf.gz"}}) {
    *face = LazyFace(dir + file);
    if (!face->Found()) missing += missing.empty() ? file : std::string(", ") + file;
  }
  // The fonts of the other code pages (compatibility extensions); their lack only blanks those characters.
  chinese_ = LazyFace(dir + "wenquanyi_9pt.pcf");
  korean_ = LazyFace(dir + "../75dpi/gulim12.pcf.gz");
  unicode6x12_ = LazyFace(dir + "6x12.pcf.gz");
  if (!missing.empty())
    std::fprintf(stderr,
                 "veldra: font files missing in %s (%s): text is drawn with the built-in ASCII font "
                 "(install xfonts-shinonome or set VELDRA_FONT_DIR)\n",
                 dir.c_str(), missing.c_str());
  // One slot for each of the 94 * 94 = 8836 JIS cells. The vectors are never resized afterwards,
  // so references handed out by cached stay valid.
  gothic12_.masks.resize(kJisCells);
  gothic12_.done.assign(kJisCells, 0);
  mincho12_.masks.resize(kJisCells);
  mincho12_.done.assign(kJisCells, 0);
  singles_.masks.resize(256);
  singles_.done.assign(256, 0);
  UpdateEncoding();
}

TGameFont::~TGameFont() = default;

// Counts only these four faces; the optional ones for other code pages do not matter here. The
// first two must have opened, while the kanji files need only exist.
bool TGameFont::Complete() const { return latin_ && kana_ && gothic_.Found() && mincho_.Found(); }

void TGameFont::UpdateEncoding() {
  const std::string& encoding = platform::GameEncoding();
  // encoding_ starts out empty, so the constructor's call always gets past this check.
  if (encoding == encoding_ && !encoding_.empty() && extensions_ == platform::ExtensionsOn()) return;
  encoding_ = encoding;
  extensions_ = platform::ExtensionsOn();
  // Recognises Shift-JIS by decoding a known pair rather than by comparing names, so any alias of
  // the encoding works.
  const bool shiftJis = platform::DecodeToUtf8("\x82\xA0", encoding) == std::optional<std::string>("\xE3\x81\x82");
  codePage_ = shiftJis ? 932 : extensions_ ? platform::DoubleByteCodePage(encoding) : 0;
  codePoints_.fill(0);
  if (codePage_ == 0) {
    for (int32_t b = 0x20; b < 256; ++b)
      if (auto utf8 = platform::DecodeToUtf8(std::string(1, static_cast<char>(b)), encoding))
        codePoints_[b] = singleCodePoint(*utf8);
  }
  // The same byte can mean another character in the new code page. The gothic and mincho caches
  // are kept, since JIS cells index them whatever the code page.
  singles_.done.assign(256, 0);
  wide_.clear();
}

int32_t TGameFont::CharacterLength(std::string_view text) const {
  // A lead byte at the end of the text, or one without a valid trail, counts as a single byte, so
  // a caller never steps past the end.
  if (codePage_ != 0 && text.size() >= 2 && platform::IsLeadByte(codePage_, static_cast<uint8_t>(text[0])) &&
      platform::IsTrailByte(codePage_, static_cast<uint8_t>(text[1])))
    return 2;
  return 1;
}

const TGlyphMask& TGameFont::Glyph(int32_t choice, std::string_view character) {
  if (character.empty()) return kBlank;
  if (character.size() == 1) return halfWidth(static_cast<uint8_t>(character[0]));
  if (codePage_ != 932) return wideGlyph(choice, character);
  const uint32_t code = jisCode(static_cast<uint8_t>(character[0]), static_cast<uint8_t>(character[1]));
  const uint32_t row = code >> 8, cell = code & 0xFF;
  // Leads from 0xF0 up land in row 0x7F or beyond; without this check they would index past the
  // cache.
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return kBlank;
  // Code 0x2422 gives slot 3 * 94 + 1 = 283.
  const size_t slot = (row - 0x21) * 94 + (cell - 0x21);
  return choice == 0 ? cached(gothic12_, slot, gothic_.Get(), code) : cached(mincho12_, slot, mincho_.Get(), code);
}

// A two-byte character of GBK, Big5 or the Korean code page, by its Unicode
// value: WenQuanYi, the Japanese fonts (through JIS X 0208) and Baekmuk
// (through KS X 1001) in turn, Baekmuk first for Korean. Hangul syllables of
// the Korean code page that KS X 1001 lacks come from WenQuanYi.
const TGlyphMask& TGameFont::wideGlyph(int32_t choice, std::string_view pair) {
  const auto utf8 = platform::DecodeToUtf8(pair, encoding_);
  const uint32_t code = utf8 ? singleCodePoint(*utf8) : 0;
  if (code == 0) return kBlank;
  // Each character has two neighbouring keys, one per font: U+4E2D gives 0x9C5A for choice 0 and
  // 0x9C5B otherwise.
  const uint32_t key = code << 1 | (choice == 0 ? 0u : 1u);
  if (auto it = wide_.find(key); it != wide_.end()) return it->second;
  // Inserted before drawing, so a character that no face has is stored as blank and not searched
  // for again. Rehashing an unordered_map leaves references to its entries valid; only the clear
  // in UpdateEncoding ends them.
  TGlyphMask& mask = wide_[key];
  LazyFace& japanese = choice == 0 ? gothic_ : mincho_;
  const uint32_t jis = eucCell(*utf8, "EUC-JP"), ks = eucCell(*utf8, "EUC-KR");
  const std::pair<LazyFace*, uint32_t> chain[3] = {
      {codePage_ == 949 ? &korean_ : &chinese_, codePage_ == 949 ? ks : code},
      {codePage_ == 949 ? &chinese_ : &japanese, codePage_ == 949 ? code : jis},
      {codePage_ == 949 ? &japanese : &korean_, codePage_ == 949 ? jis : ks}};
  // Each face is paired with the character's code in that face's own set. A code of 0 skips the
  // face before Get, so its file is not opened needlessly.
  for (const auto& [face, faceCode] : chain)
    if (faceCode != 0 && face->Get() && render(face->Get(), faceCode, mask)) break;
  return mask;
}

const TGlyphMask& TGameFont::halfWidth(uint8_t byte) {
  if (codePage_ != 0) {
    if (byte >= 0x20 && byte <= 0x7E) return latin_ ? cached(singles_, byte, latin_.get(), byte) : BuiltInGlyph(byte);
    // kana_ may be null here; cached then stores a blank.
    if (codePage_ == 932 && byte >= 0xA1 && byte <= 0xDF) return cached(singles_, byte, kana_.get(), byte);
    return kBlank;
  }
  const uint32_t code = codePoints_[byte];
  if (code == 0) return kBlank;
  // The built-in font is indexed by ASCII, so it can stand in only where the byte equals its code
  // point.
  if (!latin_) return code == byte ? BuiltInGlyph(byte) : kBlank;
  // Latin letters beyond ISO 8859-1, Cyrillic and Greek from the Unicode 6 x 12 font.
  platform::GlyphBitmap probe;
  // The Latin face is asked first, so the Unicode font is opened only for a letter that face
  // lacks.
  if (extensions_ && code > 0x7E && unicode6x12_.Found() && !latin_->Glyph(code, probe) && unicode6x12_.Get())
    return cached(singles_, byte, unicode6x12_.Get(), code);
  return cached(singles_, byte, latin_.get(), code);
}

const TGlyphMask& TGameFont::cached(Cache& cache, size_t slot, platform::FontFace* face, uint32_t code) {
  TGlyphMask& mask = cache.masks[slot];
  if (cache.done[slot]) return mask;
  cache.done[slot] = 1;
  // After a change of code page the slot still holds the old glyph, which would remain if the new
  // face lacks the character.
  mask = {};
  if (face) render(face, code, mask);
  return mask;
}

bool TGameFont::render(platform::FontFace* face, uint32_t code, TGlyphMask& mask) {
  platform::GlyphBitmap glyph;
  if (!face->Glyph(code, glyph)) return false;
  mask = {};
  // Aligns the bitmap to the face's baseline: an ascent of 10 and a Top of 9 start the glyph in
  // row 1. Pixels falling outside the 12 x 12 cell are dropped, which also keeps the shift count
  // in range.
  const int32_t top = face->Ascent() - glyph.Top;
  for (int32_t y = 0; y < glyph.Rows; ++y) {
    const int32_t row = top + y;
    if (row < 0 || row >= kCell) continue;
    for (int32_t x = 0; x < glyph.Width; ++x) {
      const int32_t column = glyph.Left + x;
      if (column >= 0 && column < kCell && glyph.Pixel(x, y)) mask[row] |= static_cast<uint16_t>(1u << column);
    }
  }
  return true;
}

TGameFont& GameFont() {
  // The environment variable is read once, on the first call; an empty value counts as unset.
  static TGameFont font([] {
    const char* folder = std::getenv("VELDRA_FONT_DIR");
    return std::string(folder && *folder ? folder : TGameFont::kDefaultFolder);
  }());
  return font;
}

}  // namespace veldra
