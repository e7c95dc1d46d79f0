/*
 * Builds a map's upper or lower layer from its generator settings, which are checked before either
 * layer changes. Each layer gets a fresh TGeneration, whose constructor sizes the layer, zeroes a
 * working grid and draws the shuffled points. For the lower layer the mode carves floor roles into
 * the grid, and walls, floors and wall faces are then painted from it in that order. For the upper
 * layer the same grid marks taken cells, so that no decoration tile lands on a point or on another
 * one. The order of the random draws decides the result.
 */
#include "field/MapGenerator.h"

#include <algorithm>

#include "base/Errors.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/GR_ChipSet.h"
#include "game/GameRandom.h"

namespace veldra {

namespace {

// The roles of the generator's lower tiles (elements of chunk 62); the floor
// grid holds the role of each floor cell (0: none).
enum TRole : uint8_t { kWall, kFace, kUpperFace, kFloor, kFloor1, kFloor2 };
// Tiles 6 to 17 are three decorations of four quarters each, stored top left, top right, bottom
// left, bottom right.
constexpr int32_t kFirstDecoration = 6;

// Compared directly with the map's stored mode; GeneratorProblem takes the first and last entries
// as the valid range, so a new mode belongs between them.
enum TMode { kPassages, kRooms, kMaze, kOpen };
enum TSwitch { kSolidBorder, kTallWalls, kUseFloor1, kUseFloor2, kUseDecoration2, kUseDecoration3 };
// Clockwise, so that (h + 2) % 4 is the opposite heading; the values also index kStepX and kStepY.
enum THeading { kHeadNorth, kHeadEast, kHeadSouth, kHeadWest };
constexpr int32_t kStepX[] = {0, 1, 0, -1};
constexpr int32_t kStepY[] = {-1, 0, 1, 0};

bool switchOn(const TLcfMap& map, TSwitch s) { return map.GeneratorSwitches[s] != 0; }

// The rows kept free of open floor at the top: one for the wall face, two when tall walls add an
// upper face.
int32_t topMargin(const TLcfMap& map) { return switchOn(map, kTallWalls) ? 2 : 1; }

// Whether the generation reads tile `index` of chunk 62.
bool usesTile(const TLcfMap& map, int32_t index) {
  switch (index) {
    case kUpperFace: return switchOn(map, kTallWalls);
    case kFloor1: return switchOn(map, kUseFloor1);
    case kFloor2: return switchOn(map, kUseFloor2);
  }
  // The remaining wall and floor roles are needed in every mode, whatever the switches say.
  if (index < kFirstDecoration) return true;
  if (map.GeneratorMode != kOpen) return false;
  if (index < kFirstDecoration + 4) return true;
  // Tiles 6 to 9 need no switch, 10 to 13 belong to the second decoration and 14 to 17 to the
  // third.
  return switchOn(map, index < kFirstDecoration + 8 ? kUseDecoration2 : kUseDecoration3);
}

TMapPoint clampInto(TMapPoint p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {std::clamp(p.X, x0, x1), std::clamp(p.Y, y0, y1)};
}

// One generation's working state: the floor grid and the points.
class TGeneration {
 public:
  // The members are initialised in the order of their declaration: floor_ needs w_ and h_ before
  // it. Building points_ already draws random numbers, before any carving does.
  TGeneration(TLcfMap& map, bool upper, const TLcfMapStartPosition& starts, const std::optional<TMapPoint>& hero,
              const TAutotilePartners& partners)
      : map_(map),
        layer_(upper ? map.Upper : map.Lower),
        partners_(partners),
        w_(map.Width),
        h_(map.Height),
        floor_(static_cast<size_t>(w_) * static_cast<size_t>(h_), 0),
        points_(GeneratorPoints(map, starts, hero)) {
    layer_.Resize(w_, h_);
  }

  void Upper();
  void Lower();

