#pragma once
// What a database holds: the companies, and the months of each payroll table with
// their rows. Read through the module's own connection, so it only reads.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/FormatSettings.h"

namespace znm {

class TServidorRemoto;

struct TTablaNomina {
  const char* Tabla;
  const char* Nombre;  // as the request form's data source names it
};
inline constexpr TTablaNomina KTablasNomina[] = {
    {"nm_preno", "Prenómina"}, {"nm_acumu", "Acumulados"}, {"nm_hacum", "Histórico Acum."}};

struct TMesConMovimientos {
  int Empresa = 0;
  std::string Mes;  // yyyy-mm
  int64_t Filas = 0;
};

// By company and month; pEmpresa 0 for every company.
std::vector<TMesConMovimientos> MesesConMovimientos(TServidorRemoto& pServidor, const std::string& pTabla,
                                                    int pEmpresa);

struct TEmpresa {
  int Codigo = 0;
  std::string Nombre;
};
std::vector<TEmpresa> Empresas(TServidorRemoto& pServidor);

// What a request that selected no rows is told, one line each: its table, company,
// period (gDtFechaInicio to gDtFechaFinal) and payroll types (pTipos, their letters),
// then the months the table holds for the company.
std::vector<std::string> AvisoSinMovimientos(TServidorRemoto& pServidor, const std::string& pTabla, int pEmpresa,
                                             const std::string& pTipos, const TFormatSettings& pFormato);

}  // namespace znm
