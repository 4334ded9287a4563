/*
 * Appends cells to a column and takes them off, converting each incoming value to the column's
 * storage class. The inline appends of the header hand over here whatever they cannot store
 * directly: a value of another class, a strip that must grow, a first value after nulls.
 * Conversions go back through the public appends, so a value ends in the append of the column's
 * own class. Cuenta, the value strip and the null map must move together, because an append takes
 * a shorter strip to mean earlier nulls without values.
 */
#include "dataset/ColumnaAlmacen.h"

#include <cmath>
#include <limits>

#include "dataset/Conversion.h"
#include "dataset/DataErrors.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// True for an empty text as well; only the space counts as blank, so a tab does not.
bool EnBlanco(std::string_view pTexto) {
  for (char c : pTexto)
    if (c != ' ') return false;
  return true;
}

}  // namespace

TClaseColumna ClaseDe(TFieldType pTipo) {
  switch (pTipo) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftLargeint:
    case TFieldType::ftBoolean: return TClaseColumna::Entero;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftSingle:
    case TFieldType::ftBCD:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return TClaseColumna::Real;
    // A type not listed above is stored as text, so a new numeric type must be added to a case to
    // be held as a number.
    default: return TClaseColumna::Texto;
  }
}

TColumnaAlmacen::TColumnaAlmacen(std::string_view pDataSet, std::string pNombre, TFieldType pTipo, bool pFijo)
    : DataSet(pDataSet),
      Nombre(std::move(pNombre)),
      Tipo(pTipo),
      Clase(ClaseDe(pTipo)),
      Fecha(EsTipoFecha(pTipo)),
      Fijo(pFijo) {}

void TColumnaAlmacen::NoConvertible(std::string_view pValor) const {
  throw EDatabaseError("El valor «" + std::string(pValor) + "» no es válido para el campo «" + Nombre + "»",
                       std::string(DataSet));
}

void TColumnaAlmacen::PonerNuloConValores() {
  switch (Clase) {
    case TClaseColumna::Entero:
      // A placeholder keeps cell positions aligned once the strip exists; for texts, the previous
      // end repeated gives an empty text.
      if (!Enteros.Vacia()) Enteros.Agregar(0);
      break;
    case TClaseColumna::Real:
      if (!Reales.Vacia()) Reales.Agregar(0);
      break;
    case TClaseColumna::Texto:
      if (!Fines.Vacia()) Fines.Agregar(uint32_t(Arena.Tamano()));
      break;
  }
  // The first null creates the map up to its own word: with Cuenta 130, 130 >> 6 is 2, so three
  // words, and the cell is bit 2 of the last.
  if (Nulos.Vacia())
    Nulos.Rellenar((Cuenta >> 6) + 1);
  else if ((Cuenta & 63) == 0)
    Nulos.Agregar(0);
  Nulos.Ultimo() |= uint64_t(1) << (Cuenta & 63);
  ++Cuenta;
}

void TColumnaAlmacen::PonerEnteroConCrecimiento(int64_t pValor) {
  if (Clase != TClaseColumna::Entero) return PonerEnteroConvertido(pValor);
  if (Enteros.Tamano() != Cuenta) Enteros.Rellenar(Cuenta);
  Enteros.Agregar(pValor);
  MarcarPresente();
}

void TColumnaAlmacen::PonerRealConCrecimiento(double pValor) {
  if (Clase != TClaseColumna::Real) return PonerRealConvertido(pValor);
  if (Reales.Tamano() != Cuenta) Reales.Rellenar(Cuenta);
  Reales.Agregar(pValor);
  MarcarPresente();
}

void TColumnaAlmacen::PonerEnteroConvertido(int64_t pValor) {
  // Whole numbers beyond 2^53 may lose their last digits as double.
  if (Clase == TClaseColumna::Real) return PonerReal(double(pValor));
  PonerTexto(std::to_string(pValor));
}

void TColumnaAlmacen::PonerRealConvertido(double pValor) {
  int64_t lEntero = 0;
  if (Clase == TClaseColumna::Texto) return PonerTexto(RealATexto(pValor));
  // Halves go to the even number, so 2.5 is stored as 2; a value outside 64 bits raises the error.
  if (!RealAEntero(pValor, lEntero)) NoConvertible(RealATexto(pValor));
  PonerEntero(lEntero);
}

