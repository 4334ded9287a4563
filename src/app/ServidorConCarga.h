#pragma once
// The connection as the command line hands it to the data module: every request, the
// snapshot and the stop go through unchanged, and the rows of the payroll query are
// counted as they arrive, so the terminal can say how the loading goes.

#include <cstdint>
#include <functional>

#include "dataset/ServidorRemoto.h"

namespace znm {

class TServidorConCarga : public TServidorRemoto {
 public:
  // pAlCargar runs before the first row and after every row of QryNomina with the
  // rows so far.
  TServidorConCarga(TServidorRemoto& pServidor, std::function<void(int64_t)> pAlCargar);

  void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override;
  void IniciarInstantanea() override { FServidor.IniciarInstantanea(); }
  void FinalizarInstantanea() noexcept override { FServidor.FinalizarInstantanea(); }
  void Interrumpir() noexcept override { FServidor.Interrumpir(); }

 private:
  TServidorRemoto& FServidor;
  std::function<void(int64_t)> FAlCargar;
};

}  // namespace znm
