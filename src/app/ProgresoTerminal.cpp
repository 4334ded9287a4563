#include "app/ProgresoTerminal.h"

#include <csignal>
#include <string>

#include "framework/Ugnproce.h"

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

class TProgresoTerminal::TVista : public TVistaInfoP50 {
 public:
  TVista(TProgresoTerminal& pTerminal, TFrmInfoP50& pFrm) : FTerminal(pTerminal), FFrm(pFrm) {
    FTerminal.FVista = this;
  }
  ~TVista() override { FTerminal.FVista = nullptr; }

  void Mostrar(TFrmInfoP50&) override {
    if (!FVisible) FInicio = std::chrono::steady_clock::now();
    FVisible = true;
    Dibujar();
  }

  void Ocultar(TFrmInfoP50&) override {
    FVisible = false;
    if (FLineaAbierta) std::fputc('\n', FTerminal.FSalida);
    FLineaAbierta = false;
  }

  void Repintar(TFrmInfoP50&, TEtiquetaInfoP50 pEtiqueta) override {
    // The end of a run and a stop notice are drawn at once; the rest waits for the next tick.
    if (pEtiqueta == TEtiquetaInfoP50::Botones) Dibujar();
  }

  void Atender() {
    if (gInterrupcion && FFrm.ContinuarProceso() && FFrm.DetenerHabilitado()) {
      FFrm.BDetenerProcesoClick();
      Dibujar();
    }
    if (std::chrono::steady_clock::now() - FUltimoDibujo >= KIntervalo) Dibujar();
  }

 private:
  void Dibujar() {
    FUltimoDibujo = std::chrono::steady_clock::now();
    if (!FTerminal.FDibujar || !FVisible) return;
    const double lSegundos = std::chrono::duration<double>(FUltimoDibujo - FInicio).count();
    const double lPorSegundo = lSegundos > 0 ? FFrm.ItemActual() / lSegundos : 0;
    std::string lLinea = "\r\033[K" + FFrm.TextoItemActual() + "  " + FFrm.TextoTiempoTranscurrido() + "  " +
                         std::to_string(static_cast<long long>(lPorSegundo)) + " filas/s";
    if (FFrm.NumeroDeErroresProducidos() > 0) lLinea += "  errores: " + FFrm.TextoNumeroDeErroresProducidos();
    if (!FFrm.TextoMensajeDelProceso().empty()) lLinea += "  " + FFrm.TextoMensajeDelProceso();
    std::fputs(lLinea.c_str(), FTerminal.FSalida);
    std::fflush(FTerminal.FSalida);
    FLineaAbierta = true;
  }

  TProgresoTerminal& FTerminal;
  TFrmInfoP50& FFrm;
  bool FVisible = false;
  bool FLineaAbierta = false;
  std::chrono::steady_clock::time_point FInicio;
  std::chrono::steady_clock::time_point FUltimoDibujo;
};

TProgresoTerminal::TProgresoTerminal(std::FILE* pSalida, bool pDibujar) : FSalida(pSalida), FDibujar(pDibujar) {
  gInterrupcion = 0;
  struct sigaction lAccion {};
  lAccion.sa_handler = AlInterrumpir;
  sigemptyset(&lAccion.sa_mask);
  sigaction(SIGINT, &lAccion, &gAnterior);
  Application().OnProcesarMensajes = [this] { ProcesarMensajes(); };
}

TProgresoTerminal::~TProgresoTerminal() {
  Application().OnProcesarMensajes = nullptr;
  sigaction(SIGINT, &gAnterior, nullptr);
}

std::unique_ptr<TVistaInfoP50> TProgresoTerminal::CrearVista(TFrmInfoP50& pFrm) {
  return std::make_unique<TVista>(*this, pFrm);
}

void TProgresoTerminal::ProcesarMensajes() {
  if (FVista) FVista->Atender();
}

}  // namespace znm