 private:
  bool inside(int32_t x, int32_t y) const { return x >= 0 && x < w_ && y >= 0 && y < h_; }
  // Unchecked: the caller keeps x and y inside the map. Where a neighbour may lie outside, isFloor
  // answers false and set does nothing.
  uint8_t& at(int32_t x, int32_t y) {
    return floor_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w_)];
  }
  bool isFloor(int32_t x, int32_t y) { return inside(x, y) && at(x, y) != 0; }
  void set(int32_t x, int32_t y, uint8_t value) {
    if (inside(x, y)) at(x, y) = value;
  }
  int32_t tile(int32_t role) const { return map_.GeneratorTile(role); }
  void paint(int32_t x, int32_t y, int32_t role) { PaintTile(layer_, partners_, x, y, tile(role)); }
  void ring(uint8_t value);

  // Where a point's passages start: the point moved inside the border. A
  // point on the border (the hero's or a vehicle's) is joined to it by the
  // cells between, so that a solid border never cuts it off.
  TMapPoint inner(TMapPoint p) const { return clampInto(p, 1, 1, w_ - 2, h_ - 2); }
  template <class Visit>
  void pointCells(TMapPoint p, Visit&& visit) const;

  void placeDecorations();
  bool tryDecoration(int32_t number, int32_t k, int32_t j);
  void passages();
  TMapPoint passageA(TMapPoint start, TMapPoint target);
  TMapPoint passageB(TMapPoint start, TMapPoint target);
  void rooms();
  void room(std::vector<int32_t>& paths, TMapPoint centre, int32_t value);
  void maze();
  void walk(TMapPoint from, int32_t heading, int32_t rowStep);
  void walls();

  TLcfMap& map_;
  TLcfMapLayer& layer_;
  const TAutotilePartners& partners_;
  const int32_t w_, h_;
  std::vector<uint8_t> floor_;
  std::vector<TMapPoint> points_;
};

void TGeneration::ring(uint8_t value) {
  for (int32_t x = 0; x < w_; ++x) at(x, 0) = at(x, h_ - 1) = value;
  for (int32_t y = 0; y < h_; ++y) at(0, y) = at(w_ - 1, y) = value;
}

template <class Visit>
void TGeneration::pointCells(TMapPoint p, Visit&& visit) const {
  // Goes sideways first, then up or down, and ends on the inner point. A point at (0, 0) visits
  // (0, 0), (1, 0) and (1, 1); a point already inside visits only itself.
  const TMapPoint to = inner(p);
  visit(p.X, p.Y);
  for (int32_t x = p.X; x != to.X;) visit(x += to.X > x ? 1 : -1, p.Y);
  for (int32_t y = p.Y; y != to.Y;) visit(to.X, y += to.Y > y ? 1 : -1);
}

// ---- the upper layer

void TGeneration::Upper() {
  layer_.Fill();
  if (map_.GeneratorMode != kOpen) return;
  // In this layer a nonzero cell means taken, not floor. The points must be marked before the
  // decorations are tried.
  for (const TMapPoint& p : points_) pointCells(p, [this](int32_t x, int32_t y) { at(x, y) = 1; });
  placeDecorations();
}

void TGeneration::placeDecorations() {
  // The loops stop at w - 3 and h - 3 because a decoration reaches one cell further right and
  // down, which keeps it off the border. A decoration that is switched off draws no random number.
  const bool second = switchOn(map_, kUseDecoration2), third = switchOn(map_, kUseDecoration3);
  for (int32_t j = topMargin(map_); j <= h_ - 3; ++j)
    for (int32_t k = 1; k <= w_ - 3; ++k) {
      if (Random(32) == 0) tryDecoration(1, k, j);
      if (second && Random(64) == 0) tryDecoration(2, k, j);
      if (third && Random(128) == 0) tryDecoration(3, k, j);
    }
}

bool TGeneration::tryDecoration(int32_t number, int32_t k, int32_t j) {
  // Decoration 2 starts at tile 6 + 4 * 1 = 10.
  const int32_t first = kFirstDecoration + 4 * (number - 1);
  const TMapPoint cells[] = {{k, j}, {k + 1, j}, {k, j + 1}, {k + 1, j + 1}};
  const int32_t empty = layer_.FillValue();
  // The top left cell must be free even when its own quarter is empty; the other three matter only
  // where they would put a tile.
  if (at(k, j) != 0) return false;
  for (int q = 1; q < 4; ++q)
    if (at(cells[q].X, cells[q].Y) != 0 && tile(first + q) != empty) return false;
  // An empty quarter leaves its cell alone: it may lie on another decoration.
  for (int q = 0; q < 4; ++q)
    if (tile(first + q) != empty) {
      layer_.SetTile(cells[q].X, cells[q].Y, static_cast<int16_t>(tile(first + q)));
      at(cells[q].X, cells[q].Y) = 1;
    }
  return true;
}

