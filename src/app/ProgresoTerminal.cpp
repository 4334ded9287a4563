#include "app/ProgresoTerminal.h"

#include <csignal>
#include <string>

namespace znm {

namespace {

volatile std::sig_atomic_t gInterrupcion = 0;
struct sigaction gAnterior;

extern "C" void AlInterrumpir(int) {
  gInterrupcion = 1;
  // A second Ctrl-C ends the program at once.
  sigaction(SIGINT, &gAnterior, nullptr);
}

constexpr auto KIntervalo = std::chrono::milliseconds(200);

}  // namespace

TProgresoTerminal::TProgresoTerminal(std::FILE* pSalida, bool pDibujar) : FSalida(pSalida), FDibujar(pDibujar) {
  gInterrupcion = 0;
  struct sigaction lAccion {};
  lAccion.sa_handler = AlInterrumpir;
  sigemptyset(&lAccion.sa_mask);
  sigaction(SIGINT, &lAccion, &gAnterior);
}

TProgresoTerminal::~TProgresoTerminal() { sigaction(SIGINT, &gAnterior, nullptr); }

bool TProgresoTerminal::InterrupcionPendiente() { return gInterrupcion != 0; }

void TProgresoTerminal::Mostrar(TFrmInfoP50& pFrm) {
  if (!FVisible) FInicio = std::chrono::steady_clock::now();
  FVisible = true;
  Dibujar(pFrm);
}

void TProgresoTerminal::Ocultar(TFrmInfoP50&) {
  FVisible = false;
  if (FLineaAbierta) std::fputc('\n', FSalida);
  FLineaAbierta = false;
}

void TProgresoTerminal::Repintar(TFrmInfoP50& pFrm, TEtiquetaInfoP50 pEtiqueta) {
  // The end of a run and a stop notice are drawn at once; the rest waits for the next tick.
  if (pEtiqueta == TEtiquetaInfoP50::Botones) Dibujar(pFrm);
}

void TProgresoTerminal::ProcesarMensajes(TFrmInfoP50& pFrm) {
  Atender(pFrm);
  const auto lAhora = std::chrono::steady_clock::now();
  if (lAhora - FUltimoDibujo >= KIntervalo) Dibujar(pFrm);
}

void TProgresoTerminal::Atender(TFrmInfoP50& pFrm) {
  if (gInterrupcion && pFrm.ContinuarProceso() && pFrm.DetenerHabilitado()) {
    pFrm.BDetenerProcesoClick();
    Dibujar(pFrm);
  }
}

void TProgresoTerminal::Dibujar(TFrmInfoP50& pFrm) {
  FUltimoDibujo = std::chrono::steady_clock::now();
  if (!FDibujar || !FVisible) return;
  const double lSegundos = std::chrono::duration<double>(FUltimoDibujo - FInicio).count();
  const double lPorSegundo = lSegundos > 0 ? pFrm.ItemActual() / lSegundos : 0;
  std::string lLinea = "\r\033[K" + pFrm.TextoItemActual() + "  " + pFrm.TextoTiempoTranscurrido() + "  " +
                       std::to_string(static_cast<long long>(lPorSegundo)) + " filas/s";
  if (pFrm.NumeroDeErroresProducidos() > 0) lLinea += "  errores: " + pFrm.TextoNumeroDeErroresProducidos();
  if (!pFrm.TextoMensajeDelProceso().empty()) lLinea += "  " + pFrm.TextoMensajeDelProceso();
  std::fputs(lLinea.c_str(), FSalida);
  std::fflush(FSalida);
  FLineaAbierta = true;
}

}  // namespace znm
