// The main menu, scene 1: the command list, the gold and the party, and the
// sub-screens it leads to: items and their targets, skills and their targets,
// the teleport destinations, equipment, status, the party order and the
// end-game question. The scene owns the flow only; what an item or skill does
// to an actor, the equipment rules and the party's changes are the party's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/LGD_System.h"
#include "game/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/ListWindows.h"
#include "ui/MenuWindows.h"

namespace veldra {

class TLcfDataBase;
class TLcfgPartyInfo;
class TLcfgPlayer;

// What the menu may ask of the game.
class TMenuHost {
 public:
  virtual ~TMenuHost() = default;
  virtual TWindowHost& Windows() = 0;
  virtual TLcfgSystem& System() = 0;
  virtual TLcfgPartyInfo& Party() = 0;
  virtual TLcfgPlayer& Actors() = 0;
  virtual const TLcfDataBase& DataBase() = 0;
  // The pressed view of the input (bits of TInputButton).
  virtual uint32_t PressedButtons() = 0;
  // Shows the logical screen as it is.
  virtual void Present() = 0;
  virtual void PlaySystemSound(TSystemSound which) = 0;
  virtual void PlaySound(const TLcfSound& sound) = 0;

  // The teleport list, the escape location at position 0.
  virtual int32_t TeleportCount() = 0;
  // The name of the map of the location at `position`; nothing when that map
  // is not in the map tree.
  virtual std::optional<std::string> TeleportName(int32_t position) = 0;
  // The escape or teleport skill takes the party to the location at
  // `position` (0: the escape location); the map's events run one frame and
  // the map fades in, with the field the current scene.
  virtual void UseLocation(int32_t position) = 0;
  // The map's events choose their pages again (a switch changed).
  virtual void RefreshEvents() = 0;
  // The hero's walking graphic follows the first member.
  virtual void RefreshHeroGraphic() = 0;

  // The save scene in save mode, coming back to the menu afterwards.
  virtual void OpenSaveScene() = 0;
  // Whether the save scene came back here; the flag is cleared.
  virtual bool TakeReturnFromSave() = 0;
  // The game returns to its power-on state and the title; does not return.
  [[noreturn]] virtual void RequestReset() = 0;
};

class TLcfMenuScene : public TLcfScene {
 public:
  enum TSubScreen : uint8_t {
    ssMain, ssItems, ssItemTarget, ssSkills, ssSkillTarget, ssTeleport, ssEquipment, ssEndGame, ssStatus, ssOrder
  };

  explicit TLcfMenuScene(TMenuHost& host);
  void Reset() override;
  void Update() override;
  void Draw() override;

  uint8_t SubScreen() const { return subScreen_; }
  const TLcfWindow& CommandWindow() const { return command_; }
  const TLcfMenuStatusWindow1& StatusWindow() const { return status_; }
  const TLcfMenuStatusWindow2& TargetWindow() const { return target_; }
  const TLcfItemWindow& ItemWindow() const { return items_; }
  const TLcfSkillWindow& SkillWindow() const { return skills_; }
  const TLcfEquipWindow& EquipWindow() const { return equip_; }
  const TLcfSortWindow& SortWindow() const { return sort_; }
  const TLcfTeleportWindow& TeleportWindow() const { return teleport_; }
  // The number of lines of main-menu codes the command window shows.
  int32_t CommandCount() const { return static_cast<int32_t>(codes_.size()); }

 private:
  void enter();
  void clearToBackground();
  void openSubScreen(uint8_t state, const std::function<void()>& setUp);
  void leaveMenu(double step);
  void backToMain();
  void setUpCommands();
  void drawCommandTexts();
  bool pressed(int32_t button) const;
  void play(TSystemSound sound) { host_.PlaySystemSound(sound); }

  void mainFrame();
  void itemsFrame();
  void itemTargetFrame();
  void skillsFrame();
  void skillTargetFrame();
  void teleportFrame();
  void equipmentFrame();
  void endGameFrame();
  void statusFrame();
  void orderFrame();

  void openItemTarget();
  void openSkillTarget();
  void backToItems();
  void backToSkills();
  void setUpTarget();
  void drawItemHeader();
  void drawSkillHeader();
  void useItemOnTarget();
  void useMenuSkill();
  void useSpecialSkill();
  void payMenuSkillCost();
  void playSkillAnimationSound();
  void openStatus(int32_t member);
  void openOrder();
  void finishOrder();
  // The next (+1) or previous (-1) member after `member`, wrapping around.
  int32_t neighbour(int32_t member, int32_t direction) const;

  TMenuHost& host_;
  uint8_t subScreen_ = ssMain;
  std::vector<int32_t> codes_;
  TLcfWindow command_;
  TLcfGoldWindow gold_;
  TLcfMenuStatusWindow1 status_;
  TLcfMenuStatusWindow2 target_;
  TLcfItemWindow items_;
  TLcfSkillWindow skills_;
  TLcfTeleportWindow teleport_;
  TLcfEquipWindow equip_;
  TLcfEndWindow end_;
  int32_t savedItemTop_ = 0, savedItemCursor_ = 0;
  int32_t savedSkillTop_ = 0, savedSkillCursor_ = 0;
  int32_t selectedItem_ = 0;
  int32_t selectedSkill_ = 0;
  TLcfStatusViewWindow view_;
  TLcfSortWindow sort_;
  // The command the status window chooses a member for.
  int32_t chosenCommand_ = 0;
  // The member whose skills, equipment or status is shown.
  int32_t member_ = 0;
};

}  // namespace veldra
