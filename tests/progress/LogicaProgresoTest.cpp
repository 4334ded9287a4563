/*
 * Drives TLogicaProgreso as a long-running caller does: Inicializar, then the start and end of
 * items, then Finalizar, with errors, messages and a stop request in between. Time comes from a
 * variable the tests move by hand, so durations are exact. A recording view and the application's
 * message hook write to one shared TRegistro, which lets the tests check both the state of the
 * window and the order of its repaints. The expected texts, colours and counters are literal
 * values, and several tests depend on the state left by their earlier steps.
 */
#include "progress/LogicaProgreso.h"

#include <gtest/gtest.h>

#include "framework/Sesion.h"
#include "support/Globales.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace znm {
namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without a name;
// the final return serves values outside the enumeration.
const char* Nombre(TEtiquetaProgreso pEtiqueta) {
  switch (pEtiqueta) {
    case TEtiquetaProgreso::LNombreItemActual: return "LNombreItemActual";
    case TEtiquetaProgreso::LItemActual: return "LItemActual";
    case TEtiquetaProgreso::LMensajeDelProceso: return "LMensajeDelProceso";
    case TEtiquetaProgreso::LUltimoError: return "LUltimoError";
    case TEtiquetaProgreso::LNumeroDeErroresProducidos: return "LNumeroDeErroresProducidos";
    case TEtiquetaProgreso::LUltimoTiempo: return "LUltimoTiempo";
    case TEtiquetaProgreso::LTiempoTranscurrido: return "LTiempoTranscurrido";
    case TEtiquetaProgreso::GBarraDeAvance: return "GBarraDeAvance";
    case TEtiquetaProgreso::Botones: return "Botones";
  }
  return "?";
}

// What the label shows at the moment it is repainted, so a repaint before the change shows.
std::string Texto(const TLogicaProgreso& pFrm, TEtiquetaProgreso pEtiqueta) {
  switch (pEtiqueta) {
    case TEtiquetaProgreso::LNombreItemActual: return pFrm.TextoNombreItemActual();
    case TEtiquetaProgreso::LItemActual: return pFrm.TextoItemActual();
    case TEtiquetaProgreso::LMensajeDelProceso: return pFrm.TextoMensajeDelProceso();
    case TEtiquetaProgreso::LUltimoError: return pFrm.TextoUltimoError();
    case TEtiquetaProgreso::LNumeroDeErroresProducidos: return pFrm.TextoNumeroDeErroresProducidos();
    case TEtiquetaProgreso::LUltimoTiempo: return pFrm.TextoUltimoTiempo();
    case TEtiquetaProgreso::LTiempoTranscurrido: return pFrm.TextoTiempoTranscurrido();
    // Written as position/maximum and the colour number, whose low byte is red and high byte blue:
    // pure green {0, 255, 0} gives 255 * 256 = 65280, so a fresh bar of two items reads "0/2
    // 65280".
    case TEtiquetaProgreso::GBarraDeAvance:
      return std::to_string(pFrm.PosicionBarra()) + "/" + std::to_string(pFrm.MaximoBarra()) + " " +
             std::to_string(pFrm.ColorBarra().Valor());
    // One character for each of stop enabled, exit enabled and details shown, with a dash for no:
    // "D-V" is a running window with its details open.
    case TEtiquetaProgreso::Botones:
      return std::string(pFrm.DetenerHabilitado() ? "D" : "-") + (pFrm.SalirHabilitado() ? "S" : "-") +
             (pFrm.VerDetalles() ? "V" : "-");
  }
  return "?";
}

// What the window's view and the application's pump were told, in order.
struct TRegistro {
  std::vector<std::string> Eventos;
  // The events since the last call.
  std::vector<std::string> Tomar() { return std::exchange(Eventos, {}); }
};

