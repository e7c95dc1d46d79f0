#include "data/LD_System.h"

namespace veldra {

void TLcfMusic::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("FileName", FileName, false);
    case 2: return var.BindInt("FadeIn", FadeIn, 0);
    case 3: return var.BindInt("Volume", Volume, 100);
    case 4: return var.BindInt("Tempo", Tempo, 100);
    case 5: return var.BindInt("Balance", Balance, 50);
  }
}

void TLcfMusic::Clear() {
  FileName = "(OFF)";
  FadeIn = 0;
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfMusic::Assign(TCatalogBaseItem& source) {
  if (auto* s = dynamic_cast<TLcfMusic*>(&source)) {
    FileName = s->FileName;
    FadeIn = s->FadeIn;
    Volume = s->Volume;
    Tempo = s->Tempo;
    Balance = s->Balance;
  }
}

bool TLcfMusic::operator==(const TLcfMusic& o) const {
  return FileName == o.FileName && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo &&
         Balance == o.Balance;
}

void TLcfSound::BindChunk(int32_t id, TCatalogVarData& var, bool) {
  switch (id) {
    case 1: return var.BindString("FileName", FileName, false);
    case 3: return var.BindInt("Volume", Volume, 100);
    case 4: return var.BindInt("Tempo", Tempo, 100);
    case 5: return var.BindInt("Balance", Balance, 50);
  }
}

void TLcfSound::Clear() {
  FileName = "(OFF)";
  Volume = 100;
  Tempo = 100;
  Balance = 50;
}

void TLcfSound::Assign(TCatalogBaseItem& source) {
  if (auto* s = dynamic_cast<TLcfSound*>(&source)) {
    FileName = s->FileName;
    Volume = s->Volume;
    Tempo = s->Tempo;
    Balance = s->Balance;
  }
}

bool TLcfSound::operator==(const TLcfSound& o) const {
  return FileName == o.FileName && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
}

}  // namespace veldra
