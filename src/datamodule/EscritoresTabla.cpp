/*
 * Chooses the writer by format: the XLSX one takes the document's properties and no regional
 * settings, the CSV one the reverse, and both the same sync choice.
 */
#include "datamodule/EscritoresTabla.h"

namespace znm {

std::unique_ptr<TEscritorTabla> CrearEscritorTabla(const std::string& pRuta, TFormatoTabla pFormato,
                                                   const TPropiedadesLibro& pPropiedades,
                                                   const TFormatSettings& pRegional, bool pSincronizar) {
  if (pFormato == TFormatoTabla::Xlsx) return CrearEscritorXlsx(pRuta, pPropiedades, pSincronizar);
  return CrearEscritorCsv(pRuta, pRegional, pSincronizar);
}

}  // namespace znm
