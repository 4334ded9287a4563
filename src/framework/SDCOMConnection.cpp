/*
 * Forwards dataset requests to a server object that is created on first need and then kept.
 * Opening a cursor and starting a snapshot may create it; finishing a snapshot and interrupting
 * act only on one that exists.
 */
#include "framework/SDCOMConnection.h"

#include "dataset/DataErrors.h"
#include "framework/Sesion.h"

namespace znm {

const std::vector<std::string>& ProveedoresDelServidor(const std::string& pServerName) {
  static const std::vector<std::string> lZNmRplnsDmr = {
      "DtsPNomina",  "DtsPNmContr",  "DtsPGnEmpre", "DtsPNmConce", "DtsPBiCargo", "DtsPGnCCost",
      "DtsPNiveles", "DtsPNmGprot",  "DtsPNmPerio", "DtsPNmParco", "DtsPNmEntid", "DtsPNmEntid2",
      "DtsPNmCuent", "DtsPNmCuent2", "DtsPBiEmple", "DtsPError",
  };
  if (pServerName == "ZNmRplns.ZNmRplnsDmr") return lZNmRplnsDmr;
  throw EDatabaseError("El servidor de aplicaciones «" + pServerName + "» no está registrado");
}

TServidorRemoto& TSDCOMConnection::Servidor() {
  if (!FServidor) {
    TConfiguracionConexion lConfig{gStProtocolo, gStAliasCnx, gStParSrv, gStParUsu, gStParPas};
    // The globals and ServerName are read only here, so later changes to them have no effect on
    // this connection. If either call throws, FServidor stays empty and the next request tries
    // again.
    FServidor = CrearServidor(lConfig, ProveedoresDelServidor(ServerName));
  }
  return *FServidor;
}

std::unique_ptr<TCursorRemoto> TSDCOMConnection::Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  return Servidor().Abrir(pSolicitud, pDestino);
}

void TSDCOMConnection::IniciarInstantanea() { Servidor().IniciarInstantanea(); }

void TSDCOMConnection::FinalizarInstantanea() noexcept {
  // Going through Servidor() could create a server just to end nothing, and an exception from it
  // would terminate the program in a noexcept method.
  if (FServidor) FServidor->FinalizarInstantanea();
}

void TSDCOMConnection::Interrumpir() noexcept {
  if (FServidor) FServidor->Interrumpir();
}

}  // namespace znm
