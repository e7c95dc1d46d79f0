/*
 * Draws the pictures the field tests run on, as 8-bit paletted bitmaps made in code. The coded
 * sheets carry their own cell numbers in their pixels, so a drawn board can be traced back to its
 * source cell through TColorIndex; the scenic ones are meant to be looked at and compared with
 * stored PNGs. WriteXyz puts a bitmap on disk as a game would have it, and TGameFolder points the
 * program's globals at temporary folders for as long as it lives.
 */
#include "field/FieldPictures.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "game/GameGlobals.h"
#include "game/ResourceLookup.h"
#include "engine/NimbusXyz.h"
#include "engine/PngWriter.h"
#include "platform/FileLookup.h"

namespace veldra::test {

namespace {

TNimbusBitmap paletted(int32_t width, int32_t height) {
  TNimbusBitmap b;
  b.Reset(width, height, 8, true);
  return b;
}

// Every index its own colour on a 5-6-5 board.
void codedPalette(TNimbusBitmap& b) {
  // Red holds the low five bits of the index in steps of 8, green the high three in steps of 32,
  // so cutting to 5-6-5 loses nothing. Index 200 gives red 64 and green 192. TColorIndex needs
  // this to find one index per colour.
  for (int i = 0; i < 256; ++i)
    b.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>((i & 31) * 8), static_cast<uint8_t>((i >> 5) * 32), 128, 0};
}

// The first two pixels of a cell's top row hold its column and row, both counted from 1; the rest
// is filler. With 8 x 8 cells, the one at (24, 16) starts with 4, 3. Cells must be at least two
// pixels wide, and the counts must stay below the filler value 200.
void codeCells(TNimbusBitmap& b, int32_t cellWidth, int32_t cellHeight) {
  for (int32_t y = 0; y < b.Height; ++y)
    for (int32_t x = 0; x < b.Width; ++x) {
      uint8_t v = 200;
      if (y % cellHeight == 0 && x % cellWidth == 0) v = static_cast<uint8_t>(x / cellWidth + 1);
      if (y % cellHeight == 0 && x % cellWidth == 1) v = static_cast<uint8_t>(y / cellHeight + 1);
      b.Row(y)[x] = v;
    }
  codedPalette(b);
}

// Clips to the bitmap, not to a tile, so callers may start at negative positions, but a shape too
// big for its tile runs into the next one. A width or height of zero or less draws nothing.
void fill(TNimbusBitmap& b, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t index) {
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < b.Width && j < b.Height) b.Row(j)[i] = index;
}

void dot(TNimbusBitmap& b, int32_t x, int32_t y, uint8_t index) { fill(b, x, y, 1, 1, index); }

// The added r rounds the edge outwards, close to a radius of r + 0.5. With r = 1 the limit is 2,
// which gives a full 3 x 3 square.
void disc(TNimbusBitmap& b, int32_t cx, int32_t cy, int32_t r, uint8_t index) {
  for (int32_t y = -r; y <= r; ++y)
    for (int32_t x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r + r) dot(b, cx + x, cy + y, index);
}

// Scenic palette.
enum : uint8_t {
  // Numbering starts at 1 because index 0 stands for the empty parts of tiles.
  kOutline = 1,
  kSand = 2,
  kShallow = 3,  // + 1 wave
  kLagoon = 5,   // water B, + 1 wave
  kDeep = 7,     // + 1 wave
  kLight = 9,
  kRoof = 10,
  kRoofDark = 11,
  kTrunk = 12,
  kLeaf = 13,
  kLeafDark = 14,
  kStone = 15,
  kGold = 16,
  kSkin = 17,
  // The groups must not overlap: autotiles take 40 to 63, floors 80 to 95 and figures 120 to 127.
  kAutotile = 40,  // 12 pairs: base, border
  kFloor = 80,     // 8 pairs: base, texture
  kFigure = 120,   // 8 body colours
};

