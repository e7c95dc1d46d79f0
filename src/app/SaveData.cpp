#include "app/SaveData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/DataBaseObj.h"
#include "data/StreamUtils.h"
#include "field/LGD_Event.h"
#include "script/LGD_Scripter.h"
#include "platform/FileLookup.h"
#include "platform/Platform.h"

namespace veldra {

namespace fs = std::filesystem;

namespace {
TLcfgSaveData* gSaveData = nullptr;
}

TLcfgSaveData::TLcfgSaveData() {
  gSaveData = this;
  SetGameSystem(&System);
  SetGameActors(&Actors);
  SetGameParty(&Party);
}

TLcfgSaveData::~TLcfgSaveData() {
  if (gSaveData != this) return;
  gSaveData = nullptr;
  SetGameSystem(nullptr);
  SetGameActors(nullptr);
  SetGameParty(nullptr);
}

TLcfgSaveData& GameSaveData() {
  VELDRA_ASSERT(gSaveData != nullptr);
  return *gSaveData;
}

TLcfgShip& TLcfgSaveData::Vehicle(int32_t kind) {
  VELDRA_ASSERT(kind >= vkBoat && kind <= vkAirship);
  return kind == vkBoat ? Boat : kind == vkShip ? Ship : Airship;
}

void TLcfgSaveData::ResetAll() {
  Header.Clear();
  System.Reset();
  Screen.Clear();
  Pictures.Reset();
  Hero.Clear();
  Boat.Reset();
  Ship.Reset();
  Airship.Reset();
  // The actors before the party: the party's faces are the actors'.
  Actors.Reset();
  Party.Reset();
  Teleport.Reset();
  Map.Reset();
  Panorama.Reset();
  Interpreter.Clear();
  CommonEvents.Reset();
  BattleInterpreter.Clear();
}

void TLcfgSaveData::NewGame(const TLcfMapTree& mapTree) {
  ResetAll();
  const TLcfMapStartPosition& start = mapTree.StartPosition;
  if (start.MapId(0) == 0) throw Exception("You must set a starting party position.");
  Hero.SetPosition(start.MapId(0), start.X(0), start.Y(0));
}

std::string TLcfgSaveData::SaveFolder() const {
  const TStartupState& start = Startup();
  return start.ExeReadOnly ? GetPersonalFolder() + start.GameFolderName + "/" : start.GameDir;
}

namespace {

std::string slotName(int32_t slot) {
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return name;
}

// The slot's file in `folder` as it stands on the disk now (a save copied in
// while the game runs included), else one with its name in another letter
// case; empty when there is none.
std::string findSlotFile(const std::string& folder, int32_t slot) {
  std::error_code ec;
  if (fs::exists(folder + slotName(slot), ec)) return folder + slotName(slot);
  return platform::FindFileNoCase(folder, slotName(slot));
}

}  // namespace

std::string TLcfgSaveData::SlotFileName(int32_t slot) const {
  const std::string folder = SaveFolder();
  std::string found = findSlotFile(folder, slot);
  return found.empty() ? folder + slotName(slot) : found;
}

std::string TLcfgSaveData::SlotFileToLoad(int32_t slot) const {
  std::string found = findSlotFile(SaveFolder(), slot);
  // A game installed where it cannot be written may bring saves of its own.
  if (found.empty() && Startup().ExeReadOnly) found = findSlotFile(Startup().GameDir, slot);
  return found;
}

bool TLcfgSaveData::LoadHeader(int32_t slot) {
  Header.Clear();
  HeaderOnly = true;
  const std::string path = SlotFileToLoad(slot);
  if (path.empty()) return false;
  try {
    readSave(platform::ReadRegularFile(path, kSaveFileSizeLimit));
    return true;
  } catch (const Exception&) {
    Header.Clear();
    return false;
  }
}

namespace {

// Now as the header keeps it: local days since 30 December 1899, the time of
// day as the fraction.
double localDayCount() {
  constexpr int64_t kDaysTo1970 = 25569;
  const int64_t seconds = Os().Clock->LocalSeconds();
  const int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  return static_cast<double>(kDaysTo1970 + days) + static_cast<double>(seconds - days * 86400) / 86400.0;
}

}  // namespace

void TLcfgSaveData::fillHeader() {
  Header.Clear();
  Header.SaveTime = localDayCount();
  if (const TLcfgPlayerItem* leader = Party.MemberAt(0)) {
    Header.LeaderName = leader->GetName();
    Header.LeaderLevel = leader->Level;
    Header.LeaderHp = leader->Hp;
  }
  for (int32_t slot = 0; slot < kMaxPartySize; ++slot) {
    const TLcfgPlayerItem* member = Party.MemberAt(slot);
    if (!member) break;
    Header.FaceName[static_cast<size_t>(slot)] = member->GetFaceSetName();
    Header.FaceIndex[static_cast<size_t>(slot)] = member->GetFaceIndex();
  }
}

std::array<TSaveRecord, 15> TLcfgSaveRecords::Records() {
  return {{{100, "Header", &Header},
           {101, "System", &System},
           {102, "Screen", &Screen},
           {103, "Pictures", &Pictures},
           {104, "Hero", &Hero},
           {105, "Boat", &Boat},
           {106, "Ship", &Ship},
           {107, "Airship", &Airship},
           {108, "Actors", &Actors},
           {109, "Party", &Party},
           {110, "Teleport", &Teleport},
           {111, "Map", &Map},
           {112, "Panorama", &Panorama},
           {113, "Interpreter", &Interpreter},
           {114, "CommonEvents", &CommonEvents}}};
}

TStoredObject* TLcfgSaveData::savedObject(int32_t id) {
  for (const TSaveRecord& record : Records())
    if (record.Id == id) return record.Object;
  return nullptr;
}

void TLcfgSaveData::SaveGame(int32_t slot) {
  fillHeader();
  WriteStream out;
  WritePackedString(out, kSaveDataSignature);
  for (const TSaveRecord& record : Records()) WriteTopLevelChunk(out, record.Id, *record.Object);
  const std::string folder = SaveFolder();
  if (!CreateDirectories(folder)) throw EFileOpenError(folder + slotName(slot));
  const std::string path = SlotFileName(slot);
  platform::ReplaceFileDurably(path, out.Bytes());
  platform::FolderChanged(folder);
}

void TLcfgSaveData::RemoveStaleTemporaries() {
  bool removed = false;
  for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot)
    removed = platform::RemoveReplacementLeftover(SlotFileName(slot)) || removed;
  if (removed) platform::FolderChanged(SaveFolder());
}