// Keeps a reference to the record and writes to it even from the destructor, so the record must
// outlive the view and therefore the window that owns the view.
class TVistaGrabadora : public TVistaProgreso {
 public:
  explicit TVistaGrabadora(TRegistro& pRegistro) : FRegistro(pRegistro) {}
  ~TVistaGrabadora() override { FRegistro.Eventos.push_back("Liberada"); }
  TVistaGrabadora(const TVistaGrabadora&) = delete;
  TVistaGrabadora& operator=(const TVistaGrabadora&) = delete;
  void Mostrar(TLogicaProgreso&) override { FRegistro.Eventos.push_back("Mostrar"); }
  void Ocultar(TLogicaProgreso&) override { FRegistro.Eventos.push_back("Ocultar"); }
  void Repintar(TLogicaProgreso& pFrm, TEtiquetaProgreso pEtiqueta) override {
    FRegistro.Eventos.push_back(std::string(Nombre(pEtiqueta)) + "=" + Texto(pFrm, pEtiqueta));
  }

 private:
  TRegistro& FRegistro;
};

// The factory captures the record by reference and makes a new view per call; the window passed in
// is not needed, since the view's methods receive it again.
TCrearVistaProgreso Grabadora(TRegistro& pRegistro) {
  return [&pRegistro](TLogicaProgreso&) { return std::make_unique<TVistaGrabadora>(pRegistro); };
}

constexpr TDateTime KInicio = 45000.5;  // a working day's noon, where days carry a large integer part

// TDateTime counts days, so milliseconds become a fraction of a day: Ms(43200000) is 0.5.
TDateTime Ms(double pMilisegundos) { return pMilisegundos / MSecsPerDay; }

// Supplies a window wired to a hand-set clock, a recording view and a message hook. Members are
// destroyed in reverse order, so Ahora and Vista are declared before Frm: the window's clock reads
// the first, and its view still writes to the second while the window is being destroyed.
class LogicaProgreso : public ConGlobales {
 protected:
  LogicaProgreso() {
    // Runs whenever the window lets the application process messages. The recorded "Procesar"
    // shows where that happens among the repaints, and the flag turns that moment into a click on
    // the stop button.
    Application().OnProcesarMensajes = [this] {
      Vista.Eventos.push_back("Procesar");
      if (DetenerAlProcesar) Frm.BDetenerProcesoClick();
    };
  }
  // Runs pItems items, each started and ended at once; the clock does not move.
  void Correr(int pItems) {
    for (int i = 0; i < pItems; ++i) {
      Frm.NombreItemActual("item");
      Frm.ItemActualTerminado();
    }
  }

  TDateTime Ahora = KInicio;
  TRegistro Vista;
  bool DetenerAlProcesar = false;
  // The clock is a function, so an assignment to Ahora takes effect the next time the window asks
  // for the time.
  TLogicaProgreso Frm{[this] { return Ahora; }, TFormatSettings::Colombia(), Grabadora(Vista)};
};

TEST_F(LogicaProgreso, RecienCreadaEstaOcultaConDetallesYSinPermisoDeSeguir) {
  EXPECT_FALSE(Frm.Visible());
  EXPECT_TRUE(Frm.VerDetalles());
  EXPECT_FALSE(Frm.ContinuarProceso());
  EXPECT_EQ(Frm.Caption(), "Información del Proceso");
  // Both time labels are empty until the first full Inicializar writes zeros in them.
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "");
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "");
}

struct TPaso {
  int32_t Posicion;
  int Porcentaje;
  TColorRGB Color;
};

struct TCasoColores {
  const char* Nombre;
  // The number announced to Inicializar; zero and negative values are among the cases.
  int32_t Cantidad;
  std::vector<TPaso> Pasos;  // after each ended item
};

class Colores : public LogicaProgreso, public ::testing::WithParamInterface<TCasoColores> {};

// With N items the expected colours move by 510/N per ended item: red rises while the percentage
// is at most 50, and after that green falls, stopping at 0. For four items the step is 127.5,
// which gives 127 and 255 in red, then 127 and 0 in green once fractions are cut.
TEST_P(Colores, LaBarraVaDeVerdePorAmarilloARojo) {
  const TCasoColores& lCaso = GetParam();
  Frm.Inicializar(lCaso.Cantidad, true);
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{0, 255, 0}));
  EXPECT_EQ(Frm.PosicionBarra(), 0);
  // A negative quantity must give an empty bar with maximum 0.
  EXPECT_EQ(Frm.MaximoBarra(), std::max(lCaso.Cantidad, 0));
  for (size_t i = 0; i < lCaso.Pasos.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i + 1));
    Correr(1);
    EXPECT_EQ(Frm.PosicionBarra(), lCaso.Pasos[i].Posicion);
    EXPECT_EQ(Frm.PorcentajeBarra(), lCaso.Pasos[i].Porcentaje);
    EXPECT_EQ(Frm.ColorBarra(), lCaso.Pasos[i].Color);
  }
}

