#include "dataset/ServidorRemoto.h"

#include <utility>

#include "dataset/DataErrors.h"
#include "dataset/ServidorMotor.h"
#include "runtime/Text.h"

namespace znm {

TFormaValor FormaDe(const TParam& pParam, std::string_view pDataSet) {
  switch (pParam.Value().Tipo()) {
    case TTipoValor::Empty:
    case TTipoValor::Null: return TFormaValor::Nulo;
    case TTipoValor::Int8:
    case TTipoValor::Int16:
    case TTipoValor::Int32:
    case TTipoValor::Int64:
    case TTipoValor::UInt8:
    case TTipoValor::UInt16:
    case TTipoValor::UInt32:
    case TTipoValor::UInt64:
    case TTipoValor::Boolean: return TFormaValor::Entero;
    case TTipoValor::Single:
    case TTipoValor::Double:
    case TTipoValor::Currency: return TFormaValor::Real;
    case TTipoValor::Date: return TFormaValor::Fecha;
    case TTipoValor::Text: return TFormaValor::Texto;
    case TTipoValor::Other: break;
  }
  ErrorDeMotor(pDataSet,
               "el parámetro \"" + pParam.Name() + "\" tiene un valor de un tipo que no se puede enviar al servidor");
}

void ErrorDeMotor(std::string_view pDataSet, std::string_view pMensaje) {
  std::string lTexto(pDataSet);
  lTexto.append(": ").append(pMensaje);
  throw EDatabaseError(lTexto);
}

TServidorMotor::TServidorMotor(std::vector<std::string> pProveedores) : FProveedores(std::move(pProveedores)) {}

void TServidorMotor::Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  bool lConocido = false;
  for (const std::string& lProveedor : FProveedores)
    lConocido = lConocido || SameText(lProveedor, pSolicitud.Proveedor);
  if (!lConocido)
    ErrorDeMotor(pSolicitud.DataSet,
                 "el proveedor \"" + std::string(pSolicitud.Proveedor) + "\" no existe en el servidor de aplicaciones");
  EjecutarComando(pSolicitud, Traducir(pSolicitud), pDestino);
}

const TComandoMotor& TServidorMotor::Traducir(const TSolicitud& pSolicitud) {
  TTraduccion* lTraduccion = FTraducciones.Buscar(pSolicitud.Comando);
  if (lTraduccion == nullptr) {
    TTraduccion lNueva;
    std::string& lTexto = lNueva.Comando.Texto;
    size_t lDesde = 0;
    for (TMarcador& lMarcador : BuscarMarcadores(pSolicitud.Comando)) {
      size_t lNumero = 0;
      while (lNumero < lNueva.Marcadores.size() && !SameText(lNueva.Marcadores[lNumero], lMarcador.Nombre)) ++lNumero;
      lTexto.append(pSolicitud.Comando.substr(lDesde, lMarcador.Posicion - lDesde));
      lTexto.push_back(PrefijoMarcador());
      lTexto.append(std::to_string(lNumero + 1));
      lDesde = lMarcador.Posicion + lMarcador.Longitud;
      if (lNumero == lNueva.Marcadores.size()) lNueva.Marcadores.push_back(std::move(lMarcador.Nombre));
    }
    lTexto.append(pSolicitud.Comando.substr(lDesde));
    lTraduccion = &FTraducciones.Guardar(pSolicitud.Comando, std::move(lNueva));
  }
  // The parameters are those of this request: the same text may come from another dataset.
  std::vector<const TParam*>& lParametros = lTraduccion->Comando.Parametros;
  lParametros.clear();
  for (const std::string& lNombre : lTraduccion->Marcadores) {
    const TParam* lParam = pSolicitud.Params.FindParam(lNombre);
    if (lParam == nullptr)
      ErrorDeMotor(pSolicitud.DataSet, "el marcador \":" + lNombre + "\" no tiene un parámetro con ese nombre");
    lParametros.push_back(lParam);
  }
  return lTraduccion->Comando;
}

std::unique_ptr<TServidorRemoto> CrearServidor(const TConfiguracionConexion& pConfig,
                                               std::vector<std::string> pProveedores) {
  if (SameText(pConfig.Protocolo, "sqlite")) return CrearServidorSqlite(pConfig, std::move(pProveedores));
  if (SameText(pConfig.Protocolo, "postgresql")) return CrearServidorPostgres(pConfig, std::move(pProveedores));
  throw EDatabaseError("Protocolo de conexión no soportado: \"" + pConfig.Protocolo + "\"");
}

}  // namespace znm
