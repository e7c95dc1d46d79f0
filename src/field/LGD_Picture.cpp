/*
 * Keeps the numbered pictures shown over the game, moves them each frame and draws them. Show sets
 * a picture's values and its targets alike and loads its sheets, Move sets new targets and a frame
 * count, Update glides the current values there, and Draw turns them into tone, opacity, zoom and
 * effect. A picture with a transparent colour is held as two sheets, upper and lower half, so that
 * each can have its own transparency. The list gives its items a pointer to itself, through which
 * LoadSheets checks the memory the pictures share.
 */
#include "field/LGD_Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "base/Errors.h"
#include "field/LGD_Screen.h"
#include "game/GamePictures.h"
#include "game/ResourceLookup.h"

namespace veldra {

namespace {

// Positions far off the screen draw nothing; keeping them within this keeps
// the rounding in range.
constexpr double kFarAway = 1 << 24;

// Saved doubles can be infinite or not a number; such a value is replaced before it reaches the
// arithmetic or the drawing.
double finiteOr(double v, double def) { return std::isfinite(v) ? v : def; }

// Clamped before the cast, because converting a double outside the range of int32_t is undefined.
int32_t roundWithin(double v, double lo, double hi) {
  return static_cast<int32_t>(std::nearbyint(std::clamp(v, lo, hi)));
}

// Ties to even, as every rounding of the game.
int32_t roundToInt(double v) { return roundWithin(v, -2147483648.0, 2147483647.0); }

// Goes the same distance each frame, `framesLeft` being what remains after this one: from 0 to 30
// in three frames gives 10, 20, 30. With none left the value becomes the target, also on every
// later frame, so whatever changes a current value must change its target too.
void glide(double& v, double target, int32_t framesLeft, double def) {
  const double from = finiteOr(v, def);
  v = from + (target - from) / (std::max(framesLeft, 0) + 1);
}

// "Chunk23" and the like: the names of fields kept as read.
const char* keptName(int32_t id) {
  // The names stay in a static map whose nodes do not move, so the returned pointer remains valid.
  static std::map<int32_t, std::string> names;
  auto [it, added] = names.try_emplace(id);
  if (added) it->second = "Chunk" + std::to_string(id);
  return it->second.c_str();
}

// Each problem with a picture file is told once.
void noteOnce(const std::string& what) {
  static std::set<std::string> told;
  if (told.insert(what).second) std::fprintf(stderr, "veldra: %s\n", what.c_str());
}

}  // namespace

TLcfgPictureItem::TLcfgPictureItem(int32_t id) : TCatalogItem(id) {
  upper_.AutoSize = lower_.AutoSize = true;
  Clear();
}

void TLcfgPictureItem::BindChunk(int32_t id, TCatalogVarData& var, bool reading) {
  switch (id) {
    case 1: return var.BindString("PictureName", PictureName, true);
    case 2: return var.BindDouble("StartX", StartX);
    case 3: return var.BindDouble("StartY", StartY);
    case 4: return var.BindDouble("CurrentX", CurrentX);
    case 5: return var.BindDouble("CurrentY", CurrentY);
    case 6: return var.BindByte("ScrollsWithMap", ScrollsWithMap);
    case 7: return var.BindDouble("Magnification", Magnification, 100);
    case 8: return var.BindDouble("TopTransparency", TopTransparency);
    case 9: return var.BindByte("UseTransparentColour", UseTransparentColour);
    case 11: return var.BindDouble("Red", Red, 100);
    case 12: return var.BindDouble("Green", Green, 100);
    case 13: return var.BindDouble("Blue", Blue, 100);
    case 14: return var.BindDouble("Saturation", Saturation, 100);
    case 15: return var.BindInt("Effect", Effect);
    case 16: return var.BindDouble("EffectPower", EffectPower);
    case 18: return var.BindDouble("BottomTransparency", BottomTransparency);
    case 31: return var.BindDouble("TargetX", TargetX);
    case 32: return var.BindDouble("TargetY", TargetY);
    case 33: return var.BindInt("TargetMagnification", TargetMagnification, 100);
    case 34: return var.BindInt("TargetTopTransparency", TargetTopTransparency);
    case 35: return var.BindInt("TargetBottomTransparency", TargetBottomTransparency);
    case 41: return var.BindInt("TargetRed", TargetRed, 100);
    case 42: return var.BindInt("TargetGreen", TargetGreen, 100);
    case 43: return var.BindInt("TargetBlue", TargetBlue, 100);
    case 44: return var.BindInt("TargetSaturation", TargetSaturation, 100);
    case 46: return var.BindInt("TargetEffectPower", TargetEffectPower);
    case 51: return var.BindInt("MoveFrames", MoveFrames);
    case 52: return var.BindDouble("RotationAngle", RotationAngle);
    case 53: return var.BindInt("WavePhase", WavePhase);
  }
  // Saves of other versions of the kit hold fields of their own: they are kept
  // as read, so that such a save writes back unchanged.
  if (reading) return var.BindBlock(keptName(id), keptChunks_[id]);
  // Looked up with find, so that writing adds no empty entries to the map.
  auto kept = keptChunks_.find(id);
  if (kept != keptChunks_.end() && !kept->second.empty()) var.BindBlock(keptName(id), kept->second);
}

void TLcfgPictureItem::Clear() {
  TCatalogItem::Clear();
  PictureName.clear();
  StartX = StartY = CurrentX = CurrentY = 0;
  ScrollsWithMap = 0;
  Magnification = 100;
  TopTransparency = BottomTransparency = 0;
  UseTransparentColour = 0;
  Red = Green = Blue = Saturation = 100;
  Effect = 0;
  EffectPower = 0;
  TargetX = TargetY = 0;
  TargetMagnification = 100;
  TargetTopTransparency = TargetBottomTransparency = 0;
  TargetRed = TargetGreen = TargetBlue = TargetSaturation = 100;
  TargetEffectPower = 0;
  MoveFrames = 0;
  RotationAngle = 0;
  WavePhase = 0;
  keptChunks_.clear();
  releaseSheets();
}

void TLcfgPictureItem::releaseSheets() {
  upper_.Free();
  lower_.Free();
}

int64_t TLcfgPictureItem::SheetBytes() const {
  // One byte per pixel; widened first so that the product cannot overflow 32 bits.
  return int64_t{upper_.Width()} * upper_.Height() + int64_t{lower_.Width()} * lower_.Height();
}

void TLcfgPictureItem::Show(const std::string& name, double x, double y, bool scrollsWithMap, double magnification,
                            double topTransparency, double bottomTransparency, bool useTransparentColour, double red,
                            double green, double blue, double saturation, int32_t effect, double power) {
  PictureName = name;
  StartX = CurrentX = x;
  StartY = CurrentY = y;
  ScrollsWithMap = scrollsWithMap ? 1 : 0;
  Magnification = magnification;
  TopTransparency = topTransparency;
  BottomTransparency = bottomTransparency;
  UseTransparentColour = useTransparentColour ? 1 : 0;
  Red = red;
  Green = green;
  Blue = blue;
  Saturation = saturation;
  Effect = effect;
  // Power without an effect would make Update take the picture for a rotation that is still
  // finishing its turn.
  EffectPower = effect == peNone ? 0 : power;
  // Update moves values to their targets even when no glide runs, so targets left from an earlier
  // picture would take hold on the next frame.
  TargetX = CurrentX;
  TargetY = CurrentY;
  TargetMagnification = roundToInt(Magnification);
  TargetTopTransparency = roundToInt(TopTransparency);
  TargetBottomTransparency = roundToInt(BottomTransparency);
  TargetRed = roundToInt(Red);
  TargetGreen = roundToInt(Green);
  TargetBlue = roundToInt(Blue);
  TargetSaturation = roundToInt(Saturation);
  TargetEffectPower = roundToInt(EffectPower);
  MoveFrames = 0;
  RotationAngle = 0;
  WavePhase = 0;
  LoadSheets();
}

void TLcfgPictureItem::Move(double x, double y, int32_t magnification, int32_t topTransparency,
                            int32_t bottomTransparency, int32_t red, int32_t green, int32_t blue, int32_t saturation,
                            int32_t effect, int32_t power, int32_t frames) {
  if (ScrollsWithMap) {
    // The glide so far keeps its offset from the start: the map may have moved it.
    StartX = CurrentX;
    StartY = CurrentY;
    // StartX is already the current position, so the distance still to go is added: current and
    // target both 90 give x itself.
    TargetX = x + TargetX - StartX;
    TargetY = y + TargetY - StartY;
  } else {
    TargetX = x;
    TargetY = y;
  }
  TargetMagnification = magnification;
  TargetTopTransparency = topTransparency;
  TargetBottomTransparency = bottomTransparency;
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  // The same effect glides to its new power, while a different one starts at full power at once. A
  // wave told to stop remains a wave until its power is 0; a stopped rotation keeps its
  // EffectPower, which Update needs to finish the turn.
  if (effect == Effect && effect != peNone) {
    TargetEffectPower = power;
  } else if (Effect == peWave && effect == peNone) {
    TargetEffectPower = 0;  // the wave calms down over the glide
  } else if (Effect == peRotation && effect == peNone) {
    Effect = peNone;  // the rotation finishes its turn (Update)
  } else if (effect != peNone) {
    Effect = effect;
    EffectPower = power;
    TargetEffectPower = power;
  }
  MoveFrames = frames;
}

// The empty name is what LoadSheets takes as no picture; the other values stay until the next
// Show.
void TLcfgPictureItem::Erase() {
  PictureName.clear();
  releaseSheets();
}

// Old sheets go first, so every early return leaves the picture without an image, and the memory
// it held is not counted against it.
void TLcfgPictureItem::LoadSheets() {
  releaseSheets();
  if (PictureName.empty()) return;
  const TResourceFile file = FindResourceFile(PictureName, "Picture", PictureExtensions);
  if (!file.Found()) {
    noteOnce("picture \"" + PictureName + "\" not found in the Picture folder (shown as nothing)");
    return;
  }
  // LoadGamePicture tells of a file the loader rejects.
  if (!LoadGamePicture(upper_, PictureName, "Picture")) return releaseSheets();
  // The second sheet has the full size too, so a picture with a transparent colour counts twice:
  // 320 x 240 takes 153600 bytes instead of 76800.
  const int64_t bytes = int64_t{upper_.Width()} * upper_.Height() * (UseTransparentColour ? 2 : 1);
  const int64_t others = owner_ ? owner_->SheetBytesBesides(this) : 0;
  if (others + bytes > kPictureMemoryBudget) {
    releaseSheets();
    noteOnce("picture \"" + PictureName + "\" does not fit in the " + std::to_string(kPictureMemoryBudget >> 20) +
             " MiB the pictures may use together (shown as nothing)");
    return;
  }
  upper_.Transparent = lower_.Transparent = UseTransparentColour != 0;
  if (!UseTransparentColour) return;
  // The halves are drawn apart: each sheet keeps its own half of the image.
  const int32_t w = upper_.Width(), h = upper_.Height();
  lower_.SetSize(w, h);
  lower_.Palette = upper_.Palette;
  // Copied before the upper rows are blanked. For an odd height the lower half gets the extra row:
  // of 101 rows, 0 to 49 stay and 50 to 100 move.
  for (int32_t row = h / 2; row < h; ++row) {
    std::memcpy(lower_.RowPointer(row), upper_.RowPointer(row), static_cast<size_t>(w));
    std::memset(upper_.RowPointer(row), 0, static_cast<size_t>(w));
  }
  lower_.RebuildColorTable();
}

void TLcfgPictureItem::Update() {
  // Counted down first, so that the last frame of a glide has 0 left and lands exactly on the
  // targets.
  if (MoveFrames > 0) --MoveFrames;
  const int32_t left = MoveFrames;
  glide(CurrentX, finiteOr(TargetX, 0), left, 0);
  glide(CurrentY, finiteOr(TargetY, 0), left, 0);
  glide(Magnification, TargetMagnification, left, 100);
  glide(TopTransparency, TargetTopTransparency, left, 0);
  glide(BottomTransparency, TargetBottomTransparency, left, 0);
  glide(Red, TargetRed, left, 100);
  glide(Green, TargetGreen, left, 100);
  glide(Blue, TargetBlue, left, 100);
  glide(Saturation, TargetSaturation, left, 100);
  switch (Effect) {
    case peNone: {
      // A rotation told to stop: it goes on while more than one turn's frames
      // remain in the glide, then finishes its turn and stands upright.
      const double power = finiteOr(EffectPower, 0);
      // Ends here for a picture that never turned; it also keeps the divisor below at 1 or more.
      if (power < 1) break;
      const int32_t p = static_cast<int32_t>(std::min(power, 1e9));
      const int32_t turn = 256 / p;
      double angle = finiteOr(RotationAngle, 0);
      // A turn has 256 units. Power 10 needs 25 frames for one: with 40 frames left it simply goes
      // on; with none left, an angle of 250 becomes 260, passes 256 and is set to 0, where it
      // rests.
      if (turn < MoveFrames || angle > 0) {
        angle = std::fmod(angle, 256.0) + power;
        if (turn >= MoveFrames && angle >= 256) angle = 0;
        RotationAngle = angle;
      }
      break;
    }
    case peRotation:
      glide(EffectPower, TargetEffectPower, left, 0);
      // The angle may grow past a full turn here; Draw takes the remainder.
      RotationAngle = finiteOr(RotationAngle, 0) + EffectPower;
      break;
    case peWave:
      glide(EffectPower, TargetEffectPower, left, 0);
      // Wraps instead of overflowing; the drawing uses the phase modulo 256.
      WavePhase = static_cast<int32_t>(static_cast<uint32_t>(WavePhase) + 8u);
      break;
  }
}

// CurrentX and CurrentY are the picture's centre, and the screen's shake is added to them. Angles
// are brought into one byte, so -64 is drawn as 192. Tone and flash go to both sheets.
void TLcfgPictureItem::Draw(TNimbusBoard& board, const TLcfgScreen& screen) {
  if (!Shown()) return;
  TNimbusSheet* sheets[2] = {&upper_, &lower_};
  const double transparency[2] = {finiteOr(TopTransparency, 0), finiteOr(BottomTransparency, 0)};
  for (int32_t i = 0; i < 2; ++i) {
    sheets[i]->ScreenColor.SetColor(roundWithin(finiteOr(Red, 100), 0, 200), roundWithin(finiteOr(Green, 100), 0, 200),
                                    roundWithin(finiteOr(Blue, 100), 0, 200),
                                    roundWithin(finiteOr(Saturation, 100), 0, 200), screen.FlashRed, screen.FlashGreen,
                                    screen.FlashBlue, screen.FlashLevelNow(), true);
    // Transparency is a percentage: 0 gives 255, 25 gives 191 and 100 gives 0. Values outside that
    // range are held at the nearest bound.
    sheets[i]->Opacity = roundWithin(255 - transparency[i] * 255 / 100, 0, 255);
  }
  const int32_t cx = roundWithin(finiteOr(CurrentX, 0), -kFarAway, kFarAway) + screen.ShakeX;
  const int32_t cy = roundWithin(finiteOr(CurrentY, 0), -kFarAway, kFarAway) + screen.ShakeY;
  const double zoom = finiteOr(Magnification, 100) / 100;
  const int32_t halfWidth = upper_.Width() / 2, halfHeight = upper_.Height() / 2;
  // The remainder of a turn keeps the fraction, so a negative angle wraps as a positive one.
  const auto angle = static_cast<uint8_t>(roundToInt(std::fmod(finiteOr(RotationAngle, 0), 256.0)));
  const int32_t amplitude = roundWithin(finiteOr(EffectPower, 0) * 4, -kFarAway, kFarAway);
  const TRect whole = upper_.Bounds();
  // Other cases draw the whole rectangle of each sheet, which works because both have the full
  // size and so share one centre.
  if (UseTransparentColour && Effect == peNone && angle == 0 && zoom == 1) {
    // Unturned and at its own size, each half is drawn from the sheet that holds it.
    const int32_t left = cx - halfWidth, top = cy - halfHeight, middle = upper_.Height() / 2;
    board.DrawSheet(left, top, {0, 0, whole.Right, middle}, upper_);
    board.DrawSheet(left, top + middle, {0, middle, whole.Right, whole.Bottom}, lower_);
    return;
  }
  // Without a transparent colour only the upper sheet holds an image, and the top transparency
  // then applies to the whole picture.
  for (int32_t i = 0; i < (UseTransparentColour ? 2 : 1); ++i) {
    TNimbusSheet& sheet = *sheets[i];
    if (Effect == peNone && angle == 0)
      board.DrawSheetZoomed(cx, cy, zoom, halfHeight, halfWidth, whole, sheet);
    else if (Effect == peNone || Effect == peRotation)
      board.DrawSheetRotated(cx, cy, zoom, angle, halfHeight, halfWidth, whole, sheet);
    else if (Effect == peWave)
      board.DrawSheetWaver(cx, cy, zoom, WavePhase & 255, 32, amplitude, halfHeight, halfWidth, whole, sheet);
  }
}

// The delta is in 1/16 pixel: 256 moves the picture up by 16 pixels as the view goes down. Start,
// current and target shift together, so a running glide keeps the distance it has left.
void TLcfgPictureItem::ScrolledDown(int32_t delta) {
  if (!ScrollsWithMap) return;
  const double d = delta / 16.0;
  StartY -= d;
  CurrentY -= d;
  TargetY -= d;
}

void TLcfgPictureItem::ScrolledUp(int32_t delta) {
  if (!ScrollsWithMap) return;
  const double d = delta / 16.0;
  StartY += d;
  CurrentY += d;
  TargetY += d;
}

void TLcfgPictureItem::ScrolledLeft(int32_t delta) {
  if (!ScrollsWithMap) return;
  const double d = delta / 16.0;
  StartX += d;
  CurrentX += d;
  TargetX += d;
}

void TLcfgPictureItem::ScrolledRight(int32_t delta) {
  if (!ScrollsWithMap) return;
  const double d = delta / 16.0;
  StartX -= d;
  CurrentX -= d;
  TargetX -= d;
}

// ---- the list

TLcfgPicture::TLcfgPicture() { makeSlots(); }

void TLcfgPicture::makeSlots() {
  // Obtaining an id creates the slot if it is absent; the owner must be set, or LoadSheets would
  // count the picture's own memory alone.
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Obtain(id).owner_ = this;
}

void TLcfgPicture::Reset() {
  Clear();
  makeSlots();
}

void TLcfgPicture::LoadFromStream(ReadStream& s) {
  try {
    TCatalog::LoadFromStream(s);
  } catch (...) {
    // A read that broke off could leave half a list; it is replaced by empty slots before the
    // error goes on to the caller.
    Reset();
    throw;
  }
  // Slots beyond the fifty (saves of kits with more of them) are kept as they
  // were read, so that the save writes back the same; they are never shown.
  for (const auto& item : Items()) static_cast<TLcfgPictureItem&>(*item).owner_ = this;
  makeSlots();
  // Owners are set by now, which the shared memory check needs. Slots load in order of their ids,
  // so when the budget runs short the higher ones are shown as nothing.
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).LoadSheets();
}