// Three items use a step of 170: at 33% red becomes 170, at 66% green drops to 85, and at 100% it
// would go below zero and stays at 0, so red never reaches 255. A single item goes straight to
// 100%, skips the rise of red and ends black. Items beyond the announced number leave the bar
// full, and with zero or fewer announced it stays green at 0%, with no division by zero.
INSTANTIATE_TEST_SUITE_P(
    Corridas, Colores,
    ::testing::Values(
        TCasoColores{"CuatroItems",
                     4,
                     {{1, 25, {127, 255, 0}}, {2, 50, {255, 255, 0}}, {3, 75, {255, 127, 0}}, {4, 100, {255, 0, 0}}}},
        TCasoColores{"TresItems", 3, {{1, 33, {170, 255, 0}}, {2, 66, {170, 85, 0}}, {3, 100, {170, 0, 0}}}},
        TCasoColores{"UnItem", 1, {{1, 100, {0, 0, 0}}}},
        TCasoColores{"MasTerminadosQueAnunciados",
                     2,
                     {{1, 50, {255, 255, 0}}, {2, 100, {255, 0, 0}}, {2, 100, {255, 0, 0}}, {2, 100, {255, 0, 0}}}},
        TCasoColores{"CeroItems", 0, {{0, 0, {0, 255, 0}}, {0, 0, {0, 255, 0}}}},
        TCasoColores{"CantidadNegativa", -5, {{0, 0, {0, 255, 0}}, {0, 0, {0, 255, 0}}}}),
    [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(LogicaProgreso, TerminarEnUnaPosicionLaMantieneDentroDeLaBarra) {
  Frm.Inicializar(10, true);
  Frm.EmpleadoActual(1, "A");
  Frm.EmpleadoActualTerminado(7);
  EXPECT_EQ(Frm.PosicionBarra(), 7);
  // The colour moves one step per call, not per position: the jump to 7 of 10 is past the half, so
  // green loses a single 510/10 = 51 and becomes 204.
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{0, 204, 0}));
  // Positions outside the bar are brought to its nearest end: 25 becomes 10 and -3 becomes 0.
  Frm.EmpleadoActualTerminado(25);
  EXPECT_EQ(Frm.PosicionBarra(), 10);
  Frm.EmpleadoActualTerminado(-3);
  EXPECT_EQ(Frm.PosicionBarra(), 0);
}

TEST_F(LogicaProgreso, ContadorYNombresDeItem) {
  Frm.Inicializar(120, true);
  EXPECT_EQ(Frm.TextoItemActual(), "0 de 120");
  EXPECT_EQ(Frm.TextoNombreItemActual(), "");

  struct TCaso {
    const char* Nombre;
    // A plain function pointer, so the lambdas in the table may not capture anything; they get the
    // window as their argument.
    void (*Iniciar)(TLogicaProgreso&);
    const char* NombreItem;
    const char* Contador;
  };
  // The cases share one window and their order matters. A call with a number sets the counter and
  // one without adds 1 to it, so 7 is followed by 8, and 50 by 51 and 52. Employee codes are
  // rounded to whole numbers, 5.6 to 6, and may exceed 32 bits.
  const TCaso lCasos[] = {
      {"nombre", [](TLogicaProgreso& f) { f.NombreItemActual("Cargando"); }, "Cargando", "1 de 120"},
      {"nombre con numero", [](TLogicaProgreso& f) { f.NombreItemActual("Otro", 7); }, "Otro", "7 de 120"},
      {"empleado redondeado", [](TLogicaProgreso& f) { f.EmpleadoActual(5.6L, "name"); }, "6   name", "8 de 120"},
      {"empleado con numero", [](TLogicaProgreso& f) { f.EmpleadoActual(1234, "ANA PEREZ", 50); }, "1234   ANA PEREZ",
       "50 de 120"},
      {"empleado negativo grande", [](TLogicaProgreso& f) { f.EmpleadoActual(-98765432101.4L, "X"); },
       "-98765432101   X", "51 de 120"},
      {"nombre tras empleado", [](TLogicaProgreso& f) { f.NombreItemActual("Fin"); }, "Fin", "52 de 120"},
  };
  for (const TCaso& lCaso : lCasos) {
    SCOPED_TRACE(lCaso.Nombre);
    lCaso.Iniciar(Frm);
    EXPECT_EQ(Frm.TextoNombreItemActual(), lCaso.NombreItem);
    EXPECT_EQ(Frm.TextoItemActual(), lCaso.Contador);
  }
}

