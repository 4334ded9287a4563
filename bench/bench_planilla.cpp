// The payroll sheet on the large demo database: the generation's walk against the raw
// sqlite3 fetch of the same rows, and the whole `znmrplns generate` process against
// that fetch, in time and in peak memory.
//
// Uso: bench_planilla --sqlite ARCHIVO --znmrplns PROGRAMA [--repeticiones N]

#include <fcntl.h>
#include <getopt.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Medicion.h"
#include "framework/Ugnproce.h"

extern char** environ;

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  std::string Programa;
  int Repeticiones = 5;  // medians of at least 5, each walk paired with its reference
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"znmrplns", required_argument, nullptr, 'z'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones lOpciones;
  int c;
  while ((c = getopt_long(argc, argv, "s:z:r:", lLargas, nullptr)) != -1) {
    switch (c) {
      case 's': lOpciones.Sqlite = optarg; break;
      case 'z': lOpciones.Programa = optarg; break;
      case 'r': lOpciones.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default: throw EMedicion("uso: bench_planilla --sqlite ARCHIVO --znmrplns PROGRAMA [--repeticiones N]");
    }
  }
  if (lOpciones.Sqlite.empty() || lOpciones.Programa.empty())
    throw EMedicion("faltan --sqlite ARCHIVO y --znmrplns PROGRAMA");
  return lOpciones;
}

// What a progress front end is asked: repaints by the view, message processing by the pump.
struct TCuentas {
  int64_t Repintados = 0;
  int64_t Mensajes = 0;
};

// A view that counts its repaints and shows nothing.
class TVistaContadora : public TVistaInfoP50 {
 public:
  explicit TVistaContadora(TCuentas& pCuentas) : FCuentas(pCuentas) {}
  void Mostrar(TFrmInfoP50&) override {}
  void Ocultar(TFrmInfoP50&) override {}
  void Repintar(TFrmInfoP50&, TEtiquetaInfoP50) override { ++FCuentas.Repintados; }

 private:
  TCuentas& FCuentas;
};

// A folder of its own for the sheets, removed at the end.
class TCarpetaTemporal {
 public:
  TCarpetaTemporal() {
    std::string lPlantilla = (std::filesystem::temp_directory_path() / "znm-bench.XXXXXX").string();
    if (mkdtemp(lPlantilla.data()) == nullptr) throw EMedicion("no se pudo crear la carpeta temporal");
    FRuta = lPlantilla;
  }
  ~TCarpetaTemporal() {
    std::error_code lError;
    std::filesystem::remove_all(FRuta, lError);
  }
  TCarpetaTemporal(const TCarpetaTemporal&) = delete;
  TCarpetaTemporal& operator=(const TCarpetaTemporal&) = delete;
  const std::string& Ruta() const { return FRuta; }

 private:
  std::string FRuta;
};

struct TProceso {
  double Segundos = 0;
  double CpuSegundos = 0;
  double PicoBytes = 0;  // ru_maxrss
};

