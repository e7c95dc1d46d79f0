// The game-wide run-time state that is neither party nor map: the current
// scene, the play time, switches and variables, message options, the face,
// music, sound and transition overrides, permissions and counters. Saved as
// one record of the save file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"
#include "engine/NimbusSheet.h"

namespace veldra {

// Scene ids of the main loop.
enum TSceneId : uint8_t {
  kSceneField = 0, kSceneMenu, kSceneBattle, kSceneShop, kSceneName, kSceneSaveFile, kSceneTitle,
  kSceneGameOver, kSceneDebug, kSceneCount
};

// The music records that can override the database's.
enum TSystemMusic : int32_t {
  smTitle, smBattle, smVictory, smInn, smVehicle1, smVehicle2, smVehicle3, smGameOver, smCount
};
// The sound records that can override the database's, in the database's order.
enum TSystemSound : int32_t {
  ssCursor, ssDecision, ssCancel, ssBuzzer, ssBattleStart, ssEscape, ssMonsterAction, ssMonsterDamaged,
  ssActorDamaged, ssEvasion, ssMonsterDefeated, ssItemUse, ssCount
};
// The transitions that can override the database's.
enum TSystemTransition : int32_t {
  stTeleportErase, stTeleportShow, stBattleStartErase, stBattleStartShow, stBattleEndErase, stBattleEndShow,
  stCount
};

class TLcfSystemGraphic;

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Switch and variable ids beyond this are ignored on write and read as 0:
  // far above any game's needs, and it keeps a wild id from allocating gigabytes.
  static constexpr int32_t kMaxSwitchId = 100000;
  static constexpr int32_t kMaxVariableId = 100000;

  TLcfgSystem();
  ~TLcfgSystem() override;

  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The new-game values of the record.
  void Clear() override;
  // A new game: Clear, then the window skin, the menu sounds and the face are loaded anew.
  void Reset();
  // After a save has been read: the skin and the face of the loaded state.
  void AfterLoad();
  // Reads the record; the switch and variable counts are then limited to what
  // their blocks hold.
  void LoadFromStream(ReadStream& s) override;

  // The effective system music, sound and transition: the override when one
  // is set, else the database's. Setting a value equal to the database's
  // clears the override.
  const TLcfMusic& GetMusic(TSystemMusic which) const;
  void SetMusic(TSystemMusic which, const TLcfMusic& music);
  const TLcfSound& GetSound(TSystemSound which) const;
  void SetSound(TSystemSound which, const TLcfSound& sound);
  int32_t GetTransition(TSystemTransition which) const;
  void SetTransition(TSystemTransition which, int32_t type);

  // Plays the piece unless it is already playing (or `force`); in every case
  // the record's volume, tempo and balance are applied.
  void PlayMusic(const TLcfMusic& music, bool force);
  void FadeOutMusic(int32_t milliseconds);
  void StopMusic();
  void PlaySound(const TLcfSound& sound);
  void PlaySystemSound(TSystemSound which) { PlaySound(GetSound(which)); }
  // Caches the cursor, decision, cancel and buzzer sounds in force in the audio facade.
  void PreloadMenuSounds();
  // Sets the skin override (cleared when all three equal the database's) and reloads the skin.
  void SetSystemGraphic(const std::string& name, int32_t backgroundMode, int32_t font);
  // The window skin in use; made at the first Reset.
  TLcfSystemGraphic& SkinGraphic() { return *skinGraphic_; }
  // The face cell of FaceName and FaceIndex into FaceSheet (mirrored when asked); cleared when no face is set.
  void LoadFace();
  TNimbusSheet FaceSheet;

  int32_t GetSwitch(int32_t id) const;
  void SetSwitch(int32_t id, int32_t value);
  int32_t SwitchCount() const { return static_cast<int32_t>(switches_.size()); }
  int32_t GetVariable(int32_t id) const;
  void SetVariable(int32_t id, int32_t value);
  int32_t VariableCount() const { return static_cast<int32_t>(variables_.size()); }

  uint8_t Scene = kSceneField;
  int32_t FrameCount = 0;

  std::string SkinName;  // window skin override; empty: the database's
  int32_t SkinBackgroundMode = 0;
  int32_t SkinFont = 0;

  int32_t MessageTransparency = 0;
  int32_t MessagePosition = 2;
  uint8_t MessageAvoidHero = 1;
  uint8_t MessageEventsContinue = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceMirrored = 0;
  uint8_t MessageInUse = 0;
  uint8_t MusicStopped = 0;

  // Overrides; an empty file name means the database's record is used.
  std::array<TLcfMusic, smCount> MusicOverrides;
  std::array<TLcfSound, ssCount> SoundOverrides;
  TLcfMusic CurrentMusic;
  TLcfMusic MapMusic;
  TLcfMusic BattleReturnMusic;
  TLcfMusic MemorizedMusic;
  // 255: the database's transition.
  std::array<uint8_t, stCount> TransitionOverrides{};

  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MainMenuAllowed = 1;
  std::string MapBattleBackdrop;
  int32_t MapBattleTerrain = 0;  // not saved
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  uint8_t BattleTimeMode = 0;

  bool FaceShown() const { return !FaceName.empty() && MessageInUse; }

 private:
  void reloadSkin();

  std::unique_ptr<TLcfSystemGraphic> skinGraphic_;
  std::vector<uint8_t> switches_;
  std::vector<int32_t> variables_;
  // The stored counts; kept equal to the arrays' sizes.
  int32_t switchCount_ = 0;
  int32_t variableCount_ = 0;
};

// The global state of the running game: the save data's (or a test's).
TLcfgSystem& GameSystem();
void SetGameSystem(TLcfgSystem* system);

}  // namespace veldra
