#include <libpq-fe.h>

#include <atomic>
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dataset/FechasLeidas.h"
#include "dataset/ParametrosPostgres.h"
#include "dataset/ServidorMotor.h"
#include "runtime/Text.h"

namespace znm {
namespace {

// Type identifiers of the built-in types, fixed by the server's catalog.
enum : Oid {
  OidBool = 16,
  OidBytea = 17,
  OidName = 19,
  OidInt8 = 20,
  OidInt2 = 21,
  OidInt4 = 23,
  OidText = 25,
  OidOid = 26,
  OidFloat4 = 700,
  OidFloat8 = 701,
  OidBpchar = 1042,
  OidVarchar = 1043,
  OidDate = 1082,
  OidTimestamp = 1114,
  OidTimestampTz = 1184,
  OidNumeric = 1700,
};

struct TLiberarResultado {
  void operator()(PGresult* pResultado) const { PQclear(pResultado); }
};
using TResultado = std::unique_ptr<PGresult, TLiberarResultado>;

void IgnorarAviso(void*, const char*) {}

// How the text of a cell becomes a value, decided once per column.
enum class TLectura { Entero, Logico, Real, Texto, Fecha, Bytes };

struct TColumnaLeida {
  TColumnaServidor Columna;
  TLectura Lectura;
};

TColumnaLeida Describir(const PGresult* pResultado, int pIndice) {
  TColumnaLeida lLeida{{PQfname(pResultado, pIndice), TTipoColumna::Texto, 0, false}, TLectura::Texto};
  TColumnaServidor& lColumna = lLeida.Columna;
  int lModificador = PQfmod(pResultado, pIndice);
  int lLongitud = lModificador >= 4 ? lModificador - 4 : 0;
  switch (PQftype(pResultado, pIndice)) {
    case OidInt2:
    case OidInt4:
    case OidInt8:
    case OidOid:
      lColumna.Tipo = TTipoColumna::Entero;
      lLeida.Lectura = TLectura::Entero;
      break;
    case OidBool:
      lColumna.Tipo = TTipoColumna::Entero;
      lLeida.Lectura = TLectura::Logico;
      break;
    case OidFloat4:
    case OidFloat8:
    case OidNumeric:
      lColumna.Tipo = TTipoColumna::Real;
      lLeida.Lectura = TLectura::Real;
      break;
    case OidBpchar:
      lColumna.Tamano = lLongitud;
      lColumna.Fijo = lLongitud > 0;
      break;
    case OidVarchar:
    case OidText:
    case OidName: lColumna.Tamano = lLongitud; break;
    case OidDate:
    case OidTimestamp:
    case OidTimestampTz:
      lColumna.Tipo = TTipoColumna::FechaHora;
      lLeida.Lectura = TLectura::Fecha;
      break;
    case OidBytea:
      lColumna.Tipo = TTipoColumna::Bytes;
      lLeida.Lectura = TLectura::Bytes;
      break;
    default: break;
  }
  return lLeida;
}

int ValorHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parameter values as the texts sent apart from the command, untyped, so that the
// server types each one from its place in the statement.
class TValoresEnviados {
 public:
  TValoresEnviados(std::string_view pDataSet, const TComandoMotor& pComando)
      : FTextos(pComando.Parametros.size()), FPunteros(pComando.Parametros.size()) {
    for (size_t i = 0; i < FTextos.size(); ++i) {
      const TParam& lParam = *pComando.Parametros[i];
      switch (FormaDe(lParam, pDataSet)) {
        case TFormaValor::Nulo: continue;
        case TFormaValor::Entero: FTextos[i] = std::to_string(lParam.Value().ComoEntero()); break;
        case TFormaValor::Real: FTextos[i] = TextoReal(lParam.Value().ComoReal()); break;
        case TFormaValor::Texto: FTextos[i] = lParam.Value().ComoTexto(); break;
        case TFormaValor::Fecha: FTextos[i] = DateTimeToSqlText(lParam.Value().ComoReal()); break;
      }
      FPunteros[i] = FTextos[i].c_str();
    }
  }
  int Cantidad() const { return int(FPunteros.size()); }
  const char* const* Valores() const { return FPunteros.data(); }

 private:
  // The shortest text that reads back as the same number; a whole number has no
  // decimals, so it also serves an integer column.
  static std::string TextoReal(double pValor) {
    char lTexto[32];
    auto [lFin, lError] = std::to_chars(lTexto, lTexto + sizeof lTexto, pValor);
    return std::string(lTexto, lFin);
  }

