/*
 * Counts, filters and searches the rows of a column store. Cells are put into the columns first,
 * CerrarFila or FilaCompleta then counts the row, and AplicarFiltro derives Visibles, the stored
 * row numbers that the cursor and the searches work over. Buscar turns a key into the column's own
 * kind of value and probes a hash index built on first use. An index refers to its column and to
 * Visibles without copying them, so a change to either calls for OlvidarIndices before the next
 * search.
 */
#include "dataset/AlmacenFilas.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "dataset/Conversion.h"
#include "dataset/DataErrors.h"
#include "runtime/DateTime.h"

namespace znm {

namespace {

// Converting back exposes a lost fraction: 7.0 gives 7 and passes, 7.5 cannot equal any integer
// and fails.
bool EnteroExacto(double pValor, int64_t& pEntero) { return RealAEntero(pValor, pEntero) && double(pEntero) == pValor; }

bool ClaveEntera(const TValor& pClave, int64_t& pEntero) {
  switch (pClave.Tipo()) {
    case TTipoValor::Int8:
    case TTipoValor::Int16:
    case TTipoValor::Int32:
    case TTipoValor::Int64:
    case TTipoValor::Boolean: pEntero = pClave.ComoEntero(); return true;
    case TTipoValor::UInt8:
    case TTipoValor::UInt16:
    case TTipoValor::UInt32:
    // An unsigned key too large for int64_t would show up as a negative number and could match a
    // negative cell, so it is refused.
    case TTipoValor::UInt64: pEntero = pClave.ComoEntero(); return pEntero >= 0;
    case TTipoValor::Text: {
      // Text that does not read as an integer still matches when it reads as a real with a whole
      // value.
      double lReal = 0;
      return LeerEntero(pClave.ComoTexto(), pEntero) ||
             (LeerReal(pClave.ComoTexto(), lReal) && EnteroExacto(lReal, pEntero));
    }
    case TTipoValor::Single:
    case TTipoValor::Double:
    case TTipoValor::Currency:
    case TTipoValor::Date: return EnteroExacto(pClave.ComoReal(), pEntero);
    default: return false;
  }
}

bool ClaveReal(const TValor& pClave, bool pFecha, double& pReal) {
  if (pClave.Tipo() == TTipoValor::Text) {
    const std::string lTexto = pClave.ComoTexto();
    // For a date column the text is tried as a date first and as a plain number second.
    return (pFecha && TrySqlTextToDateTime(lTexto, pReal)) || LeerReal(lTexto, pReal);
  }
  if (!pClave.EsNumerico()) return false;
  pReal = pClave.ComoReal();
  // A numeric NaN equals nothing, yet the index compares bits and could find one, so such a key is
  // turned away here.
  return !std::isnan(pReal);
}

}  // namespace

// Open addressing over the visible rows: a number column's slots hold the keys
// (TRanurasNumero); a text slot holds the visible position plus one and compares
// against the column's arena.
class TIndiceHash {
 public:
  TIndiceHash(const TColumnaAlmacen& pColumna, const std::vector<uint32_t>& pVisibles)
      : FColumna(pColumna), FVisibles(pVisibles) {
    // The size is a power of two with at least a quarter more slots than visible rows: 100 rows
    // need 125 and get 128. A free slot therefore remains, which is what ends an unsuccessful
    // probe.
    size_t lTamano = 16;
    while (lTamano < pVisibles.size() + pVisibles.size() / 4) lTamano *= 2;
    FMascara = lTamano - 1;
    FNumeros.Mascara = FMascara;
    // Keeps just the product's top bits: with 128 slots the shift is 57, leaving 7 bits, a slot
    // from 0 to 127.
    FNumeros.Desplazamiento = 64 - std::countr_zero(lTamano);
    if (pColumna.Clase == TClaseColumna::Texto)
      FRanurasTexto.assign(lTamano, 0);
    else if (CabeEn32Bits(pColumna, pVisibles))
      FNumeros.Cortas.assign(lTamano, TRanurasNumero::TRanuraCorta{});
    else
      FNumeros.Ranuras.assign(lTamano, TRanurasNumero::TRanura{});
    for (size_t p = 0; p < pVisibles.size(); ++p) {
      const uint32_t lFila = pVisibles[p];
      // Nulls are left out of the index, so no key finds them.
      if (FColumna.EsNulo(lFila)) continue;
      if (pColumna.Clase == TClaseColumna::Texto)
        AgregarTexto(FColumna.Texto(lFila), uint32_t(p + 1));
      else
        AgregarNumero(ValorNumerico(lFila), uint32_t(p + 1));
    }
  }

  const TRanurasNumero& Numeros() const { return FNumeros; }

  bool BuscarTexto(std::string_view pTexto, size_t& pPosicion) const {
    const size_t i = HallarTexto(pTexto);
    if (FRanurasTexto[i] == 0) return false;
    pPosicion = FRanurasTexto[i] - 1;
    return true;
  }

