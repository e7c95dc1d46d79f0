// The name entry: the player types an actor's name by picking letters from a
// grid of two pages, beside the actor's face; the done cell gives the actor
// the name and returns to the map.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/NimbusSheet.h"
#include "game/LS_Base.h"
#include "ui/GameWindows.h"
#include "ui/NameWindows.h"

namespace veldra {

class TLcfgPlayer;
class TLcfgSystem;
struct TNameRequest;

// What the name entry may ask of the game.
class TNameHost {
 public:
  virtual ~TNameHost() = default;
  // The windows' skin, the logical screen, the repeated input and the cursor sound.
  virtual TWindowHost& Windows() = 0;
  // The system sounds and the scene id.
  virtual TLcfgSystem& System() = 0;
  virtual TLcfgPlayer& Actors() = 0;
  // Bits of TInputButton newly pressed this frame.
  virtual uint32_t PressedButtons() = 0;
  // Bytes of the game-text character at the start of `text` (not empty): 1 or 2.
  virtual int32_t CharacterLength(std::string_view text) = 0;
  // Presents the logical screen.
  virtual void Present() = 0;
  // Whose name, the page to start on, and whether typing starts from the current name.
  virtual TNameRequest& Request() = 0;
};

class TLcfNameScene : public TLcfScene {
 public:
  // A name holds at most this many bytes: the six places of the name window.
  static constexpr size_t kMaxNameBytes = 12;

  explicit TLcfNameScene(TNameHost& host);

  void Reset() override;
  void Update() override;
  void Draw() override;

  const TLcfNameViewWindow& NameWindow() const { return name_; }
  TLcfNameInputWindow& GridWindow() { return grid_; }
  const TNimbusSheet& FaceSheet() const { return face_; }

 private:
  void enter();
  void leave();
  bool pressed(int32_t button);

  TNameHost& host_;
  TLcfWindow faceWindow_;
  TLcfNameViewWindow name_;
  TLcfNameInputWindow grid_;
  TNimbusSheet face_{48, 48};
  int32_t actorId_ = 0;
  int32_t page_ = 0;
};

}  // namespace veldra