bool TLcfgSaveData::LoadGame(int32_t slot) {
  HeaderOnly = false;
  const std::string path = SlotFileToLoad(slot);
  if (path.empty()) return false;
  // Read before anything is reset: a slot that cannot be read leaves the game as it was.
  std::vector<uint8_t> bytes = platform::ReadRegularFile(path, kSaveFileSizeLimit);
  ResetAll();
  readSave(bytes);
  return true;
}

void TLcfgSaveData::readSave(const std::vector<uint8_t>& bytes) {
  ReadStream in(bytes);
  ReadSignature(in, kSaveDataSignature);
  struct TChunk {
    int32_t Id;
    ReadStream Payload;
  };
  std::vector<TChunk> chunks;
  while (!in.AtEnd()) {
    const int32_t id = ReadPackedInt(in);
    ReadStream payload = in.Chunk(ReadPackedLength(in));
    if (HeaderOnly) {
      if (id == 100) return Header.LoadFromStream(payload);
    } else if (savedObject(id)) {
      chunks.push_back({id, payload});
    }
  }
  // The objects are read in the order they are written, whatever the file's
  // order: the hero's record loads the map, which the map state, the
  // interpreter and the common events then read into.
  std::stable_sort(chunks.begin(), chunks.end(), [](const TChunk& a, const TChunk& b) { return a.Id < b.Id; });
  bool weatherApplied = false, panoramaLoaded = false;
  for (TChunk& chunk : chunks) {
    try {
      savedObject(chunk.Id)->LoadFromStream(chunk.Payload);
    } catch (EStreamReadError& e) {
      e.Path.insert(e.Path.begin(), "chunk " + std::to_string(chunk.Id));
      throw;
    }
    switch (chunk.Id) {
      case 101: System.AfterLoad(); break;
      // The fog's colours and opacities are not saved: they follow from the weather.
      case 103:
        Screen.ApplyWeatherPalette();
        weatherApplied = true;
        break;
      case 104: Hero.AfterLoad(); break;
      case 109: Party.AfterLoad(); break;
      // Its picture as the restored map state configured it, the offset from the map scroll.
      case 112:
        FieldWorld().ConfigurePanorama(true);
        panoramaLoaded = true;
        break;
    }
  }
  // A save without the pictures' chunk still shows its fog, one without the
  // panorama's its panorama.
  if (!weatherApplied) Screen.ApplyWeatherPalette();
  if (!panoramaLoaded && HasFieldWorld()) FieldWorld().ConfigurePanorama(true);
  Screen.RestoreAnimation(GameDataBase().Animations, [this](int32_t id) -> TLcfgCharacter* {
    if (id == kHeroCharacter) return &Hero;
    if (id > kHeroCharacter && id <= kHeroCharacter + 3) return &Vehicle(id - kHeroCharacter);
    return Map.Events.Find(id);
  });
}

}  // namespace veldra
