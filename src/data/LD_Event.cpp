/*
 * Loads, saves and copies events, their pages, command lists and move routes. Command lists and
 * routes are packed one entry after another with no entry count, so decoding runs to the end of
 * the stream and needs a stream that holds nothing else. The owning records store the byte size
 * beside the list and recompute it before they are written. Records are bound chunk by chunk, and
 * Clear gives them a usable default state, including a first page for an event and a first line
 * for a script.
 */
#include "data/LD_Event.h"

namespace veldra {

bool CompareValues(int32_t v, int32_t w, int32_t comparison, bool otherwise) {
  switch (comparison) {
    case 0: return v == w;
    case 1: return v >= w;
    case 2: return v <= w;
    case 3: return v > w;
    case 4: return v < w;
    case 5: return v != w;
  }
  return otherwise;
}

namespace {

const char kNoEvent[] = "Event script referenced an event that does not exist.";
const char kNoEventPage[] = "Event script referenced an event page that does not exist.";
const char kNoCommonEvent[] = "Event script referenced a common event that does not exist.";

// Turns a null lookup result into an exception with the given message, which lets the strict
// getters return a reference.
template <class T>
T& strict(T* item, const char* message) {
  if (!item) throw Exception(message);
  return *item;
}

}  // namespace

// ---- command lists

void TLcfEventScriptLine::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindInt("Code", Code);
    case 2: return var.BindInt("Indent", Indent);
    // Dumps leave out what a line does not use.
    case 3: if (reading || !String.empty()) var.BindString("String", String, false); return;
    case 4: if (reading || !Params.empty()) var.BindBlock("Params", Params); return;
  }
}

void TLcfEventScriptLine::Clear() {
  TCatalogItem::Clear();
  Code = 0;
  Indent = 0;
  String.clear();
  Params.clear();
}

// Reads the fields in the order Encode writes them. There is no marker between lines, so a field
// read too much or too little would shift everything after it.
void TLcfEventScriptList::Decode(ReadStream& s) {
  Clear();
  while (!s.AtEnd()) {
    TLcfEventScriptLine& line = AddLine();
    line.Code = ReadPackedInt(s);
    line.Indent = ReadPackedInt(s);
    line.String.assign(s.ReadView(ReadPackedLength(s)));
    // The count is checked against the bytes that remain before the resize, so a damaged count
    // cannot ask for a huge vector.
    line.Params.resize(ReadPackedLength(s));  // each parameter takes at least a byte
    for (int32_t& p : line.Params) p = ReadPackedInt(s);
  }
}

// Must stay in step with Decode and EncodedSize. Line ids are not written; AddLine numbers the
// lines again on loading.
void TLcfEventScriptList::Encode(WriteStream& s) const {
  for (const auto& item : Items()) {
    const auto& line = static_cast<const TLcfEventScriptLine&>(*item);
    WritePackedInt(s, line.Code);
    WritePackedInt(s, line.Indent);
    WritePackedString(s, line.String);
    WritePackedInt(s, line.ParamCount());
    for (int32_t p : line.Params) WritePackedInt(s, p);
  }
}

// Adds up what Encode would write, without writing it. A line with no string and no parameters
// still counts four packed numbers: code, indent, string length 0 and parameter count 0.
int32_t TLcfEventScriptList::EncodedSize() const {
  int32_t size = 0;
  for (const auto& item : Items()) {
    const auto& line = static_cast<const TLcfEventScriptLine&>(*item);
    size += PackedIntSize(line.Code) + PackedIntSize(line.Indent) +
            PackedIntSize(static_cast<int32_t>(line.String.size())) + static_cast<int32_t>(line.String.size()) +
            PackedIntSize(line.ParamCount());
    for (int32_t p : line.Params) size += PackedIntSize(p);
  }
  return size;
}

// Copies field by field into new lines, so the copy shares nothing with the source and gets its
// own line ids. The source must be another list, because this one is emptied first.
void TLcfEventScriptList::CopyFrom(const TLcfEventScriptList& other) {
  Clear();
  for (const auto& item : other.Items()) {
    const auto& from = static_cast<const TLcfEventScriptLine&>(*item);
    TLcfEventScriptLine& line = AddLine();
    line.Code = from.Code;
    line.Indent = from.Indent;
    line.String = from.String;
    line.Params = from.Params;
  }
}

// ---- move routes

void TLcfMoveRouteItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  // Dumps show only the parameters of the command's code.
  bool switchCode = reading || Code == 32 || Code == 33;
  // Reading accepts every field whatever Code holds; only writing depends on the code.
  bool charSet = reading || Code == 34;
  bool sound = reading || Code == 35;
  switch (id) {
    case 1: return var.BindInt("Code", Code);
    case 2: if (switchCode) var.BindInt("Switch", Switch); return;
    case 3: if (charSet || sound) var.BindString("FileName", FileName, false); return;
    case 4: if (charSet) var.BindInt("Index", Index); return;
    case 5: if (sound) var.BindInt("Volume", Volume); return;
    case 6: if (sound) var.BindInt("Tempo", Tempo); return;
    case 7: if (sound) var.BindInt("Balance", Balance); return;
  }
}

void TLcfMoveRouteItem::Clear() {
  TCatalogItem::Clear();
  Code = Switch = Index = Volume = Tempo = Balance = 0;
  FileName.clear();
}

void TLcfMoveRouteList::Decode(ReadStream& s) {
  Clear();
  while (!s.AtEnd()) {
    TLcfMoveRouteItem& c = Add();
    c.Code = ReadPackedInt(s);
    // A code not listed here has no parameters, so the next number is already the next command's
    // code. A new code with parameters needs a case both here and in Encode, or the rest of the
    // route is misread.
    switch (c.Code) {
      case 32:
      case 33:
        c.Switch = ReadPackedInt(s);
        break;
      case 34:
        c.FileName = ReadPackedString(s);
        c.Index = ReadPackedInt(s);
        break;
      case 35:
        c.FileName = ReadPackedString(s);
        c.Volume = ReadPackedInt(s);
        c.Tempo = ReadPackedInt(s);
        c.Balance = ReadPackedInt(s);
        break;
    }
  }
}

void TLcfMoveRouteList::Encode(WriteStream& s) const {
  for (const auto& item : Items()) {
    const auto& c = static_cast<const TLcfMoveRouteItem&>(*item);
    WritePackedInt(s, c.Code);
    switch (c.Code) {
      case 32:
      case 33:
        WritePackedInt(s, c.Switch);
        break;
      case 34:
        WritePackedString(s, c.FileName);
        WritePackedInt(s, c.Index);
        break;
      case 35:
        WritePackedString(s, c.FileName);
        WritePackedInt(s, c.Volume);
        WritePackedInt(s, c.Tempo);
        WritePackedInt(s, c.Balance);
        break;
    }
  }
}

void TLcfMoveRoute::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 11: return var.BindInt("EncodedSize", EncodedSize, 0);
    case 12: return var.BindList("Commands", Commands);
    case 21: return var.BindByte("Repeat", Repeat, 1);
    case 22: return var.BindByte("Skippable", Skippable, 0);
  }
}

void TLcfMoveRoute::Clear() {
  EncodedSize = 0;
  Commands.Clear();
  Repeat = 1;
  Skippable = 0;
}

void TLcfMoveRoute::SaveToStream(WriteStream& s) {
  // Encodes once into a temporary stream just to learn the size, since the list has no size method
  // of its own. EncodedSize must be set before the base class writes the chunks.
  WriteStream encoded;
  Commands.Encode(encoded);
  EncodedSize = static_cast<int32_t>(encoded.Size());
  TCatalogBaseItem::SaveToStream(s);
}

// Repeat and Skippable keep their values. Decode clears the list first, so after a read error the
// old commands are gone while EncodedSize is still the old one.
void TLcfMoveRoute::SetEncoded(const uint8_t* bytes, size_t length) {
  ReadStream in(bytes, length);
  Commands.Decode(in);
  EncodedSize = static_cast<int32_t>(length);
}

// Ignores parameters: two routes that differ only in the switch or sound they name count as the
// same. The count check comes first so that each index is valid in both routes.
bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& other) const {
  if (Count() != other.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (GetCommand(i).Code != other.GetCommand(i).Code) return false;
  return true;
}

// ---- pages and events

void TLcfEventCondition::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  // The number passed last to each BindInt equals what Clear sets for that field; change the two
  // together.
  switch (id) {
    case 1: return var.BindFixedBlock("Flags", Flags);
    case 2: return var.BindInt("SwitchA", SwitchA, 1);
    case 3: return var.BindInt("SwitchB", SwitchB, 1);
    case 4: return var.BindInt("VariableId", VariableId, 1);
    case 5: return var.BindInt("VariableValue", VariableValue, 0);
    case 6: return var.BindInt("ItemId", ItemId, 1);
    case 7: return var.BindInt("ActorId", ActorId, 1);
    case 8: return var.BindInt("Timer1Seconds", Timer1Seconds, 0);
    case 9: return var.BindInt("Timer2Seconds", Timer2Seconds, 0);
    case 10: return var.BindInt("VariableCompare", VariableCompare, 1);
  }
}

