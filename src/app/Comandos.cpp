#include "app/Comandos.h"

#include <fcntl.h>
#include <getopt.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "app/Terminal.h"

namespace znm {

namespace {

void Ayuda(std::span<const TComando> pComandos) {
  std::printf(
      "Uso: znmrplns COMANDO [OPCIONES]\n"
      "Reporte Planilla de Nómina: escribe la planilla de nómina de una empresa y un\n"
      "período desde SQLite o PostgreSQL.\n"
      "\n"
      "Comandos:\n");
  for (const TComando& lComando : pComandos) std::printf("  %-10s  %s\n", lComando.Nombre, lComando.Resumen);
  std::printf(
      "\n"
      "Opciones:\n"
      "  -h, --help     muestra esta ayuda y termina\n"
      "      --version  muestra la versión y termina\n"
      "\n"
      "Use «znmrplns COMANDO --help» para ver las opciones de cada comando.\n"
      "\n"
      "Códigos de salida:\n"
      "  0  correcto\n"
      "  1  error durante la ejecución (el mensaje sale por la salida de errores)\n"
      "  2  uso incorrecto: comando, opción o valor no válido\n"
      "  3  parámetros del reporte no válidos (generate)\n"
      "  4  proceso detenido por el usuario (generate, pdf)\n");
}

int Ejecutar(int argc, char** argv, std::span<const TComando> pComandos) {
  if (argc < 2) throw EUsoIncorrecto("", "falta el comando");
  std::string_view lPrimero = argv[1];
  if (lPrimero == "--help" || lPrimero == "-h") {
    Ayuda(pComandos);
    return SalidaCorrecta;
  }
  if (lPrimero == "--version") {
    std::printf("znmrplns %s\n", ZNM_VERSION);
    return SalidaCorrecta;
  }
  if (lPrimero.starts_with('-')) throw EUsoIncorrecto("", "opción no válida: " + std::string(lPrimero));
  for (const TComando& lComando : pComandos)
    if (lPrimero == lComando.Nombre) return lComando.Ejecutar(argc - 1, argv + 1);
  throw EUsoIncorrecto("", "comando desconocido: " + std::string(lPrimero));
}

// A standard stream closed by the caller would hand its number to the next file
// opened, the database or the sheet, and a message would land in it. It gets
// /dev/null instead, and a write to a closed standard output still fails.
void OcuparDescriptoresCerrados() {
  for (int lDescriptor = STDIN_FILENO; lDescriptor <= STDERR_FILENO; ++lDescriptor) {
    if (fcntl(lDescriptor, F_GETFD) != -1) continue;
    const int lNulo = open("/dev/null", lDescriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (lNulo >= 0 && lNulo != lDescriptor) {
      dup2(lNulo, lDescriptor);
      close(lNulo);
    }
    if (lDescriptor == STDOUT_FILENO) gSalidaCerrada = true;
  }
}

}  // namespace

bool gSalidaCerrada = false;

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
  } catch (const std::exception& e) {
    EscribirLinea(stderr, std::string("znmrplns: error inesperado: ") + e.what());
    return SalidaError;
  }
}

std::string NombreDeIngreso() {
  if (const char* u = std::getenv("USER"); u && *u) return u;
  if (const passwd* p = getpwuid(getuid())) return p->pw_name;
  return "";
}

void ImprimirRuta(const std::string& pRuta) {
  const bool lEscrita =
      EsTerminal(stdout) ? EscribirLinea(stdout, pRuta) : std::fprintf(stdout, "%s\n", pRuta.c_str()) >= 0;
  if (gSalidaCerrada || !lEscrita || std::fflush(stdout) != 0)
    throw EInOutError("No se pudo escribir en la salida estándar la ruta «" + pRuta + "»; el archivo quedó escrito.");
}

void RechazarOpcion(int pRespuesta, char** argv, const std::string& pComando) {
  // A short option is named by optopt; a long one only by the element just read.
  std::string lOpcion = optopt > 0 && optopt < 256 ? std::string{'-', char(optopt)} : argv[optind - 1];
  if (pRespuesta == ':') throw EUsoIncorrecto(pComando, "falta el valor de la opción " + lOpcion);
  throw EUsoIncorrecto(pComando, "opción no válida: " + lOpcion);
}

}  // namespace znm
