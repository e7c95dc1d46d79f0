// The commands of the map: teleports, placing and moving characters, the
// screen's erase and show, the map's look, music and sound.
#include <algorithm>
#include <vector>

#include "base/Errors.h"
#include "data/LD_Event.h"
#include "data/LD_System.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "game/LGD_System.h"
#include "game/ResourceLookup.h"
#include "input/MultiInput.h"
#include "platform/MovieDecoder.h"
#include "script/LGD_Scripter.h"
#include "sound/Chorale.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {

// The first parameter of a command's move route; those before it are its options.
constexpr int32_t kRouteStart = 4;

// A direction parameter (0 keep, 1 up, 2 right, 3 down, 4 left) onto a character.
void applyDirection(TLcfgCharacter& character, int32_t direction) {
  if (direction >= 1 && direction <= 4) character.Direction = static_cast<uint8_t>(direction - 1);
}

// x and y of a command: given directly (source 0) or held in two variables.
void readPosition(const TLcfEventScriptLine& line, int32_t source, int32_t first, int32_t& x, int32_t& y) {
  x = line.GetParam(first);
  y = line.GetParam(first + 1);
  if (source == 0) return;
  const TLcfgSystem& system = FieldWorld().System();
  x = system.GetVariable(x);
  y = system.GetVariable(y);
}

}  // namespace

bool TLcfgBaseScripter::executeMapCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  switch (line.Code) {
    case scTeleport:
      teleport(line.GetParam(0), line.GetParam(1), line.GetParam(2), line.GetParam(3));
      return true;
    case scMemorizeLocation: {
      const TLcfgCharacter& hero = world.Hero();
      system.SetVariable(line.GetParam(0), hero.MapId);
      system.SetVariable(line.GetParam(1), hero.X);
      system.SetVariable(line.GetParam(2), hero.Y);
      return true;
    }
    case scTeleportToVariables:
      teleport(system.GetVariable(line.GetParam(0)), system.GetVariable(line.GetParam(1)),
               system.GetVariable(line.GetParam(2)), line.GetParam(3));
      return true;
    case scRideVehicle: world.FieldHero().BoardOrLeave(); return true;
    case scSetVehicleLocation: setVehicleLocation(line); return true;
    case scSetEventLocation: setEventLocation(frame, line); return true;
    case scSwapEventLocations: swapEventLocations(frame, line); return true;
    case scEraseScreen: eraseOrShowScreen(line, false); return true;
    case scShowScreen: eraseOrShowScreen(line, true); return true;
    case scSetHeroTransparency: world.Hero().SetHidden(line.GetParam(0) == 0); return true;
    case scFlashEvent: {
      const int32_t frames = line.GetParam(5) * 6;
      ResolveCharacter(line.GetParam(0), frame)
          .Flash(line.GetParam(1), line.GetParam(2), line.GetParam(3), line.GetParam(4), frames);
      if (line.GetParam(6) != 0) WaitFrames = std::max(1, frames);
      return true;
    }
    case scSetMoveRoute: setMoveRoute(frame, line); return true;
    case scWaitForAllMovement: WaitingForRoutes = 1; return true;
    case scStopAllMovement: {
      const TLcfgMap& map = world.MapState();
      for (int32_t i = 0; i < map.CharacterCount(); ++i)
        if (TLcfgCharacter* c = map.CharacterAt(i)) c->EndForcedRoute();
      return true;
    }
    case scPlayMusic: {
      TLcfMusic music;
      music.FileName = line.String;
      music.FadeIn = line.GetParam(0);
      music.Volume = line.GetParam(1);
      music.Tempo = line.GetParam(2);
      music.Balance = line.GetParam(3);
      world.PlayMusic(music);
      return true;
    }
    case scFadeOutMusic: system.FadeOutMusic(line.GetParam(0)); return true;
    case scMemorizeMusic: system.MemorizedMusic.Assign(system.CurrentMusic); return true;
    case scPlayMemorizedMusic: {
      TLcfMusic music;
      music.Assign(system.MemorizedMusic);
      music.FadeIn = 0;
      world.PlayMusic(music);
      return true;
    }
    case scPlaySound: {
      if (line.String == "(OFF)") {
        ChoraleStopSounds();
        return true;
      }
      TLcfSound sound;
      sound.FileName = line.String;
      sound.Volume = line.GetParam(0);
      sound.Tempo = line.GetParam(1);
      sound.Balance = line.GetParam(2);
      world.PlaySound(sound);
      return true;
    }
    case scPanScreen: panScreen(line); return true;
    case scPlayMovie: playMovie(line); return true;
    case scChangePanorama:
      // Stored as name, loop h, loop v, scroll h, speed h, scroll v, speed v.
      world.MapState().SetPanorama(line.String, line.GetParam(0) != 0, line.GetParam(1) != 0,
                                   line.GetParam(2) != 0, line.GetParam(3), line.GetParam(4) != 0,
                                   line.GetParam(5));
      return true;
    case scChangeChipset: world.MapState().SetChipsetOverride(line.GetParam(0)); return true;
    case scSetEncounterRate: world.MapState().SetEncounterRate(line.GetParam(0)); return true;
    case scReplaceTiles:
      world.MapState().ReplaceTiles(line.GetParam(0), line.GetParam(1), line.GetParam(2));
      return true;
  }
  return false;
}

