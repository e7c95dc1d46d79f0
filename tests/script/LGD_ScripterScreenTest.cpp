// The screen commands as the interpreter runs them: their parameters, their
// modes and optional parameters, their waits, and picture ids without a slot.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "field/FieldWorldSupport.h"
#include "field/LGD_Event.h"
#include "platform/Platform.h"
#include "script/LGD_Scripter.h"
#include "support/TestSupport.h"

namespace veldra {
namespace {

class ScreenCommands : public ::testing::Test {
 protected:
  ScreenCommands() {
    Startup() = TStartupState{};
    os_ = platform::CreateHeadlessPlatform();
    os_->Settings = platform::CreateMemorySettingsStore();
    SetOs(os_.get());
  }
  ~ScreenCommands() override { SetOs(nullptr); }

  // Runs the one command; the interpreter's wait afterwards.
  int32_t run(int32_t code, std::vector<int32_t> params, const std::string& text = "") {
    TLcfEventScriptList& commands = *lists_.emplace_back(std::make_unique<TLcfEventScriptList>());
    TLcfEventScriptLine& line = commands.AddLine();
    line.Code = code;
    line.Params = std::move(params);
    line.String = text;
    commands.AddLine().Code = scEnd;
    TLcfgScripter& interpreter = world_.Foreground;
    interpreter.WaitFrames = 0;
    interpreter.Push(0, commands);
    EXPECT_TRUE(interpreter.ExecuteNext());
    const int32_t wait = interpreter.WaitFrames;
    interpreter.WaitFrames = 0;
    while (interpreter.IsRunning()) interpreter.ExecuteNext();
    return wait;
  }
  TLcfgScreen& screen() { return world_.ScreenState; }
  TLcfgPictureItem& picture(int32_t id) { return world_.PictureState.Item(id); }