  std::vector<std::string> FTextos;
  std::vector<const char*> FPunteros;  // null for a null value
};

// A piece of a statement outside every parenthesis: a word, a comma, or anything else
// (a quoted text or name, a parenthesized group, an operator) as one piece. Comments
// are no pieces.
struct TPieza {
  size_t Inicio, Fin;
  enum TClase { Palabra, Coma, Otra } Clase;
};

bool LetraDePalabra(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Where the quoted text or name that opens at pInicio ends; a doubled quote stays inside.
size_t FinDeCita(std::string_view s, size_t pInicio) {
  const char lComilla = s[pInicio];
  size_t i = pInicio + 1;
  while (i < s.size()) {
    if (s[i] != lComilla) {
      ++i;
    } else if (i + 1 < s.size() && s[i + 1] == lComilla) {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return s.size();
}

// Past a comment that opens at i, or i itself when none does.
size_t TrasComentario(std::string_view s, size_t i) {
  if (s.substr(i, 2) == "--") {
    const size_t lFin = s.find('\n', i);
    return lFin == std::string_view::npos ? s.size() : lFin + 1;
  }
  if (s.substr(i, 2) == "/*") {
    const size_t lFin = s.find("*/", i + 2);
    return lFin == std::string_view::npos ? s.size() : lFin + 2;
  }
  return i;
}

std::vector<TPieza> PiezasExteriores(std::string_view s) {
  std::vector<TPieza> lPiezas;
  size_t i = 0;
  int lNivel = 0;
  size_t lInicioGrupo = 0;
  while (i < s.size()) {
    if (const size_t lTras = TrasComentario(s, i); lTras != i) {
      i = lTras;
      continue;
    }
    const char c = s[i];
    size_t lFin = i + 1;
    if (c == '\'' || c == '"') {
      lFin = FinDeCita(s, i);
    } else if (LetraDePalabra(c)) {
      while (lFin < s.size() && LetraDePalabra(s[lFin])) ++lFin;
    }
    if (c == '(') {
      if (lNivel++ == 0) lInicioGrupo = i;
    } else if (c == ')' && lNivel > 0) {
      if (--lNivel == 0) lPiezas.push_back({lInicioGrupo, lFin, TPieza::Otra});
    } else if (lNivel == 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      const TPieza::TClase lClase = LetraDePalabra(c) ? TPieza::Palabra : c == ',' ? TPieza::Coma : TPieza::Otra;
      lPiezas.push_back({i, lFin, lClase});
    }
    i = lFin;
  }
  return lPiezas;
}

class TServidorPostgres final : public TServidorMotor {
 public:
  TServidorPostgres(TConfiguracionConexion pConfig, std::vector<std::string> pProveedores)
      : TServidorMotor(std::move(pProveedores)), FConfig(std::move(pConfig)) {}
  ~TServidorPostgres() override { Desconectar(); }
  TServidorPostgres(const TServidorPostgres&) = delete;
  TServidorPostgres& operator=(const TServidorPostgres&) = delete;

 protected:
  char PrefijoMarcador() const override { return '$'; }
  std::string TextoDelMotor(std::string pTexto) const override { return NulosComoSqlite(pTexto); }

  std::unique_ptr<TCursorRemoto> AbrirComando(const TSolicitud& pSolicitud, const TComandoMotor& pComando,
                                              TDestinoFilas& pDestino) override {
    std::string_view lDataSet = pSolicitud.DataSet;
    if (FTransaccion == TTransaccionInstantanea::Fallida)
      ErrorDeMotor(lDataSet, "la lectura de la base de datos no puede seguir después de un error anterior");
    Conectar(lDataSet);
    const TValoresEnviados lValores(lDataSet, pComando);
    return std::make_unique<TCursorPostgres>(*this, lDataSet, pComando.Texto, lValores, pDestino);
  }

  void TerminarTransaccion() noexcept override {
    if (FTransaccion == TTransaccionInstantanea::Abierta && FConexion) {
      PQclear(PQexec(FConexion.get(), "ROLLBACK"));
      if (PQtransactionStatus(FConexion.get()) != PQTRANS_IDLE) Desconectar();
    }
    FTransaccion = TTransaccionInstantanea::Ninguna;
  }

  void CancelarSentencia() noexcept override {
    if (PGcancel* lCancelar = FCancelar.load()) {
      char lError[256];
      PQcancel(lCancelar, lError, sizeof lError);
    }
  }

 private:
  enum class TTransaccionInstantanea { Ninguna, Abierta, Fallida };

  // What a failed request left: its SQLSTATE and the server's text (libpq's when none).
  struct TFallo {
    std::string Estado;
    std::string Texto;
  };

  // One statement's rows. It travels whole, unnamed, with its values: parsed, planned
  // for those values and run in one round trip, with nothing prepared that would need
  // another. In single-row mode each row goes to the reader as it arrives, while the
  // server still sends the next ones, so the client never holds the result twice.
  // Outside a snapshot the statement runs in a read-only transaction of its own,
  // whatever the session says: committed once every row has come, rolled back on any
  // other end. Inside one, an end that leaves the transaction aborted (an error, or a
  // cancel that stopped the statement) or lost with the connection ends the snapshot:
  // a new transaction would read another state.
  class TCursorPostgres final : public TCursorRemoto {
   public:
    TCursorPostgres(TServidorPostgres& pServidor, std::string_view pDataSet, const std::string& pTexto,
                    const TValoresEnviados& pValores, TDestinoFilas& pDestino)
        : FServidor(pServidor), FDataSet(pDataSet), FDestino(pDestino) {
      try {
        Enviar(pTexto, pValores);
        Avanzar(0);
      } catch (...) {
        Dejar();
        throw;
      }
    }
    ~TCursorPostgres() override {
      if (!FTerminado) Dejar();
    }
    TCursorPostgres(const TCursorPostgres&) = delete;
    TCursorPostgres& operator=(const TCursorPostgres&) = delete;

    bool Leer(size_t pMaximo) override {
      try {
        return Avanzar(pMaximo);
      } catch (...) {
        Dejar();
        throw;
      }
    }

   private:
    PGconn* Conexion() const { return FServidor.FConexion.get(); }

    void Enviar(const std::string& pTexto, const TValoresEnviados& pValores) {
      if (!FServidor.EnInstantanea()) {
        FServidor.Exigir(FDataSet, PQexec(Conexion(), "BEGIN READ ONLY"), PGRES_COMMAND_OK);
        FPropia = true;
      } else if (FServidor.FTransaccion == TTransaccionInstantanea::Ninguna) {
        FServidor.Exigir(FDataSet, PQexec(Conexion(), "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"),
                         PGRES_COMMAND_OK);
        FServidor.FTransaccion = TTransaccionInstantanea::Abierta;
      }
      if (!PQsendQueryParams(Conexion(), pTexto.c_str(), pValores.Cantidad(), nullptr, pValores.Valores(), nullptr,
                             nullptr, 0))
        FServidor.Fallo(FDataSet, FServidor.Captar(nullptr));
      FEnviada = true;
      PQsetSingleRowMode(Conexion());
      // A stop that came before the statement reached the server would miss it.
      if (FServidor.Interrumpido()) FServidor.CancelarSentencia();
    }

    // Reads results until pMaximo more rows have gone to the reader or the last one has
    // come; the columns go with the first result. True while rows may remain.
    bool Avanzar(size_t pMaximo) {
      size_t lEntregadas = 0;
      if (FPendiente) {
        if (pMaximo == 0) return true;
        FServidor.Entregar(FPendiente.get(), FDestino);
        FPendiente.reset();
        ++lEntregadas;
      }
      while (TResultado lResultado = TResultado(PQgetResult(Conexion()))) {
        switch (PQresultStatus(lResultado.get())) {
          case PGRES_SINGLE_TUPLE:
            if (FServidor.Interrumpido()) Cancelado(FDataSet);
            Describir(lResultado.get());
            if (lEntregadas == pMaximo) {
              FPendiente = std::move(lResultado);
              return true;
            }
            FServidor.Entregar(lResultado.get(), FDestino);
            ++lEntregadas;
            break;
          case PGRES_TUPLES_OK:
            if (FServidor.Interrumpido()) Cancelado(FDataSet);
            Describir(lResultado.get());
            break;
          case PGRES_COMMAND_OK: break;
          default:
            if (!FError) {
              if (FServidor.Interrumpido() && Estado(lResultado.get()) == "57014") Cancelado(FDataSet);
              FError = FServidor.Captar(lResultado.get());
            }
            break;
        }
      }
      FEnviada = false;
      if (FError) FServidor.Fallo(FDataSet, *FError);
      if (!FConColumnas) FDestino.Columnas({});
      FConColumnas = true;
      if (FPropia) {
        FServidor.Exigir(FDataSet, PQexec(Conexion(), "COMMIT"), PGRES_COMMAND_OK);
        FPropia = false;
      }
      FTerminado = true;
      return false;
    }

    void Describir(const PGresult* pResultado) {
      if (!FConColumnas) FServidor.Columnas(pResultado, FDestino);
      FConColumnas = true;
    }

    // An end before the last row: what the server still sends is cancelled and read
    // away, so that the connection serves the next request.
    void Dejar() noexcept {
      FTerminado = true;
      FPendiente.reset();
      PGconn* lConexion = Conexion();
      if (lConexion == nullptr) return;
      if (FEnviada) {
        FServidor.CancelarSentencia();
        while (PGresult* lResultado = PQgetResult(lConexion)) PQclear(lResultado);
        FEnviada = false;
      }
      if (FPropia) {
        if (PQtransactionStatus(lConexion) != PQTRANS_IDLE) PQclear(PQexec(lConexion, "ROLLBACK"));
        FPropia = false;
      } else if (FServidor.FTransaccion == TTransaccionInstantanea::Abierta &&
                 PQtransactionStatus(lConexion) != PQTRANS_INTRANS) {
        FServidor.TerminarTransaccion();
        FServidor.FTransaccion = TTransaccionInstantanea::Fallida;
      }
    }

    TServidorPostgres& FServidor;
    std::string FDataSet;
    TDestinoFilas& FDestino;
    TResultado FPendiente;  // a row read ahead, for the next Leer
    std::optional<TFallo> FError;
    bool FEnviada = false;  // results of the statement remain to be read
    bool FPropia = false;   // the statement's own transaction is open
    bool FConColumnas = false;
    bool FTerminado = false;
  };

  static std::string_view Estado(const PGresult* pResultado) {
    const char* lEstado = pResultado ? PQresultErrorField(pResultado, PG_DIAG_SQLSTATE) : nullptr;
    return lEstado ? lEstado : "";
  }

  void Conectar(std::string_view pDataSet) {
    if (FConexion && PQstatus(FConexion.get()) == CONNECTION_OK) return;
    Desconectar();
    TConexionPostgres lConexion = TomarConexionPostgres(FConfig.Alias, FConfig.Servidor, FConfig.Usuario);
    if (!lConexion || PQstatus(lConexion.get()) != CONNECTION_OK) lConexion = ConexionNueva(pDataSet);
    // Server notices would go to the standard error; the module writes nothing there.
    PQsetNoticeProcessor(lConexion.get(), IgnorarAviso, nullptr);
    // Made here, since PQgetCancel is not safe in a signal handler; it serves the
    // session's whole life.
    FCancelar.store(PQgetCancel(lConexion.get()));
    FConexion = std::move(lConexion);
  }

  TConexionPostgres ConexionNueva(std::string_view pDataSet) const {
    TParametrosPostgres lParametros(FConfig.Servidor, FConfig.Usuario, FConfig.Clave);
    PonerSesionDelMotor(lParametros);
    TConexionPostgres lConexion = lParametros.Conectar(FConfig.Alias);
    if (!lConexion) ErrorDeMotor(pDataSet, "no hay memoria para conectar con el servidor");
    if (PQstatus(lConexion.get()) != CONNECTION_OK)
      ErrorDeMotor(pDataSet, SinClave(lParametros.ExplicarFallo(lConexion.get(), FConfig.Alias)));
    return lConexion;
  }

  void Desconectar() noexcept {
    if (PGcancel* lCancelar = FCancelar.exchange(nullptr)) PQfreeCancel(lCancelar);
    FConexion.reset();
  }

  void Exigir(std::string_view pDataSet, PGresult* pResultado, ExecStatusType pEstado) {
    TResultado lResultado(pResultado);
    if (lResultado && PQresultStatus(lResultado.get()) == pEstado) return;
    Fallo(pDataSet, Captar(lResultado.get()));
  }

  TFallo Captar(const PGresult* pResultado) const {
    const char* lPrimario = pResultado ? PQresultErrorField(pResultado, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return {std::string(Estado(pResultado)), lPrimario ? lPrimario : PQerrorMessage(FConexion.get())};
  }

  [[noreturn]] void Fallo(std::string_view pDataSet, const TFallo& pFallo) {
    if (PQstatus(FConexion.get()) != CONNECTION_OK)
      ErrorDeMotor(pDataSet, SinClave("se perdió la conexión con el servidor PostgreSQL «" +
                                      ServidorPostgres(FConexion.get()) + "»." + DichoPorPostgres(pFallo.Texto)));
    if (pFallo.Estado == "55P03")
      ErrorDeMotor(pDataSet, "otra conexión tiene bloqueada una tabla de la consulta y no la liberó en 5 segundos");
    ErrorDeMotor(pDataSet, SinClave(MensajeFalloPostgres(pFallo.Estado, pFallo.Texto, UsuarioPostgres(FConexion.get()),
                                                         FConfig.Alias)));
  }

  // Only a connection setting quoted in a message can hold the password; the rest of
  // the text, a server's message above all, stays as it is.
  std::string SinClave(std::string_view pMensaje) const {
    std::string lTexto = Trim(pMensaje);
    static constexpr std::string_view KAjuste = "password=";
    for (size_t lPos = lTexto.find(KAjuste); lPos != std::string::npos; lPos = lTexto.find(KAjuste, lPos + 1)) {
      const size_t lValor = lPos + KAjuste.size();
      size_t lFin = lValor;
      if (lFin < lTexto.size() && lTexto[lFin] == '\'') {
        for (++lFin; lFin < lTexto.size() && lTexto[lFin] != '\''; ++lFin)
          if (lTexto[lFin] == '\\') ++lFin;
        lFin = std::min(lFin + 1, lTexto.size());
      } else {
        while (lFin < lTexto.size() && lTexto[lFin] != ' ' && lTexto[lFin] != '\n') ++lFin;
      }
      lTexto.replace(lValor, lFin - lValor, "***");
    }
    return lTexto;
  }

  void Columnas(const PGresult* pResultado, TDestinoFilas& pDestino) {
    std::vector<TColumnaServidor> lColumnas;
    FLecturas.clear();
    for (int i = 0; i < PQnfields(pResultado); ++i) {
      TColumnaLeida lLeida = Describir(pResultado, i);
      lColumnas.push_back(std::move(lLeida.Columna));
      FLecturas.push_back(lLeida.Lectura);
    }
    pDestino.Columnas(std::move(lColumnas));
    FUsadas.clear();
    for (int i = 0; i < int(FLecturas.size()); ++i) FUsadas.push_back(pDestino.Usada(i));
    FFechas.Columnas(FLecturas.size());
  }

  void Entregar(const PGresult* pResultado, TDestinoFilas& pDestino) {
    int lFilas = PQntuples(pResultado);
    int lColumnas = int(FLecturas.size());
    for (int lFila = 0; lFila < lFilas; ++lFila) {
      for (int i = 0; i < lColumnas; ++i) {
        if (!FUsadas[size_t(i)]) continue;
        if (PQgetisnull(pResultado, lFila, i))
          pDestino.Nulo(i);
        else
          EntregarCelda(i,
                        std::string_view(PQgetvalue(pResultado, lFila, i), size_t(PQgetlength(pResultado, lFila, i))),
                        pDestino);
      }
      pDestino.FinFila();
    }
  }

  // A text the reading does not understand (NaN of an integer, "infinity" of a date)
  // goes on as text, for the dataset to judge.
  void EntregarCelda(int pColumna, std::string_view pTexto, TDestinoFilas& pDestino) {
    const char* lFin = pTexto.data() + pTexto.size();
    switch (FLecturas[size_t(pColumna)]) {
      case TLectura::Entero: {
        int64_t lEntero = 0;
        auto lLeido = std::from_chars(pTexto.data(), lFin, lEntero);
        if (lLeido.ec == std::errc() && lLeido.ptr == lFin) return pDestino.Entero(pColumna, lEntero);
        break;
      }
      case TLectura::Logico: return pDestino.Entero(pColumna, pTexto == "t" ? 1 : 0);
      case TLectura::Real: {
        double lReal = 0;
        auto lLeido = std::from_chars(pTexto.data(), lFin, lReal);
        if (lLeido.ec == std::errc() && lLeido.ptr == lFin) return pDestino.Real(pColumna, lReal);
        break;
      }
      case TLectura::Fecha: {
        // A timestamptz carries its offset after the time; the wall time is what counts.
        size_t lZona = pTexto.find_first_of("+-", 10);
        TDateTime lFecha;
        if (FFechas.Leer(size_t(pColumna), pTexto.substr(0, lZona), lFecha)) return pDestino.Fecha(pColumna, lFecha);
        break;
      }
      case TLectura::Bytes: return pDestino.Texto(pColumna, Bytes(pTexto));
      case TLectura::Texto: break;
    }
    pDestino.Texto(pColumna, pTexto);
  }

  // bytea's hex output ("\x0a1b") decoded into one buffer reused across cells; the
  // older escape output through libpq.
  std::string_view Bytes(std::string_view pTexto) {
    FBytes.clear();
    if (pTexto.substr(0, 2) == "\\x") {
      for (size_t i = 2; i + 1 < pTexto.size(); i += 2)
        FBytes.push_back(char(ValorHex(pTexto[i]) * 16 + ValorHex(pTexto[i + 1])));
      return FBytes;
    }
    size_t lLongitud = 0;
    std::unique_ptr<unsigned char, decltype(&PQfreemem)> lBytes(
        PQunescapeBytea(reinterpret_cast<const unsigned char*>(std::string(pTexto).c_str()), &lLongitud), PQfreemem);
    if (lBytes) FBytes.assign(reinterpret_cast<const char*>(lBytes.get()), lLongitud);
    return FBytes;
  }

  TConfiguracionConexion FConfig;
  TConexionPostgres FConexion;
  std::atomic<PGcancel*> FCancelar{nullptr};  // of FConexion
  TTransaccionInstantanea FTransaccion = TTransaccionInstantanea::Ninguna;
  std::vector<TLectura> FLecturas;  // of the result being delivered
  TFechasLeidas FFechas;            // of the same
  std::vector<bool> FUsadas;        // its columns the destination keeps
  std::string FBytes;
};

}  // namespace

// A table locked by another connection fails the read after 5 s, as SQLite's busy
// timeout does.
const char* const KOpcionesPostgres =
    "-c default_transaction_read_only=on -c datestyle=ISO -c extra_float_digits=1 -c lock_timeout=5s";

std::string NulosComoSqlite(std::string_view pSentencia) {
  const std::vector<TPieza> p = PiezasExteriores(pSentencia);
  auto Es = [&](size_t k, std::string_view pPalabra) {
    return k < p.size() && p[k].Clase == TPieza::Palabra &&
           SameText(pSentencia.substr(p[k].Inicio, p[k].Fin - p[k].Inicio), pPalabra);
  };
  size_t k = p.size();
  for (size_t j = 0; j + 1 < p.size(); ++j)
    if (Es(j, "order") && Es(j + 1, "by")) k = j + 2;
  if (k == p.size()) return std::string(pSentencia);
  auto Termina = [&](size_t j) {
    return Es(j, "limit") || Es(j, "offset") || Es(j, "fetch") || Es(j, "for") ||
           pSentencia.substr(p[j].Inicio, 1) == ";";
  };
  std::string lTexto;
  size_t lCopiado = 0;
  while (k < p.size()) {
    const size_t lPrimera = k;
    while (k < p.size() && p[k].Clase != TPieza::Coma && !Termina(k)) ++k;
    const size_t u = k - 1;
    const bool lConNulos = k > lPrimera + 1 && Es(u - 1, "nulls") && (Es(u, "first") || Es(u, "last"));
    if (k > lPrimera && !lConNulos) {
      lTexto.append(pSentencia.substr(lCopiado, p[u].Fin - lCopiado));
      lTexto.append(Es(u, "desc") ? " nulls last" : " nulls first");
      lCopiado = p[u].Fin;
    }
    if (k == p.size() || p[k].Clase != TPieza::Coma) break;
    ++k;
  }
  lTexto.append(pSentencia.substr(lCopiado));
  return lTexto;
}

void SepararPuerto(const std::string& pServidor, std::string& pHost, std::string& pPuerto) {
  pHost = pServidor;
  pPuerto.clear();
  const size_t lDosPuntos = pHost.rfind(':');
  if (lDosPuntos == std::string::npos) return;
  const bool lCorchetes = pHost.front() == '[' && lDosPuntos > 0 && pHost[lDosPuntos - 1] == ']';
  if (!lCorchetes && pHost.find(':') != lDosPuntos) return;
  pPuerto = pHost.substr(lDosPuntos + 1);
  pHost.resize(lCorchetes ? lDosPuntos - 1 : lDosPuntos);
  if (lCorchetes) pHost.erase(0, 1);
}

std::unique_ptr<TServidorRemoto> CrearServidorPostgres(const TConfiguracionConexion& pConfig,
                                                       std::vector<std::string> pProveedores) {
  return std::make_unique<TServidorPostgres>(pConfig, std::move(pProveedores));
}

}  // namespace znm
