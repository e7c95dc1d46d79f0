// The screen effects: tone, flash and shake over time, the weather particles
// and their drawing (compared with stored pictures at fixed frames), the map's
// scroll moving the weather, and stored values that are out of range.
#include "field/LGD_Screen.h"

#include <cmath>
#include <limits>

#include "field/FieldPictures.h"
#include "game/GameRandom.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

// The landscape as the field draws a map: with the screen colour, moved by the shake.
void drawScene(TLcfgScreen& screen, TNimbusBoard& board) {
  static TNimbusSheet landscape;
  if (landscape.Width() == 0) {
    landscape.AutoSize = true;
    landscape.LoadFromBitmap(test::Landscape());
  }
  board.Clear();
  screen.ApplyScreenColor(landscape);
  board.DrawSheet(screen.ShakeX, screen.ShakeY, landscape.Bounds(), landscape);
  screen.DrawWeather(board);
}

TEST(Screen, ToneChangesInEqualStepsAndLandsOnItsTarget) {
  TLcfgScreen screen;
  screen.StartTint(160, 40, 100, 0, 0);
  EXPECT_EQ(screen.ToneRedNow(), 160);  // 0 frames: at once
  EXPECT_EQ(screen.ToneSaturationNow(), 0);

  screen.StartTint(100, 100, 100, 100, 30);
  for (int32_t frame = 1; frame <= 30; ++frame) {
    screen.Update();
    if (frame == 15) EXPECT_EQ(screen.ToneRedNow(), 130);
    if (frame < 30) EXPECT_NE(screen.ToneRed, 100.0) << frame;
  }
  EXPECT_EQ(screen.ToneRed, 100.0);
  EXPECT_EQ(screen.ToneGreen, 100.0);
  EXPECT_EQ(screen.ToneSaturation, 100.0);
}

TEST(Screen, FlashFadesOverItsFramesAndARepeatingFlashStartsAgain) {
  TLcfgScreen screen;
  screen.StartFlash(31, 0, 0, 31, 6, 0);
  for (int32_t frame = 1; frame <= 6; ++frame) {
    screen.Update();
    EXPECT_NEAR(screen.FlashLevel, 31.0 * (6 - frame) / 6, 1e-9) << frame;
  }
  screen.StartFlash(31, 0, 0, 31, 6, 1);
  for (int32_t frame = 1; frame <= 6; ++frame) screen.Update();
  EXPECT_EQ(screen.FlashLevelNow(), 31);  // faded, and at once full again
  EXPECT_EQ(screen.FlashFrames, 6);

  // A repeating flash of 0 frames stays at full strength until it is stopped,
  // and the stop shows at the next update.
  screen.StartFlash(10, 20, 30, 25, 0, 1);
  for (int32_t frame = 1; frame <= 10; ++frame) screen.Update();
  EXPECT_EQ(screen.FlashLevelNow(), 25);
  screen.StopFlash();
  EXPECT_EQ(screen.FlashLevelNow(), 25);
  screen.Update();
  EXPECT_EQ(screen.FlashLevelNow(), 0);
}

TEST(Screen, ShakeMovesTowardItsTargetAtMostItsStepAFrame) {
  TLcfgScreen screen;
  screen.StartShake(5, 5, 600, 0);
  int32_t last = 0, widest = 0;
  for (int32_t frame = 0; frame < 300; ++frame) {
    screen.Update();
    EXPECT_LE(std::abs(screen.ShakeX - last), 7);  // 5 * 5 div 4 + 1
    EXPECT_LE(std::abs(screen.ShakeX), 11);
    EXPECT_EQ(screen.ShakeY, 0);
    widest = std::max(widest, std::abs(screen.ShakeX));
    last = screen.ShakeX;
  }
  EXPECT_GE(widest, 8);
  screen.StopShake();
  EXPECT_EQ(screen.ShakeX, last);  // not before the next update
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);
}

