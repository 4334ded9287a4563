// The whole `znmrplns generate --quiet` process, as a user runs it: against the raw
// fetch of its ordered statement on each engine, the two engines' sheets compared,
// the statements and round trips one generation sends to a PostgreSQL server (from
// the server's own log), and how time and memory grow with the database. Reference
// and program alternate in every repetition; each process is measured alone by the
// launcher that starts it.
//
// Uso: bench_generar --znmrplns PROGRAMA --sqlite ARCHIVO [--postgresql BASE]
//                    [--postgresql-menor BASE] [--registro-postgresql ARCHIVO]
//                    [--escala ARCHIVO,ARCHIVO,...] [--repeticiones N]
// --postgresql: the demo database of --sqlite's size on the server of libpq's
//   environment (PGHOST, PGPORT, PGUSER, PGPASSWORD), reached over TCP;
//   --postgresql-menor a smaller one, and --registro-postgresql the server's log file:
//   with both, the round trips at the two sizes.
// --escala: SQLite demo databases of growing size (e.g. 250.000, 1.000.000 and
//   4.000.000 movements).

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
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
  std::string PostgresMenor;
  std::string RegistroPostgres;
  std::vector<std::string> Escala;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"znmrplns", required_argument, nullptr, 'z'},
      {"sqlite", required_argument, nullptr, 's'},
      {"postgresql", required_argument, nullptr, 'p'},
      {"postgresql-menor", required_argument, nullptr, 'm'},
      {"registro-postgresql", required_argument, nullptr, 'l'},
      {"escala", required_argument, nullptr, 'e'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  for (int c; (c = getopt_long(argc, argv, "z:s:p:m:l:e:r:", lLargas, nullptr)) != -1;) {
    switch (c) {
      case 'z': o.Programa = optarg; break;
      case 's': o.Sqlite = optarg; break;
      case 'p': o.Postgres = optarg; break;
      case 'm': o.PostgresMenor = optarg; break;
      case 'l': o.RegistroPostgres = optarg; break;
      case 'e': {
        std::istringstream lLista(optarg);
        for (std::string lArchivo; std::getline(lLista, lArchivo, ',');) o.Escala.push_back(lArchivo);
        break;
      }
      case 'r': o.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default:
        throw EMedicion(
            "uso: bench_generar --znmrplns PROGRAMA --sqlite ARCHIVO [--postgresql BASE] [--postgresql-menor BASE] "
            "[--registro-postgresql ARCHIVO] [--escala A,B,C] [--repeticiones N]");
    }
  }
  if (o.Programa.empty() || o.Sqlite.empty()) throw EMedicion("faltan --znmrplns PROGRAMA y --sqlite ARCHIVO");
  return o;
}

// Medians of a program and its reference, each repetition running both, the one that
// goes first alternating, so that a machine speeding up or slowing down favours neither.
struct TPareado {
  std::vector<double> Programa, Referencia, Cpu;
  double Pico = 0;
};

TPareado Parear(int pRepeticiones, const std::function<TProceso()>& pPrograma,
                const std::function<double()>& pReferencia) {
  TPareado r;
  auto Programa = [&] {
    const TProceso p = pPrograma();
    r.Programa.push_back(p.Segundos);
    r.Cpu.push_back(p.CpuSegundos);
    r.Pico = std::max(r.Pico, p.PicoBytes);
  };
  for (int i = 0; i < pRepeticiones; ++i) {
    if (i % 2 == 0) Programa();
    r.Referencia.push_back(pReferencia());
    if (i % 2 == 1) Programa();
  }
  return r;
}

std::string Errores(const TCarpetaTemporal& pCarpeta) { return pCarpeta.Ruta() + "/errores.txt"; }

