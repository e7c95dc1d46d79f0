// The game's database (VELDRA.ldb): every table of static definitions in one
// container, read once at start-up and never changed at run time.
//
// Top-level chunks that no table owns are kept as raw chunks (TLcfRawChunk),
// so that a file written back keeps them. A table is a member below plus its
// line in Tables(); Reset, loading, writing and dumps follow from those.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Event.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"

namespace veldra {

// A top-level chunk kept as its bytes.
class TLcfRawChunk : public TStoredObject {
 public:
  void Clear() {
    Bytes.clear();
    Present = false;
  }
  void LoadFromStream(ReadStream& s) override;
  void SaveToStream(WriteStream& s) override { s.Write(Bytes.data(), Bytes.size()); }

  std::vector<uint8_t> Bytes;
  bool Present = false;  // read from the file (only present chunks are written)
};

// A table with its top-level chunk id and its name in dumps.
struct TDataBaseTable {
  int32_t Id;
  const char* Name;
  TStoredObject* Table;
};

inline constexpr const char* kDataBaseSignature = "LcfDataBase";
inline constexpr const char* kDataBaseFileName = "VELDRA.ldb";

class TLcfDataBase {
 public:
  TLcfDataBase() { Reset(); }
  TLcfDataBase(const TLcfDataBase&) = delete;
  TLcfDataBase& operator=(const TLcfDataBase&) = delete;

  // Loads `folder`/VELDRA.ldb (folder with a trailing '/'). EFileOpenError
  // when it cannot be read, EStreamReadError on a wrong signature or a
  // truncated file (tables read before the fault keep their new content).
  void LoadDataBase(const std::string& folder);
  void LoadFromFile(const std::string& path);
  // Signature, then top-level chunks to the end of the stream.
  void LoadFromStream(ReadStream& s);
  // Signature and every table present, in ascending id order.
  void SaveToStream(WriteStream& s);
  // Every keyed table holds one default item (id 1), every record its
  // defaults, no raw chunks are kept; the remembered file size and time are forgotten.
  void Reset();

  // The 18 tables in ascending top-level id.
  std::array<TDataBaseTable, 18> Tables();
  // Top-level chunks with ids no table owns, kept so that writing keeps them.
  std::map<int32_t, TLcfRawChunk> Unowned;

  // The tables, in the order they are created (destroyed in reverse).
  TLcfPlayer Actors;               // 11
  TLcfJob Classes;                 // 30
  TLcfSkill Skills;                // 12
  TLcfItem Items;                  // 13
  TLcfMonster Monsters;            // 14
  TLcfMonGroup Troops;             // 15
  TLcfGround Terrain;              // 16
  TLcfAttrib Attributes;           // 17
  TLcfStatus Conditions;           // 18
  TLcfAnimation Animations;        // 19
  TLcfChipSet ChipSets;            // 20
  TLcfVocabulary Vocabulary;       // 21
  TLcfSystem System;               // 22
  TLcfSwitch Switches;             // 23
  TLcfVariable Variables;          // 24
  TLcfCommonEvent CommonEvents;    // 25
  TLcfAnimation2 BattlerAnimations; // 32
  TLcfBattle BattleSettings;       // 29

 private:
  uintmax_t fileSize_ = 0;
  int64_t fileTime_ = 0;
};

// The code page of the game's text judged from its database: "CP1252" when
// some string is not valid Shift-JIS, otherwise "CP932" (also when all text is
// ASCII). With the compatibility extensions, uchardet may judge it one of
// CP936, CP949, CP950, CP1250 or CP1251 instead (see the function).
std::string GuessGameEncoding(TLcfDataBase& dataBase);
// The same judgement on the text of any records: a map or a map tree on its own.
std::string GuessTextEncoding(const std::vector<TStoredObject*>& objects);
// An explicit choice of the code page (the --encoding option): set at once and
// kept by DetectGameEncoding. False, and no change, for a code page the system
// does not know. An empty name withdraws the choice.
bool ChooseGameEncoding(const std::string& encoding);
// Sets the game's code page (SetGameEncoding) from the database unless one was
// chosen explicitly; answers the code page in use. Called after loading the database.
const std::string& DetectGameEncoding(TLcfDataBase& dataBase);

}  // namespace veldra
