/*
 * Draws the progress of a run on one terminal line and turns pending signals into actions. The
 * application's message hook calls ProcesarMensajes, which checks for termination and then lets
 * the current view handle Ctrl-C and redraw when due. The loading line and the view share
 * FUltimoDibujo, which spaces the redraws, and FLineaAbierta, which says whether a line still has
 * to be cleared or ended.
 */
#include "app/ProgresoTerminal.h"

#include "app/Senales.h"
#include "app/Terminal.h"
#include "framework/Sesion.h"
#include "runtime/Format.h"

namespace znm {

namespace {

constexpr auto KIntervalo = std::chrono::milliseconds(200);

}  // namespace

// Registers itself in the terminal while it exists, so it must not outlive it. There is room for
// one view at a time: destroying any view empties FVista, even if another had registered since.
class TProgresoTerminal::TVista : public TVistaProgreso {
 public:
  TVista(TProgresoTerminal& pTerminal, TLogicaProgreso& pFrm) : FTerminal(pTerminal), FFrm(pFrm) {
    FTerminal.FVista = this;
  }
  ~TVista() override { FTerminal.FVista = nullptr; }
  TVista(const TVista&) = delete;
  TVista& operator=(const TVista&) = delete;

  void Mostrar(TLogicaProgreso&) override {
    // The clock starts when the window goes from hidden to visible; showing it again while visible
    // does not reset the rate.
    if (!FVisible) FInicio = std::chrono::steady_clock::now();
    FVisible = true;
    Dibujar();
  }

  void Ocultar(TLogicaProgreso&) override {
    FVisible = false;
    FTerminal.TerminarLinea();
  }

  void Repintar(TLogicaProgreso&, TEtiquetaProgreso pEtiqueta) override {
    // The end of a run and a stop notice are drawn at once; the rest waits for the next tick.
    if (pEtiqueta == TEtiquetaProgreso::Botones) Dibujar();
  }

  void Atender() {
    // Ctrl-C presses the stop button only while the process runs and the button is enabled, as a
    // click would.
    if (TSenales::Interrupcion() && FFrm.ContinuarProceso() && FFrm.DetenerHabilitado()) {
      FFrm.BDetenerProcesoClick();
      Dibujar();
    }
    if (FTerminal.Toca()) Dibujar();
  }

 private:
  void Dibujar() {
    // Noted even when nothing is drawn, so the next attempt also waits the full interval.
    FTerminal.FUltimoDibujo = std::chrono::steady_clock::now();
    if (!FTerminal.FDibujar || !FVisible) return;
    const double lSegundos = std::chrono::duration<double>(FTerminal.FUltimoDibujo - FInicio).count();
    // An average since the window was shown: 500 rows in 2 seconds give 250. With no time elapsed
    // it is 0, which avoids the division.
    const double lPorSegundo = lSegundos > 0 ? FFrm.ItemActual() / lSegundos : 0;
    // Rows read as the server returns them have no total until the last one.
    const std::string lFilas =
        FFrm.ItemsAProcesar() < 0 ? Contar(FFrm.ItemActual(), "fila", "filas") : FFrm.TextoItemActual();
    std::string lLinea = lFilas + "  " + FFrm.TextoTiempoTranscurrido() + "  " +
                         std::to_string(static_cast<long long>(lPorSegundo)) + " filas/s";
    if (FFrm.NumeroDeErroresProducidos() > 0) lLinea += "  errores: " + FFrm.TextoNumeroDeErroresProducidos();
    if (!FFrm.TextoMensajeDelProceso().empty()) lLinea += "  " + FFrm.TextoMensajeDelProceso();
    FTerminal.Escribir(lLinea);
  }

  TProgresoTerminal& FTerminal;
  TLogicaProgreso& FFrm;
  bool FVisible = false;
  std::chrono::steady_clock::time_point FInicio;
};

TProgresoTerminal::TProgresoTerminal(std::FILE* pSalida, bool pDibujar) : FSalida(pSalida), FDibujar(pDibujar) {
  // The hook holds this object's address, so the destructor has to remove it and the object cannot
  // be copied.
  Application().OnProcesarMensajes = [this] { ProcesarMensajes(); };
}

TProgresoTerminal::~TProgresoTerminal() { Application().OnProcesarMensajes = nullptr; }

std::unique_ptr<TVistaProgreso> TProgresoTerminal::CrearVista(TLogicaProgreso& pFrm) {
  return std::make_unique<TVista>(*this, pFrm);
}

void TProgresoTerminal::ProcesarMensajes() {
  // Comes first, so a termination request ends the run before the view draws or handles Ctrl-C.
  TSenales::ExigirSinTerminacion();
  if (FVista) FVista->Atender();
}

void TProgresoTerminal::Cargando(int64_t pFilas) {
  // A call with 0 rows draws at once, so the line appears before the first rows arrive; later
  // calls keep to the interval.
  if (!FDibujar || (pFilas > 0 && !Toca())) return;
  FUltimoDibujo = std::chrono::steady_clock::now();
  Escribir("Cargando movimientos... " + Contar(pFilas, "fila", "filas"));
}

// The loading line goes: the progress line or the messages take its place.
void TProgresoTerminal::CargaTerminada() {
  // Goes back to the first column and erases the line without a newline, so the next text takes
  // its place.
  if (FLineaAbierta) std::fputs("\r\033[K", FSalida);
  std::fflush(FSalida);
  FLineaAbierta = false;
}

bool TProgresoTerminal::Toca() const { return std::chrono::steady_clock::now() - FUltimoDibujo >= KIntervalo; }

// One column is left free: a line that fills the last one wraps on some terminals.
void TProgresoTerminal::Escribir(const std::string& pLinea) {
  // Made visible before it is cut, so the width is measured on the text that is printed. At 80
  // columns 79 remain; a width of 1 or less leaves the line uncut.
  std::string lVisible = Visible(pLinea);
  if (const int lAncho = ColumnasTerminal(FSalida); lAncho > 1)
    lVisible = std::string(Recortar(lVisible, size_t(lAncho - 1)));
  // The erase at the end removes what a longer previous line left behind.
  const std::string lTexto = "\r" + lVisible + "\033[K";
  std::fputs(lTexto.c_str(), FSalida);
  std::fflush(FSalida);
  FLineaAbierta = true;
}

void TProgresoTerminal::TerminarLinea() {
  // Unlike CargaTerminada, this leaves the last line on screen and moves below it. A second call
  // adds no blank line, because the flag is already down.
  if (FLineaAbierta) std::fputc('\n', FSalida);
  std::fflush(FSalida);
  FLineaAbierta = false;
}

}  // namespace znm
