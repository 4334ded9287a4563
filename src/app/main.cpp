/*
 * Starts the command-line program: main hands its arguments and the subcommand table to
 * znm::EjecutarPrograma and returns its result as the exit code. A new subcommand needs its own
 * row, with name, help text and handler.
 */
#include "app/ComandoPdf.h"
#include "app/Comandos.h"

namespace {

// One line per subcommand.
constexpr znm::TComando Comandos[] = {
    {"db", "la base de datos: la de demostración (db create) y lo que tiene (db info)", znm::EjecutarDb},
    {"generate", "escribe la planilla de nómina de una empresa y un periodo", znm::EjecutarGenerar},
    {"pdf", "escribe en PDF el reporte de una planilla generada", znm::EjecutarPdf},
    {"export", "escribe los movimientos de una empresa y un periodo para una hoja de cálculo", znm::EjecutarExportar},
};

}  // namespace

int main(int argc, char** argv) { return znm::EjecutarPrograma(argc, argv, Comandos); }
