#include "datamodule/EscritorTabla.h"

#include "datamodule/EscritoresTabla.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// A grid's design pixels in a spreadsheet's characters, about 7 pixels each.
constexpr double KPixelesPorCaracter = 7;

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
    return lRuta.size() > pFin.size() && lRuta.compare(lRuta.size() - pFin.size(), pFin.size(), pFin) == 0;
  };
  if (Termina(".xlsx")) return TFormatoTabla::Xlsx;
  if (Termina(".csv")) return TFormatoTabla::Csv;
  return std::nullopt;
}

std::unique_ptr<TEscritorTabla> CrearEscritorTabla(const std::string& pRuta, TFormatoTabla pFormato,
                                                   const TPropiedadesLibro& pPropiedades,
                                                   const TFormatSettings& pRegional, bool pSincronizar) {
  if (pFormato == TFormatoTabla::Xlsx) return CrearEscritorXlsx(pRuta, pPropiedades, pSincronizar);
  return CrearEscritorCsv(pRuta, pRegional, pSincronizar);
}

void EscribirFilas(SClientDataSet& pDataSet, const std::vector<TColumnaRejilla>& pColumnas, std::string_view pHoja,
                   TEscritorTabla& pEscritor) {
  std::vector<int> lCampos;
  std::vector<TColumnaTabla> lColumnas;
  for (const TColumnaRejilla& c : pColumnas) {
    int lCampo = -1;
    for (int i = 0; i < pDataSet.FieldCount() && lCampo < 0; ++i)
      if (LowerCase(pDataSet.Fields(i).FieldName()) == LowerCase(c.Campo)) lCampo = i;
    lCampos.push_back(lCampo);
    const TField* f = lCampo < 0 ? nullptr : &pDataSet.Fields(lCampo);
    lColumnas.push_back({!f                          ? c.Campo
                         : f->DisplayLabel().empty() ? f->FieldName()
                                                     : f->DisplayLabel(),
                         f ? TipoDeCampo(f->DataType()) : TTipoCelda::Texto, c.Ancho / KPixelesPorCaracter});
  }
  pEscritor.Hoja(pHoja, lColumnas);
  const int lFilas = pDataSet.Active() ? pDataSet.RecordCount() : 0;
  for (int lFila = 0; lFila < lFilas; ++lFila) {
    for (const int lCampo : lCampos) {
      if (lCampo < 0) {
        pEscritor.Vacia();
        continue;
      }
      const TValor v = pDataSet.ValorCelda(lFila, lCampo);
      switch (v.Tipo()) {
        case TTipoValor::Empty:
        case TTipoValor::Null: pEscritor.Vacia(); break;
        case TTipoValor::Text: pEscritor.Texto(TrimRight(v.ComoTexto())); break;
        case TTipoValor::Date: pEscritor.Fecha(v.ComoReal()); break;
        case TTipoValor::Other: pEscritor.Texto(pDataSet.TextoCelda(lFila, lCampo)); break;
        default: pEscritor.Numero(v.ComoReal()); break;
      }
    }
    pEscritor.FinFila();
  }
}

}  // namespace znm
