#pragma once
// The progress window of the command line: one line on standard error, redrawn a
// few times a second while the generation processes its pending messages, and
// Ctrl-C as the "Detener Proceso" button.

#include <chrono>
#include <cstdio>

#include "progress/UINFOP50.h"

namespace znm {

class TProgresoTerminal : public TVistaInfoP50 {
 public:
  // pDibujar: whether to draw at all (standard error is a terminal).
  TProgresoTerminal(std::FILE* pSalida, bool pDibujar);
  ~TProgresoTerminal() override;
  TProgresoTerminal(const TProgresoTerminal&) = delete;
  TProgresoTerminal& operator=(const TProgresoTerminal&) = delete;

  void Mostrar(TFrmInfoP50& pFrm) override;
  void Ocultar(TFrmInfoP50& pFrm) override;
  void Repintar(TFrmInfoP50& pFrm, TEtiquetaInfoP50 pEtiqueta) override;
  void ProcesarMensajes(TFrmInfoP50& pFrm) override;

  // A pending Ctrl-C, for the walk's own message processing.
  static bool InterrupcionPendiente();

 private:
  void Dibujar(TFrmInfoP50& pFrm);
  void Atender(TFrmInfoP50& pFrm);

  std::FILE* FSalida;
  bool FDibujar;
  bool FVisible = false;
  bool FLineaAbierta = false;
  std::chrono::steady_clock::time_point FInicio;
  std::chrono::steady_clock::time_point FUltimoDibujo;
};

}  // namespace znm
