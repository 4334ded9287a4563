#pragma once
// The session the host hands to the module, as the suite would: from a settings file,
// then the command line. The password never comes from either.

#include <QString>
#include <stdexcept>

// Wrong usage: the message for the standard error, exit code 2.
class EUsoAnfitrion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOpcionesAnfitrion {
  QString Motor = "sqlite";  // the protocol
  QString Base = "demo.db";  // the connection alias: SQLite file or PostgreSQL database
  QString Servidor;          // host[:port]
  QString UsuarioBase;
  QString CodigoUsuario;  // empty: the log-in name
  int Empresa = 1;
  bool Auditor = false;
  QString Parametros;     // the extra parameters
  QString VersionFecha;   // "version;date"; empty: this build's version and today
  QString Biblioteca;     // empty: the build tree's or the installed libCNmRplns.so
  int CerrarTras = -1;    // milliseconds until the program ends, whatever is open; -1: never
  QString Configuracion;  // the settings file read (or to be written), present or not
  bool Detalle = false;   // what the host does, on the standard error
  bool Ayuda = false;
};

// Raises EUsoAnfitrion.
TOpcionesAnfitrion LeerOpcionesAnfitrion(int argc, char** argv);
extern const char* const KAyudaAnfitrion;
