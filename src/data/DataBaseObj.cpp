#include "data/DataBaseObj.h"

#include <algorithm>
#include <filesystem>

#include "platform/CodePageGuess.h"
#include "platform/Compatibility.h"
#include "platform/TextEncoding.h"
#include "platform/FileLookup.h"

namespace veldra {

// Takes everything left in the stream. Present is set even when nothing is left, so an empty chunk
// is still written back.
void TLcfRawChunk::LoadFromStream(ReadStream& s) {
  std::string_view bytes = s.ReadView(s.Remaining());
  Bytes.assign(bytes.begin(), bytes.end());
  Present = true;
}

std::array<TDataBaseTable, 18> TLcfDataBase::Tables() {
  return {{
      {11, "Actors", &Actors},
      {12, "Skills", &Skills},
      {13, "Items", &Items},
      {14, "Monsters", &Monsters},
      {15, "Troops", &Troops},
      {16, "Terrain", &Terrain},
      {17, "Attributes", &Attributes},
      {18, "Conditions", &Conditions},
      {19, "Animations", &Animations},
      {20, "ChipSets", &ChipSets},
      {21, "Vocabulary", &Vocabulary},
      {22, "System", &System},
      {23, "Switches", &Switches},
      {24, "Variables", &Variables},
      {25, "CommonEvents", &CommonEvents},
      {29, "BattleSettings", &BattleSettings},
      {30, "Classes", &Classes},
      {32, "BattlerAnimations", &BattlerAnimations},
  }};
}

void TLcfDataBase::Reset() {
  for (const TDataBaseTable& t : Tables()) {
    // Keyed lists go back to a single item, not to none.
    if (auto* list = dynamic_cast<TCatalog*>(t.Table))
      list->Resize(1);
    else if (auto* record = dynamic_cast<TCatalogBaseItem*>(t.Table))
      record->Clear();
    else if (auto* raw = dynamic_cast<TLcfRawChunk*>(t.Table))
      raw->Clear();
  }
  Unowned.clear();
  fileSize_ = 0;
  fileTime_ = 0;
}

void TLcfDataBase::LoadDataBase(const std::string& folder) { LoadFromFile(folder + kDataBaseFileName); }

void TLcfDataBase::LoadFromFile(const std::string& path) {
  std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  std::error_code ec;
  int64_t time = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
  if (bytes.size() != fileSize_ || time != fileTime_) {
    Reset();
    fileSize_ = bytes.size();
    fileTime_ = time;
  }
  ParseFileBytes(path, bytes, [this](ReadStream& in) { LoadFromStream(in); });
}

void TLcfDataBase::LoadFromStream(ReadStream& s) {
  ReadSignature(s, kDataBaseSignature);
  // LoadFromFile may skip Reset, so raw chunks of an earlier load are dropped here, after the
  // signature has been accepted.
  Unowned.clear();
  auto tables = Tables();
  ReadTopLevelChunks(s, [&](int32_t id) -> TStoredObject* {
    for (const TDataBaseTable& t : tables)
      if (t.Id == id) return t.Table;
    // Creates the entry on first sight of the id. Map nodes do not move, so the pointer stays
    // valid while later ids are added.
    return &Unowned[id];
  });
}

void TLcfDataBase::SaveToStream(WriteStream& s) {
  WritePackedString(s, kDataBaseSignature);
  std::vector<std::pair<int32_t, TStoredObject*>> chunks;
  for (const TDataBaseTable& t : Tables()) chunks.emplace_back(t.Id, t.Table);
  for (auto& [id, raw] : Unowned) chunks.emplace_back(id, &raw);
  // Unowned ids can fall between those of tables: a raw chunk 26 has to go after CommonEvents (25)
  // and before BattleSettings (29).
  std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [id, object] : chunks) {
    // An Unowned entry exists before its bytes are read, so one whose read never finished is left
    // out.
    if (auto* raw = dynamic_cast<TLcfRawChunk*>(object); raw && !raw->Present) continue;
    WriteTopLevelChunk(s, id, *object);
  }
}

namespace {

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; });
}

// uchardet has too little to go on below this many bytes of text that is not ASCII.
constexpr size_t kLeastForGuess = 32;
// and enough at this many: some thousands of characters of any of its code
// pages (its time grows with the sample, 0.6 ms for these 8 KB).
constexpr size_t kMostForGuess = 8 * 1024;

}  // namespace

std::string GuessGameEncoding(TLcfDataBase& dataBase) {
  std::vector<TStoredObject*> tables;
  for (const TDataBaseTable& t : dataBase.Tables()) tables.push_back(t.Table);
  return GuessTextEncoding(tables);
}

std::string GuessTextEncoding(const std::vector<TStoredObject*>& objects) {
  std::vector<const std::string*> texts;  // those that are not all ASCII
  for (TStoredObject* object : objects)
    object->ForEachString([&](const std::string& text) {
      if (!isAscii(text)) texts.push_back(&text);
    });
  // Each text followed by a line break: valid exactly when every text is, in
  // any of the code pages (a line break never ends a character begun before
  // it), and converted at once rather than text by text.
  std::string joined;
  for (const std::string* t : texts) {
    joined += *t;
    joined += '\n';
  }
  auto validIn = [&](const char* codePage) { return platform::DecodeToUtf8(joined, codePage).has_value(); };
  const std::string kit = validIn("CP932") ? "CP932" : "CP1252";
  if (!platform::ExtensionsOn()) return kit;
  // uchardet's answer is taken when there is enough text for it, every string
  // is valid in the code page it names, and it does not take text that is valid
  // Shift-JIS for a single-byte code page (Japanese text stays CP932).
  std::string sample;
  size_t foreign = 0;
  for (const std::string* t : texts) {
    if (sample.size() >= kMostForGuess) break;
    sample += *t;
    sample += '\n';
    foreign += static_cast<size_t>(std::count_if(t->begin(), t->end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; }));
  }
  if (foreign < kLeastForGuess) return kit;
  const std::optional<std::string> guess = platform::GuessCodePage(sample);
  if (!guess || *guess == kit) return kit;
  const bool doubleByte = *guess == "CP932" || *guess == "CP936" || *guess == "CP949" || *guess == "CP950";
  if (kit == "CP932" && !doubleByte) return kit;
  return validIn(guess->c_str()) ? *guess : kit;
}

namespace {
bool gEncodingChosen = false;
}  // namespace

bool ChooseGameEncoding(const std::string& encoding) {
  if (encoding.empty()) {
    gEncodingChosen = false;
    return true;
  }
  if (!platform::SetGameEncoding(encoding)) return false;
  gEncodingChosen = true;
  return true;
}

const std::string& DetectGameEncoding(TLcfDataBase& dataBase) {
  if (!gEncodingChosen) platform::SetGameEncoding(GuessGameEncoding(dataBase));
  return platform::GameEncoding();
}

}  // namespace veldra
