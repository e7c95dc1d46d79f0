/*
 * Keeps the game-wide state in two layers: values set during play, and the database's records that
 * answer wherever no override is stored. BindChunk ties the fields to numbered chunks of the save
 * record, while the skin and the face sheet are derived from them and have to be rebuilt by Reset
 * or AfterLoad. The setters drop an override that equals the database's value, so the getters need
 * only test for an empty name or 255. CurrentMusic and MusicStopped together decide whether a
 * piece has to be started again. SetGameSystem must have run before GameSystem is used.
 */
#include "game/LGD_System.h"

#include <algorithm>

#include "base/Errors.h"
#include "game/GameGlobals.h"
#include "game/GamePictures.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "sound/Chorale.h"
#include "game/GR_System.h"
#include "engine/NimbusDraw.h"
#include "input/MultiInput.h"

namespace veldra {

// Clear is what turns the zero-initialised transition slots into 255. No skin is made here:
// skinGraphic_ stays null until the first reloadSkin, so SkinGraphic must not be called before
// that.
TLcfgSystem::TLcfgSystem() {
  FaceSheet.SetSize(48, 48);
  FaceSheet.Transparent = true;
  Clear();
}

// Defined here because the header only forward-declares TLcfSystemGraphic, and unique_ptr needs
// the complete type to delete it.
TLcfgSystem::~TLcfgSystem() = default;

// Links each chunk id to its field; an id not listed binds nothing. The ids belong to the stored
// format, so a field has to keep its number. Where the third argument is a number, it equals the
// value Clear gives that field.
void TLcfgSystem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindFixedBlock("Scene", Scene);
    case 11: return var.BindInt("FrameCount", FrameCount);
    case 21: return var.BindString("SkinName", SkinName, true);
    case 22: return var.BindInt("SkinBackgroundMode", SkinBackgroundMode);
    case 23: return var.BindInt("SkinFont", SkinFont);
    // Count and block are separate chunks and may disagree after reading, which LoadFromStream
    // settles.
    case 31: return var.BindInt("SwitchCount", switchCount_);
    case 32: return var.BindBlock("Switches", switches_);
    case 33: return var.BindInt("VariableCount", variableCount_);
    case 34: return var.BindBlock("Variables", variables_);
    case 41: return var.BindInt("MessageTransparency", MessageTransparency);
    case 42: return var.BindInt("MessagePosition", MessagePosition, 2);
    case 43: return var.BindByte("MessageAvoidHero", MessageAvoidHero, 1);
    case 44: return var.BindByte("MessageEventsContinue", MessageEventsContinue);
    case 51: return var.BindString("FaceName", FaceName, true);
    case 52: return var.BindInt("FaceIndex", FaceIndex);
    case 53: return var.BindInt("FaceRight", FaceRight);
    case 54: return var.BindByte("FaceMirrored", FaceMirrored);
    case 55: return var.BindByte("MessageInUse", MessageInUse);
    case 61: return var.BindByte("MusicStopped", MusicStopped);
    // The music ids do not follow the enum with one offset: smInn (3) is 74 but smVehicle1 (4) is
    // 79, as 75 to 78 hold the four records that are not overrides. The sounds do run evenly as 91
    // + which, and the transitions as 111 + which.
    case 71: return var.BindRecord("TitleMusic", MusicOverrides[smTitle]);
    case 72: return var.BindRecord("BattleMusic", MusicOverrides[smBattle]);
    case 73: return var.BindRecord("VictoryMusic", MusicOverrides[smVictory]);
    case 74: return var.BindRecord("InnMusic", MusicOverrides[smInn]);
    case 75: return var.BindRecord("CurrentMusic", CurrentMusic);
    case 76: return var.BindRecord("MapMusic", MapMusic);
    case 77: return var.BindRecord("BattleReturnMusic", BattleReturnMusic);
    case 78: return var.BindRecord("MemorizedMusic", MemorizedMusic);
    case 79: return var.BindRecord("Vehicle1Music", MusicOverrides[smVehicle1]);
    case 80: return var.BindRecord("Vehicle2Music", MusicOverrides[smVehicle2]);
    case 81: return var.BindRecord("Vehicle3Music", MusicOverrides[smVehicle3]);
    case 82: return var.BindRecord("GameOverMusic", MusicOverrides[smGameOver]);
    case 91: return var.BindRecord("CursorSound", SoundOverrides[ssCursor]);
    case 92: return var.BindRecord("DecisionSound", SoundOverrides[ssDecision]);
    case 93: return var.BindRecord("CancelSound", SoundOverrides[ssCancel]);
    case 94: return var.BindRecord("BuzzerSound", SoundOverrides[ssBuzzer]);
    case 95: return var.BindRecord("BattleStartSound", SoundOverrides[ssBattleStart]);
    case 96: return var.BindRecord("EscapeSound", SoundOverrides[ssEscape]);
    case 97: return var.BindRecord("MonsterActionSound", SoundOverrides[ssMonsterAction]);
    case 98: return var.BindRecord("MonsterDamagedSound", SoundOverrides[ssMonsterDamaged]);
    case 99: return var.BindRecord("ActorDamagedSound", SoundOverrides[ssActorDamaged]);
    case 100: return var.BindRecord("EvasionSound", SoundOverrides[ssEvasion]);
    case 101: return var.BindRecord("MonsterDefeatedSound", SoundOverrides[ssMonsterDefeated]);
    case 102: return var.BindRecord("ItemUseSound", SoundOverrides[ssItemUse]);
    case 111: return var.BindFixedBlock("TeleportEraseTransition", TransitionOverrides[stTeleportErase]);
    case 112: return var.BindFixedBlock("TeleportShowTransition", TransitionOverrides[stTeleportShow]);
    case 113: return var.BindFixedBlock("BattleStartEraseTransition", TransitionOverrides[stBattleStartErase]);
    case 114: return var.BindFixedBlock("BattleStartShowTransition", TransitionOverrides[stBattleStartShow]);
    case 115: return var.BindFixedBlock("BattleEndEraseTransition", TransitionOverrides[stBattleEndErase]);
    case 116: return var.BindFixedBlock("BattleEndShowTransition", TransitionOverrides[stBattleEndShow]);
    case 121: return var.BindByte("TeleportAllowed", TeleportAllowed, 1);
    case 122: return var.BindByte("EscapeAllowed", EscapeAllowed, 1);
    case 123: return var.BindByte("SaveAllowed", SaveAllowed, 1);
    case 124: return var.BindByte("MainMenuAllowed", MainMenuAllowed, 1);
    case 125: return var.BindString("MapBattleBackdrop", MapBattleBackdrop, true);
    case 131: return var.BindInt("SaveCount", SaveCount);
    case 132: return var.BindInt("LastSaveSlot", LastSaveSlot, 1);
    case 140: return var.BindByte("BattleTimeMode", BattleTimeMode);
  }
}

