// The windows of the main menu: the party on the main screen and as targets,
// the teleport destinations, the equipment screen, the end-game question, the
// status screen and the order screen. They show the party's state; the menu
// scene decides what the keys do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/GameWindows.h"

namespace veldra {

class TLcfgPlayerItem;

// One row of 58 pixels per party member, with the member's face beside the texts.
class TLcfMemberWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Rebuilds every member's texts (whatever the cursor's shape).
  void Refresh() override;
  void Draw() override;
  // The party member under the cursor.
  TLcfgPlayerItem* Member() const;

 protected:
  // Sets the window up with one cursor per member.
  void setupMembers(int32_t x, int32_t width, int32_t cursorWidth);
  virtual void drawMember(const TLcfgPlayerItem& actor, int32_t y) = 0;
  virtual int32_t faceX(const TLcfgPlayerItem& actor) const = 0;
};

// The party on the main screen.
class TLcfMenuStatusWindow1 : public TLcfMemberWindow {
 public:
  using TLcfMemberWindow::TLcfMemberWindow;
  void SetupParty() { setupMembers(88, 232, 160); }

 protected:
  void drawMember(const TLcfgPlayerItem& actor, int32_t y) override;
  int32_t faceX(const TLcfgPlayerItem& actor) const override;
};

// The members an item or skill can be used on, under a name header and a
// count (or cost) header.
class TLcfMenuStatusWindow2 : public TLcfMemberWindow {
 public:
  explicit TLcfMenuStatusWindow2(TWindowHost& host);
  void SetupParty();
  // One cursor over the whole party.
  void ShapeForAll();
  // One cursor on the row of `member` only.
  void ShapeForOne(int32_t member);
  void Draw() override;
  void Release() override;
  TLcfWindow& NameHeader() { return nameHeader_; }
  TLcfWindow& CountHeader() { return countHeader_; }

 protected:
  void drawMember(const TLcfgPlayerItem& actor, int32_t y) override;
  int32_t faceX(const TLcfgPlayerItem&) const override { return X + 8; }

 private:
  TLcfWindow nameHeader_;
  TLcfWindow countHeader_;
};

// Lines of text in two columns (the teleport destinations).
class TLcfTeleportWindow : public TLcfWindow {
 public:
  explicit TLcfTeleportWindow(TWindowHost& host) : TLcfWindow(host) { Columns = 2; }
  void SetupLines(std::vector<std::string> lines);
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;

 private:
  std::vector<std::string> lines_;
};

// The actor's four parameters now and, while a candidate is previewed, after.
class TLcfEquipSubWindow1 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Draws the name and the current values and remembers them as the old ones.
  void Show(const TLcfgPlayerItem& actor);
  // The values after the preview, coloured against the old ones; nothing when `shown` is false.
  void ShowPreview(const TLcfgPlayerItem& actor, bool shown);

 private:
  std::array<int32_t, 4> old_{};
};

// The five equipment slots with their labels and the items in them.
class TLcfEquipSubWindow2 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetupAt(int32_t x, int32_t y, const TLcfgPlayerItem& actor);
  void Show(const TLcfgPlayerItem& actor);
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;

 private:
  const TLcfgPlayerItem* actor_ = nullptr;
};

// The equipment screen: the candidates for one slot in two columns, with the
// help line, the parameters and the slots.
class TLcfEquipWindow : public TLcfWindow {
 public:
  explicit TLcfEquipWindow(TWindowHost& host);
  void SetupFor(TLcfgPlayerItem& actor);
  // Another member, the same slot.
  void ChangeActor(TLcfgPlayerItem& actor);
  // The candidates of the current slot, cursor at the top.
  void RefreshList();
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;
  void Draw() override;
  void Release() override;
  // The candidate under the list cursor (0 takes the item off).
  int32_t Candidate() const;
  // The help line: the item in the slot, or the candidate under the cursor.
  void ShowHelp();

  TLcfgPlayerItem* Actor = nullptr;
  int32_t Slot = 0;
  std::array<uint16_t, 5> Saved{};
  int32_t PreviewCursor = -1;
  TLcfHelpWindow Help;
  TLcfEquipSubWindow1 Parameters;
  TLcfEquipSubWindow2 Slots;
};

// The end-game question and its two answers, centred.
class TLcfEndWindow : public TLcfWindow {
 public:
  explicit TLcfEndWindow(TWindowHost& host) : TLcfWindow(host), question_(host) {}
  void SetupTexts(const std::string& question, const std::string& yes, const std::string& no);
  void Draw() override;
  void Release() override;

 private:
  TLcfWindow question_;
};

// The status screen: the actor's face, names, class, title, condition and
// level, beside its HP, SP and experience, its parameters and its equipment.
class TLcfStatusViewWindow : public TLcfWindow {
 public:
  explicit TLcfStatusViewWindow(TWindowHost& host);
  // `slot` is the party slot whose face is shown.
  void SetupFor(TLcfgPlayerItem& actor, int32_t slot);
  void Update() override;
  void Draw() override;
  void Release() override;

 private:
  int32_t slot_ = 0;
  TLcfWindow hp_;
  TLcfWindow abilities_;
  TLcfEquipSubWindow2 equipment_;
};

// Actor names by line, from an array of actor ids (0: an empty line).
class TLcfActorNameWindow : public TLcfWindow {
 public:
  TLcfActorNameWindow(TWindowHost& host, const std::array<int32_t, 4>& ids) : TLcfWindow(host), ids_(ids) {}
  void DrawItemContent(int32_t x, int32_t y, int32_t index) override;

 private:
  const std::array<int32_t, 4>& ids_;
};

// The order screen: the members still to place, the new order beside them,
// and the confirm / redo question once every member has a place.
class TLcfSortWindow : public TLcfActorNameWindow {
 public:
  explicit TLcfSortWindow(TWindowHost& host);
  // Every member remaining, nobody placed.
  void StartOver();
  // Places the member on the cursor's line; false when that line is placed already.
  bool PlaceCursorLine();
  // Takes back the last placed member; false when nobody is placed.
  bool TakeBack();
  bool AllPlaced() const { return placed_ == members_; }
  void OpenConfirmation();
  // Draws the names of both lists again.
  void ShowNames();
  bool ConfirmationOpen() const { return Confirmation.IsOpen(); }
  void Update() override;
  void Draw() override;
  void Release() override;
  const std::array<int32_t, 4>& NewOrder() const { return order_; }
  int32_t Placed() const { return placed_; }

 private:
  std::array<int32_t, 4> remaining_{};
  std::array<int32_t, 4> order_{};

 public:
  TLcfActorNameWindow Second;
  TLcfWindow Confirmation;

 private:
  std::array<int32_t, 4> from_{};
  int32_t placed_ = 0;
  int32_t members_ = 0;
};

}  // namespace veldra
