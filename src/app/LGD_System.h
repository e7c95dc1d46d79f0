// The game-wide run-time state that is neither party nor map: the current
// scene, the play time, switches and variables, message options, the face,
// transition overrides, permissions and counters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veldra {

// Scene ids of the main loop.
enum TSceneId : uint8_t {
  kSceneField = 0, kSceneMenu, kSceneBattle, kSceneShop, kSceneName, kSceneSaveFile, kSceneTitle,
  kSceneGameOver, kSceneDebug, kSceneCount
};

class TLcfgSystem {
 public:
  // Switch and variable ids beyond this are ignored on write and read as 0:
  // far above any game's needs, and it keeps a wild id from allocating gigabytes.
  static constexpr int32_t kMaxSwitchId = 100000;
  static constexpr int32_t kMaxVariableId = 100000;

  TLcfgSystem() { Reset(); }

  // The new-game values.
  void Reset();

  int32_t GetSwitch(int32_t id) const;
  void SetSwitch(int32_t id, int32_t value);
  int32_t SwitchCount() const { return static_cast<int32_t>(switches_.size()); }
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  int32_t VariableCount() const { return static_cast<int32_t>(variables_.size()); }
  // Sets the stored values as a save file holds them: `count` values, limited
  // to what `data` holds and to the id bound.
  void SetSwitchBlock(int32_t count, const std::string& data);
  void SetVariableBlock(int32_t count, const std::string& data);
  std::string SwitchBlock() const;
  std::string VariableBlock() const;

  uint8_t Scene = kSceneField;
  int32_t FrameCount = 0;

  std::string SkinName;          // window skin override; empty: the database's
  int32_t SkinBackgroundMode = 0;
  int32_t SkinFont = 0;

  int32_t MessageTransparency = 0;
  int32_t MessagePosition = 2;
  bool MessageAvoidHero = true;
  bool MessageEventsContinue = false;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  bool FaceMirrored = false;
  bool MessageInUse = false;
  bool MusicStopped = false;

  // Teleport erase/show, battle-start erase/show, battle-end erase/show; 255: the database's.
  std::array<uint8_t, 6> TransitionOverrides{};

  bool TeleportAllowed = true;
  bool EscapeAllowed = true;
  bool SaveAllowed = true;
  bool MainMenuAllowed = true;
  std::string MapBattleBackdrop;
  int32_t MapBattleTerrain = 0;  // not saved
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  bool BattleTimeMode = false;

  bool FaceShown() const { return !FaceName.empty() && MessageInUse; }

 private:
  std::vector<uint8_t> switches_;
  std::vector<int32_t> variables_;
};

}  // namespace veldra
