// The commands of the game's state: switches, variables, the party and actors.
#include <algorithm>

#include "game/LGD_System.h"
#include "field/LGD_Map.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// The switch or variable ids a command addresses: one id, a range, or the id
// held in a variable. An empty range addresses none; ids beyond `maxId` hold
// nothing, so a range stops there rather than running for billions of ids.
template <class Visit>
void forEachTarget(const TLcfEventScriptLine& line, const TLcfgSystem& system, int32_t maxId, Visit visit) {
  switch (line.GetParam(0)) {
    case 0: visit(line.GetParam(1)); break;
    case 1:
      for (int32_t id = std::max(line.GetParam(1), 1), last = std::min(line.GetParam(2), maxId); id <= last; ++id)
        visit(id);
      break;
    case 2: visit(system.GetVariable(line.GetParam(1))); break;
  }
}

}  // namespace

bool TLcfgBaseScripter::executeGameCommand(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  switch (line.Code) {
    case scControlSwitches: controlSwitches(line); return true;
    case scStartEventBattle: startEventBattle(frame, line); return true;
    case scBattleVictoryCase: enterOrSkip(frame, line, 0); return true;
    case scBattleEscapeCase: enterOrSkip(frame, line, 1); return true;
    case scBattleDefeatCase: enterOrSkip(frame, line, 2); return true;
  }
  return false;
}

void TLcfgBaseScripter::controlSwitches(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TLcfgSystem& system = world.System();
  const int32_t operation = line.GetParam(3);
  forEachTarget(line, system, TLcfgSystem::kMaxSwitchId, [&](int32_t id) {
    switch (operation) {
      case 0: system.SetSwitch(id, 1); break;
      case 1: system.SetSwitch(id, 0); break;
      case 2: system.SetSwitch(id, system.GetSwitch(id) ? 0 : 1); break;
    }
  });
  world.MapState().Events.RefreshAll();
}

}  // namespace veldra
