#include "dataset/RemoteServer.h"

#include <utility>

#include "dataset/DataErrors.h"
#include "dataset/ServidorMotor.h"
#include "runtime/Text.h"

namespace znm {

TFormaValor FormaDe(const TParam& pParam, std::string_view pDataSet) {
  switch (pParam.Value().Kind()) {
    case TKindValor::Empty:
    case TKindValor::Null: return TFormaValor::Nulo;
    case TKindValor::Int8:
    case TKindValor::Int16:
    case TKindValor::Int32:
    case TKindValor::Int64:
    case TKindValor::UInt8:
    case TKindValor::UInt16:
    case TKindValor::UInt32:
    case TKindValor::UInt64:
    case TKindValor::Boolean: return TFormaValor::Entero;
    case TKindValor::Single:
    case TKindValor::Double:
    case TKindValor::Currency: return TFormaValor::Real;
    case TKindValor::Date: return TFormaValor::Fecha;
    case TKindValor::Text: return TFormaValor::Texto;
    case TKindValor::Other: break;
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
  if (lTraduccion == nullptr)
    lTraduccion = &FTraducciones.Guardar(pSolicitud.Comando, TraducirMarcadores(pSolicitud.Comando, PrefijoMarcador()));
  // The parameters are those of this request: the same text may come from another dataset.
  BuscarParametros(lTraduccion->Marcadores, pSolicitud.Params, pSolicitud.DataSet, lTraduccion->Comando.Parametros);
  return lTraduccion->Comando;
}

TTraduccion TraducirMarcadores(std::string_view pComando, char pPrefijo) {
  TTraduccion lTraduccion;
  std::string& lTexto = lTraduccion.Comando.Texto;
  size_t lDesde = 0;
  for (TMarcador& lMarcador : BuscarMarcadores(pComando)) {
    size_t lNumero = 0;
    while (lNumero < lTraduccion.Marcadores.size() && !SameText(lTraduccion.Marcadores[lNumero], lMarcador.Name))
      ++lNumero;
    lTexto.append(pComando.substr(lDesde, lMarcador.Offset - lDesde));
    lTexto.push_back(pPrefijo);
    lTexto.append(std::to_string(lNumero + 1));
    lDesde = lMarcador.Offset + lMarcador.Length;
    if (lNumero == lTraduccion.Marcadores.size()) lTraduccion.Marcadores.push_back(std::move(lMarcador.Name));
  }
  lTexto.append(pComando.substr(lDesde));
  return lTraduccion;
}

void BuscarParametros(const std::vector<std::string>& pMarcadores, const TParams& pParams, std::string_view pDataSet,
                      std::vector<const TParam*>& pParametros) {
  pParametros.clear();
  for (const std::string& lNombre : pMarcadores) {
    const TParam* lParam = pParams.FindParam(lNombre);
    if (lParam == nullptr)
      ErrorDeMotor(pDataSet, "el marcador \":" + lNombre + "\" no tiene un parámetro con ese nombre");
    pParametros.push_back(lParam);
  }
}

std::unique_ptr<TServidorRemoto> CrearServidor(const TConfiguracionConexion& pConfig,
                                               std::vector<std::string> pProveedores) {
  if (SameText(pConfig.Protocolo, "sqlite")) return CrearServidorSqlite(pConfig, std::move(pProveedores));
  if (SameText(pConfig.Protocolo, "postgresql")) return CrearServidorPostgres(pConfig, std::move(pProveedores));
  throw EDatabaseError("Protocolo de conexión no soportado: \"" + pConfig.Protocolo + "\"");
}

}  // namespace znm
