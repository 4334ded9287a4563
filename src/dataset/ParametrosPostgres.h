#pragma once
// The values of a connection to a PostgreSQL server, and why one could not be had,
// told as what to do next: every front end that reaches a server says it one way.

#include <libpq-fe.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace znm {

struct TCerrarPostgres {
  void operator()(PGconn* pConexion) const { PQfinish(pConexion); }
};
using TConexionPostgres = std::unique_ptr<PGconn, TCerrarPostgres>;

class TParametrosPostgres {
 public:
  // pServidor "host[:port]"; an empty value leaves the setting to libpq's environment
  // and password file.
  TParametrosPostgres(const std::string& pServidor, std::string pUsuario, std::string pClave);

  // A further setting (options, application_name, ...); an empty value is none.
  void Poner(std::string pClave, std::string pValor);
  void PonerClave(std::string pClave) { FClave = std::move(pClave); }

  // A connection to the database pBase, whatever its state; the name is never read as
  // a connection string. Null only without memory.
  TConexionPostgres Conectar(const std::string& pBase) const;

  // Why pFallida, a connection to pBase with these values that failed, failed: one
  // Spanish sentence that says what to do next, then what libpq or the server said.
  // It asks the server again (a ping, and a connection to its postgres database) to
  // tell a server that is down, a wrong password and a database that is not there apart.
  std::string ExplicarFallo(PGconn* pFallida, const std::string& pBase) const;

 private:
  std::vector<std::pair<std::string, std::string>> Valores(const std::string& pBase) const;

  std::string FHost, FPuerto, FUsuario, FClave;
  std::vector<std::pair<std::string, std::string>> FOtros;
};

// The settings of every session of the module's engine: read-only transactions, ISO
// dates, floats that read back exactly, a lock wait of 5 s, UTF-8 and the program's name.
void PonerSesionDelMotor(TParametrosPostgres& pParametros);

// A connection opened with the engine's session before the engine needed one (the
// command line reaches the server first, to ask for the password): the engine's first
// connection to database pBase through the same server and user takes it instead of
// opening a second one, which costs the server's password exchange again. One is kept
// at a time.
void GuardarConexionPostgres(const std::string& pBase, const std::string& pServidor, const std::string& pUsuario,
                             TConexionPostgres pConexion);
// The connection kept for those values, or null; it is no longer kept.
TConexionPostgres TomarConexionPostgres(const std::string& pBase, const std::string& pServidor,
                                        const std::string& pUsuario);

// "host:port" of a connection, as the messages name the server.
std::string ServidorPostgres(PGconn* pConexion);
std::string UsuarioPostgres(PGconn* pConexion);

// A text of libpq or the server on one line, after a sentence of ours: "PostgreSQL
// dice: «...»". Empty for an empty text.
std::string DichoPorPostgres(std::string_view pTexto);

// The message of a failed request, from its SQLSTATE and the server's text: the
// sentence for the causes a user can act on (the module's tables missing, no right
// to read them), the server's own text after it. pUsuario and pBase name the user
// and the database.
std::string MensajeFalloPostgres(std::string_view pEstado, std::string_view pTexto, const std::string& pUsuario,
                                 const std::string& pBase);

}  // namespace znm
