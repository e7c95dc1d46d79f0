#include "field/LGD_Panorama.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <set>

#include "base/Errors.h"
#include "engine/NimbusBitmap.h"
#include "game/ResourceLookup.h"

namespace veldra {

namespace {

// The remainder of v / n in 0..n-1 (n > 0), for either sign of v.
int64_t wrap(int64_t v, int64_t n) {
  const int64_t r = v % n;
  return r < 0 ? r + n : r;
}

int32_t clampSpeed(int32_t s) { return std::clamp(s, -TLcfgPanorama::kMaxSpeed, TLcfgPanorama::kMaxSpeed); }

int32_t toInt32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

void TLcfgPanorama::Reset() {
  OffsetX = OffsetY = PictureWidth = PictureHeight = 0;
  KeptChunks.clear();
}

void TLcfgPanorama::Configure(const TPanoramaConfig& config) {
  config_ = config;
  config_.SpeedH = clampSpeed(config.SpeedH);
  config_.SpeedV = clampSpeed(config.SpeedV);
  sheet_.Transparent = config.Transparent;
}

void TLcfgPanorama::showBlack() {
  PictureWidth = PictureHeight = kMargin;
  sheet_.SetSize(2 * kMargin, 2 * kMargin);
  sheet_.Clear();
}

std::string TLcfgPanorama::loadSheet(const std::string& file, const char* folder) {
  const TResourceFile found = FindResourceFile(file, folder, PictureExtensions);
  TNimbusBitmap bitmap;
  try {
    if (!found.Found()) throw Exception("not found");
    LoadImageFile(bitmap, found.Path);
    if (bitmap.Empty()) throw Exception("an empty picture");
    if (!bitmap.IsPaletted8()) throw Exception("Inavlid image format");
  } catch (const std::exception& e) {
    return e.what();
  }
  const int32_t w = bitmap.Width, h = bitmap.Height;
  PictureWidth = w;
  PictureHeight = h;
  sheet_.SetSize(w + kMargin, h + kMargin);
  sheet_.LoadFromBitmap(bitmap);
  // The margin repeats the picture's first columns, then its first rows
  // (a picture narrower than the margin repeats as often as needed).
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* row = sheet_.RowPointer(y);
    for (int32_t k = 0; k < kMargin; ++k) row[w + k] = row[k % w];
  }
  for (int32_t k = 0; k < kMargin; ++k) std::copy_n(sheet_.RowPointer(k % h), w + kMargin, sheet_.RowPointer(h + k));
  return {};
}

namespace {

// Each problem once per run on standard error.
void report(const std::string& problem) {
  static std::set<std::string> reported;
  if (reported.insert(problem).second) std::fprintf(stderr, "veldra: %s\n", problem.c_str());
}

}  // namespace

std::string TLcfgPanorama::LoadPicture() {
  std::string problem;
  if (!config_.Used) {
    PictureWidth = PictureHeight = 0;
    sheet_.Free();
  } else if (config_.File.empty()) {
    showBlack();
  } else {
    problem = loadSheet(config_.File, "Panorama");
    if (!problem.empty()) {
      problem = "panorama " + config_.File + " shown black: " + problem;
      report(problem);
      showBlack();
    }
  }
  return problem;
}

std::string TLcfgPanorama::LoadFramePicture(const std::string& file) {
  PictureWidth = PictureHeight = 0;
  sheet_.Free();
  std::string problem;
  if (file.empty()) {
    showBlack();
  } else {
    problem = loadSheet(file, "Frame");
    if (!problem.empty()) {
      problem = "battle layer " + file + " not shown: " + problem;
      report(problem);
    }
  }
  FollowMap(0, 0);
  return problem;
}

void TLcfgPanorama::SetOffsetX(int64_t v) {
  const int64_t n = int64_t{PictureWidth} * 32;
  OffsetX = n > 0 ? static_cast<int32_t>(wrap(v, n)) : 0;
}

void TLcfgPanorama::SetOffsetY(int64_t v) {
  const int64_t n = int64_t{PictureHeight} * 32;
  OffsetY = n > 0 ? static_cast<int32_t>(wrap(v, n)) : 0;
}

void TLcfgPanorama::FollowMap(int32_t scrollX, int32_t scrollY) {
  // a: how far the map reaches beyond the screen; c: how far the picture may
  // move, in pixels. At the map's far edge the offset is c pixels.
  if (!config_.LoopH && !config_.MapLoopsH) {
    const int64_t a = (int64_t{config_.MapWidth} - 20) * 16;
    const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, int64_t{PictureWidth} - 320));
    OffsetX = a != 0 && config_.FollowsMap ? toInt32(c * scrollX * 2 / a) : 0;
  }
  if (!config_.LoopV && !config_.MapLoopsV) {
    const int64_t a = (int64_t{config_.MapHeight} - 15) * 16;
    const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, int64_t{PictureHeight} - 240));
    SetOffsetY(a != 0 && config_.FollowsMap ? c * scrollY * 2 / a : 0);
  }
}

