// The payroll sheet on the large demo database: the generation's walk against the raw
// sqlite3 fetch of the same rows, and what its payroll recap costs the walk. The whole `znmrplns generate` process is
// measured by bench_generar.
//
// Uso: bench_planilla --sqlite ARCHIVO [--repeticiones N]

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Medicion.h"
#include "Proceso.h"
#include "framework/Sesion.h"

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  int Repeticiones = 5;  // medians of at least 5, each walk paired with its reference
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones lOpciones;
  int c;
  while ((c = getopt_long(argc, argv, "s:r:", lLargas, nullptr)) != -1) {
    switch (c) {
      case 's': lOpciones.Sqlite = optarg; break;
      case 'r': lOpciones.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default: throw EMedicion("uso: bench_planilla --sqlite ARCHIVO [--repeticiones N]");
    }
  }
  if (lOpciones.Sqlite.empty()) throw EMedicion("falta --sqlite ARCHIVO");
  return lOpciones;
}

// Seconds of CPU this process spent in one call.
double TiempoDeCpu(const std::function<void()>& pTarea) {
  auto Ahora = [] {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
  };
  const double lInicio = Ahora();
  pTarea();
  return Ahora() - lInicio;
}

// What a progress front end is asked: repaints by the view, message processing by the pump.
struct TCuentas {
  int64_t Repintados = 0;
  int64_t Mensajes = 0;
};

// A view that counts its repaints and shows nothing.
class TVistaContadora : public TVistaProgreso {
 public:
  explicit TVistaContadora(TCuentas& pCuentas) : FCuentas(pCuentas) {}
  void Mostrar(TLogicaProgreso&) override {}
  void Ocultar(TLogicaProgreso&) override {}
  void Repintar(TLogicaProgreso&, TEtiquetaProgreso) override { ++FCuentas.Repintados; }

 private:
  TCuentas& FCuentas;
};