// ---- the lower layer

void TGeneration::Lower() {
  // Overwrites the old tiles first, so that the painting below meets only walls as neighbours and
  // nothing of the stored layer.
  std::fill(layer_.Cells().begin(), layer_.Cells().end(), static_cast<int16_t>(tile(kWall)));
  // The modes write roles into the grid only; the layer itself is painted further down.
  switch (map_.GeneratorMode) {
    case kPassages: passages(); break;
    case kRooms: rooms(); break;
    case kMaze: maze(); break;
    case kOpen:
      // Column 0 and the top margin stay wall, while the right column and the bottom row become
      // floor unless the solid border clears them later.
      for (int32_t y = topMargin(map_); y <= h_ - 1; ++y)
        for (int32_t x = 1; x <= w_ - 1; ++x) at(x, y) = kFloor;
      break;
  }
  for (int32_t y = 0; y < h_; ++y)
    for (int32_t x = 0; x < w_; ++x) paint(x, y, kWall);
  // Widens the floor by one cell to the left, then by one upwards. Each pass runs towards the cell
  // it copies from, so it reads values not yet changed and never spreads further: a lone floor
  // cell (5, 5) becomes the block from (4, 4) to (5, 5).
  if (map_.GeneratorWidePassages > 0) {
    for (int32_t y = 1; y <= h_ - 1; ++y)
      for (int32_t x = 1; x <= w_ - 2; ++x)
        if (at(x + 1, y) != 0) at(x, y) = at(x + 1, y);
    for (int32_t y = 1; y <= h_ - 2; ++y)
      for (int32_t x = 1; x <= w_ - 1; ++x)
        if (at(x, y + 1) != 0) at(x, y) = at(x, y + 1);
  }
  // Opens the eight cells around each inner point; the centre itself follows with pointCells.
  for (const TMapPoint& p : points_) {
    const TMapPoint c = inner(p);
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) set(c.X + dx, c.Y + dy, kFloor);
  }
  // Must come after the widening and the opened surroundings, which can both put floor on the
  // border, and before pointCells, which reconnects the points lying there.
  if (switchOn(map_, kSolidBorder)) ring(0);
  for (const TMapPoint& p : points_) pointCells(p, [this](int32_t x, int32_t y) { at(x, y) = kFloor; });
  const bool floor1 = switchOn(map_, kUseFloor1), floor2 = switchOn(map_, kUseFloor2);
  // Of 16 equally likely values, 1 to 3 give the second floor and 4 the third. The number is drawn
  // even with both switches off, so the switches do not shift the later draws.
  for (uint8_t& cell : floor_) {
    if (cell != kFloor) continue;
    const int32_t r = Random(16);
    if (r >= 1 && r <= 3 && floor1) cell = kFloor1;
    if (r == 4 && floor2) cell = kFloor2;
  }
  for (int32_t y = 0; y < h_; ++y)
    for (int32_t x = 0; x < w_; ++x)
      if (at(x, y) != 0) paint(x, y, at(x, y));
  // Comes last because the faces replace wall tiles painted above; it reads the grid, not the
  // tiles.
  walls();
}

void TGeneration::passages() {
  // Joins the points as a chain. There are at least five of them, so the first exists.
  TMapPoint start = inner(points_[0]);
  for (size_t j = 0; j + 1 < points_.size(); ++j) {
    const TMapPoint target = inner(points_[j + 1]);
    const bool aligned = start.X == target.X || start.Y == target.Y;
    // Points in one row or column need no bend, so they take passageA without the draw for a
    // shape.
    start = !aligned && Random(2) > 0 ? passageB(start, target) : passageA(start, target);
  }
}

