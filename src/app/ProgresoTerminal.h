#pragma once
// The progress window of the command line: one line on standard error, redrawn in
// place a few times a second and cut to the terminal's width, and Ctrl-C as the
// "Detener Proceso" button. Before the walk it shows the loading of the rows.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

#include "progress/UINFOP50.h"

namespace znm {

class TProgresoTerminal : public TVistaInfoP50 {
 public:
  // pDibujar: whether to draw at all (standard error is a terminal).
  TProgresoTerminal(std::FILE* pSalida, bool pDibujar);

  void Mostrar(TFrmInfoP50& pFrm) override;
  void Ocultar(TFrmInfoP50& pFrm) override;
  void Repintar(TFrmInfoP50& pFrm, TEtiquetaInfoP50 pEtiqueta) override;
  void ProcesarMensajes(TFrmInfoP50& pFrm) override;

  // pFilas of the payroll rows fetched so far; drawn a few times a second.
  void Cargando(int64_t pFilas);
  // Ends the loading line.
  void CargaTerminada();

 private:
  bool Toca();
  void Dibujar(TFrmInfoP50& pFrm);
  void Escribir(const std::string& pLinea);
  void TerminarLinea();

  std::FILE* FSalida;
  bool FDibujar;
  bool FVisible = false;
  bool FLineaAbierta = false;
  std::chrono::steady_clock::time_point FInicio;
  std::chrono::steady_clock::time_point FUltimoDibujo;
};

}  // namespace znm
