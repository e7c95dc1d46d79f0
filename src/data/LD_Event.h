// Events as stored: map events and their pages, page conditions, the command
// lists of pages and common events, and move routes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace veldra {

// One event command: a code, an indent level, one string and integers.
class TLcfEventScriptLine : public TCatalogItem {
 public:
  explicit TLcfEventScriptLine(int32_t id) : TCatalogItem(id) {}
  // The fields by name, for dumps; the stored form is the list's own encoding.
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t GetParam(int32_t i) const { return i >= 0 && i < ParamCount() ? Params[static_cast<size_t>(i)] : 0; }
  void SetParam(int32_t i, int32_t value) {
    if (i >= 0 && i < ParamCount()) Params[static_cast<size_t>(i)] = value;
  }
  int32_t ParamCount() const { return static_cast<int32_t>(Params.size()); }
  // New parameters are 0.
  void SetParamCount(int32_t n) { Params.resize(static_cast<size_t>(std::max(n, 0))); }

  int32_t Code = 0;
  int32_t Indent = 0;
  std::string String;
  std::vector<int32_t> Params;
};

// A command list; a list ends with a line of code 0. Stored encoded: per line
// its code, indent, string (packed length and bytes), parameter count and
// parameters, all packed, one line after another. Line ids are 1, 2, ...
class TLcfEventScriptList : public TCatalogOf<TLcfEventScriptLine> {
 public:
  TLcfEventScriptLine& GetLine(int32_t index) const { return *GetItem(index); }
  TLcfEventScriptLine& AddLine() { return Add(); }
  // Clear, then lines up to the end of the stream. A count or length beyond
  // what remains is a read error.
  void Decode(ReadStream& s);
  void Encode(WriteStream& s) const;
  // Byte size of the encoded form.
  int32_t EncodedSize() const;
  void CopyFrom(const TLcfEventScriptList& other);

  void LoadFromStream(ReadStream& s) override { Decode(s); }
  void SaveToStream(WriteStream& s) override { Encode(s); }
  // Command lists are the bulk of a database's text: their lines' strings, read directly.
  void ForEachString(const std::function<void(const std::string&)>& visit) override {
    for (int32_t i = 0; i < Count(); ++i) visit(GetLine(i).String);
  }
};

// One move-route command. Parameters only for codes 32, 33 (a switch), 34
// (character set and index) and 35 (sound, volume, tempo, balance).
class TLcfMoveRouteItem : public TCatalogItem {
 public:
  explicit TLcfMoveRouteItem(int32_t id) : TCatalogItem(id) {}
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  int32_t Code = 0;
  int32_t Switch = 0;    // codes 32, 33
  std::string FileName;  // code 34 character set, code 35 sound
  int32_t Index = 0;     // code 34
  int32_t Volume = 0;    // code 35
  int32_t Tempo = 0;
  int32_t Balance = 0;
};

// The encoded commands of a route: the code, then its parameters.
class TLcfMoveRouteList : public TCatalogOf<TLcfMoveRouteItem> {
 public:
  void Decode(ReadStream& s);
  void Encode(WriteStream& s) const;
  void LoadFromStream(ReadStream& s) override { Decode(s); }
  void SaveToStream(WriteStream& s) override { Encode(s); }
};

class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  TLcfMoveRoute() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  // Brings the stored byte count up to date first.
  void SaveToStream(WriteStream& s) override;

  int32_t Count() const { return Commands.Count(); }
  TLcfMoveRouteItem& GetCommand(int32_t index) const { return *Commands.GetItem(index); }
  // Replaces the commands by those encoded in the bytes (routes carried by
  // event commands); a command cut short is a read error.
  void SetEncoded(const uint8_t* bytes, size_t length);
  // Same number of commands with the same codes in the same order.
  bool SameCommands(const TLcfMoveRoute& other) const;

  int32_t EncodedSize = 0;  // stored for information, recomputed when written
  TLcfMoveRouteList Commands;
  uint8_t Repeat = 1;
  uint8_t Skippable = 0;
};

