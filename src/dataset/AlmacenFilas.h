#pragma once
// The rows of an open client dataset, held by column, with the visible-row index of
// the filter, the cursor over it and the Locate hash indexes. Internal to the
// dataset layer.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/ColumnaAlmacen.h"
#include "dataset/Filtro.h"
#include "dataset/Valor.h"

namespace znm {

class TIndiceHash;

// The slots of a Locate index over a number column: each holds a key's value bits
// (an integer as it is, a real by its bits with -0 as 0) beside its visible position
// plus one, so a probe reads one slot and nothing else. When every key of an integer
// column fits in 32 bits, as codes do, a slot takes 8 bytes instead of 16: twice the
// slots to a cache line, and half the lines for the index.
struct TRanurasNumero {
  struct TRanura {
    uint64_t Valor = 0;
    uint32_t Posicion = 0;  // 0 is a free slot
  };
  struct TRanuraCorta {
    int32_t Valor = 0;
    uint32_t Posicion = 0;
  };
  std::vector<TRanura> Ranuras;
  std::vector<TRanuraCorta> Cortas;  // in place of Ranuras when every key fits
  size_t Mascara = 0;
  int Desplazamiento = 0;

  // One multiplication spreads the keys over the slots by its high bits.
  size_t Inicio(uint64_t pBits) const { return size_t((pBits * 0x9E3779B97F4A7C15ULL) >> Desplazamiento); }
  bool Buscar(uint64_t pBits, size_t& pPosicion) const {
    if (Cortas.empty()) return Sondear(Ranuras, pBits, pPosicion);
    const auto lEntero = int64_t(pBits);
    return lEntero == int32_t(lEntero) && Sondear(Cortas, int32_t(lEntero), pPosicion);
  }

 private:
  // A short key spreads by its bits widened to 64, as it would in a wide slot.
  template <class TRanuras, class TValorRanura>
  bool Sondear(const TRanuras& pRanuras, TValorRanura pValor, size_t& pPosicion) const {
    for (size_t i = Inicio(uint64_t(pValor));; i = (i + 1) & Mascara) {
      const auto& r = pRanuras[i];
      if (r.Posicion == 0) return false;
      if (r.Valor == pValor) {
        pPosicion = r.Posicion - 1;
        return true;
      }
    }
  }
};

struct TAlmacenFilas {
  explicit TAlmacenFilas(std::string_view pDataSet);
  ~TAlmacenFilas();
  TAlmacenFilas(const TAlmacenFilas&) = delete;
  TAlmacenFilas& operator=(const TAlmacenFilas&) = delete;

  std::string_view DataSet;
  std::vector<TColumnaAlmacen> Columnas;
  uint32_t Filas = 0;
  std::vector<uint32_t> Visibles;  // stored rows the filter lets through, in order
  size_t Posicion = 0;             // into Visibles
  bool Fin = true;
  bool Editando = false;  // between Append and Post
  TFiltro Filtro;         // resolved against these columns

  std::string TextoFiltro;  // the filter text Filtro was compiled from

  int Columna(std::string_view pNombre) const;  // -1 when absent
  int64_t FilaActual() const { return Visibles.empty() ? -1 : int64_t(Visibles[Posicion]); }

  // Ends the row being filled: a column that got no cell holds null. False when a
  // column got more than one.
  bool CerrarFila();
  // Ends a row whose every column got its one cell.
  void FilaCompleta() {
    if (Filas == KMaximoFilas) DemasiadasFilas();
    ++Filas;
  }
  // Rebuilds the visible rows from the filter; the cursor goes to the first.
  void AplicarFiltro();
  // No rows: the columns, their storage and the filter stay for the next fetch.
  void Vaciar();
  // Another store with these columns and this filter, and no rows.
  std::unique_ptr<TAlmacenFilas> MismasColumnas() const;
  void Ajustar();
  size_t Memoria() const;

  // The visible position of the first visible row holding pClave in pColumna.
  bool Buscar(int pColumna, const TValor& pClave, size_t& pPosicion);
  // The slots of an integer column's index once it was built, else nullptr.
  const TRanurasNumero* RanurasEnteras(int pColumna) const {
    return size_t(pColumna) < FRanurasEnteras.size() ? FRanurasEnteras[size_t(pColumna)] : nullptr;
  }
  void OlvidarIndices();

 private:
  static constexpr uint32_t KMaximoFilas = std::numeric_limits<uint32_t>::max() - 1;
  [[noreturn]] void DemasiadasFilas() const;

  std::vector<std::unique_ptr<TIndiceHash>> FIndices;  // per column, built on first use
  std::vector<const TRanurasNumero*> FRanurasEnteras;  // those of FIndices' integer columns
};

}  // namespace znm
