/*
 * Binds the battle settings and computes where battlers stand and which way they face. The four
 * position functions each build a Slot, which clamps the battler's index and the side's size to
 * the tables and takes its placement line from the terrain, or from fixed values chosen by v when
 * there is none. The argument c then selects the formula, and with it the side of the screen.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <cmath>

namespace veldra {

void TLcfBattleCMDItem::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("Name", Name, false);
    case 2: return var.BindInt("Kind", Kind, 0);
  }
}

void TLcfBattleCMDItem::Clear() {
  TCatalogItem::Clear();
  Kind = bcAttack;
}

void TLcfBattle::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 2: return var.BindInt("AutoPlaceActors", AutoPlaceActors, 0);
    case 4: return var.BindInt("DefeatHandling", DefeatHandling, 0);
    case 6: return var.BindInt("Stored6", Stored6, 0);
    case 7: return var.BindInt("Layout", Layout, 0);
    case 9: return var.BindByte("Stored9", Stored9, 1);
    case 10: return var.BindList("Commands", Commands);
    // Needs a name of its own because JSON dumps key fields by name. Both ids write one variable,
    // so the chunk read last decides.
    case 15: return var.BindInt("DefeatHandlingCopy", DefeatHandling, 0);  // a second id of chunk 4's field
    case 16: return var.BindInt("DefeatCommonEvent", DefeatCommonEvent, 1);
    case 20: return var.BindInt("CompactCommands", CompactCommands, 0);
    case 24: return var.BindByte("WindowOption", WindowOption, 0);
    case 25: return var.BindByte("DefeatTeleport", DefeatTeleport, 0);
    case 26: return var.BindInt("DefeatMap", DefeatMap, 1);
    case 27: return var.BindInt("DefeatX", DefeatX, 0);
    case 28: return var.BindInt("DefeatY", DefeatY, 0);
    case 29: return var.BindInt("DefeatDirection", DefeatDirection, 0);
  }
}

void TLcfBattle::Clear() {
  AutoPlaceActors = 0;
  DefeatHandling = 0;
  Stored6 = 0;
  Layout = 0;
  Stored9 = 1;
  Commands.Resize(1);
  DefeatCommonEvent = 1;
  CompactCommands = 0;
  WindowOption = 0;
  DefeatTeleport = 0;
  DefeatMap = 1;
  DefeatX = 0;
  DefeatY = 0;
  DefeatDirection = 0;
}

namespace {

// Bounds rows and columns alike. Shorter rows are padded with zeros that are never read, because
// Slot keeps the column within the side's size.
constexpr int kMaxSide = 8;

// Fractions in hundredths, by (n - 1, k).
constexpr int8_t kF1[kMaxSide][kMaxSide] = {
    {50},
    {0, 100},
    {0, 50, 100},
    {0, 33, 66, 100},
    {0, 25, 50, 75, 100},
    {0, 0, 50, 50, 100, 100},
    {0, 25, 33, 50, 66, 75, 100},
    {0, 0, 33, 33, 66, 66, 100, 100},
};
// Heights for monsters, out of order so that neighbours in the list stand apart: of three, the
// second is lowest and the third in the middle.
constexpr int8_t kF2[kMaxSide][kMaxSide] = {
    {50},
    {0, 100},
    {0, 100, 50},
    {0, 75, 25, 100},
    {0, 50, 100, 25, 75},
    {0, 40, 80, 20, 60, 100},
    {0, 33, 66, 100, 25, 50, 100},
    {0, 28, 56, 84, 14, 42, 70, 98},
};
// Heights for sides split left and right. Of four, battlers 0 and 1 share one height and 2 and 3
// another, while g3 puts the two of a pair on opposite sides.
constexpr int8_t kF3[kMaxSide][kMaxSide] = {
    {50},
    {50, 50},
    {0, 50, 100},
    {0, 0, 100, 100},
    {0, 33, 50, 66, 100},
    {0, 0, 50, 50, 100, 100},
    {0, 25, 33, 50, 66, 75, 100},
    {0, 0, 33, 33, 66, 66, 100, 100},
};
// Extra distance of monsters from their edge of the screen: of five, the first three stand 48
// further in than the last two.
constexpr int8_t kG1[kMaxSide][kMaxSide] = {
    {0},
    {24, 0},
    {48, 48, 0},
    {48, 48, 0, 0},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
};

int32_t g2(int32_t k) { return k % 2 == 0 ? -1 : 1; }
int32_t g3(int32_t k) { return k % 2 == 0 ? 1 : -1; }

// The place of one battler: its table row and column, and the terrain's line.
struct Slot {
  size_t row, col;
  int32_t k;
  int32_t y0, angle, spread;

  Slot(int32_t v, int32_t k0, int32_t n, const TLcfGroundItem* terrain) {
    // Files can hold larger troops than the tables cover.
    int32_t count = std::clamp(n, 1, kMaxSide);
    // The count is at least 1, so the upper bound cannot fall below 0. In a side of 12, battlers 7
    // to 11 all get the last place.
    k = std::clamp(k0, 0, count - 1);
    row = static_cast<size_t>(count - 1);
    col = static_cast<size_t>(k);
    if (terrain) {
      y0 = terrain->PlacementBase;
      angle = terrain->PlacementAngle;
      spread = terrain->PlacementSpread;
    } else if (v == 2) {
      y0 = 132, angle = 196, spread = 24000;
    } else {
      y0 = 112, angle = 392, spread = 16000;
    }
  }
  int32_t f(const int8_t (&table)[kMaxSide][kMaxSide]) const { return table[row][col]; }
  // Distance shrinks down the line: with spread 16000 the fractions 0, 50 and 100 give 16, 8 and
  // 0. The 64-bit product keeps a large spread from overflowing.
  int32_t d() const { return static_cast<int32_t>((100 - f(kF1)) * int64_t{spread} / 100000); }
  int32_t e(const int8_t (&table)[kMaxSide][kMaxSide]) const {
    // The angle is in thousandths of a radian. For 392 the full drop is 45 (45.8 truncated), and
    // half of it is 22.
    return static_cast<int32_t>(std::sin(angle / 1000.0) * 120.0 * f(table) / 100.0);
  }
  int32_t g1() const { return f(kG1); }
};

}  // namespace

// Case 3 puts odd k on the left and even k on the right. By default, the first of four with r =
// 24, no terrain and v other than 2 has d = 16 and stands at 320 - 64 = 256.
int32_t ActorX(int32_t c, int32_t v, int32_t r, int32_t k, int32_t n, const TLcfGroundItem* terrain) {
  Slot s(v, k, n, terrain);
  int32_t d = s.d();
  switch (c) {
    case 2: return d + 48 - r;
    case 3: return g3(s.k) < 0 ? d + 24 + r : 320 - (r + d + 24);
    case 4: return 172 - r;
    default: return 320 - (r + d + 24);
  }
}

int32_t ActorY(int32_t c, int32_t v, int32_t k, int32_t n, const TLcfGroundItem* terrain) {
  Slot s(v, k, n, terrain);
  return s.y0 + s.e(c == 3 ? kF3 : kF1);
}

// Case 2 mirrors the default from the right edge: with d = 16, offset 24 and h = 20, a monster
// stands at 260 instead of 60. Case 3 ignores both and gives 144 for even k, 176 for odd.
int32_t MonsterX(int32_t c, int32_t v, int32_t h, int32_t k, int32_t n, const TLcfGroundItem* terrain) {
  Slot s(v, k, n, terrain);
  int32_t d = s.d();
  switch (c) {
    case 2: return 320 - (d + s.g1() + h);
    case 3: return 160 + 16 * g2(s.k);
    case 4: return g3(s.k) < 0 ? d + 16 + h : 320 - (d + 16 + h);
    default: return d + s.g1() + h;
  }
}

// Case 4 needs the paired heights because MonsterX splits the monsters left and right there.
int32_t MonsterY(int32_t c, int32_t v, int32_t k, int32_t n, const TLcfGroundItem* terrain) {
  Slot s(v, k, n, terrain);
  return s.y0 + s.e(c == 4 ? kF3 : kF2);
}

int32_t BattlerFacing(int32_t c, int32_t k) {
  if (c >= 1 && c <= 3) return 1;
  // Alternates 1, 0, 1 from k = 0. Here k is not clamped, and the added 2 keeps a negative one
  // from giving -1.
  if (c == 4) return ((k + 1) % 2 + 2) % 2;
  return 0;
}

}  // namespace veldra
