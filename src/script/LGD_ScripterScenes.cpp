// The commands that hand over to the shop and the name entry scenes: they
// fill the scene's request and switch; the field stops the interpreter for
// the rest of the frame, and the event goes on once the scene has handed back.
#include "field/LGD_Map.h"
#include "game/LGD_System.h"
#include "game/SceneRequests.h"
#include "script/LGD_Scripter.h"
#include "ui/GameMessage.h"

namespace veldra {

namespace {
constexpr int32_t kFirstGoodsParam = 4;
}  // namespace

void TLcfgBaseScripter::startShop(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TShopRequest& request = world.ShopRequest();
  request.Kind = line.GetParam(0);
  request.MessageSet = line.GetParam(1);
  request.Goods.clear();
  for (int32_t i = kFirstGoodsParam; i < line.ParamCount(); ++i) request.Goods.push_back(line.GetParam(i));
  frame.LineBranch(line);
  request.Outcome = frame.BranchTarget(line.Indent);
  // The shop's texts sit beside the face an earlier command chose.
  world.System().MessageInUse = 1;
  world.MessageWindow().Release();
  world.System().Scene = kSceneShop;
}

void TLcfgBaseScripter::startNameEntry(const TLcfEventScriptLine& line) {
  TFieldWorld& world = FieldWorld();
  TNameRequest& request = world.NameRequest();
  request.ActorId = line.GetParam(0);
  request.Page = line.GetParam(1);
  request.ShowCurrentName = line.GetParam(2);
  world.MessageWindow().Release();
  world.System().Scene = kSceneName;
}

}  // namespace veldra
