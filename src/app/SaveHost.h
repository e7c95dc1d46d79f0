// The save and load scene's view of the running game: the form's save data,
// the field scene and the trace.
#pragma once

#include "menu/LS_SaveFile.h"

namespace veldra {

class TGameSaveHost : public TSaveHost {
 public:
  TWindowHost& Windows() override;
  const TLcfgSaveHeader& SlotHeader(int32_t slot) override;
  void SaveSlot(int32_t slot) override;
  bool LoadSlot(int32_t slot) override;
  void EnterLoadedGame(double step) override;
  // Into the trace of an automated run and onto stderr.
  void Report(const std::string& text) override;
};

// Sets the save and load scene's request (save or load; back to the main
// menu or not) and makes it the current scene.
void OpenSaveFileScene(bool saveMode, bool returnToMenu);

}  // namespace veldra
