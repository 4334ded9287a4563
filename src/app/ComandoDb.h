#pragma once
// `znmrplns db create`: the demo database, its schema and its data, on either engine.
// The only writer of the project.

#include <string>

#include "app/DatosDemo.h"
#include "runtime/Errors.h"

namespace znm {

enum class TMotorDemo { Sqlite, Postgresql };

struct TOpcionesBaseDemo {
  TMotorDemo Motor = TMotorDemo::Sqlite;
  std::string Destino;      // the SQLite file, or the PostgreSQL database's name
  std::string Servidor;     // PostgreSQL host[:port]; empty: libpq's environment
  std::string UsuarioBase;  // PostgreSQL user; empty: libpq's environment
  bool Forzar = false;      // replace an existing file or database
  TOpcionesDemo Datos;
};

// The target already exists and replacing it was not asked for.
class EDestinoExistente : public Exception {
 public:
  using Exception::Exception;
};

// Writes the database whole or not at all: SQLite builds a temporary file beside the
// target and moves it into place at the end; PostgreSQL drops the database it created
// when loading fails. PostgreSQL connects to the server and as the user given, else
// through libpq's environment, and asks for a password only when the server wants
// one that PGPASSWORD or ~/.pgpass do not give; it creates the database with the C
// collation. Raises EDestinoExistente, EInOutError or EDatabaseError.
TResumenDemo CrearBaseDemo(const TOpcionesBaseDemo& pOpciones);

}  // namespace znm
