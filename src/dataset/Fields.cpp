/*
 * Gives typed access to one column of the dataset's row store at the row under the cursor. Each
 * read asks FilaActual for the row and Celda for the column, and a nullptr from Celda stands alike
 * for a closed dataset, no row, an unbound column or a null cell. The store knows three classes of
 * column (integer, real and text), and the field's declared type decides which TValor comes out.
 * Writes go through Reemplazar, which swaps the last cell of the column, so they need a row that
 * has been appended and is still being edited.
 */
#include "dataset/Fields.h"

#include <cmath>
#include <utility>

#include "dataset/AlmacenFilas.h"
#include "dataset/Conversion.h"
#include "dataset/DataErrors.h"
#include "runtime/Text.h"

namespace znm {

TField::TField(const std::unique_ptr<TAlmacenFilas>& pAlmacen, const std::string& pDataSet, std::string pName,
               TFieldType pType, int pSize, bool pFixed, std::string pLabel)
    : FAlmacen(pAlmacen),
      FDataSet(pDataSet),
      FName(std::move(pName)),
      FType(pType),
      FSize(pSize),
      FFixed(pFixed || pType == TFieldType::ftFixedChar),
      FLabel(std::move(pLabel)) {}

int64_t TField::FilaActual() const {
  // FAlmacen refers to the dataset's own pointer, so it is read anew on each call: the field
  // follows the dataset as it closes and opens again.
  const TAlmacenFilas* lAlmacen = FAlmacen.get();
  return lAlmacen == nullptr ? -1 : lAlmacen->FilaActual();
}

const TColumnaAlmacen* TField::Celda(int64_t pFila) const {
  const TAlmacenFilas* lAlmacen = FAlmacen.get();
  // The signs are tested before the casts: a column of -1 turned into size_t would index far
  // outside Columnas.
  if (lAlmacen == nullptr || FColumn < 0 || pFila < 0) return nullptr;
  const TColumnaAlmacen& lColumna = lAlmacen->Columnas[size_t(FColumn)];
  return lColumna.EsNulo(uint32_t(pFila)) ? nullptr : &lColumna;
}

bool TField::IsNull() const { return Celda(FilaActual()) == nullptr; }

// Narrows without a range check: a stored 4294967297 comes back as 1. AsLargeInt gives the whole
// value.
int32_t TField::AsInteger() const { return int32_t(AsLargeInt()); }

int64_t TField::AsLargeInt() const {
  const int64_t lFila = FilaActual();
  const TColumnaAlmacen* c = Celda(lFila);
  if (c == nullptr) return 0;
  const uint32_t f = uint32_t(lFila);
  switch (c->Clase) {
    case TClaseColumna::Entero: return c->Entero(f);
    // The real goes through TValor, so a real column and a numeric text turn into integers by the
    // same class's rules and not by a plain C++ cast.
    case TClaseColumna::Real: return TValor::Double(c->Real(f)).ComoEntero();
    case TClaseColumna::Texto: break;
  }
  return TValor::Text(std::string(c->Texto(f))).ComoEntero();
}

double TField::AsFloat() const {
  const int64_t lFila = FilaActual();
  const TColumnaAlmacen* c = Celda(lFila);
  if (c == nullptr) return 0;
  const uint32_t f = uint32_t(lFila);
  switch (c->Clase) {
    case TClaseColumna::Entero: return double(c->Entero(f));
    case TClaseColumna::Real: return c->Real(f);
    case TClaseColumna::Texto: break;
  }
  return TValor::Text(std::string(c->Texto(f))).ComoReal();
}

TDateTime TField::AsDateTime() const {
  const int64_t lFila = FilaActual();
  const TColumnaAlmacen* c = Celda(lFila);
  if (c == nullptr) return 0;
  const uint32_t f = uint32_t(lFila);
  TDateTime lValor = 0;
  // A text that is not an SQL date is not an error: it falls to AsFloat, which reads it as a
  // number and takes that as the TDateTime.
  if (c->Clase == TClaseColumna::Texto && TrySqlTextToDateTime(c->Texto(f), lValor)) return lValor;
  return AsFloat();
}

std::string TField::AsString() const { return TextoEn(FilaActual()); }

TValor TField::AsValor() const { return ValorEn(FilaActual()); }

void TField::LeerTexto(std::string& pDestino) const { TextoEn(FilaActual(), pDestino); }

std::string_view TField::VerTexto() const {
  const int64_t lFila = FilaActual();
  const TColumnaAlmacen* c = Celda(lFila);
  // A number has no stored text to point at, so its class yields an empty view; TextoEn is the
  // call that formats one.
  if (c == nullptr || c->Clase != TClaseColumna::Texto) return {};
  return c->Texto(uint32_t(lFila));
}

std::string TField::TextoEn(int64_t pFila) const {
  std::string lTexto;
  TextoEn(pFila, lTexto);
  return lTexto;
}

void TField::TextoEn(int64_t pFila, std::string& pDestino) const {
  const TColumnaAlmacen* c = Celda(pFila);
  if (c == nullptr) {
    pDestino.clear();
    return;
  }
  // ValorEn comes back to TextoEn only for text columns, so the two never call each other in a
  // loop.
  if (c->Clase != TClaseColumna::Texto) {
    pDestino = ValorEn(pFila).ComoTexto();
    return;
  }
  pDestino.assign(c->Texto(uint32_t(pFila)));
  if (FFixed && FSize > 0) {
    // The size counts characters and not bytes: "año" in a field of size 5 has length 3 and takes
    // two blanks, though it fills four bytes before them.
    const size_t lLongitud = Utf8Length(pDestino);
    if (lLongitud < size_t(FSize)) pDestino.append(size_t(FSize) - lLongitud, ' ');
  }
}

TValor TField::ValorEn(int64_t pFila) const {
  const TColumnaAlmacen* c = Celda(pFila);
  if (c == nullptr) return TValor::Null();
  // Built from TextoEn, so the value of a fixed text carries its padding, as AsString does.
  if (c->Clase == TClaseColumna::Texto) return TValor::Text(TextoEn(pFila));
  const uint32_t f = uint32_t(pFila);
  if (c->Clase == TClaseColumna::Real) {
    const double v = c->Real(f);
    // One storage class serves dates, currency, single and double; the declared type alone tells
    // them apart here.
    switch (FType) {
      case TFieldType::ftDate:
      case TFieldType::ftTime:
      case TFieldType::ftDateTime: return TValor::Date(v);
      case TFieldType::ftCurrency: return TValor::Currency(v);
      case TFieldType::ftSingle: return TValor::Single(float(v));
      default: return TValor::Double(v);
    }
  }
  const int64_t v = c->Entero(f);
  // The casts drop high bits, so they count on the stored number fitting the declared type. A type
  // without a case, such as ftLargeint, keeps all 64 bits.
  switch (FType) {
    case TFieldType::ftSmallint: return TValor::Int16(int16_t(v));
    case TFieldType::ftInteger: return TValor::Int32(int32_t(v));
    case TFieldType::ftWord: return TValor::UInt16(uint16_t(v));
    case TFieldType::ftLongWord: return TValor::UInt32(uint32_t(v));
    case TFieldType::ftShortint: return TValor::Int8(int8_t(v));
    case TFieldType::ftByte: return TValor::UInt8(uint8_t(v));
    case TFieldType::ftBoolean: return TValor::Boolean(v != 0);
    default: return TValor::Int64(v);
  }
}

namespace {

// Replaces the cell of the row being appended; a value that does not convert
// leaves the cell null, so the columns stay aligned.
template <typename TPoner>
void Reemplazar(const std::string& pDataSet, TAlmacenFilas* pAlmacen, int pColumna, TPoner pPoner) {
  if (pAlmacen == nullptr || !pAlmacen->Editando || pColumna < 0)
    throw EDatabaseError(pDataSet + ": el conjunto de datos no está en modo de edición");
  TColumnaAlmacen& lColumna = pAlmacen->Columnas[size_t(pColumna)];
  // The appended row already has a cell in this column, so the old one is taken out before the new
  // one is put; otherwise the column would grow one longer than the others.
  lColumna.QuitarUltima();
  try {
    pPoner(lColumna);
  } catch (...) {
    // The count tells whether the failed call left the column short: with Filas at 5 and Cuenta at
    // 4 a null brings it back to 5, and a cell already added is not doubled.
    if (lColumna.Cuenta < pAlmacen->Filas) lColumna.PonerNulo();
    throw;
  }
}

}  // namespace

// pValue must not be a view from this field's own VerTexto: the old cell is removed before the
// lambda stores the new text.
void TField::SetAsString(std::string_view pValue) {
  Reemplazar(FDataSet, FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerTexto(pValue); });
}

void TField::SetAsInteger(int64_t pValue) {
  Reemplazar(FDataSet, FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerEntero(pValue); });
}

void TField::SetAsFloat(double pValue) {
  Reemplazar(FDataSet, FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerReal(pValue); });
}

void TField::SetAsDateTime(TDateTime pValue) {
  Reemplazar(FDataSet, FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerFecha(pValue); });
}

}  // namespace znm