void TLcfgPanorama::Update() {
  // A negative speed moves the picture left (up) on the screen.
  if (config_.LoopH && config_.AutoScrollH && config_.SpeedH != 0) {
    const int64_t step = int64_t{config_.SpeedH} * config_.SpeedH;
    SetOffsetX(config_.SpeedH < 0 ? OffsetX + step : OffsetX - step);
  }
  if (config_.LoopV && config_.AutoScrollV && config_.SpeedV != 0) {
    const int64_t step = int64_t{config_.SpeedV} * config_.SpeedV;
    SetOffsetY(config_.SpeedV < 0 ? OffsetY + step : OffsetY - step);
  }
}

// The offset is in 1/32 pixel and d in 1/16: a looping panorama moves at half
// the map's speed.
void TLcfgPanorama::ScrolledRight(int32_t d, int32_t scrollX, int32_t scrollY) {
  if (config_.LoopH)
    SetOffsetX(int64_t{OffsetX} + d);
  else
    FollowMap(scrollX, scrollY);
}

void TLcfgPanorama::ScrolledLeft(int32_t d, int32_t scrollX, int32_t scrollY) {
  if (config_.LoopH)
    SetOffsetX(int64_t{OffsetX} - d);
  else
    FollowMap(scrollX, scrollY);
}

void TLcfgPanorama::ScrolledDown(int32_t d, int32_t scrollX, int32_t scrollY) {
  if (config_.LoopV)
    SetOffsetY(int64_t{OffsetY} + d);
  else
    FollowMap(scrollX, scrollY);
}

void TLcfgPanorama::ScrolledUp(int32_t d, int32_t scrollX, int32_t scrollY) {
  if (config_.LoopV)
    SetOffsetY(int64_t{OffsetY} - d);
  else
    FollowMap(scrollX, scrollY);
}

void TLcfgPanorama::DrawCell(TNimbusBoard& board, int32_t x, int32_t y, int32_t shakeX, int32_t shakeY) {
  if (!config_.Used || PictureWidth < 1 || PictureHeight < 1) return;
  if (sheet_.Width() < PictureWidth + kMargin || sheet_.Height() < PictureHeight + kMargin) return;
  // Wrapped into the picture whatever the signs (a following offset of a map
  // smaller than the screen is negative), so the piece stays in the sheet.
  const int32_t left =
      static_cast<int32_t>(wrap(int64_t{OffsetX} / 32 + x - shakeX, PictureWidth));
  const int32_t top =
      static_cast<int32_t>(wrap(int64_t{OffsetY} / 32 + y - shakeY, PictureHeight));
  board.DrawSheet(x, y, TRect{left, top, left + kMargin, top + kMargin}, sheet_);
}

}  // namespace veldra
