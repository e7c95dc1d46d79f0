// The database's system settings with the music and sound settings they (and
// many other records) hold, the battle-test party, and the names of switches
// and variables.
#pragma once

#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace veldra {

// A piece of music with how it is played. "(OFF)" is silence.
class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool operator==(const TLcfMusic& other) const;

  std::string FileName;
  int32_t FadeIn = 0;    // milliseconds
  int32_t Volume = 100;  // percent
  int32_t Tempo = 100;   // percent
  int32_t Balance = 50;  // 0 left .. 100 right
};

// A sound effect with how it is played. "(OFF)" is no sound.
class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool operator==(const TLcfSound& other) const;

  std::string FileName;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

// A member of the party the editor's battle test starts with.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  explicit TLcfTestPlayerItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  // The item id equipped in slot 0 to 4 (the low 16 bits of what is stored);
  // 0 for any other slot.
  int32_t Equipment(int32_t slot) const;

  int32_t ActorId = 1;
  int32_t Level = 1;
  std::array<int32_t, 5> EquipmentIds{};  // as stored
};

class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

// Game-wide settings: starting party, menu, vehicles, pictures, system music,
// sounds and screen transitions.
class TLcfSystem : public TCatalogBaseItem {
 public:
  // Indices of Music.
  enum { kTitleMusic, kBattleMusic, kVictoryMusic, kInnMusic, kVehicle1Music, kVehicle2Music, kVehicle3Music,
         kGameOverMusic, kMusicCount };
  // Indices of Sound.
  enum { kCursorSound, kDecisionSound, kCancelSound, kBuzzerSound, kBattleStartSound, kEscapeSound,
         kMonsterActionSound, kMonsterDamageSound, kActorDamageSound, kEvasionSound, kMonsterDefeatedSound,
         kItemSound, kSoundCount };
  // Indices of Transition.
  enum { kTeleportErase, kTeleportShow, kBattleStartErase, kBattleStartShow, kBattleEndErase, kBattleEndShow,
         kTransitionCount };

  TLcfSystem() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  // Starting-party member / main-menu command at a 0-based index; 0 when the
  // index is negative, not below its count, or beyond the stored elements.
  int32_t PartyMember(int32_t index) const;
  int32_t MenuCommand(int32_t index) const;

  int32_t Unused10 = 2000;
  std::array<std::string, 3> VehicleCharSet;
  std::array<int32_t, 3> VehicleCharIndex{};
  std::string TitlePicture;
  std::string GameOverPicture;
  std::string SystemGraphic;
  std::string SystemGraphic2;
  int32_t PartySize = 1;
  std::vector<uint16_t> Party;
  int32_t MenuCommandCount = 1;
  std::vector<uint16_t> MenuCommands;
  std::array<TLcfMusic, kMusicCount> Music;
  std::array<TLcfSound, kSoundCount> Sound;
  std::array<uint8_t, kTransitionCount> Transition{};
  int32_t WindowTiled = 0;  // 0 stretched background, otherwise tiled
  int32_t Font = 0;         // 0 the first game font, otherwise the second
  int32_t Unused81 = 1;
  uint8_t Unused82 = 1;
  std::string BattleTestBackground;
  TLcfTestPlayer TestPlayers;
  int32_t SaveCount = 0;    // the editor's saves of the database
  int32_t Unused94 = 1;
  int32_t Unused95 = 0;
  int32_t Unused96 = 0;
  int32_t EquipByClass = 0; // non-zero: the class decides what an actor may equip and use
  int32_t Unused98 = 0;
  int32_t FrameShown = 0;   // 1 draws the frame picture over the map
  std::string FramePicture;
  uint8_t BattleSetting = 0;
};

// Switches and variables: the lists give their number and names.
class TLcfSwitchItem : public TCatalogItem {
 public:
  explicit TLcfSwitchItem(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
};
class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
 public:
  // Strict lookup: "Event script referenced a switch that does not exist."
  TLcfSwitchItem& SwitchById(int32_t id) const;
};

class TLcfVariableItem : public TCatalogItem {
 public:
  explicit TLcfVariableItem(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
};
class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
 public:
  // Strict lookup: "Event script referenced a variable that does not exist."
  TLcfVariableItem& VariableById(int32_t id) const;
};

}  // namespace veldra
