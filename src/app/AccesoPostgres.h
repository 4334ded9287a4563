#pragma once
// How every command reaches a PostgreSQL server: the server (host[:port]) and user
// given, else libpq's environment (PGHOST, PGPORT, PGUSER); the password from
// PGPASSWORD or the password file, and only when the server asks for one that they
// do not give, from the terminal, once for the whole command.

#include <libpq-fe.h>

#include <string>
#include <string_view>

#include "dataset/ParametrosPostgres.h"

namespace znm {

class TAccesoPostgres {
 public:
  TAccesoPostgres(const std::string& pServidor, std::string pUsuario);

  // An open connection to the database pBase; EDatabaseError saying why and what to
  // do when it cannot be had.
  TConexionPostgres Conectar(const std::string& pBase);

  // The next connections open with the engine's session, so that the engine can take one.
  void SesionDelMotor() { PonerSesionDelMotor(FParametros); }

  // The password typed at the terminal; empty when none was asked.
  const std::string& Clave() const { return FClave; }

 private:
  TParametrosPostgres FParametros;
  std::string FClave;
};

// pTexto between guillemets, as the messages quote a name.
std::string Entre(std::string_view pTexto);

}  // namespace znm
