// Pictures: fifty numbered slots that event scripts fill with images from the
// "Picture" folder, each centred at a screen position with its own
// magnification, tone, a transparency for its upper and its lower half, and a
// rotation or a wave; a picture glides to a new position, size, tone and
// transparency over a number of frames. Drawn over the weather, picture 50 on
// top. Saved as one list.
//
// Stored values are kept as read, so that a save writes back byte for byte;
// what they drive is limited where it is used (negative frame counts act as 0,
// doubles that are not finite as their defaults).
//
// Memory: a slot decodes its file once; the lower sheet holds a copy only when
// the two halves are drawn apart. All slots together hold at most
// kPictureMemoryBudget bytes of pixels; a picture that would go past it is not
// shown, and says so on standard error.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfgScreen;
class TLcfgPicture;

inline constexpr int32_t kPictureSlotCount = 50;
inline constexpr int64_t kPictureMemoryBudget = 64ll << 20;

class TLcfgPictureItem : public TCatalogItem {
 public:
  enum TEffect : int32_t { peNone, peRotation, peWave };

  explicit TLcfgPictureItem(int32_t id);
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  // The defaults; the image is let go.
  void Clear() override;

  void Show(const std::string& name, double x, double y, bool scrollsWithMap, double magnification,
            double topTransparency, double bottomTransparency, bool useTransparentColour, double red, double green,
            double blue, double saturation, int32_t effect, double power);
  void Move(double x, double y, int32_t magnification, int32_t topTransparency, int32_t bottomTransparency,
            int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t effect, int32_t power, int32_t frames);
  // No image any more; the other fields stay.
  void Erase();
  // (Re)loads PictureName. A file that is missing, rejected by the loader or
  // too large for the memory left shows nothing (noted on standard error).
  void LoadSheets();
  void Update();
  // With the screen's flash and shake.
  void Draw(TNimbusBoard& board, const TLcfgScreen& screen);
  // The map moved by `delta` (1/16 pixel): a picture that scrolls with the map follows it.
  void ScrolledDown(int32_t delta);
  void ScrolledUp(int32_t delta);
  void ScrolledLeft(int32_t delta);
  void ScrolledRight(int32_t delta);

  // An image is loaded and drawn.
  bool Shown() const { return upper_.Width() > 0; }
  // Bytes of pixels the two sheets hold.
  int64_t SheetBytes() const;
  TNimbusSheet& UpperSheet() { return upper_; }
  TNimbusSheet& LowerSheet() { return lower_; }

  std::string PictureName;
  double StartX = 0, StartY = 0;
  double CurrentX = 0, CurrentY = 0;
  uint8_t ScrollsWithMap = 0;
  double Magnification = 100;
  double TopTransparency = 0;
  double BottomTransparency = 0;
  uint8_t UseTransparentColour = 0;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = 0;
  double EffectPower = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100;
  int32_t TargetTopTransparency = 0;
  int32_t TargetBottomTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectPower = 0;
  int32_t MoveFrames = 0;
  double RotationAngle = 0;  // 256 a full turn
  int32_t WavePhase = 0;     // a byte angle; only its value modulo 256 matters

 private:
  friend class TLcfgPicture;
  void releaseSheets();

  TLcfgPicture* owner_ = nullptr;
  TNimbusSheet upper_, lower_;
  // Fields of other versions of the kit, by chunk id, as read.
  std::map<int32_t, std::vector<uint8_t>> keptChunks_;
};

class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  TLcfgPicture();
  // Fifty empty slots: a new game.
  void Reset();
  // The slots stored; those of the fifty missing come back empty, and each of
  // them loads its image. Slots with other ids are kept as read but never
  // shown. On an error every slot is empty and the error passed on.
  void LoadFromStream(ReadStream& s) override;

  // The slot of a picture id 1..50; another id is an assertion failure.
  TLcfgPictureItem& Item(int32_t id);
  void UpdateAll();
  void DrawAll(TNimbusBoard& board, const TLcfgScreen& screen);
  void EraseAll();
  void ScrolledDown(int32_t delta);
  void ScrolledUp(int32_t delta);
  void ScrolledLeft(int32_t delta);
  void ScrolledRight(int32_t delta);

  // Bytes of pixels all slots but `except` hold.
  int64_t SheetBytesBesides(const TLcfgPictureItem* except) const;

 private:
  void makeSlots();
};

}  // namespace veldra