// Along the row of the western end, then down or up the column of the eastern
// one; the next passage may branch off the row.
TMapPoint TGeneration::passageA(TMapPoint start, TMapPoint target) {
  // From (2, 3) to (6, 8) this carves row 3 from column 2 to 6, then column 6 from row 3 to 8.
  // Swapping the two ends gives the same cells.
  const bool east = start.X < target.X;
  const int32_t row = east ? start.Y : target.Y, column = east ? target.X : start.X;
  TMapPoint branch = target;
  for (int32_t x = std::min(start.X, target.X); x <= std::max(start.X, target.X); ++x) {
    at(x, row) = kFloor;
    // Drawn for every cell of the row, and the last hit wins. The branch lies on floor just
    // carved, so the chain stays connected when it goes on from there instead of from the target.
    if (Random(16) == 15) branch = {x, row};
  }
  for (int32_t y = std::min(start.Y, target.Y); y <= std::max(start.Y, target.Y); ++y) at(column, y) = kFloor;
  return branch;
}

// Along the row of the eastern end and the column of the western one.
TMapPoint TGeneration::passageB(TMapPoint start, TMapPoint target) {
  // From (2, 3) to (6, 8) this carves row 8 and column 2, the opposite corner to passageA.
  const bool east = start.X < target.X;
  const int32_t row = east ? target.Y : start.Y, column = east ? start.X : target.X;
  for (int32_t x = std::max(start.X, target.X); x >= std::min(start.X, target.X); --x) at(x, row) = kFloor;
  for (int32_t y = std::min(start.Y, target.Y); y <= std::max(start.Y, target.Y); ++y) at(column, y) = kFloor;
  return target;
}

// Paths from point to point, each with a value of its own; a room where a
// path crosses another, and one around every point.
void TGeneration::rooms() {
  constexpr int32_t kNoPath = -1;
  // A grid of its own, since a path's number can exceed what a byte of the floor grid holds.
  std::vector<int32_t> paths(floor_.size(), kNoPath);
  auto cell = [&](int32_t x, int32_t y) -> int32_t& {
    return paths[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(w_)];
  };
  auto step = [&](int32_t x, int32_t y, int32_t value) {
    // The room is filled with the number of the path now being laid, so the following steps inside
    // it no longer count as crossings.
    if (cell(x, y) != kNoPath && cell(x, y) != value) room(paths, {x, y}, value);
    cell(x, y) = value;
  };
  for (size_t j = 0; j + 1 < points_.size(); ++j) {
    const TMapPoint a = inner(points_[j]), b = inner(points_[j + 1]);
    const int32_t value = static_cast<int32_t>(j);
    // Both loops stop short of the end point; the room put around it below covers that cell.
    for (int32_t x = a.X; x != b.X; x += b.X > a.X ? 1 : -1) step(x, a.Y, value);
    for (int32_t y = a.Y; y != b.Y; y += b.Y > a.Y ? 1 : -1) step(b.X, y, value);
  }
  for (size_t j = 0; j < points_.size(); ++j) room(paths, inner(points_[j]), static_cast<int32_t>(j));
  for (size_t i = 0; i < paths.size(); ++i)
    if (paths[i] != kNoPath) floor_[i] = kFloor;
}

void TGeneration::room(std::vector<int32_t>& paths, TMapPoint centre, int32_t value) {
  // Each side grows by 0 or 1 cell at random. A width of 5 gives a half of 2, so the room is 5 to
  // 7 columns wide before it is cut at the map's edge. The 64-bit sums keep large stored sizes
  // from overflowing.
  const int64_t r1 = Random(2), r2 = Random(2), r3 = Random(2), r4 = Random(2);
  const int64_t sx = map_.GeneratorRoomWidth / 2, sy = map_.GeneratorRoomHeight / 2;
  const int64_t x0 = std::max<int64_t>(0, centre.X - r1 - sx), x1 = std::min<int64_t>(centre.X + r3 + sx, w_ - 1);
  const int64_t y0 = std::max<int64_t>(0, centre.Y - r2 - sy), y1 = std::min<int64_t>(centre.Y + r4 + sy, h_ - 1);
  for (int64_t y = y0; y <= y1; ++y)
    for (int64_t x = x0; x <= x1; ++x) paths[static_cast<size_t>(x + y * w_)] = value;
}

