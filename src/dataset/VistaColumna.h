#pragma once
// One field's cells over a dataset's visible rows, read in place as they are stored,
// for a reader that goes through every row (an export): no value and no text is built
// for a cell. It reads what ValorCelda reads. It holds the dataset's own storage, so
// it is valid only until the rows, the filter or the dataset's state change.

#include <cstdint>
#include <string_view>

#include "dataset/FieldTypes.h"

namespace znm {

class SClientDataSet;

class TVistaColumna {
 public:
  // Nulas: the field is not in the result, or not read (SoloCampos): every cell is null.
  enum class TClase { Nulas, Entero, Real, Texto };

  TClase Clase() const { return FClase; }
  TFieldType Tipo() const { return FTipo; }
  int Filas() const { return int(FFilas); }

  // pFila from 0 to Filas() - 1; unchecked. The value of a null cell is not read.
  bool EsNula(int pFila) const {
    if (FClase == TClase::Nulas) return true;
    const uint32_t f = FVisibles[pFila];
    return FNulos != nullptr && ((FNulos[f >> 6] >> (f & 63)) & 1);
  }
  // Within its field's width, as the field's value holds it: a smallint keeps 16 bits,
  // a boolean is 0 or 1.
  int64_t Entero(int pFila) const { return Acotar(FEnteros[FVisibles[pFila]]); }
  // A single keeps a float's precision.
  double Real(int pFila) const {
    const double v = FReales[FVisibles[pFila]];
    return FTipo == TFieldType::ftSingle ? double(float(v)) : v;
  }
  // As stored: a fixed text comes without the blanks that pad it.
  std::string_view Texto(int pFila) const {
    const uint32_t f = FVisibles[pFila];
    const uint32_t lInicio = f == 0 ? 0 : FFines[f - 1];
    return std::string_view(FArena + lInicio, FFines[f] - lInicio);
  }

 private:
  friend class SClientDataSet;
  TVistaColumna() = default;

  int64_t Acotar(int64_t v) const {
    switch (FTipo) {
      case TFieldType::ftSmallint: return int16_t(v);
      case TFieldType::ftInteger: return int32_t(v);
      case TFieldType::ftWord: return uint16_t(v);
      case TFieldType::ftLongWord: return uint32_t(v);
      case TFieldType::ftShortint: return int8_t(v);
      case TFieldType::ftByte: return uint8_t(v);
      case TFieldType::ftBoolean: return v != 0;
      default: return v;
    }
  }

  TClase FClase = TClase::Nulas;
  TFieldType FTipo = TFieldType::ftUnknown;
  size_t FFilas = 0;
  const uint32_t* FVisibles = nullptr;  // the stored row of each visible one
  const uint64_t* FNulos = nullptr;     // nullptr while no cell is null
  const int64_t* FEnteros = nullptr;
  const double* FReales = nullptr;
  const char* FArena = nullptr;
  const uint32_t* FFines = nullptr;
};

}  // namespace znm
