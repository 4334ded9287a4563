// The windows over a demo database: the screenshots of the documentation, and the
// measures of the desktop layer.
//
// Uso: bench_ventanas --sqlite ARCHIVO [--capturas CARPETA] [--repeticiones N]
//   --capturas: writes the form with the data loaded, the progress window in the
//               middle of a generation, the preview of a Letter portrait printer and
//               the box that ends a run with many errors (over a copy of the database
//               without some contracts) as PNG files, and measures nothing. Run it with
//               a window manager on the display: the last two show its frames.
//   Otherwise: (1) the first "Generar" after "Datos", from the click to the folder
//   dialog painted, against "Reporte" up to the same dialog; (2) a generation from the
//   form with the progress window shown against GenerarPlanilla of the same sheet
//   with no view and no message pump, in the same process; (3) the grid over the
//   loaded payroll query: the table model's memory at the full row count against a
//   small one, and the repaint of a jump to the last row against the repaint of the
//   first page.
// Run it on a display (xvfb-run): the window is really shown and painted.

#include <getopt.h>
#include <malloc.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Medicion.h"
#include "Proceso.h"
#include "datamodule/UGnLibre.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "preview/FrmVistaPrevia.h"
#include "runtime/Format.h"
#include "windows/Espanol.h"
#include "windows/ModeloDataSet.h"
#include "windows/UINFOP50.h"
#include "windows/UNmRplnS.h"

// Bytes allocated and not yet freed by this process, counted by operator new.
std::atomic<int64_t> gBytesVivos{0};

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  std::string Capturas;
  int Repeticiones = 7;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"capturas", required_argument, nullptr, 'c'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones o;
  for (int c; (c = getopt_long(argc, argv, "", lLargas, nullptr)) != -1;) {
    switch (c) {
      case 's': o.Sqlite = optarg; break;
      case 'c': o.Capturas = optarg; break;
      case 'r': o.Repeticiones = std::max(1, StrToInt(optarg)); break;
      default: throw EMedicion("uso: bench_ventanas --sqlite ARCHIVO [--capturas CARPETA] [--repeticiones N]");
    }
  }
  if (o.Sqlite.empty()) throw EMedicion("falta --sqlite ARCHIVO");
  return o;
}

// The module as the plug-in sets it up: the connection from the session globals, the
// data module on it, the form on both.
struct TModulo {
  explicit TModulo(const std::string& pBase) {
    gStProtocolo = "sqlite";
    gStAliasCnx = pBase;
    gStParEmp = "1";
    gStCodiUsua = "DEMO";
    Conexion.ServerGUID = "{E20332DE-1726-4106-BCE5-514DE9CE9AAF}";
    Conexion.ServerName = "ZNmRplns.ZNmRplnsDmr";
    Dtm = std::make_unique<TDtmNmRplns>(Conexion);
    Dtm->Formato = TFormatSettings::Colombia();
    Forma = std::make_unique<ventanas::TFrmNmRPlns>(*Dtm, Conexion);
  }
  ~TModulo() { Forma.reset(); }
  TModulo(const TModulo&) = delete;
  TModulo& operator=(const TModulo&) = delete;

  template <class T>
  T* Hijo(const char* pNombre) {
    T* w = Forma->findChild<T*>(pNombre);
    if (!w) throw EMedicion(std::string("el formulario no tiene ") + pNombre);
    return w;
  }

  // The parameters typed and clicked as a user does, then "Datos".
  void Cargar(const TPedidoNomina& pPedido) {
    Hijo<QLineEdit>("EdtFechaInicio")->setText(QString::fromStdString(DateTimeToStr(pPedido.Desde, Dtm->Formato)));
    Hijo<QLineEdit>("EdtFechaFinal")->setText(QString::fromStdString(DateTimeToStr(pPedido.Hasta, Dtm->Formato)));
    Hijo<QRadioButton>(("RdGrpTablas_" + std::to_string(pPedido.Fuente)).c_str())->click();
    Hijo<QRadioButton>("RdGrpOrden_0")->click();
    for (QCheckBox* c : Forma->findChildren<QCheckBox*>())
      if (c->objectName().startsWith("ChkBoxnom_")) c->setChecked(true);
    Hijo<QPushButton>("BtnDatos")->click();
    if (!Dtm->QryNomina.Active()) throw EMedicion("\"Datos\" no cargó la nómina");
  }

