/*
 * Turns a grid's columns and a dataset's rows into calls on a table writer, and picks a table
 * format from a file name. EscribirFilas matches each grid column to a field, sends the headings
 * through Hoja and then passes column views to Filas, in that order. The Filas given here walks
 * the views cell by cell; a writer may override it. Closing the writer is left to the caller.
 */
#include "datamodule/EscritorTabla.h"

#include "datamodule/EscribirVistas.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// A grid's design pixels in a spreadsheet's characters, about 7 pixels each.
constexpr double KPixelesPorCaracter = 7;

// Field types not listed become text.
TTipoCelda TipoDeCampo(TFieldType pTipo) {
  switch (pTipo) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftLargeint: return TTipoCelda::Entero;
    case TFieldType::ftFloat:
    case TFieldType::ftSingle: return TTipoCelda::Numero;
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return TTipoCelda::Importe;
    case TFieldType::ftDate: return TTipoCelda::Fecha;
    case TFieldType::ftDateTime: return TTipoCelda::FechaHora;
    default: return TTipoCelda::Texto;
  }
}

}  // namespace

std::optional<TFormatoTabla> FormatoPorNombre(std::string_view pRuta) {
  const std::string lRuta = LowerCase(std::string(pRuta));
  auto Termina = [&](std::string_view pFin) {
    // The name must be longer than the ending, so a bare ".csv" has no format.
    return lRuta.size() > pFin.size() && lRuta.compare(lRuta.size() - pFin.size(), pFin.size(), pFin) == 0;
  };
  if (Termina(".xlsx")) return TFormatoTabla::Xlsx;
  if (Termina(".csv")) return TFormatoTabla::Csv;
  return std::nullopt;
}

void EscribirFilas(SClientDataSet& pDataSet, const std::vector<TColumnaRejilla>& pColumnas, std::string_view pHoja,
                   TEscritorTabla& pEscritor) {
  std::vector<int> lCampos;
  std::vector<TColumnaTabla> lColumnas;
  for (const TColumnaRejilla& c : pColumnas) {
    int lCampo = -1;
    // Names match without regard to case, and the first matching field wins.
    for (int i = 0; i < pDataSet.FieldCount() && lCampo < 0; ++i)
      if (LowerCase(pDataSet.Fields(i).FieldName()) == LowerCase(c.Campo)) lCampo = i;
    lCampos.push_back(lCampo);
    const TField* f = lCampo < 0 ? nullptr : &pDataSet.Fields(lCampo);
    // The title is the field's label, else its name, else the grid's name for it. A width of 70
    // pixels becomes 10 characters.
    lColumnas.push_back({!f                          ? c.Campo
                         : f->DisplayLabel().empty() ? f->FieldName()
                                                     : f->DisplayLabel(),
                         f ? TipoDeCampo(f->DataType()) : TTipoCelda::Texto, c.Ancho / KPixelesPorCaracter});
  }
  pEscritor.Hoja(pHoja, lColumnas);
  // The headings are already sent, so a closed dataset still gives a table with titles and no
  // rows.
  if (!pDataSet.Active()) return;
  // A column the grid names and the dataset lacks is left empty.
  std::vector<std::optional<TVistaColumna>> lVistas;
  for (const int lCampo : lCampos)
    lVistas.push_back(lCampo < 0 ? std::nullopt : std::optional(pDataSet.VistaColumna(lCampo)));
  std::vector<const TVistaColumna*> lColumnasLeidas;
  // Pointers are taken only once lVistas is complete, since its growth would move the views.
  for (const std::optional<TVistaColumna>& v : lVistas) lColumnasLeidas.push_back(v ? &*v : nullptr);
  pEscritor.Filas(lColumnasLeidas, pDataSet.RecordCount());
}

void TEscritorTabla::Filas(const std::vector<const TVistaColumna*>& pVistas, int pFilas) {
  EscribirVistas(*this, pVistas, pFilas);
}

}  // namespace znm
