// `znmrplns db info`: what a database holds for the report, read-only on either engine.

#include <getopt.h>

#include <cstdio>

#include "app/Comandos.h"
#include "datamodule/Movimientos.h"
#include "app/OpcionesConexion.h"
#include "app/Terminal.h"
#include "framework/SDCOMConnection.h"
#include "framework/Ugnproce.h"
#include "runtime/Text.h"

namespace znm {

namespace {

constexpr const char* KComando = "db info";

const char* const KAyuda = R"(Uso: znmrplns db info [--engine sqlite|postgresql] [-d BASE]
                      [--server HOST[:PUERTO]] [--db-user USUARIO]
Muestra lo que una base de datos tiene para el reporte: las empresas y, para cada
tabla de nómina y empresa, los meses con movimientos y cuántas filas tiene cada uno.
Solo lee.

Opciones:
      --engine=MOTOR        sqlite (predeterminado) o postgresql
  -d, --database=BASE       archivo SQLite (predeterminado: demo.db) o nombre de la
                            base PostgreSQL (predeterminado: znm_demo)
      --server=HOST[:PUERTO]  servidor PostgreSQL (predeterminado: PGHOST/PGPORT)
      --db-user=USUARIO     usuario PostgreSQL (predeterminado: PGUSER)
  -h, --help                muestra esta ayuda y termina

Códigos de salida: 0 correcto, 1 error, 2 uso incorrecto.
)";

void Imprimir(const std::string& pLinea) {
  if (!EscribirLinea(stdout, pLinea)) throw EInOutError("No se pudo escribir en la salida estándar.");
}

}  // namespace

int EjecutarInfo(int argc, char** argv) {
  static const option lOpciones[] = {{"engine", required_argument, nullptr, KOpcionMotor},
                                     {"database", required_argument, nullptr, 'd'},
                                     {"server", required_argument, nullptr, KOpcionServidor},
                                     {"db-user", required_argument, nullptr, KOpcionUsuarioBase},
                                     {"help", no_argument, nullptr, 'h'},
                                     {nullptr, 0, nullptr, 0}};
  TOpcionesConexion lConexion;
  optind = 0;
  opterr = 0;
  for (int lOpcion; (lOpcion = getopt_long(argc, argv, ":d:h", lOpciones, nullptr)) != -1;) {
    if (lOpcion == 'h') {
      std::fputs(KAyuda, stdout);
      return SalidaCorrecta;
    }
    if (!LeerOpcionConexion(lOpcion, optarg, lConexion, KComando)) RechazarOpcion(lOpcion, argv, KComando);
  }
  if (optind < argc) throw EUsoIncorrecto(KComando, "argumento de más: " + std::string(argv[optind]));

  PrepararConexion(lConexion);
  TSDCOMConnection lServidor;
  lServidor.ServerGUID = gStServerGUID;
  lServidor.ServerName = gStServerName;
  const std::vector<TEmpresa> lEmpresas = Empresas(lServidor);
  Imprimir("Base de datos «" + lConexion.BaseElegida() + "» (" +
           (lConexion.Motor == "sqlite" ? "SQLite" : "PostgreSQL") + ")");
  Imprimir("");
  Imprimir("Empresas:");
  for (const TEmpresa& lEmpresa : lEmpresas) {
    char lLinea[32];
    std::snprintf(lLinea, sizeof lLinea, "%7d  ", lEmpresa.Codigo);
    Imprimir(lLinea + Trim(lEmpresa.Nombre));
  }
  for (const TTablaNomina& lTabla : KTablasNomina) {
    Imprimir("");
    Imprimir(std::string(lTabla.Tabla) + " (" + lTabla.Nombre + "):");
    const std::vector<TMesConMovimientos> lMeses = MesesConMovimientos(lServidor, lTabla.Tabla, 0);
    if (lMeses.empty()) Imprimir("  sin movimientos");
    for (const TMesConMovimientos& lMes : lMeses) {
      char lLinea[96];
      std::snprintf(lLinea, sizeof lLinea, "  empresa %5d  %s  %9lld filas", lMes.Empresa, lMes.Mes.c_str(),
                    static_cast<long long>(lMes.Filas));
      Imprimir(lLinea);
    }
  }
  if (std::fflush(stdout) != 0) throw EInOutError("No se pudo escribir en la salida estándar.");
  return SalidaCorrecta;
}

}  // namespace znm
