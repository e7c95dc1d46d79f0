// The hosts of the menu scene and of the party's skill and item rules: what
// they ask of the running game, answered from the form and its save data.
#pragma once

#include "menu/LS_Menu.h"
#include "party/LGD_Unit.h"

namespace veldra {

class TGameMenuHost : public TMenuHost {
 public:
  TWindowHost& Windows() override;
  TLcfgSystem& System() override;
  TLcfgPartyInfo& Party() override;
  TLcfgPlayer& Actors() override;
  const TLcfDataBase& DataBase() override;
  uint32_t PressedButtons() override;
  void Present() override;
  void PlaySystemSound(TSystemSound which) override;
  void PlaySound(const TLcfSound& sound) override;
  int32_t TeleportCount() override;
  std::optional<std::string> TeleportName(int32_t position) override;
  void UseLocation(int32_t position) override;
  void RefreshEvents() override;
  void RefreshHeroGraphic() override;
  void OpenSaveScene() override;
  bool TakeReturnFromSave() override;
  [[noreturn]] void RequestReset() override;
};

// The teleport list and the hero, for the skill and item rules; set as the
// field query while the form lives.
class TGameFieldQuery : public TFieldQuery {
 public:
  TGameFieldQuery() { SetFieldQuery(this); }
  ~TGameFieldQuery() override { SetFieldQuery(nullptr); }
  TGameFieldQuery(const TGameFieldQuery&) = delete;
  TGameFieldQuery& operator=(const TGameFieldQuery&) = delete;

  int32_t TeleportCount() const override;
  bool EscapeTargetSet() const override;
  bool InVehicle() const override;
};

}  // namespace veldra