void TLcfgBaseScripter::teleport(int32_t map, int32_t x, int32_t y, int32_t direction) {
  TFieldWorld& world = FieldWorld();
  world.RequestTeleport(map, x, y, direction);
  // A parallel process only asks; the field carries it out at the end of its frame.
  if (this != &world.Interpreter()) return;
  const int32_t oldMap = world.Hero().MapId;
  world.ProcessTeleport();
  if (world.Hero().MapId != oldMap) forgetMapEvents();
}

void TLcfgBaseScripter::forgetMapEvents() {
  for (int32_t i = 0; i < Frames.Count(); ++i) Frames.GetItem(i)->EventId = 0;
}

void TLcfgBaseScripter::setVehicleLocation(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const int32_t kind = line.GetParam(0) + 1;
  if (kind < 1 || kind > 3) return;
  TLcfgCharacter* target = world.HeroVehicleKind() == kind ? &world.Hero() : world.Vehicle(kind);
  if (!target) return;
  const int32_t source = line.GetParam(1);
  int32_t map = line.GetParam(2), x = 0, y = 0;
  readPosition(line, source, 3, x, y);
  if (source != 0) map = world.System().GetVariable(map);
  // The hero who rides the vehicle may be taken to another map with it.
  const int32_t oldMap = world.Hero().MapId;
  target->SetPosition(map, x, y);
  if (world.Hero().MapId != oldMap) forgetMapEvents();
  if (source == 0 && line.ParamCount() > 5) {
    applyDirection(*target, line.GetParam(5));
    target->UpdateFacing();
  }
}

void TLcfgBaseScripter::placeOnMap(TLcfgCharacter& character, int32_t x, int32_t y) {
  // A map event keeps no map of its own; the hero and the vehicles stay on
  // theirs (a map id 0 would take the hero off the map altogether).
  TFieldWorld& world = FieldWorld();
  const bool mapEvent = world.MapState().Events.Find(character.Id) == &character;
  character.SetPosition(mapEvent ? 0 : character.MapId, x, y);
}

void TLcfgBaseScripter::setEventLocation(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& event = ResolveCharacter(line.GetParam(0), frame);
  const int32_t source = line.GetParam(1);
  int32_t x = 0, y = 0;
  readPosition(line, source, 2, x, y);
  placeOnMap(event, x, y);
  // The facing follows at the event's next turn to its walking direction.
  if (source == 0 && line.ParamCount() > 4) applyDirection(event, line.GetParam(4));
}

void TLcfgBaseScripter::swapEventLocations(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& first = ResolveCharacter(line.GetParam(0), frame);
  TLcfgCharacter& second = ResolveCharacter(line.GetParam(1), frame);
  const int32_t x = first.X, y = first.Y;
  placeOnMap(first, second.X, second.Y);
  placeOnMap(second, x, y);
}

