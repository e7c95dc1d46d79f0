// The event battle command.
#include "data/DataBaseObj.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "game/BattleRequest.h"
#include "game/GameGlobals.h"
#include "game/LGD_System.h"
#include "script/LGD_Scripter.h"

namespace veldra {

namespace {

// A battle condition outside the five known ones is a normal battle.
int32_t battleCondition(int32_t value) { return value >= 0 && value <= 4 ? value : 0; }

}  // namespace

void TLcfgBaseScripter::startEventBattle(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  const TLcfgSystem& system = world.System();
  const TLcfDataBase& db = GameDataBase();
  TBattleRequest& request = world.BattleRequest();
  request = TBattleRequest{};
  const bool full = line.ParamCount() >= 8;
  const int32_t condition = battleCondition(line.ParamCount() >= 7 ? line.GetParam(6) : 0);
  request.Condition = condition;
  switch (line.GetParam(0)) {
    case 0: request.TroopId = line.GetParam(1); break;
    case 1: request.TroopId = system.GetVariable(line.GetParam(1)); break;
    default: request.TroopId = 0; break;
  }
  switch (line.GetParam(2)) {
    case 0:
      if (!system.MapBattleBackdrop.empty()) {
        request.BackdropName = system.MapBattleBackdrop;
        request.TerrainId = 0;
      } else {
        request.TerrainId = world.Hero().TerrainUnder();
        if (const TLcfGroundItem* terrain = db.Terrain.Find(request.TerrainId)) request.BackdropName = terrain->Backdrop;
      }
      break;
    case 1:
      request.BackdropName = line.String;
      request.LayoutVariant = full ? line.GetParam(7) : 1;
      request.TerrainId = 0;
      break;
    case 2:
      request.TerrainId = full ? line.GetParam(8) : 1;
      if (const TLcfGroundItem* terrain = db.Terrain.Find(request.TerrainId)) request.BackdropName = terrain->Backdrop;
      break;
  }
  request.EscapeAllowed = line.GetParam(3) > 0;
  request.DefeatAllowed = line.GetParam(4) > 0;
  request.FirstStrike = line.GetParam(5) != 0;
  request.FromEvent = true;
  frame.LineBranch(line);  // an indent no list can reach raises here
  request.ResultTarget = frame.BranchTarget(line.Indent);
  world.StartBattle();
  // The terrain's roll for a special battle does not apply to an event battle.
  request.Condition = condition;
  EndOnEscape = line.GetParam(3) == 1 ? 1 : 0;
}

}  // namespace veldra