TEST(Screen, RainAndSnowMoveWithTheMapAndWrapAround) {
  TLcfgScreen screen;
  screen.ScrolledRight(16 * 16);
  EXPECT_EQ(screen.WeatherScrollX, 5120 - 256);
  screen.ScrolledLeft(300);
  EXPECT_EQ(screen.WeatherScrollX, 44);
  screen.ScrolledDown(100);
  EXPECT_EQ(screen.WeatherScrollY, 2460);
  screen.ScrolledUp(200);
  EXPECT_EQ(screen.WeatherScrollY, 100);
}

TEST(Screen, FogOpacitiesFollowTheStrengthAndTheSaveLoaderCanApplyThemAgain) {
  const struct {
    int32_t Kind, Strength, Layer1, Layer2;
  } cases[] = {{3, 0, 32, 64}, {3, 1, 64, 80}, {4, 2, 96, 160}, {4, 9, 96, 160}, {3, -4, 32, 64}};
  for (const auto& c : cases) {
    TLcfgScreen screen;
    screen.SetWeather(c.Kind, c.Strength);
    EXPECT_EQ(screen.FogOpacity1, c.Layer1) << c.Kind << "/" << c.Strength;
    EXPECT_EQ(screen.FogOpacity2, c.Layer2);
    // As read from a save: the record does not hold them.
    TLcfgScreen loaded;
    test::LoadBytes(loaded, test::SavedBytes(screen));
    EXPECT_EQ(loaded.FogOpacity1, 0);
    loaded.ApplyWeatherPalette();
    EXPECT_EQ(loaded.FogOpacity1, c.Layer1);
    EXPECT_EQ(loaded.FogSheet().Palette[1], screen.FogSheet().Palette[1]);
  }
}

TEST(Screen, TheRecordWritesBackByteForByte) {
  TLcfgScreen screen;
  screen.StartTint(150, 80, 60, 40, 30);
  screen.StartFlash(31, 10, 0, 20, 12, 1);
  screen.StartShake(4, 6, 65535, 1);
  screen.SetWeather(2, 1);
  for (int32_t frame = 0; frame < 7; ++frame) screen.Update();
  screen.ScrolledRight(123);
  screen.AnimationId = 3;
  screen.AnimationTarget = 10001;
  const std::vector<uint8_t> bytes = test::SavedBytes(screen);
  TLcfgScreen loaded;
  test::LoadBytes(loaded, bytes);
  EXPECT_EQ(test::SavedBytes(loaded), bytes);
  EXPECT_EQ(loaded.ToneRed, screen.ToneRed);
  EXPECT_EQ(loaded.ShakeX, screen.ShakeX);
  EXPECT_EQ(loaded.WeatherKind, 2);
}

// Values a damaged or hand-made save may hold: negative frame counts, doubles
// that are not numbers, strengths and levels beyond their tables, a shake
// whose angle overflows. Each is limited where it is used; the record keeps them.
TEST(Screen, OutOfRangeStoredValuesAreLimitedWhereUsed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TLcfgScreen screen;
  screen.TintRed = 150;
  screen.TintFrames = -1;
  screen.FlashFrames = -1;
  screen.FlashLevel = 20;
  screen.ToneGreen = nan;
  screen.ToneBlue = inf;
  const std::vector<uint8_t> stored = test::SavedBytes(screen);
  TLcfgScreen loaded;
  test::LoadBytes(loaded, stored);
  EXPECT_EQ(test::SavedBytes(loaded), stored);  // kept as read
  EXPECT_EQ(loaded.ToneGreenNow(), 100);         // the default where it is used
  EXPECT_EQ(loaded.ToneBlueNow(), 100);
  loaded.Update();
  EXPECT_EQ(loaded.ToneRed, 150.0);  // -1 frames acts as 0: at the target, no division by zero
  EXPECT_EQ(loaded.ToneGreen, 100.0);
  EXPECT_EQ(loaded.ToneBlue, 100.0);
  EXPECT_EQ(loaded.FlashLevel, 0.0);

  screen.FlashLevel = 1e12;
  EXPECT_EQ(screen.FlashLevelNow(), 32);
  screen.FlashLevel = nan;
  EXPECT_EQ(screen.FlashLevelNow(), 0);
  screen.ToneRed = -1e300;
  EXPECT_EQ(screen.ToneRedNow(), 0);

  // A shake whose f * (s + 2) * 4 overflows, with a power whose 2p + 1 does.
  screen.StartShake(INT32_MAX, INT32_MAX - 1, INT32_MAX, 0);
  for (int32_t frame = 0; frame < 5; ++frame) screen.Update();
  screen.StartShake(-INT32_MAX, INT32_MIN, 3, 0);
  for (int32_t frame = 0; frame < 5; ++frame) screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);

  // Weather strengths beyond the table draw as the strongest or weakest; a
  // scroll out of its range is taken modulo the screen.
  TNimbusBoard board(320, 240);
  for (int32_t kind = 0; kind <= 6; ++kind)
    for (int32_t strength : {-5, 3, 1000}) {
      screen.SetWeather(kind, strength);
      screen.WeatherScrollX = INT32_MIN;
      screen.WeatherScrollY = INT32_MAX;
      for (int32_t frame = 0; frame < 3; ++frame) screen.Update();
      drawScene(screen, board);
    }
}

