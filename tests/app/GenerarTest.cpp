// `znmrplns generate` as a user runs it, over a demo database made by `db create`.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include <libpq-fe.h>

#include "Programa.h"
#include "app/ProgresoTerminal.h"
#include "app/Senales.h"
#include "support/TestDatabase.h"

namespace {

class Generar : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char lPlantilla[] = "/tmp/znm-generar-XXXXXX";
    FCarpeta = mkdtemp(lPlantilla);
    FBase = FCarpeta + "/demo.db";
    TSalida s = Ejecutar("db create --target '" + FBase + "'");
    ASSERT_EQ(s.Codigo, 0) << s.Texto;
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(FCarpeta); }
  static std::string Base() { return " -d '" + FBase + "' -o '" + FCarpeta + "' -q "; }

  static std::string FCarpeta;
  static std::string FBase;
};
std::string Generar::FCarpeta;
std::string Generar::FBase;

std::vector<std::string> LineasCrLf(const std::string& pRuta) {
  std::ifstream lArchivo(pRuta, std::ios::binary);
  std::string lBytes((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
  std::vector<std::string> lLineas;
  for (size_t i = 0, f; i < lBytes.size(); i = f + 2) {
    f = lBytes.find("\r\n", i);
    if (f == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF";
      break;
    }
    lLineas.push_back(lBytes.substr(i, f - i));
  }
  return lLineas;
}

TEST_F(Generar, WritesTheDemoCompanysSheetAndSaysWhere) {
  TSalida s = Ejecutar("generate" + Base() + "-u DEMO");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const std::string lRuta = FCarpeta + "/DEMOZNmRplns.txt";
  EXPECT_NE(s.Texto.find(lRuta), std::string::npos) << s.Texto;
  EXPECT_NE(s.Texto.find("Planilla escrita: "), std::string::npos) << s.Texto;
  const auto l = LineasCrLf(lRuta);
  ASSERT_GT(l.size(), 46u);
  EXPECT_EQ(l[0].rfind("@P L A N I L L A  D E  N O M I N A ", 0), 0u);
  EXPECT_NE(l[0].find("PAGINA 1"), std::string::npos);
  for (const std::string& lLinea : l) EXPECT_LE(lLinea.size(), 250u);
}

TEST_F(Generar, RegionalSettingsCanBeSetForOneRun) {
  TSalida s =
      Ejecutar("generate" + Base() + "-u PUNTO --order alfabetico --decimal . --thousands , --date-format yyyy-mm-dd");
  ASSERT_EQ(s.Codigo, 0) << s.Texto;
  const auto l = LineasCrLf(FCarpeta + "/PUNTOZNmRplns.txt");
  ASSERT_GT(l.size(), 4u);
  EXPECT_TRUE(std::regex_search(l[2], std::regex("Fecha de Proceso: \\d{4}-\\d\\d-01 - \\d{4}-\\d\\d-\\d\\d$")))
      << l[2];
  EXPECT_TRUE(std::regex_search(l[4], std::regex("SUELDO BASICO +[0-9,]*\\.\\d\\d$"))) << l[4];
}

struct TCaso {
  const char* Nombre;
  const char* Argumentos;
  int Codigo;
  const char* Contiene;
};

class GenerarCasos : public Generar, public testing::WithParamInterface<TCaso> {};

TEST_P(GenerarCasos, AnswersWithItsCodeAndMessage) {
  const TCaso& c = GetParam();
  TSalida s = Ejecutar(std::string("generate") + Base() + c.Argumentos);
  EXPECT_EQ(s.Codigo, c.Codigo) << s.Texto;
  EXPECT_NE(s.Texto.find(c.Contiene), std::string::npos) << s.Texto;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, GenerarCasos,
    testing::Values(TCaso{"Ayuda", "--help", 0, "Códigos de salida"},
                    TCaso{"OrdenDesconocido", "--order edad", 2, "valor no válido para --order"},
                    TCaso{"TipoDesconocido", "--types NZ", 2, "tipo de nómina desconocido"},
                    TCaso{"EmpresaNoNumerica", "-c uno", 2, "código de empresa no válido"},
                    TCaso{"FechasAlReves", "--from 2024-05-31 --to 2024-05-01", 3,
                          "Fechas del Periodo Para Reporte No Son Consistentes!!"},
                    TCaso{"FechaInvalida", "--from 31/02/2024x", 3,
                          "Formato de Fecha Inicial del Periodo Para Reporte No Es Valido!!"},
                    TCaso{"FechaRegional", "--from 01/05/2024 --to 31/05/2024 -u MAYO", 0, "MAYOZNmRplns.txt"},
                    TCaso{"CodigoDeUsuarioConSeparador", "-u ../fuera", 1, "no sirve para nombrar la planilla"},
                    TCaso{"CarpetaInexistente", "-o /no/existe", 1, "/no/existe"},
                    TCaso{"BaseInexistente", "-d /no/existe.db", 1, "/no/existe.db"}),
    [](const testing::TestParamInfo<TCaso>& pInfo) { return std::string(pInfo.param.Nombre); });

// Ctrl-C is the progress window's stop button: the process stops at the next item.
TEST(ProgresoTerminal, CtrlCAsksTheProcessToStop) {
  znm::TSenales lSenales;
  znm::TProgresoTerminal lTerminal(stderr, false);
  znm::TFrmInfoP50 lFrm([] { return 0.0; }, znm::TFormatSettings::Colombia(),
                        [&lTerminal](znm::TFrmInfoP50& f) { return lTerminal.CrearVista(f); });
  lFrm.Inicializar(10, true);
  lFrm.EmpleadoActual(1, "UNO");
  EXPECT_TRUE(lFrm.ContinuarProceso());
  std::raise(SIGINT);
  lFrm.EmpleadoActual(2, "DOS");
  EXPECT_FALSE(lFrm.ContinuarProceso());
  EXPECT_EQ(lFrm.TextoMensajeDelProceso(), "DETENIENDO EL PROCESO...");
}

}  // namespace

namespace {

// The same workflow over PostgreSQL: the database made by `db create`, the
// credentials only in libpq's environment.
TEST(GenerarPostgres, WritesTheSheetFromAServerDatabase) {
  if (std::string lPorQue = znm::TTestDatabase::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
  setenv("PGHOST", std::getenv("ZNM_PG_TEST_HOST"), 1);
  setenv("PGPORT", std::getenv("ZNM_PG_TEST_PORT"), 1);
  setenv("PGUSER", std::getenv("ZNM_PG_TEST_USER"), 1);
  setenv("PGPASSWORD", std::getenv("ZNM_PG_TEST_PASSWORD"), 1);
  const std::string lBase = "znm_generar_" + std::to_string(getpid());
  char lPlantilla[] = "/tmp/znm-generar-pg-XXXXXX";
  const std::string lCarpeta = mkdtemp(lPlantilla);

  TSalida lCreada = Ejecutar("db create --engine postgresql --force --target " + lBase);
  ASSERT_EQ(lCreada.Codigo, 0) << lCreada.Texto;
  TSalida s = Ejecutar("generate --engine postgresql -d " + lBase + " -o '" + lCarpeta + "' -u PG -q");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  const auto l = LineasCrLf(lCarpeta + "/PGZNmRplns.txt");
  ASSERT_GT(l.size(), 46u);
  EXPECT_EQ(l[0].rfind("@P L A N I L L A  D E  N O M I N A ", 0), 0u);

  if (PGconn* c = PQconnectdb("dbname=postgres")) {
    PQclear(PQexec(c, ("drop database if exists " + lBase + " with (force)").c_str()));
    PQfinish(c);
  }
  std::filesystem::remove_all(lCarpeta);
}

}  // namespace