void scenicPalette(TNimbusBitmap& b) {
  auto set = [&](uint8_t i, uint8_t r, uint8_t g, uint8_t bl) { b.Palette[i] = {r, g, bl, 0}; };
  set(kOutline, 24, 20, 32);
  set(kSand, 224, 208, 144);
  set(kShallow, 56, 112, 216);
  set(kShallow + 1, 136, 184, 248);
  set(kLagoon, 40, 160, 168);
  set(kLagoon + 1, 152, 224, 216);
  set(kDeep, 16, 40, 120);
  set(kDeep + 1, 64, 96, 184);
  set(kLight, 255, 240, 120);
  set(kRoof, 192, 56, 48);
  set(kRoofDark, 120, 32, 32);
  set(kTrunk, 112, 72, 40);
  set(kLeaf, 56, 160, 64);
  set(kLeafDark, 24, 96, 40);
  set(kStone, 150, 150, 160);
  set(kGold, 232, 184, 40);
  set(kSkin, 248, 200, 160);
  for (int i = 0; i < 12; ++i) {
    // The remainders spread the colours while keeping each channel below 230, so the casts lose
    // nothing. Pair 1 is 127, 121, 137 with a border of 42, 40, 45.
    const int r = 60 + (i * 67) % 160, g = 80 + (i * 41) % 150, bl = 40 + (i * 97) % 180;
    set(static_cast<uint8_t>(kAutotile + 2 * i), static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl));
    set(static_cast<uint8_t>(kAutotile + 2 * i + 1), static_cast<uint8_t>(r / 3), static_cast<uint8_t>(g / 3),
        static_cast<uint8_t>(bl / 3));
  }
  const uint8_t floors[8][3] = {{96, 168, 72}, {168, 128, 80}, {140, 140, 136}, {176, 120, 64},
                                {200, 192, 160}, {80, 120, 56}, {120, 96, 136}, {208, 168, 96}};
  for (int i = 0; i < 8; ++i) {
    set(static_cast<uint8_t>(kFloor + 2 * i), floors[i][0], floors[i][1], floors[i][2]);
    set(static_cast<uint8_t>(kFloor + 2 * i + 1), floors[i][0] * 3 / 4, floors[i][1] * 3 / 4, floors[i][2] * 3 / 4);
  }
  for (int i = 0; i < 8; ++i)
    set(static_cast<uint8_t>(kFigure + i), static_cast<uint8_t>(80 + i * 20), static_cast<uint8_t>(200 - i * 20),
        static_cast<uint8_t>(60 + (i * 53) % 190));
}

// One 8 x 8 water piece at unit (ux, uy) of a block of colour `water`
// (frames 0 to 2 side by side, waves moving with the frame).
void waterPiece(TNimbusBitmap& b, int32_t ux, int32_t uy, int32_t frame, uint8_t water, uint8_t edge, uint8_t other) {
  const int32_t x = ux * 8, y = uy * 8;
  // The rows go in pairs, one for the top and one for the bottom quarter of a tile: 0-1 outer
  // corner, 2-3 vertical edge, 4-5 horizontal edge, 6-7 inner corner, 10-13 the meeting of two
  // waters. Other rows stay plain water.
  const int32_t local = uy % 16;
  fill(b, x, y, 8, 8, water);
  // The offset runs from -2 to 5, so the wave can reach into the piece beside it: frame 1 in row 4
  // gives 5, and the four pixels end one past the right edge.
  fill(b, x + (frame * 3 + uy) % 8 - 2, y + 3, 4, 1, static_cast<uint8_t>(water + 1));
  const bool left = ux % 2 == 0, top = uy % 2 == 0;
  auto side = [&](bool vertical, bool first) {
    if (vertical)
      fill(b, first ? x : x + 6, y, 2, 8, edge);
    else
      fill(b, x, first ? y : y + 6, 8, 2, edge);
  };
  if (local <= 1) {
    side(true, left);
    side(false, top);
  } else if (local <= 3) {
    side(true, left);
  } else if (local <= 5) {
    side(false, top);
  } else if (local <= 7) {
    fill(b, left ? x : x + 6, top ? y : y + 6, 2, 2, edge);
  } else if (local >= 10 && local <= 13) {
    // Where shallow and deep water meet: the other water fills the corner.
    fill(b, left ? x : x + 3, top ? y : y + 3, 5, 5, other);
  }
}

void autotileBlock(TNimbusBitmap& b, int32_t ox, int32_t oy, uint8_t base, uint8_t border) {
  fill(b, ox, oy, 48, 64, base);
  // 13 shares no factor with 48, so the specks shift from row to row instead of forming columns.
  for (int32_t i = 0; i < 48 * 64; i += 13) dot(b, ox + i % 48, oy + i / 48, border);
  // Clears the specks from the first tile before its border ring is drawn.
  fill(b, ox, oy, 16, 16, base);
  fill(b, ox, oy, 16, 2, border), fill(b, ox, oy + 14, 16, 2, border);
  fill(b, ox, oy, 2, 16, border), fill(b, ox + 14, oy, 2, 16, border);
  // Inner corners: the corner pixels of the four pieces of (32, 0).
  fill(b, ox + 32, oy, 2, 2, border), fill(b, ox + 46, oy, 2, 2, border);
  fill(b, ox + 32, oy + 14, 2, 2, border), fill(b, ox + 46, oy + 14, 2, 2, border);
  // The 3 x 3 frame below: a border round the outside.
  fill(b, ox, oy + 16, 48, 2, border), fill(b, ox, oy + 62, 48, 2, border);
  fill(b, ox, oy + 16, 2, 48, border), fill(b, ox + 46, oy + 16, 2, 48, border);
}

}  // namespace

