// The two lists of the menu (and, later, of the battle): the party's items and
// an actor's skills, each in two columns with a help line that shows the
// description of the entry under the cursor.
#pragma once

#include <cstdint>

#include "ui/GameWindows.h"

namespace veldra {

class TLcfgPlayerItem;

// The party inventory: name and ": %2d" count, dimmed when not usable now.
class TLcfItemWindow : public TLcfWindow {
 public:
  explicit TLcfItemWindow(TWindowHost& host);

  // The list of the party inventory under its help line, placed for the menu.
  void SetupForParty();
  // The item under the cursor, 0 when the list is empty.
  int32_t SelectedItem() const;
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  // Also keeps the help line on the item under the cursor.
  void Update() override;
  void Draw() override;
  void Release() override;
  // The help line shows the description of the item under the cursor.
  void ShowHelp();

 private:
  TLcfHelpWindow help_;
};

// An actor's learned skills with their SP cost, dimmed when not usable now,
// under the help line and a line of the actor's level, condition, HP and SP.
class TLcfSkillWindow : public TLcfWindow {
 public:
  explicit TLcfSkillWindow(TWindowHost& host);

  // Placed for the menu.
  void SetupForActor(int32_t actorId);
  // The skill under the cursor, 0 when the list is empty.
  int32_t SelectedSkill() const;
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  void Update() override;
  void Draw() override;
  void Release() override;
  void ShowHelp();

 private:
  TLcfgPlayerItem& actor() const;

  TLcfHelpWindow help_;
  TLcfWindow info_;
  int32_t actor_ = 0;
};

}  // namespace veldra