  TSDCOMConnection Conexion;
  std::unique_ptr<TDtmNmRplns> Dtm;
  std::unique_ptr<ventanas::TFrmNmRPlns> Forma;
};

// Answers the folder dialog with pCarpeta (or leaves it to another) and accepts any other box.
class TRespondedor {
 public:
  explicit TRespondedor(QString pCarpeta) : FCarpeta(std::move(pCarpeta)) {
    QObject::connect(&FTemporizador, &QTimer::timeout, [this] { Revisar(); });
    FTemporizador.start(1);
  }
  bool DejarCarpeta = false;
  bool DejarCajas = false;

 private:
  void Revisar() {
    QWidget* lModal = QApplication::activeModalWidget();
    if (auto* lDialogo = qobject_cast<QFileDialog*>(lModal); lDialogo && DejarCarpeta) {
      return;
    } else if (lDialogo) {
      lDialogo->setDirectory(FCarpeta);
      lDialogo->selectFile(FCarpeta);
      static_cast<QDialog*>(lDialogo)->accept();
    } else if (auto* lCaja = qobject_cast<QDialog*>(lModal); lCaja && !DejarCajas) {
      lCaja->accept();
    }
  }
  QString FCarpeta;
  QTimer FTemporizador;
};

// The moment the form locks its buttons: the folder dialog has returned its folder and
// the generation starts.
class TInicioGeneracion : public QObject {
 public:
  explicit TInicioGeneracion(QWidget& pBoton) { pBoton.installEventFilter(this); }
  std::chrono::steady_clock::time_point Momento() const { return FMomento; }

 protected:
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override {
    if (pEvento->type() == QEvent::EnabledChange && !static_cast<QWidget*>(pObjeto)->isEnabled())
      FMomento = std::chrono::steady_clock::now();
    return false;
  }

 private:
  std::chrono::steady_clock::time_point FMomento;
};

// The moment a folder dialog is first painted after Armar; the dialog is then cancelled.
class TDialogoPintado : public QObject {
 public:
  TDialogoPintado() { qApp->installEventFilter(this); }
  ~TDialogoPintado() override { qApp->removeEventFilter(this); }
  TDialogoPintado(const TDialogoPintado&) = delete;
  TDialogoPintado& operator=(const TDialogoPintado&) = delete;
  void Armar() { FMomento.reset(); }
  std::optional<std::chrono::steady_clock::time_point> Momento() const { return FMomento; }

