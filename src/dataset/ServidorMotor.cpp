/*
 * Takes a dataset's request as far as an engine's cursor and keeps the state that outlives a
 * single request. Opening checks the provider, that no other cursor is active and that no stop is
 * pending, then translates the command text, or takes it from the cache, and hands it to the
 * engine's own AbrirComando. The cursor that comes back is wrapped so that the server knows which
 * one is active. That registration, the snapshot depth and the stop flag are shared by opening,
 * reading, interrupting and ending a snapshot.
 */
#include "dataset/ServidorMotor.h"

#include <mutex>
#include <utility>

#include "dataset/DataErrors.h"
#include "runtime/Text.h"

namespace znm {

// Empty and null values share one form, and booleans travel as integers. A kind that leaves the
// switch without returning ends in the error below it.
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
               "el parámetro «" + pParam.Name() + "» tiene un valor de un tipo que no se puede enviar al servidor");
}

void ErrorDeMotor(std::string_view pDataSet, std::string_view pMensaje) {
  std::string lTexto(pMensaje);
  // Only an unaccented first letter is raised: "el proveedor" becomes "El proveedor", while a text
  // that begins with any other byte stays as it is.
  if (!lTexto.empty() && lTexto[0] >= 'a' && lTexto[0] <= 'z') lTexto[0] = char(lTexto[0] - 'a' + 'A');
  throw EDatabaseError(lTexto, std::string(pDataSet));
}

void Cancelado(std::string_view pDataSet) {
  throw ECancelado("La lectura de la base de datos se canceló", std::string(pDataSet));
}

// The engine's cursor while it has rows to give: the stop that ends it, the server's
// record of it, and the snapshot that may end it first. A forward-only dataset reads
// it from a thread of its own, so the snapshot's end waits for a read in course.
class TServidorMotor::TCursorMotor final : public TCursorRemoto {
 public:
  TCursorMotor(TServidorMotor& pServidor, std::unique_ptr<TCursorRemoto> pCursor, std::string_view pDataSet)
      : FServidor(pServidor), FCursor(std::move(pCursor)), FDataSet(pDataSet) {
    // Runs once the engine's cursor exists, so an opening that fails leaves no cursor registered.
    FServidor.FCursor = this;
  }
  ~TCursorMotor() override { Soltar(); }
  TCursorMotor(const TCursorMotor&) = delete;
  TCursorMotor& operator=(const TCursorMotor&) = delete;

  bool Leer(size_t pMaximo) override {
    const std::lock_guard lCerrojo(FMutex);
    // The engine's cursor is gone after the last row, an error or the snapshot's end, so a further
    // read raises this error instead of returning false.
    if (!FCursor) ErrorDeMotor(FDataSet, "la lectura de la base de datos terminó antes de dar todas sus filas");
    try {
      if (FCursor->Leer(pMaximo)) return true;
    } catch (const ECancelado&) {
      Terminar();
      FServidor.AlCancelar();
      throw;
    } catch (...) {
      Terminar();
      throw;
    }
    Terminar();
    return false;
  }

  void Soltar() noexcept {
    const std::lock_guard lCerrojo(FMutex);
    Terminar();
  }

 private:
  // Both callers hold FMutex. Repeating it does no harm: the second time there is nothing to free.
  void Terminar() noexcept {
    // The engine's cursor is destroyed before the registration is cleared, because Abrir accepts a
    // new request as soon as FCursor is null.
    FCursor.reset();
    TCursorMotor* lEste = this;
    // Clears the registration only if it is still this cursor's; a finished wrapper destroyed late
    // must not unregister the cursor opened after it.
    FServidor.FCursor.compare_exchange_strong(lEste, nullptr);
  }

  TServidorMotor& FServidor;
  std::mutex FMutex;
  std::unique_ptr<TCursorRemoto> FCursor;
  std::string FDataSet;
};

TServidorMotor::TServidorMotor(std::vector<std::string> pProveedores) : FProveedores(std::move(pProveedores)) {}

void TServidorMotor::FinalizarInstantanea() noexcept {
  // Snapshots nest: with a depth of 2 the first call only lowers it to 1, and the second does the
  // work. A call at depth 0 is ignored.
  if (FNivelesInstantanea == 0 || --FNivelesInstantanea > 0) return;
  if (TCursorMotor* lCursor = FCursor.load()) lCursor->Soltar();
  TerminarTransaccion();
  FInterrumpido.store(false);
}

void TServidorMotor::Interrumpir() noexcept {
  // The flag goes first, so that a request with no statement running yet still finds the stop when
  // it checks.
  FInterrumpido.store(true);
  CancelarSentencia();
}

