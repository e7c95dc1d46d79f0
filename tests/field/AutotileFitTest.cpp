// The autotile fitting: variants from the kinds of the eight neighbours, the
// layer's edge and looping, partners, water corners, and the repainting of
// the neighbours around a painted cell.
#include "field/AutotileFit.h"

#include <gtest/gtest.h>

#include "data/LD_Map.h"

namespace veldra {
namespace {

constexpr int16_t kGrass = 4050;  // autotile 7
constexpr int16_t kPlain = 5000;

// A layer of `fill` (w x h); `looping` wraps it horizontally.
TLcfMapLayer layerOf(int16_t fill, int32_t w = 5, int32_t h = 5, bool looping = false) {
  TLcfMapLayer layer(0);
  layer.Resize(w, h);
  for (int16_t& cell : layer.Cells()) cell = fill;
  layer.HorizontalLoop = looping;
  return layer;
}

TEST(AutotileFit, EveryVariantStandsForAMaskThatAsksForIt) {
  for (int32_t v = 0; v < 47; ++v) EXPECT_EQ(AutotileVariant(VariantMask(v)), v) << v;
  for (int32_t v : {47, 48, 49}) EXPECT_EQ(VariantMask(v), 0) << v;
}

TEST(AutotileFit, TheVariantFollowsTheNeighboursOfAnotherKind) {
  struct Offset {
    int32_t Dx, Dy;
  };
  const struct {
    const char* What;
    std::vector<Offset> Different;
    int32_t Variant;
  } cases[] = {
      {"all alike", {}, 0},
      {"north-west and south-east corners", {{-1, -1}, {1, 1}}, 5},
      {"west", {{-1, 0}}, 16},
      {"west and north-east", {{-1, 0}, {1, -1}}, 17},
      {"west and south-east", {{-1, 0}, {1, 1}}, 18},
      {"west, with its own corners", {{-1, 0}, {-1, -1}, {-1, 1}}, 16},
      {"north and south-west", {{0, -1}, {-1, 1}}, 22},
      {"north and west", {{0, -1}, {-1, 0}}, 34},
      {"east, south-west and north-west", {{1, 0}, {-1, 1}, {-1, -1}}, 27},
      {"east and west", {{1, 0}, {-1, 0}}, 32},
      {"south and north", {{0, 1}, {0, -1}}, 33},
      {"south and east, north-west", {{0, 1}, {1, 0}, {-1, -1}}, 39},
      {"all but the north", {{-1, 0}, {1, 0}, {0, 1}}, 44},
      {"all four edges", {{-1, 0}, {1, 0}, {0, 1}, {0, -1}}, 46},
  };
  for (const auto& c : cases) {
    TLcfMapLayer layer = layerOf(kGrass, 3, 3);
    for (const Offset& o : c.Different) layer.SetTile(1 + o.Dx, 1 + o.Dy, kPlain);
    FitAutotile(layer, kNoPartners, 1, 1, kAllNeighbours, kGrass);
    EXPECT_EQ(layer.GetTile(1, 1), kGrass + c.Variant) << c.What;
  }
}

TEST(AutotileFit, TheOutsideIsAlikeUnlessTheLayerLoops) {
  TLcfMapLayer layer = layerOf(kGrass);
  layer.SetTile(4, 2, kPlain);
  FitAutotile(layer, kNoPartners, 0, 2, kAllNeighbours, kGrass + 46);
  EXPECT_EQ(layer.GetTile(0, 2), kGrass);
  layer.HorizontalLoop = true;
  FitAutotile(layer, kNoPartners, 0, 2, kAllNeighbours, kGrass);
  EXPECT_EQ(layer.GetTile(0, 2), kGrass + 16);  // (4, 2) is its west neighbour
  FitAutotile(layer, kNoPartners, 5, 2, kAllNeighbours, kGrass);  // wraps to (0, 2)
  EXPECT_EQ(layer.GetTile(0, 2), kGrass + 16);

  // Outside a layer, and for ids that are no lower tile, nothing happens.
  const std::vector<int16_t> before = layer.Cells();
  FitAutotile(layer, kNoPartners, 2, 5, kAllNeighbours, kGrass);
  for (int32_t id : {-1, 3150, 4600, 4999, 5144, 10000})
    FitAutotile(layer, kNoPartners, 2, 2, kAllNeighbours, id);
  PaintTile(layer, kNoPartners, 2, 2, -50);
  EXPECT_EQ(layer.Cells(), before);
}

TEST(AutotileFit, KindsThatJoin) {
  // Water, water B, deep water and animated tiles are one kind.
  TLcfMapLayer water = layerOf(1000, 3, 3);
  water.SetTile(0, 1, 3050);
  water.SetTile(2, 1, 2000);
  FitAutotile(water, kNoPartners, 1, 1, kAllNeighbours, 3000);
  EXPECT_EQ(water.GetTile(1, 1), 3000);
  // A plain tile takes no variant.
  FitAutotile(water, kNoPartners, 1, 1, kAllNeighbours, 5005);
  EXPECT_EQ(water.GetTile(1, 1), 5005);
  // A partner joins the autotile it continues, not the other way round.
  TAutotilePartners partners = kNoPartners;
  partners[9] = 6;  // autotile 9 (4150) continues autotile 6 (4000)
  TLcfMapLayer layer = layerOf(4000, 3, 3);
  layer.SetTile(0, 1, 4150);
  FitAutotile(layer, partners, 1, 1, kAllNeighbours, 4000);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);
  layer.SetTile(0, 1, 4000);
  FitAutotile(layer, partners, 1, 1, kAllNeighbours, 4150);
  EXPECT_EQ(layer.GetTile(1, 1), 4150 + 46);
  // Variant 49 names variant 0.
  FitAutotile(layer, kNoPartners, 1, 1, kEast, 4049);
  EXPECT_EQ(layer.GetTile(1, 1), 4000);
}

TEST(AutotileFit, WaterCornersWhereShallowAndDeepWaterMeet) {
  // Shallow water with deep water to its north and west and shallow water to
  // the north-west: corner bit 1.
  TLcfMapLayer shallow = layerOf(0, 3, 3);
  shallow.SetTile(1, 0, 2000);
  shallow.SetTile(0, 1, 2000);
  FitAutotile(shallow, kNoPartners, 1, 1, kAllNeighbours, 0);
  EXPECT_EQ(shallow.GetTile(1, 1), 50);
  // Deep water in shallow water rounds the corners whose three cells are shallow.
  TLcfMapLayer deep = layerOf(1000, 3, 3);
  deep.SetTile(2, 2, 2000);
  FitAutotile(deep, kNoPartners, 1, 1, kAllNeighbours, 2000);
  EXPECT_EQ(deep.GetTile(1, 1), 2000 + 50 * (1 + 2 + 4));
}

TEST(AutotileFit, PaintingRefitsTheSidesOfTheNeighboursThatFaceIt) {
  TLcfMapLayer layer = layerOf(kGrass);
  PaintTile(layer, kNoPartners, 2, 2, kPlain);
  EXPECT_EQ(layer.GetTile(2, 2), kPlain);
  const int32_t expected[3][3] = {{4, 28, 8}, {24, -1, 16}, {2, 20, 1}};
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0)
        EXPECT_EQ(layer.GetTile(2 + dx, 2 + dy), kGrass + expected[dy + 1][dx + 1]) << dx << ' ' << dy;
  EXPECT_EQ(layer.GetTile(0, 0), kGrass);

  // The west neighbour's far side keeps what its variant says, though its
  // west neighbour is grass like itself.
  TLcfMapLayer far = layerOf(kGrass);
  far.SetTile(1, 2, kGrass + 16);
  PaintTile(far, kNoPartners, 2, 2, kPlain);
  EXPECT_EQ(far.GetTile(1, 2), kGrass + 32);
}

}  // namespace
}  // namespace veldra