// The sheet with the page headers' time of day masked: the one thing two runs of the
// same request may write differently.
std::string HojaSinHora(const std::string& pArchivo) {
  std::ifstream lArchivo(pArchivo, std::ios::binary);
  std::string lHoja((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  const std::string lMarca = "  PAGINA ";
  for (size_t i = lHoja.find(lMarca); i != std::string::npos; i = lHoja.find(lMarca, i + 1))
    if (i >= 8 && lHoja[i - 6] == ':' && lHoja[i - 3] == ':') lHoja.replace(i - 8, 8, "hh:mm:ss");
  return lHoja;
}

// [6]: the process against the raw fetch of its ordered statement, paired.
void ProcesoContraLecturaCruda(const TOpciones& o, const TPedidoNomina& pPedido, const TCarpetaTemporal& pCarpeta) {
  TReferenciaSqlite lReferencia(o.Sqlite);
  TSesionNomina lSesion({"sqlite", o.Sqlite, "", "", ""}, pPedido);
  lSesion.ArmarNomina();
  const TLecturaCruda lCruda = lReferencia.Leer(lSesion.QryNomina());
  const std::vector<std::string> lArgumentos = ArgumentosGenerar(o.Programa, pPedido, o.Sqlite, false, pCarpeta.Ruta());
  const TPareado r = Parear(
      o.Repeticiones, [&] { return EjecutarProceso(lArgumentos, Errores(pCarpeta)); },
      [&] { return Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }); });
  const double lCrudo = Mediana(r.Referencia);
  const double lProceso = Mediana(r.Programa);
  ImprimirResultado(
      {"[6] Proceso znmrplns generate --quiet sobre SQLite, de principio a fin", TextoSegundos(lProceso),
       "sqlite3 recorriendo la sentencia ordenada, abierta como la abre el motor " + TextoSegundos(lCrudo),
       lProceso / lCrudo, "<= 1.2", lProceso <= 1.2 * lCrudo});
  ImprimirDetalle(std::to_string(lCruda.Filas) + " filas; CPU del proceso (usuario y sistema) " +
                  TextoSegundos(Mediana(r.Cpu)) + "; pico de memoria " + TextoMB(r.Pico));
}

// [8]: the generation over PostgreSQL (the server reached over TCP) against libpq
// fetching its statement as the engine sends it; then against the same generation over
// SQLite, whose sheet it must equal byte for byte.
void PostgresContraLibpq(const TOpciones& o, const TPedidoNomina& pPedido, const TCarpetaTemporal& pCarpeta) {
  TReferenciaPostgres lReferencia(o.Postgres);
  TSesionNomina lSesion({"postgresql", o.Postgres, "", "", ""}, pPedido);
  lSesion.ArmarNomina();
  const std::string lCarpetaSqlite = pCarpeta.Ruta() + "/sqlite";
  const std::string lCarpetaPostgres = pCarpeta.Ruta() + "/postgresql";
  std::filesystem::create_directories(lCarpetaSqlite);
  std::filesystem::create_directories(lCarpetaPostgres);
  const std::vector<std::string> lPostgres = ArgumentosGenerar(o.Programa, pPedido, o.Postgres, true, lCarpetaPostgres);
  const std::vector<std::string> lSqlite = ArgumentosGenerar(o.Programa, pPedido, o.Sqlite, false, lCarpetaSqlite);
  auto Generar = [&] { return EjecutarProceso(lPostgres, Errores(pCarpeta)); };
  const TPareado r =
      Parear(o.Repeticiones, Generar, [&] { return Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }); });
  const double lProceso = Mediana(r.Programa), lLibpq = Mediana(r.Referencia);
  const char* lHost = std::getenv("PGHOST");
  ImprimirResultado({std::string("[8] znmrplns generate --quiet sobre PostgreSQL (") + (lHost ? lHost : "PGHOST") + ")",
                     TextoSegundos(lProceso),
                     "libpq en modo de una fila con la sentencia que envía el motor " + TextoSegundos(lLibpq),
                     lProceso / lLibpq, "<= 1.2", lProceso <= 1.2 * lLibpq});
  const TPareado s =
      Parear(o.Repeticiones, Generar, [&] { return EjecutarProceso(lSqlite, Errores(pCarpeta)).Segundos; });
  const bool lIguales =
      HojaSinHora(lCarpetaSqlite + "/BENCHZNmRplns.txt") == HojaSinHora(lCarpetaPostgres + "/BENCHZNmRplns.txt");
  char lDetalle[200];
  std::snprintf(lDetalle, sizeof lDetalle,
                "frente a la misma generación sobre SQLite: %.3f s contra %.3f s, razón %.3f; las dos planillas %s",
                Mediana(s.Programa), Mediana(s.Referencia), Mediana(s.Programa) / Mediana(s.Referencia),
                lIguales ? "son iguales byte a byte (sin la hora del encabezado)" : "DIFIEREN");
  ImprimirDetalle(lDetalle);
  if (!lIguales) throw EMedicion("las planillas de PostgreSQL y de SQLite difieren");
}

