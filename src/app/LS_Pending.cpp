#include "app/LS_Pending.h"

#include "app/GameMain.h"

namespace veldra {

void TLcfPendingScene::Update() {
  TFormLcfGameMain& form = GameForm();
  TLcfgSystem& system = GameSystem();
  const uint8_t back = form.PreviousScene;
  if (form.TraceNote)
    form.TraceNote("the " + name_ + " scene (" + std::to_string(id_) + ") is not built yet: back to scene " +
                   std::to_string(back));
  if (id_ == kSceneBattle) {
    // An escape: the music of the map comes back, resumed rather than faded in anew.
    form.BattleStartRequested = false;
    TLcfMusic music;
    music.Assign(system.BattleReturnMusic);
    music.FadeIn = 0;
    system.PlayMusic(music, false);
  }
  system.Scene = back;
}

}  // namespace veldra
