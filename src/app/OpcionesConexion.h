#pragma once
// The connection options every command that reaches a database takes, and the session
// values they give: --engine, -d/--database, --server, --db-user (the getopt_long codes
// below). --server and --db-user are PostgreSQL's: either one without --engine means
// that engine.

#include <string>

namespace znm {

enum {
  KOpcionMotor = 300,
  KOpcionServidor,
  KOpcionUsuarioBase,
};

struct TOpcionesConexion {
  std::string Motor = "sqlite";
  bool MotorDado = false;  // --engine was given
  std::string Base;        // empty: the engine's demo database
  std::string Servidor;
  std::string UsuarioBase;

  // demo.db on SQLite, znm_demo on PostgreSQL, unless one was given.
  std::string BaseElegida() const;
};

// Takes the value of one of the options above; false for any other option.
// Raises EUsoIncorrecto for an unknown engine or an empty value.
bool LeerOpcionConexion(int pOpcion, const char* pValor, TOpcionesConexion& pOpciones, const std::string& pComando);

// Once every option is read: --server or --db-user choose PostgreSQL, and with
// --engine sqlite they are a usage error (EUsoIncorrecto).
void CompletarConexion(TOpcionesConexion& pOpciones, const std::string& pComando);

// Puts the connection into the session values the data module's connection reads.
// On PostgreSQL the server is reached first, so that a password is asked only when
// the server wants one.
void PrepararConexion(const TOpcionesConexion& pOpciones);

}  // namespace znm