void TGeneration::maze() {
  const bool tall = switchOn(map_, kTallWalls);
  const int32_t rowStep = map_.GeneratorWidePassages > 0 ? (tall ? 6 : 5) : (tall ? 8 : 6);
  // A temporary fence: a walk ends on meeting floor, so it cannot leave the map. It is taken away
  // again once the carving is done.
  ring(kFloor);
  for (int32_t y = 1; y < h_ - 1; y += rowStep) {
    walk({1, y}, kHeadEast, rowStep);
    walk({(w_ - 2) / 4 * 4 + 1, y}, kHeadWest, rowStep);
  }
  for (int32_t x = 1; x < w_ - 1; x += 4) {
    walk({x, 1}, kHeadSouth, rowStep);
    walk({x, (h_ - 2) / 4 * 4 + 1}, kHeadNorth, rowStep);
  }
  // The walks alone need not reach every point, so the points are joined as well. Passages stay
  // inside the border, so clearing the ring removes none of their cells.
  passages();
  ring(0);
}

// Carves steps of 4 columns or `rowStep` rows, mostly straight on, never
// back; a step ends the walk at the first cell that is floor already. The
// floor ring keeps every walk inside the map.
void TGeneration::walk(TMapPoint from, int32_t heading, int32_t rowStep) {
  int32_t previous = heading;
  for (bool first = true;; first = false) {
    // Values 0 to 3 pick a direction and 4 to 7 keep the walk's original heading, not the one last
    // taken.
    int32_t r = Random(8);
    if (r > 3) r = heading;
    // A turn straight back becomes the next heading clockwise: after going east (1), a drawn west
    // (3) turns into north (0).
    if (r == (previous + 2) % 4) r = (r + 1) % 4;
    // A walk that does not begin along its heading is dropped, which happens in 3 of 8 cases and
    // leaves gaps in the maze.
    if (first && r != heading) return;
    const int32_t length = kStepX[r] != 0 ? 4 : rowStep;
    // The end cell of a step is left uncarved, because the next step starts on it and would
    // otherwise stop at once. Each step carves new cells or returns, so the walk is finite.
    for (int32_t i = 0; i < length; ++i) {
      const int32_t x = from.X + i * kStepX[r], y = from.Y + i * kStepY[r];
      if (!inside(x, y) || at(x, y) != 0) return;
      at(x, y) = kFloor;
    }
    from = {from.X + length * kStepX[r], from.Y + length * kStepY[r]};
    previous = r;
  }
}

// A wall face above every floor cell under a wall; a gap of one cell (or of
// two, with tall walls) between floors is filled with floor.
void TGeneration::walls() {
  const bool tall = switchOn(map_, kTallWalls);
  for (int32_t y = 1; y <= h_ - 1; ++y)
    for (int32_t x = 0; x < w_; ++x) {
      // The grid is not changed here, so cells painted as filled gaps still count as wall for the
      // rows below.
      if (!isFloor(x, y) || isFloor(x, y - 1)) continue;
      // With floor in rows 3 and 5 of a column, row 4 is painted as floor instead of a face.
      int32_t face = y >= 2 && isFloor(x, y - 2) ? kFloor : kFace;
      int32_t upperFace = -1;
      if (tall && y >= 2 && !isFloor(x, y - 2)) {
        upperFace = kUpperFace;
        // The gap of two: with floor in rows 2 and 5, both rows 3 and 4 become floor.
        if (y >= 3 && isFloor(x, y - 3)) face = upperFace = kFloor;
      }
      paint(x, y - 1, face);
      if (upperFace >= 0) paint(x, y - 2, upperFace);
    }
}

}  // namespace

