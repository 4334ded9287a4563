#pragma once
// The progress window of the command line: one line on standard error, redrawn a
// few times a second while the generation processes its pending messages, and
// Ctrl-C as the "Detener Proceso" button.
//
// One TProgresoTerminal lives as long as the command: it handles Ctrl-C and is the
// application's message pump. Each generation's window makes its own view through
// CrearVista; the view ends its line when the window is hidden.

#include <chrono>
#include <cstdio>
#include <memory>

#include "progress/UINFOP50.h"

namespace znm {

class TProgresoTerminal {
 public:
  // pDibujar: whether to draw at all (standard error is a terminal).
  TProgresoTerminal(std::FILE* pSalida, bool pDibujar);
  ~TProgresoTerminal();
  TProgresoTerminal(const TProgresoTerminal&) = delete;
  TProgresoTerminal& operator=(const TProgresoTerminal&) = delete;

  std::unique_ptr<TVistaInfoP50> CrearVista(TFrmInfoP50& pFrm);

 private:
  class TVista;

  void ProcesarMensajes();

  std::FILE* FSalida;
  bool FDibujar;
  TVista* FVista = nullptr;  // the view of the window that exists, if any
};

}  // namespace znm
