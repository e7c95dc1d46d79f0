/*
 * Ties the chunk ids of battle animations to fields and sets the fields' defaults. An animation
 * holds timings and frames, and a frame holds cells; each of these records has its own BindChunk
 * and Clear. The constructors call Clear, so a record has its defaults before anything is loaded.
 * A default passed to a Bind call repeats the value in Clear, and the two must be changed
 * together.
 */
#include "data/LD_Animation.h"

namespace veldra {

void TLcfAnimationTimingItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindInt("Frame", Frame, 0);
    case 2: return var.BindRecord("Sound", Sound);
    // Takes no default here, so the 0 in Clear is the only one this record states.
    case 3: return var.BindFixedBlock("FlashScope", FlashScope);
    case 4: return var.BindInt("FlashRed", FlashRed, 31);
    case 5: return var.BindInt("FlashGreen", FlashGreen, 31);
    case 6: return var.BindInt("FlashBlue", FlashBlue, 31);
    case 7: return var.BindInt("FlashStrength", FlashStrength, 31);
    case 8: return var.BindInt("Shake", Shake, 0);
  }
}

void TLcfAnimationTimingItem::Clear() {
  TCatalogItem::Clear();
  Frame = 0;
  Sound.Clear();
  FlashScope = 0;
  FlashRed = FlashGreen = FlashBlue = FlashStrength = 31;
  Shake = 0;
}

void TLcfAnimationCellItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindByte("Visible", Visible, 1);
    // Counts cells of a sheet five to a row: 12 is column 2, row 2.
    case 2: return var.BindInt("Cell", Cell, 0);
    case 3: return var.BindInt("X", X, 0);
    case 4: return var.BindInt("Y", Y, 0);
    case 5: return var.BindInt("Zoom", Zoom, 100);
    case 6: return var.BindInt("Red", Red, 100);
    case 7: return var.BindInt("Green", Green, 100);
    case 8: return var.BindInt("Blue", Blue, 100);
    case 9: return var.BindInt("Saturation", Saturation, 100);
    case 10: return var.BindInt("Transparency", Transparency, 0);
  }
}

void TLcfAnimationCellItem::Clear() {
  TCatalogItem::Clear();
  Visible = 1;
  Cell = 0;
  X = 0;
  Y = 0;
  Zoom = 100;
  Red = Green = Blue = 100;
  Saturation = 100;
  Transparency = 0;
}

void TLcfAnimationPatternItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  // Ids other than 1 bind nothing.
  if (id == 1) var.BindList("Cells", Cells);
}

void TLcfAnimationPatternItem::Clear() {
  TCatalogItem::Clear();
  Cells.Clear();
}

void TLcfAnimationItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, true);
    case 2: return var.BindString("FileName", FileName, true);
    case 3: return var.BindByte("LargeCells", LargeCells, 0);
    case 6: return var.BindList("Timings", Timings);
    case 9: return var.BindFixedBlock("Placement", Placement);
    case 10: return var.BindFixedBlock("Anchor", Anchor);
    case 12: return var.BindList("Frames", Frames);
  }
}

void TLcfAnimationItem::Clear() {
  TCatalogItem::Clear();
  FileName.clear();
  LargeCells = 0;
  Timings.Clear();
  Placement = 0;
  Anchor = 2;
  // FrameCount() is the length of this list, so a new animation reports 20 frames until a stored
  // list replaces them, while its timings start empty.
  Frames.Resize(kDefaultAnimationFrames);
}

}  // namespace veldra