void TColumnaAlmacen::PonerFechaConvertida(double pValor) {
  switch (Clase) {
    // The time of day is cut before rounding: 45000.75 gives day 45000, where rounding alone would
    // give 45001.
    case TClaseColumna::Entero: PonerReal(std::trunc(pValor)); return;
    case TClaseColumna::Real: PonerReal(pValor); return;
    case TClaseColumna::Texto: PonerTexto(DateTimeToSqlText(pValor)); return;
  }
}

void TColumnaAlmacen::PonerTextoConCrecimiento(std::string_view pValor) {
  // A blank text has no number or date to read, so it becomes null instead of an error.
  if (Clase != TClaseColumna::Texto && EnBlanco(pValor)) return PonerNulo();
  int64_t lEntero = 0;
  double lReal = 0;
  switch (Clase) {
    case TClaseColumna::Entero:
      // Tried before the real reading so that long integers keep every digit; "12.5" fails here
      // and is then rounded to 12.
      if (LeerEntero(pValor, lEntero)) return PonerEntero(lEntero);
      if (LeerReal(pValor, lReal)) return PonerReal(lReal);
      NoConvertible(pValor);
    case TClaseColumna::Real:
      if ((Fecha && TrySqlTextToDateTime(pValor, lReal)) || LeerReal(pValor, lReal)) return PonerReal(lReal);
      NoConvertible(pValor);
    case TClaseColumna::Texto: break;
  }
  if (Fijo) pValor = SinRelleno(pValor);
  // Ends are 32-bit offsets into the arena, so its total size must fit in one. The check precedes
  // any change, leaving the column as it was on failure.
  if (Arena.Tamano() + pValor.size() > KLimiteArena)
    throw EDatabaseError("Los textos del campo «" + Nombre + "» pasan de 4 GiB", std::string(DataSet));
  if (Fines.Tamano() != Cuenta) Fines.Rellenar(Cuenta);
  Arena.AgregarVarios(pValor.data(), pValor.size());
  Fines.Agregar(uint32_t(Arena.Tamano()));
  MarcarPresente();
}

// Needs at least one cell, since the count drops first.
void TColumnaAlmacen::QuitarUltima() {
  --Cuenta;
  if (!Nulos.Vacia()) {
    // The bit must be cleared: a later non-null cell in this position does not touch it and would
    // read as null.
    Nulos.Ultimo() &= ~(uint64_t(1) << (Cuenta & 63));
    if ((Cuenta & 63) == 0) Nulos.QuitarUltimo();
  }
  switch (Clase) {
    case TClaseColumna::Entero:
      if (Enteros.Tamano() > Cuenta) Enteros.QuitarUltimo();
      break;
    case TClaseColumna::Real:
      if (Reales.Tamano() > Cuenta) Reales.QuitarUltimo();
      break;
    case TClaseColumna::Texto:
      if (Fines.Tamano() > Cuenta) Fines.QuitarUltimo();
      // The arena goes back to the end of the previous cell, dropping the removed text's bytes.
      Arena.Truncar(Fines.Vacia() ? 0 : Fines.Ultimo());
      break;
  }
}

void TColumnaAlmacen::Vaciar() {
  Cuenta = 0;
  Enteros.Truncar(0);
  Reales.Truncar(0);
  Arena.Truncar(0);
  Fines.Truncar(0);
  Nulos.Truncar(0);
}

void TColumnaAlmacen::Ajustar() {
  Enteros.Ajustar();
  Reales.Ajustar();
  Arena.Ajustar();
  Fines.Ajustar();
  Nulos.Ajustar();
}

size_t TColumnaAlmacen::Memoria() const {
  return sizeof(*this) + Nombre.capacity() + Enteros.Memoria() + Reales.Memoria() + Arena.Memoria() + Fines.Memoria() +
         Nulos.Memoria();
}

int BuscarColumna(const std::vector<TColumnaAlmacen>& pColumnas, std::string_view pNombre) {
  for (size_t i = 0; i < pColumnas.size(); ++i)
    if (SameText(pColumnas[i].Nombre, pNombre)) return int(i);
  // With repeated names the first column wins.
  return -1;
}

}  // namespace znm