void TLcfEventCondition::Clear() {
  // No condition bit is set, although the ids below already hold 1.
  Flags = 0;
  SwitchA = SwitchB = VariableId = 1;
  VariableValue = 0;
  ItemId = ActorId = 1;
  Timer1Seconds = Timer2Seconds = 0;
  VariableCompare = 1;
}

void TLcfBaseEventPageItem::Clear() {
  TCatalogItem::Clear();
  Script.Clear();
  // A command list ends with a line of code 0, so even an empty script needs this one. The size is
  // taken afterwards to include it.
  Script.AddLine();
  ScriptSize = Script.EncodedSize();
}

void TLcfBaseEventPageItem::SaveToStream(WriteStream& s) {
  ScriptSize = Script.EncodedSize();
  TCatalogBaseItem::SaveToStream(s);
}

void TLcfEventPageItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 2: return var.BindRecord("Condition", Condition);
    case 21: return var.BindString("CharSet", CharSet, true);
    case 22: return var.BindInt("CharIndex", CharIndex, 0);
    case 23: return var.BindFixedBlock("Direction", Direction);
    case 24: return var.BindInt("Pattern", Pattern, 1);
    case 25: return var.BindFixedBlock("Transparent", Transparent);
    case 31: return var.BindFixedBlock("MoveType", MoveType);
    case 32: return var.BindInt("MoveFrequency", MoveFrequency, 3);
    case 33: return var.BindFixedBlock("Trigger", Trigger);
    case 34: return var.BindFixedBlock("Layer", Layer);
    case 35: return var.BindFixedBlock("NoOverlap", NoOverlap);
    case 36: return var.BindFixedBlock("AnimationType", AnimationType);
    case 37: return var.BindInt("MoveSpeed", MoveSpeed, 3);
    case 41: return var.BindRecord("MoveRoute", MoveRoute);
    // The size and the list are separate chunks. Common events bind the same pair under 21 and 22.
    case 51: return BindScriptSize(var);
    case 52: return BindScript(var);
  }
}

void TLcfEventPageItem::Clear() {
  // Resets the script to its single closing line. The base constructor does not call Clear, so a
  // new page gets that line through this call.
  TLcfBaseEventPageItem::Clear();
  Condition.Clear();
  CharSet.clear();
  CharIndex = 0;
  Direction = 2;
  Pattern = 1;
  Transparent = 0;
  MoveType = 0;
  MoveFrequency = 3;
  Trigger = 0;
  Layer = 0;
  NoOverlap = 0;
  AnimationType = 0;
  MoveSpeed = 3;
  MoveRoute.Clear();
}

// An index is a position counted from 0, an id is the item's key. In a list holding ids 1 and 5 in
// that order, index 1 is the page with id 5.
TLcfEventPageItem& TLcfEventPage::PageByIndex(int32_t index) const { return strict(GetItem(index), kNoEventPage); }
TLcfEventPageItem& TLcfEventPage::PageById(int32_t id) const { return strict(Find(id), kNoEventPage); }

void TLcfEventItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindInt("X", X, 0);
    case 3: return var.BindInt("Y", Y, 0);
    case 5: return var.BindList("Pages", Pages);
  }
}

void TLcfEventItem::Clear() {
  TCatalogItem::Clear();
  X = Y = 0;
  Pages.Clear();
  // Gives the event a page at once, so PageByIndex(0) succeeds on a new event.
  Pages.Add();
}

TLcfEventItem& TLcfEvent::EventByIndex(int32_t index) const { return strict(GetItem(index), kNoEvent); }
TLcfEventItem& TLcfEvent::EventById(int32_t id) const { return strict(Find(id), kNoEvent); }

// ---- common events

void TLcfCommonEventItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 11: return var.BindFixedBlock("Trigger", Trigger);
    case 12: return var.BindByte("SwitchCondition", SwitchCondition, 0);
    case 13: return var.BindInt("SwitchId", SwitchId, 1);
    case 21: return BindScriptSize(var);
    case 22: return BindScript(var);
  }
}

void TLcfCommonEventItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  // The value 5 is neither auto-start nor parallel, so a new common event runs only when called.
  Trigger = kCalled;
  SwitchCondition = 0;
  SwitchId = 1;
}

TLcfCommonEventItem& TLcfCommonEvent::CommonEventByIndex(int32_t index) const {
  return strict(GetItem(index), kNoCommonEvent);
}
TLcfCommonEventItem& TLcfCommonEvent::CommonEventById(int32_t id) const { return strict(Find(id), kNoCommonEvent); }

}  // namespace veldra
