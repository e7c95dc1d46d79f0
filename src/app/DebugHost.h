// What the debug screen asks of the running game: the database's switches and
// variables with their names, the global state's values, the input, the
// system sounds, and the scene to go back to.
#pragma once

#include "menu/LS_Debug.h"

namespace veldra {

class TGameDebugHost : public TDebugHost {
 public:
  TWindowHost& Windows() override;

  int32_t Count(TDebugKind kind) override;
  std::string Name(TDebugKind kind, int32_t id) override;
  int32_t Value(TDebugKind kind, int32_t id) override;
  void SetSwitch(int32_t id, bool on) override;
  void SetVariable(int32_t id, int32_t value) override;
  uint32_t PressedButtons() override;
  void PlaySound(TSystemSound which) override;
  // The scene whose update opened the screen: the battle when its own loop
  // runs the screen, else the scene the main loop left for it.
  uint8_t SceneToReturnTo() override;
  void SetScene(uint8_t scene) override;
  void RefreshMapEvents() override;
};

}  // namespace veldra
