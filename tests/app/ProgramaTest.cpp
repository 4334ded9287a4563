// The znmrplns program as a user runs it: exit codes and messages.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "Programa.h"
#include "support/CarpetaTemporal.h"

namespace {

// Tests the program from outside, through a shell: Ejecutar runs it with a string of arguments and
// gives back the exit code and the combined output. Cases that need a single run are rows of a
// table that feeds one parameterised test, which compares the code and looks for a fragment of the
// text. Two further tests need more than a row: one measures the layout of every help text, the
// other runs `db create` three times over the same file, where each run depends on what the one
// before left.
struct TCaso {
  const char* Nombre;
  // Pasted unquoted into a shell command, so quotes, spaces and redirections in it act as they
  // would at a prompt; the empty string runs the program with no arguments.
  const char* Argumentos;
  int Codigo;
  // A fragment that must appear somewhere in the output, not the whole of it; it can span lines
  // with \n.
  const char* Contiene;
};
// ctest's list names the case, not the bytes of its value.
void PrintTo(const TCaso& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// The rows run in the suite Casos/Programa, while the plain TEST(Programa, ...) below belongs to
// the suite Programa, so the two can use different fixtures.
class Programa : public testing::TestWithParam<TCaso> {};

TEST_P(Programa, RespondeConSuCodigoYSuMensaje) {
  const TCaso& c = GetParam();
  TSalida s = Ejecutar(c.Argumentos);
  EXPECT_EQ(s.Codigo, c.Codigo) << s.Texto;
  EXPECT_NE(s.Texto.find(c.Contiene), std::string::npos) << s.Texto;
}

// The codes follow one rule: 0 for help and version, 2 for a mistake in the command line, 1 when a
// well-formed command fails at its work, such as a missing folder. In the rows with >/dev/full or
// >&- only standard output is redirected or closed; standard error still goes to the captured
// text, which is how the message can be read. The lambda turns Nombre into part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, Programa,
    testing::Values(TCaso{"Ayuda", "--help", 0, "Códigos de salida"}, TCaso{"AyudaDeDb", "db --help", 0, "create"},
                    TCaso{"Version", "--version", 0, "znmrplns " ZNM_VERSION "\n"},
                    TCaso{"FaltaLaAccion", "db", 2, "falta la acción (create o info)"},
                    TCaso{"AyudaDeDbInfo", "db info --help", 0, "los meses con movimientos"},
                    TCaso{"DbInfoConArgumentoDeMas", "db info sobra", 2, "argumento de más: «sobra»"},
                    TCaso{"DbInfoMotorDesconocido", "db info --engine oracle", 2, "--engine debe ser sqlite"},
                    TCaso{"DbInfoBaseInexistente", "db info -d /no/existe.db", 1, "/no/existe.db"},
                    TCaso{"AyudaDeDbCreate", "db create --help", 0, "--engine=MOTOR"},
                    TCaso{"SinComando", "", 2, "znmrplns: falta el comando"},
                    TCaso{"OpcionDesconocida", "--bogus", 2, "znmrplns: opción no válida: --bogus"},
                    TCaso{"ComandoDesconocido", "planilla", 2, "comando desconocido: «planilla»"},
                    TCaso{"AccionDesconocida", "db drop", 2, "acción desconocida: «drop»"},
                    TCaso{"OpcionDesconocidaDeDbCreate", "db create --bogus", 2,
                          "znmrplns db create: opción no válida: --bogus\nUse «znmrplns db create --help»"},
                    TCaso{"OpcionCortaDesconocida", "db create -x", 2, "opción no válida: -x"},
                    TCaso{"FaltaElValor", "db create --target", 2, "falta el valor de la opción --target"},
                    TCaso{"OpcionSinValorConValor", "db create --force=si", 2, "opción no válida: --force=si"},
                    TCaso{"MotorDesconocido", "db create --engine oracle", 2, "--engine debe ser sqlite o postgresql"},
                    TCaso{"TamanoNoValido", "db create --size enorme", 2, "--size debe ser small, medium o un número"},
                    TCaso{"TamanoCero", "db create --size 0", 2, "--size debe ser"},
                    TCaso{"SemillaNegativa", "db create --seed -3", 2, "--seed debe ser un número entero sin signo"},
                    TCaso{"ArgumentoDeMas", "db create sobra", 2, "argumento de más: «sobra»"},
                    TCaso{"CarpetaInexistente", "db create --target /no/existe/demo.db", 1, "la carpeta no existe"},
                    TCaso{"AyudaEnSalidaLlena", "--help >/dev/full", 1,
                          "znmrplns: No se pudo escribir en la salida estándar: no queda espacio en el dispositivo."},
                    TCaso{"VersionEnSalidaLlena", "--version >/dev/full", 1,
                          "No se pudo escribir en la salida estándar: no queda espacio"},
                    TCaso{"AyudaDeDbInfoEnSalidaCerrada", "db info --help >&-", 1,
                          "No se pudo escribir en la salida estándar: está cerrada."},
                    TCaso{"DbCreateServidorConSqlite", "db create --engine sqlite --server localhost", 2,
                          "znmrplns db create: --server es una opción de PostgreSQL: no va con --engine sqlite"},
                    TCaso{"DbInfoUsuarioConSqlite", "db info --db-user nomina --engine sqlite", 2,
                          "--db-user es una opción de PostgreSQL: no va con --engine sqlite"},
                    TCaso{"DbInfoServidorVacio", "db info --server ''", 2, "--server no puede estar vacío"},
                    TCaso{"ExportServidorConSqlite", "export --engine sqlite --server localhost -o x.csv", 2,
                          "znmrplns export: --server es una opción de PostgreSQL: no va con --engine sqlite"},
                    TCaso{"ExportarSinArchivo", "export", 2, "falta el archivo que se escribe"},
                    TCaso{"ExportarATexto", "export -o filas.txt", 2, "--output debe nombrar un archivo .xlsx o .csv"},
                    TCaso{"ExportarConPdf", "export -o f.csv --pdf f.pdf", 2, "export no escribe planilla"},
                    TCaso{"ResumenEnOtroFormato", "generate --resumen r.ods", 2,
                          "--resumen debe nombrar un archivo .xlsx o .csv, no «r.ods»"}),
    [](const testing::TestParamInfo<TCaso>& pInfo) { return std::string(pInfo.param.Nombre); });

// Counts characters rather than bytes by skipping UTF-8 continuation bytes, those of the form
// 10xxxxxx: «ó» is C3 B3, and only C3 counts, giving 1. It takes one column per character, so wide
// or combining characters would be miscounted.
size_t Columnas(const std::string& pTexto) {
  size_t n = 0;
  for (unsigned char c : pTexto) n += (c & 0xC0) != 0x80;
  return n;
}

// Every command's help writes its options one way: the option at column 2 (6 without
// a short form), its text at column 30 or on the next line there, nothing past 79.
TEST(Programa, CadaAyudaEscribeSusOpcionesIgual) {
  // Both prefixes are six characters wide, so the long name starts at the same column with or
  // without a short form. At least one space must follow the option; group 4 is the text and is
  // empty when that text goes on the next line.
  const std::regex lOpcion("^(  -[a-zA-Z], |      )--[a-z-]+(=\\S+)?( +)(.*)$");
  // The trailing space of each entry separates it from --help; the empty entry asks for the
  // program's general help.
  for (const char* lComando : {"", "db ", "db create ", "db info ", "generate ", "pdf ", "export "}) {
    SCOPED_TRACE(lComando);
    TSalida s = Ejecutar(std::string(lComando) + "--help");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
    std::istringstream lLineas(s.Texto);
    size_t lOpciones = 0;
    for (std::string l; std::getline(lLineas, l);) {
      EXPECT_LE(Columnas(l), 79u) << l;
      std::smatch m;
      // The width limit above holds for all lines; the layout is checked only on those that begin
      // like an option.
      if (!l.starts_with("  -") && !l.starts_with("      --")) continue;
      ASSERT_TRUE(std::regex_match(l, m, lOpcion)) << l;
      ++lOpciones;
      if (!m[4].str().empty()) {
        // Measured in columns, because an accented letter in a value's name would shift the byte
        // position but not what the reader sees.
        EXPECT_EQ(Columnas(l.substr(0, size_t(m.position(4)))), 30u) << l;
      }
    }
    // Without this, a help text whose options were indented otherwise would pass with none of them
    // checked.
    EXPECT_GE(lOpciones, 1u) << s.Texto;
  }
}

TEST(ProgramaDbCreate, CreaLaBaseYNoLaReemplazaSinForzar) {
  const znm::TCarpetaTemporal lCarpeta("znm-programa");
  const std::string lDestino = (lCarpeta / "demo.db").string();

  TSalida lPrimera = Ejecutar("db create --target '" + lDestino + "' --seed 5");
  EXPECT_EQ(lPrimera.Codigo, 0) << lPrimera.Texto;
  EXPECT_NE(lPrimera.Texto.find("Base de datos de demostración creada"), std::string::npos) << lPrimera.Texto;
  // Taken before the second run, as the reference for both the refusal (same size) and the
  // replacement (larger).
  auto lTamano = std::filesystem::file_size(lDestino);

  TSalida lSegunda = Ejecutar("db create --target '" + lDestino + "' --seed 6");
  EXPECT_EQ(lSegunda.Codigo, 1);
  EXPECT_NE(lSegunda.Texto.find("ya existe; use --force para reemplazarlo"), std::string::npos) << lSegunda.Texto;
  EXPECT_EQ(std::filesystem::file_size(lDestino), lTamano);

  // The larger --size makes the file grow, which tells a real replacement from a run that reports
  // success and leaves the old file.
  TSalida lForzada = Ejecutar("db create --force --target '" + lDestino + "' --size 3000");
  EXPECT_EQ(lForzada.Codigo, 0) << lForzada.Texto;
  EXPECT_GT(std::filesystem::file_size(lDestino), lTamano);
  // The database must be the folder's only entry: neither the refused run nor the forced one may
  // leave a temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(lCarpeta.Ruta()), std::filesystem::directory_iterator()),
            1);
}

}  // namespace
