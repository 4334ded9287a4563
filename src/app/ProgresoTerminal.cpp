#include "app/ProgresoTerminal.h"

#include "app/Senales.h"
#include "app/Terminal.h"
#include "runtime/Format.h"

namespace znm {

namespace {

constexpr auto KIntervalo = std::chrono::milliseconds(200);

}  // namespace

TProgresoTerminal::TProgresoTerminal(std::FILE* pSalida, bool pDibujar) : FSalida(pSalida), FDibujar(pDibujar) {}

void TProgresoTerminal::Mostrar(TFrmInfoP50& pFrm) {
  if (!FVisible) FInicio = std::chrono::steady_clock::now();
  FVisible = true;
  Dibujar(pFrm);
}

void TProgresoTerminal::Ocultar(TFrmInfoP50&) {
  FVisible = false;
  TerminarLinea();
}

void TProgresoTerminal::Repintar(TFrmInfoP50& pFrm, TEtiquetaInfoP50 pEtiqueta) {
  // The end of a run and a stop notice are drawn at once; the rest waits for the next tick.
  if (pEtiqueta == TEtiquetaInfoP50::Botones) Dibujar(pFrm);
}

void TProgresoTerminal::ProcesarMensajes(TFrmInfoP50& pFrm) {
  TSenales::ExigirSinTerminacion();
  if (TSenales::Interrupcion() && pFrm.ContinuarProceso() && pFrm.DetenerHabilitado()) {
    pFrm.BDetenerProcesoClick();
    Dibujar(pFrm);
  }
  if (Toca()) Dibujar(pFrm);
}

void TProgresoTerminal::Cargando(int64_t pFilas) {
  if (!FDibujar || (pFilas > 0 && !Toca())) return;
  FUltimoDibujo = std::chrono::steady_clock::now();
  Escribir("Cargando movimientos... " + IntToStr(pFilas) + " filas");
}

void TProgresoTerminal::CargaTerminada() { TerminarLinea(); }

bool TProgresoTerminal::Toca() { return std::chrono::steady_clock::now() - FUltimoDibujo >= KIntervalo; }

void TProgresoTerminal::Dibujar(TFrmInfoP50& pFrm) {
  FUltimoDibujo = std::chrono::steady_clock::now();
  if (!FDibujar || !FVisible) return;
  const double lSegundos = std::chrono::duration<double>(FUltimoDibujo - FInicio).count();
  const double lPorSegundo = lSegundos > 0 ? pFrm.ItemActual() / lSegundos : 0;
  std::string lLinea = pFrm.TextoItemActual() + "  " + pFrm.TextoTiempoTranscurrido() + "  " +
                       std::to_string(static_cast<long long>(lPorSegundo)) + " filas/s";
  if (pFrm.NumeroDeErroresProducidos() > 0) lLinea += "  errores: " + pFrm.TextoNumeroDeErroresProducidos();
  if (!pFrm.TextoMensajeDelProceso().empty()) lLinea += "  " + pFrm.TextoMensajeDelProceso();
  Escribir(lLinea);
}

// One column is left free: a line that fills the last one wraps on some terminals.
void TProgresoTerminal::Escribir(const std::string& pLinea) {
  std::string lVisible = Visible(pLinea);
  if (const int lAncho = ColumnasTerminal(FSalida); lAncho > 1)
    lVisible = std::string(Recortar(lVisible, size_t(lAncho - 1)));
  const std::string lTexto = "\r" + lVisible + "\033[K";
  std::fputs(lTexto.c_str(), FSalida);
  std::fflush(FSalida);
  FLineaAbierta = true;
}

void TProgresoTerminal::TerminarLinea() {
  if (FLineaAbierta) std::fputc('\n', FSalida);
  std::fflush(FSalida);
  FLineaAbierta = false;
}

}  // namespace znm