// Leaves FaceSheet and the skin graphic alone, so they keep the former pictures until Reset
// reloads them.
void TLcfgSystem::Clear() {
  Scene = kSceneField;
  FrameCount = 0;
  SkinName.clear();
  SkinBackgroundMode = SkinFont = 0;
  switches_.clear();
  variables_.clear();
  switchCount_ = variableCount_ = 0;
  MessageTransparency = 0;
  MessagePosition = 2;
  MessageAvoidHero = 1;
  MessageEventsContinue = 0;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceMirrored = 0;
  MessageInUse = 0;
  MusicStopped = 0;
  // An empty file name is what GetMusic and GetSound test for, so it is emptied explicitly,
  // whatever name the record's own Clear leaves.
  for (auto& m : MusicOverrides) {
    m.Clear();
    m.FileName.clear();
  }
  for (auto& s : SoundOverrides) {
    s.Clear();
    s.FileName.clear();
  }
  CurrentMusic.Clear();
  MapMusic.Clear();
  BattleReturnMusic.Clear();
  MemorizedMusic.Clear();
  // 0 cannot stand for "no override" because it is a real transition type, the fade.
  TransitionOverrides.fill(255);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MainMenuAllowed = 1;
  MapBattleBackdrop.clear();
  MapBattleTerrain = 0;
  SaveCount = 0;
  LastSaveSlot = 1;
  BattleTimeMode = 0;
}

// Clear must come first: the loads read the names it empties and so pick up the database's skin
// and menu sounds. The display and the database must be ready by then.
void TLcfgSystem::Reset() {
  Clear();
  reloadSkin();
  PreloadMenuSounds();
  LoadFace();
}

// Reading fills only names and numbers, so the pictures made from them are rebuilt here.
void TLcfgSystem::AfterLoad() {
  reloadSkin();
  LoadFace();
}

