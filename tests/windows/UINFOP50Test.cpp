// The progress window over its model: the gauge's colours, the details toggle, the
// exit button, and a repaint that waits for the display but never for the end.

#include "windows/UINFOP50.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <thread>
#include <vector>

#include "EntornoQt.h"
#include "framework/Sesion.h"
#include "runtime/DateTime.h"
#include "support/Globales.h"

namespace znm::ventanas {
namespace {

class VentanaProgreso : public testing::Test {
 protected:
  // Without the pump: only the test processes events. The form is embedded in its
  // host's window, as the host program embeds it.
  VentanaProgreso() {
    Application().OnProcesarMensajes = nullptr;
    FAnfitrion.show();
  }

  template <class T>
  T* Hijo(const char* pNombre) {
    T* w = FVentana.findChild<T*>(pNombre);
    EXPECT_NE(w, nullptr) << pNombre;
    return w;
  }
  QString Texto(const char* pEtiqueta) { return Hijo<QLabel>(pEtiqueta)->text(); }

  QWidget FAnfitrion;
  QWidget* FForma = new QWidget(&FAnfitrion);
  TFrmInfoP50* FCreada = nullptr;
  TLogicaProgreso FModelo{Now, TFormatSettings::Colombia(), [this](TLogicaProgreso& m) {
                            std::unique_ptr<TVistaProgreso> lVista = CrearVentanaProgreso(FForma)(m);
                            FCreada = dynamic_cast<TFrmInfoP50*>(lVista.get());
                            return lVista;
                          }};
  TFrmInfoP50& FVentana = *FCreada;
};

struct TCorrida {
  const char* Nombre;
  int Items;
  std::vector<QColor> Colores;  // after the first, the second, ... item
};

class ColoresDelGauge : public VentanaProgreso, public testing::WithParamInterface<TCorrida> {};

TEST_P(ColoresDelGauge, PasanDeVerdeARojo) {
  FModelo.Inicializar(GetParam().Items, true);
  EXPECT_EQ(FVentana.GBarraDeAvance()->Color(), QColor(0, 255, 0));
  for (const QColor& lColor : GetParam().Colores) {
    FModelo.EmpleadoActual(1, "ANA");
    FModelo.EmpleadoActualTerminado();
    Esperar([&] { return FVentana.GBarraDeAvance()->Color() == lColor; });
    EXPECT_EQ(FVentana.GBarraDeAvance()->Color(), lColor);
  }
  FModelo.Finalizar();
  EXPECT_EQ(FVentana.GBarraDeAvance()->Color(), QColor(0, 0, 255)) << "Finalizar is painted at once";
  EXPECT_EQ(FVentana.GBarraDeAvance()->Porcentaje(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Corridas, ColoresDelGauge,
    testing::Values(TCorrida{"CuatroItems", 4, {{127, 255, 0}, {255, 255, 0}, {255, 127, 0}, {255, 0, 0}}},
                    TCorrida{"TresItems", 3, {{170, 255, 0}, {170, 85, 0}, {170, 0, 0}}},
                    TCorrida{"UnItem", 1, {{0, 0, 0}}},
                    // More items ended than announced: the gauge stays full and green at 0.
                    TCorrida{"MasItemsQueLosAnunciados", 2, {{255, 255, 0}, {255, 0, 0}, {255, 0, 0}}}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

// One click on the form must not bury "Detener Proceso": the window manager keeps a
// window above its transient parent.
TEST_F(VentanaProgreso, QuedaSobreLaVentanaDelFormularioSinSerModal) {
  FModelo.Inicializar(3, true);
  ASSERT_TRUE(FVentana.isVisible());
  ASSERT_NE(FVentana.windowHandle(), nullptr);
  EXPECT_EQ(FVentana.windowHandle()->transientParent(), FAnfitrion.windowHandle());
  EXPECT_EQ(FVentana.windowModality(), Qt::NonModal);
  EXPECT_EQ(FVentana.screen(), FAnfitrion.screen());
  EXPECT_EQ(FVentana.parentWidget(), nullptr) << "the progress logic frees it, not the form";
}

TEST_F(VentanaProgreso, MuestraElDisenoYLosTextosDelProceso) {
  EXPECT_EQ(FVentana.windowTitle(), "Información del Proceso");
  EXPECT_EQ(Texto("LNombreItemActual"), "LNombreItemActual") << "a placeholder until Inicializar";
  FModelo.Inicializar(120, true);
  EXPECT_TRUE(FVentana.isVisible());
  EXPECT_EQ(FVentana.size(), QSize(507, 181));
  EXPECT_EQ(Hijo<QGroupBox>("GBTiempos")->title(), " Estadísticas ");
  EXPECT_EQ(Texto("LItemActual"), "0 de 120");
  EXPECT_EQ(Texto("LUltimoTiempo"), "00m:00s:00ms");
  EXPECT_EQ(Texto("LTiempoTranscurrido"), "0h:00m:00s");
  EXPECT_FALSE(Hijo<QToolButton>("BSalir")->isEnabled());
  EXPECT_TRUE(Hijo<QToolButton>("BDetenerProceso")->isEnabled());

  FModelo.EmpleadoActual(1234, "PEÑA ANA");
  FModelo.MensajeDelProceso("Procesando Empleado");
  FModelo.UltimoError("Sin contrato");
  ASSERT_TRUE(Esperar([&] { return Texto("LItemActual") == "1 de 120"; }));
  EXPECT_EQ(Texto("LNombreItemActual"), "1234   PEÑA ANA");
  EXPECT_EQ(Texto("LMensajeDelProceso"), "Procesando Empleado");
  EXPECT_EQ(Texto("LUltimoError"), "1234   PEÑA ANA: Sin contrato");
  EXPECT_EQ(Texto("LNumeroDeErroresProducidos"), "1");
}

TEST_F(VentanaProgreso, LasEtiquetasEsperanAlRefrescoPeroElFinalYLaParadaNo) {
  FModelo.Inicializar(1000, true);
  for (int i = 0; i < 500; ++i) {
    FModelo.EmpleadoActual(i, "ANA");
    FModelo.EmpleadoActualTerminado();
  }
  // No event was processed since: the counter still shows the start of the run.
  EXPECT_EQ(Texto("LItemActual"), "0 de 1000");
  Hijo<QToolButton>("BDetenerProceso")->click();
  EXPECT_EQ(Texto("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");
  EXPECT_EQ(Texto("LItemActual"), "500 de 1000");
  EXPECT_FALSE(FModelo.ContinuarProceso());
  FModelo.Finalizar();
  EXPECT_EQ(Texto("LMensajeDelProceso"), "DETENIENDO EL PROCESO...");
  EXPECT_TRUE(Hijo<QToolButton>("BSalir")->isEnabled());
  EXPECT_FALSE(Hijo<QToolButton>("BDetenerProceso")->isEnabled());
}

TEST_F(VentanaProgreso, VerDetallesDosVecesVuelveALasAlturas) {
  FModelo.Inicializar(3, true);
  QGroupBox* lTiempos = Hijo<QGroupBox>("GBTiempos");
  auto* lBoton = Hijo<QToolButton>("SBVerDetalles");
  lBoton->click();
  EXPECT_EQ(FVentana.height(), 181 - 89 - 26);
  EXPECT_EQ(lTiempos->height(), 60 - 26);
  EXPECT_FALSE(Hijo<QWidget>("PSuperior")->isVisible());
  EXPECT_FALSE(Hijo<QWidget>("PSuperior1")->isVisible());
  EXPECT_EQ(lBoton->text(), "&Ver Detalles");
  lBoton->click();
  EXPECT_EQ(FVentana.height(), 181);
  EXPECT_EQ(lTiempos->height(), 60);
  EXPECT_TRUE(Hijo<QWidget>("PSuperior")->isVisible());
}

TEST_F(VentanaProgreso, SalirOcultaLaVentanaTerminada) {
  FModelo.Inicializar(1, true);
  FModelo.Finalizar();
  EXPECT_EQ(Texto("LMensajeDelProceso"), "PROCESO TERMINADO");
  Hijo<QToolButton>("BSalir")->click();
  EXPECT_FALSE(FVentana.isVisible());
  EXPECT_FALSE(FModelo.Visible());
}

// A run calls the pump at every row: a click waiting in the queue is taken at the next
// call after the pump's interval, and the calls in between do not reach the toolkit.
TEST(BombeoMensajes, AtiendeUnClicEnUnaFraccionDeSegundoSinProcesarEnCadaLlamada) {
  const TGlobales lGlobales;
  InstalarBombeoMensajes();
  int lAtendidos = 0;
  QTimer::singleShot(0, [&] { ++lAtendidos; });
  QElapsedTimer lReloj;
  lReloj.start();
  while (lAtendidos == 0 && lReloj.elapsed() < 2000) Application().ProcessMessages();
  EXPECT_EQ(lAtendidos, 1);
  EXPECT_LT(lReloj.elapsed(), 100);
  QTimer::singleShot(0, [&] { ++lAtendidos; });
  lReloj.restart();
  for (int i = 0; i < 1000; ++i) Application().ProcessMessages();
  // Only when the thousand calls took less than the interval (a loaded machine may
  // take this thread away for longer).
  if (lReloj.elapsed() < 4) {
    EXPECT_EQ(lAtendidos, 1);
  }
}

// Between runs nobody calls the pump for a long while: the first call of the next run
// is answered at once, whether the pause was shorter or longer than the time after
// which the pump stops counting its interval.
TEST(BombeoMensajes, TrasUnaPausaLaPrimeraLlamadaAtiende) {
  const TGlobales lGlobales;
  InstalarBombeoMensajes();
  for (const int lPausa : {60, 300}) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(lPausa));
    bool lAtendido = false;
    QTimer::singleShot(0, [&] { lAtendido = true; });
    Application().ProcessMessages();
    EXPECT_TRUE(lAtendido) << "tras " << lPausa << " ms";
  }
}

}  // namespace
}  // namespace znm::ventanas
