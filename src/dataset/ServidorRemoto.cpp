#include "dataset/RemoteServer.h"

#include <utility>

#include "dataset/DataErrors.h"
#include "dataset/ServidorMotor.h"
#include "runtime/Text.h"

namespace znm {

TComandoMotor TraducirComando(const TSolicitud& pSolicitud, char pPrefijo) {
  TComandoMotor lComando;
  std::vector<std::string_view> lNombres;  // distinct marker names, numbered from 1
  size_t lDesde = 0;
  for (const TMarcador& lMarcador : BuscarMarcadores(pSolicitud.Comando)) {
    size_t lNumero = 0;
    while (lNumero < lNombres.size() && !SameText(lNombres[lNumero], lMarcador.Name)) ++lNumero;
    if (lNumero == lNombres.size()) {
      const TParam* lParam = pSolicitud.Params.FindParam(lMarcador.Name);
      if (lParam == nullptr)
        ErrorDeMotor(pSolicitud.DataSet,
                     "el marcador \":" + lMarcador.Name + "\" no tiene un parámetro con ese nombre");
      lNombres.push_back(lParam->Name());
      lComando.Parametros.push_back(lParam);
    }
    lComando.Texto.append(pSolicitud.Comando.substr(lDesde, lMarcador.Offset - lDesde));
    lComando.Texto.push_back(pPrefijo);
    lComando.Texto.append(std::to_string(lNumero + 1));
    lDesde = lMarcador.Offset + lMarcador.Length;
  }
  lComando.Texto.append(pSolicitud.Comando.substr(lDesde));
  return lComando;
}

TFormaValor FormaDe(const TParam& pParam, std::string_view pDataSet) {
  switch (pParam.Value().Kind()) {
    case TKindValor::Empty:
    case TKindValor::Null:
      return TFormaValor::Nulo;
    case TKindValor::Int8:
    case TKindValor::Int16:
    case TKindValor::Int32:
    case TKindValor::Int64:
    case TKindValor::UInt8:
    case TKindValor::UInt16:
    case TKindValor::UInt32:
    case TKindValor::UInt64:
    case TKindValor::Boolean:
      return TFormaValor::Entero;
    case TKindValor::Single:
    case TKindValor::Double:
    case TKindValor::Currency:
      return TFormaValor::Real;
    case TKindValor::Date:
      return TFormaValor::Fecha;
    case TKindValor::Text:
      return TFormaValor::Texto;
    case TKindValor::Other:
      break;
  }
  ErrorDeMotor(pDataSet, "el parámetro \"" + pParam.Name() +
                             "\" tiene un valor de un tipo que no se puede enviar al servidor");
}

void ErrorDeMotor(std::string_view pDataSet, std::string_view pMensaje) {
  std::string lTexto(pDataSet);
  lTexto.append(": ").append(pMensaje);
  throw EDatabaseError(lTexto);
}

TServidorMotor::TServidorMotor(std::vector<std::string> pProveedores)
    : FProveedores(std::move(pProveedores)) {}

void TServidorMotor::Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  bool lConocido = false;
  for (const std::string& lProveedor : FProveedores)
    lConocido = lConocido || SameText(lProveedor, pSolicitud.Proveedor);
  if (!lConocido)
    ErrorDeMotor(pSolicitud.DataSet, "el proveedor \"" + std::string(pSolicitud.Proveedor) +
                                         "\" no existe en el servidor de aplicaciones");
  EjecutarComando(pSolicitud, TraducirComando(pSolicitud, PrefijoMarcador()), pDestino);
}

std::unique_ptr<TServidorRemoto> CrearServidor(const TConfiguracionConexion& pConfig,
                                               std::vector<std::string> pProveedores) {
  if (SameText(pConfig.Protocolo, "sqlite"))
    return CrearServidorSqlite(pConfig, std::move(pProveedores));
  if (SameText(pConfig.Protocolo, "postgresql"))
    return CrearServidorPostgres(pConfig, std::move(pProveedores));
  throw EDatabaseError("Protocolo de conexión no soportado: \"" + pConfig.Protocolo + "\"");
}

}  // namespace znm
