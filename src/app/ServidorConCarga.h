#pragma once
// The connection as the command line hands it to the data module: every request, the
// snapshot and the stop go through unchanged. While QryNomina waits for its rows the
// terminal says so, and a signal ends that request at once: all of them, counted as
// they arrive, when they load at once; the first ones when the walk reads them as the
// server returns them, after which Ctrl-C lets the employee at hand finish.

#include <cstdint>
#include <memory>

#include "app/ProgresoTerminal.h"
#include "dataset/ServidorRemoto.h"

namespace znm {

class TServidorConCarga : public TServidorRemoto {
 public:
  TServidorConCarga(TServidorRemoto& pServidor, TProgresoTerminal& pProgreso);

  void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override;
  std::unique_ptr<TCursorRemoto> Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override;
  void IniciarInstantanea() override { FServidor.IniciarInstantanea(); }
  void FinalizarInstantanea() noexcept override { FServidor.FinalizarInstantanea(); }
  void Interrumpir() noexcept override { FServidor.Interrumpir(); }

 private:
  class TCarga;

  TServidorRemoto& FServidor;
  TProgresoTerminal& FProgreso;
};

}  // namespace znm