TEST_F(LogicaProgreso, LaLineaDeErrorNombraElItemDeEseMomentoYCuenta) {
  Frm.Inicializar(3, true);
  Frm.EmpleadoActual(1234, "ANA");
  Frm.UltimoError("Grupo 9 no existe");
  EXPECT_EQ(Frm.TextoUltimoError(), "1234   ANA: Grupo 9 no existe");
  EXPECT_EQ(Frm.NumeroDeErroresProducidos(), 1);

  // Starting another employee must not rewrite the error line: the name in it was fixed when the
  // error was reported.
  Frm.EmpleadoActual(77, "LUIS");
  EXPECT_EQ(Frm.TextoUltimoError(), "1234   ANA: Grupo 9 no existe");

  // An empty message clears the line without counting as an error, so the total stays at 1 and the
  // next real error makes it 2.
  Frm.UltimoError("");
  EXPECT_EQ(Frm.TextoUltimoError(), "");
  EXPECT_EQ(Frm.NumeroDeErroresProducidos(), 1);

  Frm.UltimoError("otra");
  EXPECT_EQ(Frm.TextoUltimoError(), "77   LUIS: otra");
  EXPECT_EQ(Frm.TextoNumeroDeErroresProducidos(), "2");
}

TEST_F(LogicaProgreso, FinalizarSinDetencionMuestraElFin) {
  Frm.Inicializar(2, true);
  EXPECT_TRUE(Frm.DetenerHabilitado());
  EXPECT_FALSE(Frm.SalirHabilitado());
  Frm.MensajeDelProceso("Procesando");
  EXPECT_EQ(Frm.TextoMensajeDelProceso(), "Procesando");
  Correr(2);
  Frm.Finalizar();
  EXPECT_EQ(Frm.TextoMensajeDelProceso(), "PROCESO TERMINADO");
  EXPECT_FALSE(Frm.DetenerHabilitado());
  EXPECT_TRUE(Frm.SalirHabilitado());
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{0, 0, 255}));
  // Blue sits in the high byte, so the number is 255 * 65536 = 16711680.
  EXPECT_EQ(Frm.ColorBarra().Valor(), 16711680);
}

// A stop is final for the run: later messages are dropped, an Inicializar without full reset does
// not lift it, and Finalizar leaves the stopping text in place of "PROCESO TERMINADO" while still
// enabling the exit button.
TEST_F(LogicaProgreso, LaDetencionCongelaElMensajeHastaFinalizar) {
  Frm.Inicializar(5, true);
  Frm.MensajeDelProceso("Procesando");
  Frm.BDetenerProcesoClick();
  EXPECT_FALSE(Frm.ContinuarProceso());
  EXPECT_EQ(Frm.TextoMensajeDelProceso(), "DETENIENDO EL PROCESO...");

  Frm.MensajeDelProceso("Registro No Tiene Definido Nivel 2.");
  Frm.Inicializar(5, false);
  Frm.Finalizar();
  EXPECT_EQ(Frm.TextoMensajeDelProceso(), "DETENIENDO EL PROCESO...");
  EXPECT_FALSE(Frm.ContinuarProceso());
  EXPECT_TRUE(Frm.SalirHabilitado());
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{0, 0, 255}));
}

