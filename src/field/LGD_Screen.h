// The screen-wide effects of the running game: the colour tone with its
// gradual change, the screen flash (once or repeating), the horizontal shake
// the weather (rain, snow, fog, sandstorm) with its particles, and the battle
// animation shown on the map. Tone, flash and shake are not drawn here: every
// sheet the map draws takes the tone and flash as its screen colour, and every
// position adds the shake. The weather and the map animation are drawn here.
// Saved as one record (the particles and the animation's picture are not saved).
//
// Stored values are kept as read, so that a save writes back byte for byte;
// what they drive is limited where they are used: negative frame counts act
// as 0, doubles that are not finite as their defaults, the weather strength as
// 0..2, the flash level as 0..32.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "data/Catalog.h"
#include "engine/NimbusSheet.h"
#include "game/GR_Animation.h"

namespace veldra {

class TLcfAnimation;
class TLcfAnimationItem;
class TLcfgCharacter;

class TLcfgScreen : public TCatalogBaseItem {
 public:
  static constexpr int32_t kParticleCount = 255;  // numbered 1..255
  enum TWeather : int32_t { wkNone, wkRain, wkSnow, wkFog, wkSandstorm };

  TLcfgScreen();
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The defaults; every particle starts at a random place and age.
  void Clear() override;

  // A tone change over `frames` frames; 0 frames changes the tone at once.
  void StartTint(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  // Mode 0 once, 1 repeating (starts again at full strength when it has faded).
  void StartFlash(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames, int32_t mode);
  // Ends at the next Update.
  void StopFlash();
  void StartShake(int32_t power, int32_t speed, int32_t frames, int32_t mode);
  void StopShake() { ShakeFrames = 0; }
  void SetWeather(int32_t kind, int32_t strength);
  // The fog sheet's colours and the fog opacities for the weather in force.
  void ApplyWeatherPalette();

  // Starts the battle animation on the map (replacing one that runs) on the
  // character `target` (its id `targetId`, as saved), resolved by the caller.
  void ShowAnimation(const TLcfAnimationItem& animation, bool mirrored, int32_t targetId, TLcfgCharacter& target,
                     bool wholeScreen);
  // After a save was read: the running animation's picture and target again.
  // An animation the database no longer has, or a target `resolve` does not
  // find (null), ends it: an old save still loads.
  void RestoreAnimation(const TLcfAnimation& animations, const std::function<TLcfgCharacter*(int32_t)>& resolve);
  // The map's characters are going (a teleport to another map, a new map):
  // the animation ends and lets go of its target.
  void EndAnimation();
  // The map's events are built anew: the target is let go of (a restored
  // save resolves it again; otherwise the animation ends at the next Update).
  void ForgetAnimationTarget() { animationTarget_ = nullptr; }
  TLcfgCharacter* AnimationTargetCharacter() const { return animationTarget_; }
  TLcfAnimationGraphic& AnimationGraphic() { return animation_; }

  // One frame: tone, flash, shake, the map animation, the weather particles.
  void Update();
  void DrawWeather(TNimbusBoard& board);
  // The map animation, above the map's characters (nothing when none runs).
  void DrawAnimation(TNimbusBoard& board);

  // The map moved by `delta` (1/16 pixel): rain and snow move with it.
  void ScrolledDown(int32_t delta);
  void ScrolledUp(int32_t delta);
  void ScrolledLeft(int32_t delta);
  void ScrolledRight(int32_t delta);

  // The values the drawing uses: rounded (ties to even) and within range.
  int32_t ToneRedNow() const;
  int32_t ToneGreenNow() const;
  int32_t ToneBlueNow() const;
  int32_t ToneSaturationNow() const;
  int32_t FlashLevelNow() const;
  // Gives the sheet the screen tone and flash.
  void ApplyScreenColor(TNimbusSheet& sheet) const;

  int32_t TintRed = 100, TintGreen = 100, TintBlue = 100, TintSaturation = 100;
  double ToneRed = 100, ToneGreen = 100, ToneBlue = 100, ToneSaturation = 100;
  int32_t TintFrames = 0;
  int32_t FlashMode = 0;  // 0 once, 1 repeating, 2 stopped
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  int32_t ShakeMode = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;
  int32_t ShakeFrames = 0;
  int32_t WeatherScrollX = 0;  // 1/16 pixel, 0..5119
  int32_t WeatherScrollY = 0;  // 1/16 pixel, 0..2559
  // The battle animation shown on the map: kept and saved here, played by the
  // battle animation player.
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationTick = 0;
  uint8_t AnimationPlaying = 0;
  uint8_t AnimationWholeScreen = 0;
  int32_t WeatherKind = 0;
  int32_t WeatherStrength = 0;

  // Not saved.
  double FlashRepeatLevel = 0;
  int32_t FlashRepeatFrames = 0;
  int32_t FogOpacity1 = 0, FogOpacity2 = 0;

  struct TParticle {
    int32_t Life = 0, X = 0, Y = 0, Alpha = 0;
    double DriftX = 0, DriftY = 0, VelocityX = 0, VelocityY = 0;
  };
  // Index 1..255; rain and snow use 1..100, the sandstorm 3..255, and the X of
  // 1 and 2 count the two fog layers' frames.
  std::array<TParticle, kParticleCount + 1> Particles{};

  TNimbusSheet& WeatherSheet() { return weatherSheet_; }
  TNimbusSheet& FogSheet() { return fogSheet_; }

 private:
  void updateParticles();
  void updateAnimation();
  int32_t strength() const;

  TLcfAnimationGraphic animation_;
  TLcfgCharacter* animationTarget_ = nullptr;

  TNimbusSheet weatherSheet_{6, 26};
  TNimbusSheet fogSheet_{16, 18};
};

}  // namespace veldra