TNimbusBitmap CodedChipSet() {
  // This makes 60 columns and 32 rows of 8-pixel cells, so the codes reach 60 and 32.
  TNimbusBitmap b = paletted(480, 256);
  codeCells(b, 8, 8);
  return b;
}

TNimbusBitmap CodedCharSet() {
  TNimbusBitmap b = paletted(288, 256);
  codeCells(b, 24, 32);
  return b;
}

TNimbusBitmap ScenicChipSet() {
  TNimbusBitmap b = paletted(480, 256);
  scenicPalette(b);
  // Each frame is two units wide: frame 1 takes units 2 and 3, and 8 and 9 for water B. Deep water
  // uses only rows 12 to 15 and shares the plain and meeting rows of waterPiece.
  for (int32_t frame = 0; frame < 3; ++frame)
    for (int32_t ux = 2 * frame; ux < 2 * frame + 2; ++ux) {
      for (int32_t uy = 0; uy < 12; ++uy) waterPiece(b, ux, uy, frame, kShallow, kSand, kDeep);
      for (int32_t uy = 0; uy < 8; ++uy) waterPiece(b, ux + 6, uy, frame, kLagoon, kSand, kDeep);
      for (int32_t uy = 12; uy < 16; ++uy) waterPiece(b, ux, uy, frame, kDeep, kSand, kShallow);
    }
  // Animated tiles: a light that walks across a dark square.
  for (int32_t t = 0; t < 3; ++t)
    for (int32_t f = 0; f < 4; ++f) {
      const int32_t x = 48 + 16 * t, y = 64 + 16 * f;
      fill(b, x, y, 16, 16, static_cast<uint8_t>(kAutotile + 1 + 2 * t));
      // The centre moves from 3 to 12 across the tile, so with radius 2 the light stays inside it.
      disc(b, x + 3 + 3 * f, y + 8, 2, kLight);
    }
  // Block corners in units of 8 pixels; a block is 6 units wide and 8 high, so (12, 8) starts at
  // pixel (96, 64).
  const int32_t origins[12][2] = {{0, 16},  {6, 16},  {0, 24},  {6, 24},  {12, 0},  {18, 0},
                                  {12, 8},  {18, 8},  {12, 16}, {18, 16}, {12, 24}, {18, 24}};
  for (int32_t i = 0; i < 12; ++i)
    autotileBlock(b, origins[i][0] * 8, origins[i][1] * 8, static_cast<uint8_t>(kAutotile + 2 * i),
                  static_cast<uint8_t>(kAutotile + 2 * i + 1));
  for (int32_t i = 18; i < 162; ++i) {
    // Tiles run six to a row for 16 rows, then go on 12 units to the right. i = 24 lands at (192,
    // 16), and i = 114, the first of the second column, at (288, 0). The tile's id is 5000 + i -
    // 18.
    const int32_t x = ((i - 18) / 96 * 12 + i % 6 * 2 + 24) * 8, y = ((i - 18) % 96 / 6 * 2) * 8;
    const int32_t f = (i - 18) % 8;
    const auto base = static_cast<uint8_t>(kFloor + 2 * f), texture = static_cast<uint8_t>(base + 1);
    fill(b, x, y, 16, 16, base);
    for (int32_t k = 0; k < 16; k += 4) dot(b, x + (k + i) % 16, y + k + 1, texture), dot(b, x + k + 2, y + (k + 2 * i) % 16, texture);
    if (i == 24) {  // 5006: a roof, its eaves over nothing
      fill(b, x, y, 16, 16, 0);
      fill(b, x, y, 16, 11, kRoof);
      for (int32_t k = 2; k < 11; k += 3) fill(b, x, y + k, 16, 1, kRoofDark);
    } else if (i == 25) {  // 5007: nothing at all
      fill(b, x, y, 16, 16, 0);
    }
  }
  for (int32_t k = 0; k < 144; ++k) {
    // Adding 48 starts the upper tiles halfway down the column that the last lower tiles share: k
    // = 0 lands at (288, 128), and k = 48 at the top of the next column, (384, 0).
    const int32_t x = ((k + 48) / 96 * 12 + k % 6 * 2 + 36) * 8, y = ((k + 48) % 96 / 6 * 2) * 8;
    // Index 0 goes in first, so whatever a drawing leaves uncovered stays empty; tile 0 is nothing
    // else.
    fill(b, x, y, 16, 16, 0);
    switch (k) {
      case 0: break;
      case 1:  // tree
        fill(b, x + 6, y + 10, 4, 6, kTrunk);
        // The crown comes after the trunk and hides its top.
        disc(b, x + 8, y + 6, 6, kLeafDark);
        disc(b, x + 7, y + 5, 4, kLeaf);
        break;
      case 2:  // rock
        disc(b, x + 8, y + 10, 5, kOutline);
        disc(b, x + 8, y + 10, 4, kStone);
        break;
      case 3:  // a treetop that hangs over the characters
        disc(b, x + 8, y + 8, 7, kLeafDark);
        disc(b, x + 6, y + 6, 4, kLeaf);
        break;
      case 4:  // chest
        fill(b, x + 2, y + 5, 12, 10, kOutline);
        fill(b, x + 3, y + 6, 10, 8, kTrunk);
        fill(b, x + 3, y + 9, 10, 1, kGold);
        fill(b, x + 7, y + 8, 2, 3, kGold);
        break;
      default:  // flowers
        disc(b, x + 4 + k % 8, y + 4 + k % 7, 1, static_cast<uint8_t>(kFigure + k % 8));
        disc(b, x + 12 - k % 5, y + 11 - k % 3, 1, kLight);
    }
  }
  return b;
}