TEST_F(LogicaProgreso, DetenerAlEmpezarUnItemTerminaElCicloDelLlamador) {
  Frm.Inicializar(100, true);
  int lProcesados = 0;
  while (Frm.ContinuarProceso()) {
    // Raised for the fourth item. EmpleadoActual processes messages, the hook clicks stop, and
    // ContinuarProceso turns false; the item in hand is still finished, so the loop ends with 4
    // processed and not 3.
    DetenerAlProcesar = lProcesados == 3;
    Frm.EmpleadoActual(lProcesados, "E");
    Frm.EmpleadoActualTerminado();
    ++lProcesados;
  }
  EXPECT_EQ(lProcesados, 4);
  EXPECT_EQ(Frm.TextoItemActual(), "4 de 100");
}

TEST_F(LogicaProgreso, InicializarConYSinReinicioCompleto) {
  Frm.Inicializar(4, true);
  // Ten seconds pass between Inicializar and the first item. Elapsed time counts from the start of
  // that item, so ending it at 15000 gives 5 seconds and not 15.
  Ahora = KInicio + Ms(10000);
  Frm.EmpleadoActual(1, "ANA");
  Frm.UltimoError("falla");
  Ahora = KInicio + Ms(15000);
  Frm.EmpleadoActualTerminado();
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "0m:5s:0ms");
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "0h:00m:05s");
  Frm.MensajeDelProceso("a medias");

  // A further run: counter, gauge and item name start over; errors, times and start stay.
  Ahora = KInicio + Ms(20000);
  Frm.Inicializar(10, false);
  EXPECT_EQ(Frm.TextoItemActual(), "0 de 10");
  EXPECT_EQ(Frm.TextoNombreItemActual(), "");
  EXPECT_EQ(Frm.TextoMensajeDelProceso(), "");
  EXPECT_EQ(Frm.PosicionBarra(), 0);
  EXPECT_EQ(Frm.MaximoBarra(), 10);
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{0, 255, 0}));
  EXPECT_EQ(Frm.NumeroDeErroresProducidos(), 1);
  EXPECT_EQ(Frm.TextoUltimoError(), "1   ANA: falla");
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "0m:5s:0ms");
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "0h:00m:05s");
  EXPECT_TRUE(Frm.DetenerHabilitado());
  EXPECT_TRUE(Frm.ContinuarProceso());
  Ahora = KInicio + Ms(30000);
  Frm.NombreItemActual("x");
  Ahora = KInicio + Ms(32000);
  Frm.ItemActualTerminado();
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "0m:2s:0ms");
  // Measured from the first item of the earlier run, 32000 - 10000 = 22 seconds, although this
  // item took only 2.
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "0h:00m:22s");
  // Ten items give a step of 51 in red, counted again from green because the bar started over.
  EXPECT_EQ(Frm.ColorBarra(), (TColorRGB{51, 255, 0}));
  Frm.Finalizar();

  // A new run: everything starts over, and the next item to start stamps the start.
  Ahora = KInicio + Ms(40000);
  Frm.Inicializar(3, true);
  EXPECT_EQ(Frm.NumeroDeErroresProducidos(), 0);
  EXPECT_EQ(Frm.TextoNumeroDeErroresProducidos(), "0");
  EXPECT_EQ(Frm.TextoUltimoError(), "");
  // The reset text pads its zeros, while a measured item time is written without padding, as in
  // "0m:5s:0ms".
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "00m:00s:00ms");
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "0h:00m:00s");
  EXPECT_TRUE(Frm.DetenerHabilitado());
  EXPECT_FALSE(Frm.SalirHabilitado());
  EXPECT_TRUE(Frm.ContinuarProceso());
  Ahora = KInicio + Ms(50000);
  Frm.NombreItemActual("y");
  Ahora = KInicio + Ms(51000);
  Frm.ItemActualTerminado();
  // The start was stamped at 50000 by the first item, not at 40000 by Inicializar, so one second
  // has elapsed.
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "0h:00m:01s");
}

