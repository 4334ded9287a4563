#pragma once
// Internal to the datamodule layer. A grid's cells as their fields read them, for any
// table writer: a text without the blanks that end it, a date as a date. A template, so
// that a final writer's calls are its own, inline, with no virtual call for each cell.

#include <vector>

#include "dataset/VistaColumna.h"
#include "runtime/Text.h"

namespace znm {

template <class TEscritor>
void EscribirCelda(const TVistaColumna& pVista, int pFila, TEscritor& pEscritor) {
  if (pVista.EsNula(pFila)) return pEscritor.Vacia();
  switch (pVista.Clase()) {
    case TVistaColumna::TClase::Nulas: pEscritor.Vacia(); break;
    case TVistaColumna::TClase::Entero: pEscritor.Entero(pVista.Entero(pFila)); break;
    case TVistaColumna::TClase::Real:
      if (EsTipoFecha(pVista.Tipo()))
        pEscritor.Fecha(pVista.Real(pFila));
      else
        pEscritor.Numero(pVista.Real(pFila));
      break;
    case TVistaColumna::TClase::Texto: pEscritor.Texto(RecortarFinal(pVista.Texto(pFila))); break;
  }
}

// Rows 0 to pFilas - 1 of the views, each a row; a null view is a column left empty.
template <class TEscritor>
void EscribirVistas(TEscritor& pEscritor, const std::vector<const TVistaColumna*>& pVistas, int pFilas) {
  for (int lFila = 0; lFila < pFilas; ++lFila) {
    for (const TVistaColumna* v : pVistas) {
      if (v)
        EscribirCelda(*v, lFila, pEscritor);
      else
        pEscritor.Vacia();
    }
    pEscritor.FinFila();
  }
}

}  // namespace znm