// [9]: what one generate process sends to the server, read in the server's log, at
// two sizes of the database: it must not grow with the employees.
void ViajesAlServidor(const TOpciones& o, const TCarpetaTemporal& pCarpeta) {
  if (o.Postgres.empty() || o.PostgresMenor.empty() || o.RegistroPostgres.empty()) {
    std::printf("[9] Viajes al servidor PostgreSQL: sin medir (faltan --postgresql-menor y --registro-postgresql)\n");
    return;
  }
  // The same request at both sizes: the demo data of one month.
  const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
  auto Contar = [&](const std::string& pBase) {
    TRegistroPostgres lRegistro(o.RegistroPostgres, pBase);
    EjecutarProceso(ArgumentosGenerar(o.Programa, lPedido, pBase, true, pCarpeta.Ruta()), Errores(pCarpeta));
    return lRegistro.Contar();
  };
  const TCuentaServidor lMenor = Contar(o.PostgresMenor);
  const TCuentaServidor lMayor = Contar(o.Postgres);
  ImprimirResultado({"[9] Viajes de ida y vuelta de una generación al servidor PostgreSQL (su registro), " + o.Postgres,
                     std::to_string(lMayor.Viajes), "los de " + o.PostgresMenor + ", " + std::to_string(lMenor.Viajes),
                     double(lMayor.Viajes) / double(std::max(lMenor.Viajes, 1)), "<= 16 e iguales",
                     lMayor.Viajes <= 16 && lMayor.Viajes == lMenor.Viajes});
  ImprimirDetalle("sentencias: " + std::to_string(lMayor.Sentencias) + " y " + std::to_string(lMenor.Sentencias));
}

std::string Microsegundos(double pSegundos) {
  char lTexto[32];
  std::snprintf(lTexto, sizeof lTexto, "%.3f us", pSegundos * 1e6);
  return lTexto;
}

// [10] and [7]: time and peak memory as the database grows. Linearity is judged by the
// slope between sizes, which the fixed cost of a run (start, lookups) does not enter,
// and beside it the raw fetch's own slope, the engine's share of it. Every size reads
// the same request, of the table the other figures read: the table that holds most
// rows changes from one size to the next by a few hundred rows of the generator's
// chance, and SQLite reads the pre-payroll in the ordering's index but sorts the
// history's whole range, so the slopes compared two plans rather than two sizes.
void Escala(const TOpciones& o, const TCarpetaTemporal& pCarpeta) {
  if (o.Escala.size() < 3) return;
  const int lFuente = ElegirPedido(o.Sqlite, 1).Fuente;
  std::printf("\n%s, toda la empresa 1\n", TablaDeFuente(lFuente));
  std::printf("%-34s %10s %10s %10s %12s\n", "movimientos", "filas", "segundos", "pico MB", "crudo s");
  std::vector<double> lFilas, lTiempos, lPicos, lCrudos, lCpu;
  for (const std::string& lBase : o.Escala) {
    const TPedidoNomina lPedido = ElegirPedido(lBase, 1, lFuente);
    const std::vector<std::string> lArgumentos = ArgumentosGenerar(o.Programa, lPedido, lBase, false, pCarpeta.Ruta());
    TReferenciaSqlite lReferencia(lBase);
    TSesionNomina lSesion({"sqlite", lBase, "", "", ""}, lPedido);
    lSesion.ArmarNomina();
    const TPareado r = Parear(
        o.Repeticiones, [&] { return EjecutarProceso(lArgumentos, Errores(pCarpeta)); },
        [&] { return Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }); });
    lFilas.push_back(double(lPedido.FilasEsperadas));
    lTiempos.push_back(Mediana(r.Programa));
    lPicos.push_back(r.Pico);
    lCrudos.push_back(Mediana(r.Referencia));
    lCpu.push_back(Mediana(r.Cpu));
    std::printf("%-34s %10.0f %10.3f %10.1f %12.3f\n", lBase.substr(lBase.rfind('/') + 1).c_str(), lFilas.back(),
                lTiempos.back(), MB(lPicos.back()), lCrudos.back());
  }
  std::printf("\n");
  auto Pendiente = [&](const std::vector<double>& pValores, size_t i) {
    return (pValores[i + 1] - pValores[i]) / (lFilas[i + 1] - lFilas[i]);
  };
  const size_t n = lFilas.size() - 2;
  const double lPrimera = Pendiente(lTiempos, 0), lUltima = Pendiente(lTiempos, n);
  ImprimirResultado({"[10] Tiempo por fila de más entre las dos bases mayores", Microsegundos(lUltima),
                     "entre las dos menores " + Microsegundos(lPrimera), lUltima / lPrimera, "<= 1.2",
                     lUltima <= 1.2 * lPrimera});
  const double lCrudaPrimera = Pendiente(lCrudos, 0), lCrudaUltima = Pendiente(lCrudos, n);
  char lCruda[160];
  std::snprintf(
      lCruda, sizeof lCruda,
      "la lectura cruda de la misma sentencia: %s entre las dos mayores, %s entre las dos menores, razón %.3f",
      Microsegundos(lCrudaUltima).c_str(), Microsegundos(lCrudaPrimera).c_str(), lCrudaUltima / lCrudaPrimera);
  ImprimirDetalle(lCruda);
  // The work a row costs, which the other processes of a busy machine do not stretch.
  const double lCpuPrimera = Pendiente(lCpu, 0), lCpuUltima = Pendiente(lCpu, n);
  std::snprintf(lCruda, sizeof lCruda,
                "la CPU del proceso por fila de más: %s entre las dos mayores, %s entre las dos menores, razón %.3f",
                Microsegundos(lCpuUltima).c_str(), Microsegundos(lCpuPrimera).c_str(), lCpuUltima / lCpuPrimera);
  ImprimirDetalle(lCruda);
  ImprimirResultado({"[7] Pico de memoria de znmrplns generate en la base mayor (" +
                         std::to_string(int64_t(lFilas.back())) + " filas)",
                     TextoMB(lPicos.back()), "en la menor " + TextoMB(lPicos.front()), lPicos.back() / lPicos.front(),
                     "<= 40 MB, tenga las filas que tenga", lPicos.back() <= 40e6});
  ImprimirDetalle("memoria por fila de más: " + std::to_string(int64_t(Pendiente(lPicos, 0))) +
                  " B entre las dos menores, " + std::to_string(int64_t(Pendiente(lPicos, n))) +
                  " B entre las dos mayores");
  // The history's whole range SQLite reads through its date index and sorts: its
  // sorter's memory comes on top of the same walk.
  const TPedidoNomina lOrdenado = ElegirPedido(o.Escala.back(), 1, 2);
  const std::vector<std::string> lArgumentos =
      ArgumentosGenerar(o.Programa, lOrdenado, o.Escala.back(), false, pCarpeta.Ruta());
  double lPicoOrdenado = 0;
  for (int r = 0; r < o.Repeticiones; ++r)
    lPicoOrdenado = std::max(lPicoOrdenado, EjecutarProceso(lArgumentos, Errores(pCarpeta)).PicoBytes);
  ImprimirDetalle(std::string("en la base mayor, ") + TablaDeFuente(2) + " (" +
                  std::to_string(lOrdenado.FilasEsperadas) + " filas, que SQLite ordena en un árbol temporal): pico " +
                  TextoMB(lPicoOrdenado));
}

