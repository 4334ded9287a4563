#include "dataset/Fields.h"

#include <cmath>
#include <utility>

#include "dataset/AlmacenFilas.h"
#include "dataset/ClientDataSet.h"
#include "dataset/Conversion.h"
#include "dataset/DataErrors.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// The column and row a field reads; nullptr for a null field or no current row.
const TColumnaAlmacen* Celda(const TAlmacenFilas* pAlmacen, int pColumna, uint32_t& pFila) {
  if (pAlmacen == nullptr || pColumna < 0) return nullptr;
  const int64_t lFila = pAlmacen->FilaActual();
  if (lFila < 0) return nullptr;
  pFila = uint32_t(lFila);
  const TColumnaAlmacen& lColumna = pAlmacen->Columnas[size_t(pColumna)];
  return lColumna.EsNulo(pFila) ? nullptr : &lColumna;
}

}  // namespace

TField::TField(SClientDataSet& pDataSet, std::string pName, TFieldType pType, int pSize, bool pFixed,
               std::string pLabel)
    : FDataSet(pDataSet),
      FName(std::move(pName)),
      FType(pType),
      FSize(pSize),
      FFixed(pFixed || pType == TFieldType::ftFixedChar),
      FLabel(std::move(pLabel)) {}

bool TField::IsNull() const {
  uint32_t lFila = 0;
  return Celda(FDataSet.FAlmacen.get(), FColumn, lFila) == nullptr;
}

int32_t TField::AsInteger() const { return int32_t(AsLargeInt()); }

int64_t TField::AsLargeInt() const {
  uint32_t f = 0;
  const TColumnaAlmacen* c = Celda(FDataSet.FAlmacen.get(), FColumn, f);
  if (c == nullptr) return 0;
  switch (c->Clase) {
    case TClaseColumna::Entero: return c->Entero(f);
    case TClaseColumna::Real: return TValor::Double(c->Real(f)).ComoEntero();
    case TClaseColumna::Texto: break;
  }
  return TValor::Text(std::string(c->Texto(f))).ComoEntero();
}

double TField::AsFloat() const {
  uint32_t f = 0;
  const TColumnaAlmacen* c = Celda(FDataSet.FAlmacen.get(), FColumn, f);
  if (c == nullptr) return 0;
  switch (c->Clase) {
    case TClaseColumna::Entero: return double(c->Entero(f));
    case TClaseColumna::Real: return c->Real(f);
    case TClaseColumna::Texto: break;
  }
  return TValor::Text(std::string(c->Texto(f))).ComoReal();
}

TDateTime TField::AsDateTime() const {
  uint32_t f = 0;
  const TColumnaAlmacen* c = Celda(FDataSet.FAlmacen.get(), FColumn, f);
  if (c == nullptr) return 0;
  TDateTime lValor = 0;
  if (c->Clase == TClaseColumna::Texto && TrySqlTextToDateTime(c->Texto(f), lValor)) return lValor;
  return AsFloat();
}

std::string TField::AsString() const {
  uint32_t f = 0;
  const TColumnaAlmacen* c = Celda(FDataSet.FAlmacen.get(), FColumn, f);
  if (c == nullptr) return {};
  if (c->Clase != TClaseColumna::Texto) return AsValor().ComoTexto();
  std::string lTexto(c->Texto(f));
  if (FFixed && FSize > 0) {
    const size_t lLongitud = Utf8Length(lTexto);
    if (lLongitud < size_t(FSize)) lTexto.append(size_t(FSize) - lLongitud, ' ');
  }
  return lTexto;
}

TValor TField::AsValor() const {
  uint32_t f = 0;
  const TColumnaAlmacen* c = Celda(FDataSet.FAlmacen.get(), FColumn, f);
  if (c == nullptr) return TValor::Null();
  if (c->Clase == TClaseColumna::Texto) return TValor::Text(AsString());
  if (c->Clase == TClaseColumna::Real) {
    const double v = c->Real(f);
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
void Reemplazar(const SClientDataSet& pDataSet, TAlmacenFilas* pAlmacen, int pColumna, TPoner pPoner) {
  if (pAlmacen == nullptr || !pAlmacen->Editando || pColumna < 0)
    throw EDatabaseError(pDataSet.Name() + ": el conjunto de datos no está en modo de edición");
  TColumnaAlmacen& lColumna = pAlmacen->Columnas[size_t(pColumna)];
  lColumna.QuitarUltima();
  try {
    pPoner(lColumna);
  } catch (...) {
    if (lColumna.Cuenta < pAlmacen->Filas) lColumna.PonerNulo();
    throw;
  }
}

}  // namespace

void TField::SetAsString(std::string_view pValue) {
  Reemplazar(FDataSet, FDataSet.FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerTexto(pValue); });
}

void TField::SetAsInteger(int64_t pValue) {
  Reemplazar(FDataSet, FDataSet.FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerEntero(pValue); });
}

void TField::SetAsFloat(double pValue) {
  Reemplazar(FDataSet, FDataSet.FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerReal(pValue); });
}

void TField::SetAsDateTime(TDateTime pValue) {
  Reemplazar(FDataSet, FDataSet.FAlmacen.get(), FColumn, [&](TColumnaAlmacen& c) { c.PonerFecha(pValue); });
}

}  // namespace znm
