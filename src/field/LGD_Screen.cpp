/*
 * Keeps the effects that cover the whole field screen (colour tint, flash, shake, weather and one
 * running animation) and works out what they look like on each frame. The Start, Show and Set
 * methods store a target with a frame count. Update then moves the current values one step, and
 * the draw methods only read most of them. Tone and flash reach a sheet through ApplyScreenColor,
 * which has to run before that sheet is drawn. Stored values stay as read from a save, so they are
 * limited where they are used. After a load, RestoreAnimation and ApplyWeatherPalette rebuild what
 * the chunks do not hold.
 */
#include "field/LGD_Screen.h"

#include <algorithm>
#include <cmath>

#include "data/LD_Animation.h"
#include "field/LGD_Character.h"
#include "game/GameRandom.h"

namespace veldra {

namespace {

// Scroll offsets wrap at one tile of weather, 320 by 160 pixels. The drops are drawn as a
// repeating tile of that size, so the wrap does not show.
constexpr int32_t kWeatherWidth = 5120;   // one screen width, in 1/16 pixel
constexpr int32_t kWeatherHeight = 2560;  // 160 pixels
// Rain and snow both move this many particles. DrawWeather shows 20, 60 or 100 of them by
// strength, so its highest count must not pass this.
constexpr int32_t kRainDrops = 100;
constexpr TRect kRainStreak{0, 0, 6, 24};
constexpr TRect kSnowFlake{0, 24, 2, 26};
constexpr TRect kFogTile{0, 0, 16, 16};
// The fog counters only matter modulo 8192 (every use of them repeats within
// it); keeping them there stops them from ever overflowing.
constexpr int32_t kFogCounterPeriod = 8192;

// Has to come before any clamp or rounding: a NaN passes through std::clamp, and casting it to an
// integer is undefined.
double finiteOr(double v, double def) { return std::isfinite(v) ? v : def; }

// Rounded to the nearest integer, ties to even, within lo..hi.
int32_t roundWithin(double v, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, double(lo), double(hi))));
}

int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The % operator keeps the sign of its left side, so the period is added and the remainder taken
// again: wrap(-6, 2560) gives 2554.
int32_t wrap(int64_t v, int32_t period) { return static_cast<int32_t>(((v % period) + period) % period); }

// A step of v toward t that lands on it after `framesLeft` + 1 such steps.
double glide(double v, double t, int32_t framesLeft) { return v + (t - v) / (std::max(framesLeft, 0) + 1); }

}  // namespace

TLcfgScreen::TLcfgScreen() {
  // The falling streak, four rows per column from the top right down to the
  // left, and under it a 2 x 2 snow flake.
  weatherSheet_.Palette[1] = {255, 255, 255, 0};
  weatherSheet_.Transparent = true;
  // Four rows share a column: rows 0 to 3 set column 5 and rows 20 to 23 column 0, which fills the
  // 6 by 24 cell of kRainStreak.
  for (int32_t row = 0; row < 24; ++row) weatherSheet_.RowPointer(row)[5 - row / 4] = 1;
  for (int32_t row = 24; row < 26; ++row) weatherSheet_.RowPointer(row)[0] = weatherSheet_.RowPointer(row)[1] = 1;
  weatherSheet_.RebuildColorTable();
  // A cloudy tile of three shades, and under it the four sand grains.
  for (int32_t row = 0; row < 16; ++row)
    for (int32_t x = 0; x < 16; ++x) fogSheet_.RowPointer(row)[x] = static_cast<uint8_t>(Random(3) + 1);
  // Grain x is a column one pixel wide and two high with colour index 4 + x. The cloud above uses
  // indices 1 to 3, so ApplyWeatherPalette can colour the two apart.
  for (int32_t row = 16; row < 18; ++row)
    for (int32_t x = 0; x < 4; ++x) fogSheet_.RowPointer(row)[x] = static_cast<uint8_t>(4 + x);
  fogSheet_.RebuildColorTable();
  Clear();
}