 protected:
  bool eventFilter(QObject* pObjeto, QEvent* pEvento) override {
    if (pEvento->type() != QEvent::Paint || FMomento) return false;
    QWidget* lVentana = qobject_cast<QWidget*>(pObjeto) ? static_cast<QWidget*>(pObjeto)->window() : nullptr;
    if (auto* lDialogo = qobject_cast<QFileDialog*>(lVentana)) {
      FMomento = std::chrono::steady_clock::now();
      QMetaObject::invokeMethod(lDialogo, &QDialog::reject, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::optional<std::chrono::steady_clock::time_point> FMomento;
};

// Lets the event loop run, so that what was shown is painted.
void Esperar(int pMilisegundos) {
  QElapsedTimer lReloj;
  lReloj.start();
  while (lReloj.elapsed() < pMilisegundos) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QWidget* VentanaProgreso() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "FrmInfoP50" && w->isVisible()) return w;
  return nullptr;
}

void Guardar(QWidget& pVentana, const std::string& pRuta) {
  if (!pVentana.grab().save(QString::fromStdString(pRuta))) throw EMedicion("no se pudo escribir " + pRuta);
  std::printf("%s\n", pRuta.c_str());
}

// The screen around the windows, as a user sees them: the window manager's frames and
// the stacking included (run it with a window manager on the display).
void GuardarPantalla(const std::vector<QWidget*>& pVentanas, const std::string& pRuta) {
  QRect lZona;
  for (QWidget* w : pVentanas) lZona |= w->frameGeometry();
  QScreen* lPantalla = pVentanas.front()->screen();
  lZona = lZona.adjusted(-8, -8, 8, 8) & lPantalla->geometry();
  const QPixmap lImagen = lPantalla->grabWindow(0, lZona.x(), lZona.y(), lZona.width(), lZona.height());
  if (!lImagen.save(QString::fromStdString(pRuta))) throw EMedicion("no se pudo escribir " + pRuta);
  std::printf("%s\n", pRuta.c_str());
}

// A copy of the database whose company lacks the contracts of some employees with
// movements: each of their blocks is an error of the sheet.
std::string BaseConErrores(const std::string& pOriginal, const std::string& pCarpeta, int pEmpleados) {
  const std::string lCopia = pCarpeta + "/con-errores.db";
  std::filesystem::copy_file(pOriginal, lCopia);
  sqlite3* lBase = nullptr;
  const std::string lSql =
      "delete from nm_contr where cod_empr = 1 and cod_empl in (select distinct cod_empl from "
      "nm_preno where cod_empr = 1 order by cod_empl limit " +
      std::to_string(pEmpleados) + ")";
  const bool lHecho = sqlite3_open(lCopia.c_str(), &lBase) == SQLITE_OK &&
                      sqlite3_exec(lBase, lSql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(lBase);
  if (!lHecho) throw EMedicion("no se pudo preparar " + lCopia);
  return lCopia;
}

// The box that ends a run with many errors, over the form, as it opens.
void CapturarResumen(const TOpciones& o, const TPedidoNomina& pPedido) {
  const TCarpetaTemporal lCarpeta;
  TModulo m(BaseConErrores(o.Sqlite, lCarpeta.Ruta(), 30));
  m.Forma->resize(900, 640);
  m.Forma->show();
  TPedidoNomina lPedido = pPedido;
  lPedido.Fuente = 0;  // the pre-payroll: the month of the employees left without contract
  lPedido.Desde = PrimerDiaMes(Now());
  lPedido.Hasta = UltimoDiaMes(Now());
  m.Cargar(lPedido);
  bool lCapturada = false;
  QTimer lVigia;
  QObject::connect(&lVigia, &QTimer::timeout, [&] {
    auto* lCaja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (lCapturada || !lCaja || lCaja->objectName() != "CajaResumen") return;
    lCapturada = true;
    Esperar(400);
    GuardarPantalla({m.Forma.get(), lCaja}, o.Capturas + "/resumen-errores.png");
    lCaja->accept();
  });
  lVigia.start(20);
  TRespondedor lRespondedor(QString::fromStdString(lCarpeta.Ruta()));
  lRespondedor.DejarCajas = true;
  m.Forma->BitBtnAcepta()->click();
  if (!lCapturada) throw EMedicion("la generación no terminó con la caja de su resumen");
}

// The preview of the sheet just written, as a printer set to Letter portrait shows it.
void CapturarVistaVertical(TModulo& m, const std::string& pCarpeta, const std::string& pRuta) {
  m.Forma->Modelo().BtBtnReporteClick(
      [&] { return std::optional<std::string>(pCarpeta); },
      [&] {
        TInformePlanilla lInforme(*m.Dtm, EmpresaInforme(m.Forma->CdsGnEmpre));
        TFrmVistaPrevia lVista(lInforme, QString(), m.Forma.get());
        lVista.UsarPapel(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
        lVista.resize(1180, 930);
        lVista.show();
        Esperar(300);
        lVista.AccPaginaCompleta->trigger();
        Esperar(400);
        GuardarPantalla({&lVista}, pRuta);
      });
}

void Capturar(const TOpciones& o, const TPedidoNomina& pPedido) {
  std::filesystem::create_directories(o.Capturas);
  TModulo m(o.Sqlite);
  m.Forma->show();
  m.Cargar(pPedido);
  m.Forma->findChild<QTableView*>("DBGrid1")->selectRow(0);
  Esperar(200);
  Guardar(*m.Forma, o.Capturas + "/formulario.png");

  // Half way through a generation the timer finds the progress window shown.
  bool lCapturada = false;
  QTimer lMitad;
  QObject::connect(&lMitad, &QTimer::timeout, [&] {
    QWidget* lVentana = VentanaProgreso();
    auto* lGauge = lVentana ? lVentana->findChild<ventanas::TGauge*>("GBarraDeAvance") : nullptr;
    if (lCapturada || !lGauge || lGauge->Porcentaje() < 45) return;
    lCapturada = true;
    Guardar(*lVentana, o.Capturas + "/progreso.png");
  });
  lMitad.start(1);
  const TCarpetaTemporal lCarpeta;
  {
    TRespondedor lRespondedor(QString::fromStdString(lCarpeta.Ruta()));
    m.Forma->BitBtnAcepta()->click();
  }
  if (!lCapturada) throw EMedicion("la generación terminó antes de poder capturar la ventana de progreso");
  CapturarVistaVertical(m, lCarpeta.Ruta(), o.Capturas + "/vista-previa-vertical.png");
  m.Forma->hide();
  CapturarResumen(o, pPedido);
}

// The first "Generar" after "Datos", from the click to the folder dialog on screen,
// against "Reporte" showing the same dialog, which reads nothing before it. Both
// dialogs are cancelled: nothing is generated or read.
void MedirDialogoCarpeta(TModulo& m, const TPedidoNomina& pPedido, TRespondedor& pRespondedor, int pRepeticiones) {
  TDialogoPintado lPintado;
  pRespondedor.DejarCarpeta = true;
  auto Medir = [&](QAbstractButton& pBoton, std::vector<double>& pTiempos) {
    lPintado.Armar();
    const auto lClic = std::chrono::steady_clock::now();
    pBoton.click();
    if (!lPintado.Momento()) throw EMedicion("no se mostró el diálogo de la carpeta");
    pTiempos.push_back(std::chrono::duration<double>(*lPintado.Momento() - lClic).count());
  };
  std::vector<double> lGenerar, lReporte;
  for (int i = 0; i < pRepeticiones; ++i) {
    m.Cargar(pPedido);
    if (i % 2 == 0) Medir(*m.Forma->BitBtnAcepta(), lGenerar);
    Medir(*m.Hijo<QPushButton>("BtBtnReporte"), lReporte);
    if (i % 2 == 1) Medir(*m.Forma->BitBtnAcepta(), lGenerar);
  }
  pRespondedor.DejarCarpeta = false;
  const double lTiempo = Mediana(lGenerar), lReferencia = Mediana(lReporte);
  ImprimirResultado({"\"Generar\" tras \"Datos\": del clic al diálogo de la carpeta en pantalla (" +
                         std::to_string(m.Dtm->QryNomina.RecordCount()) + " filas)",
                     TextoSegundos(lTiempo), "\"Reporte\" hasta el mismo diálogo " + TextoSegundos(lReferencia),
                     lTiempo / lReferencia, "<= 0,1 s", lTiempo <= 0.1});
}

void Medir(const TOpciones& o, const TPedidoNomina& pPedido) {
  TModulo m(o.Sqlite);
  m.Forma->show();
  const TCarpetaTemporal lCarpeta;
  TRespondedor lRespondedor(QString::fromStdString(lCarpeta.Ruta()));
  MedirDialogoCarpeta(m, pPedido, lRespondedor, o.Repeticiones);
  m.Cargar(pPedido);
  m.Forma->BitBtnAcepta()->click();  // the first one after "Datos" may re-execute the query

  TInicioGeneracion lInicio(*m.Forma->BitBtnAcepta());
  std::chrono::steady_clock::time_point lTerminada;
  QObject::connect(m.Forma.get(), &ventanas::TFrmNmRPlns::GeneracionTerminada,
                   [&] { lTerminada = std::chrono::steady_clock::now(); });
  std::vector<double> lConVentana, lSinVista;
  auto ConVentana = [&] {
    m.Forma->BitBtnAcepta()->click();
    lConVentana.push_back(std::chrono::duration<double>(lTerminada - lInicio.Momento()).count());
  };
  // The reference has neither the window nor the message pump the form's run drives.
  auto SinVista = [&] {
    m.Dtm->CrearVistaProgreso = {};
    std::function<void()> lBombeo = std::exchange(Application().OnProcesarMensajes, nullptr);
    lSinVista.push_back(Cronometrar([&] { m.Dtm->GenerarPlanilla(lCarpeta.Ruta()); }));
    Application().OnProcesarMensajes = std::move(lBombeo);
    m.Dtm->CrearVistaProgreso = ventanas::CrearVentanaProgreso(m.Forma.get());
  };
  // Alternating which goes first, so that a machine that speeds up or slows down
  // during the run favours neither.
  for (int i = 0; i < o.Repeticiones; ++i) {
    if (i % 2 == 0) {
      ConVentana();
      SinVista();
    } else {
      SinVista();
      ConVentana();
    }
  }
  const double lVentana = Mediana(lConVentana), lReferencia = Mediana(lSinVista);
  ImprimirResultado({"Generación desde el formulario con la ventana de progreso (" +
                         std::to_string(m.Dtm->QryNomina.RecordCount()) + " filas)",
                     TextoSegundos(lVentana),
                     "GenerarPlanilla sin vista y sin procesar mensajes " + TextoSegundos(lReferencia),
                     lVentana / lReferencia, "<= 1,1", lVentana <= 1.1 * lReferencia});

  // The grid: the table model's heap at the full row count against one at a few rows.
  auto MemoriaModelo = [&](SClientDataSet& pQry) {
    const int64_t lAntes = gBytesVivos;
    auto lModelo = std::make_unique<ventanas::TModeloDataSet>(
        pQry, std::vector<ventanas::TModeloDataSet::TColumna>{{"cod_empl"}, {"nro_cont"}, {"ape_empl"}, {"cod_niv7"}},
        m.Dtm->Formato);
    for (int f = 0; f < lModelo->rowCount(); f += 997) lModelo->data(lModelo->index(f, 2));
    return double(gBytesVivos - lAntes);
  };
  SClientDataSet& lQry = m.Dtm->QryNomina;
  const int lFilas = lQry.RecordCount();
  const double lMemoriaTodas = MemoriaModelo(lQry);
  lQry.SetFilter("cod_empl < 0");
  const double lMemoriaNinguna = MemoriaModelo(lQry);
  lQry.SetFilter("");
  ImprimirResultado({"Memoria del modelo de la rejilla con " + std::to_string(lFilas) + " filas",
                     std::to_string(int64_t(lMemoriaTodas)) + " B",
                     "sin filas " + std::to_string(int64_t(lMemoriaNinguna)) + " B",
                     lMemoriaTodas / std::max(lMemoriaNinguna, 1.0), "la misma (± 1 KB) y < 1 MB",
                     std::abs(lMemoriaTodas - lMemoriaNinguna) <= 1024 && lMemoriaTodas < 1e6});

  // A jump from the first row to the last, repainted, against the first page repainted.
  auto* lRejilla = m.Forma->findChild<QTableView*>("DBGrid1");
  std::vector<double> lSaltos, lPrimeras;
  for (int i = 0; i < 5; ++i) {
    lRejilla->scrollToTop();
    Esperar(20);
    lPrimeras.push_back(Cronometrar([&] { lRejilla->viewport()->repaint(); }));
    lSaltos.push_back(Cronometrar([&] {
      lRejilla->scrollToBottom();
      lRejilla->viewport()->repaint();
    }));
  }
  const double lSalto = Mediana(lSaltos), lPrimera = Mediana(lPrimeras);
  ImprimirResultado({"Salto de la primera a la última fila de la rejilla, repintado", TextoSegundos(lSalto),
                     "repintar la primera página " + TextoSegundos(lPrimera), lSalto / lPrimera, "< 50 ms",
                     lSalto < 0.05});
}

}  // namespace
}  // namespace znm

void* operator new(size_t pBytes) {
  void* p = std::malloc(pBytes ? pBytes : 1);
  if (!p) throw std::bad_alloc();
  gBytesVivos += int64_t(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (p) gBytesVivos -= int64_t(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }

int main(int argc, char** argv) {
  using namespace znm;
  try {
    const TOpciones o = LeerOpciones(argc, argv);
    int lArgc = 1;
    QApplication lAplicacion(lArgc, argv);
    ventanas::InstalarEspanol();
    const TPedidoNomina lPedido = ElegirPedido(o.Sqlite, 1);
    if (!o.Capturas.empty())
      Capturar(o, lPedido);
    else
      Medir(o, lPedido);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_ventanas: %s\n", e.what());
    return 1;
  }
}
