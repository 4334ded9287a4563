#pragma once
// The progress window of the command line: one line on standard error, redrawn in
// place a few times a second and cut to the terminal's width, and Ctrl-C as the
// "Detener Proceso" button. Before the walk the same line shows the loading of the rows.
//
// One TProgresoTerminal lives as long as the command: it is the application's
// message pump, where a TERM or HUP ends the walk as an error. Each generation's
// window makes its own view through CrearVista; the view ends its line when the
// window is hidden.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "progress/LogicaProgreso.h"

namespace znm {

class TProgresoTerminal {
 public:
  // pDibujar: whether to draw at all (standard error is a terminal).
  TProgresoTerminal(std::FILE* pSalida, bool pDibujar);
  ~TProgresoTerminal();
  TProgresoTerminal(const TProgresoTerminal&) = delete;
  TProgresoTerminal& operator=(const TProgresoTerminal&) = delete;

  std::unique_ptr<TVistaProgreso> CrearVista(TLogicaProgreso& pFrm);

  // pFilas of the payroll rows fetched so far; drawn a few times a second.
  void Cargando(int64_t pFilas);
  // Clears the loading line.
  void CargaTerminada();

 private:
  class TVista;

  void ProcesarMensajes();
  bool Toca() const;
  void Escribir(const std::string& pLinea);
  void TerminarLinea();

  std::FILE* FSalida;
  bool FDibujar;
  bool FLineaAbierta = false;
  std::chrono::steady_clock::time_point FUltimoDibujo;
  TVista* FVista = nullptr;  // the view of the window that exists, if any
};

}  // namespace znm
