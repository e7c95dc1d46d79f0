// Stands in for a scene the program does not have yet (menu, shop,
// name entry, save and load, debug): it notes its visit in the trace and goes
// straight back to the scene that opened it, changing nothing.
#pragma once

#include <cstdint>
#include <string>

#include "game/LS_Base.h"

namespace veldra {

class TLcfPendingScene : public TLcfScene {
 public:
  TLcfPendingScene(uint8_t id, std::string name) : id_(id), name_(std::move(name)) {}
  void Update() override;
  void Draw() override {}

 private:
  uint8_t id_;
  std::string name_;
};

}  // namespace veldra
