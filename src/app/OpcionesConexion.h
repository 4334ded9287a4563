#pragma once
// The connection options every command that reads takes, and the session values they
// give: --engine, -d/--database, --server, --db-user (the getopt_long codes below).

#include <string>

namespace znm {

enum {
  KOpcionMotor = 300,
  KOpcionServidor,
  KOpcionUsuarioBase,
};

struct TOpcionesConexion {
  std::string Motor = "sqlite";
  std::string Base;  // empty: the engine's demo database
  std::string Servidor;
  std::string UsuarioBase;

  // demo.db on SQLite, znm_demo on PostgreSQL, unless one was given.
  std::string BaseElegida() const;
};

// Takes the value of one of the options above; false for any other option.
// Raises EUsoIncorrecto for an unknown engine or an empty value.
bool LeerOpcionConexion(int pOpcion, const char* pValor, TOpcionesConexion& pOpciones, const std::string& pComando);

// The value of -c/--company: a company code; EUsoIncorrecto when it is no number.
int LeerOpcionEmpresa(const char* pValor, const std::string& pComando);

// Puts the connection into the session values the data module's connection reads.
// On PostgreSQL the server is reached first, so that a password is asked only when
// the server wants one.
void PrepararConexion(const TOpcionesConexion& pOpciones);

}  // namespace znm