  size_t Memoria() const {
    return sizeof(*this) + FNumeros.Ranuras.capacity() * sizeof(TRanurasNumero::TRanura) +
           FNumeros.Cortas.capacity() * sizeof(TRanurasNumero::TRanuraCorta) +
           FRanurasTexto.capacity() * sizeof(uint32_t);
  }

  // -0.0 and 0.0 compare equal but differ in bits; both become 0.0, for stored cells and keys
  // alike.
  static uint64_t BitsReal(double pValor) { return std::bit_cast<uint64_t>(pValor == 0 ? 0.0 : pValor); }

 private:
  uint64_t ValorNumerico(uint32_t pFila) const {
    return FColumna.Clase == TClaseColumna::Entero ? uint64_t(FColumna.Entero(pFila)) : BitsReal(FColumna.Real(pFila));
  }

  static bool CabeEn32Bits(const TColumnaAlmacen& pColumna, const std::vector<uint32_t>& pVisibles) {
    if (pColumna.Clase != TClaseColumna::Entero) return false;
    // One value outside the range makes the whole column use wide slots: 2147483648 does not
    // survive the cast to int32_t.
    for (const uint32_t lFila : pVisibles)
      if (!pColumna.EsNulo(lFila) && pColumna.Entero(lFila) != int32_t(pColumna.Entero(lFila))) return false;
    return true;
  }

  void AgregarNumero(uint64_t pBits, uint32_t pPosicion) {
    // The constructor sized one of the two vectors to 16 slots or more, so an empty Cortas means
    // the wide layout. Narrowing below loses nothing, as CabeEn32Bits has checked every key.
    if (FNumeros.Cortas.empty())
      Agregar(FNumeros.Ranuras, pBits, pPosicion);
    else
      Agregar(FNumeros.Cortas, int32_t(int64_t(pBits)), pPosicion);
  }

  // The first in visible order wins.
  template <class TRanura, class TValorRanura>
  void Agregar(std::vector<TRanura>& pRanuras, TValorRanura pValor, uint32_t pPosicion) {
    // A negative short key is sign-extended here just as in Sondear; a different widening would
    // start the search at another slot.
    size_t i = FNumeros.Inicio(uint64_t(pValor));
    for (; pRanuras[i].Posicion != 0; i = (i + 1) & FMascara)
      if (pRanuras[i].Valor == pValor) return;
    pRanuras[i] = {pValor, pPosicion};
  }

  void AgregarTexto(std::string_view pTexto, uint32_t pPosicion) {
    const size_t i = HallarTexto(pTexto);
    if (FRanurasTexto[i] == 0) FRanurasTexto[i] = pPosicion;
  }

  // The slot holding the text, or else the free slot where it would go.
  size_t HallarTexto(std::string_view pTexto) const {
    // A slot leads to the text in two steps, visible position and then stored row, so reordering
    // Visibles would invalidate it.
    size_t i = std::hash<std::string_view>()(pTexto) & FMascara;
    for (; FRanurasTexto[i] != 0; i = (i + 1) & FMascara)
      if (FColumna.Texto(FVisibles[FRanurasTexto[i] - 1]) == pTexto) break;
    return i;
  }