TLcfgPictureItem& TLcfgPicture::Item(int32_t id) {
  // Ids come from 1 to kPictureSlotCount; without the check, Obtain would add a slot that is never
  // updated or drawn.
  VELDRA_ASSERT(id >= 1 && id <= kPictureSlotCount);
  return Obtain(id);
}

void TLcfgPicture::UpdateAll() {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).Update();
}

void TLcfgPicture::DrawAll(TNimbusBoard& board, const TLcfgScreen& screen) {
  // Ascending ids, so a picture with a higher number covers one with a lower number.
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).Draw(board, screen);
}

void TLcfgPicture::EraseAll() {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).Erase();
}

void TLcfgPicture::ScrolledDown(int32_t delta) {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).ScrolledDown(delta);
}

void TLcfgPicture::ScrolledUp(int32_t delta) {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).ScrolledUp(delta);
}

void TLcfgPicture::ScrolledLeft(int32_t delta) {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).ScrolledLeft(delta);
}

void TLcfgPicture::ScrolledRight(int32_t delta) {
  for (int32_t id = 1; id <= kPictureSlotCount; ++id) Item(id).ScrolledRight(delta);
}

// Leaves out the picture being loaded, whose own bytes LoadSheets adds itself.
int64_t TLcfgPicture::SheetBytesBesides(const TLcfgPictureItem* except) const {
  int64_t total = 0;
  for (const auto& item : Items())
    if (item.get() != except) total += static_cast<const TLcfgPictureItem&>(*item).SheetBytes();
  return total;
}

}  // namespace veldra
