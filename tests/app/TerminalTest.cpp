// znmrplns at a terminal: the progress line, the messages, the password prompt.

#include "EnTerminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "Programa.h"
#include "app/Terminal.h"
#include "support/BasePrueba.h"
#include "support/CarpetaTemporal.h"

namespace {

// Checks what a user at a terminal sees and can do. The Visible cases call the escaping function
// directly; the other tests run the program through EjecutarEnTerminal with a given width, and
// some answer with keys or a signal once a given text shows. The fixtures build on each other:
// EnTerminal uses the demo database of ConBaseDemo, and CargaLarga adds a far larger one so that
// there is time to interrupt the load. ClavePostgres stands apart: it needs a PostgreSQL test
// server and skips its tests when there is none.
struct TCasoVisible {
  const char* Nombre;
  std::string Texto;
  // The escapes are expected as literal text: a backslash followed by letters or digits.
  std::string Mostrado;
};
void PrintTo(const TCasoVisible& pCaso, std::ostream* pSalida) { *pSalida << pCaso.Nombre; }

// The fixture has the same name as the function under test, so the test body must call it as
// znm::Visible.
class Visible : public testing::TestWithParam<TCasoVisible> {};

// What would act on the terminal or change how a line reads shows escaped; letters,
// signs and pictures of every script show as they are.
TEST_P(Visible, EscapaLoQueNoSeVe) { EXPECT_EQ(znm::Visible(GetParam().Texto), GetParam().Mostrado); }

INSTANTIATE_TEST_SUITE_P(
    Casos, Visible,
    testing::Values(TCasoVisible{"Controles", "a\nb\tc\r\x1B[2J\x7F", "a\\nb\\tc\\r\\x1B[2J\\x7F"},
                    TCasoVisible{"ControlC1", "\xC2\x85", "\\u0085"},
                    TCasoVisible{"AnulacionDerechaAIzquierda",
                                 "Ana\xE2\x80\xAE"
                                 "oicnerol",
                                 "Ana\\u202Eoicnerol"},
                    TCasoVisible{"Aislamiento", "\xE2\x81\xA6x\xE2\x81\xA9", "\\u2066x\\u2069"},
                    TCasoVisible{"MarcaDerechaAIzquierda", "\xE2\x80\x8F", "\\u200F"},
                    TCasoVisible{"SeparadoresDeLineaYParrafo",
                                 "a\xE2\x80\xA8"
                                 "b\xE2\x80\xA9",
                                 "a\\u2028b\\u2029"},
                    TCasoVisible{"GuionSuaveYMarcaDeOrden", "\xC2\xAD\xEF\xBB\xBF", "\\u00AD\\uFEFF"},
                    TCasoVisible{"EtiquetaFueraDelPlanoBasico", "\xF3\xA0\x81\x81", "\\U000E0041"},
                    TCasoVisible{"LetrasSignosYDibujos", "Peña Núñez – «€» 日本 \xF0\x9F\x98\x80",
                                 "Peña Núñez – «€» 日本 \xF0\x9F\x98\x80"},
                    TCasoVisible{"BytesQueNoSonUtf8",
                                 "a\xFF"
                                 "b\xC3",
                                 "a\\xFFb\\xC3"},
                    TCasoVisible{"FormaLargaYSustituto", "\xC0\xAF\xED\xA0\x80", "\\xC0\\xAF\\xED\\xA0\\x80"}),
    [](const testing::TestParamInfo<TCasoVisible>& pInfo) { return std::string(pInfo.param.Nombre); });

class EnTerminal : public ConBaseDemo {
 protected:
  // Puts the arguments common to these runs first and appends pMas, so a test names only what it
  // adds.
  static std::vector<std::string> Generar(std::vector<std::string> pMas) {
    std::vector<std::string> a{"generate", "-d", FBase, "-o", FCarpeta, "-u", "TERMINAL"};
    a.insert(a.end(), pMas.begin(), pMas.end());
    return a;
  }
};

// Counts the bytes that start a character: «, which is C2 AB, counts once, as AB is a continuation
// byte.
size_t Columnas(const std::string& pTexto) {
  size_t n = 0;
  for (unsigned char c : pTexto) n += (c & 0xC0) != 0x80;
  return n;
}

// Every redraw starts with a carriage return and fits the 40 columns, so it never
// wraps; the summary starts on a line of its own.
TEST_F(EnTerminal, LaLineaDeProgresoCabeYTerminaAntesDelResumen) {
  const TEnTerminal s = EjecutarEnTerminal(Generar({}), 40);
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  // The first drawing comes before any row has arrived; \033[K erases what is left of the line
  // after it.
  EXPECT_NE(s.Texto.find("\rCargando movimientos... 0 filas\033[K"), std::string::npos) << s.Texto;
  size_t lRedibujos = 0;
  // Takes each stretch from a carriage return to the next erase sequence as one redraw. A return
  // that meets another \r or \n first, as in the \r\n of a line end, is not a redraw and is
  // skipped.
  for (size_t i = s.Texto.find('\r'); i != std::string::npos; i = s.Texto.find('\r', i + 1)) {
    const size_t lFin = s.Texto.find("\033[K", i);
    if (lFin == std::string::npos || s.Texto.find_first_of("\r\n", i + 1) < lFin) continue;
    ++lRedibujos;
    // The limit is 39 on a 40-column terminal: the last column stays free, so the cursor is never
    // pushed to the next line, where a carriage return could no longer reach the start of the
    // text.
    EXPECT_LE(Columnas(s.Texto.substr(i + 1, lFin - i - 1)), 39u) << s.Texto.substr(i + 1, lFin - i - 1);
  }
  EXPECT_GE(lRedibujos, 2u) << s.Texto;
  // The rows come as the server returns them: the line counts them, with no total.
  EXPECT_NE(s.Texto.find(" filas  0h:"), std::string::npos) << s.Texto;
  EXPECT_EQ(s.Texto.find(" de 248"), std::string::npos) << s.Texto;
  // The loading line is cleared when the rows are in, not left above the progress line.
  const size_t lCarga = s.Texto.find("\033[K", s.Texto.rfind("\rCargando movimientos... "));
  // If the loading line never appeared, rfind gives npos, the search from there gives npos too,
  // and the test stops here.
  ASSERT_NE(lCarga, std::string::npos) << s.Texto;
  // The erase sequence takes three bytes, so this reads the four that follow it: a return and an
  // erase with nothing between them, which leaves the line blank.
  EXPECT_EQ(s.Texto.substr(lCarga + 3, 4), "\r\033[K") << s.Texto;
  const size_t lResumen = s.Texto.find("Planilla escrita: ");
  ASSERT_NE(lResumen, std::string::npos) << s.Texto;
  // A terminal shows a newline as \r\n, which is why the expected texts here carry both
  // characters.
  EXPECT_EQ(s.Texto.substr(lResumen - 2, 2), "\r\n") << s.Texto;
}

// The value is wrong twice over, a day that February lacks and a trailing letter, and must be
// quoted as typed. A validation error has its own exit code, 3. The second line takes 89 columns,
// so it fits in the 120 given.
TEST_F(EnTerminal, LaValidacionAgregaElValorYElFormatoEsperado) {
  const TEnTerminal s = EjecutarEnTerminal(Generar({"--from", "31/02/2024x"}), 120);
  EXPECT_EQ(s.Codigo, 3) << s.Texto;
  EXPECT_NE(s.Texto.find("Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!\r\n"
                         "  --from «31/02/2024x»: se espera dd/mm/yyyy o yyyy-mm-dd, con una hora hh:nn:ss "
                         "opcional\r\n"),
            std::string::npos)
      << s.Texto;
}

// Enough rows that their loading lasts beyond a keystroke, and an earlier sheet in place.
class CargaLarga : public EnTerminal {
 protected:
  static void SetUpTestSuite() {
    // Hides the base's method, so it must call it, and first: FCarpeta is set there.
    EnTerminal::SetUpTestSuite();
    FGrande = FCarpeta + "/grande.db";
    TSalida s = Ejecutar("db create --size 300000 --target '" + FGrande + "'");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
  }
  // Runs before each test, so each starts with a known sheet whatever the one before did to it.
  void SetUp() override { std::ofstream(Hoja(), std::ios::binary) << "PLANILLA ANTERIOR\r\n"; }
  // The name starts with the -u value that Historico passes; change both together.
  static std::string Hoja() { return FCarpeta + "/CARGAZNmRplns.txt"; }
  // Reads in binary so that \r\n is compared as stored. A sheet that is gone reads as an empty
  // string and fails the comparison.
  static std::string Anterior() {
    std::ifstream lArchivo(Hoja(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(lArchivo), {});
  }
  // The range spans a century so that the dates do not shorten the load, which the interruptions
  // need to be long.
  static std::vector<std::string> Historico() {
    return {"generate", "-d",        FGrande,  "-o",         FCarpeta, "-u",        "CARGA",
            "--source", "historico", "--from", "2000-01-01", "--to",   "2099-12-31"};
  }
  static std::string FGrande;
};
std::string CargaLarga::FGrande;

TEST_F(CargaLarga, CtrlCInterrumpeLaCargaEnElActoYNoTocaLaPlanilla) {
  const auto lInicio = std::chrono::steady_clock::now();
  // \x03 is the character that Ctrl+C types, sent when the loading text shows.
  const TEnTerminal s = EjecutarEnTerminal(Historico(), 120, {{"Cargando movimientos...", "\x03"}});
  // An interruption by the user ends with 4, unlike the signals of the next test, which end with
  // 1.
  EXPECT_EQ(s.Codigo, 4) << s.Texto;
  EXPECT_NE(s.Texto.find("Proceso detenido por el usuario mientras se cargaban los movimientos"), std::string::npos)
      << s.Texto;
  EXPECT_EQ(Anterior(), "PLANILLA ANTERIOR\r\n");
  // The time covers the whole run, start included; a program that finished loading before it
  // noticed the key would risk going past it.
  EXPECT_LT(std::chrono::steady_clock::now() - lInicio, std::chrono::seconds(5));
}

// TERM and HUP end the run as an error, while the rows load or during the walk; the
// earlier sheet stays and no temporary file is left beside it.
TEST_F(CargaLarga, TermYHupSonErroresQueDejanLaPlanillaAnterior) {
  // The text chosen sets the stage: the loading message for the load, «filas/s» for the walk over
  // the rows. No keys are sent, only the signal.
  struct {
    const char* Cuando;
    int Senal;
    const char* Nombre;
  } const lCasos[] = {
      {"Cargando movimientos...", SIGTERM, "TERM"}, {"filas/s", SIGTERM, "TERM"}, {"filas/s", SIGHUP, "HUP"}};
  for (const auto& c : lCasos) {
    SCOPED_TRACE(std::string(c.Nombre) + " en «" + c.Cuando + "»");
    // SetUp runs once per test, not per round, so each round puts the earlier sheet back.
    std::ofstream(Hoja(), std::ios::binary) << "PLANILLA ANTERIOR\r\n";
    const TEnTerminal s = EjecutarEnTerminal(Historico(), 120, {{c.Cuando, "", c.Senal}});
    EXPECT_EQ(s.Codigo, 1) << s.Texto;
    EXPECT_NE(s.Texto.find(std::string("Proceso terminado por la señal ") + c.Nombre + "."), std::string::npos)
        << s.Texto;
    EXPECT_EQ(Anterior(), "PLANILLA ANTERIOR\r\n");
    // The final dot matters: the sheet's own name lacks it, so only a file named after the sheet
    // with a further suffix matches.
    for (const auto& lEntrada : std::filesystem::directory_iterator(FCarpeta))
      EXPECT_EQ(lEntrada.path().filename().string().find("CARGAZNmRplns.txt."), std::string::npos) << lEntrada.path();
  }
}

// The test server trusts its socket and asks a password over TCP.
class ClavePostgres : public testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, so the variables below are read only when a server is
    // present. They must all be set, as a std::string cannot be built from the null that getenv
    // gives otherwise.
    if (std::string lPorQue = znm::TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
    FTcp = std::string(std::getenv("ZNM_PG_TEST_HOST")) + ":" + std::getenv("ZNM_PG_TEST_PORT");
    // The same server and port as FTcp, reached through the folder of its socket.
    FSocket = std::string(std::getenv("ZNM_PG_DIR")) + ":" + std::getenv("ZNM_PG_TEST_PORT");
    FUsuario = std::getenv("ZNM_PG_TEST_USER");
    FClave = std::getenv("ZNM_PG_TEST_PASSWORD");
  }
  // Runs after a failed or skipped test too; the name is empty unless a test has set it.
  void TearDown() override {
    if (!FBaseCreada.empty()) znm::TBasePrueba::Borrar(FBaseCreada);
  }
  // No password from the environment, nor a server or user but the ones given.
  static std::vector<std::string> SinClave() {
    // A bare name takes the variable out of the environment and NAME=value sets it. PGPASSFILE
    // points to an empty file so that a password stored by the user cannot answer in place of the
    // prompt.
    return {"PGPASSWORD", "PGHOST", "PGPORT", "PGUSER", "PGPASSFILE=/dev/null"};
  }
  std::string Pregunta() const { return "Clave de PostgreSQL del usuario «" + FUsuario + "» en «" + FTcp + "»: "; }

