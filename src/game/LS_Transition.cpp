// The twenty screen transitions of the scene base: each runs 41 frame times
// over OldScreen (what was shown), NewScreen (what is to be shown) and the
// logical screen; fade and instant are the exceptions.
#include <array>
#include <numeric>

#include "game/GameRandom.h"
#include "game/LS_Base.h"
#include "game/GameGlobals.h"
#include "engine/NimbusDraw.h"
#include "input/MultiInput.h"

namespace veldra {

namespace {

// The steps run from 0 to 40, and the factors below are chosen for that: 8 * 40 = 320 and 6 * 40 =
// 240 land exactly on the screen's edges. Changing kSteps alone would leave movements short or
// carry them too far.
constexpr int32_t kW = 320, kH = 240, kSteps = 41;
// Blocks of 4 by 4 pixels, 80 to a row and 60 rows, cover the 320 by 240 screen.
constexpr int32_t kBlocks = 80 * 60;

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

void copyRows(TNimbusBoard& dst, const TNimbusBoard& src, int32_t top, int32_t count) {
  dst.CopyBoard(0, top, {0, top, kW, top + count}, src);
}

void copyColumns(TNimbusBoard& dst, const TNimbusBoard& src, int32_t left, int32_t count) {
  dst.CopyBoard(left, 0, {left, 0, left + count, kH}, src);
}

// The whole screen from a source rectangle, nearest neighbour; nothing for an empty rectangle.
void stretchBoard(TNimbusBoard& dst, const TNimbusBoard& src, const TRect& r) {
  // Type 16 passes an empty rectangle at step 0 when showing and at step 40 when erasing; the
  // board then keeps its former picture.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  std::array<int32_t, kW> columns;
  for (int32_t x = 0; x < kW; ++x) columns[x] = r.Left + x * r.Width() / kW;
  for (int32_t y = 0; y < kH; ++y) {
    const uint16_t* s = src.Row(r.Top + y * r.Height() / kH);
    uint16_t* d = dst.Row(y);
    for (int32_t x = 0; x < kW; ++x) d[x] = s[columns[x]];
  }
}

// Every pixel takes the colour of one sample point per a-by-a block. With a = 4 and r = 1, h is 2,
// so columns 1 to 4 all read column 2 and columns 5 to 8 read column 6. The random offset moves
// the grid from frame to frame, and the clamps hold the outer blocks' samples on the board. With a
// = 1 the picture is copied unchanged.
void mosaic(TNimbusBoard& dst, const TNimbusBoard& src, int32_t a) {
  int32_t r = Random(a), h = a / 2;
  std::array<int32_t, kW> columns;
  for (int32_t x = 0; x < kW; ++x) columns[x] = clampTo(a * ((r + h + x) / a) - h, 0, kW - 1);
  for (int32_t y = 0; y < kH; ++y) {
    const uint16_t* s = src.Row(clampTo(a * ((r + h + y) / a) - h, 0, kH - 1));
    uint16_t* d = dst.Row(y);
    for (int32_t x = 0; x < kW; ++x) d[x] = s[columns[x]];
  }
}

void wave(TNimbusBoard& dst, const TNimbusBoard& src, int32_t a) {
  for (int32_t y = 0; y < kH; ++y) {
    // Each row is shifted sideways by its own amount, which scales with a. The phase grows by 8 a
    // row, so the pattern repeats every 32 rows, and raising a by 1 moves it by two rows.
    int32_t c = static_cast<int32_t>(Sin256(static_cast<uint8_t>((16 * a + 8 * y) % 256)) * 2 * a);
    c = clampTo(c, -kW, kW);
    const uint16_t* s = src.Row(y);
    uint16_t* d = dst.Row(y);
    for (int32_t x = 0; x < kW; ++x) {
      int32_t sx = x + c;
      // Pixels shifted in from beyond the source's edge are black.
      d[x] = sx >= 0 && sx < kW ? s[sx] : 0;
    }
  }
}

// The order in which the 4800 blocks of types 1 to 3 are revealed.
std::array<int32_t, kBlocks> blockOrder(int32_t type) {
  std::array<int32_t, kBlocks> order;
  // Type 3 starts from the reversed order, so it runs from the bottom up where type 2 runs from
  // the top down. Later steps only swap entries, so each block still occurs exactly once.
  for (int32_t p = 0; p < kBlocks; ++p) order[p] = type == 3 ? kBlocks - 1 - p : p;
  if (type == 1) {
    for (int32_t p = 0; p < kBlocks; ++p) std::swap(order[p], order[Random(kBlocks)]);
  } else {
    // Each place swaps with one from 800 before to 799 after it, ten block rows either way, which
    // gives a ragged moving edge instead of scattered blocks. The bounds keep the index in range:
    // p = 800 reaches down to 0 and p = 3999 up to 4798.
    for (int32_t p = 800; p < 4000; ++p) std::swap(order[p], order[p - 800 + Random(1600)]);
  }
  return order;
}

}  // namespace

void TLcfScene::ShowScreen(int32_t type) {
  TNimbusDraw& draw = GameDisplay();
  TNimbusBoard& screen = draw.ScreenBoard;
  // Type 0 keeps the brightness as it is, because runTransition reads it to choose between fading
  // in and cross-fading.
  if (type != 0) screen.Brightness = 100;
  // Draw paints into the logical screen itself, so the old picture is saved before it and put back
  // after the new one is captured. The incremental types need it there, as they paint over it
  // piece by piece.
  OldScreen.CopyBoard(0, 0, screen.Bounds(), screen);
  Draw();
  NewScreen.CopyBoard(0, 0, screen.Bounds(), screen);
  screen.CopyBoard(0, 0, OldScreen.Bounds(), OldScreen);
  runTransition(type, true);
  GameInput().Flush();
}

void TLcfScene::EraseScreen(int32_t type) {
  TNimbusBoard& screen = GameDisplay().ScreenBoard;
  Draw();
  OldScreen.CopyBoard(0, 0, screen.Bounds(), screen);
  // With a black NewScreen, the step code that reveals a picture also serves to hide one.
  NewScreen.Clear();
  runTransition(type, false);
  // A following ShowScreen(0) finds the brightness below 100 and so fades in.
  screen.Brightness = 0;
  Draw();
  GameInput().Flush();
}

void TLcfScene::crossFade() {
  TNimbusDraw& draw = GameDisplay();
  TNimbusBoard& screen = draw.ScreenBoard;
  for (int32_t i = 0; i < kSteps; ++i) {
    if (draw.Lag() < draw.MaxLag() / 2) {
      // The weights always add up to 257: 256 and 1 at step 0, 128 and 129 at step 20, 0 and 257
      // at step 40. A channel equal in both pictures keeps its value, since 63 * 257 / 256 is
      // still 63, so no channel spills into its neighbour.
      int32_t w = 256 - static_cast<int32_t>(6.4 * i);
      int32_t v = 257 - w;
      for (int32_t y = 0; y < kH; ++y) {
        const uint16_t* o = OldScreen.Row(y);
        const uint16_t* n = NewScreen.Row(y);
        uint16_t* d = screen.Row(y);
        for (int32_t x = 0; x < kW; ++x) {
          // Mixes one channel of a 5-6-5 pixel and shifts it back into place.
          auto mix = [&](int shift, int mask) {
            return ((w * ((o[x] >> shift) & mask) + v * ((n[x] >> shift) & mask)) / 256) << shift;
          };
          d[x] = static_cast<uint16_t>(mix(11, 31) | mix(5, 63) | mix(0, 31));
        }
      }
      draw.Present();
    }
    draw.WaitFrame();
  }
}

void TLcfScene::runTransition(int32_t type, bool show) {
  TNimbusDraw& draw = GameDisplay();
  TNimbusBoard& screen = draw.ScreenBoard;
  // A step of 3 takes 34 frames between 0 and 100. At full brightness there is nothing to raise,
  // so showing blends the two boards instead.
  if (type == 0) {
    if (!show)
      FadeOut(3);
    else if (screen.Brightness < 100)
      FadeIn(3);
    else
      crossFade();
    return;
  }
  if (type == 19) {
    screen.CopyBoard(0, 0, NewScreen.Bounds(), NewScreen);
    draw.Present();
    return;
  }
  std::array<int32_t, kBlocks> order{};
  // Shuffled once before the loop, so that all steps share one order and no block is missed.
  if (type >= 1 && type <= 3) order = blockOrder(type);
  int32_t cx = 160, cy = 120;
  if (type == 16) TransitionCentre(cx, cy);

  const TNimbusBoard& o = OldScreen;
  const TNimbusBoard& n = NewScreen;
  for (int32_t i = 0; i < kSteps; ++i) {
    // These cases stand outside the lag test because each step paints only its own piece; a
    // skipped piece would leave a hole in the picture.
    switch (type) {  // the incremental types draw in every step
      case 1: case 2: case 3:
        // 120 blocks a step finish all 4800 at step 39; step 40 would read past the end of order.
        // Entry 165 is column 5, row 2, so the block at (20, 8).
        if (i < 40)
          for (int32_t k = 120 * i; k < 120 * i + 120; ++k) {
            int32_t bx = 4 * (order[k] % 80), by = 4 * (order[k] / 80);
            screen.CopyBoard(bx, by, {bx, by, bx + 4, by + 4}, n);
          }
        break;
      case 4:
        // Each 8-row blind gains a row every five steps, from its bottom upwards when showing and
        // from its top downwards when erasing; steps 0 to 39 cover all eight.
        for (int32_t k = 0; k < 60; ++k) copyRows(screen, n, 8 * k + (show ? 7 - i / 5 : i / 5), 1);
        break;
      case 5:
        // The two combs interlock: one going down fills rows 0 to 2 of every six, one going up
        // fills rows 3 to 5. Type 6 does the same with columns, four of every eight.
        copyRows(screen, n, 6 * i, 3);
        copyRows(screen, n, 237 - 6 * i, 3);
        break;
      case 6:
        copyColumns(screen, n, 8 * i, 4);
        copyColumns(screen, n, 316 - 8 * i, 4);
        break;
      case 7:
        // Strips close in from all four edges and meet at the centre, 3 * 40 = 120 and 4 * 40 =
        // 160.
        copyRows(screen, n, 3 * i, 3);
        copyRows(screen, n, 240 - 3 * i, 3);
        copyColumns(screen, n, 4 * i, 4);
        copyColumns(screen, n, 320 - 4 * i, 4);
        break;
      case 8:
        screen.CopyBoard(160 - 4 * i, 120 - 3 * i, {160 - 4 * i, 120 - 3 * i, 160 + 4 * i, 120 + 3 * i}, n);
        break;
    }
    if (draw.Lag() < draw.MaxLag() / 2) {
      // Each case builds its frame from the step number and the two boards, so under lag a step
      // can be left out without upsetting the next.
      switch (type) {  // the composing types draw the whole frame
        case 9:
          screen.CopyBoard(0, -6 * i, o.Bounds(), o);
          screen.CopyBoard(0, 240 - 6 * i, n.Bounds(), n);
          break;
        case 10:
          screen.CopyBoard(0, 6 * i - 240, n.Bounds(), n);
          screen.CopyBoard(0, 6 * i, o.Bounds(), o);
          break;
        case 11:
          screen.CopyBoard(-8 * i, 0, o.Bounds(), o);
          screen.CopyBoard(320 - 8 * i, 0, n.Bounds(), n);
          break;
        case 12:
          screen.CopyBoard(8 * i - 320, 0, n.Bounds(), n);
          screen.CopyBoard(8 * i, 0, o.Bounds(), o);
          break;
        case 13:
          // At step 10 of showing, the new halves cover rows 0 to 29 and 210 to 239 and the old
          // picture keeps 30 to 209. Erasing runs the other way: the old halves move apart and
          // black opens from the middle. Type 14 does this with columns.
          if (show) {
            screen.CopyBoard(0, 3 * i - 120, {0, 0, kW, 120}, n);
            screen.CopyBoard(0, 240 - 3 * i, {0, 120, kW, kH}, n);
            screen.CopyBoard(0, 3 * i, {0, 3 * i, kW, 240 - 3 * i}, o);
          } else {
            screen.CopyBoard(0, -3 * i, {0, 0, kW, 120}, o);
            screen.CopyBoard(0, 120 + 3 * i, {0, 120, kW, kH}, o);
            screen.CopyBoard(0, 120 - 3 * i, {0, 120 - 3 * i, kW, 120 + 3 * i}, n);
          }
          break;
        case 14:
          if (show) {
            screen.CopyBoard(4 * i - 160, 0, {0, 0, 160, kH}, n);
            screen.CopyBoard(320 - 4 * i, 0, {160, 0, kW, kH}, n);
            screen.CopyBoard(4 * i, 0, {4 * i, 0, 320 - 4 * i, kH}, o);
          } else {
            screen.CopyBoard(-4 * i, 0, {0, 0, 160, kH}, o);
            screen.CopyBoard(160 + 4 * i, 0, {160, 0, kW, kH}, o);
            screen.CopyBoard(160 - 4 * i, 0, {160 - 4 * i, 0, 160 + 4 * i, kH}, n);
          }
          break;
        case 15: {
          const TNimbusBoard& under = show ? o : n;
          const TNimbusBoard& quarters = show ? n : o;
          // The lower picture goes first, since the four quarters are laid over it.
          screen.CopyBoard(0, 0, under.Bounds(), under);
          int32_t dx = show ? 4 * i - 160 : -4 * i, dy = show ? 3 * i - 120 : -3 * i;
          int32_t ex = show ? 320 - 4 * i : 160 + 4 * i, ey = show ? 240 - 3 * i : 120 + 3 * i;
          screen.CopyBoard(dx, dy, {0, 0, 160, 120}, quarters);
          screen.CopyBoard(ex, dy, {160, 0, kW, 120}, quarters);
          screen.CopyBoard(dx, ey, {0, 120, 160, kH}, quarters);
          screen.CopyBoard(ex, ey, {160, 120, kW, kH}, quarters);
          break;
        }
        case 16: {
          int32_t m = 40 - i;
          if (show) {
            // The source window grows from nothing to the full screen while its centre moves from
            // the point 8 above (cx, cy) to (160, 120). For cx = 40 at step 20, x0 is (1600 +
            // 3200) / 60 = 80 and the 160-wide window starts at 0. The clamps keep it inside the
            // board, and the divisor never drops below 40.
            int32_t x0 = (2 * m * cx + 160 * i) / (80 - i), y0 = (120 * i + 2 * m * (cy - 8)) / (80 - i);
            int32_t x = clampTo(x0 - 4 * i, 0, 320 - 8 * i), y = clampTo(y0 - 3 * i, 0, 240 - 6 * i);
            stretchBoard(screen, n, {x, y, x + 8 * i, y + 6 * i});
          } else {
            // The same path backwards: the window shrinks from the full screen towards the chosen
            // point.
            int32_t x0 = (2 * i * cx + 160 * m) / (i + 40), y0 = (2 * i * (cy - 8) + 120 * m) / (i + 40);
            int32_t x = clampTo(x0 + 4 * i - 160, 0, 8 * i), y = clampTo(y0 - 120 + 3 * i, 0, 6 * i);
            stretchBoard(screen, o, {x, y, x + 320 - 8 * i, y + 240 - 6 * i});
          }
          break;
        }
        case 17:
          // Showing runs the size from 41 down to 1 and so ends on the sharp picture; erasing runs
          // from 1 up to 41.
          mosaic(screen, show ? n : o, show ? 41 - i : i + 1);
          break;
        case 18:
          wave(screen, show ? n : o, show ? 41 - i : i + 1);
          break;
      }
      draw.Present();
    }
    // Waits even when the drawing was skipped, so each step still takes its frame time.
    draw.WaitFrame();
  }
}

}  // namespace veldra
