// The whole `znmrplns generate --quiet` process, as a user runs it: against the raw
// sqlite3 fetch of its ordered statement, over PostgreSQL against the same generation
// over SQLite, the requests one generation sends, and how time and memory grow with
// the database. Reference and program alternate in every repetition.
//
// Uso: bench_generar --znmrplns PROGRAMA --sqlite ARCHIVO [--postgresql BASE]
//                    [--escala ARCHIVO,ARCHIVO,...] [--repeticiones N]
// --escala: SQLite demo databases of growing size (e.g. 250.000, 1.000.000 and 4.000.000
// movements); the first two also count the requests.

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "Medicion.h"
#include "Proceso.h"

namespace znm {
namespace {

struct TOpciones {
  std::string Programa;
  std::string Sqlite;
  std::string Postgres;
  std::vector<std::string> Escala;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"znmrplns", required_argument, nullptr, 'z'},     {"sqlite", required_argument, nullptr, 's'},
      {"postgresql", required_argument, nullptr, 'p'},   {"escala", required_argument, nullptr, 'e'},
      {"repeticiones", required_argument, nullptr, 'r'}, {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  for (int c; (c = getopt_long(argc, argv, "z:s:p:e:r:", lLargas, nullptr)) != -1;) {
    switch (c) {
      case 'z': o.Programa = optarg; break;
      case 's': o.Sqlite = optarg; break;
      case 'p': o.Postgres = optarg; break;
      case 'e': {
        std::istringstream lLista(optarg);
        for (std::string lArchivo; std::getline(lLista, lArchivo, ',');) o.Escala.push_back(lArchivo);
        break;
      }
      case 'r': o.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default:
        throw EMedicion(
            "uso: bench_generar --znmrplns PROGRAMA --sqlite ARCHIVO [--postgresql BASE] [--escala A,B,C] "
            "[--repeticiones N]");
    }
  }
  if (o.Programa.empty() || o.Sqlite.empty()) throw EMedicion("faltan --znmrplns PROGRAMA y --sqlite ARCHIVO");
  return o;
}

// [6] and [7]: the process against the raw fetch of its ordered statement, paired.
void ProcesoContraLecturaCruda(const TOpciones& o, const TPedidoNomina& pPedido, const TCarpetaTemporal& pCarpeta) {
  TReferenciaSqlite lReferencia(o.Sqlite);
  TSesionNomina lSesion({"sqlite", o.Sqlite, "", "", ""}, pPedido);
  lSesion.AbrirNomina();
  const TLecturaCruda lCruda = lReferencia.Leer(lSesion.QryNomina());
  const std::vector<std::string> lArgumentos = ArgumentosGenerar(o.Programa, pPedido, o.Sqlite, false, pCarpeta.Ruta());
  std::vector<double> lCrudas, lProcesos, lCpu;
  double lPico = 0;
  for (int i = 0; i < o.Repeticiones; ++i) {
    lCrudas.push_back(Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }));
    const TProceso lProceso = EjecutarProceso(lArgumentos, pCarpeta.Ruta() + "/errores.txt");
    lProcesos.push_back(lProceso.Segundos);
    lCpu.push_back(lProceso.CpuSegundos);
    lPico = std::max(lPico, lProceso.PicoBytes);
  }
  const double lCrudo = Mediana(lCrudas);
  const double lProceso = Mediana(lProcesos);
  ImprimirResultado({"[6] Proceso znmrplns generate --quiet sobre SQLite, de principio a fin", TextoSegundos(lProceso),
                     "sqlite3 recorriendo la sentencia ordenada " + TextoSegundos(lCrudo), lProceso / lCrudo, "<= 1.6",
                     lProceso <= 1.6 * lCrudo});
  ImprimirDetalle(std::to_string(lCruda.Filas) + " filas; CPU del proceso (usuario y sistema) " +
                  TextoSegundos(Mediana(lCpu)));
  const double lCrudos = double(lCruda.BytesCrudos);
  const double lPresupuesto = 2 * lCrudos + 50e6;
  ImprimirResultado({"[7] Pico de memoria de znmrplns generate (ru_maxrss, el mayor)", TextoMB(lPico),
                     "datos crudos " + TextoMB(lCrudos), lPico / lCrudos,
                     "<= 2 x crudos + 50 MB = " + TextoMB(lPresupuesto), lPico <= lPresupuesto});
}

// [8]: the same generation over PostgreSQL (the server reached over TCP) and over SQLite, paired.
void PostgresContraSqlite(const TOpciones& o, const TPedidoNomina& pPedido, const TCarpetaTemporal& pCarpeta) {
  const std::vector<std::string> lSqlite = ArgumentosGenerar(o.Programa, pPedido, o.Sqlite, false, pCarpeta.Ruta());
  const std::vector<std::string> lPostgres = ArgumentosGenerar(o.Programa, pPedido, o.Postgres, true, pCarpeta.Ruta());
  std::vector<double> lTiemposSqlite, lTiemposPostgres;
  for (int i = 0; i < o.Repeticiones; ++i) {
    lTiemposSqlite.push_back(EjecutarProceso(lSqlite, pCarpeta.Ruta() + "/errores.txt").Segundos);
    lTiemposPostgres.push_back(EjecutarProceso(lPostgres, pCarpeta.Ruta() + "/errores.txt").Segundos);
  }
  const double lSobreSqlite = Mediana(lTiemposSqlite);
  const double lSobrePostgres = Mediana(lTiemposPostgres);
  const char* lHost = std::getenv("PGHOST");
  ImprimirResultado({std::string("[8] znmrplns generate --quiet sobre PostgreSQL (") + (lHost ? lHost : "PGHOST") + ")",
                     TextoSegundos(lSobrePostgres), "la misma generación sobre SQLite " + TextoSegundos(lSobreSqlite),
                     lSobrePostgres / lSobreSqlite, "<= 1.2", lSobrePostgres <= 1.2 * lSobreSqlite});
}

