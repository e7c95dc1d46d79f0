/*
 * Turns one map unit file into a record and back: a signature, then numbered chunks, among them
 * two tile grids whose size is given by other chunks. BindChunk ties chunk ids to fields for both
 * reading and writing, called from the base record's stream code. Width and Height should be known
 * before a layer chunk is bound, and LoadFromStream afterwards brings both layers to the final
 * size and looping. The file functions add the signature around this, and LoadMap adds the map id
 * and a chipset check against the database.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "data/DataBaseObj.h"
#include "platform/FileLookup.h"

namespace veldra {

// Four digits are a minimum, so 12345 gives "Map12345.lmu". The longest int32_t makes 18
// characters, which fits the buffer.
std::string MapFileName(int32_t mapId) {
  char name[32];
  std::snprintf(name, sizeof name, "Map%.4d.lmu", mapId);
  return name;
}

// 5000 x 3200 is exactly 16000000 cells and passes; 5000 x 3201 fails although both sides are in
// range.
bool TLcfMapLayer::IsValidSize(int32_t width, int32_t height) {
  return width >= 0 && height >= 0 && width <= kMaxLayerSide && height <= kMaxLayerSide &&
         int64_t{width} * height <= kMaxLayerCells;
}

void TLcfMapLayer::SetTile(int32_t x, int32_t y, int16_t tile) {
  // Unlike GetTile, this does not wrap on a looping layer: x = -1 is dropped, not written to the
  // last column.
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  cells_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)] = tile;
}

void TLcfMapLayer::Resize(int32_t width, int32_t height) {
  VELDRA_ASSERT(IsValidSize(width, height));
  if (width == width_ && height == height_) return;
  std::vector<int16_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height), fill_);
  // Copied row by row because a row's offset depends on the width. From 20 x 15 to 30 x 10, 10
  // rows of 20 cells are copied and columns 20 to 29 keep the fill value. The members must still
  // hold the old size here.
  for (int32_t y = 0; y < std::min(height, height_); ++y)
    std::copy_n(cells_.begin() + static_cast<ptrdiff_t>(y) * width_, std::min(width, width_),
                cells.begin() + static_cast<ptrdiff_t>(y) * width);
  cells_ = std::move(cells);
  width_ = width;
  height_ = height;
}

void TLcfMapLayer::Fill() { std::fill(cells_.begin(), cells_.end(), fill_); }

void TLcfMap::bindLayer(TCatalogVarData& var, const char* name, TLcfMapLayer& layer, bool reading) {
  // Read at the size known so far, and only when the chunk is exactly that
  // size; written as the layer is.
  if (reading) {
    // Must precede Resize, which asserts a valid size and allocates for it.
    if (!TLcfMapLayer::IsValidSize(Width, Height)) throw EStreamReadError();
    layer.Resize(Width, Height);
  }
  var.Kind = ckFixedBlock;
  var.Name = name;
  // Points into the layer's own vector, so the Resize above has to come first, and another one
  // before the chunk is transferred would leave the pointer dangling.
  var.Data = layer.Cells().data();
  // In bytes: 600 for a 20 x 15 layer, and 32000000 at the cell limit, which still fits int32_t.
  var.Size = static_cast<int32_t>(layer.Cells().size() * sizeof(int16_t));
  var.Layout = {2, true, false};
}

// The defaults passed here equal those set in Clear; change both together. An id without a case
// leaves `var` untouched.
void TLcfMap::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  static const char* const kSwitches[] = {"GeneratorSolidBorder", "GeneratorTallWalls", "GeneratorFloor1",
                                          "GeneratorFloor2", "GeneratorDecoration2", "GeneratorDecoration3"};
  static const char* const kUnused43[] = {"Unused43", "Unused44", "Unused45", "Unused46", "Unused47"};
  switch (id) {
    case 1: return var.BindInt("ChipSetId", ChipSetId, 1);
    case 2: return var.BindInt("Width", Width, kDefaultWidth);
    case 3: return var.BindInt("Height", Height, kDefaultHeight);
    case 11: return var.BindFixedBlock("LoopMode", LoopMode);
    case 31: return var.BindByte("PanoramaShown", PanoramaShown, 0);
    case 32: return var.BindString("Panorama", Panorama, true);
    case 33: return var.BindByte("PanoramaHScroll", PanoramaHScroll, 0);
    case 34: return var.BindByte("PanoramaVScroll", PanoramaVScroll, 0);
    case 35: return var.BindByte("PanoramaHAuto", PanoramaHAuto, 0);
    case 36: return var.BindInt("PanoramaHSpeed", PanoramaHSpeed, 0);
    case 37: return var.BindByte("PanoramaVAuto", PanoramaVAuto, 0);
    case 38: return var.BindInt("PanoramaVSpeed", PanoramaVSpeed, 0);
    case 40: return var.BindByte("GeneratorOn", GeneratorOn, 0);
    case 41: return var.BindInt("GeneratorMode", GeneratorMode, 0);
    case 42: return var.BindByte("Unused42", Unused42, 0);
    case 43: case 44: case 45: case 46: case 47:
      return var.BindInt(kUnused43[id - 43], Unused43[static_cast<size_t>(id - 43)], 0);
    case 48: return var.BindInt("GeneratorWidePassages", GeneratorWidePassages, 0);
    case 49: return var.BindInt("GeneratorRoomWidth", GeneratorRoomWidth, 4);
    case 50: return var.BindInt("GeneratorRoomHeight", GeneratorRoomHeight, 2);
    case 51: case 52: case 53: case 54: case 55: case 56:
      return var.BindByte(kSwitches[id - 51], GeneratorSwitches[static_cast<size_t>(id - 51)], 1);
    case 60: return var.BindFixedBlock("Unused60", Unused60);
    case 61: return var.BindFixedBlock("Unused61", Unused61);
    case 62: return var.BindBlock("GeneratorTiles", GeneratorTiles);
    case 71: return bindLayer(var, "LowerLayer", Lower, reading);
    case 72: return bindLayer(var, "UpperLayer", Upper, reading);
    case 81: return var.BindList("Events", Events);
    case 91: return var.BindInt("SaveCount", SaveCount, 0);
  }
}

void TLcfMap::Clear() {
  TCatalogItem::Clear();
  ChipSetId = 1;
  Width = kDefaultWidth;
  Height = kDefaultHeight;
  LoopMode = kNoLoop;
  PanoramaShown = 0;
  Panorama.clear();
  PanoramaHScroll = PanoramaVScroll = PanoramaHAuto = PanoramaVAuto = 0;
  PanoramaHSpeed = PanoramaVSpeed = 0;
  GeneratorOn = 0;
  GeneratorMode = 0;
  Unused42 = 0;
  Unused43.fill(0);
  GeneratorWidePassages = 0;
  GeneratorRoomWidth = 4;
  GeneratorRoomHeight = 2;
  GeneratorSwitches.fill(1);
  Unused60.fill(0);
  Unused61.fill(0);
  GeneratorTiles.assign(18, 0);
  for (TLcfMapLayer* layer : {&Lower, &Upper}) {
    layer->Resize(kDefaultWidth, kDefaultHeight);
    // Resize keeps overlapping cells and returns at once for an equal size, so without this the
    // old map's tiles would remain.
    layer->Fill();
    layer->HorizontalLoop = layer->VerticalLoop = false;
  }
  Events.Clear();
  SaveCount = 0;
}

void TLcfMap::LoadFromStream(ReadStream& s) {
  TCatalogBaseItem::LoadFromStream(s);
  // Checked again because bindLayer sees only the size known when a layer chunk arrives; size
  // chunks may follow it, or there may be no layer chunk at all.
  if (!TLcfMapLayer::IsValidSize(Width, Height)) throw EStreamReadError();
  for (TLcfMapLayer* layer : {&Lower, &Upper}) {
    layer->Resize(Width, Height);  // a layer stored before the size chunks
    // Mode 1 sets only the vertical flag, 2 only the horizontal one, 3 both, and any other value
    // neither.
    layer->HorizontalLoop = LoopMode == kLoopHorizontal || LoopMode == kLoopBoth;
    layer->VerticalLoop = LoopMode == kLoopVertical || LoopMode == kLoopBoth;
  }
}

void TLcfMap::LoadFile(ReadStream& s) {
  ReadSignature(s, kMapUnitSignature);
  LoadFromStream(s);
}

void TLcfMap::LoadFromFile(const std::string& path) {
  // Keeps values of the previously loaded map from surviving where the file has no chunk for them.
  // It also means a failed load does not leave the old map intact.
  Clear();
  ParseFileBytes(path, platform::ReadFileBytes(path), [this](ReadStream& in) { LoadFile(in); });
}

void TLcfMap::SaveFile(WriteStream& s) {
  WritePackedString(s, kMapUnitSignature);
  SaveToStream(s);
}

void TLcfMap::SaveToFile(const std::string& path) {
  WriteStream out;
  // The whole file is built in memory before the target is opened, so an exception while encoding
  // leaves an existing file untruncated.
  SaveFile(out);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.Bytes().data()), static_cast<std::streamsize>(out.Size()));
  // A failed open or write leaves the stream in a failed state, so this one test covers those as
  // well as the flush.
  if (!file.flush()) throw EFileOpenError(path);
}

void TLcfMap::LoadMap(const std::string& folder, int32_t mapId, const TLcfDataBase& dataBase) {
  LoadFromFile(folder + MapFileName(mapId));
  Id = mapId;
  // Changes the record itself, so saving the map afterwards writes 1.
  if (!dataBase.ChipSets.Find(ChipSetId)) ChipSetId = 1;
}

int32_t TLcfMap::GeneratorTile(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < GeneratorTiles.size() ? GeneratorTiles[static_cast<size_t>(index)]
                                                                         : 0;
}

}  // namespace veldra