TNimbusBitmap ScenicCharSet() {
  TNimbusBitmap b = paletted(288, 256);
  scenicPalette(b);
  for (int32_t c = 0; c < 8; ++c)
    for (int32_t dir = 0; dir < 4; ++dir)
      for (int32_t frame = 0; frame < 3; ++frame) {
        // A figure takes 72 x 128 pixels, four to a row, with directions downwards and frames
        // across. Figure 5 starts at (72, 128).
        const int32_t x = c % 4 * 72 + frame * 24, y = c / 4 * 128 + dir * 32;
        const auto body = static_cast<uint8_t>(kFigure + c);
        fill(b, x + 6, y + 14, 12, 12, kOutline);
        fill(b, x + 7, y + 15, 10, 10, body);
        disc(b, x + 12, y + 8, 6, kOutline);
        // Direction 0 shows the back of the head, in the body colour and without eyes. Direction 2
        // gets both eyes, 1 and 3 only the one on the side they face.
        disc(b, x + 12, y + 8, 5, dir == 0 ? body : uint8_t{kSkin});
        if (dir == 1 || dir == 2) fill(b, x + (dir == 1 ? 15 : 14), y + 7, 2, 2, kOutline);
        if (dir == 3 || dir == 2) fill(b, x + (dir == 3 ? 7 : 8), y + 7, 2, 2, kOutline);
        // Only the sign counts: the leg on that side is a pixel longer and touches the last row of
        // the cell. The middle frame stands on even legs.
        const int32_t stride = frame == 1 ? 0 : frame == 0 ? -2 : 2;
        fill(b, x + 8, y + 26, 3, 5 + (stride < 0 ? 1 : 0), kOutline);
        fill(b, x + 13, y + 26, 3, 5 + (stride > 0 ? 1 : 0), kOutline);
      }
  return b;
}

