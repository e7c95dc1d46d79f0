// The character-set pictures of the map (the party, vehicles, events, and the
// party in the shop): a cache of loaded sheets, and the drawing of one sprite.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/NimbusSheet.h"

namespace veldra {

class TLcfEvent;

inline constexpr int32_t kCharSetWidth = 288;
inline constexpr int32_t kCharSetHeight = 256;
inline constexpr int32_t kSpriteWidth = 24;
inline constexpr int32_t kSpriteHeight = 32;

class TLcfCharSetGraphic {
 public:
  // While the cache holds this many pictures or more, EndUse evicts.
  static constexpr size_t kKeptPictures = 20;

  // The cache index of the picture (names compared without regard to letter
  // case), or -1.
  int32_t IndexOfCharSet(const std::string& name) const;
  // Marks the picture in use, loading it from the "CharSet" folder first when
  // it is not cached. A picture that is missing or cannot be read stays empty.
  int32_t UseCharSet(const std::string& name);
  // Clears every in-use mark.
  void BeginUse();
  // Frees unmarked pictures from the front of the cache while it holds
  // kKeptPictures or more (the last entry stays).
  void EndUse();
  // BeginUse, UseCharSet for every event page naming a character set, EndUse
  // (also when loading raises).
  void PreloadCharSets(const TLcfEvent& events);
  // Frees everything; Transparent, OpacityLevel and Grey back to off and 0.
  void ClearCache();

  int32_t Count() const { return static_cast<int32_t>(names_.size()); }
  const std::string& NameOf(int32_t index) const;
  TNimbusSheet& SheetOf(int32_t index);

  // Draws frame `frame` (0 to 3; 3 shows 1) of direction `direction` (0 to 3)
  // of character `character` (0 to 7) of cached picture `index`, centred on x
  // with its bottom edge at y. Bush mode 0 whole, 1 and 2 the bottom 11 or 16
  // rows at half opacity, 3 all at half opacity; other modes, characters,
  // frames or directions draw nothing.
  void DrawCharacter(TNimbusBoard& board, int32_t x, int32_t y, int32_t bushMode, int32_t frame, int32_t direction,
                     int32_t character, int32_t index);

  bool Transparent = false;  // copied into the sheet before each draw
  int32_t OpacityLevel = 0;  // 0 opaque to 7; opacity 255 - 30 x level
  bool Grey = false;         // drawn without colour

 private:
  std::vector<std::string> names_;
  std::vector<std::string> keys_;  // the names folded for comparison
  std::vector<std::unique_ptr<TNimbusSheet>> sheets_;
  std::vector<bool> inUse_;
};

}  // namespace veldra
