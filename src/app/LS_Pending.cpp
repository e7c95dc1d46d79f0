/*
 * Each update leaves a trace note if tracing is on, then makes the form's PreviousScene current
 * again.
 */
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
  system.Scene = back;
}

}  // namespace veldra