// The ids tie each field to its chunk in a save, so a changed or reused id would read old saves
// into the wrong field. The loaded animation frames, the target pointer, the fog opacities and the
// particles have no chunk. An id not listed binds nothing.
void TLcfgScreen::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("TintRed", TintRed, 100);
    case 2: return var.BindInt("TintGreen", TintGreen, 100);
    case 3: return var.BindInt("TintBlue", TintBlue, 100);
    case 4: return var.BindInt("TintSaturation", TintSaturation, 100);
    case 11: return var.BindDouble("ToneRed", ToneRed, 100);
    case 12: return var.BindDouble("ToneGreen", ToneGreen, 100);
    case 13: return var.BindDouble("ToneBlue", ToneBlue, 100);
    case 14: return var.BindDouble("ToneSaturation", ToneSaturation, 100);
    case 15: return var.BindInt("TintFrames", TintFrames);
    case 20: return var.BindInt("FlashMode", FlashMode);
    case 21: return var.BindInt("FlashRed", FlashRed);
    case 22: return var.BindInt("FlashGreen", FlashGreen);
    case 23: return var.BindInt("FlashBlue", FlashBlue);
    case 24: return var.BindDouble("FlashLevel", FlashLevel);
    case 25: return var.BindInt("FlashFrames", FlashFrames);
    case 30: return var.BindInt("ShakeMode", ShakeMode);
    case 31: return var.BindInt("ShakePower", ShakePower);
    case 32: return var.BindInt("ShakeSpeed", ShakeSpeed);
    case 33: return var.BindInt("ShakeX", ShakeX);
    case 34: return var.BindInt("ShakeY", ShakeY);
    case 35: return var.BindInt("ShakeFrames", ShakeFrames);
    case 41: return var.BindInt("WeatherScrollX", WeatherScrollX);
    case 42: return var.BindInt("WeatherScrollY", WeatherScrollY);
    case 43: return var.BindInt("AnimationId", AnimationId);
    case 44: return var.BindInt("AnimationTarget", AnimationTarget);
    case 45: return var.BindInt("AnimationTick", AnimationTick);
    case 46: return var.BindByte("AnimationPlaying", AnimationPlaying);
    case 47: return var.BindByte("AnimationWholeScreen", AnimationWholeScreen);
    case 48: return var.BindInt("WeatherKind", WeatherKind);
    case 49: return var.BindInt("WeatherStrength", WeatherStrength);
  }
}

void TLcfgScreen::Clear() {
  TintRed = TintGreen = TintBlue = TintSaturation = 100;
  ToneRed = ToneGreen = ToneBlue = ToneSaturation = 100;
  TintFrames = 0;
  FlashMode = FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = 0;
  FlashFrames = 0;
  ShakeMode = ShakePower = ShakeSpeed = ShakeX = ShakeY = ShakeFrames = 0;
  WeatherScrollX = WeatherScrollY = 0;
  AnimationId = AnimationTarget = AnimationTick = 0;
  AnimationPlaying = AnimationWholeScreen = 0;
  animation_.Clear();
  animationTarget_ = nullptr;
  WeatherKind = WeatherStrength = 0;
  FlashRepeatLevel = 0;
  FlashRepeatFrames = 0;
  FogOpacity1 = FogOpacity2 = 0;
  // Particles count from 1. Random lives keep the drops from starting and ending in step.
  for (int32_t i = 1; i <= kParticleCount; ++i) {
    TParticle& p = Particles[static_cast<size_t>(i)];
    p = {};
    p.Life = Random(40);
    p.X = Random(320);
    p.Y = Random(160);
  }
}

// With 0 frames the tone changes at once, without waiting for an Update. Otherwise only the target
// is set and Update glides there from the present tone, even when another tint was still under
// way.
void TLcfgScreen::StartTint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TintRed = red;
  TintGreen = green;
  TintBlue = blue;
  TintSaturation = saturation;
  TintFrames = frames;
  if (frames == 0) {
    ToneRed = red;
    ToneGreen = green;
    ToneBlue = blue;
    ToneSaturation = saturation;
  }
}

// Level and frames are stored twice because Update wears down the first pair; mode 1 starts again
// from the second. With 0 frames the flash stays at full level until the next Update.
void TLcfgScreen::StartFlash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames, int32_t mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
  FlashRepeatLevel = level;
  FlashRepeatFrames = frames;
  FlashMode = mode;
}

// Any mode but 1 prevents a restart, and 0 frames make the next Update take the whole remaining
// level away.
void TLcfgScreen::StopFlash() {
  FlashMode = 2;
  FlashFrames = 0;
}

