#include "app/Comandos.h"

#include <getopt.h>

#include <cstdio>
#include <exception>
#include <string_view>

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
      "  -h, --help  muestra esta ayuda y termina\n"
      "\n"
      "Use «znmrplns COMANDO --help» para ver las opciones de cada comando.\n"
      "\n"
      "Códigos de salida:\n"
      "  0  correcto\n"
      "  1  error durante la ejecución (el mensaje sale por la salida de errores)\n"
      "  2  uso incorrecto: comando, opción o valor no válido\n"
      "  3  parámetros del reporte no válidos (generate)\n"
      "  4  proceso detenido por el usuario (generate)\n");
}

int Ejecutar(int argc, char** argv, std::span<const TComando> pComandos) {
  if (argc < 2) throw EUsoIncorrecto("", "falta el comando");
  std::string_view lPrimero = argv[1];
  if (lPrimero == "--help" || lPrimero == "-h") {
    Ayuda(pComandos);
    return SalidaCorrecta;
  }
  if (lPrimero.starts_with('-')) throw EUsoIncorrecto("", "opción no válida: " + std::string(lPrimero));
  for (const TComando& lComando : pComandos)
    if (lPrimero == lComando.Nombre) return lComando.Ejecutar(argc - 1, argv + 1);
  throw EUsoIncorrecto("", "comando desconocido: " + std::string(lPrimero));
}

}  // namespace

int EjecutarPrograma(int argc, char** argv, std::span<const TComando> pComandos) {
  try {
    return Ejecutar(argc, argv, pComandos);
  } catch (const EUsoIncorrecto& e) {
    std::string lComando = e.Comando().empty() ? "znmrplns" : "znmrplns " + e.Comando();
    std::fprintf(stderr, "%s: %s\nUse «%s --help» para ver el uso.\n", lComando.c_str(), e.what(), lComando.c_str());
    return SalidaUso;
  } catch (const Exception& e) {
    std::fprintf(stderr, "znmrplns: %s\n", e.what());
    return SalidaError;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "znmrplns: error inesperado: %s\n", e.what());
    return SalidaError;
  }
}

void RechazarOpcion(int pRespuesta, char** argv, const std::string& pComando) {
  // A short option is named by optopt; a long one only by the element just read.
  std::string lOpcion = optopt > 0 && optopt < 256 ? std::string{'-', char(optopt)} : argv[optind - 1];
  if (pRespuesta == ':') throw EUsoIncorrecto(pComando, "falta el valor de la opción " + lOpcion);
  throw EUsoIncorrecto(pComando, "opción no válida: " + lOpcion);
}

}  // namespace znm
