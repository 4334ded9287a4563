#pragma once
// What a database holds: the companies, and the months of each payroll table with
// their rows. Read through the module's own connection, so it only reads.

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace znm