// Permission to continue comes from a full reset. Without one a new window is shown and its
// counter is set, but a loop on ContinuarProceso would not run at all.
TEST_F(LogicaProgreso, InicializarSinReinicioEnVentanaNuevaNoPermiteSeguir) {
  Frm.Inicializar(3, false);
  EXPECT_FALSE(Frm.ContinuarProceso());
  EXPECT_FALSE(Frm.DetenerHabilitado());
  EXPECT_TRUE(Frm.Visible());
  EXPECT_EQ(Frm.TextoItemActual(), "0 de 3");
}

struct TCasoTiempo {
  const char* Nombre;
  // Time between the start and the end of the single item; it may be fractional or negative.
  double Milisegundos;
  const char* UltimoTiempo;
  const char* TiempoTranscurrido;
};

class Tiempos : public LogicaProgreso, public ::testing::WithParamInterface<TCasoTiempo> {};

TEST_P(Tiempos, TiemposDelItemYTranscurrido) {
  Frm.Inicializar(1, true);
  Frm.NombreItemActual("item");
  Ahora = KInicio + Ms(GetParam().Milisegundos);
  Frm.ItemActualTerminado();
  EXPECT_EQ(Frm.TextoUltimoTiempo(), GetParam().UltimoTiempo);
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), GetParam().TiempoTranscurrido);
}

// The item text has no hours, so 3723040 ms, which is 1h 2m 3s 40ms, reads "2m:3s:40ms" there.
// Whole days are dropped from the elapsed time: 90009000 ms is 25h 0m 9s and reads "1h:00m:09s".
// Rounding comes before the split, so 59999.6 becomes a full minute, and a clock that went back
// counts as zero.
INSTANTIATE_TEST_SUITE_P(Duraciones, Tiempos,
                         ::testing::Values(TCasoTiempo{"Cero", 0, "0m:0s:0ms", "0h:00m:00s"},
                                           TCasoTiempo{"Milisegundos", 2153, "0m:2s:153ms", "0h:00m:02s"},
                                           TCasoTiempo{"UnaHoraDosMinutos", 3723040, "2m:3s:40ms", "1h:02m:03s"},
                                           TCasoTiempo{"RedondeoAlMilisegundo", 59999.6, "1m:0s:0ms", "0h:01m:00s"},
                                           TCasoTiempo{"MasDeUnDia", 90009000, "0m:9s:0ms", "1h:00m:09s"},
                                           TCasoTiempo{"RelojAtrasado", -5000, "0m:0s:0ms", "0h:00m:00s"}),
                         [](const auto& pInfo) { return std::string(pInfo.param.Nombre); });

TEST_F(LogicaProgreso, FinalizarMuestraElTiempoTranscurrido) {
  Frm.Inicializar(1, true);
  Frm.NombreItemActual("item");
  // 3909000 ms is 3600000 + 5 * 60000 + 9000, that is 1h 5m 9s. The item was never ended, so its
  // own time keeps the reset text.
  Ahora = KInicio + Ms(3909000);
  Frm.Finalizar();
  EXPECT_EQ(Frm.TextoTiempoTranscurrido(), "1h:05m:09s");
  EXPECT_EQ(Frm.TextoUltimoTiempo(), "00m:00s:00ms");
}

