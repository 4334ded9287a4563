#pragma once
// Internal to the datamodule layer. The two table writers behind CrearEscritorTabla,
// which is defined beside them: the interface they implement stands below them.

#include <memory>
#include <string>

#include "datamodule/EscritorTabla.h"

namespace znm {

std::unique_ptr<TEscritorTabla> CrearEscritorCsv(const std::string& pRuta, const TFormatSettings& pRegional,
                                                 bool pSincronizar);
std::unique_ptr<TEscritorTabla> CrearEscritorXlsx(const std::string& pRuta, const TPropiedadesLibro& pPropiedades,
                                                  bool pSincronizar);

}  // namespace znm
