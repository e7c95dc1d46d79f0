// The pictures: showing, gliding, the rotation and the wave, the map's scroll,
// their drawing (compared with stored pictures at fixed frames), the list as
// saved, and files and values that are not what they should be.
#include "field/LGD_Picture.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include "data/StreamUtils.h"
#include "engine/PngWriter.h"
#include "field/FieldPictures.h"
#include "field/LGD_Screen.h"
#include "game/GameGlobals.h"
#include "game/GameRandom.h"
#include "platform/FileLookup.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

class Pictures : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteXyz(folder_.Path() + "Picture/Board.xyz", test::Sign(64, 40));
    test::WriteXyz(folder_.Path() + "Picture/Square.xyz", test::Sign(48, 48));
    test::WriteXyz(folder_.Path() + "Picture/Banner.xyz", test::Sign(96, 32));
    test::WriteXyz(folder_.Path() + "Picture/Thread.xyz", test::Sign(1, 40));
  }
  // Show with the usual values: no scrolling, full size, opaque, own colours.
  TLcfgPictureItem& show(int32_t id, const std::string& name, double x, double y, int32_t effect = 0,
                         double power = 0) {
    TLcfgPictureItem& p = list_.Item(id);
    p.Show(name, x, y, false, 100, 0, 0, false, 100, 100, 100, 100, effect, power);
    return p;
  }
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) list_.UpdateAll();
  }
  void draw() {
    board_.Clear();
    list_.DrawAll(board_, screen_);
  }
  bool boardClear() const {
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x)
        if (board_.Row(y)[x] != 0) return false;
    return true;
  }

  test::TGameFolder folder_;
  TLcfgPicture list_;
  TLcfgScreen screen_;
  TNimbusBoard board_{320, 240};
};

TEST_F(Pictures, ShowTakesItsValuesAsTheTargets) {
  TLcfgPictureItem& p = list_.Item(7);
  p.Show("Board", 160, 120, false, 100.5, 20, 40, true, 150, 50, 100, 100, 0, 5);
  EXPECT_TRUE(p.Shown());
  EXPECT_EQ(p.EffectPower, 0);  // no effect, no power
  EXPECT_EQ(p.TargetMagnification, 100);  // 100.5 to even
  EXPECT_EQ(p.TargetRed, 150);
  EXPECT_EQ(p.TargetX, 160);
  EXPECT_EQ(p.UpperSheet().Width(), 64);
  // The halves are apart: the upper sheet keeps rows 0..19, the lower 20..39.
  EXPECT_TRUE(p.UpperSheet().IsRectClear({0, 20, 64, 40}));
  EXPECT_TRUE(p.LowerSheet().IsRectClear({0, 0, 64, 20}));
  EXPECT_FALSE(p.LowerSheet().IsRectClear({0, 20, 64, 40}));
  // Without the transparent colour only one sheet holds the image.
  TLcfgPictureItem& q = show(8, "Board", 0, 0);
  EXPECT_EQ(q.SheetBytes(), 64 * 40);
  EXPECT_EQ(p.SheetBytes(), 2 * 64 * 40);
  q.Erase();
  EXPECT_FALSE(q.Shown());
  EXPECT_EQ(q.SheetBytes(), 0);
  EXPECT_EQ(q.CurrentX, 0);
}