// The requests the module sends for one generation over SQLite, counted inside it: the
// company change, the payroll query and the walk.
int64_t PeticionesDeUnaGeneracion(const std::string& pBase, const TCarpetaTemporal& pCarpeta) {
  TSesionNomina lSesion({"sqlite", pBase, "", "", ""}, ElegirPedido(pBase, 1));
  lSesion.AbrirNomina();
  lSesion.Dtm().GenerarPlanilla(pCarpeta.Ruta());
  return lSesion.Peticiones();
}

void PeticionesSqlite(const TOpciones& o, const TCarpetaTemporal& pCarpeta) {
  if (o.Escala.size() < 2) return;
  ImprimirDetalle("peticiones del módulo en una generación sobre SQLite: " +
                  std::to_string(PeticionesDeUnaGeneracion(o.Escala[0], pCarpeta)) + " y " +
                  std::to_string(PeticionesDeUnaGeneracion(o.Escala[1], pCarpeta)) + " en las dos bases menores");
}

int Ejecutar(int argc, char** argv) {
  const TOpciones o = LeerOpciones(argc, argv);
  const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
  std::printf("Generación: empresa %d, %s, %s a %s, %lld movimientos; medianas de %d repeticiones pareadas\n",
              lPedido.Empresa, TablaDeFuente(lPedido.Fuente), FechaIso(lPedido.Desde).c_str(),
              FechaIso(lPedido.Hasta).c_str(), static_cast<long long>(lPedido.FilasEsperadas), o.Repeticiones);
  TCarpetaTemporal lCarpeta;
  ProcesoContraLecturaCruda(o, lPedido, lCarpeta);
  if (!o.Postgres.empty()) PostgresContraLibpq(o, lPedido, lCarpeta);
  ViajesAlServidor(o, lCarpeta);
  PeticionesSqlite(o, lCarpeta);
  Escala(o, lCarpeta);
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) { return znm::EjecutarBanco(argc, argv, znm::Ejecutar); }
