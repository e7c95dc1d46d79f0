// The title scene: the start-up logo once per run, then the title picture with
// its music and the new game / continue / shut down commands.
#pragma once

#include "game/LS_Base.h"
#include "engine/NimbusSheet.h"
#include "ui/GameWindows.h"

namespace veldra {

class TLcfTitleScene : public TLcfScene {
 public:
  TLcfTitleScene();
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool ContinueEnabled() const { return continueEnabled_; }
  const TLcfWindow& CommandWindow() const { return window_; }

 private:
  void enter();
  void showLogo();
  void leave();

  bool fresh_ = true;
  bool continueEnabled_ = false;
  TNimbusSheet picture_;
  TLcfWindow window_;
  // The picture over the background colour as the screen shows it, drawn
  // again only when the picture or the screen's brightness changes: drawing
  // it every frame was most of the title's CPU.
  TNimbusBoard backdrop_;
  int32_t backdropBrightness_ = -1;  // -1: to be drawn
  bool backdropPicture_ = false;
};

}  // namespace veldra
