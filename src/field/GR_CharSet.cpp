/*
 * Keeps loaded character-set pictures in a cache and draws single sprites from them. Four parallel
 * vectors hold name, folded key, sheet and in-use mark, so an index means the same picture in all
 * of them. A caller brackets its UseCharSet calls with BeginUse and EndUse, as PreloadCharSets
 * does, and pictures left unmarked may then be evicted. Eviction shifts later entries down, so an
 * index found before EndUse has to be looked up again with IndexOfCharSet before drawing.
 */
#include "field/GR_CharSet.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "base/Errors.h"
#include "game/ResourceLookup.h"
#include "data/LD_Event.h"
#include "platform/Compatibility.h"
#include "platform/TextEncoding.h"

namespace veldra {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the encoding's letters are folded, so the entries of kNames must be in lower case.
// Comparing the sizes first keeps std::equal from reading past the end of `encoding`.
bool isShiftJis(const std::string& encoding) {
  static constexpr std::array<std::string_view, 6> kNames = {"cp932", "shift_jis",   "shift-jis",
                                                             "sjis",  "windows-31j", "ms932"};
  for (std::string_view n : kNames)
    if (n.size() == encoding.size() &&
        std::equal(n.begin(), n.end(), encoding.begin(), [](char a, char b) { return a == lowerAscii(b); }))
      return true;
  return false;
}

// The double-byte code page of the game's text (GBK, Big5 and Korean only with
// the compatibility extensions), 0 for a single-byte one.
int textCodePage() {
  const std::string& encoding = platform::GameEncoding();
  // Shift-JIS is tested before the extensions are asked about, so it counts as double-byte even
  // when they are off.
  if (isShiftJis(encoding)) return 932;
  return platform::ExtensionsOn() ? platform::DoubleByteCodePage(encoding) : 0;
}

// Names are compared with ASCII letters folded to lower case. In double-byte
// text the second byte of a character is left alone: it may look like a
// letter, but two different characters must not become one name.
std::string foldName(const std::string& name, int codePage) {
  std::string folded = name;
  for (size_t i = 0; i < folded.size(); ++i) {
    // The lead byte is kept and the extra ++i steps over its second byte. In code page 932 the
    // bytes 83 41 and 83 61 thus stay two names, although 0x41 and 0x61 are A and a.
    if (platform::IsLeadByte(codePage, static_cast<uint8_t>(folded[i])))
      ++i;
    else
      folded[i] = lowerAscii(folded[i]);
  }
  return folded;
}

// Whether `name` folds to `key`; allocates nothing (it runs for every
// character drawn).
bool foldsTo(const std::string& name, const std::string& key, int codePage) {
  // `key` must already come from foldName with the same code page, since only `name` is folded
  // here. Folding never changes the length, so different sizes cannot match.
  if (name.size() != key.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (platform::IsLeadByte(codePage, static_cast<uint8_t>(name[i]))) {
      if (name[i] != key[i] || (i + 1 < name.size() && name[i + 1] != key[i + 1])) return false;
      ++i;
    } else if (lowerAscii(name[i]) != key[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

int32_t TLcfCharSetGraphic::IndexOfCharSet(const std::string& name) const {
  const int codePage = textCodePage();
  for (size_t i = 0; i < keys_.size(); ++i)
    if (foldsTo(name, keys_[i], codePage)) return static_cast<int32_t>(i);
  return -1;
}

int32_t TLcfCharSetGraphic::UseCharSet(const std::string& name) {
  if (int32_t index = IndexOfCharSet(name); index >= 0) {
    inUse_[static_cast<size_t>(index)] = true;
    return index;
  }
  // The sheet is filled before any vector grows, so an exception from loading leaves the four
  // vectors equally long. A name without a file is cached too, with its sheet left as constructed,
  // which saves searching for it again on the next use.
  auto sheet = std::make_unique<TNimbusSheet>(kCharSetWidth, kCharSetHeight);
  TResourceFile file = FindResourceFile(name, "CharSet", PictureExtensions);
  if (file.Found()) sheet->LoadImage(file.Path, false);
  names_.push_back(name);
  keys_.push_back(foldName(name, textCodePage()));
  sheets_.push_back(std::move(sheet));
  inUse_.push_back(true);
  return Count() - 1;
}

void TLcfCharSetGraphic::BeginUse() { std::fill(inUse_.begin(), inUse_.end(), false); }

void TLcfCharSetGraphic::EndUse() {
  size_t i = 0;
  // After an erase the next entry moves into position i, so i stays put. With 22 entries of which
  // the first four are unmarked, three are erased, leaving 19, and the fourth then ends the loop.
  // The condition i + 1 < size also covers an empty cache.
  while (i + 1 < names_.size()) {
    if (inUse_[i]) {
      ++i;
    } else if (names_.size() >= kKeptPictures) {
      const auto at = static_cast<ptrdiff_t>(i);
      names_.erase(names_.begin() + at);
      keys_.erase(keys_.begin() + at);
      sheets_.erase(sheets_.begin() + at);
      inUse_.erase(inUse_.begin() + at);
    } else {
      break;
    }
  }
}

void TLcfCharSetGraphic::PreloadCharSets(const TLcfEvent& events) {
  BeginUse();
  try {
    for (const auto& event : events.Items())
      for (const auto& page : static_cast<const TLcfEventItem&>(*event).Pages.Items()) {
        const std::string& name = static_cast<const TLcfEventPageItem&>(*page).CharSet;
        if (!name.empty()) UseCharSet(name);
      }
  } catch (...) {
    // Without this, eviction would be skipped for the pictures already loaded when one of them
    // raises.
    EndUse();
    throw;
  }
  EndUse();
}

void TLcfCharSetGraphic::ClearCache() {
  names_.clear();
  keys_.clear();
  sheets_.clear();
  inUse_.clear();
  Transparent = false;
  OpacityLevel = 0;
  Grey = false;
}

const std::string& TLcfCharSetGraphic::NameOf(int32_t index) const {
  VELDRA_ASSERT(index >= 0 && index < Count());
  return names_[static_cast<size_t>(index)];
}

// The sheets sit behind unique_ptr, so the reference survives later UseCharSet calls that grow the
// vector, but not the eviction of its entry or ClearCache.
TNimbusSheet& TLcfCharSetGraphic::SheetOf(int32_t index) {
  VELDRA_ASSERT(index >= 0 && index < Count());
  return *sheets_[static_cast<size_t>(index)];
}

void TLcfCharSetGraphic::DrawCharacter(TNimbusBoard& board, int32_t x, int32_t y, int32_t bushMode, int32_t frame,
                                       int32_t direction, int32_t character, int32_t index) {
  // The index is asserted before the other arguments are checked, so it must be valid even for a
  // call that draws nothing.
  TNimbusSheet& sheet = SheetOf(index);
  if (character < 0 || character > 7 || direction < 0 || direction > 3 || frame < 0 || frame > 3) return;
  if (bushMode < 0 || bushMode > 3) return;
  const int32_t column = frame == 3 ? 1 : frame;
  // A picture holds four characters across and two down, each 72 x 128 pixels: three frames wide,
  // four directions high. Character 5, direction 2, frame 3 gives left 72 + 24 = 96 and top 128 +
  // 64 = 192.
  const int32_t left = character % 4 * 72 + column * kSpriteWidth;
  const int32_t top = character / 4 * 128 + direction * kSpriteHeight;
  // Sheets are shared by everyone who draws the same picture, so transparency, tone and opacity
  // are set again for each draw.
  sheet.Transparent = Transparent;
  sheet.OwnColor.SetTone(100, 100, 100, Grey ? 0 : 100, true);
  // Level 0 gives 255 and a half of 127; level 7 gives 45 and a half of 22.
  const int32_t full = 255 - 30 * OpacityLevel, half = full / 2;
  // Rows from `from` to `to` of the sprite, at the opacity, in their place.
  auto rows = [&](int32_t from, int32_t to, int32_t opacity) {
    sheet.Opacity = opacity;
    board.DrawSheet(x - kSpriteWidth / 2, y - kSpriteHeight + from, {left, top + from, left + kSpriteWidth, top + to},
                    sheet);
  };
  switch (bushMode) {
    case 0: return rows(0, 32, full);
    case 1: rows(0, 21, full); return rows(21, 32, half);
    case 2: rows(0, 16, full); return rows(16, 32, half);
    case 3: return rows(0, 32, half);
  }
}

}  // namespace veldra
