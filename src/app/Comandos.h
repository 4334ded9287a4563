#pragma once
// The subcommands of the znmrplns program. Each one parses its own options with
// getopt_long (argv[0] is the subcommand's name) and answers its own --help.
//
// Exit codes: 0 success, 1 runtime error (the message on standard error), 2 usage
// error. A subcommand raises EUsoIncorrecto for wrong usage and any other Exception
// for a failure; EjecutarPrograma turns them into the message and the code.

#include <span>
#include <string>
#include <utility>

#include "runtime/Errors.h"

namespace znm {

constexpr int SalidaCorrecta = 0;
constexpr int SalidaError = 1;
constexpr int SalidaUso = 2;

struct TComando {
  const char* Nombre;
  const char* Resumen;
  int (*Ejecutar)(int argc, char** argv);
};

// Wrong usage: an unknown option, a missing or malformed value. Comando is the
// command line's subcommand ("db create"), whose --help the user is pointed to.
class EUsoIncorrecto : public Exception {
 public:
  EUsoIncorrecto(std::string pComando, const std::string& pMensaje)
      : Exception(pMensaje), FComando(std::move(pComando)) {}
  const std::string& Comando() const { return FComando; }

 private:
  std::string FComando;
};

// The standard output was closed when the program started (it now points to /dev/null).
extern bool gSalidaCerrada;

int EjecutarDb(int argc, char** argv);
int EjecutarInfo(int argc, char** argv);  // db info
int EjecutarGenerar(int argc, char** argv);
int EjecutarExportar(int argc, char** argv);

// The program's entry: the program's own options, then the named subcommand.
int EjecutarPrograma(int argc, char** argv, std::span<const TComando> pComandos);

// The user's login name, from USER or else the account; empty when neither tells.
std::string NombreDeIngreso();

// The path of a file the command wrote, on a line of the standard output: a script
// reads it there, escaped only on a terminal. A failure to hand it over is the
// command's failure (EInOutError), while the file, written, stays.
void ImprimirRuta(const std::string& pRuta);

// Writes pTexto (a help, a summary) on the standard output: EInOutError when the
// output cannot take it all or was closed.
void ImprimirTexto(const std::string& pTexto);

// Raises the usage error for the option that getopt_long has just rejected, from
// its answer ('?' or ':'); getopt_long must run with opterr = 0 and ":" leading
// its option letters.
[[noreturn]] void RechazarOpcion(int pRespuesta, char** argv, const std::string& pComando);

}  // namespace znm
