#pragma once
// The connection to the application server. It serves the datasets whose
// RemoteServer it is, connecting on the first request from the session globals
// (protocol, alias, server, user, password) to the server object named by ServerName.

#include <memory>
#include <string>

#include "dataset/ServidorRemoto.h"

namespace znm {

class TSDCOMConnection : public TServidorRemoto {
 public:
  std::string ServerGUID;
  std::string ServerName;

  std::unique_ptr<TCursorRemoto> Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) override;
  void IniciarInstantanea() override;
  void FinalizarInstantanea() noexcept override;
  void Interrumpir() noexcept override;

 private:
  TServidorRemoto& Servidor();

  std::unique_ptr<TServidorRemoto> FServidor;
};

// The providers that the server object of that name offers; EDatabaseError for an
// unknown server name.
const std::vector<std::string>& ProveedoresDelServidor(const std::string& pServerName);

}  // namespace znm
