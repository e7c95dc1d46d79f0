// The commands of the screen: tint, flash, shake, weather, the pictures and the
// battle animation shown on the map.
#include <algorithm>
#include <cstdio>
#include <set>

#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// Times in tenths of a second become frames.
int32_t framesOf(int32_t tenths) { return static_cast<int32_t>(std::clamp<int64_t>(int64_t{tenths} * 6, INT32_MIN, INT32_MAX)); }

// The picture's centre: given directly (source 0) or held in two variables.
void pictureCentre(const TLcfEventScriptLine& line, int32_t& x, int32_t& y) {
  x = line.GetParam(2);
  y = line.GetParam(3);
  if (line.GetParam(1) == 1) {
    const TLcfgSystem& system = FieldWorld().System();
    x = system.GetVariable(x);
    y = system.GetVariable(y);
  }
}

// The slot a picture command names; null, noted once on standard error, for
// an id without a slot: games made for more slots go on without those pictures.
TLcfgPictureItem* pictureSlot(int32_t id) {
  if (id >= 1 && id <= kPictureSlotCount) return &FieldWorld().Pictures().Item(id);
  static std::set<int32_t> told;
  if (told.insert(id).second)
    std::fprintf(stderr, "veldra: picture %d has no slot (1 to %d): its commands are passed over\n", id,
                 kPictureSlotCount);
  return nullptr;
}

}  // namespace

bool TLcfgBaseScripter::executeScreenCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgScreen& screen = world.Screen();
  // A command that waits for its effect waits at least one frame.
  auto waitFor = [&](int32_t frames, bool wait) {
    if (wait) WaitFrames = std::max(1, frames);
  };
  switch (line.Code) {
    case scTintScreen: {
      const int32_t frames = framesOf(line.GetParam(4));
      screen.StartTint(line.GetParam(0), line.GetParam(1), line.GetParam(2), line.GetParam(3), frames);
      waitFor(frames, line.GetParam(5) != 0);
      return true;
    }
    case scFlashScreen: {
      const int32_t mode = line.ParamCount() >= 7 ? line.GetParam(6) : 0;
      const int32_t frames = framesOf(line.GetParam(4));
      if (mode == 2) {
        screen.StopFlash();
      } else if (mode == 0 || mode == 1) {
        screen.StartFlash(line.GetParam(0), line.GetParam(1), line.GetParam(2), line.GetParam(3), frames, mode);
        // A repeating flash never ends by itself: the script goes on at once.
        if (mode == 0) waitFor(frames, line.GetParam(5) != 0);
      }
      return true;
    }
    case scShakeScreen: {
      const int32_t mode = line.ParamCount() >= 5 ? line.GetParam(4) : 0;
      const int32_t frames = framesOf(line.GetParam(2));
      if (mode == 0) {
        screen.StartShake(line.GetParam(0), line.GetParam(1), frames, 0);
        waitFor(frames, line.GetParam(3) != 0);
      } else if (mode == 1) {
        screen.StartShake(line.GetParam(0), line.GetParam(1), 65535, 1);
      } else if (mode == 2) {
        screen.StopShake();
      }
      return true;
    }
    case scSetWeather: screen.SetWeather(line.GetParam(0), line.GetParam(1)); return true;
    case scShowBattleAnimation: {
      const TLcfAnimationItem& animation = GameDataBase().Animations.Get(line.GetParam(0));
      int32_t targetId = line.GetParam(1);
      TLcfgCharacter& target = ResolveCharacter(targetId, frame);
      // Saved by the event's own id: the running event is not known when a save is read.
      if (targetId == kThisEventCharacter) targetId = frame.EventId;
      screen.ShowAnimation(animation, false, targetId, target, line.GetParam(3) != 0);
      waitFor(animation.FrameCount() * 2, line.GetParam(2) != 0);
      return true;
    }
    case scShowPicture: {
      TLcfgPictureItem* picture = pictureSlot(line.GetParam(0));
      if (!picture) return true;
      int32_t x = 0, y = 0;
      pictureCentre(line, x, y);
      const int32_t bottom = line.ParamCount() > 15 ? line.GetParam(14) : line.GetParam(6);
      picture->Show(line.String, x, y, line.GetParam(4) != 0, line.GetParam(5), line.GetParam(6), bottom,
                   line.GetParam(7) != 0, line.GetParam(8), line.GetParam(9), line.GetParam(10), line.GetParam(11),
                   line.GetParam(12), line.GetParam(13));
      return true;
    }
    case scMovePicture: {
      TLcfgPictureItem* picture = pictureSlot(line.GetParam(0));
      if (!picture) return true;
      int32_t x = 0, y = 0;
      pictureCentre(line, x, y);
      const int32_t bottom = line.ParamCount() > 16 ? line.GetParam(16) : line.GetParam(6);
      const int32_t frames = framesOf(line.GetParam(14));
      picture->Move(x, y, line.GetParam(5), line.GetParam(6), bottom, line.GetParam(8), line.GetParam(9),
                   line.GetParam(10), line.GetParam(11), line.GetParam(12), line.GetParam(13), frames);
      waitFor(frames, line.GetParam(15) != 0);
      return true;
    }
    case scErasePicture:
      if (TLcfgPictureItem* picture = pictureSlot(line.GetParam(0))) picture->Erase();
      return true;
  }
  return false;
}

}  // namespace veldra