// Each effect at a fixed frame, from a fixed seed, against its stored picture.
TEST(Screen, EffectsAndWeathersDrawAsStored) {
  const struct {
    const char* Name;
    void (*Start)(TLcfgScreen&);
    int32_t Frames;
  } cases[] = {
      {"screen-tone-dusk", [](TLcfgScreen& s) { s.StartTint(130, 80, 70, 60, 30); }, 15},
      {"screen-tone-grey", [](TLcfgScreen& s) { s.StartTint(100, 100, 100, 0, 0); }, 1},
      {"screen-flash", [](TLcfgScreen& s) { s.StartFlash(31, 31, 10, 31, 12, 0); }, 4},
      {"screen-shake", [](TLcfgScreen& s) { s.StartShake(9, 7, 60, 0); }, 5},
      {"screen-rain", [](TLcfgScreen& s) { s.SetWeather(1, 2); }, 40},
      {"screen-rain-weak", [](TLcfgScreen& s) { s.SetWeather(1, 0); }, 40},
      {"screen-snow", [](TLcfgScreen& s) { s.SetWeather(2, 1); }, 60},
      {"screen-fog", [](TLcfgScreen& s) { s.SetWeather(3, 2); }, 20},
      {"screen-sandstorm", [](TLcfgScreen& s) { s.SetWeather(4, 1); }, 50},
      // The weather takes the screen's tone and flash, and the shake.
      {"screen-rain-dusk-shaking",
       [](TLcfgScreen& s) {
         s.SetWeather(1, 1);
         s.StartTint(120, 70, 90, 80, 0);
         s.StartShake(6, 9, 100, 0);
       },
       30},
  };
  TNimbusBoard board(320, 240);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    SeedRandom(25);
    TLcfgScreen screen;
    c.Start(screen);
    for (int32_t frame = 0; frame < c.Frames; ++frame) {
      screen.Update();
      // The fog counts its drifts by the frames drawn.
      if (frame + 1 < c.Frames) drawScene(screen, board);
    }
    drawScene(screen, board);
    test::ExpectStoredPicture(board, std::string(c.Name) + ".png");
  }
}

TEST(Screen, WeakRainDrawsTwentyDropsButAllHundredKeepFalling) {
  SeedRandom(3);
  TLcfgScreen screen;
  screen.SetWeather(1, 0);
  for (int32_t i = 1; i <= 100; ++i) screen.Particles[static_cast<size_t>(i)] = {i <= 20 ? 0 : 5, 100, 50, 0};
  screen.Update();
  for (int32_t i = 21; i <= 100; ++i) EXPECT_EQ(screen.Particles[static_cast<size_t>(i)].Y, 54) << i;
  for (int32_t i = 1; i <= 20; ++i) screen.Particles[static_cast<size_t>(i)].Life = 0;
  TNimbusBoard board(320, 240);
  board.Clear();
  screen.DrawWeather(board);
  for (int32_t y = 0; y < 240; ++y)
    for (int32_t x = 0; x < 320; ++x) ASSERT_EQ(board.Row(y)[x], 0) << x << "," << y;
}

}  // namespace
}  // namespace veldra