std::string GeneratorProblem(const TLcfMap& map) {
  const std::string size = std::to_string(map.Width) + " x " + std::to_string(map.Height);
  if (map.Width < kMinGeneratedWidth || map.Height < kMinGeneratedHeight)
    return "the map is too small to generate (" + size + ", at least 3 x 4)";
  // Multiplied in 64 bits, as two large 32-bit sizes could overflow before the comparison.
  if (int64_t{map.Width} * map.Height > kMaxGeneratedCells || !TLcfMapLayer::IsValidSize(map.Width, map.Height))
    return "the map is too large to generate (" + size + ", at most " + std::to_string(kMaxGeneratedCells) + " cells)";
  if (map.GeneratorMode < kPassages || map.GeneratorMode > kOpen)
    return "unknown generator mode " + std::to_string(map.GeneratorMode);
  for (int32_t i = 0; i < 18; ++i) {
    if (!usesTile(map, i)) continue;
    // Checked before the tile is read, so the message can tell a missing tile from one of the
    // wrong kind.
    if (static_cast<size_t>(i) >= map.GeneratorTiles.size())
      return "generator tile " + std::to_string(i) + " is not stored (" + std::to_string(map.GeneratorTiles.size()) +
             " tiles)";
    const int32_t id = map.GeneratorTile(i);
    const bool fits = i < kFirstDecoration ? LowerTileIndex(id) >= 0 : TileKindOf(id) == TTileKind::Upper;
    if (!fits)
      return "generator tile " + std::to_string(i) + " (" + std::to_string(id) + ") is no " +
             (i < kFirstDecoration ? "lower" : "upper") + "-layer tile";
  }
  return {};
}

std::vector<TMapPoint> GeneratorPoints(const TLcfMap& map, const TLcfMapStartPosition& starts,
                                       const std::optional<TMapPoint>& hero) {
  const int32_t w = map.Width, h = map.Height;
  VELDRA_ASSERT(w >= kMinGeneratedWidth && h >= kMinGeneratedHeight);
  const int32_t events = map.Events.Count();
  // The five extra places always hold the hero's slot and the three vehicle slots after the
  // events. A 100 x 100 map with 3 events gets 3 + 2 + 5 = 10 points.
  const int32_t count = events + (w + h) / 100 + 5;
  std::vector<TMapPoint> points;
  points.reserve(static_cast<size_t>(count));
  for (const auto& item : map.Events.Items()) {
    const auto& event = static_cast<const TLcfEventItem&>(*item);
    TMapPoint p = clampInto({event.X, event.Y}, 0, 0, w - 1, h - 1);
    if (p.X == 0) p.X = 1;
    if (p.X == w - 1) p.X = w - 2;
    if (p.Y == 0) p.Y = 1;
    if (p.Y == h - 1) p.Y = h - 2;
    points.push_back(p);
  }
  while (static_cast<int32_t>(points.size()) < count) {
    const int32_t x = 1 + Random(w - 2);
    // Rows run from 2 to h - 2. At the smallest height of 4 that leaves Random(1), the reason for
    // the minimum.
    points.push_back({x, 2 + Random(h - 3)});
  }
  // Vehicles and hero replace random points already drawn, so neither the number of points nor the
  // number of draws depends on where they are.
  for (int32_t vehicle = 1; vehicle <= 3; ++vehicle)
    if (starts.MapId(vehicle) == map.Id)
      points[static_cast<size_t>(events + vehicle)] =
          clampInto({starts.X(vehicle), starts.Y(vehicle)}, 0, 0, w - 1, h - 1);
  if (hero) points[static_cast<size_t>(events)] = clampInto(*hero, 0, 0, w - 1, h - 1);
  // Passages and rooms join the points in list order, so without the shuffle events would be
  // linked in their stored order.
  for (size_t j = 0; j < points.size(); ++j) std::swap(points[j], points[static_cast<size_t>(Random(count))]);
  return points;
}

void GenerateLayer(TLcfMap& map, bool upper, const TLcfMapStartPosition& starts, const std::optional<TMapPoint>& hero,
                   const TAutotilePartners& partners) {
  VELDRA_ASSERT(GeneratorProblem(map).empty());
  TGeneration generation(map, upper, starts, hero, partners);
  if (upper)
    generation.Upper();
  else
    generation.Lower();
}

std::string GenerateMap(TLcfMap& map, const TLcfMapStartPosition& starts, TMapPoint hero,
                        const TAutotilePartners& partners) {
  // Checked before the first layer is touched, so a refused map is never left half rebuilt.
  if (std::string problem = GeneratorProblem(map); !problem.empty()) return problem;
  GenerateLayer(map, true, starts, std::nullopt, partners);
  GenerateLayer(map, false, starts, hero, partners);
  return {};
}

}  // namespace veldra