void TLcfgBaseScripter::eraseOrShowScreen(const TLcfEventScriptLine& line, bool show) {
  TFieldWorld& world = FieldWorld();
  world.MessageWindow().Release();
  int32_t type = line.GetParam(0);
  if (type < 0) type = world.System().GetTransition(show ? stTeleportShow : stTeleportErase);
  if (show) {
    world.ShowScreen(type);
  } else if (!world.ScreenBlack()) {
    world.EraseScreen(type);
  }
}

void TLcfgBaseScripter::panScreen(const TLcfEventScriptLine& line) {
  TLcfgParty& hero = FieldWorld().FieldHero();
  // Directions 0 up, 1 right, 2 down, 3 left; speeds 1..6 (others at the nearest bound).
  switch (line.GetParam(0)) {
    case 0: hero.CameraFollows = 0; return;
    case 1: hero.CameraFollows = 1; return;
    case 2: hero.PanBy(line.GetParam(1), line.GetParam(2), line.GetParam(3)); break;
    case 3: hero.PanReset(line.GetParam(3)); break;
    default: return;
  }
  if (line.GetParam(4) != 0) WaitFrames = hero.PanFramesLeft();
}

void TLcfgBaseScripter::playMovie(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  // Wave music stops at once: its player is freed while the movie plays.
  const TResourceFile music = FindResourceFile(system.CurrentMusic.FileName, "Music", MusicExtensions);
  if (music.Found() && IsRiffFile(music.Path)) ChoraleStopMusic();
  int32_t x = 0, y = 0;
  readPosition(line, line.GetParam(0), 1, x, y);
  ChoraleFreeWave();
  {
    // The sound comes back however the movie ends, a reset included.
    struct TSoundBack {
      TLcfgSystem& system;
      ~TSoundBack() {
        ChoraleInitWave();
        system.PreloadMenuSounds();
      }
    } soundBack{system};
    // A movie that is missing or cannot be played is passed over: the game goes on without it.
    const TResourceFile movie = FindResourceFile(line.String, "Movie", MovieExtensions);
    std::string note = "movie " + line.String;
    if (!movie.Found()) {
      note += " skipped: not found";
    } else {
      try {
        const int32_t pictures = world.PlayMovie(movie.Path, x, y, line.GetParam(3), line.GetParam(4));
        note += " played: " + std::to_string(pictures) + " pictures";
      } catch (const platform::EMovieError& e) {
        note += std::string(" skipped: ") + e.what();
      } catch (const EFileOpenError& e) {
        note += std::string(" skipped: ") + e.what();
      } catch (const EOutOfResources& e) {
        note += std::string(" skipped: ") + e.what();
      }
    }
    world.Input().Flush();
    world.Note(note);
  }
  // The piece starts again, as after a stop, without its fade-in.
  TLcfMusic current;
  current.Assign(system.CurrentMusic);
  current.FadeIn = 0;
  system.MusicStopped = 1;
  world.PlayMusic(current);
}

void TLcfgBaseScripter::setMoveRoute(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const int32_t id = line.GetParam(0);
  // The vehicle the hero rides goes where the hero goes.
  const bool ridden = id >= kBoatCharacter && id <= kAirshipCharacter &&
                      world.HeroVehicleKind() == id - kHeroCharacter;
  TLcfgCharacter& target = ridden ? world.Hero() : ResolveCharacter(id, frame);
  std::vector<uint8_t> route;
  for (int32_t i = kRouteStart; i < line.ParamCount(); ++i) route.push_back(static_cast<uint8_t>(line.GetParam(i)));
  // A route cut off inside a command is left alone: the character keeps what
  // it was doing rather than the game ending on it.
  try {
    TLcfMoveRoute probe;
    probe.SetEncoded(route.data(), route.size());
  } catch (const EStreamReadError&) {
    return;
  }
  target.StartForcedRoute(route.data(), route.size(), line.GetParam(3) != 0, line.GetParam(2) != 0,
                          line.GetParam(1));
}

}  // namespace veldra