// Requests of one generation as the command line makes it: the company change, the
// one open of the payroll query and the walk.
int64_t PeticionesDeUnaGeneracion(const TConfiguracionConexion& pConfig, const TPedidoNomina& pPedido,
                                  const TCarpetaTemporal& pCarpeta) {
  TSesionNomina lSesion(pConfig, pPedido);
  lSesion.AbrirNomina();
  lSesion.Dtm().GenerarPlanilla(pCarpeta.Ruta());
  return lSesion.Peticiones();
}

// [9]: the requests do not grow with the employees.
void Peticiones(const TOpciones& o, const TCarpetaTemporal& pCarpeta) {
  if (o.Escala.size() < 2) return;
  std::vector<int64_t> lCuentas;
  std::vector<int64_t> lFilas;
  for (size_t i = 0; i < 2; ++i) {
    const TPedidoNomina lPedido = ElegirPedido(o.Escala[i], 1);
    lCuentas.push_back(PeticionesDeUnaGeneracion({"sqlite", o.Escala[i], "", "", ""}, lPedido, pCarpeta));
    lFilas.push_back(lPedido.FilasEsperadas);
  }
  ImprimirResultado({"[9] Peticiones al servidor de una generación, " + std::to_string(lFilas[1]) + " filas",
                     std::to_string(lCuentas[1]),
                     "las de " + std::to_string(lFilas[0]) + " filas, " + std::to_string(lCuentas[0]),
                     double(lCuentas[1]) / double(lCuentas[0]), "= 1", lCuentas[1] == lCuentas[0]});
  if (!o.Postgres.empty()) {
    const int64_t lPostgres =
        PeticionesDeUnaGeneracion({"postgresql", o.Postgres, "", "", ""}, ElegirPedido(o.Sqlite, 1), pCarpeta);
    ImprimirDetalle("sobre PostgreSQL (" + o.Postgres + "): " + std::to_string(lPostgres) +
                    " peticiones, en una transacción de solo lectura");
  }
}

std::string Microsegundos(double pSegundos) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%.3f us", pSegundos * 1e6);
  return lTexto;
}

// [10]: time and peak memory per row as the database grows.
void Escala(const TOpciones& o, const TCarpetaTemporal& pCarpeta) {
  if (o.Escala.size() < 2) return;
  std::printf("\n%-14s %12s %12s %14s %14s\n", "movimientos", "filas", "segundos", "us por fila", "bytes por fila");
  double lTiempoPrimero = 0, lMemoriaPrimero = 0, lTiempoUltimo = 0, lMemoriaUltimo = 0;
  for (size_t i = 0; i < o.Escala.size(); ++i) {
    const TPedidoNomina lPedido = ElegirPedido(o.Escala[i], 1);
    const std::vector<std::string> lArgumentos =
        ArgumentosGenerar(o.Programa, lPedido, o.Escala[i], false, pCarpeta.Ruta());
    std::vector<double> lTiempos;
    double lPico = 0;
    for (int r = 0; r < o.Repeticiones; ++r) {
      const TProceso lProceso = EjecutarProceso(lArgumentos, pCarpeta.Ruta() + "/errores.txt");
      lTiempos.push_back(lProceso.Segundos);
      lPico = std::max(lPico, lProceso.PicoBytes);
    }
    const double lFilas = double(lPedido.FilasEsperadas);
    const double lPorFila = Mediana(lTiempos) / lFilas;
    const double lMemoriaPorFila = lPico / lFilas;
    std::printf("%-14s %12.0f %12.3f %14.3f %14.0f\n", o.Escala[i].substr(o.Escala[i].rfind('/') + 1).c_str(), lFilas,
                Mediana(lTiempos), lPorFila * 1e6, lMemoriaPorFila);
    if (i == 0) {
      lTiempoPrimero = lPorFila;
      lMemoriaPrimero = lMemoriaPorFila;
    }
    lTiempoUltimo = lPorFila;
    lMemoriaUltimo = lMemoriaPorFila;
  }
  std::printf("\n");
  ImprimirResultado({"[10] Tiempo por fila de generate en la base mayor", Microsegundos(lTiempoUltimo),
                     "el de la menor " + Microsegundos(lTiempoPrimero), lTiempoUltimo / lTiempoPrimero, "<= 1.2",
                     lTiempoUltimo <= 1.2 * lTiempoPrimero});
  ImprimirResultado({"[11] Memoria por fila de generate en la base mayor", std::to_string(int(lMemoriaUltimo)) + " B",
                     "la de la menor " + std::to_string(int(lMemoriaPrimero)) + " B", lMemoriaUltimo / lMemoriaPrimero,
                     "<= 1.2", lMemoriaUltimo <= 1.2 * lMemoriaPrimero});
}

int Ejecutar(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
  std::printf("Generación: empresa %d, %s, %s a %s, %lld movimientos; medianas de %d repeticiones pareadas\n",
              lPedido.Empresa, TablaDeFuente(lPedido.Fuente), FechaIso(lPedido.Desde).c_str(),
              FechaIso(lPedido.Hasta).c_str(), static_cast<long long>(lPedido.FilasEsperadas), o.Repeticiones);
  TCarpetaTemporal lCarpeta;
  ProcesoContraLecturaCruda(o, lPedido, lCarpeta);
  if (!o.Postgres.empty()) PostgresContraSqlite(o, lPedido, lCarpeta);
  Peticiones(o, lCarpeta);
  Escala(o, lCarpeta);
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) {
  try {
    return znm::Ejecutar(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_generar: %s\n", e.what());
    return 1;
  }
}