TNimbusBitmap Landscape() {
  TNimbusBitmap b = paletted(320, 240);
  const uint8_t colours[][3] = {{0, 0, 0},       {96, 160, 240},  {150, 200, 250}, {250, 240, 200}, {60, 150, 60},
                                {40, 110, 40},   {200, 180, 120}, {150, 130, 90},  {200, 60, 50},   {240, 230, 220},
                                {90, 60, 40},    {250, 210, 60},  {30, 30, 40},    {120, 120, 130}, {60, 90, 200},
                                {255, 255, 255}};
  for (int i = 0; i < 16; ++i) b.Palette[static_cast<size_t>(i)] = {colours[i][0], colours[i][1], colours[i][2], 0};
  fill(b, 0, 0, 320, 100, 1);
  fill(b, 0, 100, 320, 40, 2);
  disc(b, 260, 40, 18, 11);
  for (int32_t x = 0; x < 320; ++x) {
    // The hilltop stays between rows 100 and 140, within the lower sky band, so no gap opens
    // between sky and ground.
    const int32_t hill = 120 + static_cast<int32_t>(20 * std::sin(x / 30.0));
    fill(b, x, hill, 1, 240 - hill, x % 64 < 32 ? 4 : 5);
  }
  fill(b, 0, 180, 320, 24, 6);
  for (int32_t x = 0; x < 320; x += 24) fill(b, x, 191, 12, 2, 3);
  fill(b, 40, 130, 60, 50, 9);
  // The roof narrows by a pixel on each side per row going up, from 72 at the eaves, six past the
  // wall on each side, to 26 at the top.
  for (int32_t y = 0; y < 24; ++y) fill(b, 34 + y, 130 - y, 72 - 2 * y, 1, 8);
  fill(b, 62, 150, 16, 30, 10);
  fill(b, 46, 140, 10, 10, 14);
  fill(b, 84, 140, 10, 10, 14);
  fill(b, 160, 205, 120, 35, 13);
  for (int32_t x = 0; x < 320; x += 8) dot(b, x, 220 + x % 16, 12);
  return b;
}

TNimbusBitmap Sign(int32_t width, int32_t height) {
  TNimbusBitmap b = paletted(width, height);
  const uint8_t colours[][3] = {{0, 0, 0}, {80, 50, 20}, {230, 200, 140}, {200, 40, 40}, {40, 80, 200}};
  for (int i = 0; i < 5; ++i) b.Palette[static_cast<size_t>(i)] = {colours[i][0], colours[i][1], colours[i][2], 0};
  fill(b, 0, 0, width, height, 1);
  fill(b, 2, 2, width - 4, height - 4, 2);
  // Bars are an eighth of the height, but at least one row, so signs lower than 8 pixels still
  // show them. At height 32 they start at rows 8 and 22.
  fill(b, 4, height / 4, width - 8, std::max(1, height / 8), 3);
  fill(b, 4, height * 3 / 4 - height / 16, width - 8, std::max(1, height / 8), 4);
  // The four corners become index 0 last, after the frame has covered them.
  dot(b, 0, 0, 0);
  dot(b, width - 1, 0, 0);
  dot(b, 0, height - 1, 0);
  dot(b, width - 1, height - 1, 0);
  return b;
}

// Compares encoded PNG bytes, not pixels, so a change in EncodePngRgb565 fails here too, even when
// the drawing is the same.
void ExpectStoredPicture(const TNimbusBoard& board, const std::string& name) {
  const std::string stored = std::string(VELDRA_SOURCE_DIR) + "/tests/field/pictures/" + name;
  std::vector<uint8_t> png = EncodePngRgb565(board.Width(), board.Height(), board.Pixels(), board.Stride());
  // With the variable set, even to nothing, the stored picture is replaced before the comparison,
  // which then reads back what was just written.
  if (std::getenv("VELDRA_UPDATE_PICTURES")) WriteFileBytes(stored, png);
  EXPECT_TRUE(png == platform::ReadFileBytes(stored)) << "the drawing differs from " << name;
}

void WriteXyz(const std::string& path, const TNimbusBitmap& bitmap) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteFileBytes(path, EncodeXyz(bitmap));
  // Comes after the write, so that lookups from here on start from listings that can include the
  // new file.
  platform::ForgetFolderListings();
}

TColorIndex::TColorIndex(const TNimbusSheet& sheet) {
  // Works as a true inverse only while the sheet's colours differ on the board, as codedPalette
  // ensures. Where colours repeat, the lowest index is kept.
  for (int32_t i = 0; i < 256; ++i) index_.emplace(sheet.ColorTable()[static_cast<size_t>(i)], i);
}

// Gives -1 for a colour that is not in the sheet's table.
int32_t TColorIndex::operator()(uint16_t color) const {
  auto it = index_.find(color);
  return it == index_.end() ? -1 : it->second;
}

// Changes state of the whole process, so only one such object should live at a time: the
// destructor of a second would clear what the first still uses.
TGameFolder::TGameFolder() {
  setenv("VELDRA_RTP", package_.Path().c_str(), 1);
  os_.Settings = platform::CreateMemorySettingsStore();
  SetOs(&os_);
  Startup().GameDir = folder_.Path();
  platform::ForgetFolderListings();
}

TGameFolder::~TGameFolder() {
  unsetenv("VELDRA_RTP");
  // os_ is a member, so the global pointer to it has to go before the members are destroyed.
  SetOs(nullptr);
  Startup().GameDir.clear();
  platform::ForgetFolderListings();
}

}  // namespace veldra::test