void TLcfgScreen::StartShake(int32_t power, int32_t speed, int32_t frames, int32_t mode) {
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = frames;
  ShakeMode = mode;
}

// Both fields must be set first, as ApplyWeatherPalette reads them.
void TLcfgScreen::SetWeather(int32_t kind, int32_t strength) {
  WeatherKind = kind;
  WeatherStrength = strength;
  ApplyWeatherPalette();
}

// The stored strength may be any number. The limit keeps the opacity tables and the particle
// counts in DrawWeather within their arrays.
int32_t TLcfgScreen::strength() const { return std::clamp(WeatherStrength, 0, 2); }

void TLcfgScreen::ApplyWeatherPalette() {
  static constexpr std::array<int32_t, 3> kLayer1{32, 64, 96}, kLayer2{64, 80, 160};
  TPalette& palette = fogSheet_.Palette;
  if (WeatherKind == wkFog) {
    palette[1] = {255, 255, 255, 0};
    palette[2] = {240, 240, 240, 0};
    palette[3] = {230, 230, 230, 0};
  } else if (WeatherKind == wkSandstorm) {
    palette[1] = {240, 240, 180, 0};
    palette[2] = {230, 230, 170, 0};
    palette[3] = {220, 220, 160, 0};
    palette[4] = {255, 255, 240, 0};
    palette[5] = {255, 255, 32, 0};
    palette[6] = {255, 180, 32, 0};
    palette[7] = {255, 32, 32, 0};
  } else {
    // Rain and snow use the other sheet, so the fog colours and opacities stay as they were.
    return;
  }
  FogOpacity1 = kLayer1[static_cast<size_t>(strength())];
  FogOpacity2 = kLayer2[static_cast<size_t>(strength())];
  // Needed after the palette entries change, as in the constructor.
  fogSheet_.RebuildColorTable();
}

void TLcfgScreen::Update() {
  // The counters go down first, so that the step with 0 frames left is the one that lands on the
  // target.
  if (TintFrames > 0) --TintFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // For example, a tone of 100 going to 0 in 4 frames becomes 75, 50, 25 and 0, dividing the rest
  // by 4, 3, 2 and 1. With no frames left the tone simply stays on its target.
  ToneRed = glide(finiteOr(ToneRed, 100), TintRed, TintFrames);
  ToneGreen = glide(finiteOr(ToneGreen, 100), TintGreen, TintFrames);
  ToneBlue = glide(finiteOr(ToneBlue, 100), TintBlue, TintFrames);
  ToneSaturation = glide(finiteOr(ToneSaturation, 100), TintSaturation, TintFrames);

  const double level = finiteOr(FlashLevel, 0);
  // Fades evenly to nothing: level 20 over 4 frames gives 15, 10, 5 and 0.
  FlashLevel = level - level / (std::max(FlashFrames, 0) + 1);
  // The restart falls in the same Update that reaches 0, so a repeating flash goes from its last
  // step straight back to full. With 0 repeat frames it holds at full level.
  if (FlashFrames <= 0 && FlashMode == 1) {
    FlashLevel = FlashRepeatLevel;
    FlashFrames = FlashRepeatFrames;
  }

  if (ShakeFrames <= 0) {
    ShakeX = ShakeY = 0;
  } else {
    // Widened to 64 bits because power and speed come from the save unchecked and their product
    // could overflow 32 bits.
    const int64_t f = ShakeFrames, p = ShakePower, s = ShakeSpeed;
    // The angle is taken modulo 256 in unsigned arithmetic: no overflow, never negative.
    const auto angle = static_cast<uint8_t>(static_cast<uint64_t>(f) * static_cast<uint64_t>(s + 2) * 4u);
    const double target = Sin256(angle) * (2.0 * static_cast<double>(p) + 1);
    const int64_t e = static_cast<int64_t>(std::clamp(target, -2147483648.0, 2147483647.0));
    const int64_t g = p * s / 4;
    // ShakeX follows the sine target but moves at most g + 1 pixels a frame. With power 4 and
    // speed 4 the target swings between -9 and 9 and a step is at most 5.
    ShakeX = clampToInt(std::max<int64_t>(int64_t{ShakeX} - g - 1, std::min<int64_t>(int64_t{ShakeX} + g + 1, e)));
    ShakeY = 0;
  }

  // Comes after the fading above: the animation sets a flash of 0 frames, which must last until
  // the next Update. Run earlier, it would be wiped out before it was drawn.
  updateAnimation();
  updateParticles();
}

