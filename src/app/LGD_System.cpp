/*
 * Keeps switches and variables in vectors that grow on the first write to a higher id, while reads
 * past the end give 0. Ids start at 1, so id n sits at index n - 1. The block methods convert both
 * vectors to and from save data.
 */
#include "app/LGD_System.h"

#include <algorithm>
#include <cstring>

namespace veldra {

void TLcfgSystem::Reset() {
  Scene = kSceneField;
  FrameCount = 0;
  SkinName.clear();
  SkinBackgroundMode = SkinFont = 0;
  switches_.clear();
  variables_.clear();
  MessageTransparency = 0;
  MessagePosition = 2;
  MessageAvoidHero = true;
  MessageEventsContinue = false;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceMirrored = false;
  MessageInUse = false;
  MusicStopped = false;
  // 255 selects the database's transition; the zeros of the member initializer would count as
  // overrides.
  TransitionOverrides.fill(255);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MainMenuAllowed = true;
  MapBattleBackdrop.clear();
  MapBattleTerrain = 0;
  SaveCount = 0;
  LastSaveSlot = 1;
  BattleTimeMode = false;
}

int32_t TLcfgSystem::GetSwitch(int32_t id) const {
  return id >= 1 && id <= SwitchCount() ? switches_[id - 1] : 0;
}

// Writing id 5 to an empty list makes five entries, the first four 0. Only the low byte of `value`
// is kept.
void TLcfgSystem::SetSwitch(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  if (id > SwitchCount()) switches_.resize(id, 0);
  switches_[id - 1] = static_cast<uint8_t>(value);
}

int32_t TLcfgSystem::GetVariable(int32_t id) const {
  return id >= 1 && id <= VariableCount() ? variables_[id - 1] : 0;
}

void TLcfgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxVariableId) return;
  if (id > VariableCount()) variables_.resize(id, 0);
  variables_[id - 1] = value;
}

void TLcfgSystem::SetSwitchBlock(int32_t count, const std::string& data) {
  size_t n = std::min<size_t>({static_cast<size_t>(std::max(count, 0)), data.size(), kMaxSwitchId});
  switches_.assign(data.begin(), data.begin() + n);
}

// Replaces the whole list. A count of 3 with 10 bytes gives min(3, 10 / 4) = 2 variables. Bytes
// are low first: 44, 1, 0, 0 reads as 300.
void TLcfgSystem::SetVariableBlock(int32_t count, const std::string& data) {
  size_t n = std::min<size_t>({static_cast<size_t>(std::max(count, 0)), data.size() / 4, kMaxVariableId});
  variables_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const auto* b = reinterpret_cast<const uint8_t*>(data.data() + 4 * i);
    variables_[i] = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
  }
}

std::string TLcfgSystem::SwitchBlock() const { return std::string(switches_.begin(), switches_.end()); }

std::string TLcfgSystem::VariableBlock() const {
  std::string out(variables_.size() * 4, '\0');
  for (size_t i = 0; i < variables_.size(); ++i) {
    uint32_t v = static_cast<uint32_t>(variables_[i]);
    for (int k = 0; k < 4; ++k) out[4 * i + k] = static_cast<char>(v >> (8 * k));
  }
  return out;
}

}  // namespace veldra