// Runs the program to its end with its standard output discarded and its standard
// error kept in pErrores, shown only when it fails.
TProceso EjecutarProceso(const std::vector<std::string>& pArgumentos, const std::string& pErrores) {
  std::vector<char*> lArgv;
  for (const std::string& lArgumento : pArgumentos) lArgv.push_back(const_cast<char*>(lArgumento.c_str()));
  lArgv.push_back(nullptr);
  posix_spawn_file_actions_t lAcciones;
  posix_spawn_file_actions_init(&lAcciones);
  posix_spawn_file_actions_addopen(&lAcciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&lAcciones, STDERR_FILENO, pErrores.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  TProceso lProceso;
  int lEstado = 0;
  rusage lUso{};
  int lError = 0;
  lProceso.Segundos = Cronometrar([&] {
    pid_t lHijo = 0;
    lError = posix_spawn(&lHijo, lArgv[0], &lAcciones, nullptr, lArgv.data(), environ);
    if (lError == 0) wait4(lHijo, &lEstado, 0, &lUso);
  });
  posix_spawn_file_actions_destroy(&lAcciones);
  if (lError != 0) throw EMedicion("no se pudo ejecutar " + pArgumentos[0]);
  if (!WIFEXITED(lEstado) || WEXITSTATUS(lEstado) != 0) {
    std::ifstream lArchivo(pErrores);
    const std::string lMensaje((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
    throw EMedicion(pArgumentos[0] + " generate terminó con el código " +
                    std::to_string(WIFEXITED(lEstado) ? WEXITSTATUS(lEstado) : -1) + ": " + lMensaje);
  }
  lProceso.CpuSegundos =
      double(lUso.ru_utime.tv_sec + lUso.ru_stime.tv_sec) + double(lUso.ru_utime.tv_usec + lUso.ru_stime.tv_usec) / 1e6;
  lProceso.PicoBytes = double(lUso.ru_maxrss) * 1024.0;
  return lProceso;
}

std::string FechaIso(TDateTime pFecha) { return DateTimeToSqlText(pFecha).substr(0, 10); }

int Ejecutar(int argc, char** argv) {
  const TOpciones lOpciones = LeerOpciones(argc, argv);
  const TPedidoNomina lPedido = ElegirPedido(lOpciones.Sqlite, 1);
  std::printf("Planilla: empresa %d, %s, %s a %s, %lld movimientos; medianas de %d repeticiones\n", lPedido.Empresa,
              TablaDeFuente(lPedido.Fuente), FechaIso(lPedido.Desde).c_str(), FechaIso(lPedido.Hasta).c_str(),
              static_cast<long long>(lPedido.FilasEsperadas), lOpciones.Repeticiones);
  TCarpetaTemporal lCarpeta;
  TReferenciaSqlite lReferencia(lOpciones.Sqlite);
  TSesionNomina lSesion({"sqlite", lOpciones.Sqlite, "", "", ""}, lPedido);
  TCuentas lVista;
  lSesion.Dtm().CrearVistaProgreso = [&lVista](TFrmInfoP50&) { return std::make_unique<TVistaContadora>(lVista); };
  Application().OnProcesarMensajes = [&lVista] { ++lVista.Mensajes; };
  lSesion.AbrirNomina();
  const TLecturaCruda lCruda = lReferencia.Leer(lSesion.QryNomina());

  std::vector<double> lCrudas, lRecorridos;
  TResumenGeneracion lResumen;
  for (int i = 0; i < lOpciones.Repeticiones; ++i) {
    lCrudas.push_back(Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }));
    lRecorridos.push_back(Cronometrar([&] { lResumen = lSesion.Dtm().GenerarPlanilla(lCarpeta.Ruta()); }));
  }
  const double lTiempoCrudo = Mediana(lCrudas);
  const double lRecorrido = Mediana(lRecorridos);
  const std::string lTextoCrudo = "sqlite3 recorriendo las mismas filas " + TextoSegundos(lTiempoCrudo);
  ImprimirResultado({"[5] Recorrido de GenerarPlanilla hasta cerrar el archivo", TextoSegundos(lRecorrido), lTextoCrudo,
                     lRecorrido / lTiempoCrudo, "<= 0.3", lRecorrido <= 0.3 * lTiempoCrudo});
  const auto lBytesHoja = std::filesystem::file_size(lResumen.Archivo);
  char lDetalle[256];
  std::snprintf(lDetalle, sizeof lDetalle,
                "%d filas, %d empleados, %d bloques, %d páginas, %llu bytes; %.0f ns por fila; "
                "la vista recibió %lld repintados y %lld procesos de mensajes",
                lResumen.Filas, lResumen.Empleados, lResumen.Bloques, lResumen.Paginas,
                static_cast<unsigned long long>(lBytesHoja), lRecorrido * 1e9 / double(lCruda.Filas),
                static_cast<long long>(lVista.Repintados / lOpciones.Repeticiones),
                static_cast<long long>(lVista.Mensajes / lOpciones.Repeticiones));
  ImprimirDetalle(lDetalle);
  lSesion.QryNomina().Close();

  const std::vector<std::string> lArgumentos = {lOpciones.Programa,
                                                "generate",
                                                "--quiet",
                                                "--database",
                                                lOpciones.Sqlite,
                                                "--company",
                                                std::to_string(lPedido.Empresa),
                                                "--from",
                                                FechaIso(lPedido.Desde),
                                                "--to",
                                                FechaIso(lPedido.Hasta),
                                                "--source",
                                                NombreDeFuente(lPedido.Fuente),
                                                "--order",
                                                "identificacion",
                                                "--types",
                                                "NEACPXVD",
                                                "--output",
                                                lCarpeta.Ruta(),
                                                "--user-code",
                                                "BENCH"};
  std::vector<double> lProcesos, lCpu;
  double lPico = 0;
  for (int i = 0; i < lOpciones.Repeticiones; ++i) {
    const TProceso lProceso = EjecutarProceso(lArgumentos, lCarpeta.Ruta() + "/errores.txt");
    lProcesos.push_back(lProceso.Segundos);
    lCpu.push_back(lProceso.CpuSegundos);
    lPico = std::max(lPico, lProceso.PicoBytes);
  }
  const double lProceso = Mediana(lProcesos);
  ImprimirResultado({"[6] Proceso znmrplns generate --quiet, de principio a fin", TextoSegundos(lProceso),
                     lTextoCrudo + " (en este proceso)", lProceso / lTiempoCrudo, "<= 1.6",
                     lProceso <= 1.6 * lTiempoCrudo});
  ImprimirDetalle("CPU del proceso (usuario y sistema): " + TextoSegundos(Mediana(lCpu)));
  const double lCrudos = double(lCruda.BytesCrudos);
  const double lPresupuesto = 2 * lCrudos + 50e6;
  ImprimirResultado({"[7] Pico de memoria de znmrplns generate (ru_maxrss, el mayor)", TextoMB(lPico),
                     "datos crudos " + TextoMB(lCrudos), lPico / lCrudos,
                     "<= 2 x crudos + 50 MB = " + TextoMB(lPresupuesto), lPico <= lPresupuesto});
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) {
  try {
    return znm::Ejecutar(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_planilla: %s\n", e.what());
    return 1;
  }
}
