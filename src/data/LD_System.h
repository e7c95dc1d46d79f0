// The database's system settings and the music and sound settings they (and
// many other records) hold.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace veldra {

// A piece of music with how it is played. "(OFF)" is silence.
class TLcfMusic : public TCatalogBaseItem {
 public:
  TLcfMusic() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool operator==(const TLcfMusic& other) const;

  std::string FileName;
  int32_t FadeIn = 0;    // milliseconds
  int32_t Volume = 100;  // percent
  int32_t Tempo = 100;   // percent
  int32_t Balance = 50;  // 0 left .. 100 right
};

// A sound effect with how it is played. "(OFF)" is no sound.
class TLcfSound : public TCatalogBaseItem {
 public:
  TLcfSound() { Clear(); }
  void BindChunk(int32_t id, TCatalogVarData& var, bool reading) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  bool operator==(const TLcfSound& other) const;

  std::string FileName;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

}  // namespace veldra