TEST_F(LogicaProgreso, CadaCambioSeRepintaEnSeguida) {
  Frm.Inicializar(2, true);
  // The full reset first starts an unnamed item, which shows as "1 de 0" on a new window, and only
  // then sets the counter to "0 de 2". The labels are repainted before the window is shown, and
  // messages are processed twice, the last time once it is visible.
  EXPECT_EQ(Vista.Tomar(),
            (std::vector<std::string>{"LNombreItemActual=", "LItemActual=1 de 0", "Procesar", "LItemActual=0 de 2",
                                      "LNumeroDeErroresProducidos=0", "LUltimoError=", "LUltimoTiempo=00m:00s:00ms",
                                      "LTiempoTranscurrido=0h:00m:00s", "Botones=D-V",
                                      "LMensajeDelProceso=", "GBarraDeAvance=0/2 65280", "Mostrar", "Procesar"}));

  Frm.EmpleadoActual(10, "ANA");
  EXPECT_EQ(Vista.Tomar(), (std::vector<std::string>{"LNombreItemActual=10   ANA", "LItemActual=1 de 2", "Procesar"}));

  Ahora = KInicio + Ms(1500);
  Frm.UltimoError("falla");
  Frm.MensajeDelProceso("aviso");
  Frm.EmpleadoActualTerminado();
  // Errors, messages and the end of an item repaint without processing messages, so no click can
  // arrive there. The elapsed time cuts 1.5 seconds to 1, and 65535 is yellow, 255 + 255 * 256.
  EXPECT_EQ(Vista.Tomar(), (std::vector<std::string>{"LUltimoError=10   ANA: falla", "LNumeroDeErroresProducidos=1",
                                                     "LMensajeDelProceso=aviso", "LUltimoTiempo=0m:1s:500ms",
                                                     "LTiempoTranscurrido=0h:00m:01s", "GBarraDeAvance=1/2 65535"}));

  Frm.BDetenerProcesoClick();
  Frm.MensajeDelProceso("ignorado");
  // The message sent after the stop leaves no event: it is dropped before any repaint.
  EXPECT_EQ(Vista.Tomar(), (std::vector<std::string>{"LMensajeDelProceso=DETENIENDO EL PROCESO..."}));

  Frm.Finalizar();
  // No message event appears, because the stop has frozen that label.
  EXPECT_EQ(Vista.Tomar(),
            (std::vector<std::string>{"LTiempoTranscurrido=0h:00m:01s", "Botones=-SV", "GBarraDeAvance=1/2 16711680"}));

  Frm.SBVerDetallesClick();
  Frm.BSalirClick();
  EXPECT_EQ(Vista.Tomar(), (std::vector<std::string>{"Botones=-S-", "Ocultar"}));
  EXPECT_FALSE(Frm.Visible());
}

// Has no window of its own, so the tests decide when one is created and destroyed.
class VidaLogicaProgreso : public ConGlobales {};

TEST_F(VidaLogicaProgreso, LaVistaSeOcultaYSeLiberaConLaVentana) {
  TRegistro lRegistro;
  {
    TLogicaProgreso lFrm(Now, TFormatSettings::Colombia(), Grabadora(lRegistro));
    lFrm.Inicializar(1, true);
    // Throws away the events of the start, so what remains comes from Finalizar and the
    // destruction.
    lRegistro.Tomar();
    lFrm.Finalizar();
  }
  const std::vector<std::string> lFin = lRegistro.Tomar();
  // Guards the end() - 2 below, which would be undefined on a shorter list.
  ASSERT_GE(lFin.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lFin.end() - 2, lFin.end()), (std::vector<std::string>{"Ocultar", "Liberada"}));

  { TLogicaProgreso lNuncaMostrada(Now, TFormatSettings::Colombia(), Grabadora(lRegistro)); }
  EXPECT_EQ(lRegistro.Tomar(), (std::vector<std::string>{"Liberada"})) << "nothing to hide";

  // With no view factory the window must still keep its counters and texts, with nothing to
  // repaint.
  TLogicaProgreso lSinVista(Now, TFormatSettings::Colombia());
  lSinVista.Inicializar(2, true);
  lSinVista.EmpleadoActual(1, "ANA");
  lSinVista.EmpleadoActualTerminado();
  lSinVista.Finalizar();
  EXPECT_EQ(lSinVista.TextoItemActual(), "1 de 2");
}

// The second click must give back the exact starting heights, 181 and 60, so the change may not
// accumulate from click to click.
TEST_F(LogicaProgreso, DosVecesVerDetallesRestauraLasAlturas) {
  EXPECT_EQ(Frm.AltoVentana(), 181);
  EXPECT_EQ(Frm.AltoTiempos(), 60);
  Frm.SBVerDetallesClick();
  EXPECT_FALSE(Frm.VerDetalles());
  EXPECT_EQ(Frm.AltoVentana(), 66);
  EXPECT_EQ(Frm.AltoTiempos(), 34);
  Frm.SBVerDetallesClick();
  EXPECT_TRUE(Frm.VerDetalles());
  EXPECT_EQ(Frm.AltoVentana(), 181);
  EXPECT_EQ(Frm.AltoTiempos(), 60);
}

}  // namespace
}  // namespace znm