void TLcfgSystem::reloadSkin() {
  // Made once and then reused, so a reference taken from SkinGraphic stays valid through later
  // skin changes.
  if (!skinGraphic_) skinGraphic_ = std::make_unique<TLcfSystemGraphic>(GameDisplay().ScreenBoard);
  const TLcfSystem& db = GameDataBase().System;
  // The name alone decides for all three values. The second graphic and the frame picture have no
  // override and come from the database each time.
  bool overridden = !SkinName.empty();
  skinGraphic_->LoadSkin(overridden ? SkinName : db.SystemGraphic, db.SystemGraphic2, db.FramePicture);
  skinGraphic_->BackgroundMode = overridden ? SkinBackgroundMode : db.WindowTiled;
  skinGraphic_->SetFont(overridden ? SkinFont : db.Font);
}

void TLcfgSystem::SetSystemGraphic(const std::string& name, int32_t backgroundMode, int32_t font) {
  const TLcfSystem& db = GameDataBase().System;
  // One difference stores all three values: with the database's name and mode but font 1 instead
  // of 0, the name is stored too, because reloadSkin ignores the mode and font while SkinName is
  // empty.
  if (name != db.SystemGraphic || backgroundMode != db.WindowTiled || font != db.Font) {
    SkinName = name;
    SkinBackgroundMode = backgroundMode;
    SkinFont = font;
  } else {
    SkinName.clear();
    SkinBackgroundMode = SkinFont = 0;
  }
  reloadSkin();
}

// The picture holds 48-pixel cells, four to a row: FaceIndex 6 is column 2, row 1, so the cell at
// (96, 48). Mirroring is done only after a successful load.
void TLcfgSystem::LoadFace() {
  if (LoadGamePicture(FaceSheet, FaceName, "FaceSet", (FaceIndex % 4) * 48, (FaceIndex / 4) * 48) && FaceMirrored)
    FaceSheet.Mirror();
}

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  // A piece of the same name is left running. MusicStopped overrules this, because CurrentMusic
  // keeps its name after a stop or a fade.
  if (force || MusicStopped || music.FileName != CurrentMusic.FileName) {
    if (music.FileName == "(OFF)") {
      ChoraleStopMusic();
    } else {
      TResourceFile file = FindResourceFile(music.FileName, "Music", MusicExtensions);
      if (file.Found()) {
        ChoralePlayMusic(file.Path);
        ChoraleFadeInMusic(music.FadeIn);
      } else {
        ChoraleStopMusic();  // a missing piece is silence
      }
    }
  }
  ChoraleMusicVolume(music.Volume);
  ChoraleMusicTempo(music.Tempo);
  ChoraleMusicBalance(music.Balance);
  // Recorded even for (OFF) or a file not found, so asking for the same name again without force
  // does no second search. The const_cast serves Assign, which is not given a const record.
  CurrentMusic.Assign(const_cast<TLcfMusic&>(music));
  MusicStopped = 0;
  GameDisplay().ResetTiming();
}

// The flag is set when the fade begins, not when it ends: a second call does nothing, and
// PlayMusic of the same piece during the fade starts it anew.
void TLcfgSystem::FadeOutMusic(int32_t milliseconds) {
  if (MusicStopped) return;
  ChoraleFadeOutMusic(milliseconds);
  MusicStopped = 1;
}

void TLcfgSystem::StopMusic() {
  ChoraleStopMusic();
  MusicStopped = 1;
}

// Silent for the name (OFF) and for a file that is not found; neither is treated as an error.
void TLcfgSystem::PlaySound(const TLcfSound& sound) {
  if (sound.FileName == "(OFF)") return;
  TResourceFile file = FindResourceFile(sound.FileName, "Sound", SoundExtensions);
  if (file.Found()) ChoralePlaySound(file.Path, sound.Volume, sound.Tempo, sound.Balance);
}

// Goes through GetSound, so an override is cached in place of the database's sound. The four ids
// must match the cached test in SetSound, or a replaced sound would not be taken out of the cache.
void TLcfgSystem::PreloadMenuSounds() {
  for (TSystemSound which : {ssCursor, ssDecision, ssCancel, ssBuzzer}) {
    TResourceFile file = FindResourceFile(GetSound(which).FileName, "Sound", SoundExtensions);
    if (file.Found()) ChoraleCacheSound(file.Path);
  }
}

// The base call fills counts and blocks independently. A count of 50 over a block of 20 gives 20,
// a count of 10 gives 10, and -1 gives 0; without the max it would become a huge size_t and keep
// the whole block. The resize can only shrink.
void TLcfgSystem::LoadFromStream(ReadStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // A count that claims more than its block holds (or than the bound allows) is cut to what is there.
  switches_.resize(std::min<size_t>({static_cast<size_t>(std::max(switchCount_, 0)), switches_.size(),
                                     static_cast<size_t>(kMaxSwitchId)}));
  variables_.resize(std::min<size_t>({static_cast<size_t>(std::max(variableCount_, 0)), variables_.size(),
                                      static_cast<size_t>(kMaxVariableId)}));
  // The stored counts follow the cut sizes, so that the bound count and block agree again.
  switchCount_ = SwitchCount();
  variableCount_ = VariableCount();
}

