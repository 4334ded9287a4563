/*
 * Collects the settings of a PostgreSQL connection, opens it through libpq and puts its failures
 * into Spanish sentences. Empty settings are left out, so libpq finds them in its environment,
 * password file or defaults. A failed connection is explained by elimination: first whether the
 * server answers, then whether it wanted a password, then whether the same user can enter another
 * database. Apart from that, one open connection can be kept in a slot shared under a mutex, for a
 * later caller with the same database, server and user.
 */
#include "dataset/ParametrosPostgres.h"

#include <mutex>

#include "dataset/ServidorMotor.h"
#include "dataset/ServidorRemoto.h"
#include "runtime/Text.h"

namespace znm {

namespace {

// Lets a unique_ptr own a PGresult, which must be released with PQclear and not with delete.
struct TLiberarResultado {
  void operator()(PGresult* pResultado) const { PQclear(pResultado); }
};

// libpq's arrays of keywords and values, ended by null, over pValores.
struct TArreglos {
  // Stores pointers into the strings of pValores and copies nothing, so that vector must outlive
  // this object and stay unchanged. A keyword and its value share the same index.
  explicit TArreglos(const std::vector<std::pair<std::string, std::string>>& pValores) {
    for (const auto& [lClave, lValor] : pValores) {
      Claves.push_back(lClave.c_str());
      Valores.push_back(lValor.c_str());
    }
    Claves.push_back(nullptr);
    Valores.push_back(nullptr);
  }
  std::vector<const char*> Claves;
  std::vector<const char*> Valores;
};

bool ExisteBase(PGconn* pConexion, const std::string& pBase) {
  const char* lValores[] = {pBase.c_str()};
  // The name travels as a parameter and not inside the SQL text, so a quote in it needs no
  // escaping.
  std::unique_ptr<PGresult, TLiberarResultado> lResultado(PQexecParams(
      pConexion, "select 1 from pg_database where datname = $1", 1, nullptr, lValores, nullptr, nullptr, 0));
  return PQresultStatus(lResultado.get()) == PGRES_TUPLES_OK && PQntuples(lResultado.get()) > 0;
}

std::string Entre(std::string_view pTexto) { return "«" + std::string(pTexto) + "»"; }

std::string CrearlaCon(const std::string& pBase) {
  return "créela con «znmrplns db create --engine postgresql --target " + pBase + "»";
}

// The three texts are the key of the kept connection; a null Conexion means that the slot is
// empty. Cerrojo guards all of them.
struct TConexionGuardada {
  std::mutex Cerrojo;
  std::string Base, Servidor, Usuario;
  TConexionPostgres Conexion;
};

TConexionGuardada& ConexionGuardada() {
  // Built on first use, which C++ makes safe between threads; its destructor closes a connection
  // that nobody took.
  static TConexionGuardada lGuardada;
  return lGuardada;
}

}  // namespace

// These go in as connection settings, so the session begins with them and no SET has to follow.
void PonerSesionDelMotor(TParametrosPostgres& pParametros) {
  pParametros.Poner("options", KOpcionesPostgres);
  pParametros.Poner("client_encoding", "UTF8");
  pParametros.Poner("application_name", "znmrplns");
}

void GuardarConexionPostgres(const std::string& pBase, const std::string& pServidor, const std::string& pUsuario,
                             TConexionPostgres pConexion) {
  TConexionGuardada& g = ConexionGuardada();
  const std::lock_guard lCerrojo(g.Cerrojo);
  g.Base = pBase;
  g.Servidor = pServidor;
  g.Usuario = pUsuario;
  // The assignment closes a connection kept before, since the slot holds only one.
  g.Conexion = std::move(pConexion);
}

TConexionPostgres TomarConexionPostgres(const std::string& pBase, const std::string& pServidor,
                                        const std::string& pUsuario) {
  TConexionGuardada& g = ConexionGuardada();
  const std::lock_guard lCerrojo(g.Cerrojo);
  // The values are compared as written: "db" and "db:5432" do not match even if they reach the
  // same server. A mismatch leaves the connection kept for another caller.
  if (!g.Conexion || g.Base != pBase || g.Servidor != pServidor || g.Usuario != pUsuario) return nullptr;
  // Moving it out leaves the slot null, so a second call with the same values gets nothing and no
  // two callers share a connection.
  return std::move(g.Conexion);
}

TParametrosPostgres::TParametrosPostgres(const std::string& pServidor, std::string pUsuario, std::string pClave)
    : FUsuario(std::move(pUsuario)), FClave(std::move(pClave)) {
  SepararPuerto(pServidor, FHost, FPuerto);
}

void TParametrosPostgres::Poner(std::string pClave, std::string pValor) {
  FOtros.emplace_back(std::move(pClave), std::move(pValor));
}

std::vector<std::pair<std::string, std::string>> TParametrosPostgres::Valores(const std::string& pBase) const {
  std::vector<std::pair<std::string, std::string>> lValores;
  auto lPoner = [&](const char* pClave, const std::string& pValor) {
    // An empty value is dropped here, so that libpq looks for it in places such as PGHOST,
    // PGPASSWORD or ~/.pgpass.
    if (!pValor.empty()) lValores.emplace_back(pClave, pValor);
  };
  lPoner("dbname", pBase);
  lPoner("host", FHost);
  lPoner("port", FPuerto);
  lPoner("user", FUsuario);
  lPoner("password", FClave);
  // The further settings come last, and libpq takes the last value of a repeated keyword, so a
  // later Poner overrides an earlier one.
  for (const auto& [lClave, lValor] : FOtros) lPoner(lClave.c_str(), lValor);
  return lValores;
}

TConexionPostgres TParametrosPostgres::Conectar(const std::string& pBase) const {
  // Needs a name of its own: the arrays point into these strings until libpq has read them.
  const auto lValores = Valores(pBase);
  const TArreglos lArreglos(lValores);
  // expand_dbname 0: the name is a database's name, never a connection string.
  return TConexionPostgres(PQconnectdbParams(lArreglos.Claves.data(), lArreglos.Valores.data(), 0));
}

std::string TParametrosPostgres::ExplicarFallo(PGconn* pFallida, const std::string& pBase) const {
  // Asked of the failed connection and not of FHost or FUsuario, which are empty when libpq found
  // the values by itself.
  const std::string lServidor = Entre(ServidorPostgres(pFallida));
  const std::string lUsuario = Entre(UsuarioPostgres(pFallida));
  const std::string lDicho = DichoPorPostgres(PQerrorMessage(pFallida));
  // A server that drops the packets held the connection until the system gave up: the
  // questions after it wait 10 s at most.
  TParametrosPostgres lPreguntas = *this;
  // Set on a copy, so the caller's own parameters keep their timeout.
  lPreguntas.Poner("connect_timeout", "10");
  const auto lValores = lPreguntas.Valores(pBase);
  const TArreglos lArreglos(lValores);
  // The ping needs no valid user or password, so it separates a server that cannot be reached or
  // is not accepting connections from one that refused this login.
  switch (PQpingParams(lArreglos.Claves.data(), lArreglos.Valores.data(), 0)) {
    case PQPING_NO_RESPONSE:
      return "El servidor PostgreSQL " + lServidor +
             " no responde: compruebe que está en marcha y que ese es su nombre y su puerto." + lDicho;
    case PQPING_REJECT:
      return "El servidor PostgreSQL " + lServidor +
             " no admite conexiones por ahora (arranca, se detiene o se recupera): inténtelo de nuevo en un momento." +
             lDicho;
    case PQPING_NO_ATTEMPT:
      return "No se pudo intentar la conexión con el servidor PostgreSQL " + lServidor +
             ": los datos de la conexión no son válidos." + lDicho;
    // The server accepts connections, so the cause lies in the user, the password or the database,
    // which the steps below tell apart.
    case PQPING_OK: break;
  }
  // True when the server asked for a password and none was at hand; a wrong one is told further
  // down.
  if (PQconnectionNeedsPassword(pFallida))
    return "El servidor PostgreSQL " + lServidor + " pide la clave del usuario " + lUsuario +
           ": désela en PGPASSWORD o en ~/.pgpass." + lDicho;
  // The server is up: if the same values reach its postgres database, they are good and
  // the trouble is the database asked for.
  if (pBase != "postgres") {
    const TConexionPostgres lOtra = lPreguntas.Conectar("postgres");
    if (lOtra && PQstatus(lOtra.get()) == CONNECTION_OK) {
      // Suppose "ventas" failed and postgres let the user in: the login is good, so either
      // "ventas" is not listed in pg_database or the user may not connect to it.
      if (!ExisteBase(lOtra.get(), pBase))
        return "La base de datos PostgreSQL " + Entre(pBase) + " no existe en " + lServidor + ": " + CrearlaCon(pBase) +
               "." + lDicho;
      return "El usuario " + lUsuario + " no tiene permiso para conectarse a la base de datos " + Entre(pBase) +
             " en " + lServidor + ": pídalo al administrador de la base (GRANT CONNECT)." + lDicho;
    }
  }
  // Reached when postgres did not let the user in either, or was the database asked for; a
  // password that was used is then the likely cause.
  if (PQconnectionUsedPassword(pFallida))
    return "El servidor PostgreSQL " + lServidor + " no aceptó la clave del usuario " + lUsuario +
           " (o ese usuario no existe): revise PGPASSWORD, ~/.pgpass o la clave escrita." + lDicho;
  return "El servidor PostgreSQL " + lServidor + " no admite al usuario " + lUsuario +
         ": revise el usuario o pida al administrador de la base que lo admita." + lDicho;
}

std::string ServidorPostgres(PGconn* pConexion) {
  const char* lHost = PQhost(pConexion);
  const char* lPuerto = PQport(pConexion);
  // libpq may report no host, for which the message says localhost. With host "db" and port "5433"
  // the result is "db:5433".
  std::string lServidor = lHost && *lHost ? lHost : "localhost";
  if (lPuerto && *lPuerto) lServidor += std::string(":") + lPuerto;
  return lServidor;
}

std::string UsuarioPostgres(PGconn* pConexion) {
  const char* lUsuario = PQuser(pConexion);
  // A null must not reach the std::string, whose constructor needs a real text.
  return lUsuario ? lUsuario : "";
}

std::string DichoPorPostgres(std::string_view pTexto) {
  std::string lLinea;
  for (char c : RecortarBlancos(pTexto)) {
    // Line breaks and tabs become blanks, and a blank after another is dropped: "uno\n\tdos" ends
    // as "uno dos".
    if (c == '\n' || c == '\t') c = ' ';
    if (c != ' ' || lLinea.empty() || lLinea.back() != ' ') lLinea += c;
  }
  // The leading blank lets callers append the result straight after their full stop, and an empty
  // text adds nothing.
  return lLinea.empty() ? "" : " PostgreSQL dice: «" + lLinea + "»";
}

std::string MensajeFalloPostgres(std::string_view pEstado, std::string_view pTexto, const std::string& pUsuario,
                                 const std::string& pBase) {
  const std::string lDicho = DichoPorPostgres(pTexto);
  // PostgreSQL's state for a table that does not exist: the database is there but was not filled
  // by the module.
  if (pEstado == "42P01")
    return "La base de datos PostgreSQL " + Entre(pBase) + " no tiene las tablas del módulo: " + CrearlaCon(pBase) +
           "." + lDicho;
  // PostgreSQL's state for insufficient privilege.
  if (pEstado == "42501")
    return "El usuario " + Entre(pUsuario) + " no tiene permiso para leer las tablas del módulo en la base de datos " +
           Entre(pBase) + ": pídalo al administrador de la base (GRANT SELECT)." + lDicho;
  // Any other state gets a general sentence, and the server's own text carries the detail.
  return "La base de datos PostgreSQL " + Entre(pBase) + " no pudo responder a la consulta." + lDicho;
}

}  // namespace znm
