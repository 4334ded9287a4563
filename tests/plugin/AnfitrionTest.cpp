// znmrplns-host as a user starts it, on the offscreen platform, with a timer that
// closes its window.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "EntornoPlugin.h"
#include "support/BasePrueba.h"
#include "support/CarpetaTemporal.h"
#include "support/Salida.h"

namespace znm {
namespace {

// Texto holds standard output and error together.
TSalida Ejecutar(const std::string& pEntorno, const std::string& pArgumentos) {
  return SalidaDe(pEntorno + " timeout 60 '" + std::string(ZNM_ANFITRION) + "' " + pArgumentos + " 2>&1 </dev/null");
}

class Anfitrion : public testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_THROW(CrearBaseDemo(FBase)); }

  // Its own settings folder, so a user's file never changes what the test sees.
  std::string Entorno() const { return "env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" + FCarpeta.string() + "'"; }

  const TCarpetaTemporal FTemporal{"znm-anfitrion"};
  const std::filesystem::path FCarpeta = FTemporal.Ruta();
  const std::string FBase = (FCarpeta / "demo.db").string();
};

TEST_F(Anfitrion, IncrustaElFormularioYDescargaElModuloAlCerrar) {
  const TSalida s = Ejecutar(Entorno(), "-v --close-after 300 -d '" + FBase + "'");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find("znmrplns-host: formulario FrmNmRPlns incrustado"), std::string::npos) << s.Texto;
  EXPECT_NE(s.Texto.find("znmrplns-host: módulo descargado"), std::string::npos) << s.Texto;
}

TEST_F(Anfitrion, TomaLaSesionDelArchivoDeConfiguracion) {
  std::filesystem::create_directories(FCarpeta / "znmrplns");
  std::ofstream(FCarpeta / "znmrplns" / "anfitrion.ini") << "[sesion]\ndatabase=" << FBase << "\ncompany=1\n";
  const TSalida s = Ejecutar(Entorno(), "-v --close-after 300");
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find("incrustado"), std::string::npos) << s.Texto;
}

TEST_F(Anfitrion, SinPantallaLoDiceYTerminaConError) {
  const TSalida s = Ejecutar("env -u DISPLAY -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY", "-d '" + FBase + "'");
  EXPECT_EQ(s.Codigo, 1);
  EXPECT_NE(s.Texto.find("no hay pantalla"), std::string::npos) << s.Texto;
}

TEST_F(Anfitrion, UnaOpcionDesconocidaEsUsoIncorrecto) {
  const TSalida s = Ejecutar(Entorno(), "--password secreto");
  EXPECT_EQ(s.Codigo, 2);
  EXPECT_NE(s.Texto.find("opción desconocida: «--password»"), std::string::npos) << s.Texto;
}

// Started with no database (as the desktop entry starts it, for a user without one) the
// host asks; the time given ends it whatever it asks.
TEST_F(Anfitrion, SinBaseLoDiceYCerrarTrasLoTerminaConLaPreguntaAbierta) {
  const TSalida s = Ejecutar(Entorno(), "-v -d /nonexistent.db --close-after 1500");
  EXPECT_EQ(s.Codigo, 1) << s.Texto;
  EXPECT_NE(s.Texto.find("znmrplns-host: sin base de datos: no existe «/nonexistent.db»"), std::string::npos)
      << s.Texto;
}

TEST_F(Anfitrion, UnArchivoDeConfiguracionQueNoEsRegularNoLoCuelga) {
  const std::filesystem::path lTubo = FCarpeta / "anfitrion.ini";
  ASSERT_EQ(mkfifo(lTubo.c_str(), 0600), 0);
  const TSalida s = Ejecutar(Entorno(), "--settings '" + lTubo.string() + "' --close-after 1500");
  EXPECT_EQ(s.Codigo, 2) << s.Texto;
  EXPECT_NE(s.Texto.find("el archivo de configuración «" + lTubo.string() + "» no es un archivo regular"),
            std::string::npos)
      << s.Texto;
}

// Over PostgreSQL the password comes from libpq's own sources; the host asks for none
// (a question would wait on the closed standard input until the time limit).
class AnfitrionPostgres : public Anfitrion, public testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    if (std::string lPorQue = TBasePrueba::Ausente("postgresql"); !lPorQue.empty()) GTEST_SKIP() << lPorQue;
    Anfitrion::SetUp();
    ASSERT_TRUE(TBasePrueba::EntornoLibpq());
    ASSERT_NO_THROW(CrearBaseDemo(FBasePg, "postgresql"));
    if (GetParam() == "ArchivoDeClaves") {
      const std::filesystem::path lArchivo = FCarpeta / "pgpass";
      std::ofstream(lArchivo) << std::getenv("PGHOST") << ':' << std::getenv("PGPORT") << ":*:" << std::getenv("PGUSER")
                              << ':' << std::getenv("PGPASSWORD") << '\n';
      std::filesystem::permissions(lArchivo, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      setenv("PGPASSFILE", lArchivo.c_str(), 1);
      unsetenv("PGPASSWORD");
    }
  }
  void TearDown() override {
    if (IsSkipped()) return;
    // The password file's case took PGPASSWORD away; the next case needs it back.
    TBasePrueba::EntornoLibpq();
    TBasePrueba::Borrar(FBasePg);
    Anfitrion::TearDown();
  }

  const std::string FBasePg = "znm_anfitrion_" + std::to_string(getpid());
};

TEST_P(AnfitrionPostgres, CargaSinPreguntarLaClave) {
  const TSalida s = Ejecutar(Entorno(), "-v --close-after 300 --engine postgresql -d " + FBasePg);
  EXPECT_EQ(s.Codigo, 0) << s.Texto;
  EXPECT_NE(s.Texto.find("incrustado"), std::string::npos) << s.Texto;
  EXPECT_NE(s.Texto.find("módulo descargado"), std::string::npos) << s.Texto;
}

INSTANTIATE_TEST_SUITE_P(Claves, AnfitrionPostgres, testing::Values("VariableDeEntorno", "ArchivoDeClaves"),
                         [](const auto& pInfo) { return pInfo.param; });

}  // namespace
}  // namespace znm
