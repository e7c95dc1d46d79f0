#include "app/SaveData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "data/StreamUtils.h"
#include "field/LGD_Event.h"
#include "platform/FileLookup.h"

namespace veldra {

namespace fs = std::filesystem;

void TLcfgSaveHeader::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindDouble("SaveTime", SaveTime);
    case 11: return var.BindString("LeaderName", LeaderName, true);
    case 12: return var.BindInt("LeaderLevel", LeaderLevel);
    case 13: return var.BindInt("LeaderHp", LeaderHp);
    case 21: return var.BindString("Face1Name", FaceName[0], true);
    case 22: return var.BindInt("Face1Index", FaceIndex[0]);
    case 23: return var.BindString("Face2Name", FaceName[1], true);
    case 24: return var.BindInt("Face2Index", FaceIndex[1]);
    case 25: return var.BindString("Face3Name", FaceName[2], true);
    case 26: return var.BindInt("Face3Index", FaceIndex[2]);
    case 27: return var.BindString("Face4Name", FaceName[3], true);
    case 28: return var.BindInt("Face4Index", FaceIndex[3]);
  }
}

void TLcfgSaveHeader::Clear() {
  SaveTime = 0;
  LeaderName.clear();
  LeaderLevel = LeaderHp = 0;
  for (auto& name : FaceName) name.clear();
  FaceIndex.fill(0);
}

namespace {
TLcfgSaveData* gSaveData = nullptr;
}

TLcfgSaveData::TLcfgSaveData()
    : Map(NewMapEvent) {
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
  // And the panorama here.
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

std::string TLcfgSaveData::SlotFileName(int32_t slot) const {
  const TStartupState& start = Startup();
  std::string folder = start.ExeReadOnly ? GetPersonalFolder() + start.GameFolderName + "/" : start.GameDir;
  CreateDirectories(folder);
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  // A save copied with its name in another letter case is still found.
  std::string found = platform::FindFileNoCase(folder, name);
  if (!found.empty()) return found;
  return folder + name;
}

bool TLcfgSaveData::LoadHeader(int32_t slot) {
  Header.Clear();
  HeaderOnly = true;
  try {
    readSave(platform::ReadFileBytes(SlotFileName(slot)));
    return true;
  } catch (const Exception&) {
    Header.Clear();
    return false;
  }
}

namespace {

// The id of the panorama (112): it does not exist yet. Its chunk is written as
// a cleared object's payload, the single 0 byte of an empty record, and
// skipped when read.
bool isAbsentObject(int32_t id) { return id == 112; }

// Now as the header keeps it: local days since 30 December 1899, the time of
// day as the fraction.
double localDayCount() {
  using namespace std::chrono;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  const sys_days date{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                      day{static_cast<unsigned>(local.tm_mday)}};
  const sys_days epoch{year{1899} / December / 30};
  const int32_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return static_cast<double>((date - epoch).count()) + seconds / 86400.0;
}

// The new file is written beside the old one and renamed over it only when
// complete, so a save that fails half-way leaves the old save as it was.
void replaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".new";
  std::error_code ignored;
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    file.close();
    if (!file) {
      fs::remove(temporary, ignored);
      throw EFileOpenError(path);
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    fs::remove(temporary, ignored);
    throw EFileOpenError(path);
  }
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

TStoredObject* TLcfgSaveData::savedObject(int32_t id) {
  switch (id) {
    case 100: return &Header;
    case 101: return &System;
    case 102: return &Screen;
    case 103: return &Pictures;
    case 104: return &Hero;
    case 105: return &Boat;
    case 106: return &Ship;
    case 107: return &Airship;
    case 108: return &Actors;
    case 109: return &Party;
    case 110: return &Teleport;
    case 111: return &Map;
    case 113: return &Interpreter;
    case 114: return &CommonEvents;
  }
  return nullptr;
}

void TLcfgSaveData::SaveGame(int32_t slot) {
  fillHeader();
  WriteStream out;
  WritePackedString(out, kSaveDataSignature);
  for (int32_t id = 100; id <= 114; ++id) {
    if (TStoredObject* object = savedObject(id)) {
      WriteTopLevelChunk(out, id, *object);
    } else {
      VELDRA_ASSERT(isAbsentObject(id));
      WritePackedInt(out, id);
      WritePackedInt(out, 1);
      out.WriteByte(0);
    }
  }
  const std::string path = SlotFileName(slot);
  replaceFile(path, out.Bytes());
  platform::FolderChanged(AddBackslash(fs::path(path).parent_path().string()));
}

bool TLcfgSaveData::LoadGame(int32_t slot) {
  HeaderOnly = false;
  const std::string path = SlotFileName(slot);
  std::error_code ec;
  if (!fs::exists(path, ec)) return false;
  ResetAll();
  readSave(platform::ReadFileBytes(path));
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
  bool weatherApplied = false;
  for (TChunk& chunk : chunks) {
    savedObject(chunk.Id)->LoadFromStream(chunk.Payload);
    switch (chunk.Id) {
      case 101: System.AfterLoad(); break;
      // The fog's colours and opacities are not saved: they follow from the weather.
      case 103:
        Screen.ApplyWeatherPalette();
        weatherApplied = true;
        break;
      case 104: Hero.AfterLoad(); break;
      case 109: Party.AfterLoad(); break;
    }
  }
  // A save without the pictures' chunk still shows its fog.
  if (!weatherApplied) Screen.ApplyWeatherPalette();
}

}  // namespace veldra
