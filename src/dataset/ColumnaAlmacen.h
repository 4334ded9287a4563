#pragma once
// One column of the rows of an open client dataset, and the class of value it holds.
// Internal to the dataset layer.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/FieldTypes.h"
#include "dataset/Tira.h"

namespace znm {

enum class TClaseColumna { Entero, Real, Texto };

TClaseColumna ClaseDe(TFieldType pTipo);

// One column: integers as int64, reals and date-times as double, texts and blob
// bytes in one arena with end offsets; one null bit per cell.
//
// Both cost nothing until they are needed: the values until the first non-null cell
// (the nulls before it then take zeros), the null map until the first null cell.
// Once there they hold every cell, so reading a non-null cell never branches; the
// value of a null cell is never read.
struct TColumnaAlmacen {
  TColumnaAlmacen(std::string_view pDataSet, std::string pNombre, TFieldType pTipo, bool pFijo);

  std::string_view DataSet;  // for messages; the dataset outlives its rows
  std::string Nombre;
  TFieldType Tipo;
  TClaseColumna Clase;
  bool Fecha;             // texts arriving here read as SQL date-times
  bool Fijo;              // trailing blanks are padding: not stored, not compared
  bool SinDatos = false;  // its field is not read: nothing is stored, every cell is null
  uint32_t Cuenta = 0;
  TTira<int64_t> Enteros;
  TTira<double> Reales;
  TTira<char> Arena;
  TTira<uint32_t> Fines;
  TTira<uint64_t> Nulos;  // empty while no cell is null

  bool EsNulo(uint32_t pFila) const {
    return SinDatos || (!Nulos.Vacia() && ((Nulos[pFila >> 6] >> (pFila & 63)) & 1));
  }
  int64_t Entero(uint32_t pFila) const { return Enteros[pFila]; }
  double Real(uint32_t pFila) const { return Reales[pFila]; }
  std::string_view Texto(uint32_t pFila) const {
    const uint32_t lInicio = pFila == 0 ? 0 : Fines[pFila - 1];
    return std::string_view(Arena.Datos() + lInicio, Fines[pFila] - lInicio);
  }

  // Each appends one cell, converted to the column's class; the cells of the
  // column's own class take the inline path.
  void PonerNulo();
  void PonerEntero(int64_t pValor) {
    if (Clase != TClaseColumna::Entero) return PonerEnteroConvertido(pValor);
    if (Enteros.Tamano() != Cuenta) Enteros.Rellenar(Cuenta);
    Enteros.Agregar(pValor);
    MarcarPresente();
  }
  void PonerReal(double pValor) {
    if (Clase != TClaseColumna::Real) return PonerRealConvertido(pValor);
    if (Reales.Tamano() != Cuenta) Reales.Rellenar(Cuenta);
    Reales.Agregar(pValor);
    MarcarPresente();
  }
  void PonerFecha(double pValor);
  void PonerTexto(std::string_view pValor);
  void QuitarUltima();
  void Vaciar();  // no cells, the storage kept for the next rows

  void Ajustar();
  size_t Memoria() const;

 private:
  void MarcarPresente() {
    // The row count first: it is in hand, and false 63 times in 64.
    if ((Cuenta & 63) == 0 && !Nulos.Vacia()) Nulos.Agregar(0);
    ++Cuenta;
  }
  void PonerEnteroConvertido(int64_t pValor);
  void PonerRealConvertido(double pValor);
  [[noreturn]] void NoConvertible(std::string_view pValor) const;
};

// The column named pNombre, case-insensitive; -1 when absent.
int BuscarColumna(const std::vector<TColumnaAlmacen>& pColumnas, std::string_view pNombre);

// A fixed text without the blanks that pad it.
std::string_view SinRelleno(std::string_view pTexto);

}  // namespace znm