// The reference points at the live record, so a later SetMusic may change what it shows. The index
// is not range-checked and must lie below smCount.
const TLcfMusic& TLcfgSystem::GetMusic(TSystemMusic which) const {
  const TLcfMusic& override = MusicOverrides[which];
  return override.FileName.empty() ? GameDataBase().System.Music[which] : override;
}

// Emptying the name is enough to drop the override, as GetMusic looks at nothing else; the slot's
// other values stay behind.
void TLcfgSystem::SetMusic(TSystemMusic which, const TLcfMusic& music) {
  TLcfMusic& override = MusicOverrides[which];
  if (music == GameDataBase().System.Music[which])
    override.FileName.clear();
  else
    override.Assign(const_cast<TLcfMusic&>(music));
}

const TLcfSound& TLcfgSystem::GetSound(TSystemSound which) const {
  const TLcfSound& override = SoundOverrides[which];
  return override.FileName.empty() ? GameDataBase().System.Sound[which] : override;
}

void TLcfgSystem::SetSound(TSystemSound which, const TLcfSound& sound) {
  // The menu sounds are kept in the sound cache: the old one leaves it, the new one enters.
  bool cached = which == ssCursor || which == ssDecision || which == ssCancel || which == ssBuzzer;
  if (cached) {
    // This lookup has to run before the override changes: afterwards GetSound would name the new
    // sound and the old path would be lost.
    TResourceFile old = FindResourceFile(GetSound(which).FileName, "Sound", SoundExtensions);
    if (old.Found()) ChoraleUncacheSound(old.Path);
  }
  TLcfSound& override = SoundOverrides[which];
  if (sound == GameDataBase().System.Sound[which])
    override.FileName.clear();
  else
    override.Assign(const_cast<TLcfSound&>(sound));
  if (cached) {
    // Asked through GetSound again, because a dropped override makes the database's sound the one
    // in force.
    TResourceFile now = FindResourceFile(GetSound(which).FileName, "Sound", SoundExtensions);
    if (now.Found()) ChoraleCacheSound(now.Path);
  }
}

int32_t TLcfgSystem::GetTransition(TSystemTransition which) const {
  uint8_t override = TransitionOverrides[which];
  return override != 255 ? override : GameDataBase().System.Transition[which];
}

// Types 0 to 19 fit the byte and never collide with the mark 255.
void TLcfgSystem::SetTransition(TSystemTransition which, int32_t type) {
  TransitionOverrides[which] = type == GameDataBase().System.Transition[which] ? 255 : static_cast<uint8_t>(type);
}

// Ids start at 1, so id 1 is element 0. Anything outside the stored range reads as 0 without
// growing the array.
int32_t TLcfgSystem::GetSwitch(int32_t id) const {
  return id >= 1 && id <= SwitchCount() ? switches_[id - 1] : 0;
}

void TLcfgSystem::SetSwitch(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxSwitchId) return;
  // The array grows only as far as the highest id written. With 3 switches, writing id 10 makes 10
  // and fills 4 to 9 with 0.
  if (id > SwitchCount()) {
    switches_.resize(id, 0);
    switchCount_ = id;
  }
  switches_[id - 1] = static_cast<uint8_t>(value);
}

int32_t TLcfgSystem::GetVariable(int32_t id) const {
  return id >= 1 && id <= VariableCount() ? variables_[id - 1] : 0;
}

// Grows like SetSwitch, but keeps the full 32-bit value where a switch keeps only the low byte.
void TLcfgSystem::SetVariable(int32_t id, int32_t value) {
  if (id < 1 || id > kMaxVariableId) return;
  if (id > VariableCount()) {
    variables_.resize(id, 0);
    variableCount_ = id;
  }
  variables_[id - 1] = value;
}

namespace {
// Not owned: the object handed to SetGameSystem must outlive its use through GameSystem.
TLcfgSystem* gSystem = nullptr;
}

TLcfgSystem& GameSystem() {
  VELDRA_ASSERT(gSystem != nullptr);
  return *gSystem;
}

void SetGameSystem(TLcfgSystem* system) { gSystem = system; }

}  // namespace veldra