// Outside a snapshot the stop ends with the request it stopped.
void TServidorMotor::AlCancelar() noexcept {
  // Inside a snapshot the flag stays set, so its later requests are cancelled too until
  // FinalizarInstantanea clears it.
  if (!EnInstantanea()) FInterrumpido.store(false);
}

std::unique_ptr<TCursorRemoto> TServidorMotor::Abrir(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) {
  bool lConocido = false;
  for (const std::string& lProveedor : FProveedores)
    lConocido = lConocido || SameText(lProveedor, pSolicitud.Proveedor);
  if (!lConocido)
    ErrorDeMotor(pSolicitud.DataSet,
                 "el proveedor «" + std::string(pSolicitud.Proveedor) + "» no existe en el servidor de aplicaciones");
  if (FCursor)
    ErrorDeMotor(pSolicitud.DataSet, "otra lectura de la base de datos está en curso y debe terminar antes de esta");
  try {
    if (Interrumpido()) Cancelado(pSolicitud.DataSet);
    return std::make_unique<TCursorMotor>(*this, AbrirComando(pSolicitud, Traducir(pSolicitud), pDestino),
                                          pSolicitud.DataSet);
  } catch (const ECancelado&) {
    // Covers a stop met while opening, when no wrapper exists yet to do this; later ones are
    // handled in Leer.
    AlCancelar();
    throw;
  }
}

// The result lives in the cache and its parameter list is refilled on each use, so it must be used
// up before the next call.
const TComandoMotor& TServidorMotor::Traducir(const TSolicitud& pSolicitud) {
  TTraduccion* lTraduccion = FTraducciones.Buscar(pSolicitud.Comando);
  if (lTraduccion == nullptr) {
    TTraduccion lNueva = TraducirMarcadores(pSolicitud.Comando, PrefijoMarcador());
    lNueva.Comando.Texto = TextoDelMotor(std::move(lNueva.Comando.Texto));
    lTraduccion = &FTraducciones.Guardar(pSolicitud.Comando, std::move(lNueva));
  }
  // The parameters are those of this request: the same text may come from another dataset.
  BuscarParametros(lTraduccion->Marcadores, pSolicitud.Params, pSolicitud.DataSet, lTraduccion->Comando.Parametros);
  return lTraduccion->Comando;
}

// With prefix '$', "a = :X and b = :Y or c = :X" becomes "a = $1 and b = $2 or c = $1", and
// Marcadores holds X and Y.
TTraduccion TraducirMarcadores(std::string_view pComando, char pPrefijo) {
  TTraduccion lTraduccion;
  std::string& lTexto = lTraduccion.Comando.Texto;
  size_t lDesde = 0;
  for (TMarcador& lMarcador : BuscarMarcadores(pComando)) {
    size_t lNumero = 0;
    while (lNumero < lTraduccion.Marcadores.size() && !SameText(lTraduccion.Marcadores[lNumero], lMarcador.Nombre))
      ++lNumero;
    lTexto.append(pComando.substr(lDesde, lMarcador.Posicion - lDesde));
    lTexto.push_back(pPrefijo);
    lTexto.append(std::to_string(lNumero + 1));
    lDesde = lMarcador.Posicion + lMarcador.Longitud;
    // The name is moved out last, after the search has compared it; a number equal to the list's
    // size means it was not there yet.
    if (lNumero == lTraduccion.Marcadores.size()) lTraduccion.Marcadores.push_back(std::move(lMarcador.Nombre));
  }
  lTexto.append(pComando.substr(lDesde));
  return lTraduccion;
}

void BuscarParametros(const std::vector<std::string>& pMarcadores, const TParams& pParams, std::string_view pDataSet,
                      std::vector<const TParam*>& pParametros) {
  // The list may still hold the pointers of an earlier request, or part of them if a marker then
  // lacked its parameter.
  pParametros.clear();
  for (const std::string& lNombre : pMarcadores) {
    const TParam* lParam = pParams.FindParam(lNombre);
    if (lParam == nullptr)
      ErrorDeMotor(pDataSet, "el marcador «:" + lNombre + "» no tiene un parámetro con ese nombre");
    pParametros.push_back(lParam);
  }
}

std::unique_ptr<TServidorRemoto> CrearServidor(const TConfiguracionConexion& pConfig,
                                               std::vector<std::string> pProveedores) {
  if (SameText(pConfig.Protocolo, "sqlite")) return CrearServidorSqlite(pConfig, std::move(pProveedores));
  if (SameText(pConfig.Protocolo, "postgresql")) return CrearServidorPostgres(pConfig, std::move(pProveedores));
  throw EDatabaseError("Protocolo de conexión no soportado: «" + pConfig.Protocolo + "»");
}

}  // namespace znm
