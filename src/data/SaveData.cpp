/*
 * Holds the state of a running game: resets it, starts a new game, finds the file of a save slot
 * and reads a save's header alone. The newest TLcfgSaveData registers itself on construction, and
 * GameSaveData hands it to the rest of the program. NewGame resets everything before it places the
 * party, while LoadHeader changes only Header and goes through SlotFileName to find its file.
 */
#include "data/SaveData.h"

#include <cstdio>
#include <filesystem>

#include "app/GameGlobals.h"
#include "app/ResourceLookup.h"
#include "data/StreamUtils.h"
#include "field/LGD_Event.h"

namespace veldra {

namespace fs = std::filesystem;

// Each face takes two ids, the name at the odd one and the index at the even one: ids 25 and 26
// are face 3, at array position 2.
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
}

TLcfgSaveData::~TLcfgSaveData() {
  // An older object destroyed after a newer one was made must not unregister the newer one.
  if (gSaveData == this) gSaveData = nullptr;
}

TLcfgSaveData& GameSaveData() {
  VELDRA_ASSERT(gSaveData != nullptr);
  return *gSaveData;
}

TLcfgShip& TLcfgSaveData::Vehicle(int32_t kind) {
  // The range is checked first because the line below takes whatever is neither boat nor ship for
  // the airship.
  VELDRA_ASSERT(kind >= vkBoat && kind <= vkAirship);
  return kind == vkBoat ? Boat : kind == vkShip ? Ship : Airship;
}

void TLcfgSaveData::ResetAll() {
  Header.Clear();
  System.Reset();
  // The screen effects and the pictures are reset here once they exist.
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
  // The reset has already happened here, so a failed start leaves the former game state gone. Map
  // id 0 means that no start is set.
  if (start.MapId(0) == 0) throw Exception("You must set a starting party position.");
  Hero.SetPosition(start.MapId(0), start.X(0), start.Y(0));
}

std::string TLcfgSaveData::SlotFileName(int32_t slot) const {
  const TStartupState& start = Startup();
  // The file name is appended without a separator, so GameDir must end with its own.
  std::string folder = start.ExeReadOnly ? GetPersonalFolder() + start.GameFolderName + "/" : start.GameDir;
  CreateDirectories(folder);
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  // A save copied with its name in another letter case is still found.
  std::error_code ec;
  // The error code overloads end the loop on an unreadable folder instead of throwing. Slot 3
  // looks for Save03.lsd and also accepts SAVE03.LSD.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string found = it->path().filename().string();
    // Equal lengths are required before the comparison, which reads as many characters of name as
    // found has.
    if (found.size() == std::char_traits<char>::length(name) &&
        std::equal(found.begin(), found.end(), name, [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return it->path().string();
  }
  // Without a match the path names a file that need not exist yet.
  return folder + name;
}

bool TLcfgSaveData::LoadHeader(int32_t slot) {
  Header.Clear();
  try {
    std::vector<uint8_t> bytes = ReadFileBytes(SlotFileName(slot));
    ReadStream in(bytes);
    ReadSignature(in, kSaveDataSignature);
    while (in.Remaining() > 0) {
      int32_t id = ReadPackedInt(in);
      // Taking the payload as a stream of its own moves past the whole chunk, so chunks other than
      // 100 are skipped unread.
      ReadStream payload = in.Chunk(ReadPackedLength(in));
      if (id == 100) {
        Header.LoadFromStream(payload);
        return true;
      }
    }
    // A file with the right signature but no chunk 100 still counts as loaded, with an empty
    // header.
    return true;
  } catch (const Exception&) {
    // The failure may have come halfway through the header, so the fields already read are
    // dropped.
    Header.Clear();
    return false;
  }
}

}  // namespace veldra