// Only the address of the target is kept, so the character must outlive the playing animation. The
// ids are stored beside it because they can be saved and the pointer cannot.
void TLcfgScreen::ShowAnimation(const TLcfAnimationItem& animation, bool mirrored, int32_t targetId,
                                TLcfgCharacter& target, bool wholeScreen) {
  AnimationId = animation.Id;
  AnimationTarget = targetId;
  AnimationTick = 0;
  animation_.Load(animation, mirrored, false);
  animationTarget_ = &target;
  AnimationPlaying = 1;
  AnimationWholeScreen = wholeScreen ? 1 : 0;
}

// Turns the saved ids back into a loaded animation and a target. The tick stays as read, so
// playing goes on where it stopped. An unknown animation, or a null from `resolve`, ends it. The
// chunks hold no mirror flag, so it is loaded unmirrored.
void TLcfgScreen::RestoreAnimation(const TLcfAnimation& animations,
                                   const std::function<TLcfgCharacter*(int32_t)>& resolve) {
  // Dropped first, since a pointer from before the load may refer to a character that is gone.
  animationTarget_ = nullptr;
  if (!AnimationPlaying) return;
  const TLcfAnimationItem* animation = AnimationId > 0 ? animations.Find(AnimationId) : nullptr;
  TLcfgCharacter* target = animation ? resolve(AnimationTarget) : nullptr;
  if (!target) {
    EndAnimation();
    return;
  }
  animation_.Load(*animation, false, false);
  animationTarget_ = target;
}

void TLcfgScreen::EndAnimation() {
  AnimationPlaying = 0;
  animationTarget_ = nullptr;
}

void TLcfgScreen::updateAnimation() {
  if (!AnimationPlaying) return;
  // True when the playing flag was read from a save and RestoreAnimation has not run.
  if (!animation_.Loaded() || !animationTarget_) {
    EndAnimation();
    return;
  }
  AnimationTick = AnimationTick < INT32_MAX ? AnimationTick + 1 : AnimationTick;
  // Each frame lasts two ticks. With 3 frames, ticks 1 to 5 play and tick 6 ends the animation.
  if (int64_t{AnimationTick} >= 2 * int64_t{animation_.FrameCount()}) {
    AnimationPlaying = 0;
    return;
  }
  const int32_t frame = AnimationTick / 2;
  const TAnimationFlash screen = animation_.ScreenFlash(frame), target = animation_.TargetFlash(frame);
  // Set anew on every tick, which replaces any other flash, a repeating one included.
  StartFlash(screen.Red, screen.Green, screen.Blue, screen.Strength, 0, 0);
  animationTarget_->Flash(target.Red, target.Green, target.Blue, target.Strength, 0);
  // Odd ticks only, so that a frame's sounds start once and not on both of its ticks.
  if (AnimationTick % 2 == 1) animation_.PlaySoundsOf(frame);
}

void TLcfgScreen::DrawAnimation(TNimbusBoard& board) {
  if (!AnimationPlaying || !animation_.Loaded()) return;
  const int32_t frame = AnimationTick / 2;
  // Done before each draw, as tone and flash may have changed since the last one.
  ApplyScreenColor(animation_.Cells());
  ApplyScreenColor(animation_.MirroredCells());
  // Saved offsets are used as read: the sums are kept within range.
  auto draw = [&](int64_t x, int64_t y) { animation_.DrawFrame(board, clampToInt(x), clampToInt(y), frame); };
  if (AnimationWholeScreen) {
    // Twelve copies moving with the map, as the weather does.
    for (int64_t j = -1; j <= 1; ++j)
      for (int64_t i = -1; i <= 2; ++i)
        draw(WeatherScrollX / 16 + j * 320 + ShakeX, WeatherScrollY / 16 + i * 160 + ShakeY);
  } else if (animation_.Animation()->Placement == 1) {
    draw(int64_t{160} + ShakeX, int64_t{120} + ShakeY);
  } else if (animationTarget_) {
    static constexpr int32_t kAnchorRise[] = {24, 12, 0};
    // Anchor 0 draws 24 pixels above the target's position, 1 draws 12 above, and 2 or more
    // exactly on it.
    const int32_t rise = kAnchorRise[std::min<uint8_t>(animation_.Animation()->Anchor, 2)];
    draw(int64_t{animationTarget_->ScreenX()} + ShakeX, int64_t{animationTarget_->ScreenY()} + ShakeY - rise);
  }
}

