// The random map generator: a map unit marked as generated has its layers
// built anew whenever the party enters it, a dungeon of wall, wall-face and
// floor tiles (with decorations on the upper layer for open floor), from the
// map's generator settings, its events, the vehicles' start positions, the
// hero's position and the game's random source.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "field/AutotileFit.h"

namespace veldra {

class TLcfMap;
class TLcfMapStartPosition;

struct TMapPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TMapPoint&) const = default;
};

// The smallest map the generator builds (its random points lie inside the
// border and below the top row) ...
inline constexpr int32_t kMinGeneratedWidth = 3;
inline constexpr int32_t kMinGeneratedHeight = 4;
// ... and the largest: 500 x 500 cells, for some 1.3 MB of working grids.
inline constexpr int32_t kMaxGeneratedCells = 250000;

// Why the generator leaves `map` as stored, or empty: too small or too large,
// an unknown mode, or a generator tile it would use that the map does not
// store or that is no tile of its layer (lower-layer tiles for the walls and
// floors, upper-layer tiles for the decorations).
std::string GeneratorProblem(const TLcfMap& map);

// The points one generation joins: one per event (clamped into the map, then
// moved off the border), the others random inside the border; then the
// vehicles that start on this map and the hero (each clamped into the map,
// and staying on the border when there), and a shuffle. The map must be at
// least 3 x 4.
std::vector<TMapPoint> GeneratorPoints(const TLcfMap& map, const TLcfMapStartPosition& starts,
                                       const std::optional<TMapPoint>& hero);

// Builds the upper or the lower layer of `map`, whose GeneratorProblem must be
// empty. The lower layer takes the hero's position.
void GenerateLayer(TLcfMap& map, bool upper, const TLcfMapStartPosition& starts, const std::optional<TMapPoint>& hero,
                   const TAutotilePartners& partners);

// The upper layer, then the lower one; or, with a GeneratorProblem, nothing:
// the problem is answered and the stored layers stay.
std::string GenerateMap(TLcfMap& map, const TLcfMapStartPosition& starts, TMapPoint hero,
                        const TAutotilePartners& partners);

}  // namespace veldra
