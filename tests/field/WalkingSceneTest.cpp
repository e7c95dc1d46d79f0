// A headless scene: characters walking and jumping their routes across a
// looping map, the view following the one in the middle. The map, chipset and
// character set are made here (pictures generated, files written by the
// project's own writers) and the frames compared with stored pictures.
#include <algorithm>
#include <cstdlib>

#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "field/FieldPictures.h"
#include "field/FieldWorldSupport.h"
#include "field/LGD_Map.h"
#include "support/TestSupport.h"
#include "platform/FileLookup.h"

namespace veldra {
namespace {

// A 20 x 15 map that loops sideways: a road along the middle, a pond, rows of
// trees with gaps, flowers, a treetop over the road; a chest (a tile event)
// and four walkers.
void writeMap(const std::string& folder) {
  TLcfMap map;
  map.LoopMode = TLcfMap::kLoopHorizontal;
  for (int32_t y = 0; y < 15; ++y)
    for (int32_t x = 0; x < 20; ++x) {
      map.Lower.SetTile(x, y, static_cast<int16_t>(y >= 6 && y <= 8 ? 5001 : 5000));
      int16_t upper = 10000;
      if ((y == 3 || y == 11) && x % 5 != 2) upper = 10001;
      if ((y == 4 || y == 10) && x % 7 == 1) upper = static_cast<int16_t>(10005 + x % 3);
      map.Upper.SetTile(x, y, upper);
    }
  for (int32_t y = 12; y < 15; ++y)
    for (int32_t x = 4; x < 9; ++x) map.Lower.SetTile(x, y, 0);  // a pond of open water
  map.Upper.SetTile(14, 5, 10003);  // a treetop over the road's edge
  const struct {
    int32_t X, Y;
    const char* CharSet;
    int32_t Index;
  } events[] = {{12, 9, "", 4}, {17, 6, "Folk", 1}, {3, 8, "Folk", 2}, {6, 5, "Folk", 3}, {15, 9, "Folk", 5}};
  for (int32_t i = 0; i < 5; ++i) {
    TLcfEventItem& event = map.Events.Obtain(i + 1);
    event.X = events[i].X;
    event.Y = events[i].Y;
    TLcfEventPageItem& page = *event.Pages.GetItem(0);
    page.CharSet = events[i].CharSet;
    page.CharIndex = events[i].Index;
    page.Layer = page.CharSet.empty() ? layerBelow : layerSame;
  }
  map.SaveToFile(folder + "Map0001.lmu");
}

void startRoute(TLcfgCharacter& c, const std::vector<int32_t>& codes, int32_t speed, int32_t frequency) {
  c.MoveSpeed = speed;
  std::vector<uint8_t> bytes = test::EncodeRoute(codes);
  c.StartForcedRoute(bytes.data(), bytes.size(), false, true, frequency);
}

// The view as the field draws it: the tiles below, the characters by row,
// the tiles above.
void drawView(test::TTestWorld& world, TNimbusBoard& board) {
  TLcfgMap& map = world.Map;
  TLcfMap& unit = world.Unit;
  const int32_t originX = map.ScrollX / 16, originY = map.ScrollY / 16;
  const int32_t counter = world.System().FrameCount;
  board.Clear();
  world.Graphics.ChipSetGraphic.DrawLayers(board, unit.Lower, unit.Upper, originX, originY, counter, TTilePass::Below);
  std::vector<TLcfgCharacter*> characters;
  for (int32_t i = 0; i < map.CharacterCount(); ++i) characters.push_back(map.CharacterAt(i));
  std::stable_sort(characters.begin(), characters.end(), [](TLcfgCharacter* a, TLcfgCharacter* b) {
    return a->Layer < b->Layer || (a->Layer == b->Layer && a->ScreenY() < b->ScreenY());
  });
  for (TLcfgCharacter* c : characters) c->Draw(board);
  world.Graphics.ChipSetGraphic.DrawLayers(board, unit.Lower, unit.Upper, originX, originY, counter, TTilePass::Above);
}

TEST(WalkingScene, CharactersWalkTheirRoutesAcrossALoopingMap) {
  test::TGameFolder folder;
  test::WriteXyz(folder.Path() + "ChipSet/Scenic.xyz", test::ScenicChipSet());
  test::WriteXyz(folder.Path() + "CharSet/Folk.xyz", test::ScenicCharSet());
  writeMap(folder.Path());

  test::TTestWorld world;
  TLcfChipSetItem& chips = world.ChipSet();
  chips.FileName = "Scenic";
  chips.UpperFlags[1] = 0;                                   // trees
  chips.UpperFlags[3] = 15 | TLcfChipSetItem::kAbove;         // the treetop stays above the characters
  chips.LowerFlags[0] = 0;                                    // open water
  test::TWalker& hero = world.HeroWalker;
  hero.SetPosition(1, 9, 7);
  hero.SetGraphic("Folk", 0);
  TLcfgMap& map = world.Map;
  map.Load(true);
  ASSERT_EQ(map.Events.Count(), 5);

  // The one in the middle walks right round the world, the others their own ways.
  startRoute(hero, {1}, 4, 8);
  startRoute(world.Event(2), {1, 1, 1, 23}, 4, 7);
  startRoute(world.Event(3), {3}, 3, 8);
  startRoute(world.Event(4), {24, 1, 1, 25, 12, 24, 3, 3, 25, 14}, 4, 6);  // jumps over the gap and back
  startRoute(world.Event(5), {2, 0}, 5, 5);  // paces down and up, spinning
  world.Event(5).AnimationType = animSpin;
  world.Event(5).Transparency = 3;

  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/field/pictures/";
  TNimbusBoard board(320, 240);
  bool crossedSeam = false;
  for (int32_t frame = 0; frame <= 160; ++frame) {
    if (frame > 0) world.Frame();
    // The view follows the hero: its position in 1/16 pixel less where it stands in the view.
    const int32_t lag = hero.Direction == dirRight ? hero.StepRemaining : 0;
    map.SetScrollX(hero.X * 256 - lag - TLcfgMap::kHeroViewX);
    map.SetScrollY(hero.Y * 256 - TLcfgMap::kHeroViewY);
    if (world.Event(2).X < 3) crossedSeam = true;
    if ((frame % 40 != 0 && frame != 12) || frame == 160) continue;
    drawView(world, board);
    const std::string name = "walking-frame-" + std::to_string(frame) + ".png";
    std::vector<uint8_t> png = EncodePngRgb565(board.Width(), board.Height(), board.Pixels(), board.Stride());
    if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored + name, png);
    EXPECT_TRUE(png == platform::ReadFileBytes(stored + name)) << "the drawing differs from " << name;
  }
  // Twenty tiles at eight frames a tile: round the world and back where it began.
  EXPECT_EQ(hero.X, 9);
  EXPECT_EQ(map.ScrollX, 0);
  EXPECT_TRUE(crossedSeam);
  EXPECT_EQ(world.Event(3).Y, 8);
  EXPECT_EQ(world.Event(4).Y, 5);
}

}  // namespace
}  // namespace veldra