// A comparison code of conditions and branches: 0 v = w, 1 v >= w, 2 v <= w,
// 3 v > w, 4 v < w, 5 v != w; `otherwise` for any other code.
bool CompareValues(int32_t v, int32_t w, int32_t comparison, bool otherwise);

// The conditions under which a map event page applies.
class TLcfEventCondition : public TCatalogBaseItem {
 public:
  enum : uint8_t {
    kSwitchA = 1, kSwitchB = 2, kVariable = 4, kItem = 8, kActor = 16, kTimer1 = 32, kTimer2 = 64,
  };
  TLcfEventCondition() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  uint8_t Flags = 0;
  int32_t SwitchA = 1;
  int32_t SwitchB = 1;
  int32_t VariableId = 1;
  int32_t VariableValue = 0;
  int32_t ItemId = 1;
  int32_t ActorId = 1;
  int32_t Timer1Seconds = 0;
  int32_t Timer2Seconds = 0;
  int32_t VariableCompare = 1;  // 0 =, 1 >=, 2 <=, 3 >, 4 <, 5 !=
};

// Everything that owns a command list. Subclasses bind the byte count and the
// list to their own chunk ids with BindScriptSize and BindScript.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  explicit TLcfBaseEventPageItem(int32_t id) : TCatalogItem(id) {}
  // One line of code 0.
  void Clear() override;
  // Brings the stored byte count up to date first.
  void SaveToStream(WriteStream& s) override;

  int32_t ScriptSize = 0;  // stored for information, recomputed when written
  TLcfEventScriptList Script;

 protected:
  void BindScriptSize(TCatalogVarData& var) { var.BindInt("ScriptSize", ScriptSize, 0); }
  void BindScript(TCatalogVarData& var) { var.BindList("Script", Script); }
};

// A page of a map event.
class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  TLcfEventCondition Condition;
  std::string CharSet;       // empty: the graphic is the upper chipset tile CharIndex
  int32_t CharIndex = 0;
  uint8_t Direction = 2;     // 0 up, 1 right, 2 down, 3 left
  int32_t Pattern = 1;
  uint8_t Transparent = 0;
  uint8_t MoveType = 0;      // 0 fixed .. 6 custom route
  int32_t MoveFrequency = 3; // 1 to 8
  uint8_t Trigger = 0;       // 0 action key, 1 touched by the hero, 2 touched, 3 auto-start, 4 parallel
  uint8_t Layer = 0;         // 0 below the characters, 1 level with them, 2 above
  uint8_t NoOverlap = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;     // 1 to 6
  TLcfMoveRoute MoveRoute;
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
 public:
  // Strict lookups: "Event script referenced an event page that does not exist."
  TLcfEventPageItem& PageByIndex(int32_t index) const;
  TLcfEventPageItem& PageById(int32_t id) const;
};

class TLcfEventItem : public TCatalogItem {
 public:
  explicit TLcfEventItem(int32_t id) : TCatalogItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // One default page, id 1.
  void Clear() override;

  int32_t X = 0;
  int32_t Y = 0;
  TLcfEventPage Pages;
};

// The events of a map.
class TLcfEvent : public TCatalogOf<TLcfEventItem> {
 public:
  // Strict lookups: "Event script referenced an event that does not exist."
  TLcfEventItem& EventByIndex(int32_t index) const;
  TLcfEventItem& EventById(int32_t id) const;
};

// A common event of the database.
class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  enum : uint8_t { kAutoStart = 3, kParallel = 4, kCalled = 5 };
  explicit TLcfCommonEventItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;

  uint8_t Trigger = kCalled;  // 3 auto-start, 4 parallel, anything else only called
  uint8_t SwitchCondition = 0;
  int32_t SwitchId = 1;
};

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
 public:
  // Strict lookups: "Event script referenced a common event that does not exist."
  TLcfCommonEventItem& CommonEventByIndex(int32_t index) const;
  TLcfCommonEventItem& CommonEventById(int32_t id) const;
};

}  // namespace veldra
