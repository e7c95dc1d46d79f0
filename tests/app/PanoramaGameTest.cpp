// A real game's map with a 256-colour panorama, played by the headless
// program: the picture shows behind the see-through tiles at the offset the
// map's scroll gives it, and follows the map as the hero walks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/SaveData.h"
#include "engine/NimbusDraw.h"
#include "field/LGD_Panorama.h"
#include "support/HeadlessGame.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

using test::TNoKeys;

// The share of the screen's pixels that are the panorama's at its offset.
double panoramaShare(TLcfgPanorama& panorama, const TNimbusBoard& screen) {
  TNimbusBoard alone(320, 240);
  alone.Clear();
  for (int32_t y = 0; y < 240; y += 16)
    for (int32_t x = 0; x < 320; x += 16) panorama.DrawCell(alone, x, y, 0, 0);
  int32_t same = 0;
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) same += screen.Row(y)[x] == alone.Row(y)[x] ? 1 : 0;
  return same / (320.0 * 240.0);
}

// Map 19 of "you-may-not": 60 x 15 tiles of walkway over "walkwayParallax"
// (720 x 240, paletted), which follows the map sideways.
TEST(PanoramaGame, ARealMapsPanoramaShowsBehindItsTilesAndFollowsTheMap) {
  VELDRA_REQUIRE_FIXTURES();
  const std::string folder = test::FixtureGamesFolder() + "you-may-not/";
  if (!std::filesystem::exists(folder + "Map0019.lmu")) GTEST_SKIP() << "you-may-not has no map 19 here";
  test::TempFolder package;
  setenv("VELDRA_RTP", package.Path().c_str(), 1);
  {
    TNoKeys keys;
    test::THeadlessGame game(folder, keys);
    TFormLcfGameMain& form = *game.Form;
    TLcfgSaveData& save = *form.SaveData;
    save.NewGame(*form.MapTree);
    save.Hero.SetPosition(19, 10, 8);
    GameSystem().Scene = kSceneField;
    for (int32_t i = 0; i < 40; ++i) ASSERT_TRUE(form.RunFrame(true));
    ASSERT_EQ(form.Map->Id, 19);
    TLcfgPanorama& panorama = save.Panorama;
    ASSERT_EQ(panorama.PictureWidth, 720);
    ASSERT_EQ(panorama.PictureHeight, 240);
    // a = 640 pixels of map beyond the screen, c = 400 the picture may move.
    EXPECT_EQ(panorama.OffsetX, 400 * save.Map.ScrollX * 2 / 640);
    EXPECT_GT(panoramaShare(panorama, form.NimbusDraw->ScreenBoard), 0.5);

    // Farther along the map, farther into the picture.
    save.Hero.SetPosition(19, 40, 8);
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(form.RunFrame(true));
    EXPECT_EQ(save.Map.ScrollX, 40 * 256 - 2304);
    EXPECT_EQ(panorama.OffsetX, 400 * save.Map.ScrollX * 2 / 640);
    EXPECT_GT(panoramaShare(panorama, form.NimbusDraw->ScreenBoard), 0.5);
  }
  unsetenv("VELDRA_RTP");
}

}  // namespace
}  // namespace veldra
