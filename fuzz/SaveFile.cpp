// A whole save file loaded into a running game: the bytes are slot 1 of a
// small fixed game (a party of two, one map with two events, two common
// events), read by `LoadGame` as the load screen reads it. A save it refuses
// with one of the program's own errors ends a run normally. A save that put
// the hero on the map plays 60 headless frames; when those end without an
// error, the game as it then stands must save into slot 2 and load back.
// The same bytes go to the plain reader of veldra-tool's save dumps first: a
// save it reads writes bytes it reads back and writes the same, and each
// record's JSON packs back to them.
#include <cstdio>
#include <memory>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "app/PlainSaveFile.h"
#include "app/SaveData.h"
#include "data/CatalogJson.h"

namespace {

std::unique_ptr<veldra::fuzz::TFuzzGame> gGame;
std::unique_ptr<veldra::TPlainSaveFile> gPlain, gPacked;

void checkPlainReader(const std::vector<uint8_t>& bytes) {
  using namespace veldra;
  using namespace veldra::fuzz;
  try {
    gPlain->LoadFromBytes(bytes);
  } catch (const EStreamReadError&) {
    return;
  }
  const std::vector<uint8_t> written = gPlain->SaveToBytes();
  gPacked->LoadFromBytes(written);
  Require(gPacked->SaveToBytes() == written, "a plain save reads back what it wrote");
  for (size_t i = 0; i < gPlain->Records.size(); ++i) {
    gPacked->Records[i].Present = gPlain->Records[i].Present;
    if (!gPlain->Records[i].Present) continue;
    // As the tool has it: through the JSON's text.
    const std::string text = ToJson(*gPlain->Records[i].Object, "CP1252").dump();
    FromJson(*gPacked->Records[i].Object, Json::parse(text), "CP1252");
  }
  gPacked->Unowned.clear();
  for (auto& [id, raw] : gPlain->Unowned) FromJson(gPacked->Unowned[id], Json::parse(ToJson(raw, "CP1252").dump()), "CP1252");
  Require(gPacked->SaveToBytes() == written, "a plain save's JSON packs back to its bytes");
}

// Map 1: two events on one page each, one for the decision key, one parallel.
void addTwoEvents(veldra::TLcfMap& map) {
  map.Events.Resize(2);
  for (int32_t i = 0; i < 2; ++i) {
    veldra::TLcfEventItem& event = *map.Events.GetItem(i);
    event.X = 4 + i;
    event.Y = 3;
    event.Pages.Resize(1);
    event.Pages.GetItem(0)->Trigger = static_cast<uint8_t>(i == 0 ? 0 : 4);
  }
}

}  // namespace

// The game starts before the first input, outside the per-input limits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  veldra::TLcfMap map;
  addTwoEvents(map);
  gGame = std::make_unique<veldra::fuzz::TFuzzGame>("savefile", 2, &map);
  gPlain = std::make_unique<veldra::TPlainSaveFile>();
  gPacked = std::make_unique<veldra::TPlainSaveFile>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veldra;
  using namespace veldra::fuzz;
  checkPlainReader(std::vector<uint8_t>(data, data + size));
  gGame->Folder.Write("Save01.lsd", data, size);
  TFormLcfGameMain& form = *gGame->Form;
  TLcfgSaveData& save = *form.SaveData;

  bool loaded = false;
  Refusing([&] {
    form.ResetGame();
    loaded = save.LoadGame(1);
  });
  // A save without the hero's record loads as a reset game, on no map.
  if (!loaded || save.Hero.MapId == 0) return 0;

  bool played = false;
  Refusing([&] {
    GameSystem().Scene = kSceneField;
    gGame->Play(60);
    played = true;
  });
  if (!played || save.Hero.MapId == 0) return 0;

  try {
    save.SaveGame(2);
    Require(save.LoadGame(2), "the game's own save is found");
  } catch (const Exception& e) {
    const auto* read = dynamic_cast<const EStreamReadError*>(&e);
    std::fprintf(stderr, "%s\n", read ? read->Place().c_str() : e.what());
    Require(false, "the game's own save loads back");
  }
  return 0;
}