// A particle moves while Life is above 0, then waits for a random draw of 0 to start again, which
// spreads the restarts out. Fog has no case here: its two counters advance in DrawWeather.
void TLcfgScreen::updateParticles() {
  switch (WeatherKind) {
    case wkRain:
      for (int32_t i = 1; i <= kRainDrops; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          --p.X;
          // One pixel left and four down is the slope of the streak itself, so a drop slides along
          // its own line.
          p.Y += 4;
        } else if (Random(10) == 0) {
          p.Life = 12;
          p.X = Random(320);
          p.Y = Random(160);
        }
      }
      break;
    case wkSnow:
      for (int32_t i = 1; i <= kRainDrops; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          p.X -= Random(2);
          p.Y += Random(2) + 2;
        } else if (Random(20) == 0) {
          p.Life = 30;
          p.X = Random(320);
          p.Y = Random(160);
        }
      }
      break;
    case wkSandstorm:
      // Starts at 3 because the X of particles 1 and 2 holds the fog counters.
      for (int32_t i = 3; i <= kParticleCount; ++i) {
        TParticle& p = Particles[static_cast<size_t>(i)];
        if (p.Life > 0) {
          --p.Life;
          // The velocity is added to the drift and the drift to the position, so a grain speeds
          // up. A velocity of 0.5 gives drifts of 0.5, 1, 1.5 and 2, and so steps of 0, 1, 1 and 2
          // pixels.
          p.DriftX += p.VelocityX;
          p.DriftY += p.VelocityY;
          p.X += static_cast<int32_t>(p.DriftX);
          p.Y += static_cast<int32_t>(p.DriftY);
          p.Alpha += 2;
        } else if (Random(10) == 0) {
          // Angles 1 to 127 cover half a turn: the cosine goes either way while the sine stays
          // positive, so grains spread to both sides and downwards. With r 50, c 0.5 and s 0.8 a
          // grain starts at 210, 40 with velocity 1, 1.6.
          const double c = Cos256(static_cast<uint8_t>(Random(127) + 1));
          const double s = Sin256(static_cast<uint8_t>(Random(127) + 1));
          const int32_t r = Random(80) + 16;
          p.Life = 80;
          p.X = static_cast<int32_t>(r * c * 2) + 160;
          p.Y = static_cast<int32_t>(r * s);
          p.Alpha = 180;
          p.DriftX = p.DriftY = 0;
          p.VelocityX = 2 * c;
          p.VelocityY = 2 * s;
        }
      }
      break;
  }
}