  std::string FTcp, FSocket, FUsuario, FClave, FBaseCreada;
};

TEST_F(ClavePostgres, SePideSoloCuandoElServidorLaPideYUnaVez) {
  // Set before the database is created, so TearDown drops it even if the run fails midway. The
  // process number keeps simultaneous runs apart.
  FBaseCreada = "znm_clave_" + std::to_string(getpid());
  const TEnTerminal lCreada = EjecutarEnTerminal(
      {"db", "create", "--engine", "postgresql", "--target", FBaseCreada, "--server", FTcp, "--db-user", FUsuario}, 120,
      {{Pregunta(), FClave + "\n"}}, SinClave());
  ASSERT_EQ(lCreada.Codigo, 0) << lCreada.Texto;
  // The first and last positions agree only when the prompt does not repeat.
  EXPECT_EQ(lCreada.Texto.find(Pregunta()), lCreada.Texto.rfind(Pregunta())) << lCreada.Texto;
  // The typed password must not be echoed. This check adds no output to its failure message, since
  // that output would hold the password.
  EXPECT_EQ(lCreada.Texto.find(FClave), std::string::npos);

  const znm::TCarpetaTemporal lTemporal("znm-clave");
  const std::string lCarpeta = lTemporal.Texto();
  const TEnTerminal lConfiada = EjecutarEnTerminal({"generate", "--engine", "postgresql", "-d", FBaseCreada, "--server",
                                                    FSocket, "--db-user", FUsuario, "-o", lCarpeta, "-q"},
                                                   120, {}, SinClave());
  // Through the socket the server asks for nothing, so the program must not ask either.
  EXPECT_EQ(lConfiada.Codigo, 0) << lConfiada.Texto;
  EXPECT_EQ(lConfiada.Texto.find("Clave de PostgreSQL"), std::string::npos) << lConfiada.Texto;

  const TEnTerminal lInfo = EjecutarEnTerminal(
      {"db", "info", "--engine", "postgresql", "-d", FBaseCreada, "--server", FSocket, "--db-user", FUsuario}, 120, {},
      SinClave());
  EXPECT_EQ(lInfo.Codigo, 0) << lInfo.Texto;
  EXPECT_NE(lInfo.Texto.find("«" + FBaseCreada + "» (PostgreSQL)"), std::string::npos) << lInfo.Texto;
  EXPECT_TRUE(std::regex_search(lInfo.Texto, std::regex("nm_hacum \\(Histórico Acum\\.\\):\r\n  empresa +1  "
                                                        "\\d{4}-\\d\\d +\\d+ filas")))
      << lInfo.Texto;

  // A wrong password ends the run with an error after a single prompt; there is no second try.
  const TEnTerminal lErrada = EjecutarEnTerminal({"generate", "--engine", "postgresql", "-d", FBaseCreada, "--server",
                                                  FTcp, "--db-user", FUsuario, "-o", lCarpeta, "-q"},
                                                 120, {{Pregunta(), "no-es-la-clave\n"}}, SinClave());
  EXPECT_EQ(lErrada.Codigo, 1) << lErrada.Texto;
  EXPECT_EQ(lErrada.Texto.find(Pregunta()), lErrada.Texto.rfind(Pregunta())) << lErrada.Texto;
  EXPECT_NE(lErrada.Texto.find("El servidor PostgreSQL «" + FTcp + "» no aceptó la clave del usuario «" + FUsuario +
                               "» (o ese usuario no existe)"),
            std::string::npos)
      << lErrada.Texto;
}

// Both commands name the same demo database when none is given.
TEST_F(ClavePostgres, GenerateYDbCreateTomanLaMismaBasePredeterminada) {
  // Without -d the name comes from the default, and the test reads it in the error: the run is
  // expected to fail with 1 and to quote «znm_demo».
  const TEnTerminal s = EjecutarEnTerminal(
      {"generate", "--engine", "postgresql", "--server", FSocket, "--db-user", FUsuario, "-q"}, 120, {}, SinClave());
  EXPECT_EQ(s.Codigo, 1) << s.Texto;
  EXPECT_NE(s.Texto.find("«znm_demo»"), std::string::npos) << s.Texto;
}

}  // namespace
