#pragma once
// One column of the rows of an open client dataset, and the class of value it holds.
// Internal to the dataset layer.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/FieldTypes.h"
#include "dataset/Tira.h"

namespace znm {

enum class TClaseColumna { Entero, Real, Texto };

TClaseColumna ClaseDe(TFieldType pTipo);

// A fixed text without the blanks that pad it.
inline std::string_view SinRelleno(std::string_view pTexto) {
  while (!pTexto.empty() && pTexto.back() == ' ') pTexto.remove_suffix(1);
  return pTexto;
}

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

  // Each appends one cell, converted to the column's class. A cell of the column's
  // own class that finds room where it goes takes the inline path, which calls
  // nothing: the calls and the growth are on the other.
  void PonerNulo() {
    // A column null so far, as a level no row fills: only its bit.
    if ((Cuenta & 63) != 0 && !Nulos.Vacia() && Enteros.Vacia() && Reales.Vacia() && Fines.Vacia()) {
      Nulos.Ultimo() |= uint64_t(1) << (Cuenta & 63);
      ++Cuenta;
      return;
    }
    PonerNuloConValores();
  }
  void PonerEntero(int64_t pValor) {
    if (Clase == TClaseColumna::Entero && EnReserva(Enteros)) {
      Enteros.AgregarEnReserva(pValor);
      ++Cuenta;
      return;
    }
    PonerEnteroConCrecimiento(pValor);
  }
  void PonerReal(double pValor) {
    if (Clase == TClaseColumna::Real && EnReserva(Reales)) {
      Reales.AgregarEnReserva(pValor);
      ++Cuenta;
      return;
    }
    PonerRealConCrecimiento(pValor);
  }
  void PonerFecha(double pValor) {
    if (Clase == TClaseColumna::Real) return PonerReal(pValor);
    PonerFechaConvertida(pValor);
  }
  void PonerTexto(std::string_view pValor) {
    if (Clase == TClaseColumna::Texto && EnReserva(Fines)) {
      if (Fijo) pValor = SinRelleno(pValor);
      if (Arena.Cabe(pValor.size()) && Arena.Tamano() + pValor.size() <= KLimiteArena) {
        Arena.AgregarVariosEnReserva(pValor.data(), pValor.size());
        Fines.AgregarEnReserva(uint32_t(Arena.Tamano()));
        ++Cuenta;
        return;
      }
    }
    PonerTextoConCrecimiento(pValor);
  }
  void QuitarUltima();
  void Vaciar();  // no cells, the storage kept for the next rows

  void Ajustar();
  size_t Memoria() const;

 private:
  static constexpr uint64_t KLimiteArena = std::numeric_limits<uint32_t>::max();

  // The values already hold every cell before this one and have room for it, and the
  // null map needs no new word for it.
  template <typename T>
  bool EnReserva(const TTira<T>& pValores) const {
    return pValores.Tamano() == Cuenta && pValores.Cabe() && ((Cuenta & 63) != 0 || Nulos.Vacia());
  }
  void MarcarPresente() {
    // The row count first: it is in hand, and false 63 times in 64.
    if ((Cuenta & 63) == 0 && !Nulos.Vacia()) Nulos.Agregar(0);
    ++Cuenta;
  }
  void PonerNuloConValores();
  void PonerEnteroConCrecimiento(int64_t pValor);
  void PonerRealConCrecimiento(double pValor);
  void PonerTextoConCrecimiento(std::string_view pValor);
  void PonerFechaConvertida(double pValor);
  void PonerEnteroConvertido(int64_t pValor);
  void PonerRealConvertido(double pValor);
  [[noreturn]] void NoConvertible(std::string_view pValor) const;
};

// The column named pNombre, case-insensitive; -1 when absent.
int BuscarColumna(const std::vector<TColumnaAlmacen>& pColumnas, std::string_view pNombre);

}  // namespace znm