TEST_F(Pictures, AGlideEndsExactlyOnItsTargets) {
  TLcfgPictureItem& p = show(1, "Board", 100, 100);
  p.Move(160, 40, 200, 50, 50, 0, 200, 100, 100, 0, 0, 12);
  frames(6);
  EXPECT_DOUBLE_EQ(p.CurrentX, 130);
  EXPECT_DOUBLE_EQ(p.Magnification, 150);
  frames(6);
  EXPECT_EQ(p.CurrentX, 160.0);
  EXPECT_EQ(p.CurrentY, 40.0);
  EXPECT_EQ(p.Magnification, 200.0);
  EXPECT_EQ(p.Green, 200.0);
  // 0 frames: everything at the next update.
  p.Move(10, 20, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  EXPECT_EQ(p.CurrentX, 160.0);
  frames(1);
  EXPECT_EQ(p.CurrentX, 10.0);
  EXPECT_EQ(p.TopTransparency, 0.0);
}

TEST_F(Pictures, APictureThatScrollsWithTheMapKeepsItsPlaceOnTheMap) {
  TLcfgPictureItem& fixed = show(1, "Board", 160, 120);
  TLcfgPictureItem& onMap = list_.Item(2);
  onMap.Show("Board", 160, 120, true, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  list_.ScrolledRight(256);  // one tile
  list_.ScrolledDown(128);
  EXPECT_EQ(fixed.CurrentX, 160.0);
  EXPECT_EQ(onMap.CurrentX, 144.0);
  EXPECT_EQ(onMap.CurrentY, 112.0);
  EXPECT_EQ(onMap.TargetX, 144.0);
  list_.ScrolledLeft(256);
  list_.ScrolledUp(128);
  EXPECT_EQ(onMap.CurrentX, 160.0);
  EXPECT_EQ(onMap.StartY, 120.0);
  // A glide that scrolls with the map starts from where the map took it.
  onMap.Move(100, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10);
  list_.ScrolledRight(160);
  frames(10);
  EXPECT_EQ(onMap.CurrentX, 90.0);
}

TEST_F(Pictures, ARotationToldToStopFinishesItsTurnUpright) {
  // A short glide: it turns on until the angle passes a full turn, then stands.
  TLcfgPictureItem& p = show(1, "Square", 100, 100, 1, 8);
  frames(5);
  EXPECT_EQ(p.RotationAngle, 40.0);
  p.Move(100, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 6);
  EXPECT_EQ(p.Effect, 0);
  int32_t turning = 0;
  for (int32_t frame = 0; frame < 40 && p.RotationAngle != 0; ++frame, ++turning) frames(1);
  EXPECT_EQ(p.RotationAngle, 0.0);
  EXPECT_EQ(turning, 27);  // 40 + 27 * 8 = 256
  frames(10);
  EXPECT_EQ(p.RotationAngle, 0.0);

  // A long glide: it keeps turning while more than one turn's 32 frames remain.
  TLcfgPictureItem& q = show(2, "Square", 100, 100, 1, 8);
  q.Move(100, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 100);
  frames(68);
  EXPECT_EQ(q.MoveFrames, 32);
  EXPECT_GT(q.RotationAngle, 0.0);
  frames(40);
  EXPECT_EQ(q.RotationAngle, 0.0);
}

TEST_F(Pictures, TransparencyBecomesOpacityRoundedToEven) {
  TLcfgPictureItem& p = list_.Item(3);
  p.Show("Board", 160, 120, false, 100, 50, 100, true, 100, 100, 100, 100, 0, 0);
  draw();
  EXPECT_EQ(p.UpperSheet().Opacity, 128);  // 127.5
  EXPECT_EQ(p.LowerSheet().Opacity, 0);
}

// Files that are missing or that the loader rejects show nothing, also when a
// save names them; the game goes on.
TEST_F(Pictures, MissingAndBrokenFilesShowNothing) {
  WriteFileBytes(folder_.Path() + "Picture/Broken.png", std::vector<uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3});
  TLcfgPictureItem& missing = show(1, "Nowhere", 160, 120);
  TLcfgPictureItem& broken = show(2, "Broken", 160, 120);
  EXPECT_FALSE(missing.Shown());
  EXPECT_FALSE(broken.Shown());
  EXPECT_EQ(missing.PictureName, "Nowhere");  // kept: the save names it still
  draw();
  EXPECT_TRUE(boardClear());
  TLcfgPicture loaded;
  EXPECT_NO_THROW(test::LoadBytes(loaded, test::SavedBytes(list_)));
  EXPECT_FALSE(loaded.Item(2).Shown());
}

TEST_F(Pictures, AWaverWithNoWidthDrawsNothing) {
  show(1, "Thread", 160, 120, 2, 4);  // 1 pixel wide: no half width
  TLcfgPictureItem& tiny = list_.Item(2);
  tiny.Show("Banner", 100, 100, false, 1, 0, 0, false, 100, 100, 100, 100, 2, 4);  // 1 percent
  frames(3);
  draw();
  EXPECT_TRUE(boardClear());
}

TEST_F(Pictures, ANegativeRotationWrapsAndTheWavePhaseNeverOverflows) {
  TLcfgPictureItem& p = show(1, "Square", 160, 120, 1, 0);
  p.RotationAngle = -10;
  draw();
  const std::vector<uint16_t> backwards(board_.Pixels(), board_.Pixels() + 320 * 240);
  p.RotationAngle = 246;
  draw();
  EXPECT_TRUE(std::equal(backwards.begin(), backwards.end(), board_.Pixels()));
  EXPECT_FALSE(boardClear());
  p.EffectPower = p.TargetEffectPower = -3;  // turning the other way
  frames(10);
  EXPECT_EQ(p.RotationAngle, 216.0);

  TLcfgPictureItem& w = show(2, "Banner", 160, 60, 2, 3);
  w.WavePhase = INT32_MAX - 3;
  frames(2);
  EXPECT_EQ(w.WavePhase & 255, 12);  // 0x7ffffffc + 16 wraps to 0x8000000c
  draw();
  EXPECT_FALSE(boardClear());
}

TEST_F(Pictures, NegativeFrameCountsAndNumbersThatAreNotFiniteAreLimitedWhereUsed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TLcfgPictureItem& p = show(1, "Board", 100, 100);
  p.Move(200, 50, 150, 0, 0, 100, 100, 100, 100, 0, 0, -1);
  p.Red = nan;
  p.Magnification = std::numeric_limits<double>::infinity();
  const std::vector<uint8_t> stored = test::SavedBytes(list_);
  TLcfgPicture loaded;
  test::LoadBytes(loaded, stored);
  EXPECT_EQ(test::SavedBytes(loaded), stored);  // kept as read
  TLcfgPictureItem& q = loaded.Item(1);
  board_.Clear();
  loaded.DrawAll(board_, screen_);  // drawn at the default size and tone
  EXPECT_FALSE(boardClear());
  loaded.UpdateAll();
  EXPECT_EQ(q.CurrentX, 200.0);  // -1 frames acts as 0
  EXPECT_EQ(q.Magnification, 150.0);
  EXPECT_EQ(q.Red, 100.0);
  q.CurrentX = 1e300;
  q.RotationAngle = -1e300;
  q.Effect = 1;
  board_.Clear();
  loaded.DrawAll(board_, screen_);
  EXPECT_TRUE(boardClear());
}

TEST_F(Pictures, TheListWritesBackByteForByteAndComesBackWithFiftySlots) {
  TLcfgPictureItem& p = list_.Item(4);
  p.Show("Board", 80, 60, true, 120, 10, 70, true, 150, 90, 80, 60, 2, 3);
  p.Move(200, 150, 80, 30, 30, 100, 100, 100, 100, 2, 5, 40);
  show(50, "Square", 300, 200, 1, 7);
  frames(9);
  list_.Item(50).Erase();
  const std::vector<uint8_t> bytes = test::SavedBytes(list_);
  TLcfgPicture loaded;
  test::LoadBytes(loaded, bytes);
  EXPECT_EQ(test::SavedBytes(loaded), bytes);
  EXPECT_TRUE(loaded.Item(4).Shown());
  EXPECT_TRUE(loaded.Item(4).LowerSheet().Width() > 0);
  EXPECT_FALSE(loaded.Item(50).Shown());
  EXPECT_EQ(loaded.Item(50).RotationAngle, list_.Item(50).RotationAngle);

  // A list of two slots, one of them with an id beyond the fifty (kits with
  // more slots save them): the fifty come back, the other is kept but not shown.
  WriteStream out;
  WritePackedInt(out, 2);
  WritePackedInt(out, 3);
  out.WriteByte(0);
  WritePackedInt(out, 777);
  out.WriteByte(0);
  test::LoadBytes(loaded, out.Bytes());
  EXPECT_EQ(loaded.Count(), 51);
  EXPECT_FALSE(loaded.Item(4).Shown());
  ASSERT_NE(loaded.Find(777), nullptr);
  EXPECT_EQ(test::SavedBytes(loaded).size(), 1u + 50 * 2 + 3);
  // A damaged list: every slot empty, and the error passed on.
  list_.Item(1).Show("Board", 1, 1, false, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
  std::vector<uint8_t> damaged = test::SavedBytes(list_);
  damaged.resize(damaged.size() / 2);
  EXPECT_THROW(test::LoadBytes(list_, damaged), Exception);
  EXPECT_EQ(list_.Count(), 50);
  EXPECT_FALSE(list_.Item(1).Shown());
  EXPECT_EQ(test::ErrorOf([&] { list_.Item(51); }).rfind("Assertion failure", 0), 0u);
}

TEST_F(Pictures, AllSlotsTogetherStayWithinTheirMemory) {
  TNimbusBitmap huge;
  huge.Reset(5000, 5000, 8, true);  // 25 MB a picture: two fit, three do not
  huge.Palette[1] = {255, 0, 0, 0};
  test::WriteXyz(folder_.Path() + "Picture/Huge.xyz", huge);
  TLcfgPictureItem& first = show(1, "Huge", 0, 0);
  TLcfgPictureItem& second = show(2, "Huge", 0, 0);
  TLcfgPictureItem& third = show(3, "Huge", 0, 0);
  EXPECT_TRUE(first.Shown());
  EXPECT_TRUE(second.Shown());
  EXPECT_FALSE(third.Shown());
  EXPECT_LE(list_.SheetBytesBesides(nullptr), kPictureMemoryBudget);
  first.Erase();
  third.LoadSheets();
  EXPECT_TRUE(third.Shown());
}

// The drawing at fixed frames: a sign in halves of their own transparency,
// tinted and zoomed, gliding; a turning square; a waving banner; picture 50
// over picture 1; then the same under a screen flash and shake.
TEST_F(Pictures, PicturesDrawAsStored) {
  TLcfgPictureItem& sign = list_.Item(1);
  sign.Show("Board", 90, 80, false, 150, 0, 60, true, 150, 100, 80, 100, 0, 0);
  sign.Move(130, 110, 100, 0, 60, 100, 100, 100, 100, 0, 0, 20);
  show(2, "Square", 240, 70, 1, 6);
  show(3, "Banner", 160, 180, 2, 3);
  TLcfgPictureItem& top = list_.Item(50);
  top.Show("Square", 110, 90, false, 100, 30, 30, false, 100, 100, 100, 0, 0, 0);
  for (int32_t frame = 0; frame <= 20; ++frame) {
    if (frame > 0) frames(1);
    if (frame % 10 != 0) continue;
    draw();
    test::ExpectStoredPicture(board_, "pictures-frame-" + std::to_string(frame) + ".png");
  }
  screen_.StartFlash(31, 31, 31, 16, 0, 1);
  screen_.StartShake(8, 8, 100, 0);
  for (int32_t frame = 0; frame < 6; ++frame) screen_.Update();
  draw();
  test::ExpectStoredPicture(board_, "pictures-flash-shake.png");
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// The chunk `id` of a save file's top level, or nothing.
std::vector<uint8_t> saveChunk(const std::string& path, int32_t id) {
  const std::vector<uint8_t> bytes = platform::ReadFileBytes(path);
  ReadStream in(bytes);
  ReadSignature(in, "LcfSaveData");
  while (in.Remaining() > 0) {
    const int32_t chunk = ReadPackedInt(in);
    ReadStream payload = in.Chunk(ReadPackedLength(in));
    if (chunk == id) {
      std::string_view view = payload.ReadView(payload.Size());
      return {view.begin(), view.end()};
    }
  }
  return {};
}

// A stored list as item ids with their records' chunks by id, whatever their order.
std::vector<std::pair<int32_t, std::map<int32_t, std::string>>> listContents(const std::vector<uint8_t>& bytes) {
  ReadStream in(bytes);
  std::vector<std::pair<int32_t, std::map<int32_t, std::string>>> items;
  for (int32_t n = ReadPackedInt(in); n > 0; --n) {
    auto& [id, chunks] = items.emplace_back();
    id = ReadPackedInt(in);
    for (int32_t chunk; (chunk = ReadPackedInt(in)) != 0;) chunks[chunk] = std::string(in.ReadView(ReadPackedLength(in)));
  }
  return items;
}

TEST(RealSaves, TheScreenAndThePicturesReadAndWriteBackTheSame) {
  VELDRA_REQUIRE_FIXTURES();
  int32_t saves = 0;
  test::TGameFolder lookup;
  for (const std::string& game : test::FixtureGames()) {
    const std::string folder = test::FixtureGamesFolder() + game + "/";
    Startup().GameDir = folder;  // the pictures the save names come from its game
    platform::ForgetFolderListings();
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
      if (file.path().extension() != ".lsd") continue;
      SCOPED_TRACE(file.path().string());
      ++saves;
      const std::vector<uint8_t> screenBytes = saveChunk(file.path().string(), 102);
      const std::vector<uint8_t> pictureBytes = saveChunk(file.path().string(), 103);
      ASSERT_FALSE(screenBytes.empty());
      ASSERT_FALSE(pictureBytes.empty());
      TLcfgScreen screen;
      test::LoadBytes(screen, screenBytes);
      EXPECT_EQ(test::SavedBytes(screen), screenBytes);
      TLcfgPicture pictures;
      test::LoadBytes(pictures, pictureBytes);
      EXPECT_GE(pictures.Count(), kPictureSlotCount);
      // Those saves come from kits that write some fields out of id order.
      EXPECT_EQ(listContents(test::SavedBytes(pictures)), listContents(pictureBytes));
    }
  }
  if (saves == 0) GTEST_SKIP() << "the real games hold no save files";
}

}  // namespace
}  // namespace veldra