// The median time of the syncs the file sink makes, alone: the sheet's bytes written
// anew each time with write(2), then fdatasync on the file and fsync on its folder.
double SincronizarPlanilla(const std::string& pHoja, const std::string& pCarpeta, int pRepeticiones) {
  std::ifstream lLeida(pHoja, std::ios::binary);
  const std::string lBytes((std::istreambuf_iterator<char>(lLeida)), std::istreambuf_iterator<char>());
  const std::string lCopia = pCarpeta + "/copia.txt";
  const int lCarpeta = ::open(pCarpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::vector<double> lTiempos;
  for (int i = 0; i < pRepeticiones; ++i) {
    const int lFd = ::open(lCopia.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    for (size_t lHecho = 0; lHecho < lBytes.size();) {
      const ssize_t n = ::write(lFd, lBytes.data() + lHecho, std::min<size_t>(64 * 1024, lBytes.size() - lHecho));
      if (n <= 0) throw EMedicion("no se pudo escribir la copia de la planilla");
      lHecho += size_t(n);
    }
    lTiempos.push_back(Cronometrar([&] {
      if (::fdatasync(lFd) != 0 || ::fsync(lCarpeta) != 0) throw EMedicion("no se pudo sincronizar la copia");
    }));
    ::close(lFd);
  }
  ::close(lCarpeta);
  std::filesystem::remove(lCopia);
  return Mediana(lTiempos);
}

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
  lSesion.Dtm().CrearVistaProgreso = [&lVista](TLogicaProgreso&) { return std::make_unique<TVistaContadora>(lVista); };
  Application().OnProcesarMensajes = [&lVista] { ++lVista.Mensajes; };
  lSesion.AbrirNomina();
  const TLecturaCruda lCruda = lReferencia.Leer(lSesion.QryNomina());

  std::vector<double> lCrudas, lRecorridos;
  TResumenGeneracion lResumen;
  // The walk's own figure leaves out the syncs of the sheet, which 14 measures apart.
  lSesion.Dtm().SincronizarHoja = false;
  auto Recorrer = [&] {
    lRecorridos.push_back(Cronometrar([&] { lResumen = lSesion.Dtm().GenerarPlanilla(lCarpeta.Ruta()); }));
  };
  // The one that goes first alternates, so that a machine speeding up or slowing down favours neither.
  for (int i = 0; i < lOpciones.Repeticiones; ++i) {
    if (i % 2 == 0) Recorrer();
    lCrudas.push_back(Cronometrar([&] { lReferencia.Leer(lSesion.QryNomina()); }));
    if (i % 2 == 1) Recorrer();
  }
  const double lTiempoCrudo = Mediana(lCrudas);
  const double lRecorrido = Mediana(lRecorridos);
  const std::string lTextoCrudo =
      "sqlite3 recorriendo la sentencia ordenada, abierta como la abre el motor " + TextoSegundos(lTiempoCrudo);
  lSesion.Dtm().SincronizarHoja = true;
  ImprimirResultado({"[5] Recorrido de GenerarPlanilla hasta cerrar el archivo (sin sincronizarlo)",
                     TextoSegundos(lRecorrido), lTextoCrudo, lRecorrido / lTiempoCrudo, "<= 0.2",
                     lRecorrido <= 0.2 * lTiempoCrudo});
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

  // The same walk without the recap, paired with the walk that builds it, in the
  // process's CPU time: a goal of a few per cent is lost in the wall clock of a busy
  // machine. The ratio is the median of the pairs' own ratios, so a change of load
  // between pairs cancels out; the one that goes first alternates, and the walk leaves
  // out the sheet's syncs, as the walk of 5 does.
  std::vector<double> lConResumen, lSinResumen, lRazones;
  TDtmNmRplns& lDtm = lSesion.Dtm();
  lDtm.SincronizarHoja = false;
  auto Sin = [&] {
    lDtm.ConResumen = false;
    lSinResumen.push_back(TiempoDeCpu([&] { lDtm.GenerarPlanilla(lCarpeta.Ruta()); }));
  };
  for (int i = 0; i < std::max(21, lOpciones.Repeticiones); ++i) {
    if (i % 2 == 0) Sin();
    lDtm.ConResumen = true;
    lConResumen.push_back(TiempoDeCpu([&] { lResumen = lDtm.GenerarPlanilla(lCarpeta.Ruta()); }));
    if (i % 2 == 1) Sin();
    lRazones.push_back(lConResumen.back() / lSinResumen.back());
  }
  lDtm.SincronizarHoja = true;
  const double lRazon = Mediana(lRazones);
  ImprimirResultado({"[11] Recorrido con el resumen de la planilla (CPU)", TextoSegundos(Mediana(lConResumen)),
                     "el mismo recorrido sin resumen " + TextoSegundos(Mediana(lSinResumen)), lRazon, "<= 1.03",
                     lRazon <= 1.03});
  const TResumenPlanilla& lPlanilla = lResumen.Planilla;
  size_t lCentros = 0, lConceptos = 0;
  for (const TGrupoResumen& g : lPlanilla.Grupos) {
    lCentros += g.Centros.size();
    for (const TCentroResumen& c : g.Centros) lConceptos += c.Conceptos.size();
  }
  std::snprintf(lDetalle, sizeof lDetalle, "el resumen: %zu grupos, %zu centros de costo, %zu conceptos",
                lPlanilla.Grupos.size(), lCentros, lConceptos);
  ImprimirDetalle(lDetalle);

  // The same walk without syncing the sheet (its data before the rename, its folder
  // after), paired with the walk as it runs, which syncs.
  std::vector<double> lSincronizadas, lSinSincronizar;
  for (int i = 0; i < lOpciones.Repeticiones; ++i) {
    lDtm.SincronizarHoja = i % 2 == 0;
    (i % 2 == 0 ? lSincronizadas : lSinSincronizar).push_back(Cronometrar([&] {
      lDtm.GenerarPlanilla(lCarpeta.Ruta());
    }));
    lDtm.SincronizarHoja = i % 2 != 0;
    (i % 2 != 0 ? lSincronizadas : lSinSincronizar).push_back(Cronometrar([&] {
      lDtm.GenerarPlanilla(lCarpeta.Ruta());
    }));
  }
  lDtm.SincronizarHoja = true;
  const double lSincronizada = Mediana(lSincronizadas);
  const double lSinSincronia = Mediana(lSinSincronizar);
  ImprimirResultado({"[14] Recorrido con la planilla sincronizada en el disco antes de tomar su nombre (" +
                         TextoMB(double(lBytesHoja)) + ")",
                     TextoSegundos(lSincronizada), "el mismo recorrido sin sincronizar " + TextoSegundos(lSinSincronia),
                     lSincronizada / lSinSincronia, "<= 1.25", lSincronizada <= 1.25 * lSinSincronia});
  ImprimirDetalle("de ello, las dos sincronizaciones solas, tras escribir la planilla de nuevo: " +
                  TextoSegundos(SincronizarPlanilla(lResumen.Archivo, lCarpeta.Ruta(), lOpciones.Repeticiones)));
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) { return znm::EjecutarBanco(argc, argv, znm::Ejecutar); }