void TLcfgScreen::DrawWeather(TNimbusBoard& board) {
  if (WeatherKind == wkRain || WeatherKind == wkSnow) {
    const bool rain = WeatherKind == wkRain;
    ApplyScreenColor(weatherSheet_);
    const int32_t count = strength() * 40 + 20;
    const int32_t lifetime = rain ? 12 : 30;
    const int32_t fade = strength() + (rain ? 5 : 7);
    const int32_t left = wrap(WeatherScrollX, kWeatherWidth) / 16 + ShakeX;
    const int32_t top = wrap(WeatherScrollY, kWeatherHeight) / 16 + ShakeY;
    for (int32_t i = 1; i <= count; ++i) {
      const TParticle& p = Particles[static_cast<size_t>(i)];
      // A change of weather can leave a longer life behind, such as 80 from a sandstorm. Such a
      // drop stays hidden until it has counted down into range, as its opacity comes from Life.
      if (p.Life < 1 || p.Life > lifetime) continue;
      // Drops fade as they age: rain at strength 1 starts at 12 * 6 = 72 and loses 6 a frame.
      weatherSheet_.Opacity = p.Life * fade;
      // Tiled over the screen so that the drops cover it wherever the map has scrolled to.
      for (int32_t k = -1; k <= 1; ++k)
        for (int32_t j = -1; j <= 2; ++j)
          board.DrawSheet(left + k * 320 + p.X, top + j * 160 + p.Y, rain ? kRainStreak : kSnowFlake, weatherSheet_);
    }
    return;
  }
  if (WeatherKind != wkFog && WeatherKind != wkSandstorm) return;

  ApplyScreenColor(fogSheet_);
  // The fog keeps its drift in the X of two particles that rain and snow also move. Wrapping
  // clears up negative leftovers, so the remainders below are never negative. The counters advance
  // per draw, not per Update.
  int32_t& c1 = Particles[1].X;
  int32_t& c2 = Particles[2].X;
  c1 = wrap(int64_t{c1} + 1, kFogCounterPeriod);
  c2 = wrap(int64_t{c2} + 1, kFogCounterPeriod);
  // c1 / 32 runs from 0 to 255, one full swing of up to 8 pixels either way in 8192 draws.
  const int32_t sway = static_cast<int32_t>(Sin256(static_cast<uint8_t>(c1 / 32)) * 8);
  // The first layer drifts right a pixel every 4 draws, the second left a pixel every 8. Both
  // offsets repeat after 16 pixels, the tile size, so no jump shows.
  fogSheet_.Opacity = FogOpacity1;
  for (int32_t i = 0; i <= 14; ++i)
    for (int32_t j = -16; j <= 19; ++j) board.DrawSheet(16 * j + ShakeX + (c1 / 4) % 16, 16 * i + ShakeY, kFogTile, fogSheet_);
  fogSheet_.Opacity = FogOpacity2;
  for (int32_t i = -16; i <= 15; ++i)
    for (int32_t j = 0; j <= 20; ++j)
      board.DrawSheet(16 * j + ShakeX - (c2 / 8) % 16, 16 * i + ShakeY + sway - 4, kFogTile, fogSheet_);

  if (WeatherKind != wkSandstorm) return;
  // Draws up to particle 127, 191 or 255 by strength.
  for (int32_t i = 3; i <= strength() * 64 + 127; ++i) {
    const TParticle& p = Particles[static_cast<size_t>(i)];
    // A grain gains 2 a frame from 180 and would reach 340 by the end of its 80 frames.
    fogSheet_.Opacity = std::min(255, p.Alpha);
    board.DrawSheet(p.X + ShakeX, p.Y + ShakeY, {i % 4, 16, i % 4 + 1, 18}, fogSheet_);
  }
}

// The weather is shifted against or along the map's move in 1/16 pixel: down and right subtract,
// up and left add. The sum is made in 64 bits, as the stored offset may be any number.
void TLcfgScreen::ScrolledDown(int32_t delta) { WeatherScrollY = wrap(int64_t{WeatherScrollY} - delta, kWeatherHeight); }
void TLcfgScreen::ScrolledUp(int32_t delta) { WeatherScrollY = wrap(int64_t{WeatherScrollY} + delta, kWeatherHeight); }
void TLcfgScreen::ScrolledLeft(int32_t delta) { WeatherScrollX = wrap(int64_t{WeatherScrollX} + delta, kWeatherWidth); }
void TLcfgScreen::ScrolledRight(int32_t delta) { WeatherScrollX = wrap(int64_t{WeatherScrollX} - delta, kWeatherWidth); }

// The getters round a copy for drawing; the stored double keeps its fraction, which the next glide
// step continues from.
int32_t TLcfgScreen::ToneRedNow() const { return roundWithin(finiteOr(ToneRed, 100), 0, 200); }
int32_t TLcfgScreen::ToneGreenNow() const { return roundWithin(finiteOr(ToneGreen, 100), 0, 200); }
int32_t TLcfgScreen::ToneBlueNow() const { return roundWithin(finiteOr(ToneBlue, 100), 0, 200); }
int32_t TLcfgScreen::ToneSaturationNow() const { return roundWithin(finiteOr(ToneSaturation, 100), 0, 200); }
int32_t TLcfgScreen::FlashLevelNow() const { return roundWithin(finiteOr(FlashLevel, 0), 0, 32); }

void TLcfgScreen::ApplyScreenColor(TNimbusSheet& sheet) const {
  sheet.ScreenColor.SetColor(ToneRedNow(), ToneGreenNow(), ToneBlueNow(), ToneSaturationNow(), FlashRed, FlashGreen,
                             FlashBlue, FlashLevelNow(), true);
}

}  // namespace veldra
