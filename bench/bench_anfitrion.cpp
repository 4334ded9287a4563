// The module as znmrplns-host loads it: the load up to the embedded form's first paint,
// and the unload, each against the bare start-up of a QApplication with its window up
// to its first paint, measured in the same run. Every repetition is a process of its
// own, as a host's start is.
//
// Uso: bench_anfitrion --sqlite ARCHIVO [--repeticiones N] [--captura PNG]
//   --captura: the host's window with the form embedded and the data of "Datos"
//              loaded, written as a PNG; measures nothing.
// Run it on a display (xvfb-run): the windows are really shown and painted.

#include <getopt.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMainWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "Medicion.h"
#include "VentanaAnfitrion.h"

namespace znm {
namespace {

using TReloj = std::chrono::steady_clock;
const TReloj::time_point KInicio = TReloj::now();  // the process's start, before main

double DesdeElInicio() { return std::chrono::duration<double>(TReloj::now() - KInicio).count(); }

struct TOpciones {
  std::string Sqlite;
  std::string Una;  // "referencia" or "modulo": one repetition, in this process
  std::string Captura;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {"captura", required_argument, nullptr, 'c'},
      {"una", required_argument, nullptr, 'u'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  for (int c; (c = getopt_long(argc, argv, "", lLargas, nullptr)) != -1;) {
    switch (c) {
      case 's': o.Sqlite = optarg; break;
      case 'r': o.Repeticiones = std::stoi(optarg); break;
      case 'c': o.Captura = optarg; break;
      case 'u': o.Una = optarg; break;
      default: throw EMedicion("uso: bench_anfitrion --sqlite ARCHIVO [--repeticiones N] [--captura PNG]");
    }
  }
  if (o.Sqlite.empty()) throw EMedicion("falta --sqlite ARCHIVO");
  return o;
}

// Processes events until the first paint of a widget named pNombre.
void EsperarPrimerPintado(const QString& pNombre) {
  struct TFiltro : QObject {
    QString Nombre;
    bool Pintado = false;
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override {
      if (pEvento->type() == QEvent::Paint && pObjeto->objectName() == Nombre) Pintado = true;
      return false;
    }
  } lFiltro;
  lFiltro.Nombre = pNombre;
  qApp->installEventFilter(&lFiltro);
  QElapsedTimer lLimite;
  lLimite.start();
  while (!lFiltro.Pintado) {
    if (lLimite.elapsed() > 60000) throw EMedicion("la ventana " + pNombre.toStdString() + " nunca se pintó");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  qApp->removeEventFilter(&lFiltro);
}

TOpcionesAnfitrion Sesion(const TOpciones& o) {
  TOpcionesAnfitrion lSesion;
  lSesion.Base = QString::fromStdString(o.Sqlite);
  lSesion.Biblioteca = ZNM_BIBLIOTECA;
  return lSesion;
}

// One repetition: its figures on one line for the parent.
int Una(const TOpciones& o, int argc, char** argv) {
  QApplication lAplicacion(argc, argv);
  if (o.Una == "referencia") {
    QMainWindow lVentana;
    lVentana.setObjectName("VentanaAnfitrion");
    lVentana.resize(900, 640);
    lVentana.show();
    EsperarPrimerPintado("VentanaAnfitrion");
    std::printf("medida %.6f 0\n", DesdeElInicio());
    return 0;
  }
  const TExportes lExportes = AbrirModulo(ZNM_BIBLIOTECA);
  TVentanaAnfitrion lVentana(lExportes, Sesion(o));
  if (!lVentana.Cargar("")) throw EMedicion("la carga del módulo falló");
  lVentana.show();
  EsperarPrimerPintado("FrmNmRPlns");
  const double lCarga = DesdeElInicio();
  const double lDescarga = Cronometrar([&] { lExportes.Descargar(); });
  std::printf("medida %.6f %.6f\n", lCarga, lDescarga);
  return 0;
}

std::pair<double, double> Repeticion(const char* pPrograma, const TOpciones& o, const char* pModo) {
  const std::string lOrden = std::string("'") + pPrograma + "' --una " + pModo + " --sqlite '" + o.Sqlite + "'";
  FILE* lTubo = popen(lOrden.c_str(), "r");
  double lCarga = -1, lDescarga = -1;
  char lLinea[256];
  while (lTubo && std::fgets(lLinea, sizeof lLinea, lTubo)) std::sscanf(lLinea, "medida %lf %lf", &lCarga, &lDescarga);
  if (!lTubo || pclose(lTubo) != 0 || lCarga < 0) throw EMedicion(std::string("falló la repetición ") + pModo);
  return {lCarga, lDescarga};
}

void Medir(const char* pPrograma, const TOpciones& o) {
  std::vector<double> lReferencias, lCargas, lDescargas;
  for (int i = 0; i < o.Repeticiones; ++i) {
    lReferencias.push_back(Repeticion(pPrograma, o, "referencia").first);
    const auto [lCarga, lDescarga] = Repeticion(pPrograma, o, "modulo");
    lCargas.push_back(lCarga);
    lDescargas.push_back(lDescarga);
  }
  const double lReferencia = Mediana(lReferencias), lCarga = Mediana(lCargas), lDescarga = Mediana(lDescargas);
  ImprimirResultado({"Carga del módulo hasta el primer pintado del formulario", TextoSegundos(lCarga),
                     "arranque de QApplication con su ventana " + TextoSegundos(lReferencia), lCarga / lReferencia,
                     "la carga añade a lo sumo 0,3 s", lCarga - lReferencia <= 0.3});
  ImprimirDetalle("la carga añade " + TextoSegundos(lCarga - lReferencia));
  ImprimirResultado({"Descarga del módulo", TextoSegundos(lDescarga),
                     "arranque de QApplication con su ventana " + TextoSegundos(lReferencia), lDescarga / lReferencia,
                     "ninguna (se informa)", true});
}

// "Datos" with the first table, the first ordering and every payroll type.
void CargarDatos(QWidget& pFormulario) {
  for (const char* lNombre : {"RdGrpTablas_0", "RdGrpOrden_0"})
    if (auto* b = pFormulario.findChild<QAbstractButton*>(lNombre)) b->click();
  for (QCheckBox* c : pFormulario.findChildren<QCheckBox*>())
    if (c->objectName().startsWith("ChkBoxnom_")) c->setChecked(true);
  if (auto* b = pFormulario.findChild<QAbstractButton*>("BtnDatos")) b->click();
}

int Capturar(const TOpciones& o, int argc, char** argv) {
  QApplication lAplicacion(argc, argv);
  const TExportes lExportes = AbrirModulo(ZNM_BIBLIOTECA);
  TVentanaAnfitrion lVentana(lExportes, Sesion(o));
  if (!lVentana.Cargar("")) throw EMedicion("la carga del módulo falló");
  lVentana.resize(1000, 720);
  lVentana.show();
  EsperarPrimerPintado("FrmNmRPlns");
  QWidget* lFormulario = lVentana.findChild<QWidget*>("FrmNmRPlns");
  if (!lFormulario) throw EMedicion("el formulario no quedó dentro de la ventana");
  CargarDatos(*lFormulario);
  QElapsedTimer lPausa;
  lPausa.start();
  while (lPausa.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!lVentana.grab().save(QString::fromStdString(o.Captura))) throw EMedicion("no se pudo escribir " + o.Captura);
  lExportes.Descargar();
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) {
  using namespace znm;
  try {
    const TOpciones o = LeerOpciones(argc, argv);
    if (!o.Una.empty()) return Una(o, argc, argv);
    if (!o.Captura.empty()) return Capturar(o, argc, argv);
    Medir(argv[0], o);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_anfitrion: %s\n", e.what());
    return 1;
  }
}
