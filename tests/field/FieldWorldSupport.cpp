/*
 * Puts a small map and database in memory and publishes them through the global field world and
 * database pointers, so characters can move and scripts can run without a scene. AddMapEvent only
 * writes to the map unit. RebuildEvents then makes the live events through the factory, and each
 * walker reads its place back out of the unit. A test advances time with Frame and carries out a
 * waiting teleport with ProcessTeleport.
 */
#include "field/FieldWorldSupport.h"

#include "app/SaveData.h"
#include "game/GameFont.h"

namespace veldra::test {

TWalker::TWalker(int32_t id) : TLcfgMapEvent(id) {
  // HeroWalker{0} is built as a member, before the constructor body calls SetFieldWorld, so id 0
  // must return before FieldWorld() is touched.
  if (id <= 0) return;
  TLcfMap& unit = FieldWorld().MapUnit();
  if (const TLcfEventItem* event = unit.Events.Find(id)) {
    MapId = unit.Id;
    X = event->X;
    Y = event->Y;
    const TLcfEventPageItem& page = *event->Pages.GetItem(0);
    CharsetName = page.CharSet;
    CharsetIndex = page.CharIndex;
    Layer = page.Layer;
  }
}

std::vector<uint8_t> EncodeRoute(const std::vector<int32_t>& codes, int32_t switchId) {
  TLcfMoveRouteList list;
  for (int32_t code : codes) {
    TLcfMoveRouteItem& item = list.Add();
    item.Code = code;
    item.Switch = switchId;
  }
  WriteStream out;
  list.Encode(out);
  return out.TakeBytes();
}

TTestWorld::TTestWorld(int32_t width, int32_t height, uint8_t loopMode)
    : TTestWorld([](int32_t id) -> std::unique_ptr<TCatalogItem> { return std::make_unique<TWalker>(id); }, width,
                 height, loopMode) {}

TTestWorld::TTestWorld(TCatalog::ItemFactory eventFactory, int32_t width, int32_t height, uint8_t loopMode)
    : SystemState(std::make_unique<TLcfgSystem>()), Map(eventFactory) {
  // ChipSet() dereferences Find(1) unchecked, so this one entry must exist.
  DataBase.ChipSets.Resize(1);
  SetGameDataBase(&DataBase);
  SetFieldWorld(this);
  Map.SetChipsetOverride(0);
  Shape(width, height, loopMode);
  Unit.Id = 1;
  HeroWalker.MapId = 1;
}

TTestWorld::~TTestWorld() {
  SetFieldWorld(nullptr);
  SetGameDataBase(nullptr);
}

void TTestWorld::Shape(int32_t width, int32_t height, uint8_t loopMode) {
  Unit.Width = width;
  Unit.Height = height;
  Unit.LoopMode = loopMode;
  for (TLcfMapLayer* layer : {&Unit.Lower, &Unit.Upper}) {
    layer->Resize(width, height);
    layer->HorizontalLoop = loopMode == TLcfMap::kLoopHorizontal || loopMode == TLcfMap::kLoopBoth;
    layer->VerticalLoop = loopMode == TLcfMap::kLoopVertical || loopMode == TLcfMap::kLoopBoth;
  }
  // Refilling discards tiles painted earlier, so call Shape before painting.
  for (int16_t& cell : Unit.Lower.Cells()) cell = 5000;
  for (int16_t& cell : Unit.Upper.Cells()) cell = 10000;
}

void TTestWorld::AddMapEvent(int32_t id, int32_t x, int32_t y, const std::string& charSet, int32_t index) {
  TLcfEventItem& event = Unit.Events.Obtain(id);
  event.X = x;
  event.Y = y;
  TLcfEventPageItem& page = *event.Pages.GetItem(0);
  page.CharSet = charSet;
  page.CharIndex = index;
  page.Layer = charSet.empty() ? layerBelow : layerSame;
}

void TTestWorld::ProcessTeleport() {
  if (!PendingTeleport) return;
  const Teleport teleport = *PendingTeleport;
  // Cleared before the hero moves, so a second call without a new request does nothing.
  PendingTeleport.reset();
  TLcfgCharacter& hero = Hero();
  hero.SetPosition(teleport.Map, teleport.X, teleport.Y);
  // Requests count directions from 1 and characters from 0: 3 becomes 2, while 0 keeps the present
  // facing.
  if (teleport.Direction >= 1 && teleport.Direction <= 4) hero.Direction = static_cast<uint8_t>(teleport.Direction - 1);
  hero.UpdateFacing();
  TeleportsDone.push_back(teleport);
}

void TTestWorld::Frame() {
  // Marks are cleared in a pass of their own, so one set on a later character during an earlier
  // one's Update survives.
  for (int32_t i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->UpdatedThisFrame = 0;
  for (int32_t i = 0; i < Map.CharacterCount(); ++i) Map.CharacterAt(i)->Update();
  ++SystemState->FrameCount;
}



namespace {
// The program's own small font: no font files are looked for.
TGameFont& builtInFont() {
  static TGameFont font("/nonexistent/fonts/");
  return font;
}
}  // namespace

TTestWorld::TMessageGame::TMessageGame(TTestWorld& world) : Graphic(Board, &builtInFont()), world_(world) {}

// Tells Shift-JIS lead bytes from single bytes: 0x83 gives 2, the half-width katakana 0xB1 gives
// 1. The text must not be empty, since its first byte is read unchecked.
int32_t TTestWorld::TMessageGame::CharacterLength(std::string_view text) {
  const auto b = static_cast<uint8_t>(text[0]);
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
}

TLcfgPlayer& TTestWorld::TMessageGame::Actors() { return GameSaveData().Actors; }

}  // namespace veldra::test
