/*
 * Keeps the vocabulary's strings in one array indexed by chunk id and gives three ways to reach
 * them. Loading and saving go through BindChunk, which binds an id to its array element once
 * HoldsId accepts it, and Term applies the same test when reading. Shop and Inn return small views
 * that point at the first string of a block in that array, so a view copies no text and must not
 * outlive the vocabulary it came from.
 */
#include "data/LD_Vocabulary.h"

namespace veldra {

namespace {

// Shop texts fill eleven consecutive ids from each start: 41 to 51, 54 to 64 and 67 to 77. Inn
// texts fill five each, 80 to 84 and 85 to 89. HoldsId spells out the same ranges, so a changed
// start must be changed there too.
constexpr int32_t kShopFirst[] = {41, 54, 67};
constexpr int32_t kInnFirst[] = {80, 85};

// Names of the entries in dumps; entries without a fixed role are "TermN".
struct TNamedTerm {
  int32_t Id;
  const char* Name;
};
constexpr TNamedTerm kNamedTerms[] = {
    {2, "FirstStrike"}, {4, "EscapeFailure"}, {5, "Victory"}, {6, "Defeat"}, {7, "ExperienceReceived"},
    {8, "GoldReceivedSuffix"}, {9, "ItemReceivedPrefix"}, {10, "ItemReceivedSuffix"}, {36, "LevelUp"},
    {37, "SkillLearned"}, {38, "BattleStart"}, {39, "Miss"}, {92, "Possessed"}, {93, "Equipped"},
    {95, "Currency"}, {101, "CommandFight"}, {102, "CommandAuto"}, {103, "CommandEscape"},
    {106, "MenuItem"}, {107, "MenuSkill"}, {108, "MenuEquipment"}, {110, "MenuSave"}, {112, "MenuEndGame"},
    {114, "NewGame"}, {115, "ContinueGame"}, {117, "Shutdown"}, {118, "MenuStatus"}, {119, "MenuRow"},
    {120, "MenuOrder"}, {121, "MenuWaitOn"}, {122, "MenuWaitOff"}, {123, "Level"}, {124, "HitPoints"},
    {125, "SpellPoints"}, {126, "NormalStatus"}, {127, "Experience"}, {128, "LevelShort"},
    {129, "HitPointsShort"}, {130, "SpellPointsShort"}, {131, "SpellPointCost"}, {132, "Attack"},
    {133, "Defense"}, {134, "Spirit"}, {135, "Agility"}, {136, "Slot1"}, {137, "Slot2"}, {138, "Slot3"},
    {139, "Slot4"}, {140, "Slot5"}, {146, "SavePrompt"}, {147, "LoadPrompt"}, {148, "File"},
    {151, "EndGameQuestion"}, {152, "EndGameYes"}, {153, "EndGameNo"},
};

// Later passes overwrite earlier ones, so an id that no table covers, such as 11, keeps "Term11".
// Shop type 1, text 3 lands on 54 + 3 - 1 = 56 and becomes "Shop1Text3".
struct TTermNames {
  std::array<std::string, TLcfVocabulary::kLastId + 1> Names;
  TTermNames() {
    for (int32_t id = 0; id <= TLcfVocabulary::kLastId; ++id) Names[static_cast<size_t>(id)] = "Term" + std::to_string(id);
    for (const TNamedTerm& t : kNamedTerms) Names[static_cast<size_t>(t.Id)] = t.Name;
    for (int type = 0; type < 3; ++type)
      for (int i = 1; i <= 11; ++i)
        Names[static_cast<size_t>(kShopFirst[type] + i - 1)] = "Shop" + std::to_string(type) + "Text" + std::to_string(i);
    for (int type = 0; type < 2; ++type)
      for (int i = 1; i <= 5; ++i)
        Names[static_cast<size_t>(kInnFirst[type] + i - 1)] = "Inn" + std::to_string(type) + "Text" + std::to_string(i);
  }
};

// The table is built on the first call and lives until the program ends, which keeps the returned
// pointer valid. The id is not range-checked here; BindChunk tests it with HoldsId first.
const char* termName(int32_t id) {
  static const TTermNames names;
  return names.Names[static_cast<size_t>(id)].c_str();
}

}  // namespace

const std::string& TLcfVocabularyShop::Text(int32_t i) const {
  static const std::string kNone;
  return i >= 1 && i <= 11 ? first_[i - 1] : kNone;
}

const std::string& TLcfVocabularyInn::Text(int32_t i) const {
  static const std::string kNone;
  return i >= 1 && i <= 5 ? first_[i - 1] : kNone;
}

// The highest id accepted equals kLastId, so an accepted id is a valid index into Terms. Gaps such
// as 40 or 52 have an array element, but BindChunk ignores them and Term answers with the empty
// string.
bool TLcfVocabulary::HoldsId(int32_t id) {
  return id == 2 || (id >= 4 && id <= 39) || (id >= 41 && id <= 51) || (id >= 54 && id <= 64) ||
         (id >= 67 && id <= 77) || (id >= 80 && id <= 89) || id == 92 || id == 93 || id == 95 ||
         (id >= 101 && id <= 108) || id == 110 || id == 112 || id == 114 || id == 115 || (id >= 117 && id <= 140) ||
         (id >= 146 && id <= 148) || (id >= 151 && id <= 153);
}

void TLcfVocabulary::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  if (HoldsId(id)) var.BindString(termName(id), Terms[static_cast<size_t>(id)], false);
}

void TLcfVocabulary::Clear() {
  for (auto& t : Terms) t.clear();
}

const std::string& TLcfVocabulary::Term(int32_t id) const {
  static const std::string kNone;
  return HoldsId(id) ? Terms[static_cast<size_t>(id)] : kNone;
}

TLcfVocabularyShop TLcfVocabulary::Shop(int32_t type) const {
  return TLcfVocabularyShop(&Terms[static_cast<size_t>(kShopFirst[type >= 0 && type < 3 ? type : 0])]);
}

TLcfVocabularyInn TLcfVocabulary::Inn(int32_t type) const {
  return TLcfVocabularyInn(&Terms[static_cast<size_t>(kInnFirst[type == 1 ? 1 : 0])]);
}

}  // namespace veldra
