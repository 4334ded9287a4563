/*
 * Takes the command line from the entry point to a subcommand and turns every outcome into an exit
 * code. EjecutarPrograma first fills closed standard descriptors, then lets Ejecutar answer the
 * program's own options or call the matching entry of the command table, and maps what is thrown
 * to a message and a code. The output helpers share gSalidaCerrada and errno: they clear errno
 * before writing so that CausaSalida can explain a failure.
 */
#include "app/Comandos.h"

#include <fcntl.h>
#include <getopt.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string_view>

#include "app/Ayuda.h"
#include "app/Terminal.h"

namespace znm {

namespace {

std::string Ayuda(std::span<const TComando> pComandos) {
  TSeccionAyuda lComandos{"Comandos:", {}, 14};
  for (const TComando& lComando : pComandos) lComandos.Lineas.push_back({lComando.Nombre, lComando.Resumen});
  return TextoAyuda({"znmrplns COMANDO [OPCIONES]",
                     "Reporte Planilla de Nómina: escribe la planilla de nómina de una empresa y un periodo desde "
                     "SQLite o PostgreSQL.",
                     {lComandos,
                      {"Opciones:", {AyudaAyuda(), {"--version", "muestra la versión y termina"}}},
                      Parrafo("Use «znmrplns COMANDO --help» para ver las opciones de cada comando."),
                      Salidas("correcto", {{"3", "parámetros del reporte no válidos (generate)"},
                                           {"4", "proceso detenido por el usuario (generate, pdf)"}})}});
}

int Ejecutar(int argc, char** argv, std::span<const TComando> pComandos) {
  if (argc < 2) throw EUsoIncorrecto("", "falta el comando");
  std::string_view lPrimero = argv[1];
  if (lPrimero == "--help" || lPrimero == "-h") {
    ImprimirTexto(Ayuda(pComandos));
    return SalidaCorrecta;
  }
  if (lPrimero == "--version") {
    ImprimirTexto(std::string("znmrplns ") + ZNM_VERSION + "\n");
    return SalidaCorrecta;
  }
  if (lPrimero.starts_with('-')) throw EUsoIncorrecto("", "opción no válida: " + std::string(lPrimero));
  // The subcommand gets the arguments shifted by one: for "znmrplns pdf -o a.pdf h.txt", argc 5
  // becomes 4 and argv[0] is "pdf". Its return value is the exit code.
  for (const TComando& lComando : pComandos)
    if (lPrimero == lComando.Nombre) return lComando.Ejecutar(argc - 1, argv + 1);
  throw EUsoIncorrecto("", "comando desconocido: «" + std::string(lPrimero) + "»");
}

// A standard stream closed by the caller would hand its number to the next file
// opened, the database or the sheet, and a message would land in it. It gets
// /dev/null instead, and a write to a closed standard output still fails.
void OcuparDescriptoresCerrados() {
  for (int lDescriptor = STDIN_FILENO; lDescriptor <= STDERR_FILENO; ++lDescriptor) {
    if (fcntl(lDescriptor, F_GETFD) != -1) continue;
    // open returns the lowest free number, which is normally the closed descriptor itself, since
    // the loop goes upwards and has filled the lower ones. The dup2 branch covers any other
    // answer.
    const int lNulo = open("/dev/null", lDescriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (lNulo >= 0 && lNulo != lDescriptor) {
      dup2(lNulo, lDescriptor);
      close(lNulo);
    }
    // Writes to /dev/null succeed, so only this flag lets ImprimirRuta and ImprimirTexto still
    // report the closed output.
    if (lDescriptor == STDOUT_FILENO) gSalidaCerrada = true;
  }
}

// Why the standard output took nothing: called right after the failed write.
std::string CausaSalida() {
  if (gSalidaCerrada) return ": está cerrada";
  // Meaningful only because the callers set errno to 0 before writing; a value left by an earlier
  // call would name the wrong cause.
  return errno != 0 ? ": " + TextoErrorSistema(errno) : "";
}

}  // namespace

bool gSalidaCerrada = false;

// The handlers go from the most derived type to the most general: EUsoIncorrecto is an Exception,
// and bad_alloc is a std::exception, so in another order the general one would take the error and
// its code or message would change.
int EjecutarPrograma(int argc, char** argv, std::span<const TComando> pComandos) {
  OcuparDescriptoresCerrados();
  try {
    return Ejecutar(argc, argv, pComandos);
  } catch (const EUsoIncorrecto& e) {
    std::string lComando = e.Comando().empty() ? "znmrplns" : "znmrplns " + e.Comando();
    EscribirLinea(stderr, lComando + ": " + e.what());
    EscribirLinea(stderr, "Use «" + lComando + " --help» para ver el uso.");
    return SalidaUso;
  } catch (const Exception& e) {
    EscribirLinea(stderr, std::string("znmrplns: ") + e.what());
    return SalidaError;
  } catch (const std::bad_alloc&) {
    EscribirLinea(stderr, "znmrplns: no hay memoria suficiente para terminar.");
    return SalidaError;
  } catch (const std::exception& e) {
    EscribirLinea(stderr, std::string("znmrplns: error inesperado: ") + e.what());
    return SalidaError;
  }
}

std::string NombreDeIngreso() {
  // A USER that is set but empty counts as missing and falls through to the account. The name is
  // copied into the returned string, since getpwuid's result is static storage.
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (const passwd* p = getpwuid(getuid())) return p->pw_name;
  return "";
}

void ImprimirRuta(const std::string& pRuta) {
  errno = 0;
  const bool lEscrita =
      EsTerminal(stdout) ? EscribirLinea(stdout, pRuta) : std::fprintf(stdout, "%s\n", pRuta.c_str()) >= 0;
  if (gSalidaCerrada || !lEscrita || std::fflush(stdout) != 0)
    throw EInOutError("No se pudo escribir en la salida estándar la ruta «" + pRuta + "»" + CausaSalida() +
                      "; el archivo quedó escrito.");
}

void ImprimirTexto(const std::string& pTexto) {
  errno = 0;
  const bool lEscrita = std::fwrite(pTexto.data(), 1, pTexto.size(), stdout) == pTexto.size();
  // The flush is part of the check: a small text fits in the buffer, so fwrite succeeds and a full
  // device shows only here.
  if (gSalidaCerrada || !lEscrita || std::fflush(stdout) != 0)
    throw EInOutError("No se pudo escribir en la salida estándar" + CausaSalida() + ".");
}

void RechazarOpcion(int pRespuesta, char** argv, const std::string& pComando) {
  // A short option is named by optopt; a long one only by the element just read.
  std::string lOpcion = optopt > 0 && optopt < 256 ? std::string{'-', char(optopt)} : argv[optind - 1];
  if (pRespuesta == ':') throw EUsoIncorrecto(pComando, "falta el valor de la opción " + lOpcion);
  throw EUsoIncorrecto(pComando, "opción no válida: " + lOpcion);
}

}  // namespace znm