  const TColumnaAlmacen& FColumna;
  const std::vector<uint32_t>& FVisibles;
  TRanurasNumero FNumeros;              // number columns
  std::vector<uint32_t> FRanurasTexto;  // text columns
  size_t FMascara = 0;
};

TAlmacenFilas::TAlmacenFilas(std::string_view pDataSet) : DataSet(pDataSet) {}
// Defined here because destroying FIndices needs the complete TIndiceHash, which the header only
// declares.
TAlmacenFilas::~TAlmacenFilas() = default;

int TAlmacenFilas::Columna(std::string_view pNombre) const { return BuscarColumna(Columnas, pNombre); }

void TAlmacenFilas::DemasiadasFilas() const {
  throw EDatabaseError("El resultado tiene demasiadas filas", std::string(DataSet));
}

// A column's Cuenta tells what it received: with Filas at 5, a count of 5 means no cell and gets a
// null, 6 means one, and 7 makes the result false. The row is counted even then. Columns marked
// SinDatos take no part.
bool TAlmacenFilas::CerrarFila() {
  // The limit also lets a visible position plus one fit in a slot's 32 bits.
  if (Filas == KMaximoFilas) DemasiadasFilas();
  bool lUnaPorColumna = true;
  for (TColumnaAlmacen& lColumna : Columnas) {
    if (lColumna.SinDatos) continue;
    if (lColumna.Cuenta == Filas)
      lColumna.PonerNulo();
    else
      lUnaPorColumna = lUnaPorColumna && lColumna.Cuenta == Filas + 1;
  }
  ++Filas;
  return lUnaPorColumna;
}

void TAlmacenFilas::AplicarFiltro() {
  OlvidarIndices();
  Visibles.clear();
  Visibles.reserve(Filas);
  for (uint32_t f = 0; f < Filas; ++f)
    if (Filtro.Acepta(Columnas, f)) Visibles.push_back(f);
  // Room was reserved for every row; more than 256 unused entries are offered back. With 1000
  // reserved and 100 visible, 900 are spare; with 800 visible, the 200 spare stay.
  if (Visibles.capacity() - Visibles.size() > 256) Visibles.shrink_to_fit();
  Posicion = 0;
  Fin = Visibles.empty();
}

void TAlmacenFilas::Vaciar() {
  OlvidarIndices();
  for (TColumnaAlmacen& lColumna : Columnas) lColumna.Vaciar();
  // Reset together with the columns, since CerrarFila compares each column's count with Filas.
  Filas = 0;
  Visibles.clear();
  Posicion = 0;
  Fin = true;
  Editando = false;
}

std::unique_ptr<TAlmacenFilas> TAlmacenFilas::MismasColumnas() const {
  auto lOtro = std::make_unique<TAlmacenFilas>(DataSet);
  lOtro->Columnas.reserve(Columnas.size());
  for (const TColumnaAlmacen& c : Columnas) {
    lOtro->Columnas.emplace_back(c.DataSet, c.Nombre, c.Tipo, c.Fijo);
    lOtro->Columnas.back().SinDatos = c.SinDatos;
  }
  // The copied filter fits because the new columns have the same order and types, and Acepta is
  // handed the columns on each call.
  lOtro->Filtro = Filtro;
  lOtro->TextoFiltro = TextoFiltro;
  return lOtro;
}

void TAlmacenFilas::Ajustar() {
  for (TColumnaAlmacen& lColumna : Columnas) lColumna.Ajustar();
  if (Visibles.capacity() - Visibles.size() > 256) Visibles.shrink_to_fit();
}

size_t TAlmacenFilas::Memoria() const {
  size_t lTotal = sizeof(*this) + Visibles.capacity() * sizeof(uint32_t);
  for (const TColumnaAlmacen& lColumna : Columnas) lTotal += lColumna.Memoria();
  // Built indexes count too, so searches can push a store over the size that SClientDataSet::Close
  // keeps for reuse.
  for (const auto& lIndice : FIndices)
    if (lIndice) lTotal += lIndice->Memoria();
  return lTotal;
}

// pColumna must be an index into Columnas. pPosicion is written only when a row is found.
bool TAlmacenFilas::Buscar(int pColumna, const TValor& pClave, size_t& pPosicion) {
  if (FIndices.size() != Columnas.size()) FIndices.resize(Columnas.size());
  const TColumnaAlmacen& lColumna = Columnas[size_t(pColumna)];
  std::unique_ptr<TIndiceHash>& lIndice = FIndices[size_t(pColumna)];
  if (pClave.EsVacioONulo() || pClave.Tipo() == TTipoValor::Other) return false;
  if (lColumna.Clase == TClaseColumna::Texto) {
    std::string lTexto = pClave.ComoTexto();
    // A fixed-width column is searched without the key's padding.
    if (lColumna.Fijo) lTexto.resize(SinRelleno(lTexto).size());
    if (!lIndice) lIndice = std::make_unique<TIndiceHash>(lColumna, Visibles);
    return lIndice->BuscarTexto(lTexto, pPosicion);
  }
  uint64_t lBits = 0;
  if (lColumna.Clase == TClaseColumna::Entero) {
    int64_t lEntero = 0;
    // An unusable key returns before the index is built, so it costs no pass over the rows.
    if (!ClaveEntera(pClave, lEntero)) return false;
    lBits = uint64_t(lEntero);
  } else {
    double lReal = 0;
    if (!ClaveReal(pClave, lColumna.Fecha, lReal)) return false;
    lBits = TIndiceHash::BitsReal(lReal);
  }
  if (!lIndice) {
    lIndice = std::make_unique<TIndiceHash>(lColumna, Visibles);
    if (lColumna.Clase == TClaseColumna::Entero) {
      FRanurasEnteras.resize(Columnas.size(), nullptr);
      // Publishes the slots for the short path in SClientDataSet::Locate, which skips this method.
      // The pointer holds while the index does, as each index has its own allocation.
      FRanurasEnteras[size_t(pColumna)] = &lIndice->Numeros();
    }
  }
  return lIndice->Numeros().Buscar(lBits, pPosicion);
}

void TAlmacenFilas::OlvidarIndices() {
  // Both lists go together: the second points into the indexes owned by the first.
  FIndices.clear();
  FRanurasEnteras.clear();
}

}  // namespace znm