  std::unique_ptr<platform::Platform> os_;
  test::TTestWorld world_{NewMapEvent};
  std::vector<std::unique_ptr<TLcfEventScriptList>> lists_;
};

TEST_F(ScreenCommands, TintFlashAndShakeTakeTheirFramesAndWaits) {
  EXPECT_EQ(run(scTintScreen, {150, 80, 60, 40, 5, 1}), 30);
  EXPECT_EQ(screen().TintRed, 150);
  EXPECT_EQ(screen().TintSaturation, 40);
  EXPECT_EQ(screen().TintFrames, 30);
  EXPECT_EQ(run(scTintScreen, {100, 100, 100, 100, 0, 1}), 1);  // a wait is at least a frame
  EXPECT_EQ(screen().ToneRed, 100.0);
  EXPECT_EQ(run(scTintScreen, {120, 100, 100, 100, 3, 0}), 0);

  const struct {
    std::vector<int32_t> Params;
    int32_t Wait, Mode, Frames;
  } flashes[] = {
      {{31, 10, 0, 20, 2, 1}, 12, 0, 12},     // six parameters: once
      {{31, 10, 0, 20, 2, 1, 0}, 12, 0, 12},  // once, waiting
      {{5, 6, 7, 31, 2, 1, 1}, 0, 1, 12},     // repeating: never waits
      {{5, 6, 7, 31, 2, 1, 2}, 0, 2, 0},      // stop
  };
  for (const auto& f : flashes) {
    SCOPED_TRACE(f.Params.size() * 10 + f.Params.back());
    EXPECT_EQ(run(scFlashScreen, f.Params), f.Wait);
    EXPECT_EQ(screen().FlashMode, f.Mode);
    EXPECT_EQ(screen().FlashFrames, f.Frames);
  }
  EXPECT_EQ(screen().FlashRed, 5);
  EXPECT_EQ(screen().FlashLevel, 31.0);  // the stop leaves the level for the next update

  const struct {
    std::vector<int32_t> Params;
    int32_t Wait, Frames, Mode;
  } shakes[] = {
      {{4, 6, 10, 1}, 60, 60, 0},
      {{4, 6, 10, 1, 1}, 0, 65535, 1},
      {{4, 6, 10, 1, 2}, 0, 0, 1},
  };
  for (const auto& s : shakes) {
    SCOPED_TRACE(s.Params.size() * 10 + s.Params.back());
    EXPECT_EQ(run(scShakeScreen, s.Params), s.Wait);
    EXPECT_EQ(screen().ShakeFrames, s.Frames);
    EXPECT_EQ(screen().ShakeMode, s.Mode);
    EXPECT_EQ(screen().ShakePower, 4);
  }

  run(scSetWeather, {3, 2});
  EXPECT_EQ(screen().WeatherKind, 3);
  EXPECT_EQ(screen().FogOpacity2, 160);
}

TEST_F(ScreenCommands, PicturesTakeTheirParametersAndOptionalLowerTransparency) {
  world_.System().SetVariable(7, 33);
  world_.System().SetVariable(8, 44);
  // 15 parameters: the lower half takes the upper half's transparency.
  run(scShowPicture, {3, 0, 100, 90, 1, 150, 25, 1, 110, 120, 130, 140, 1, 6, 99}, "Sign");
  TLcfgPictureItem& p = picture(3);
  EXPECT_EQ(p.PictureName, "Sign");
  EXPECT_EQ(p.CurrentX, 100.0);
  EXPECT_EQ(p.CurrentY, 90.0);
  EXPECT_EQ(p.ScrollsWithMap, 1);
  EXPECT_EQ(p.Magnification, 150.0);
  EXPECT_EQ(p.TopTransparency, 25.0);
  EXPECT_EQ(p.BottomTransparency, 25.0);
  EXPECT_EQ(p.UseTransparentColour, 1);
  EXPECT_EQ(p.Blue, 130.0);
  EXPECT_EQ(p.Effect, 1);
  EXPECT_EQ(p.EffectPower, 6.0);
  // 16 parameters: parameter 14 is the lower half's; the centre from variables.
  run(scShowPicture, {4, 1, 7, 8, 0, 100, 25, 1, 100, 100, 100, 100, 0, 0, 70, 0}, "Sign");
  EXPECT_EQ(picture(4).BottomTransparency, 70.0);
  EXPECT_EQ(picture(4).CurrentX, 33.0);
  EXPECT_EQ(picture(4).CurrentY, 44.0);

  // A move of 16 parameters, waiting; then one of 17 with its own lower transparency.
  EXPECT_EQ(run(scMovePicture, {4, 0, 200, 100, 0, 80, 10, 0, 90, 91, 92, 93, 2, 3, 5, 1}), 30);
  EXPECT_EQ(picture(4).TargetX, 200.0);
  EXPECT_EQ(picture(4).TargetMagnification, 80);
  EXPECT_EQ(picture(4).TargetBottomTransparency, 10);
  EXPECT_EQ(picture(4).TargetSaturation, 93);
  EXPECT_EQ(picture(4).Effect, 2);
  EXPECT_EQ(picture(4).MoveFrames, 30);
  EXPECT_EQ(run(scMovePicture, {4, 1, 8, 7, 0, 80, 10, 0, 90, 91, 92, 93, 2, 3, 0, 0, 55}), 0);
  EXPECT_EQ(picture(4).TargetX, 44.0);
  EXPECT_EQ(picture(4).TargetBottomTransparency, 55);

  run(scErasePicture, {3});
  EXPECT_TRUE(picture(3).PictureName.empty());
  EXPECT_EQ(picture(3).Magnification, 150.0);
}

// Games made for more than fifty pictures go on: the commands of the others are passed over.
TEST_F(ScreenCommands, PictureIdsWithoutASlotArePassedOver) {
  for (int32_t id : {0, 51, -3, 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(run(scShowPicture, {id, 0, 1, 2, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0}, "Sign"), 0);
    EXPECT_EQ(run(scMovePicture, {id, 0, 1, 2, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 5, 1}), 0);
    run(scErasePicture, {id});
  }
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) EXPECT_TRUE(picture(id).PictureName.empty());
}

}  // namespace
}  // namespace veldra
