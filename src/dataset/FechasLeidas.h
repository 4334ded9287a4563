#pragma once
// The date-times an engine reads as text, parsed once per run of equal texts in a
// column: a payroll's period dates repeat row after row, and comparing a text with the
// one before it costs a fraction of parsing it. Internal to the dataset layer.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/DateTime.h"

namespace znm {

class TFechasLeidas {
 public:
  void Columnas(size_t pCuantas) { FUltimas.assign(pCuantas, TUltima{}); }

  // TrySqlTextToDateTime of pTexto, read in column pColumna.
  bool Leer(size_t pColumna, std::string_view pTexto, TDateTime& pValor) {
    TUltima& lUltima = FUltimas[pColumna];
    if (lUltima.Largo != 0 && pTexto.size() == lUltima.Largo &&
        std::memcmp(pTexto.data(), lUltima.Texto, lUltima.Largo) == 0) {
      pValor = lUltima.Valor;
      return true;
    }
    if (!TrySqlTextToDateTime(pTexto, pValor)) return false;
    // A text too long to keep (a fraction of many digits) is parsed every time.
    lUltima.Largo = pTexto.size() <= sizeof lUltima.Texto ? uint8_t(pTexto.size()) : 0;
    std::memcpy(lUltima.Texto, pTexto.data(), lUltima.Largo);
    lUltima.Valor = pValor;
    return true;
  }

 private:
  struct TUltima {
    TDateTime Valor = 0;
    char Texto[31] = {};
    uint8_t Largo = 0;  // 0: nothing kept (no date-time is an empty text)
  };
  std::vector<TUltima> FUltimas;
};

}  // namespace znm
